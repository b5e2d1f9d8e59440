#!/usr/bin/env bash
# The real executable played with the keyboard alone and read over AT-SPI, as Orca and every Linux
# screen reader read it, under a window manager (see accessibility_play.py).
#   accessibility_test.sh EXECUTABLE PICTURE_TOOL MOVE_TOOL WORK_DIRECTORY
set -euo pipefail
# A session bus of its own, on which the accessibility bus is found.
if [ -z "${PLIMBS_SESSION_BUS:-}" ]; then
    exec env PLIMBS_SESSION_BUS=1 dbus-run-session -- "$0" "$@"
fi
here=$(realpath "$(dirname "$0")")
source "$here/../../script/lib/x11.sh"
source "$here/../support/needs.sh"
needs_installed python3-pyatspi at-spi2-core dbus-daemon

game=$1
picture=$2
move=$3
work=$4
rm -rf "$work"
mkdir -p "$work"
cd "$work"

# The accessibility bus, where screen readers and programs meet.
/usr/libexec/at-spi-bus-launcher --launch-immediately &
at_exit "kill $! 2>/dev/null || true"
start_window_manager
start_game env QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$game"
# Debian's Python, which has the AT-SPI bindings.
/usr/bin/python3 "$here/accessibility_play.py" "$picture" "$move"
menu=$(game_window)
echo "Escape closed the game; Escape in the menu ends it"
xdotool windowactivate --sync "$menu"
press_key Escape
game_ends_cleanly
