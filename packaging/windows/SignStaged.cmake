# Run by CPack before it packs the staged folder: signs the game's program and the DLLs built with
# it (Qt's and its plugins), not the compiler's runtime, which comes as Debian builds it.
file(GLOB_RECURSE built "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*.exe"
    "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*.dll")
list(FILTER built INCLUDE REGEX "\\.exe$|/Qt6[^/]*\\.dll$|/(platforms|styles)/[^/]*\\.dll$")
foreach(file IN LISTS built)
    execute_process(COMMAND "${CMAKE_COMMAND}" -DPE=${file}
        -P "${CMAKE_CURRENT_LIST_DIR}/Sign.cmake" COMMAND_ERROR_IS_FATAL ANY)
endforeach()
