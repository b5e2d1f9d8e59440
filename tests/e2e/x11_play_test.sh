#!/usr/bin/env bash
# Plays the real executable in an X session (see play_through.sh). Fails on any step that does not
# show on screen.
#   x11_play_test.sh EXECUTABLE PICTURE_TOOL WORK_DIRECTORY
set -euo pipefail
source "$(dirname "$0")/../../script/lib/x11.sh"
source "$(dirname "$0")/play_through.sh"

game=$1
export PLIMBS_PICTURE=$2
work=$3
rm -rf "$work"
mkdir -p "$work"
cd "$work"

start_game "$game"
play_through
