# The Debian release this build is for: the build system's. A package built here names its
# libraries as this release does, so its version says which release it is for, as Debian's
# rebuilds for a release do, by the release's number: 3.0+deb12 for Debian 12, which the build
# for Debian 13, 3.0+deb13, follows. Sets PLIMBS_DEBIAN_VERSION.
set(PLIMBS_DEBIAN_VERSION ${PROJECT_VERSION})
cmake_host_system_information(RESULT codename QUERY DISTRIB_VERSION_CODENAME)
set(releases /usr/share/distro-info/debian.csv)  # "number,Name,codename,dates...", a release a line
if(codename AND EXISTS ${releases})
    file(STRINGS ${releases} release REGEX "^[0-9]+,[^,]*,${codename},")
    if(release MATCHES "^([0-9]+),")
        string(APPEND PLIMBS_DEBIAN_VERSION "+deb${CMAKE_MATCH_1}")
    endif()
endif()
if(PLIMBS_DEBIAN_VERSION STREQUAL PROJECT_VERSION)
    message(STATUS "Package version ${PROJECT_VERSION}: no Debian release found for this system")
endif()
