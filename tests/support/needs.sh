# Tests take what script/test installed before the suite started and install nothing themselves,
# so that none takes apt's locks while others run: without what it needs, a test skips.
readonly NEEDS_BOOTSTRAP=$(realpath "$(dirname "${BASH_SOURCE[0]}")/../../script/bootstrap")
needs_installed() {  # purpose|package...
    local missing
    missing=$("$NEEDS_BOOTSTRAP" --missing "$@") ||
        { echo "skipped: needs $missing, which script/test installs"; exit 77; }
}

# A test that keeps its mounts private in a namespace of its own needs root, and a root file system
# that is a mount point, which a plain chroot's is not.
needs_private_mounts() {
    if [ "$(id -u)" -ne 0 ] || ! awk '$5 == "/" {found = 1} END {exit !found}' /proc/self/mountinfo; then
        echo "skipped: needs root, and a root file system that is a mount point, not a plain chroot"
        exit 77
    fi
}

# sbuild and autopkgtest unpack their clean roots in user namespaces, which the kernel gives no
# process in a plain chroot or a container, nor one without subordinate IDs.
needs_user_namespaces() {
    if [ "$(id -u)" -ne 0 ] || ! unshare --user --map-root-user true 2>/dev/null; then
        echo "skipped: needs root, outside a plain chroot or a container, to build and test" \
            "packages in clean roots"
        exit 77
    fi
}

# Packages for RELEASE are built in a clean root where user namespaces are given, and for this
# machine's own release in place where they are not (script/package does either); another
# release's needs a clean root.
needs_package_build() {  # release
    [ "$(id -u)" -eq 0 ] || { echo "skipped: needs root to build packages"; exit 77; }
    if ! unshare --user --map-root-user true 2>/dev/null &&
        [ "$1" != "$(. /etc/os-release && echo "$VERSION_CODENAME")" ]; then
        echo "skipped: a package for Debian $1 needs a clean root, which needs user namespaces," \
            "which a plain chroot or a container does not give"
        exit 77
    fi
}

# The tests that publish take the packages that the package tests built, which those skip where
# they cannot build them.
needs_packages() {  # directory...
    local directory
    for directory in "$@"; do
        compgen -G "$directory/plimbs-clock_*.deb" >/dev/null ||
            { echo "skipped: no package of the game in $directory, which the package tests build"; exit 77; }
    done
}
