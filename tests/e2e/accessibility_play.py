"""Plays the real game with the keyboard alone and reads it as a screen reader does, over AT-SPI.

    accessibility_play.py PICTURE_TOOL MOVE_TOOL

The game runs on the X display of $DISPLAY under a window manager, its accessibility on the bus of
$DBUS_SESSION_BUS_ADDRESS. From the menu's Start, Tab reaches the clock and each key of the game
is pressed on both faces; after each one, what AT-SPI reports (the dials' readings, the pegs'
states, the focus, the events told) must be what the puzzle's rules say (MOVE_TOOL) and what the
screen shows (PICTURE_TOOL reads the screenshots). Screenshots go to the current folder.
"""

import math
import subprocess
import sys
import time

import pyatspi
from gi.repository import GLib

PICTURE, MOVE = sys.argv[1:3]

DIALS = ["top left", "top", "top right", "left", "centre", "right",
         "bottom left", "bottom", "bottom right"]
PEGS = ["top left", "top right", "bottom left", "bottom right"]
# The faces' colours, as the clock paints them.
DIAL_FACE = {"front": "#c4c4ff", "back": "#8080ff"}
PEG_IN, PEG_OUT = "#808000", "#ffff00"

told = []


def hear(event):
    told.append((event.type, event.source.name))


pyatspi.Registry.registerEventListener(
    hear, "object:property-change:accessible-value", "object:state-changed:checked", "focus:")


def fail(message):
    print(message)
    sys.exit(1)


def wait(what, check, seconds=10):
    """The first true result of check(), handling AT-SPI's events meanwhile."""
    context = GLib.MainContext.default()
    end = time.monotonic() + seconds
    while True:
        while context.pending():
            context.iteration(False)
        found = check()
        if found or time.monotonic() > end:
            break
        time.sleep(0.05)
    if not found:
        fail(f"timed out waiting for {what}")
    return found


def key(name):
    subprocess.run(["xdotool", "key", name], check=True)


def picture(*words):
    return subprocess.run([PICTURE, *words], check=True, capture_output=True,
                          text=True).stdout.strip()


def only_window():
    """The X window of the game's one window shown, if one alone is."""
    shown = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^Plimb's Clock$"],
                           capture_output=True, text=True).stdout.split()
    return shown[0] if len(shown) == 1 else None


def children(accessible):
    return [accessible.getChildAtIndex(i) for i in range(accessible.childCount)]


def states(accessible):
    return accessible.getState()


def game_dialog():
    for application in pyatspi.Registry.getDesktop(0):
        if application is None or application.name != "plimbs-clock":
            continue
        for window in children(application):
            if states(window).contains(pyatspi.STATE_SHOWING) and any(
                    child.getRoleName() == "panel" for child in children(window)):
                return window
    return None


def menu_start():
    for application in pyatspi.Registry.getDesktop(0):
        if application is None or application.name != "plimbs-clock":
            continue
        for window in children(application):
            for child in children(window):
                if child.name == "Start" and states(child).contains(pyatspi.STATE_FOCUSED):
                    return child
    return None


class Game:
    """The game window as AT-SPI shows it."""

    def __init__(self, dialog):
        self.dialog = dialog
        # The menu hides as the game shows: the game's is then the one window shown.
        self.window = wait("the menu to hide", lambda: only_window())

    def part(self, role):
        return next(child for child in children(self.dialog) if child.getRoleName() == role)

    def clock(self):
        return self.part("panel")

    def read(self):
        """The face, the readings row by row, the pegs pushed in and the focused dial."""
        clock = self.clock()
        parts = children(clock)
        if [part.name for part in parts] != [f"{place} dial" for place in DIALS] + \
                [f"{place} peg" for place in PEGS]:
            fail(f"the clock's children are {[part.name for part in parts]}")
        readings = [int(part.queryValue().currentValue) for part in parts[:9]]
        for part, reading in zip(parts[:9], readings):
            words = f"{reading or 12} o'clock"
            if part.description != words:
                fail(f"{part.name} reads {reading}, described as {part.description!r}")
        pegs = "".join("1" if states(part).contains(pyatspi.STATE_CHECKED) else "0"
                       for part in parts[9:])
        focused = [part.name for part in parts if states(part).contains(pyatspi.STATE_FOCUSED)]
        return clock.name.split()[0].lower(), readings, pegs, focused

    def rect(self, name):
        """Where a part lies in the window's screenshot."""
        part = next(part for part in children(self.clock()) if part.name == name)
        extents = part.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        window = self.dialog.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        return extents.x - window.x, extents.y - window.y, extents.width, extents.height

    def screenshot(self, name):
        time.sleep(0.3)
        picture("grab", self.window, name)
        return name


def expected(face, readings, pegs, move, corner, amount=None):
    x, y = corner
    words = [MOVE, face, pegs, move, str(x), str(y)] + ([str(amount)] if amount else [])
    turned, pegs_after = subprocess.run(words, check=True, capture_output=True,
                                        text=True).stdout.split()
    hours = [int(c, 12) for c in turned.replace("/", "")]
    return [(reading + hour) % 12 for reading, hour in zip(readings, hours)], pegs_after


