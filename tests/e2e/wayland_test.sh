#!/usr/bin/env bash
# Plays the real executable on a Wayland compositor (sway, headless) with no X server, as in a
# Wayland session: its windows must be native Wayland windows named as its desktop entry, and the
# keyboard takes it from the menu to a game and back, then Quit ends it with status 0. What the
# compositor shows is read back from its screenshots.
#   wayland_test.sh EXECUTABLE PICTURE_TOOL DESKTOP_ENTRY WORK_DIRECTORY
set -euo pipefail
source "$(dirname "$0")/../../script/lib/game.sh"

game=$1
picture=$2
entry=$3
work=$4
rm -rf "$work"
mkdir -p "$work"
cd "$work"

# sway refuses to run as root, so under root it and its clients run as nobody. They share a runtime
# directory of their own, which also holds a copy of the game: the build may lie where nobody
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
cat >"$runtime/config" <<'CONFIG'
output * resolution 1280x1024 bg #000000 solid_color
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
echo "sway runs on $display"

start_game "${session[@]}" "$program"

# The game's window as "id app_id shell x y width height", once it is new (its id differs from $1,
# if given) and has kept its place for 0.2 s: the compositor may still move it when it appears.
game_window() {  # [not this id]
    local window previous=""
    for _ in $(seq 100); do
        window=$("${session[@]}" swaymsg -t get_tree | jq -r --argjson pid "$game_pid" '
            .. | objects | select(.pid? == $pid and .visible) |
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
# may not have drawn everything yet.
screenshot() {  # window file
    local id app_id shell x y width height
    read -r id app_id shell x y width height <<<"$1"
    "${session[@]}" grim -g "$x,$y ${width}x$height" - >"$2"
    for _ in $(seq 25); do
        sleep 0.2
        "${session[@]}" grim -g "$x,$y ${width}x$height" - >"$2.again"
        [ "$("$picture" compare "$2" "$2.again")" -eq 0 ] && break
        mv "$2.again" "$2"
    done
    rm -f "$2.again"
}

type_keys() {  # keys...: typed once the virtual keyboard is ready, which takes a moment
    local keys=()
    for key in "$@"; do keys+=(-k "$key"); done
    "${session[@]}" wtype -s 400 "${keys[@]}" -s 200
}

menu=$(game_window)
read -r _ app_id shell _ <<<"$menu"
[ "$shell" = xdg_shell ] || { echo "the menu is a $shell window, not a native Wayland one"; exit 1; }
[ "$app_id" = "$(basename "$entry" .desktop)" ] ||
    { echo "app id $app_id does not name the desktop entry $(basename "$entry")"; exit 1; }
echo "the menu is a native Wayland window with app id $app_id, as the desktop entry's name"
screenshot "$menu" menu.png
"$picture" menu menu.png >/dev/null

type_keys Return  # Start has the keyboard
game_id=$(game_window "${menu%% *}")
screenshot "$game_id" game.png
"$picture" game game.png >/dev/null
echo "Start opened a game: $("$picture" compare menu.png game.png) pixels differ from the menu"

type_keys Escape
menu_again=$(game_window "${game_id%% *}")
screenshot "$menu_again" menu-again.png
# Which parts Qt repaints after the window is shown depends on timing, and the gradient under a
# part repainted alone can differ by a level or two at antialiased edges.
differing=$("$picture" compare --tolerance 2 menu.png menu-again.png)
echo "Escape brought the menu back: $differing pixels differ from its first showing"
[ "$differing" -eq 0 ]

type_keys Tab Tab Return  # from Start past About to Quit
game_ends_cleanly
