#!/usr/bin/env bash
# Plays the real executable in an X session: Start, turn a corner wheel, Flip, Escape back to the
# menu, Escape to quit. Fails on any step that does not show on screen.
#   play_test.sh EXECUTABLE PICTURE_TOOL WORK_DIRECTORY
set -euo pipefail
source "$(dirname "$0")/../../script/lib/x11.sh"

game=$1
export PLIMBS_PICTURE=$2
work=$3
mkdir -p "$work"
cd "$work"

start_game "$game"

menu=$(game_window)
screenshot "$menu" menu.png
find_menu_buttons menu.png
click "$menu" "${MENU_START[@]}"

game_id=$(game_window "$menu")
screenshot "$game_id" before.png
find_game_controls before.png
click "$game_id" "${GAME_TOP_LEFT_DIAL[@]}"
screenshot "$game_id" after.png
changed=$("$PLIMBS_PICTURE" compare before.png after.png \
    $((GAME_TOP_LEFT_DIAL[0] - 40)) $((GAME_TOP_LEFT_DIAL[1] - 40)) 80 80)
echo "pixels changed around the clicked dial: $changed"
[ "$changed" -gt 20 ]

click "$game_id" "${GAME_FLIP[@]}"
screenshot "$game_id" flipped.png
shows_flip "$PLIMBS_PICTURE" after.png flipped.png "${GAME_BODY_TOP[@]}"

xdotool key Escape
wait_visible "$menu"
screenshot "$menu" menu-again.png
echo "menu shown again"

click_blank "$menu"
xdotool key Escape
game_ends_cleanly