def check_picture(game, face, readings, pegs, shot):
    """Each dial and peg is drawn where AT-SPI says it lies, as AT-SPI reads it."""
    for place, reading in zip(DIALS, readings):
        x, y, width, height = game.rect(f"{place} dial")
        # Half way out from the centre, opposite the hand.
        angle = (reading + 6) * math.pi / 6
        point = (round(x + width / 2 + math.sin(angle) * width / 4),
                 round(y + height / 2 - math.cos(angle) * width / 4))
        colour = picture("colour", shot, *map(str, point))
        if colour != DIAL_FACE[face]:
            fail(f"the {place} dial shows {colour} at {point}, not its face")
    for place, pushed in zip(PEGS, pegs):
        x, y, width, height = game.rect(f"{place} peg")
        colour = picture("colour", shot, str(x + width // 2), str(y + height // 2))
        if colour != (PEG_IN if pushed == "1" else PEG_OUT):
            fail(f"the {place} peg shows {colour}, though AT-SPI says pushed in: {pushed}")


def marked(game, shot, dial):
    """Whether the ring that marks the chosen corner shows around the dial."""
    x, y, width, _ = game.rect(dial)
    return picture("colour", shot, str(x + width // 2), str(y - round(width / 16))) == "#ffffff"


def play(game, face, corner):
    """Each key on one face; corner is where the keys start, as seen."""
    moves = [("Right", "focus"), ("Down", "focus"), ("Left", "focus"), ("Up", "focus"),
             ("space", 1), ("shift+space", -1), ("Return", 1), ("shift+Return", -1),
             ("Right", "focus"), ("p", "push"), ("KP_Enter", 1), ("Down", "focus"),
             ("shift+space", -1), ("p", "push")]
    for name, move in moves:
        _, readings, pegs, [before] = game.read()
        if name in ("Right", "Left"):
            corner = (1 if name == "Right" else 0, corner[1])
        elif name in ("Up", "Down"):
            corner = (corner[0], 1 if name == "Down" else 0)
        dial = f"{DIALS[corner[1] * 6 + corner[0] * 2]} dial"
        if move == "focus":
            after = (readings, pegs)
        elif move == "push":
            after = expected(face, readings, pegs, "push", corner)
        else:
            after = expected(face, readings, pegs, "turn", corner, move)
        told.clear()
        key(name)
        wait(f"{name} on the {face}: {after}, focus on the {dial}",
             lambda: game.read() == (face, *after, [dial]))
        changed = {f"{DIALS[i]} dial" for i in range(9) if readings[i] != after[0][i]} | \
                  {f"{PEGS[i]} peg" for i in range(4) if pegs[i] != after[1][i]}
        wait(f"what {name} changed, told", lambda: changed <= {name for _, name in told})
        heard = {name for kind, name in told if kind != "focus:"}
        if heard != changed:
            fail(f"{name} on the {face} told of {sorted(heard)}, not {sorted(changed)}")
        if dial != before and ("focus:", dial) not in told:
            wait(f"the focus on the {dial}, told", lambda: ("focus:", dial) in told)
        print(f"{face}, {name}: focus on the {dial}, readings {after[0]}, pegs in {after[1]},"
              f" told {sorted(heard) or 'nothing else'}")
    check_picture(game, face, *after, game.screenshot(f"{face}.png"))
    return corner


def main():
    wait("the menu, with Start focused", menu_start)
    subprocess.run(["xdotool", "windowactivate", "--sync", wait("the menu", only_window)],
                   check=True)
    key("space")
    game = Game(wait("a game window", game_dialog))
    wait("the status line", lambda: game.part("label").name == "Front: make all dials point up")
    print(f"Space on Start opened a game: {game.part('label').name}")

    opened = game.screenshot("opened.png")
    if marked(game, opened, "top left dial"):
        fail("a corner is marked before the keyboard chose one")
    key("Tab")
    wait("the top left dial, focused", lambda: game.read()[3] == ["top left dial"])
    tabbed = game.screenshot("tab.png")
    if not marked(game, tabbed, "top left dial"):
        fail("Tab to the clock marks no corner")
    face, readings, pegs, _ = game.read()
    check_picture(game, face, readings, pegs, opened)
    print(f"Tab: the clock, {game.clock().name!r}, focus on the top left dial, marked;"
          f" readings {readings}, pegs in {pegs}")

    corner = play(game, "front", (0, 0))

    key("Tab")
    wait("Flip, focused", lambda: states(game.part("push button")).contains(pyatspi.STATE_FOCUSED))
    key("space")
    wait("the back", lambda: game.clock().name == "Back face" and
         game.part("label").name == "Back: make all dials point up")
    key("shift+Tab")
    dial = f"{DIALS[corner[1] * 6 + corner[0] * 2]} dial"
    wait(f"the {dial}, focused again", lambda: game.read()[3] == [dial])
    print(f"Tab, Space on Flip, Shift+Tab: the back, focus on the {dial} again")
    play(game, "back", corner)

    # A click hides the mark; an arrow brings it back.
    _, _, _, [dial] = game.read()
    x, y, width, height = game.rect("centre dial")
    subprocess.run(["xdotool", "mousemove", "--window", game.window, str(x + width // 2),
                    str(y + height // 2), "click", "1"], check=True)
    clicked = game.screenshot("clicked.png")
    if marked(game, clicked, dial):
        fail("the mark stays after a click")
    key("Down")
    if not marked(game, game.screenshot("arrow.png"), dial):
        fail("an arrow after a click marks no corner")
    print(f"a click on the centre dial hid the mark around the {dial}; Down showed it again")
    key("Escape")


main()
