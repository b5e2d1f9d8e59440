#!/usr/bin/env bash
# Plays the real executable in an X session: Start, turn a corner wheel, Flip, Escape back to the
# menu, Escape to quit. Fails on any step that does not show on screen.
#   play_test.sh EXECUTABLE WORK_DIRECTORY
set -euo pipefail
source "$(dirname "$0")/../../script/lib/x11.sh"

game=$1
work=$2
mkdir -p "$work"
cd "$work"

"$game" &
pid=$!
trap 'kill $pid 2>/dev/null || true' EXIT

differing_pixels() {  # a.png b.png geometry
    convert "$1" -crop "$3" +repage a-crop.png
    convert "$2" -crop "$3" +repage b-crop.png
    compare -metric AE a-crop.png b-crop.png null: 2>&1 || true
}

pixel() {  # file x y
    convert "$1" -format "%[pixel:p{$2,$3}]" info:
}

menu=$(game_window)
screenshot "$menu" menu.png
find_menu_buttons menu.png
click "$menu" "${MENU_START[@]}"

game_id=$(game_window "$menu")
screenshot "$game_id" before.png
find_game_controls before.png
click "$game_id" "${GAME_TOP_LEFT_DIAL[@]}"
screenshot "$game_id" after.png
changed=$(differing_pixels before.png after.png \
    "80x80+$((GAME_TOP_LEFT_DIAL[0] - 40))+$((GAME_TOP_LEFT_DIAL[1] - 40))")
echo "pixels changed around the clicked dial: $changed"
[ "$changed" -gt 20 ]

click "$game_id" "${GAME_FLIP[@]}"
screenshot "$game_id" flipped.png
front=$(pixel after.png "${GAME_BODY_TOP[@]}")
back=$(pixel flipped.png "${GAME_BODY_TOP[@]}")
echo "body colour front $front, back $back"
[ "$front" = "srgb(127,127,196)" ]
[ "$back" = "srgb(96,96,196)" ]

xdotool key Escape
wait_visible "$menu"
screenshot "$menu" menu-again.png
echo "menu shown again"

click_blank "$menu"
xdotool key Escape
for _ in $(seq 100); do kill -0 $pid 2>/dev/null || break; sleep 0.1; done
status=0
wait $pid || status=$?
trap - EXIT
echo "game exited with status $status"
[ "$status" -eq 0 ]
