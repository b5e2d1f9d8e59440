#!/usr/bin/env bash
# Publishes the package and stand-ins of the Windows files and of the web build with a throwaway key
# and checks the home page that comes with it: served on 127.0.0.1 and opened in headless Chromium
# at 1280 x 800 and 360 x 740, light and dark (no sideways scrolling, every image loaded, every link
# within the site answering, the Windows downloads' and the game's page included, nothing fetched
# from outside it, AA contrast; a screenshot of each); valid HTML by tidy; the key's fingerprint on
# it that of the key that signed the repository; its install commands the README's; its icon the
# game's; the game's page first at the top.
#   home_page_test.sh SOURCE_ROOT PACKAGE_DIRECTORY WORK_DIRECTORY
# Needs Debian 12, where script/publish runs; exits 77 (skipped) elsewhere.
set -euo pipefail
root=$(realpath "$1")
packages=$(realpath -m "$2")
work=$(realpath -m "$3")
source "$root/tests/support/archive.sh"
source "$root/tests/support/needs.sh"
source "$root/tests/support/serve.sh"
source "$root/tests/support/windows_build.sh"
source "$root/tests/support/web_build.sh"

if [ "$(. /etc/os-release && echo "$VERSION_CODENAME")" != bookworm ]; then
    echo "skipped: the site is published from Debian 12"
    exit 77
fi
needs_installed publish site
needs_packages "$packages"
rm -rf "$work"
mkdir -p "$work/screenshots"
cd "$work"
deb=$(find "$packages" -maxdepth 1 -name 'plimbs-clock_*.deb' | head -n 1)
sqop generate-key "Test archive <archive@test.invalid>" >archive.key
PLIMBS_ARCHIVE_KEY=archive.key "$root/script/publish" www "$deb" \
    $(stand_in_windows_build windows 3.0) "$(stand_in_web_build web 3.0)" >/dev/null
page=www/index.html

# tidy's status: 0 for neither warnings nor errors.
tidy -q -errors "$page"
echo "HTML: tidy finds nothing"

text() {  # XPath: its text in the page
    xmllint --html --xpath "string($1)" "$page" 2>/dev/null
}
expected=$(fingerprints www/apt/plimbs-clock-archive-keyring.pgp | sed -E 's/(.{4})/\1 /g; s/ $//')
[ "$(text '//code[@class="fingerprint"]')" = "$expected" ] ||
    { echo "the page names $(text '//code[@class="fingerprint"]'), not $expected"; exit 1; }
echo "fingerprint: $expected, the published key's"
# The first block of commands under the README's Install heading.
sed -n '/^## Install/,/^## /p' "$root/README.md" | sed -n '/^```sh$/,/^```$/{p;/^```$/q}' |
    sed '1d;$d' >readme.txt
text '//code[@id="install-commands"]' | diff readme.txt -
echo "install commands: the README's, $(wc -l <readme.txt) lines"
dpkg-deb --fsys-tarfile "$deb" | tar -xO ./usr/share/icons/hicolor/64x64/apps/org.example.PlimbsClock.png |
    cmp - www/favicon.png
[ "$(text '//link[@rel="icon"]/@href')" = favicon.png ]
echo "icon: the game's"
# The ways to play and to install are at the top of the page.
[ "$(text '//header/nav/a[1]/@href')" = play/ ] && [ "$(text '//header/nav/a[2]/@href')" = "#install" ] &&
    [ -n "$(text '//h2[@id="install"]')" ] && [ -n "$(text '//h2[@id="play"]')" ]
cmp -s web/plimbs-clock-3.0-web/plimbs-clock.wasm www/play/plimbs-clock.wasm
echo "the header links the game's page, published at play/, and the install section"

serve_on_loopback "$work/www"
trap 'kill $server 2>/dev/null || true' EXIT
/usr/bin/python3 "$root/tests/packaging/site/HomePage.py" "$address/" screenshots
