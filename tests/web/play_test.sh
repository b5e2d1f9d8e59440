#!/usr/bin/env bash
# The game's page in headless Chromium, served from 127.0.0.1, played as the X11, Wayland and Wine
# builds are (tests/e2e/play.sh) at device pixel ratio RATIO, Quit ending in the page's message;
# then on a phone's 360 px wide touch screen: the windows fit it without sideways scrolling, a tap
# is a left click where it lands, even on a peg, and a long press turns a wheel the other way, as
# the right button does.
#   play_test.sh SITE PICTURE_TOOL RATIO WORK_DIRECTORY
set -euo pipefail
here=$(realpath "$(dirname "$0")")
source "$here/../support/needs.sh"
source "$here/../support/serve.sh"
source "$here/web.sh"
source "$here/../e2e/play.sh"

site=$1
export PLIMBS_PICTURE=$2
ratio=$3
if [ ! -f "$site/index.html" ]; then
    echo "skipped: no web build ($site): script/web makes one"
    exit 77
fi
needs_installed chromium chromium-driver python3-selenium busybox jq
rm -rf "$4"
mkdir -p "$4"
cd "$4"
serve_on_loopback "$site"
at_exit "kill $server 2>/dev/null || true"

start_page "$address/" 1280 800 "$ratio"
game_window >/dev/null
# How far the menu's window, frame and all, lies from the middle of the page's screen, in CSS pixels.
offset="(() => { const root = document.querySelector('#screen > div'), screen = root.getBoundingClientRect();
    const frame = Array.from(root.shadowRoot.querySelectorAll('.qt-window'))
        .map(window => window.getBoundingClientRect()).filter(box => box.width > 0)[0];
    return {x: (frame.left + frame.right - screen.left - screen.right) / 2,
            y: (frame.top + frame.bottom - screen.top - screen.bottom) / 2}; })()"
centred=$(browser eval "$offset")
echo "the menu lies $(jq -r '"\(.x), \(.y)"' <<<"$centred") px from the screen's middle"
jq -e '.x * .x <= 1 and .y * .y <= 1' <<<"$centred" >/dev/null ||
    { echo "the menu is not centred"; exit 1; }
play_through
echo "Quit: the page says the game has ended"

# A phone, held upright.
start_page "$address/" 360 740 2 touch
menu=$(game_window)
# The left and right edges of what the windows show, and how far the page scrolls sideways, in
# CSS pixels.
extent="(() => { const boxes = Array.from(document.querySelector('#screen > div').shadowRoot
    .querySelectorAll('canvas.qt-window-content')).map(canvas => canvas.getBoundingClientRect());
    return {left: Math.min(...boxes.map(box => box.left)), right: Math.max(...boxes.map(box => box.right)),
            scroll: document.documentElement.scrollWidth - document.documentElement.clientWidth}; })()"
fit=$(browser eval "$extent")
echo "at 360 px: the menu spans $(jq -r '"\(.left) to \(.right) px; the page scrolls \(.scroll)"' <<<"$fit") px sideways"
jq -e '.left >= 0 and .right <= 360 and .scroll <= 0' <<<"$fit" >/dev/null ||
    { echo "the menu does not fit a 360 px screen"; exit 1; }
screenshot "$menu" phone-menu.png
eval "$("$PLIMBS_PICTURE" menu phone-menu.png)"
touch_at "$menu" "${MENU_START[@]}" 100
game=$(game_window "$menu")
screenshot "$game" phone-game.png
eval "$("$PLIMBS_PICTURE" game phone-game.png)"
echo "a tap on Start opened a game"
touch_at "$game" "${GAME_TOP_LEFT_DIAL[@]}" 800
screenshot "$game" phone-long-pressed.png
touch_at "$game" "${GAME_TOP_LEFT_DIAL[@]}" 100
screenshot "$game" phone-tapped.png
pressed=$(changed_around phone-game.png phone-long-pressed.png "${GAME_TOP_LEFT_DIAL[@]}")
back=$(changed_around phone-game.png phone-tapped.png "${GAME_TOP_LEFT_DIAL[@]}")
echo "around the top-left dial: a long press changed $pressed pixels, a tap after it left $back"
[ "$pressed" -gt 20 ] && [ "$back" -eq 0 ] ||
    { echo "a long press is not the tap's opposite turn"; exit 1; }
# A peg is the smallest target: a tap that lands off by a few pixels misses it.
touch_at "$game" "${GAME_TOP_LEFT_PEG[@]}" 100
screenshot "$game" phone-pushed.png
pushed=$(changed_around phone-tapped.png phone-pushed.png "${GAME_TOP_LEFT_PEG[@]}")
echo "a tap on the top-left peg changed $pushed pixels around it"
[ "$pushed" -gt 20 ] || { echo "a tap on the top-left peg did not push it"; exit 1; }
