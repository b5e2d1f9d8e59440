#!/usr/bin/env bash
# The real executable under a window manager, as on an X11 desktop: its windows carry the name of
# its desktop entry and its icon at every size the game has, the menu comes back where the window
# manager moved it after each game, and
# Escape held down in a game (with the X server's own key repeat) closes the game alone.
#   desktop_test.sh EXECUTABLE PICTURE_TOOL DESKTOP_ENTRY WORK_DIRECTORY
set -euo pipefail
here=$(realpath "$(dirname "$0")")
source "$here/../../script/lib/x11.sh"
source "$here/../support/needs.sh"
needs_installed python3-xlib

game=$1
export PLIMBS_PICTURE=$2
entry=$3
work=$4
mkdir -p "$work"
cd "$work"

start_window_manager
start_game "$game"
at_exit "xdotool keyup Escape"  # a key held down stays down after a failure, unless released
menu=$(game_window)

# Docks and task bars find a window's entry by the window's class.
name=$(basename "$entry" .desktop)
xdotool search --classname "^$name\$" | grep -qx "$menu"
xdotool search --class "^$name\$" | grep -qx "$menu"
grep -qx "StartupWMClass=$name" "$entry"
echo "the menu's class is $name, as the desktop entry's name and its StartupWMClass"
# Task bars and window managers pick the size they draw at their scale: each is the game's own,
# none a small one blown up. The larger sizes follow the first frame.
for _ in $(seq 50); do
    sizes=$(/usr/bin/python3 "$here/../support/window_icon_sizes.py" "$menu" | jq -c 'map(.[0]) | sort')
    [ "$sizes" = "[14,16,22,32,48,64,128,256]" ] && break
    sleep 0.1
done
[ "$sizes" = "[14,16,22,32,48,64,128,256]" ] ||
    { echo "the menu's window icon comes at the sizes $sizes"; exit 1; }
echo "the menu's window icon comes at the sizes $sizes"

position() {  # window
    eval "$(xdotool getwindowgeometry --shell "$1")"
    echo "$X,$Y"
}
start=$(position "$menu")
wmctrl -ir "$menu" -e 0,150,120,-1,-1
for _ in $(seq 50); do
    [ "$(position "$menu")" != "$start" ] && break
    sleep 0.1
done
moved=$(position "$menu")
[ "$moved" != "$start" ] || { echo "the window manager did not move the menu"; exit 1; }
echo "the window manager moved the menu from $start to $moved"

screenshot "$menu" menu.png
find_menu_buttons menu.png
# The X server starts repeating a held key after 660 ms; the unmarked repeat that Qt lets through
# now and then shows in about one round of three.
for round in 1 2 3 4 5; do
    click "$menu" "${MENU_START[@]}"
    game_id=$(game_window "$menu")
    click_blank "$game_id"
    xdotool keydown Escape sleep 1.5 keyup Escape
    sleep 0.3  # time for a last repeat to act, were it to
    kill -0 "$game_pid" 2>/dev/null || { echo "round $round: held Escape ended the program"; exit 1; }
    wait_visible "$menu"
    xdotool search --onlyvisible --name "$GAME_TITLE" | grep -qx "$menu" ||
        { echo "round $round: held Escape closed the menu too"; exit 1; }
    [ "$(position "$menu")" = "$moved" ] ||
        { echo "round $round: the menu came back at $(position "$menu"), not at $moved"; exit 1; }
    echo "round $round: Escape held for 1.5 s closed the game; the menu is back at $moved"
done

click_blank "$menu"
xdotool key Escape
game_ends_cleanly
