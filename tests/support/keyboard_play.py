"""One game played with the keyboard alone and read back as a screen reader reads it, the same on
the desktop (AT-SPI) and in the page (Chromium's accessibility tree). A backend gives:

    start()             from the menu, Space on Start: the game, with the clock not yet focused
    read()              (face, readings, pegs, focused): "front" or "back", the nine readings row
                        by row as seen, the four pegs seen pushed in ("0110"), the names focused
    key(name)           a key, by its X11 name ("space", "shift+Return", "KP_Enter", "Right")
    told()              the names of the dials and pegs told changed since the last key
    rect(name)          where a dial or peg lies in a screenshot: x, y, width, height
    screenshot(name)    the game window's picture, as a file of that name
    click(x, y)         a left click at a point of the screenshot

After each key, what the backend reads must be what the puzzle's rules say (the move tool), what
it was told must be what changed, and the screenshot must show each part where it is said to lie.
"""

import math
import subprocess
import sys

DIALS = ["top left", "top", "top right", "left", "centre", "right",
         "bottom left", "bottom", "bottom right"]
PEGS = ["top left", "top right", "bottom left", "bottom right"]
PARTS = [f"{place} dial" for place in DIALS] + [f"{place} peg" for place in PEGS]
# The faces' colours, as the clock paints them.
DIAL_FACE = {"front": "#c4c4ff", "back": "#8080ff"}
PEG_IN, PEG_OUT = "#808000", "#ffff00"
# Each key, and what it does: choose a corner, push its peg, or turn its dial by hours clockwise.
MOVES = [("Right", "choose"), ("Down", "choose"), ("Left", "choose"), ("Up", "choose"),
         ("space", 1), ("shift+space", -1), ("Return", 1), ("shift+Return", -1),
         ("Right", "choose"), ("p", "push"), ("KP_Enter", 1), ("Down", "choose"),
         ("shift+space", -1), ("p", "push")]


def fail(message):
    print(message)
    sys.exit(1)


def corner_dial(corner):
    return f"{DIALS[corner[1] * 6 + corner[0] * 2]} dial"


class Play:
    def __init__(self, backend, picture_tool, move_tool, wait):
        self.game = backend
        self.picture_tool = picture_tool
        self.move_tool = move_tool
        self.wait = wait

    def picture(self, *words):
        return subprocess.run([self.picture_tool, *words], check=True, capture_output=True,
                              text=True).stdout.strip()

    def expected(self, face, readings, pegs, move, corner, amount=None):
        words = [self.move_tool, face, pegs, move, str(corner[0]), str(corner[1])]
        turned, pegs_after = subprocess.run(
            words + ([str(amount)] if amount else []), check=True, capture_output=True,
            text=True).stdout.split()
        hours = [int(hour, 12) for hour in turned.replace("/", "")]
        return [(reading + hour) % 12 for reading, hour in zip(readings, hours)], pegs_after

    def check_picture(self, face, readings, pegs, shot):
        """Each dial and peg is drawn where it is said to lie, as it is read."""
        for place, reading in zip(DIALS, readings):
            x, y, width, height = self.game.rect(f"{place} dial")
            # Half way out from the centre, opposite the hand.
            angle = (reading + 6) * math.pi / 6
            point = (round(x + width / 2 + math.sin(angle) * width / 4),
                     round(y + height / 2 - math.cos(angle) * width / 4))
            colour = self.picture("colour", shot, *map(str, point))
            if colour != DIAL_FACE[face]:
                fail(f"the {place} dial shows {colour} at {point}, not its face")
        for place, pushed in zip(PEGS, pegs):
            x, y, width, height = self.game.rect(f"{place} peg")
            colour = self.picture("colour", shot, str(round(x + width / 2)),
                                  str(round(y + height / 2)))
            if colour != (PEG_IN if pushed == "1" else PEG_OUT):
                fail(f"the {place} peg shows {colour}, though read as pushed in: {pushed}")

    def marked(self, shot, dial):
        """Whether the ring that marks the chosen corner shows around the dial."""
        x, y, width, _ = self.game.rect(dial)
        point = (str(round(x + width / 2)), str(round(y - width / 16)))
        return self.picture("colour", shot, *point) == "#ffffff"

    def keys(self, face, corner):
        """Each key on one face; corner is where the keys start, as seen."""
        for name, move in MOVES:
            _, readings, pegs, [before] = self.game.read()
            if name in ("Right", "Left"):
                corner = (1 if name == "Right" else 0, corner[1])
            elif name in ("Up", "Down"):
                corner = (corner[0], 1 if name == "Down" else 0)
            dial = corner_dial(corner)
            if move == "choose":
                after = (readings, pegs)
            elif move == "push":
                after = self.expected(face, readings, pegs, "push", corner)
            else:
                after = self.expected(face, readings, pegs, "turn", corner, move)
            self.game.key(name)
            self.wait(f"{name} on the {face}: {after}, focus on the {dial}",
                      lambda: self.game.read() == (face, *after, [dial]))
            changed = {PARTS[i] for i in range(9) if readings[i] != after[0][i]} | \
                      {PARTS[9 + i] for i in range(4) if pegs[i] != after[1][i]}
            self.wait(f"what {name} changed, told", lambda: changed <= self.game.told())
            if self.game.told() != changed:
                fail(f"{name} on the {face} told of {sorted(self.game.told())},"
                     f" not {sorted(changed)}")
            print(f"{face}, {name}: focus on the {dial}, readings {after[0]}, pegs in {after[1]},"
                  f" told of {sorted(changed) or 'nothing'}")
        self.check_picture(face, *after, self.game.screenshot(f"{face}.png"))
        return corner

    def play(self):
        self.game.start()
        opened = self.game.screenshot("opened.png")
        if self.marked(opened, "top left dial"):
            fail("a corner is marked before the keyboard chose one")
        self.game.key("Tab")
        self.wait("the top left dial, focused", lambda: self.game.read()[3] == ["top left dial"])
        if not self.marked(self.game.screenshot("tab.png"), "top left dial"):
            fail("Tab to the clock marks no corner")
        face, readings, pegs, _ = self.game.read()
        self.check_picture(face, readings, pegs, opened)
        print(f"Tab: the clock, focus on the top left dial, marked; readings {readings},"
              f" pegs in {pegs}")

        corner = self.keys("front", (0, 0))
        # Tab to Flip, Space on it, and Shift+Tab back to the clock.
        for name in ("Tab", "space", "shift+Tab"):
            self.game.key(name)
        dial = corner_dial(corner)
        self.wait(f"the back, with the {dial} focused again",
                  lambda: self.game.read()[0] == "back" and self.game.read()[3] == [dial])
        print(f"Tab, Space on Flip, Shift+Tab: the back, focus on the {dial} again")
        corner = self.keys("back", corner)

        # A click hides the mark; an arrow brings it back.
        dial = corner_dial(corner)
        x, y, width, height = self.game.rect("centre dial")
        self.game.click(x + width / 2, y + height / 2)
        if self.marked(self.game.screenshot("clicked.png"), dial):
            fail("the mark stays after a click")
        self.game.key("Down")
        if not self.marked(self.game.screenshot("arrow.png"), dial):
            fail("an arrow after a click marks no corner")
        print(f"a click on the centre dial hid the mark around the {dial}; Down showed it again")
