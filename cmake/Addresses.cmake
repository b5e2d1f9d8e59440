# Where the game lives on the web, named once for the About box, the manual page, the package, the
# metainfo and the apt repository. Scripts read one with
#   cmake -DPRINT=PLIMBS_REPOSITORY -P cmake/Addresses.cmake
set(PLIMBS_HOMEPAGE "https://plimbs-clock.example.org/")
set(PLIMBS_BUG_TRACKER "${PLIMBS_HOMEPAGE}bugs/")
set(PLIMBS_SOURCE_CODE "${PLIMBS_HOMEPAGE}source/")
# The signed apt repository that script/publish lays out, with the screenshots the software centre
# shows: players' apt sources name it.
set(PLIMBS_REPOSITORY "${PLIMBS_HOMEPAGE}apt/")

if(PRINT)
    execute_process(COMMAND ${CMAKE_COMMAND} -E echo "${${PRINT}}")
endif()
