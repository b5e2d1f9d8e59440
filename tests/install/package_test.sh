#!/usr/bin/env bash
# Builds the Debian package twice with script/package, in two build directories, and checks it as
# Debian would: both builds give the same bytes, lintian finds nothing, the game is hardened, the
# package holds every installed file and names the package of every library the game links.
#   package_test.sh SOURCE_ROOT EXPECTED_FILES VERSION WORK_DIRECTORY
set -euo pipefail
root=$1
expected=$2
version=$3
work=$4
rm -rf "$work"
mkdir -p "$work"

"$root/script/package" "$work/a" > "$work/a.log"
"$root/script/package" "$work/b" > "$work/b.log"
deb=$(find "$work/a" -maxdepth 1 -name '*.deb')
cmp "$deb" "$work/b/$(basename "$deb")"
echo "package: $(basename "$deb"), $(stat -c %s "$deb") bytes, the same from both builds"

[ "$(dpkg-deb -f "$deb" Version)" = "$version" ]
[ "$(dpkg-deb -f "$deb" Section)" = games ]
# Qt's Wayland plugin, by a name this release's archive knows.
[ "$(dpkg-deb -f "$deb" Recommends)" = qt6-wayland ]
apt-cache show qt6-wayland >/dev/null

# Any tag fails, down to pedantic and informational ones.
lintian --pedantic --display-info --fail-on error,warning,info,pedantic "$deb" 2> >(grep -v "running with root privileges" >&2)
echo "lintian: no tags"

dpkg-deb -c "$deb" | awk '{print $6}' | sed 's|^\./||' > "$work/contents.txt"
while IFS= read -r path; do
    grep -qx "$path" "$work/contents.txt" || { echo "missing from package: $path"; exit 1; }
done < "$expected"
echo "contents: every installed file is packaged"

dpkg-deb -x "$deb" "$work/extracted"
executable=$work/extracted/$(grep /plimbs-clock\$ "$expected")

# The hardening Debian's flags give, as hardening-check reports it. It finds fortification only in
# the checking variants of libc calls: the game's one fortifiable call, memcpy into heap buffers
# whose size the compiler cannot know, needs none (a false alarm its manual describes), so the
# compiler's flags show fortification instead. Its other checks cannot pass for any program here:
# control-flow protection needs a CET note that Debian's C start files lack (and Debian 12's flags
# do not ask for it), and branch protection is for ARM.
report=$(hardening-check "$executable" || true)
echo "$report"
for feature in "Position Independent Executable" "Stack protected" "Read-only relocations" \
    "Immediate binding"; do
    grep -q "^ $feature: yes" <<<"$report" || { echo "not hardened: $feature"; exit 1; }
done
grep -q '^CMAKE_CXX_FLAGS:STRING=.*-D_FORTIFY_SOURCE=[1-9]' "$work/a/CMakeCache.txt"
if readelf -S "$executable" | grep -q '\.comment'; then echo "a .comment section is left"; exit 1; fi

# Depends must name the package of every library the executable links, by the name this system
# gives it (Debian 13 renamed several for its 64-bit time_t, libqt6core6 to libqt6core6t64).
echo "Depends: $(dpkg-deb -f "$deb" Depends)"
dpkg-deb -f "$deb" Depends | tr ',' '\n' | awk '{print $1}' | sort -u > "$work/depends.txt"
multiarch=$(dpkg-architecture -qDEB_HOST_MULTIARCH)
for library in $(objdump -p "$executable" | awk '$1 == "NEEDED" {print $2}'); do
    package=$(dpkg -S "*/$multiarch/$library" | head -n 1 | cut -d: -f1)
    grep -qxF "$package" "$work/depends.txt" || { echo "Depends lacks $package, which has $library"; exit 1; }
done
echo "Depends: names the package of each of the $(objdump -p "$executable" | grep -c NEEDED) linked libraries"
