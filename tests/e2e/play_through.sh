# One game played through the real executable's windows, the same on every display: an X11 server
# (with the Linux build or the Windows build under Wine) and a Wayland compositor. Sourced by the
# tests after their display's backend (script/lib/x11.sh, or the Wayland test's own), which defines:
#   game_window [NOT]      a new shown window of the game (not window NOT), once it is there
#   window_shown WINDOW    whether the window is still shown
#   screenshot WINDOW FILE what the window shows, once it is drawn, at SCALE pixels per point
#   click WINDOW X Y [left|right]   and shift_click WINDOW X Y, at a point of its screenshot
#   press_key KEY          a key to the window that has the keyboard
# and has started the game with start_game (script/lib/game.sh). Screenshots go to the current
# folder and are read with plimbs-picture, which PLIMBS_PICTURE names.

# How many pixels differ between two screenshots around a point.
changed_around() {  # before after x y
    "$PLIMBS_PICTURE" compare --tolerance 2 "$1" "$2" $(($3 - 30 * SCALE)) $(($4 - 30 * SCALE)) \
        $((60 * SCALE)) $((60 * SCALE))
}

# Start opens a game; the pointer turns a wheel each way (with the right button and with Shift),
# pushes a peg and flips the puzzle; Escape brings the menu back as it was; About opens its box and
# OK closes it; Quit ends the game with status 0. Every step is read back from screenshots.
play_through() {
    local menu game about dial turned pushed differing
    menu=$(game_window)
    screenshot "$menu" menu.png
    find_menu_buttons menu.png

    click "$menu" "${MENU_START[@]}"
    game=$(game_window "$menu")
    screenshot "$game" game.png
    find_game_controls game.png
    echo "Start, clicked, opened a game"

    dial=("${GAME_TOP_LEFT_DIAL[@]}")
    click "$game" "${dial[@]}"
    screenshot "$game" turned.png
    click "$game" "${dial[@]}" right
    screenshot "$game" turned-back.png
    shift_click "$game" "${dial[@]}"
    screenshot "$game" shift-turned.png
    click "$game" "${dial[@]}"
    screenshot "$game" shift-turned-back.png
    local left right shift apart back
    left=$(changed_around game.png turned.png "${dial[@]}")
    right=$(changed_around game.png turned-back.png "${dial[@]}")
    shift=$(changed_around game.png shift-turned.png "${dial[@]}")
    apart=$(changed_around turned.png shift-turned.png "${dial[@]}")
    back=$(changed_around game.png shift-turned-back.png "${dial[@]}")
    echo "around the top-left dial: a left click changed $left pixels, a right click left $right," \
        "a Shift-click changed $shift (and $apart from the left click's), a left click then left $back"
    [ "$left" -gt 20 ] && [ "$right" -eq 0 ] && [ "$shift" -gt 20 ] && [ "$apart" -gt 20 ] &&
        [ "$back" -eq 0 ]

    click "$game" "${GAME_TOP_LEFT_PEG[@]}"
    screenshot "$game" pushed.png
    pushed=$(changed_around game.png pushed.png "${GAME_TOP_LEFT_PEG[@]}")
    echo "a click on the top-left peg changed $pushed pixels around it"
    [ "$pushed" -gt 20 ]

    click "$game" "${GAME_FLIP[@]}"
    screenshot "$game" flipped.png
    echo -n "Flip, clicked: "
    shows_flip "$PLIMBS_PICTURE" game.png flipped.png "${GAME_BODY_TOP[@]}"

    press_key Escape
    menu=$(game_window "$game")
    screenshot "$menu" menu-again.png
    # Which parts Qt repaints after the window is shown depends on timing, and the gradient under a
    # part repainted alone can differ by a level or two at antialiased edges.
    differing=$("$PLIMBS_PICTURE" compare --tolerance 2 menu.png menu-again.png)
    echo "Escape brought the menu back: $differing pixels differ from its first showing"
    [ "$differing" -eq 0 ]

    click "$menu" "${MENU_ABOUT[@]}"
    about=$(game_window "$menu")
    screenshot "$about" about.png
    # Assigned first: a failing probe inside eval's argument would go unseen.
    local probed
    probed=$("$PLIMBS_PICTURE" about about.png)
    eval "$probed"
    click "$about" "${ABOUT_OK[@]}"
    for _ in $(seq 50); do
        window_shown "$about" || break
        sleep 0.1
    done
    ! window_shown "$about" || { echo "the About box is still open after a click on OK"; return 1; }
    echo "About, clicked, opened its box, and OK, clicked, closed it"

    click "$menu" "${MENU_QUIT[@]}"
    game_ends_cleanly
}
