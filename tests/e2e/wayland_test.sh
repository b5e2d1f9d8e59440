#!/usr/bin/env bash
# Plays the real executable on a Wayland compositor (sway, headless) at a scale, with no X server,
# as in a Wayland session: its windows must be native Wayland windows named as its desktop entry.
# The pointer starts a game, turns a wheel each way (with the right button and with Shift), pushes
# a peg and flips the puzzle; Escape brings the menu back; the pointer opens the About box, closes
# it with its OK button, and Quit ends the game with status 0. Every step is read back from the
# compositor's screenshots.
#   wayland_test.sh EXECUTABLE PICTURE_TOOL POINTER_TOOL SCALE DESKTOP_ENTRY WORK_DIRECTORY
set -euo pipefail
source "$(dirname "$0")/../../script/lib/game.sh"

game=$1
picture=$2
pointer=$3
scale=$4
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
output * resolution 1280x1024 scale $scale bg #000000 solid_color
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
echo "sway runs on $display at scale $scale, with a virtual pointer"

start_game "${session[@]}" "$program"

# A window of the game as "id app_id shell x y width height" in the compositor's logical
# coordinates, once it is new (its id differs from $1, if given) and has kept its place for 0.2 s:
# the compositor may still move it when it appears.
game_window() {  # [not this id]
    local window previous=""
    for _ in $(seq 100); do
        window=$("${session[@]}" swaymsg -t get_tree | jq -r --argjson pid "$game_pid" '
            [.. | objects | select(.pid? == $pid and .visible)] | sort_by(.id) | reverse | .[] |
            "\(.id) \(.app_id) \(.shell) \(.rect.x + .window_rect.x) \(.rect.y + .window_rect.y)" +
            " \(.window_rect.width) \(.window_rect.height)"' | head -n 1)
        if [ -n "$window" ] && [ "${window%% *}" != "${1:-}" ] && [ "$window" = "$previous" ]; then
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
        [ "$("$picture" compare "$2" "$2.again")" -eq 0 ] && break
        mv "$2.again" "$2"
    done
    rm -f "$2.again"
}

# A click at a point of a window's screenshot, with a button of the seat (button1 is the left,
# button3 the right).
click() {  # window x y [button]
    local id app_id shell x y width height
    read -r id app_id shell x y width height <<<"$1"
    "${session[@]}" swaymsg -q seat seat0 cursor set $((x + $2 / scale)) $((y + $3 / scale))
    "${session[@]}" swaymsg -q seat seat0 cursor press "${4:-button1}"
    "${session[@]}" swaymsg -q seat seat0 cursor release "${4:-button1}"
}

type_keys() {  # keys...: typed once the virtual keyboard is ready, which takes a moment
    local keys=()
    for key in "$@"; do keys+=(-k "$key"); done
    "${session[@]}" wtype -s 400 "${keys[@]}" -s 200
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

# How many pixels differ between two screenshots around a point.
changed() {  # before after x y
    "$picture" compare --tolerance 2 "$1" "$2" $(($3 - 30 * scale)) $(($4 - 30 * scale)) \
        $((60 * scale)) $((60 * scale))
}

menu=$(game_window)
read -r _ app_id shell _ <<<"$menu"
[ "$shell" = xdg_shell ] || { echo "the menu is a $shell window, not a native Wayland one"; exit 1; }
[ "$app_id" = "$(basename "$entry" .desktop)" ] ||
    { echo "app id $app_id does not name the desktop entry $(basename "$entry")"; exit 1; }
echo "the menu is a native Wayland window with app id $app_id, as the desktop entry's name"
screenshot "$menu" menu.png
eval "$("$picture" menu menu.png)"

click "$menu" "${MENU_START[@]}"
game_id=$(game_window "${menu%% *}")
screenshot "$game_id" game.png
eval "$("$picture" game game.png)"
echo "Start, clicked, opened a game"

dial=("${GAME_TOP_LEFT_DIAL[@]}")
click "$game_id" "${dial[@]}"
screenshot "$game_id" turned.png
click "$game_id" "${dial[@]}" button3
screenshot "$game_id" turned-back.png
shift_click "$game_id" "${dial[@]}"
screenshot "$game_id" shift-turned.png
click "$game_id" "${dial[@]}"
screenshot "$game_id" shift-turned-back.png
echo "around the top-left dial: a left click changed $(changed game.png turned.png "${dial[@]}")" \
    "pixels, a right click left $(changed game.png turned-back.png "${dial[@]}")," \
    "a Shift-click changed $(changed game.png shift-turned.png "${dial[@]}")" \
    "(and $(changed turned.png shift-turned.png "${dial[@]}") from the left click's)," \
    "a left click then left $(changed game.png shift-turned-back.png "${dial[@]}")"
[ "$(changed game.png turned.png "${dial[@]}")" -gt 20 ]
[ "$(changed game.png turned-back.png "${dial[@]}")" -eq 0 ]
[ "$(changed game.png shift-turned.png "${dial[@]}")" -gt 20 ]
[ "$(changed turned.png shift-turned.png "${dial[@]}")" -gt 20 ]
[ "$(changed game.png shift-turned-back.png "${dial[@]}")" -eq 0 ]

click "$game_id" "${GAME_TOP_LEFT_PEG[@]}"
screenshot "$game_id" pushed.png
pushed=$(changed game.png pushed.png "${GAME_TOP_LEFT_PEG[@]}")
echo "a click on the top-left peg changed $pushed pixels around it"
[ "$pushed" -gt 20 ]

click "$game_id" "${GAME_FLIP[@]}"
screenshot "$game_id" flipped.png
echo -n "Flip, clicked: "
shows_flip "$picture" game.png flipped.png "${GAME_BODY_TOP[@]}"

type_keys Escape
menu_again=$(game_window "${game_id%% *}")
screenshot "$menu_again" menu-again.png
# Which parts Qt repaints after the window is shown depends on timing, and the gradient under a
# part repainted alone can differ by a level or two at antialiased edges.
differing=$("$picture" compare --tolerance 2 menu.png menu-again.png)
echo "Escape brought the menu back: $differing pixels differ from its first showing"
[ "$differing" -eq 0 ]

click "$menu_again" "${MENU_ABOUT[@]}"
about=$(game_window "${menu_again%% *}")
screenshot "$about" about.png
eval "$("$picture" about about.png)"
click "$about" "${ABOUT_OK[@]}"
shown() {  # id: whether that window is still shown
    "${session[@]}" swaymsg -t get_tree |
        jq -e --argjson id "$1" '[.. | objects | select(.id? == $id and .visible)] | length > 0' \
            >/dev/null
}
for _ in $(seq 50); do
    shown "${about%% *}" || break
    sleep 0.1
done
! shown "${about%% *}" || { echo "the About box is still open after a click on OK"; exit 1; }
echo "About, clicked, opened its box, and OK, clicked, closed it"

click "$menu_again" "${MENU_QUIT[@]}"
game_ends_cleanly
