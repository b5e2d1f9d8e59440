#!/usr/bin/env bash
# Builds the Debian package from the build, checks its contents and dependencies, and starts the
# executable extracted from it (nothing is installed on the machine).
#   package_test.sh BUILD_DIRECTORY WORK_DIRECTORY      (inside an X session)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../../script/lib/x11.sh"
build=$1
work=$2
rm -rf "$work"
mkdir -p "$work"

cpack --config "$build/CPackConfig.cmake" -B "$work" >"$work/cpack.log"
deb=$(find "$work" -maxdepth 1 -name '*.deb')
echo "package: $(basename "$deb"), $(stat -c %s "$deb") bytes"

dpkg-deb -c "$deb" | awk '{print $6}' | sed 's|^\./||' > "$work/contents.txt"
while IFS= read -r path; do
    grep -qx "$path" "$work/contents.txt" || { echo "missing from package: $path"; exit 1; }
done < "$here/expected-files.txt"
echo "contents: every installed file is packaged"

dpkg-deb -x "$deb" "$work/extracted"
executable=$work/extracted/usr/bin/plimbs-clock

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
[ "$(dpkg-deb -f "$deb" Section)" = games ]
[ "$(dpkg-deb -f "$deb" Version)" = 3.0 ]

"$executable" &
pid=$!
trap 'kill $pid 2>/dev/null || true' EXIT
menu=$(game_window)
echo "packaged executable shows its menu"
click "$menu" "${MENU_BLANK[@]}"
xdotool key Escape
status=0
wait $pid || status=$?
trap - EXIT
echo "and exits with status $status"
[ "$status" -eq 0 ]
