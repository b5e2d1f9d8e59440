# On Windows the folder carries the game's licence and Qt's (the compiler runtime's go with its
# DLLs, see Program.cmake); Qt's build put them beside it.
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION ${PLIMBS_INSTALL_BINDIR} RENAME LICENSE.txt)
install(DIRECTORY ${QT6_INSTALL_PREFIX}/licenses/ DESTINATION ${PLIMBS_INSTALL_BINDIR}/licenses)
