# Starting the game and seeing it end, for the scripts that drive it on a display of any kind;
# sourced by script/lib/x11.sh and the Wayland test.

# Runs a command when the script ends, however it ends: the last one given runs first.
cleanups=()
at_exit() {  # command
    cleanups=("$1" "${cleanups[@]}")
    trap 'for cleanup in "${cleanups[@]}"; do eval "$cleanup"; done' EXIT
}

# Starts the game in the background as $game_pid; it is killed if the script ends first.
start_game() {  # command...
    "$@" &
    game_pid=$!
    at_exit "kill $game_pid 2>/dev/null || true"
}

# Waits up to 10 s for the game to end by itself, and fails unless it ended with status 0.
game_ends_cleanly() {
    local status=0
    for _ in $(seq 100); do
        kill -0 "$game_pid" 2>/dev/null || break
        sleep 0.1
    done
    if kill -0 "$game_pid" 2>/dev/null; then
        echo "the game is still running" >&2
        return 1
    fi
    wait "$game_pid" || status=$?
    echo "the game exited with status $status"
    [ "$status" -eq 0 ]
}

# Whether the body shows the front's colour at a point of one screenshot and the back's at the same
# point of another, as a flip of the puzzle does. Prints both colours.
shows_flip() {  # picture_tool before after x y
    local front back
    front=$("$1" colour "$2" "$4" "$5")
    back=$("$1" colour "$3" "$4" "$5")
    echo "body colour front $front, back $back"
    [ "$front" = "#7f7fc4" ] && [ "$back" = "#6060c4" ]
}

# Where the menu's buttons are, read off a screenshot of it as a player finds them. Sets MENU_START,
# MENU_ABOUT and MENU_QUIT to window coordinates.
find_menu_buttons() {  # screenshot
    local found
    found=$("$PLIMBS_PICTURE" menu "$1")  # assigned first: inside eval a failure would go unseen
    eval "$found"
}

# Where the game's controls are, read off a screenshot of its front face. Sets GAME_TOP_LEFT_DIAL,
# GAME_BODY_TOP (a point of the body above the dials) and GAME_FLIP.
find_game_controls() {  # screenshot
    local found
    found=$("$PLIMBS_PICTURE" game "$1")
    eval "$found"
}
