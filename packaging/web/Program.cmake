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

# Qt's platform plugin carries two whole DejaVu fonts, and Qt's style its standard icons, which the
# game shows none of; the game keeps both out of the link (QtResourcesLeftOut.cpp) and carries the
# two fonts cut down to the letters its texts use, under the names the plugin opens.
target_sources(plimbs-clock PRIVATE QtResourcesLeftOut.cpp)
find_program(PYFTSUBSET pyftsubset REQUIRED)
set(dejavu /usr/share/fonts/truetype/dejavu)
# Latin-1, and the punctuation of English text.
set(letters U+0020-007E,U+00A0-00FF,U+2010-2027,U+2030-203A,U+20AC,U+2122,U+FFFD)
set(fonts "")
foreach(face DejaVuSans DejaVuSansMono)
    set(font ${CMAKE_CURRENT_BINARY_DIR}/fonts/${face}.ttf)
    add_custom_command(OUTPUT ${font}
        COMMAND ${PYFTSUBSET} ${dejavu}/${face}.ttf --unicodes=${letters} --drop-tables+=FFTM
            --output-file=${font}
        DEPENDS ${dejavu}/${face}.ttf VERBATIM)
    list(APPEND fonts ${font})
endforeach()
qt_add_resources(plimbs-clock plimbs_fonts PREFIX /fonts BASE ${CMAKE_CURRENT_BINARY_DIR}/fonts
    FILES ${fonts})
set(web ${CMAKE_CURRENT_LIST_DIR})
set(icons ${PROJECT_SOURCE_DIR}/data/icons/hicolor)
set(destination ${PLIMBS_PACKAGE_NAME}-${PROJECT_VERSION}-web)
install(FILES $<TARGET_FILE:plimbs-clock> $<TARGET_FILE_DIR:plimbs-clock>/${PLIMBS_PACKAGE_NAME}.wasm
    $<TARGET_FILE_DIR:plimbs-clock>/qtloader.js ${web}/play.js ${web}/service-worker.js
    DESTINATION ${destination})
install(FILES ${icons}/64x64/apps/${PLIMBS_APP_ID}.png DESTINATION ${destination}
    RENAME favicon.png)
install(FILES ${icons}/128x128/apps/${PLIMBS_APP_ID}.png DESTINATION ${destination}
    RENAME icon.png)
install(FILES ${web}/icon-192.png ${web}/icon-512.png ${web}/HOSTING.txt
    DESTINATION ${destination})
configure_file(${web}/manifest.webmanifest.in manifest.webmanifest @ONLY)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/manifest.webmanifest DESTINATION ${destination})
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION ${destination} RENAME LICENSE.txt)
install(FILES /usr/share/doc/fonts-dejavu-core/copyright
    DESTINATION ${destination}/licenses/fonts-dejavu)
# Qt is linked in: where its source and the game's are, to rebuild the game with another Qt.
configure_file(${web}/SOURCES.txt.in SOURCES.txt @ONLY)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/SOURCES.txt DESTINATION ${destination})
install(DIRECTORY ${QT6_INSTALL_PREFIX}/licenses/ DESTINATION ${destination}/licenses)
# The page and its list of files are made as the build is installed, from the program it links.
install(CODE "
    set(PLIMBS_SITE \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${destination}\")
    set(PLIMBS_WEB_SOURCES \"${web}\")
    set(PLIMBS_TITLE \"${PLIMBS_TITLE}\")
    set(PLIMBS_SUMMARY \"${PLIMBS_SUMMARY}\")
    set(PLIMBS_VERSION \"${PROJECT_VERSION}\")
    set(PLIMBS_PROGRAM \"${PLIMBS_PACKAGE_NAME}\")
    include(\"${CMAKE_CURRENT_LIST_DIR}/Page.cmake\")")
