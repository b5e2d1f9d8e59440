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

depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
for library in libqt6core6 libqt6gui6 libqt6widgets6 libc6 libstdc++6; do
    grep -q "\b$library\b" <<<"$depends" || { echo "Depends lacks $library"; exit 1; }
done
[ "$(dpkg-deb -f "$deb" Section)" = games ]
[ "$(dpkg-deb -f "$deb" Version)" = 3.0 ]

dpkg-deb -x "$deb" "$work/extracted"
"$work/extracted/usr/bin/plimbs-clock" &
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
