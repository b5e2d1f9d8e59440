#!/usr/bin/python3
"""The game's page played with the keyboard alone and read from Chromium's accessibility tree, as a
screen reader reads the page (tests/support/keyboard_play.py), in the dark scheme; then its About
box on a phone 360 pixels wide, which must show whole with its buttons:

    accessibility_play.py URL PICTURE_TOOL MOVE_TOOL

Screenshots go to the current folder.
"""

import os
import sys
import time

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, here)
sys.path.insert(0, os.path.join(here, "..", "..", "support"))
import browser  # noqa: E402
import keyboard_play  # noqa: E402
from keyboard_play import PARTS, fail  # noqa: E402

# X11's names of keys, as the DevTools protocol takes them: key, code, Windows' key code.
KEYS = {"Right": ("ArrowRight", "ArrowRight", 39), "Left": ("ArrowLeft", "ArrowLeft", 37),
        "Up": ("ArrowUp", "ArrowUp", 38), "Down": ("ArrowDown", "ArrowDown", 40),
        "space": (" ", "Space", 32), "Return": ("Enter", "Enter", 13),
        "KP_Enter": ("Enter", "NumpadEnter", 13), "p": ("p", "KeyP", 80),
        "Tab": ("Tab", "Tab", 9), "Escape": ("Escape", "Escape", 27)}
SHIFT = 8  # in the protocol's bits


def wait(what, check, seconds=10):
    end = time.monotonic() + seconds
    while not (found := check()):
        if time.monotonic() > end:
            fail(f"timed out waiting for {what}")
        time.sleep(0.05)
    return found


class Page:
    def __init__(self, url, width, height, flags):
        self.page = browser.Chromium(url, width, height, 1, flags)
        self.driver = self.page.driver
        wait("the menu", lambda: self.driver.execute_script(
            "return document.body.dataset.state") == "playing")
        wait("the menu's window", self.box)

    def box(self):
        """The box of the one window shown, or of the topmost, in CSS pixels."""
        shown = self.driver.execute_script(browser.WINDOWS)
        return shown[-1] if shown else None

    def key(self, name):
        shift = name.startswith("shift+")
        key, code, number = KEYS[name.removeprefix("shift+")]
        if shift and len(key) == 1:
            key = key.upper()
        self.news = self.driver.execute_script(
            "return document.getElementById('clock-news').textContent")
        for kind in ("keyDown", "keyUp"):
            self.page.cdp("Input.dispatchKeyEvent", {
                "type": kind, "key": key, "code": code, "windowsVirtualKeyCode": number,
                "modifiers": SHIFT if shift else 0,
                **({"text": key} if kind == "keyDown" and len(key) == 1 else {})})

    def start(self):
        time.sleep(0.5)
        self.key("space")
        wait("the game", lambda: self.driver.execute_script(
            "return !document.getElementById('clock').hidden"))
        print("Space on Start opened a game")

    def tree(self):
        return {node["nodeId"]: node for node in
                self.page.cdp("Accessibility.getFullAXTree", {})["nodes"]}

    @staticmethod
    def value(node, key):
        return node.get(key, {}).get("value")

    @staticmethod
    def properties(node):
        return {item["name"]: item["value"] for item in node.get("properties", [])}

    def read(self):
        nodes = self.tree()
        face = next(node for node in nodes.values() if self.value(node, "role") == "group"
                    and self.value(node, "name") in ("Front face", "Back face"))
        parts = []
        below = list(face["childIds"])
        while below:
            node = nodes[below.pop(0)]
            if self.value(node, "role") in ("slider", "checkbox"):
                parts.append(node)
            else:
                below[:0] = node.get("childIds", [])
        if [self.value(node, "name") for node in parts] != PARTS:
            fail(f"the clock's children are {[self.value(node, 'name') for node in parts]}")
        roles = [self.value(node, "role") for node in parts]
        if roles != ["slider"] * 9 + ["checkbox"] * 4:
            fail(f"the clock's children are of the roles {roles}")
        readings = [self.value(node, "value") for node in parts[:9]]
        pegs = "".join("1" if self.properties(node)["checked"]["value"] == "true" else "0"
                       for node in parts[9:])
        # The text field that takes the keys holds the focus; the part it has active is the one
        # a screen reader speaks.
        focused = [node for node in nodes.values()
                   if self.properties(node).get("focused", {}).get("value")]
        active = {related["backendDOMNodeId"] for node in focused for related in
                  self.properties(node).get("activedescendant", {}).get("relatedNodes", [])}
        names = [self.value(node, "name") for node in parts if node["backendDOMNodeId"] in active]
        return self.value(face, "name").split()[0].lower(), readings, pegs, names

    def told(self):
        news = self.driver.execute_script(
            "return document.getElementById('clock-news').textContent")
        if news == self.news:
            return set()
        return {part for item in news.split(", ") for part in PARTS if item.startswith(part + " ")}

    def rect(self, name):
        box = self.box()
        x, y, width, height = self.driver.execute_script(
            "const box = document.getElementById('clock-part-' + arguments[0])"
            ".getBoundingClientRect(); return [box.x, box.y, box.width, box.height]",
            PARTS.index(name))
        return x - box["x"], y - box["y"], width, height

    def screenshot(self, name):
        time.sleep(0.3)
        box = {key: self.box()[key] for key in ("x", "y", "width", "height")}
        with open(name, "wb") as file:
            file.write(self.page.picture(box))
        return name

    def click(self, x, y):
        box = self.box()
        self.page.click(box["x"] + x, box["y"] + y, "left", False)


def about_on_a_phone(url):
    """Tab to About and Space: the box lies within the phone's screen. (Qt's elements for its
    buttons lie elsewhere: about_box_phone_screen_test checks that they show whole.)"""
    phone = Page(url, 360, 740, ["touch"])
    phone.key("Tab")
    phone.key("space")
    wait("the About box", lambda: len(phone.driver.execute_script(browser.WINDOWS)) == 2)
    time.sleep(0.5)
    screen, frame, inert = phone.driver.execute_script("""
        const root = document.querySelector('#screen > div').shadowRoot;
        const [menu, about] = Array.from(root.querySelectorAll('.qt-window'));
        const box = about.getBoundingClientRect();
        return [[innerWidth, innerHeight], [box.left, box.top, box.right, box.bottom],
                menu.inert];""")
    with open("about-360.png", "wb") as file:
        file.write(phone.page.picture())
    print(f"a 360 px phone's page of {screen[0]} x {screen[1]}: the About box from"
          f" {frame[0]:.0f} to {frame[2]:.0f}; the menu behind it inert: {inert}")
    if not (frame[0] >= 0 and frame[1] >= 0 and frame[2] <= screen[0] and frame[3] <= screen[1]):
        fail(f"the About box runs from {frame} on a screen of {screen}")
    if not inert:
        fail("the menu behind the About box is not inert")
    phone.driver.quit()


def main():
    url, picture, move = sys.argv[1:4]
    page = Page(url, 800, 800, ["dark"])
    keyboard_play.Play(page, picture, move, wait).play()
    page.driver.quit()
    about_on_a_phone(url)


main()
