#!/usr/bin/env bash
# Builds the Debian package with script/package twice and checks it as Debian would: a build of the
# source as a release holds it, at another place, without git and under umask 077, gives the same
# bytes as the normal build; lintian finds nothing; the version names the release it is built on;
# Debian's flags decide the optimisation; the game is hardened; the package holds every installed
# file and names the package of every library the game links.
#   package_test.sh SOURCE_ROOT EXPECTED_FILES PROJECT_VERSION WORK_DIRECTORY
set -euo pipefail
root=$1
expected=$2
plain=$3
work=$4
source "$root/tests/support/step.sh"
rm -rf "$work"
mkdir -p "$work"

# What a release holds: the files git tracks, as they stand in the work tree. Without git, every
# file but version control's and any build directory's (one with a CMake cache), this test's own
# work directory among them.
export_source() {  # destination
    if git -C "$root" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
        git -C "$root" ls-files -z | while IFS= read -r -d '' path; do
            if [ -e "$root/$path" ]; then printf '%s\0' "$path"; fi
        done | tar -C "$root" --null --files-from=- -cf -
    else
        tar -C "$root" --exclude-vcs --exclude-tag-all=CMakeCache.txt -cf - .
    fi | tar -C "$1" -xf - --touch
}

"$root/script/package" "$work/normal" >"$work/normal.log"
step "built the package"
# One build differs from the normal one in everything that must not matter at once: the source's
# place, its times, git, and the umask under which the source is laid out and built.
(
    umask 077
    mkdir "$work/exported-tree"
    export_source "$work/exported-tree"
    "$work/exported-tree/script/package" "$work/exported" >"$work/exported.log"
)

deb=$(find "$work/normal" -maxdepth 1 -name '*.deb')
name=$(basename "$deb")
step "package: $name, $(stat -c %s "$deb") bytes"
cmp "$deb" "$work/exported/$name"
step "exported, without git, under umask 077: the same bytes"

[ "$(dpkg-deb -f "$deb" Section)" = games ]
# Qt's Wayland plugin, by a name this release's archive knows, and the keyring of the game's apt
# repository.
[ "$(dpkg-deb -f "$deb" Recommends)" = "qt6-wayland, plimbs-clock-archive-keyring" ]
apt-cache show qt6-wayland >/dev/null

# The version is the project's with the number of the Debian release it is built on, and sorts
# between the builds for the releases before and after, so that upgrading the system upgrades it.
# The number is this system's own (testing has none yet, so its codename's, from distro-info-data).
number=$(. /etc/os-release && echo "${VERSION_ID:-}")
if [ -z "$number" ]; then
    codename=$(. /etc/os-release && echo "$VERSION_CODENAME")
    number=$(awk -F, -v codename="$codename" '$3 == codename {print $1}' \
        /usr/share/distro-info/debian.csv)
fi
version=$plain+deb$number
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] ||
    { echo "version: $(dpkg-deb -f "$deb" Version), not $version"; exit 1; }
dpkg --compare-versions "$plain" lt "$version"
dpkg --compare-versions "$plain+deb$((number - 1))" lt "$version"
dpkg --compare-versions "$version" lt "$plain+deb$((number + 1))"
step "version: $version, after $plain and the build for Debian $((number - 1))," \
    "before the build for Debian $((number + 1))"

# Any tag fails, down to pedantic and informational ones.
lintian --pedantic --display-info --fail-on error,warning,info,pedantic "$deb" 2> >(grep -v "running with root privileges" >&2)
step "lintian: no tags"

dpkg-deb --fsys-tarfile "$deb" | tar -t | sed 's|^\./||' >"$work/contents.txt"
while IFS= read -r path; do
    grep -qx "$path" "$work/contents.txt" || { echo "missing from package: $path"; exit 1; }
done <"$expected"
step "contents: every installed file is packaged"

# Debian's flags alone decide the optimisation: every compilation's last -O is theirs.
optimisation=$(dpkg-buildflags --get CXXFLAGS | tr ' ' '\n' | grep -- '^-O' | tail -n 1)
jq -r '.[].command' "$work/normal/compile_commands.json" | while IFS= read -r command; do
    last=$(tr ' ' '\n' <<<"$command" | grep -- '^-O' | tail -n 1)
    [ "$last" = "$optimisation" ] || { echo "compiled with $last, not $optimisation: $command"; exit 1; }
done
step "optimisation: $optimisation, as dpkg-buildflags gives it"

dpkg-deb -x "$deb" "$work/extracted"
executable=$work/extracted/$(grep /plimbs-clock\$ "$expected")

# The hardening Debian's flags give, as hardening-check reports it in tags for lintian, one for each
# feature it misses. It finds fortification only in the checking variants of libc calls: the
# game's one fortifiable call, memcpy into heap buffers whose size the compiler cannot know, needs
# none (a false alarm its manual describes), so the compiler's flags show fortification instead.
# Its other checks cannot pass for any program here: control-flow protection needs a CET note that
# Debian's C start files lack (and Debian 12's flags do not ask for it), and branch protection is
# for ARM.
hardening-check --lintian "$executable" | cut -d: -f1 >"$work/hardening.txt"
for tag in no-pie no-stackprotector no-relro no-bindnow; do
    if grep -qx "$tag" "$work/hardening.txt"; then echo "not hardened: $tag"; exit 1; fi
done
grep -q '^CMAKE_CXX_FLAGS:STRING=.*-D_FORTIFY_SOURCE=[1-9]' "$work/normal/CMakeCache.txt"
step "hardening: PIE, stack protector, fortification, RELRO and bind-now"
if objcopy --dump-section .comment="$work/comment" "$executable" "$work/copy" 2>/dev/null &&
    [ -e "$work/comment" ]; then
    echo "a .comment section is left"
    exit 1
fi

# Depends must name the package of every library the executable links, by the name this system
# gives it (Debian 13 renamed several for its 64-bit time_t, libqt6core6 to libqt6core6t64).
step "Depends: $(dpkg-deb -f "$deb" Depends)"
dpkg-deb -f "$deb" Depends | tr ',' '\n' | awk '{print $1}' | sort -u >"$work/depends.txt"
multiarch=$(dpkg-architecture -qDEB_HOST_MULTIARCH)
libraries=$(scanelf --quiet --format '%n#F' "$executable" | tr ',' ' ')
for library in $libraries; do
    package=$(dpkg-query --search "*/$multiarch/$library" | head -n 1 | cut -d: -f1)
    grep -qxF "$package" "$work/depends.txt" || { echo "Depends lacks $package, which has $library"; exit 1; }
done
step "Depends: names the package of each of the $(wc -w <<<"$libraries") linked libraries"
