#!/usr/bin/env bash
# The game's page in a browser, ENGINE (chromium, firefox or webkit, which shows on $DISPLAY),
# served from 127.0.0.1, played as the X11, Wayland and Wine builds are (tests/e2e/play_through.sh) at
# device pixel ratio RATIO, Quit ending in the page's message with nothing left uncaught in the
# page; then, with phone, on a phone's touch screen held either way (below).
#   browser_play_test.sh ENGINE SITE PICTURE_TOOL RATIO WORK_DIRECTORY [phone]
set -euo pipefail
here=$(realpath "$(dirname "$0")")
source "$here/../../support/needs.sh"
source "$here/../../support/serve.sh"
source "$here/web.sh"
source "$here/../../e2e/play_through.sh"

export WEB_ENGINE=$1
site=$2
export PLIMBS_PICTURE=$3
ratio=$4
if [ ! -f "$site/index.html" ]; then
    echo "skipped: no web build ($site): script/web makes one"
    exit 77
fi
needs_installed busybox jq
case "$WEB_ENGINE" in
chromium) needs_installed chromium chromium-driver python3-selenium ;;
firefox)
    needs_installed firefox-esr nodejs
    if [ ! -f "${PLIMBS_WEB_DRIVER:-}/puppeteer-core/package.json" ]; then
        echo "skipped: no puppeteer-core in '${PLIMBS_WEB_DRIVER:-}' (script/test installs it)"
        exit 77
    fi
    ;;
webkit) needs_installed webkit2gtk-driver python3-pil xdotool ;;
esac
rm -rf "$5"
mkdir -p "$5"
cd "$5"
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
echo "Quit: the page says the game has ended, with nothing left uncaught in the page"

# A phone, held upright and sideways: the whole of each window shows on the screen, with no
# scrolling, a tap is a left click where it lands, even on a peg or the bottom row's Flip, and a
# long press turns a wheel the other way, as the right button does.
# What the windows span and how far the page scrolls, in CSS pixels, and the part of the page that
# the screen shows. A screen of a fractional number of CSS pixels rounds the page's extent by one.
extent="(() => { const boxes = Array.from(document.querySelector('#screen > div').shadowRoot
    .querySelectorAll('.qt-window')).map(frame => frame.getBoundingClientRect())
    .filter(box => box.width > 0), view = window.visualViewport, page = document.documentElement;
    return {left: Math.min(...boxes.map(box => box.left)), right: Math.max(...boxes.map(box => box.right)),
            top: Math.min(...boxes.map(box => box.top)), bottom: Math.max(...boxes.map(box => box.bottom)),
            width: view.width, height: view.height,
            scroll: Math.max(page.scrollWidth - page.clientWidth, page.scrollHeight - page.clientHeight)}; })()"
[ "${6:-}" = phone ] || exit 0
for phone in 360x740 740x360; do
    start_page "$address/" "${phone%x*}" "${phone#*x}" 2 touch
    menu=$(game_window)
    fit=$(browser eval "$extent")
    echo "at $phone: the menu spans $(jq -r '"\(.left)-\(.right) by \(.top)-\(.bottom) of \(.width) by \(.height) px; the page scrolls \(.scroll)"' <<<"$fit") px"
    jq -e '.left >= 0 and .right <= .width and .top >= 0 and .bottom <= .height and .scroll <= 1' \
        <<<"$fit" >/dev/null || { echo "the menu does not fit a $phone screen"; exit 1; }
    screenshot "$menu" "phone-$phone-menu.png"
    find_menu_buttons "phone-$phone-menu.png"
    touch_at "$menu" "${MENU_START[@]}" 100
    game=$(game_window "$menu")
    fit=$(browser eval "$extent")
    jq -e '.left >= 0 and .right <= .width and .top >= 0 and .bottom <= .height' <<<"$fit" \
        >/dev/null || { echo "the game does not fit a $phone screen"; exit 1; }
    screenshot "$game" "phone-$phone-game.png"
    browser page "$PWD/phone-$phone-page.png" >/dev/null  # the whole screen, for a person to look at
    find_game_controls "phone-$phone-game.png"
    echo "a tap on Start opened a game, which fits the screen"
    touch_at "$game" "${GAME_TOP_LEFT_DIAL[@]}" 800
    screenshot "$game" "phone-$phone-long-pressed.png"
    touch_at "$game" "${GAME_TOP_LEFT_DIAL[@]}" 100
    screenshot "$game" "phone-$phone-tapped.png"
    pressed=$(changed_around "phone-$phone-game.png" "phone-$phone-long-pressed.png" "${GAME_TOP_LEFT_DIAL[@]}")
    back=$(changed_around "phone-$phone-game.png" "phone-$phone-tapped.png" "${GAME_TOP_LEFT_DIAL[@]}")
    echo "around the top-left dial: a long press changed $pressed pixels, a tap after it left $back"
    [ "$pressed" -gt 20 ] && [ "$back" -eq 0 ] ||
        { echo "a long press is not the tap's opposite turn"; exit 1; }
    # A peg is the smallest target: a tap that lands off by a few pixels misses it.
    touch_at "$game" "${GAME_TOP_LEFT_PEG[@]}" 100
    screenshot "$game" "phone-$phone-pushed.png"
    pushed=$(changed_around "phone-$phone-tapped.png" "phone-$phone-pushed.png" "${GAME_TOP_LEFT_PEG[@]}")
    echo "a tap on the top-left peg changed $pushed pixels around it"
    [ "$pushed" -gt 20 ] || { echo "a tap on the top-left peg did not push it"; exit 1; }
    touch_at "$game" "${GAME_FLIP[@]}" 100
    screenshot "$game" "phone-$phone-flipped.png"
    echo -n "a tap on Flip: "
    shows_flip "$PLIMBS_PICTURE" "phone-$phone-pushed.png" "phone-$phone-flipped.png" \
        "${GAME_BODY_TOP[@]}" || { echo "a tap on Flip did not flip the puzzle"; exit 1; }
    kill "$game_pid"
    wait "$game_pid" 2>/dev/null || true
done
