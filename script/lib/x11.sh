# Helpers for driving the game in an X session (a real one or Xvfb), sourced by script/screenshots
# and the end-to-end tests. Window coordinates are relative to the window, since the game's windows
# sit wherever Qt or the window manager puts them. Screenshots are read by plimbs-picture, whose
# path the sourcing script puts in PLIMBS_PICTURE.

source "$(dirname "${BASH_SOURCE[0]}")/game.sh"

readonly GAME_TITLE="^Plimb's Clock\$"

# The id of the visible game window other than $1 (if given), waiting up to 20 s for it.
game_window() {
    local not=${1:-} id
    for _ in $(seq 200); do
        for id in $(xdotool search --onlyvisible --name "$GAME_TITLE" 2>/dev/null); do
            [ "$id" != "$not" ] && { echo "$id"; return 0; }
        done
        sleep 0.1
    done
    echo "no visible window titled Plimb's Clock" >&2
    return 1
}

# The window the toolkit shows again after a swap, once it is mapped: waits for $1 to be visible.
wait_visible() {
    for _ in $(seq 200); do
        xdotool search --onlyvisible --name "$GAME_TITLE" 2>/dev/null | grep -qx "$1" && return 0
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

click() {  # window x y [button]
    xdotool mousemove --window "$1" "$2" "$3" click "${4:-1}"
}

screenshot() {  # window file
    sleep 0.3  # let the last repaint reach the server
    "$PLIMBS_PICTURE" grab "$1" "$2"
}

# A spot inside the window's layout margin, where no control sits: a click there gives the window
# the keyboard.
click_blank() {  # window
    click "$1" 2 2
}

# Where the menu's buttons are, read off a screenshot of it as a player finds them. Sets MENU_START,
# MENU_ABOUT and MENU_QUIT to window coordinates.
find_menu_buttons() {  # screenshot
    eval "$("$PLIMBS_PICTURE" menu "$1")"
}

# Where the game's controls are, read off a screenshot of its front face. Sets GAME_TOP_LEFT_DIAL,
# GAME_BODY_TOP (a point of the body above the dials) and GAME_FLIP.
find_game_controls() {  # screenshot
    eval "$("$PLIMBS_PICTURE" game "$1")"
}
