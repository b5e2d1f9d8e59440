# Part of the install on Windows, included by the install rules of Program.cmake with the
# variables they set: puts beside the program the DLLs it and its plugins import, as objdump finds
# them, looked up in Qt's folder and the compiler's. What none of those folders holds is Windows'
# own. Each DLL that is not Qt's comes with its Debian package's copyright file and the name of its
# source package.
set(CMAKE_GET_RUNTIME_DEPENDENCIES_PLATFORM windows+pe)
set(CMAKE_GET_RUNTIME_DEPENDENCIES_TOOL objdump)
set(CMAKE_GET_RUNTIME_DEPENDENCIES_COMMAND "${objdump}")
file(GET_RUNTIME_DEPENDENCIES EXECUTABLES "${program}" MODULES ${plugins}
    DIRECTORIES ${dll_folders}
    RESOLVED_DEPENDENCIES_VAR dlls UNRESOLVED_DEPENDENCIES_VAR windows_own)
list(SORT dlls)
list(SORT windows_own)
message(STATUS "DLLs to ship: ${dlls}")
message(STATUS "Windows' own: ${windows_own}")

set(folder "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/${destination}")
file(INSTALL ${dlls} DESTINATION "${folder}")
foreach(dll IN LISTS dlls)
    cmake_path(GET dll FILENAME name)
    # The compiler's C++ library comes with its symbols: 24 MB instead of 2.
    if(CMAKE_INSTALL_DO_STRIP)
        execute_process(COMMAND "${strip}" --strip-unneeded "${folder}/${name}"
            COMMAND_ERROR_IS_FATAL ANY)
    endif()
    cmake_path(IS_PREFIX qt_dlls "${dll}" from_qt)
    if(from_qt)
        continue()
    endif()
    execute_process(COMMAND dpkg-query --search "${dll}" OUTPUT_VARIABLE owner
        COMMAND_ERROR_IS_FATAL ANY)
    string(REGEX REPLACE ":.*" "" package "${owner}")
    execute_process(COMMAND dpkg-query --show "--showformat=\${source:Package}=\${source:Version}"
        "${package}" OUTPUT_VARIABLE source COMMAND_ERROR_IS_FATAL ANY)
    set(licences "${folder}/licenses/${package}")
    file(INSTALL "/usr/share/doc/${package}/copyright" DESTINATION "${licences}")
    file(WRITE "${licences}/SOURCE.txt"
        "${name}, from Debian's package ${package}, built from its source package:\n"
        "  apt-get source ${source}\n")
endforeach()
