# A Debian package of what the install rules lay out; script/package builds it.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ${PLIMBS_PACKAGE_NAME})
set(CPACK_PACKAGE_VENDOR "The Plimb's Clock developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PLIMBS_SYNOPSIS}")
# One paragraph, wrapped for apt's 80 columns.
set(CPACK_PACKAGE_DESCRIPTION [[
Plimb's Clock is a puzzle game for one player. A round body carries nine
clock dials on each face, four pegs through it and four wheels at its
corners. Turning a wheel moves dials on both faces at once, and which dials
move depends on which way the pegs are pushed. Click a corner dial to turn
its wheel, click a peg to push it through, flip the puzzle over to see the
other face, and bring all 18 dials to twelve o'clock.]])
set(CPACK_DEBIAN_PACKAGE_VERSION ${PLIMBS_DEBIAN_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${PLIMBS_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${PLIMBS_HOMEPAGE}")
# Depends is worked out by dpkg-shlibdeps from the libraries the executable links. Qt's X11
# plugin comes with its libraries; its Wayland plugin is a package of its own, which Debian's Qt
# programs recommend, so that a Wayland session gets a native window. The game's apt repository
# keeps players' keys to it current with its keyring package, which script/publish makes.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-wayland, plimbs-clock-archive-keyring")

# The time of everything in the package, SOURCE_DATE_EPOCH, unless the builder sets it: the day of
# the newest release, as Debian takes it from the newest changelog entry. script/package builds and
# packs with it, so the same source gives the same bytes, from a git checkout or not.
file(WRITE ${PROJECT_BINARY_DIR}/source-date-epoch "${newest_epoch}\n")
include(CPack)
