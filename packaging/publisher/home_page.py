"""The game's home page: one HTML file and its icon, made from what the release says of itself
(the game package's metainfo and icon), the README's install commands and the keys that sign the
repository, so that no fact is kept twice. It needs nothing from outside the site: no script, no
web font, no counter. Every text is escaped by the template; every address it links is checked."""
import os
import re
import xml.etree.ElementTree as ElementTree

import jinja2

from . import policy
from .commands import Refusal
from .repository import INSTALLED_KEYRING, KEYRING

METAINFO = "./usr/share/metainfo/org.example.PlimbsClock.metainfo.xml"
ICON = "./usr/share/icons/hicolor/64x64/apps/org.example.PlimbsClock.png"
SCREENSHOT = re.compile(r"[A-Za-z0-9][A-Za-z0-9._-]*\.png")


def install_commands(readme):
    """The README's first block of shell commands under its Install heading."""
    lines, section, block = [], False, False
    for line in readme.splitlines():
        if line.startswith("## Install"):
            section = True
        elif section and not block and line == "```sh":
            block = True
        elif block and line == "```":
            return "\n".join(lines)
        elif block:
            lines.append(line)
    raise Refusal("the README has no block of install commands under its Install heading")


def one_line(element):
    return " ".join("".join(element.itertext()).split()) if element is not None else ""


def metainfo_facts(xml):
    try:
        component = ElementTree.fromstring(xml)
    except ElementTree.ParseError as error:
        raise Refusal(f"the game's metainfo is no XML: {error}") from None
    # Software centres show these as links, from the catalog.
    for url in component.findall("url"):
        try:
            policy.address(one_line(url))
        except Refusal as refusal:
            raise Refusal(f"the game's metainfo {url.get('type')} address: {refusal}") from None
    shots = []
    for shot in component.findall("screenshots/screenshot"):
        image = shot.find("image")
        name = one_line(image).rsplit("/", 1)[-1]
        if not SCREENSHOT.fullmatch(name):
            raise Refusal(f"the game's metainfo names a screenshot {name!r}")
        width, height = image.get("width", ""), image.get("height", "")
        # Digits of ASCII alone: str.isdigit() takes "²", which int() then refuses.
        if not (policy.NUMBER.fullmatch(width) and policy.NUMBER.fullmatch(height)):
            raise Refusal(f"the game's metainfo gives the screenshot {name} no size in pixels")
        shots.append({"name": name, "width": int(width), "height": int(height),
                      "caption": one_line(shot.find("caption"))})
    return {
        "name": one_line(component.find("name")),
        "summary": one_line(component.find("summary")),
        "paragraphs": [one_line(p) for p in component.findall("description/p")],
        "screenshots": shots,
        "releases": [{"version": r.get("version", ""), "date": r.get("date", ""),
                      "text": one_line(r.find("description/p"))} for r in component.findall("releases/release")],
        "licence": one_line(component.find("project_license")),
    }


def megabytes(path):
    return f"{os.path.getsize(path) / 1e6:.1f} MB"


def write(folder, game, fingerprints, readme, windows, playable):
    """Writes index.html and favicon.png into the folder: the page at the site's root, whose apt
    repository lies at apt/, with its screenshots under apt/screenshots/, whose Windows downloads,
    the newest of the builds given as (version, folder), lie at windows/, and, if playable, whose
    game's page lies at play/."""
    facts = metainfo_facts(game.member(METAINFO))
    newest = None
    if windows:
        version, where = max(windows, key=lambda build: build[0])
        names = {"installer": f"plimbs-clock-{version}-win64-setup.exe", "zip": f"plimbs-clock-{version}-win64.zip"}
        newest = {kind: {"name": name, "size": megabytes(os.path.join(where, name))} for kind, name in names.items()}
    environment = jinja2.Environment(
        loader=jinja2.FileSystemLoader(os.path.join(os.path.dirname(__file__), "templates")),
        autoescape=True, undefined=jinja2.StrictUndefined, trim_blocks=True, keep_trailing_newline=True)
    page = environment.get_template("index.html").render(
        facts=facts, install=install_commands(readme), windows=newest, playable=playable,
        keyring=KEYRING, installed_keyring=INSTALLED_KEYRING,
        fingerprints=[" ".join(f[i:i + 4] for i in range(0, len(f), 4)) for f in fingerprints])
    with open(os.path.join(folder, "index.html"), "w", encoding="utf-8") as file:
        file.write(page)
    with open(os.path.join(folder, "favicon.png"), "wb") as file:
        file.write(game.member(ICON))
