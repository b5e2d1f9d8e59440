"""The real game played with the keyboard alone and read over AT-SPI, as Orca and every Linux screen
reader read it (tests/support/keyboard_play.py):

    accessibility_play.py PICTURE_TOOL MOVE_TOOL

The game runs on the X display of $DISPLAY under a window manager, its accessibility on the bus of
$DBUS_SESSION_BUS_ADDRESS. Screenshots go to the current folder.
"""

import os
import subprocess
import sys
import time

import pyatspi
from gi.repository import GLib

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import keyboard_play  # noqa: E402
from keyboard_play import PARTS, fail  # noqa: E402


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


def children(accessible):
    return [accessible.getChildAtIndex(i) for i in range(accessible.childCount)]


def windows():
    for application in pyatspi.Registry.getDesktop(0):
        if application is not None and application.name == "plimbs-clock":
            yield from children(application)


def only_window():
    """The X window of the game's one window shown, if one alone is."""
    shown = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^Plimb's Clock$"],
                           capture_output=True, text=True).stdout.split()
    return shown[0] if len(shown) == 1 else None


def xdotool(*words):
    subprocess.run(["xdotool", *words], check=True)


class AtSpi:
    def __init__(self):
        self.heard = []
        pyatspi.Registry.registerEventListener(
            lambda event: self.heard.append(event.source.name),
            "object:property-change:accessible-value", "object:state-changed:checked")

    def start(self):
        wait("the menu, with Start focused", lambda: any(
            child.name == "Start" and child.getState().contains(pyatspi.STATE_FOCUSED)
            for window in windows() for child in children(window)))
        xdotool("windowactivate", "--sync", wait("the menu", only_window))
        xdotool("key", "space")
        self.dialog = wait("a game window", lambda: next((
            window for window in windows() if window.getState().contains(pyatspi.STATE_SHOWING)
            and any(child.getRoleName() == "panel" for child in children(window))), None))
        # The menu hides as the game shows: the game's is then the one window shown.
        self.window = wait("the menu to hide", only_window)
        status = next(child for child in children(self.dialog) if child.getRoleName() == "label")
        wait("the status line", lambda: status.name == "Front: make all dials point up")
        print(f"Space on Start opened a game: {status.name}")

    def clock(self):
        return next(child for child in children(self.dialog) if child.getRoleName() == "panel")

    def read(self):
        clock = self.clock()
        parts = children(clock)
        if [part.name for part in parts] != PARTS:
            fail(f"the clock's children are {[part.name for part in parts]}")
        readings = [int(part.queryValue().currentValue) for part in parts[:9]]
        for part, reading in zip(parts[:9], readings):
            if part.description != f"{reading or 12} o'clock":
                fail(f"{part.name} reads {reading}, described as {part.description!r}")
        pegs = "".join("1" if part.getState().contains(pyatspi.STATE_CHECKED) else "0"
                       for part in parts[9:])
        focused = [part.name for part in parts if part.getState().contains(pyatspi.STATE_FOCUSED)]
        return clock.name.split()[0].lower(), readings, pegs, focused

    def key(self, name):
        self.heard.clear()
        xdotool("key", name)

    def told(self):
        return set(self.heard)

    def rect(self, name):
        part = next(part for part in children(self.clock()) if part.name == name)
        extents = part.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        window = self.dialog.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        return extents.x - window.x, extents.y - window.y, extents.width, extents.height

    def screenshot(self, name):
        time.sleep(0.3)
        subprocess.run([PICTURE, "grab", self.window, name], check=True)
        return name

    def click(self, x, y):
        xdotool("mousemove", "--window", self.window, str(round(x)), str(round(y)), "click", "1")


PICTURE, MOVE = sys.argv[1:3]
keyboard_play.Play(AtSpi(), PICTURE, MOVE, wait).play()
subprocess.run(["xdotool", "key", "Escape"], check=True)
