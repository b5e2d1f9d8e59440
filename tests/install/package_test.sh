#!/usr/bin/env bash
# Builds the Debian packages for a release with script/package twice (which builds them with
# debhelper in a clean root, or for this machine's release in place where clean roots cannot be
# made, and fails on any lintian tag), and checks what debhelper and lintian
# do not: a build of the source as a release holds it, at another place, without git, under
# umask 077 and without its tests (nocheck, which then neither builds nor runs them), gives the
# same source package and the same binary packages to the byte; the version
# names the release and sorts between the builds for the releases before and after; the game's
# package holds every installed file, and its debugging symbols go in a package of their own.
#   package_test.sh SOURCE_ROOT EXPECTED_FILES PROJECT_VERSION RELEASE WORK_DIRECTORY
set -euo pipefail
root=$1
expected=$2
plain=$3
release=$4
work=$5
source "$root/tests/support/needs.sh"
source "$root/tests/support/step.sh"
source "$root/packaging/lib/source-tree.sh"
needs_package_build "$release"
needs_installed package
rm -rf "$work"
mkdir -p "$work"
export PLIMBS_PACKAGE_RELEASE=$release

# One build differs from the normal one in everything that must not matter at once: the source's
# place, its times, git, the umask under which the source is laid out and built, and whether the
# tests are built and run. It is built
# as a release's tarball is, into its default folder inside the tree, beside what other builds
# left there.
"$root/script/package" "$work/normal" >"$work/normal.log" &
normal=$!
(
    umask 077
    mkdir "$work/exported-tree"
    export_source "$root" "$work/exported-tree"
    mkdir -p "$work/exported-tree/build-web/plimbs-clock-$plain-web" "$work/exported-tree/build-windows"
    echo "<!DOCTYPE html>" >"$work/exported-tree/build-web/plimbs-clock-$plain-web/index.html"
    echo "a Windows build" >"$work/exported-tree/build-windows/plimbs-clock-$plain-win64.zip"
    DEB_BUILD_OPTIONS=nocheck "$work/exported-tree/script/package" >"$work/exported.log"
) || { cat "$work/exported.log"; exit 1; }
ln -s exported-tree/build-package "$work/exported"
wait $normal || { cat "$work/normal.log"; exit 1; }
step "built for Debian $release twice, lintian finding nothing"
for file in source/plimbs-clock_"$plain".dsc source/plimbs-clock_"$plain".tar.xz \
    plimbs-clock_"$plain"+deb*_*.deb plimbs-clock-dbgsym_"$plain"+deb*_*.deb; do
    built=$(cd "$work/normal" && echo $file)
    [ -f "$work/normal/$built" ] || { echo "no $file"; exit 1; }
    cmp "$work/normal/$built" "$work/exported/$built"
    step "$(basename "$built"): $(stat -c %s "$work/normal/$built") bytes, the same from the exported tree"
done
deb=$(echo "$work"/normal/plimbs-clock_*.deb)
# The build's log: sbuild's, or dpkg-buildpackage's where the build was made in place.
build_log() {  # folder
    local log=$1/build.log
    [ -f "$log" ] || log=$1/plimbs-clock_${plain}_$(dpkg --print-architecture).build
    echo "$log"
}
for words in "tests passed" "puzzle_tests"; do  # ctest's summary; a test program built
    grep -q "$words" "$(build_log "$work/normal")" ||
        { echo "the normal build's log says no \"$words\""; exit 1; }
    ! grep -q "$words" "$(build_log "$work/exported")" ||
        { echo "the build with nocheck built or ran the tests: \"$words\""; exit 1; }
done
step "nocheck: no tests built or run, the same packages"

# The version is the project's with the number of the Debian release it is built for, and sorts
# between the builds for the releases before and after, so that upgrading the system upgrades it.
number=$(awk -F, -v codename="$release" '$3 == codename {print $1}' /usr/share/distro-info/debian.csv)
version=$plain+deb$number
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] ||
    { echo "version: $(dpkg-deb -f "$deb" Version), not $version"; exit 1; }
dpkg --compare-versions "$plain" lt "$version"
dpkg --compare-versions "$plain+deb$((number - 1))" lt "$version"
dpkg --compare-versions "$version" lt "$plain+deb$((number + 1))"
step "version: $version, after $plain and the build for Debian $((number - 1))," \
    "before the build for Debian $((number + 1))"

dpkg-deb --fsys-tarfile "$deb" | tar -t | sed 's|^\./||' >"$work/contents.txt"
while IFS= read -r path; do
    grep -qx "$path" "$work/contents.txt" || { echo "missing from package: $path"; exit 1; }
done <"$expected"
! grep -q '^usr/lib/debug/' "$work/contents.txt" || { echo "the game's package holds debugging symbols"; exit 1; }
step "contents: every installed file is packaged, the debugging symbols apart"
# An installed game finds Qt where the system keeps it: it carries no search path of its own.
dpkg-deb -x "$deb" "$work/unpacked"
runpath=$(scanelf --quiet --format '%r#F' "$work/unpacked/usr/games/plimbs-clock")
[ -z "$runpath" ] || { echo "the game carries a search path for libraries: $runpath"; exit 1; }
step "the game carries no RUNPATH"
