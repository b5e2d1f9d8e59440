# The Debian package.
set(CPACK_GENERATOR DEB)
set(CPACK_DEBIAN_PACKAGE_VERSION ${PLIMBS_DEBIAN_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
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
