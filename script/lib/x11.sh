# Helpers for driving the game in an X session (a real one or Xvfb), sourced by script/play,
# script/screenshots and the end-to-end test. Window coordinates are relative to the window, since
# without a window manager the game's windows sit wherever Qt centres them.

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

click() {  # window x y [button]
    xdotool mousemove --window "$1" "$2" "$3" click "${4:-1}"
}

screenshot() {  # window file
    sleep 0.3  # let the last repaint reach the server
    import -screen -window "$1" "PNG24:$2"
    mogrify +repage "$2"  # drop the window's offset on the screen
}

# Where the menu and game windows keep their controls at their default size of 400 x 480.
readonly MENU_START=(200 50)
readonly MENU_BLANK=(20 240)
readonly GAME_TOP_LEFT_DIAL=(100 120)
readonly GAME_BODY_TOP=(200 50)
readonly GAME_FLIP=(75 440)
