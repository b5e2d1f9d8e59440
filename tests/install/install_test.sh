#!/usr/bin/env bash
# Installs the build into a staging directory and checks the layout and the desktop files as a
# distribution's tools would.
#   install_test.sh BUILD_DIRECTORY WORK_DIRECTORY
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$1
work=$2
rm -rf "$work"
DESTDIR="$work/root" cmake --install "$build" --prefix /usr >/dev/null
cd "$work/root"

find . -type f -printf '%P\n' | LC_ALL=C sort > "$work/installed.txt"
diff -u "$here/expected-files.txt" "$work/installed.txt"
echo "layout: $(wc -l < "$work/installed.txt") files as expected"

# desktop-file-validate exits 0 even for some errors; any output at all is a finding.
report=$(desktop-file-validate usr/share/applications/org.example.PlimbsClock.desktop 2>&1)
[ -z "$report" ] || { echo "$report"; exit 1; }
echo "desktop entry: valid"

appstreamcli validate --no-net --pedantic usr/share/metainfo/org.example.PlimbsClock.metainfo.xml
echo "metainfo: valid"
