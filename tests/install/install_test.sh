#!/usr/bin/env bash
# Installs the build into a staging directory and checks the layout, the desktop files and what the
# metainfo declares and the manual page as a distribution's tools would, and debian/'s copyright file
# and changelog as Debian's.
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

metainfo=usr/share/metainfo/org.example.PlimbsClock.metainfo.xml
appstreamcli validate --no-net --pedantic "$metainfo"
echo "metainfo: valid"

# What the metainfo declares, which a valid file may still get wrong: the desktop entry it launches
# is installed; each screenshot's size is its picture's; the game needs a display whose shorter
# side takes its taller window.
value() {  # XPath
    xmllint --xpath "string($1)" "$metainfo"
}
[ -f "usr/share/applications/$(value '/component/launchable[@type="desktop-id"]')" ]
png_size() {  # file: "width height", from its header
    od -An -tu1 -j16 -N8 "$1" | awk '{print $1 * 16777216 + $2 * 65536 + $3 * 256 + $4,
        $5 * 16777216 + $6 * 65536 + $7 * 256 + $8}'
}
tallest=0
for picture in game menu; do
    image="/component/screenshots/screenshot/image[contains(., '/screenshots/$picture.png')]"
    read -r width height < <(png_size "$source_root/docs/$picture.png")
    [ "$(value "$image/@width") $(value "$image/@height")" = "$width $height" ] ||
        { echo "metainfo: $picture.png is ${width}x$height"; exit 1; }
    tallest=$((height > tallest ? height : tallest))
done
[ "$(value '/component/requires/display_length/@compare')" = ge ]
[ "$(value '/component/requires/display_length[not(@side)]')" = "$tallest" ]
echo "metainfo: launches its desktop entry; screenshots at their own sizes; a display of $tallest or more"

# man exits 0 whatever groff warns about; every warning is a finding.
report=$(man --warnings -E UTF-8 -l -Tutf8 -Z usr/share/man/man6/plimbs-clock.6.gz 2>&1 >/dev/null)
[ -z "$report" ] || { echo "$report"; exit 1; }
echo "manual page: renders without warnings"

# Debian's copyright file, in its machine-readable format: a paragraph for every file, and the
# Expat licence in the words of LICENSE.
copyright=$source_root/debian/copyright
[ "$(grep-dctrl --no-field-names --show-field=Format --field=Format --regex . "$copyright")" = \
    https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/ ]
[ "$(grep-dctrl --no-field-names --show-field=License --field=Files --exact-match '*' "$copyright")" = Expat ]
grep-dctrl --no-field-names --show-field=License --not --field=Files --regex . \
    --and --field=License --eregex '^Expat($|\s)' "$copyright" >"$work/license.txt"
diff <(tail -n +2 "$work/license.txt" | sed 's/^ //; s/^\.$//') \
    <(sed -n '/^Permission/,$p' "$source_root/LICENSE")
echo "copyright: machine-readable, Expat, with the licence's text"

# debian/changelog, which a test holds to the release history: every release, newest first.
changelog=$source_root/debian/changelog
entries=$(dpkg-parsechangelog -l "$changelog" --all --format rfc822 | sed -n 's/^Version: //p' | xargs)
echo "changelog: $entries"
[ "$entries" = "$versions" ]
# Debian's parser takes a loose changelog too: the layout is checked as policy has it. Each entry
# is a heading, a blank line, the changes, a blank line and the trailer; a blank line parts them.
perl -0777 -ne 'exit !/\A(?:\S+ \(\S+\) \S+; urgency=\w+\n\n(?:  .+\n)+\n -- .+ <.+>  .+\n(?:\n(?=\S)|\z))+\z/' \
    "$changelog" || { echo "changelog: not laid out as Debian's format has it"; exit 1; }
