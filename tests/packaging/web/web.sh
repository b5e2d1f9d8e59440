# The play driver's backend for the game's page in a headless browser (see tests/e2e/play_through.sh):
# Chromium and WebKitGTK through tests/packaging/web/browser.py, Firefox through tests/packaging/web/firefox.mjs, each of
# which keeps one page open and takes commands. WEB_ENGINE names the browser (chromium, the default,
# firefox or webkit); PLIMBS_WEB_DRIVER, the node_modules folder that firefox.mjs takes
# puppeteer-core from.
# A window is the number the browser gives it; points are those of its screenshot, at SCALE pixels a
# CSS pixel. The page's browser is the game's process, $game_pid: it ends with status 0 when the
# page says that the game has ended.

source "$(dirname "${BASH_SOURCE[0]}")/../../../script/lib/game.sh"
readonly WEB_DRIVERS=$(dirname "${BASH_SOURCE[0]}")
readonly GAME_TITLE="Plimb's Clock\$"

# Opens the page in a WIDTH x HEIGHT window at device pixel ratio RATIO (1 or 2).
start_page() {  # url width height ratio [touch] [dark] [stay] [--no-webassembly]
    SCALE=$4
    : "${WEB_ENGINE:=chromium}"
    case "$WEB_ENGINE" in
    chromium | webkit)
        coproc BROWSER { exec /usr/bin/python3 "$WEB_DRIVERS/browser.py" "$WEB_ENGINE" "$@"; } ;;
    firefox) coproc BROWSER { exec node "$WEB_DRIVERS/firefox.mjs" "$PLIMBS_WEB_DRIVER" "$@"; } ;;
    *) echo "no browser $WEB_ENGINE" >&2; return 1 ;;
    esac
    game_pid=$BROWSER_PID
    exec {to_browser}>&"${BROWSER[1]}" {from_browser}<&"${BROWSER[0]}"
    at_exit "kill $game_pid 2>/dev/null || true"
}

# A command to the page's browser; prints its answer, and fails on an error.
browser() {  # command...
    local reply
    echo "${*//$'\n'/ }" >&"$to_browser"
    read -r reply <&"$from_browser" || { echo "the browser ended before it answered $1" >&2; return 1; }
    [[ $reply != error:* ]] || { echo "browser, $1: $reply" >&2; return 1; }
    echo "$reply"
}

# The id of a shown window of the game other than $1 (if given), waiting up to 20 s for it.
game_window() {  # [not this window]
    local id
    for _ in $(seq 200); do
        id=$(browser windows | jq -r --arg not "${1:-}" --arg title "$GAME_TITLE" \
            '[.[] | select((.title | test($title)) and .id != $not)][0].id // empty')
        [ -n "$id" ] && { echo "$id"; return 0; }
        sleep 0.1
    done
    echo "no new shown window of Plimb's Clock" >&2
    return 1
}

window_shown() {  # window
    browser windows | jq -e --arg id "$1" 'any(.[]; .id == $id)' >/dev/null
}

# What the window shows, once two screenshots 0.2 s apart agree.
screenshot() {  # window file
    sleep 0.2
    browser shot "$1" "$PWD/$2" >/dev/null
    for _ in $(seq 25); do
        sleep 0.2
        browser shot "$1" "$PWD/$2.again" >/dev/null
        [ "$("$PLIMBS_PICTURE" compare "$2" "$2.again" 2>/dev/null)" = 0 ] && break
        mv "$2.again" "$2"
    done
    rm -f "$2.again"
}

click() {  # window x y [left|right]
    browser click "$1" "$2" "$3" "${4:-left}" >/dev/null
}

shift_click() {  # window x y
    browser click "$1" "$2" "$3" left shift >/dev/null
}

# A touch at a point of the window, held for MS milliseconds.
touch_at() {  # window x y ms
    browser touch "$@" >/dev/null
}

press_key() {  # key
    browser key "$1" >/dev/null
}
