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
