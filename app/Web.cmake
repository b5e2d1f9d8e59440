# The game in a page: the program's JavaScript and WebAssembly, Qt's loader, and a page of the
# game's own in place of Qt's sample, with the game's icons and the licences, installed into one
# folder that a web server serves as it is (script/web). Small rather than fast (-Oz): loading is
# most of a player's wait.
# The page allows no code made at run time, so none is generated. The start-up benchmark's
# reference is linked the same way.
function(plimbs_web_program target)
    target_link_options(${target} PRIVATE -Oz -sDYNAMIC_EXECUTION=0)
endfunction()
plimbs_web_program(plimbs-clock)
set(web ${PROJECT_SOURCE_DIR}/data/web)
set(icons ${PROJECT_SOURCE_DIR}/data/icons/hicolor)
set(destination ${PLIMBS_PACKAGE_NAME}-${PROJECT_VERSION}-web)
install(FILES $<TARGET_FILE:plimbs-clock> $<TARGET_FILE_DIR:plimbs-clock>/${PLIMBS_PACKAGE_NAME}.wasm
    $<TARGET_FILE_DIR:plimbs-clock>/qtloader.js ${web}/play.js DESTINATION ${destination})
install(FILES ${icons}/64x64/apps/${PLIMBS_APP_ID}.png DESTINATION ${destination}
    RENAME favicon.png)
install(FILES ${icons}/128x128/apps/${PLIMBS_APP_ID}.png DESTINATION ${destination}
    RENAME icon.png)
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION ${destination} RENAME LICENSE.txt)
# Qt is linked in: where its source and the game's are, to rebuild the game with another Qt.
configure_file(${web}/SOURCES.txt.in SOURCES.txt @ONLY)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/SOURCES.txt DESTINATION ${destination})
install(DIRECTORY ${QT6_INSTALL_PREFIX}/licenses/ DESTINATION ${destination}/licenses)
# The page names the size of the WebAssembly it loads, which its progress bar counts towards: the
# bytes a server may send compressed arrive as these.
install(CODE "
    file(SIZE \"$<TARGET_FILE_DIR:plimbs-clock>/${PLIMBS_PACKAGE_NAME}.wasm\" PLIMBS_WASM_SIZE)
    set(PLIMBS_TITLE \"${PLIMBS_TITLE}\")
    set(PLIMBS_SUMMARY \"${PLIMBS_SUMMARY}\")
    set(PLIMBS_VERSION \"${PROJECT_VERSION}\")
    set(PLIMBS_PROGRAM \"${PLIMBS_PACKAGE_NAME}\")
    configure_file(\"${web}/index.html.in\"
        \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${destination}/index.html\" @ONLY)")
