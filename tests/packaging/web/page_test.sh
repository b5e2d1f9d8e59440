#!/usr/bin/env bash
# The game's page itself, served from 127.0.0.1 and opened in headless Chromium: valid HTML; every
# request it makes goes to the site it came from; its progress bar counts the program's bytes up to
# all of them; the game has the keyboard at once, so Escape on the menu ends it without a first
# click, and the page says so and starts it again on request; in the dark scheme the windows'
# titles stay readable; served compressed without Content-Encoding, and in a browser without
# WebAssembly, the page says what is wrong instead. (What a returning player's browser keeps, and
# takes anew, is returning_test.py's.)
#   page_test.sh SITE WORK_DIRECTORY
set -euo pipefail
here=$(realpath "$(dirname "$0")")
source "$here/../../support/needs.sh"
source "$here/../../support/serve.sh"
source "$here/web.sh"

site=$1
if [ ! -f "$site/index.html" ]; then
    echo "skipped: no web build ($site): script/web makes one"
    exit 77
fi
needs_installed chromium chromium-driver python3-selenium busybox jq tidy
rm -rf "$2"
mkdir -p "$2"
cd "$2"
# tidy's status: 0 for neither warnings nor errors.
tidy -q -errors "$site/index.html"
echo "HTML: tidy finds nothing"
serve_on_loopback "$site"
at_exit "kill $server 2>/dev/null || true"

start_page "$address/" 1280 800 1 stay
game_window >/dev/null
requests=$(browser eval "performance.getEntriesByType('resource').map(entry => entry.name)")
echo "the page made $(jq length <<<"$requests") requests"
jq -e --arg site "$address/" 'length > 0 and all(.[]; startswith($site))' <<<"$requests" \
    >/dev/null || { echo "requests outside the site: $requests"; exit 1; }
progress=$(browser eval "[document.getElementById('progress').value,
    document.getElementById('progress').max, document.documentElement.dataset.wasmSize,
    document.getElementById('progress-text').textContent]")
echo "the progress bar counted $(jq -r '"\(.[0]) of \(.[1])"' <<<"$progress") bytes," \
    "saying $(jq -r '.[3]' <<<"$progress")"
[ "$(jq '.[0] == .[1] and .[1] > 0' <<<"$progress")" = true ] &&
    [ "$(jq -r '.[2]' <<<"$progress")" = "$(stat -c %s "$site/plimbs-clock.wasm")" ] ||
    { echo "the progress bar did not count the program's bytes"; exit 1; }
# busybox sends the gzip copy to a browser that asks for it: the words count what travelled.
travelled=$(awk -v bytes="$(stat -c %s "$site/plimbs-clock.wasm.gz")" \
    'BEGIN {printf "%.1f", bytes / 1e6}')
[ "$(jq -r '.[3]' <<<"$progress")" = "Loading: $travelled of $travelled MB" ] ||
    { echo "the progress said $(jq -r '.[3]' <<<"$progress"), not $travelled MB"; exit 1; }

# The page's state, once it is STATE: waits up to 10 s.
page_becomes() {  # state
    for _ in $(seq 100); do
        [ "$(browser eval "document.body.dataset.state")" = "\"$1\"" ] && return 0
        sleep 0.1
    done
    echo "the page did not become $1 but $(browser eval "document.body.dataset.state")"
    return 1
}
shown() {  # element id: whether it shows
    browser eval "getComputedStyle(document.getElementById('$1')).display !== 'none'"
}
press_key Escape
page_becomes ended
[ "$(shown ended)" = true ] || { echo "the game ended without the page saying so"; exit 1; }
echo "Escape, with no click before it, ended the game; the page says so"
browser eval "document.getElementById('again').click()" >/dev/null
page_becomes playing
game_window >/dev/null
fetched=$(browser eval "performance.getEntriesByType('resource').filter(entry =>
    entry.name.endsWith('.wasm')).length")
[ "$fetched" = 1 ] || { echo "played again, the program was fetched $fetched times"; exit 1; }
echo "Play again started the game anew from the program fetched once"
kill "$game_pid"
wait "$game_pid" 2>/dev/null || true

# In the dark scheme the windows' title bars stay light, as Qt draws them: their titles must stay
# readable, at AA contrast (4.5).
start_page "$address/" 1280 800 1 dark
game_window >/dev/null
contrast=$(browser eval "(() => { const name = document.querySelector('#screen > div').shadowRoot
    .querySelector('.qt-window .window-name');
    let box = name;
    while (getComputedStyle(box).backgroundColor === 'rgba(0, 0, 0, 0)') box = box.parentElement;
    const luminance = colour => colour.match(/[0-9.]+/g).slice(0, 3).map(value => value / 255)
        .map(value => value <= 0.03928 ? value / 12.92 : ((value + 0.055) / 1.055) ** 2.4)
        .reduce((sum, value, i) => sum + [0.2126, 0.7152, 0.0722][i] * value, 0);
    const [text, back] = [getComputedStyle(name).color, getComputedStyle(box).backgroundColor]
        .map(luminance);
    return (Math.max(text, back) + 0.05) / (Math.min(text, back) + 0.05); })()")
echo "dark scheme: a window's title at contrast $contrast to its bar"
jq -e '. >= 4.5' <<<"$contrast" >/dev/null || { echo "the window's title is not readable"; exit 1; }
kill "$game_pid"
wait "$game_pid" 2>/dev/null || true

start_page "$address/" 1280 800 1 stay --no-webassembly
page_becomes unsupported
[ "$(shown unsupported)" = true ] || { echo "without WebAssembly the page says nothing"; exit 1; }
echo "without WebAssembly the page says that the game needs it"
kill "$game_pid"
wait "$game_pid" 2>/dev/null || true

# A host that sends the compressed copies without saying so: the page says that its scripts did
# not run, instead of loading for ever.
kill "$server"
wait "$server" 2>/dev/null || true
cp -r "$site" mislabelled
# (busybox's server sends a .gz copy itself, rightly labelled, to a browser that asks for gzip.)
for file in mislabelled/*.js mislabelled/*.wasm; do
    mv "$file.br" "$file"
    rm "$file.gz"
done
serve_on_loopback "$PWD/mislabelled"
at_exit "kill $server 2>/dev/null || true"
start_page "$address/" 1280 800 1 stay
for _ in $(seq 150); do
    [ "$(browser eval "getComputedStyle(document.getElementById('stalled')).visibility")" = '"visible"' ] &&
        break
    sleep 0.1
done
[ "$(browser eval "getComputedStyle(document.getElementById('stalled')).visibility")" = '"visible"' ] ||
    { echo "with its scripts sent compressed without Content-Encoding, the page says nothing"; exit 1; }
echo "with its scripts sent compressed without Content-Encoding, the page says that they did not run"
