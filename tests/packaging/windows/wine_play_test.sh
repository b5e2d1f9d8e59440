#!/usr/bin/env bash
# Plays the Windows build's portable zip under Wine, in a clean prefix on an X display, as the
# Linux build is played (tests/e2e/play_through.sh), in the Windows style of the plugin shipped
# beside it.
#   wine_play_test.sh ZIP PICTURE_TOOL WORK_DIRECTORY
set -euo pipefail
here=$(dirname "$0")
source "$here/../../../script/lib/x11.sh"
source "$here/../../e2e/play_through.sh"
source "$here/wine.sh"

zip=$1
export PLIMBS_PICTURE=$2
unpack_windows_build "$zip" "$3"
program=$(find "$PORTABLE" -maxdepth 1 -name '*.exe')
new_wine_prefix "$PWD/prefix"
echo "unpacked $(basename "$zip"); playing $program under $(wine --version)"
start_game wine "$program"
# Wine maps each DLL that a program loads into the program's process, as Windows does; Qt loads a
# style plugin only for the style it makes. Without the plugin the game would fall back to another
# look.
style=styles/qmodernwindowsstyle.dll
grep -qiF "/$style" "/proc/$(xdotool getwindowpid "$(game_window)")/maps" ||
    { echo "the game runs without the Windows style of $style"; exit 1; }
echo "the game runs with the Windows style of $style"
play_through
