# Packages of what the install rules lay out: a Debian package, which script/package builds, and for
# Windows a portable zip and an installer, which script/windows builds.
set(CPACK_PACKAGE_NAME ${PLIMBS_PACKAGE_NAME})
set(CPACK_PACKAGE_VENDOR "${PLIMBS_VENDOR}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PLIMBS_SYNOPSIS}")
# One paragraph, wrapped for apt's 80 columns.
set(CPACK_PACKAGE_DESCRIPTION [[
Plimb's Clock is a puzzle game for one player. A round body carries nine
clock dials on each face, four pegs through it and four wheels at its
corners. Turning a wheel moves dials on both faces at once, and which dials
move depends on which way the pegs are pushed. Click a corner dial to turn
its wheel, click a peg to push it through, flip the puzzle over to see the
other face, and bring all 18 dials to twelve o'clock.]])
set(CPACK_STRIP_FILES ON)
if(WIN32)
    include(cmake/PackagingWindows.cmake)
else()
    include(cmake/PackagingDebian.cmake)
endif()

include(CPack)
