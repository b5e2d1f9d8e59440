# Helpers for driving the game in an X session (a real one or Xvfb), sourced by script/play,
# script/screenshots and the end-to-end test. Window coordinates are relative to the window, since
# without a window manager the game's windows sit wherever Qt centres them.

readonly GAME_TITLE="^Plimb's Clock\$"

# The id of the visible game window other than $1 (if given), waiting up to 20 s for it.
game_window() {
    local not=${1:-} id
    for _ in $(seq 200); do
        for id in $(xdotool search --onlyvisible --name "$GAME_TITLE" 2>/dev/null); do
            [ "$id" != "$not" ] && { echo "$id"; return 0; }
        done
        sleep 0.1
    done
    echo "no visible window titled Plimb's Clock" >&2
    return 1
}

# The window the toolkit shows again after a swap, once it is mapped: waits for $1 to be visible.
wait_visible() {
    for _ in $(seq 200); do
        xdotool search --onlyvisible --name "$GAME_TITLE" 2>/dev/null | grep -qx "$1" && return 0
        sleep 0.1
    done
    echo "window $1 did not show again" >&2
    return 1
}

click() {  # window x y [button]
    xdotool mousemove --window "$1" "$2" "$3" click "${4:-1}"
}

screenshot() {  # window file
    sleep 0.3  # let the last repaint reach the server
    import -screen -window "$1" "PNG24:$2"
    mogrify +repage "$2"  # drop the window's offset on the screen
}

# A spot inside the window's layout margin, where no control sits: a click there gives the window
# the keyboard.
click_blank() {  # window
    click "$1" 2 2
}

# The middle rows of the runs of rows with dark ink between two columns of a screenshot, top
# first. Runs fewer than 5 rows apart count as one.
ink_rows() {  # screenshot from to
    convert "$1" -crop "$(($3 - $2))x100000+$2+0" +repage -colorspace Gray -threshold 25% txt:- |
        awk -F'[,:]' '/gray\(0\)/ {print $2}' | sort -nu |
        awk 'NR == 1 || $1 > last + 4 {if (NR > 1) print int((top + last) / 2); top = $1}
             {last = $1}
             END {if (NR) print int((top + last) / 2)}'
}

# Where the menu's buttons are, read off a screenshot of it as a player finds them: across the
# middle of the window, the word Start is the first run of ink, About the second last and Quit the
# last, with the picture between. Sets MENU_START, MENU_ABOUT and MENU_QUIT to window coordinates.
find_menu_buttons() {  # screenshot
    local width rows
    width=$(identify -format %w "$1")
    mapfile -t rows < <(ink_rows "$1" $((width / 4)) $((width * 3 / 4)))
    MENU_START=($((width / 2)) "${rows[0]}")
    MENU_ABOUT=($((width / 2)) "${rows[-2]}")
    MENU_QUIT=($((width / 2)) "${rows[-1]}")
}

# Where the game's controls are, read off a screenshot of its front face: the body is the area of
# the front's body colour, a quarter of the way into it lies the top-left dial, and Flip is the
# word in the bottom left corner, below the body. Sets GAME_TOP_LEFT_DIAL, GAME_BODY_TOP (a point
# of the body above the dials) and GAME_FLIP.
find_game_controls() {  # screenshot
    local width height side x y below
    read -r width height <<<"$(identify -format '%w %h' "$1")"
    read -r side _ x y <<<"$(convert "$1" -fill white +opaque 'srgb(127,127,196)' -format %@ info: |
        tr 'x+' '  ')"
    GAME_TOP_LEFT_DIAL=($((x + side / 4)) $((y + side / 4)))
    GAME_BODY_TOP=($((x + side / 2)) $((y + side / 20)))
    below=$((y + side + 4))
    read -r width height x y <<<"$(convert "$1" -crop "$((width / 3))x$((height - below))+0+$below" \
        +repage -colorspace Gray -threshold 25% -negate -format %@ info: | tr 'x+' '  ')"
    GAME_FLIP=($((x + width / 2)) $((below + y + height / 2)))
}
