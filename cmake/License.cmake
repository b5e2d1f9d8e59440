# The copyright holder's line and the licence's text, in the words of LICENSE, for the About box and
# Debian's copyright file. Sets PLIMBS_COPYRIGHT (years and holder) and PLIMBS_LICENSE_TEXT.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/LICENSE)
file(READ ${PROJECT_SOURCE_DIR}/LICENSE license)
if(NOT license MATCHES "\nCopyright [(]c[)] ([^\n]+)\n+(Permission is hereby granted.*[^\n])\n*$")
    message(FATAL_ERROR "LICENSE has no copyright line followed by the MIT licence's text")
endif()
set(PLIMBS_COPYRIGHT "${CMAKE_MATCH_1}")
set(PLIMBS_LICENSE_TEXT "${CMAKE_MATCH_2}")
