#!/usr/bin/env bash
# Clicks that reach the menu's window after it has hidden or closed, as a quick double click
# queues them: a double click on Start opens one game and hides the menu until that game closes;
# Quit followed a millisecond later by About still ends the program.
#   queued_input_test.sh EXECUTABLE PICTURE_TOOL WORK_DIRECTORY
set -euo pipefail
source "$(dirname "$0")/../../script/lib/x11.sh"

game=$1
export PLIMBS_PICTURE=$2
work=$3
mkdir -p "$work"
cd "$work"

visible_windows() {  # the visible windows of the game, the About box's included
    xdotool search --onlyvisible --name "Plimb's Clock" 2>/dev/null | sort
}

start() {  # starts the game and reads its menu's buttons off a screenshot
    start_game "$game"
    menu=$(game_window)
    screenshot "$menu" menu.png
    find_menu_buttons menu.png
}

for round in 1 2; do
    start
    xdotool mousemove --window "$menu" "${MENU_START[@]}" click --repeat 2 --delay 1 1
    game_id=$(game_window "$menu")
    sleep 0.5  # time for a second game to show, were there one
    [ "$(visible_windows)" = "$game_id" ] || { echo "double click on Start shows: $(visible_windows)"; exit 1; }
    xdotool key Escape
    wait_visible "$menu"
    [ "$(visible_windows)" = "$menu" ] || { echo "after the game: $(visible_windows)"; exit 1; }
    xdotool key Escape
    game_ends_cleanly
    echo "round $round: a double click on Start opened one game, and the menu came back when it closed"
done

for round in 1 2 3 4; do
    start
    # The menu is gone when the About click arrives, so it is aimed at the screen, not the window.
    eval "$(xdotool getwindowgeometry --shell "$menu")"
    xdotool mousemove $((X + MENU_QUIT[0])) $((Y + MENU_QUIT[1])) click 1 \
        mousemove $((X + MENU_ABOUT[0])) $((Y + MENU_ABOUT[1])) click 1
    game_ends_cleanly
    [ -z "$(visible_windows)" ] || { echo "left on screen: $(visible_windows)"; exit 1; }
    echo "round $round: Quit with About a moment later ended the program"
done
