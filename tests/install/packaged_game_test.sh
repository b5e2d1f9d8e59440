#!/usr/bin/env bash
# Starts the game from the package that package_test.sh extracted (nothing is installed on the
# machine): it shows its menu, and Escape ends it with status 0.
#   packaged_game_test.sh EXPECTED_FILES PACKAGE_WORK_DIRECTORY     (inside an X session)
set -euo pipefail
source "$(dirname "$0")/../../script/lib/x11.sh"
executable=$2/extracted/$(grep /plimbs-clock\$ "$1")

start_game "$executable"
menu=$(game_window)
echo "packaged executable shows its menu"
click_blank "$menu"
xdotool key Escape
game_ends_cleanly
