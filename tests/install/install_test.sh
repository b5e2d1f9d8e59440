#!/usr/bin/env bash
# Installs the build into a staging directory and checks the layout, the desktop files, the manual
# page and the changelog as a distribution's tools would.
#   install_test.sh SOURCE_ROOT BUILD_DIRECTORY EXPECTED_FILES "VERSIONS NEWEST FIRST" WORK_DIRECTORY
set -euo pipefail
source_root=$1
build=$2
expected=$3
versions=$4
work=$5
rm -rf "$work"
DESTDIR="$work/root" cmake --install "$build" --prefix /usr >/dev/null
cd "$work/root"

find . -type f -printf '%P\n' | LC_ALL=C sort > "$work/installed.txt"
diff -u <(LC_ALL=C sort "$expected") "$work/installed.txt"
echo "layout: $(wc -l < "$work/installed.txt") files as expected"

# desktop-file-validate exits 0 even for some errors; any output at all is a finding.
report=$(desktop-file-validate usr/share/applications/plimbs-clock.desktop 2>&1)
[ -z "$report" ] || { echo "$report"; exit 1; }
echo "desktop entry: valid"

appstreamcli validate --no-net --pedantic usr/share/metainfo/org.example.PlimbsClock.metainfo.xml
echo "metainfo: valid"

# man exits 0 whatever groff warns about; every warning is a finding.
report=$(man --warnings -E UTF-8 -l -Tutf8 -Z usr/share/man/man6/plimbs-clock.6.gz 2>&1 >/dev/null)
[ -z "$report" ] || { echo "$report"; exit 1; }
echo "manual page: renders without warnings"

# Debian's machine-readable copyright format: one paragraph for every file, with the licence's
# words from LICENSE.
copyright=usr/share/doc/plimbs-clock/copyright
[ "$(grep-dctrl --no-field-names --show-field=Format --field=Format --regex . "$copyright")" = \
    https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/ ]
grep-dctrl --no-field-names --show-field=License --field=Files --exact-match '*' "$copyright" \
    >"$work/license.txt"
[ "$(head -n 1 "$work/license.txt")" = Expat ]
diff <(tail -n +2 "$work/license.txt" | sed 's/^ //; s/^\.$//') \
    <(sed -n '/^Permission/,$p' "$source_root/LICENSE")
echo "copyright: machine-readable, Expat, with the licence's text"

zcat usr/share/doc/plimbs-clock/changelog.gz > "$work/changelog"
entries=$(dpkg-parsechangelog -l "$work/changelog" --all --format rfc822 | sed -n 's/^Version: //p' | xargs)
echo "changelog: $entries"
[ "$entries" = "$versions" ]
