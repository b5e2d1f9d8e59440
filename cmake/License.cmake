# The copyright holder's line, in the words of LICENSE, for the About box and Windows' version
# resources. Sets PLIMBS_COPYRIGHT (years and holder).
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/LICENSE)
file(READ ${PROJECT_SOURCE_DIR}/LICENSE license)
if(NOT license MATCHES "\nCopyright [(]c[)] ([^\n]+)\n")
    message(FATAL_ERROR "LICENSE has no copyright line")
endif()
set(PLIMBS_COPYRIGHT "${CMAKE_MATCH_1}")
