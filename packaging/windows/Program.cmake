# What the program needs on Windows besides its code: its resources, and beside it in the install
# the DLLs it loads and the Qt plugins that Qt loads for it, so the folder runs where it lies.

# The icon from the game's generated art, 16 to 256 pixels; the largest kept as PNG, as Windows
# does with its own.
find_program(ICOTOOL icotool REQUIRED)
set(icons ${PROJECT_SOURCE_DIR}/data/icons/hicolor)
set(ico ${CMAKE_CURRENT_BINARY_DIR}/${PLIMBS_PACKAGE_NAME}.ico)
set(small_icons "")
foreach(size 16 32 48 64 128)
    list(APPEND small_icons ${icons}/${size}x${size}/apps/${PLIMBS_APP_ID}.png)
endforeach()
set(large_icon ${icons}/256x256/apps/${PLIMBS_APP_ID}.png)
add_custom_command(OUTPUT ${ico}
    COMMAND ${ICOTOOL} --create --output=${ico} ${small_icons} --raw=${large_icon}
    DEPENDS ${small_icons} ${large_icon})

set(PLIMBS_ICO ${ico})
set(PLIMBS_MANIFEST ${CMAKE_CURRENT_BINARY_DIR}/plimbs-clock.manifest)
configure_file(${CMAKE_CURRENT_LIST_DIR}/plimbs-clock.manifest.in ${PLIMBS_MANIFEST} @ONLY)
string(REPLACE "." "," PLIMBS_FILE_VERSION "${PLIMBS_WINDOWS_VERSION}")
configure_file(${CMAKE_CURRENT_LIST_DIR}/plimbs-clock.rc.in plimbs-clock.rc @ONLY)
target_sources(plimbs-clock PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/plimbs-clock.rc)
set_source_files_properties(${CMAKE_CURRENT_BINARY_DIR}/plimbs-clock.rc PROPERTIES
    OBJECT_DEPENDS "${ico};${PLIMBS_MANIFEST}")
# The link stamps no time into the executable, so that the same source gives the same bytes.
target_link_options(plimbs-clock PRIVATE -Wl,--no-insert-timestamp)

# The DLLs: what objdump finds the program and its plugins importing, looked up in Qt's folder and
# the compiler's; what none of them holds is Windows' own. The plugins: the platform integration,
# without which Qt opens no window, and the native styles, each in the folder of its kind beside the
# program, where Qt looks.
set(plugins Qt6::QWindowsIntegrationPlugin Qt6::QModernWindowsStylePlugin)
set(plugin_files "")
foreach(plugin IN LISTS plugins)
    install(FILES $<TARGET_FILE:${plugin}>
        DESTINATION ${PLIMBS_INSTALL_BINDIR}/$<TARGET_PROPERTY:${plugin},QT_PLUGIN_TYPE>)
    string(APPEND plugin_files " \"$<TARGET_FILE:${plugin}>\"")
endforeach()
# CMake looks DLLs up by their names in lower case, as Windows' file systems match them; this one
# does not, so Qt's DLLs are gathered in a folder under both their names.
set(qt_dlls ${CMAKE_CURRENT_BINARY_DIR}/qt-dlls)
get_target_property(qt_core Qt6::Core IMPORTED_LOCATION_RELEASE)
cmake_path(GET qt_core PARENT_PATH qt_bin)
file(GLOB qt_dll_files ${qt_bin}/*.dll)
foreach(dll IN LISTS qt_dll_files)
    cmake_path(GET dll FILENAME name)
    string(TOLOWER ${name} lower)
    foreach(link ${name} ${lower})
        file(CREATE_LINK ${dll} ${qt_dlls}/${link} COPY_ON_ERROR)
    endforeach()
endforeach()
execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-libgcc-file-name
    OUTPUT_VARIABLE libgcc OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
cmake_path(GET libgcc PARENT_PATH compiler_libraries)
install(CODE "
    set(program \"$<TARGET_FILE:plimbs-clock>\")
    set(plugins ${plugin_files})
    set(qt_dlls \"${qt_dlls}\")
    set(dll_folders \"${qt_dlls}\" \"${compiler_libraries}\" \"${CMAKE_FIND_ROOT_PATH}/lib\")
    set(objdump \"${CMAKE_OBJDUMP}\")
    set(strip \"${CMAKE_STRIP}\")
    set(destination \"${PLIMBS_INSTALL_BINDIR}\")
    include(\"${CMAKE_CURRENT_LIST_DIR}/InstallRuntime.cmake\")")
