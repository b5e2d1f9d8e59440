#!/usr/bin/env bash
# Plays the Windows build's portable zip under Wine, in a clean prefix on an X display, as the
# Linux build is played (tests/e2e/play.sh).
#   wine_play_test.sh ZIP PICTURE_TOOL WORK_DIRECTORY
set -euo pipefail
here=$(dirname "$0")
source "$here/../../script/lib/x11.sh"
source "$here/../e2e/play.sh"
source "$here/wine.sh"

zip=$1
export PLIMBS_PICTURE=$2
unpack_windows_build "$zip" "$3"
program=$(find "$PORTABLE" -maxdepth 1 -name '*.exe')
new_wine_prefix "$PWD/prefix"
echo "unpacked $(basename "$zip"); playing $program under $(wine --version)"
start_game wine "$program"
play_through
