# The play driver's X11 backend (see tests/e2e/play_through.sh), for a real X session or Xvfb, and for the
# Windows build under Wine, whose windows are X11 windows; sourced by script/screenshots and the
# end-to-end tests. A window is its X11 id; points are relative to the window, since the game's
# windows sit wherever Qt or the window manager puts them. Screenshots are read by plimbs-picture,
# whose path the sourcing script puts in PLIMBS_PICTURE.

source "$(dirname "${BASH_SOURCE[0]}")/game.sh"

# The game's windows: the menu and a game are titled so, the About box ends so.
readonly GAME_TITLE="Plimb's Clock\$"
# X11 windows are drawn at the scale of their pixels.
readonly SCALE=1

# The id of a visible window of the game other than $1 (if given), waiting up to 20 s for it.
game_window() {  # [not this window]
    local not=${1:-} id
    for _ in $(seq 200); do
        for id in $(xdotool search --onlyvisible --name "$GAME_TITLE" 2>/dev/null); do
            [ "$id" != "$not" ] && { echo "$id"; return 0; }
        done
        sleep 0.1
    done
    echo "no new visible window of Plimb's Clock" >&2
    return 1
}

# Whether the window is shown.
window_shown() {  # window
    grep -qx "$1" < <(xdotool search --onlyvisible --name "$GAME_TITLE" 2>/dev/null)
}

# The window the toolkit shows again after a swap, once it is mapped: waits for $1 to be visible.
wait_visible() {  # window
    for _ in $(seq 200); do
        window_shown "$1" && return 0
        sleep 0.1
    done
    echo "window $1 did not show again" >&2
    return 1
}

# Starts openbox, a window manager of the kind a desktop has, and waits until it manages the screen.
# It ends with the X server.
start_window_manager() {
    openbox --sm-disable &
    for _ in $(seq 100); do
        wmctrl -m >/dev/null 2>&1 && return 0
        sleep 0.1
    done
    echo "openbox did not start" >&2
    return 1
}

click() {  # window x y [left|right]
    local button=1
    [ "${4:-left}" = left ] || button=3
    xdotool mousemove --window "$1" "$2" "$3" click "$button"
}

shift_click() {  # window x y
    xdotool keydown shift
    click "$@"
    xdotool keyup shift
}

# A key, to the window that has the keyboard.
press_key() {  # key
    xdotool key "$1"
}

# What the window shows, once two screenshots 0.2 s apart agree: a window that has just appeared
# may not have drawn everything yet.
screenshot() {  # window file
    sleep 0.2
    "$PLIMBS_PICTURE" grab "$1" "$2"
    for _ in $(seq 25); do
        sleep 0.2
        "$PLIMBS_PICTURE" grab "$1" "$2.again"
        [ "$("$PLIMBS_PICTURE" compare "$2" "$2.again" 2>/dev/null)" = 0 ] && break
        mv "$2.again" "$2"
    done
    rm -f "$2.again"
}

# A spot inside the window's layout margin, where no control sits: a click there gives the window
# the keyboard.
click_blank() {  # window
    click "$1" 2 2
}
