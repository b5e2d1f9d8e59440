#!/usr/bin/env bash
# Plays the real executable on a Wayland compositor (sway, headless) at a scale, with no X server,
# as in a Wayland session: its windows must be native Wayland windows named as its desktop entry,
# and it plays as on X11 (see play_through.sh), read back from the compositor's screenshots.
#   wayland_test.sh EXECUTABLE PICTURE_TOOL POINTER_TOOL SCALE DESKTOP_ENTRY WORK_DIRECTORY
set -euo pipefail
source "$(dirname "$0")/../../script/lib/game.sh"
source "$(dirname "$0")/play_through.sh"

game=$1
export PLIMBS_PICTURE=$2
pointer=$3
readonly SCALE=$4
entry=$5
work=$6
rm -rf "$work"
mkdir -p "$work"
cd "$work"

# sway refuses to run as root, so under root it and its clients run as nobody. They share a runtime
# directory of their own, which also holds copies of the programs: the build may lie where nobody
# cannot read.
runtime=$(mktemp -d)
at_exit "rm -rf '$runtime'"
as_user=()
if [ "$(id -u)" -eq 0 ]; then
    chown 65534:65534 "$runtime"
    as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups)
fi
program=$runtime/$(basename "$game")  # the program's name is its windows' app id
install -m 755 "$game" "$program"
install -m 755 "$pointer" "$runtime/pointer"
cat >"$runtime/config" <<CONFIG
output * resolution 1280x1024 scale $SCALE bg #000000 solid_color
xwayland disable
for_window [app_id=".*"] floating enable
CONFIG

# Commands run in the session: no X display, only what the compositor offers once it runs, and
# the sanitizers' settings of a sanitized build. The game skips the toolkit's teardown on Wayland,
# so no leak check runs in it.
session=("${as_user[@]}" env -i HOME="$runtime" XDG_RUNTIME_DIR="$runtime" PATH=/usr/bin:/bin)
for name in ASAN_OPTIONS UBSAN_OPTIONS; do
    if [ -n "${!name:-}" ]; then session+=("$name=${!name}"); fi
done

"${session[@]}" WLR_BACKENDS=headless WLR_RENDERER=pixman WLR_LIBINPUT_NO_DEVICES=1 \
    sway -c "$runtime/config" >sway.log 2>&1 &
at_exit "kill $! 2>/dev/null || true"
for _ in $(seq 100); do
    display=$(find "$runtime" -maxdepth 1 -type s -name 'wayland-*' -printf '%f\n')
    ipc=$(find "$runtime" -maxdepth 1 -type s -name 'sway-ipc.*')
    [ -n "$display" ] && [ -n "$ipc" ] && break
    sleep 0.1
done
session+=(WAYLAND_DISPLAY="$display" SWAYSOCK="$ipc")
"${session[@]}" swaymsg -t get_version >/dev/null || { cat sway.log; exit 1; }

# Headless sway has no pointer: one virtual pointer, kept alive, lets the seat's cursor commands
# move and press.
coproc POINTER { "${session[@]}" "$runtime/pointer"; }
at_exit "kill $POINTER_PID 2>/dev/null || true"
read -r -t 10 ready <&"${POINTER[0]}"
[ "$ready" = ready ]
echo "sway runs on $display at scale $SCALE, with a virtual pointer"

start_game "${session[@]}" "$program"

# A window of the game as "id app_id shell x y width height" in the compositor's logical
# coordinates, once it is new (its id differs from window $1's, if given) and has kept its place
# for 0.2 s: the compositor may still move it when it appears.
game_window() {  # [not this window]
    local not=${1:-} window previous=""
    for _ in $(seq 100); do
        window=$("${session[@]}" swaymsg -t get_tree | jq -r --argjson pid "$game_pid" '
            [.. | objects | select(.pid? == $pid and .visible)] | sort_by(.id) | reverse | .[] |
            "\(.id) \(.app_id) \(.shell) \(.rect.x + .window_rect.x) \(.rect.y + .window_rect.y)" +
            " \(.window_rect.width) \(.window_rect.height)"' | head -n 1)
        if [ -n "$window" ] && [ "${window%% *}" != "${not%% *}" ] && [ "$window" = "$previous" ]; then
            echo "$window"
            return 0
        fi
        previous=$window
        sleep 0.2
    done
    echo "no new window of the game" >&2
    return 1
}

# What the window shows, once two screenshots 0.2 s apart agree: a window that has just appeared
# may not have drawn everything yet. The picture has the output's pixels, scale times the window's
# logical size. The cursor, which the compositor draws in, waits in a corner.
screenshot() {  # window file
    local id app_id shell x y width height
    read -r id app_id shell x y width height <<<"$1"
    "${session[@]}" swaymsg -q seat seat0 cursor set 0 0
    "${session[@]}" grim -g "$x,$y ${width}x$height" - >"$2"
    for _ in $(seq 25); do
        sleep 0.2
        "${session[@]}" grim -g "$x,$y ${width}x$height" - >"$2.again"
        [ "$("$PLIMBS_PICTURE" compare "$2" "$2.again")" -eq 0 ] && break
        mv "$2.again" "$2"
    done
    rm -f "$2.again"
}

# A click at a point of a window's screenshot, with a button of the seat.
click() {  # window x y [left|right]
    local id app_id shell x y width height button=button1
    read -r id app_id shell x y width height <<<"$1"
    [ "${4:-left}" = left ] || button=button3
    "${session[@]}" swaymsg -q seat seat0 cursor set $((x + $2 / SCALE)) $((y + $3 / SCALE))
    "${session[@]}" swaymsg -q seat seat0 cursor press $button
    "${session[@]}" swaymsg -q seat seat0 cursor release $button
}

# A key, typed once the virtual keyboard is ready, which takes a moment.
press_key() {  # key
    "${session[@]}" wtype -s 400 -k "$1" -s 200
}

# A click with Shift held: the virtual keyboard, ready after 0.4 s, holds it for 2.6 s more, and
# the pointer clicks in the middle of that, leaving a loaded machine a second either way.
shift_click() {  # window x y
    "${session[@]}" wtype -s 400 -M shift -s 2600 -m shift &
    local holding=$!
    sleep 1.6
    click "$@"
    wait $holding
}

# Whether a window of the game is still shown.
window_shown() {  # window
    "${session[@]}" swaymsg -t get_tree |
        jq -e --argjson id "${1%% *}" '[.. | objects | select(.id? == $id and .visible)] | length > 0' \
            >/dev/null
}

menu=$(game_window)
read -r _ app_id shell _ <<<"$menu"
[ "$shell" = xdg_shell ] || { echo "the menu is a $shell window, not a native Wayland one"; exit 1; }
[ "$app_id" = "$(basename "$entry" .desktop)" ] ||
    { echo "app id $app_id does not name the desktop entry $(basename "$entry")"; exit 1; }
echo "the menu is a native Wayland window with app id $app_id, as the desktop entry's name"
play_through
