"""What a release is: the game's Debian packages, one or more per suite; the Windows builds, each
a zip and an installer of one version; and the web build. Each is read and checked whole before
anything is written; the names it is published under are made here from its checked fields,
never taken from the files' own names."""
import dataclasses
import gzip
import html.parser
import json
import os
import re
import stat
import time
import urllib.parse
import zipfile

import brotli
from debian import debfile
from debian.debian_support import Version

from . import policy
from .commands import Refusal

GAME_PACKAGE = "plimbs-clock"
# The package that carries the archive's keys to players, so that a renewed or a new key reaches
# them as an ordinary update.
KEYRING_PACKAGE = "plimbs-clock-archive-keyring"
WINDOWS_NAME = re.compile(r"plimbs-clock-([0-9][0-9A-Za-z.+~]*)-win64(\.zip|-setup\.exe)")
WEB_NAME = re.compile(r"plimbs-clock-([0-9][0-9A-Za-z.+~]*)-web")
# The files a web build must hold, and the only ones its page loads by name.
WEB_FILES = ("index.html", "play.js", "plimbs-clock.js", "plimbs-clock.wasm", "qtloader.js",
             "service-worker.js", "build.json", "manifest.webmanifest")
# The files that script/web gives copies a server may send compressed, each a brotli (.br) and a
# gzip (.gz) copy of its file beside it.
WEB_COMPRESSED = ("index.html", "play.js", "plimbs-clock.js", "qtloader.js", "service-worker.js",
                  "plimbs-clock.wasm")
WEB_COPIES = {f"{name}.{kind}": name for name in WEB_COMPRESSED for kind in ("br", "gz")}
# What else script/web makes, which a web build may hold: the icons, the words for hosts and the
# licences; nothing else is published.
WEB_EXTRAS = re.compile(r"favicon\.png|icon(-192|-512)?\.png|HOSTING\.txt|LICENSE\.txt|SOURCES\.txt"
                        r"|licenses/[^/].*")
# No page needs more: a larger one is not what script/web makes.
WEB_BUILD_LIMIT = 64 * 1024 * 1024
WASM_MAGIC = b"\0asm"


def pool_folder(name):
    """Where Debian's archives keep a package: under its first letter and its name."""
    return f"pool/main/{name[0]}/{name}"


@dataclasses.dataclass(frozen=True)
class DebianPackage:
    path: str
    name: str
    version: Version
    architecture: str
    control: dict
    files: tuple = ()

    @property
    def pool_name(self):
        """Debian's name for the file: the version without its epoch."""
        version = str(self.version).split(":", 1)[-1]
        return f"{self.name}_{version}_{self.architecture}.deb"

    @property
    def pool_path(self):
        return f"{pool_folder(self.name)}/{self.pool_name}"

    def member(self, path):
        """A file's bytes from the package's data."""
        try:
            content = debfile.DebFile(self.path).data.get_content(path)
        except Exception as error:  # python-debian raises what tarfile and its own readers do
            raise Refusal(f"{os.path.basename(self.path)}: cannot read {path}: {error}") from None
        if content is None:
            raise Refusal(f"{os.path.basename(self.path)} holds no {path}")
        return content


def read_package(path):
    """A Debian package's control fields, checked against policy."""
    shown = os.path.basename(path)
    if not os.path.isfile(path):
        raise Refusal(f"no such package: {path}")
    try:
        deb = debfile.DebFile(path)
        control = deb.debcontrol()
        # Reading the whole of the data proves the file is not cut short.
        files = tuple(member.name.removeprefix(".") for member in deb.data.tgz().getmembers())
    except Exception as error:  # python-debian raises what tarfile, ar and its own readers do
        raise Refusal(f"{shown} is no readable Debian package ({error})") from None
    try:
        name = policy.package_name(control.get("Package", ""))
        version = policy.version(control.get("Version", ""))
        architecture = policy.architecture(control.get("Architecture", ""))
    except Refusal as refusal:
        raise Refusal(f"{shown}: {refusal}") from None
    return DebianPackage(path, name, version, architecture, dict(control), files)


def read_game_package(path):
    package = read_package(path)
    shown = os.path.basename(path)
    if package.name != GAME_PACKAGE:
        raise Refusal(f"{shown} is not the game's package but {package.name}")
    control = package.control
    try:
        policy.supported_suite(package.version, time.strftime("%Y-%m-%d", time.gmtime()))
        policy.maintainer(control.get("Maintainer", ""))
        policy.address(control.get("Homepage", ""))
        # Fields by which the game would stand in for the keys' package, or push it out.
        displacing = set()
        for field in policy.RELATIONS:
            if field in control:
                names = policy.relations(field, control[field])
                if field in ("Provides", "Conflicts", "Breaks", "Replaces"):
                    displacing |= names
        if "Installed-Size" in control:
            policy.installed_size(control["Installed-Size"])
    except Refusal as refusal:
        raise Refusal(f"{shown}: {refusal}") from None
    # The game is removed as any program is, and never stands in for the keys' package or pushes it
    # out, which would take the players' trust in the repository with it.
    for field in ("Essential", "Protected"):
        if control.get(field, "no").lower() != "no":
            raise Refusal(f"{shown} says {field}: {control[field]}, which the game must not be")
    # A game is optional: apt installs a package of a higher priority on its own.
    if control.get("Priority") in ("required", "important", "standard"):
        raise Refusal(f"{shown} says Priority: {control['Priority']}, which the game must not be")
    if KEYRING_PACKAGE in displacing:
        raise Refusal(f"{shown} provides, conflicts with, breaks or replaces {KEYRING_PACKAGE},"
                      " which the game must not")
    for file in package.files:
        if KEYRING_PACKAGE in file or file.startswith("/etc/apt/"):
            raise Refusal(f"{shown} holds {file}, which is the keys' package's to carry")
    return package


def suite(package):
    return policy.suite_of(package.version)


@dataclasses.dataclass(frozen=True)
class WindowsBuild:
    version: Version
    zip: str
    installer: str

    @property
    def names(self):
        return {self.zip: f"plimbs-clock-{self.version}-win64.zip",
                self.installer: f"plimbs-clock-{self.version}-win64-setup.exe"}


def windows_version(name):
    """The version a Windows file's name gives, or None."""
    found = WINDOWS_NAME.fullmatch(name)
    return policy.version(found.group(1)) if found else None


def outside(entry):
    """Whether a zip entry would unpack outside its folder, read as Windows reads a path: either
    slash divides it, and a name's trailing dots and spaces go (".. " and "..." are "..")."""
    parts = entry.replace("\\", "/").split("/")
    return (entry.startswith(("/", "\\")) or re.match(r"[A-Za-z]:", entry) is not None
            or any(part.rstrip(". ") != part and part.rstrip(". ") in ("", ".") for part in parts)
            or ".." in parts)


def check_zip(path, shown):
    try:
        with zipfile.ZipFile(path) as archive:
            broken = archive.testzip()
            entries = archive.infolist()
    except (zipfile.BadZipFile, OSError) as error:
        raise Refusal(f"{shown} is no zip archive ({error})") from None
    if broken is not None:
        raise Refusal(f"{shown}: {broken} is damaged")
    for entry in entries:
        if outside(entry.filename):
            raise Refusal(f"{shown} holds {entry.filename!r}, which would unpack outside its folder")
        # Unpacked where links are kept, a link leads wherever it says.
        if stat.S_ISLNK(entry.external_attr >> 16):
            raise Refusal(f"{shown} holds {entry.filename!r}, a link, which the game's folder holds none of")


def read_windows_builds(paths):
    """The Windows builds among the files, each version's zip and installer together."""
    found = {}
    for path in paths:
        shown = os.path.basename(path)
        version = windows_version(shown)
        if version is None:
            raise Refusal(f"{shown} is neither a Debian package nor a Windows build of the game"
                          " (plimbs-clock-VERSION-win64.zip or -win64-setup.exe)")
        if not os.path.isfile(path):
            raise Refusal(f"no such file: {path}")
        kind = "zip" if shown.endswith(".zip") else "installer"
        if kind == "zip":
            check_zip(path, shown)
        else:
            with open(path, "rb") as program:
                if program.read(2) != b"MZ":
                    raise Refusal(f"{shown} is no Windows program")
        pair = found.setdefault(str(version), {})
        if kind in pair:
            raise Refusal(f"two {kind}s of Windows version {version}")
        pair[kind] = path
    builds = []
    for version, pair in found.items():
        if len(pair) != 2:
            missing = "installer" if "zip" in pair else "zip"
            raise Refusal(f"the Windows build {version} comes without its {missing}:"
                          " publish its zip and its installer together")
        builds.append(WindowsBuild(Version(version), pair["zip"], pair["installer"]))
    return builds


@dataclasses.dataclass(frozen=True)
class WebBuild:
    path: str
    version: Version


# Where a page's elements name addresses, as browsers read them.
ADDRESS_ATTRIBUTES = {"src", "href", "poster", "data", "action", "formaction", "ping", "manifest",
                      "cite", "background", "longdesc", "lowsrc", "xlink:href"}
CANDIDATE_ATTRIBUTES = {"srcset", "imagesrcset"}
CSS_ADDRESS = re.compile(r"""url\(\s*(['"]?)(.*?)\1\s*\)|@import\s+(['"])(.*?)\3""",
                         re.IGNORECASE | re.DOTALL)
# A refresh's content: its seconds, then the address, quoted or not, after "url=" or not.
REFRESH = re.compile(r"""\s*\d*(?:\.\d*)?\s*[;,]?\s*(?:url\s*=\s*)?(['"]?)(.*?)\1\s*$""",
                     re.IGNORECASE | re.DOTALL)


class _Addresses(html.parser.HTMLParser):
    """The addresses that a page names: in its elements' attributes (srcset's candidates each), a
    refresh's, its base's, and those of its style sheets and style attributes."""

    def __init__(self):
        super().__init__()
        self.found = []
        self.in_style = False

    def css(self, text):
        self.found += [match.group(2) or match.group(4) for match in CSS_ADDRESS.finditer(text)]

    def handle_starttag(self, tag, attrs):
        attributes = dict(attrs)
        for name, value in attrs:
            if value is None:
                continue
            if name in ADDRESS_ATTRIBUTES:
                self.found.append(value)
            elif name in CANDIDATE_ATTRIBUTES:
                self.found += [candidate.split()[0] for candidate in value.split(",") if candidate.split()]
            elif name == "style":
                self.css(value)
        if tag == "meta" and (attributes.get("http-equiv") or "").lower() == "refresh":
            self.found.append(REFRESH.match(attributes.get("content") or "").group(2))
        self.in_style = tag == "style"

    def handle_endtag(self, tag):
        self.in_style = False

    def handle_data(self, data):
        if self.in_style:
            self.css(data)


def leads_elsewhere(address):
    """Whether an address leads off the page's own host or files, as a browser resolves it: tabs
    and newlines dropped, backslashes taken for slashes, a scheme (data:, javascript:) or a host."""
    cleaned = re.sub(r"[\t\n\r]", "", address).strip(" \f\x00").replace("\\", "/")
    parts = urllib.parse.urlsplit(cleaned)
    return bool(parts.scheme or parts.netloc or cleaned.startswith("//"))


def foreign_address(page):
    """The first address in a page that leads off its own host, or None."""
    parser = _Addresses()
    parser.feed(page)
    parser.close()
    return next((address for address in parser.found if leads_elsewhere(address)), None)


# Where the page is served, for reading what its manifest names as a browser does.
PAGE_PLACE = "https://publisher.invalid/play/"


def manifest_elsewhere(manifest):
    """What the web app manifest, read as JSON, names outside the page's own folder, or None."""
    base = urllib.parse.urljoin(PAGE_PLACE, "manifest.webmanifest")
    named = [manifest.get("scope", "./"), manifest.get("start_url", "./")]
    icons = manifest.get("icons")
    if isinstance(icons, list):
        named += [icon.get("src", "") for icon in icons if isinstance(icon, dict)]
    for address in named:
        if not isinstance(address, str) or leads_elsewhere(address) or \
                not urllib.parse.urljoin(base, address.replace("\\", "/")).startswith(PAGE_PLACE):
            return repr(address)
    return None


def check_copies(path, shown, copies):
    """Each compressed copy is its file to the byte, as a server would send it in its place."""
    for copy in copies:
        with open(os.path.join(path, copy), "rb") as compressed, \
                open(os.path.join(path, WEB_COPIES[copy]), "rb") as plain:
            data, expected = compressed.read(), plain.read()
        try:
            decoded = brotli.decompress(data) if copy.endswith(".br") else gzip.decompress(data)
        except (brotli.error, OSError, EOFError, ValueError):
            decoded = None
        if decoded != expected:
            raise Refusal(f"{shown}: {copy} is not {WEB_COPIES[copy]} compressed, which a server"
                          " would send in its place")


def read_web_build(path):
    path = path.rstrip("/")
    shown = os.path.basename(path)
    if not os.path.isdir(path) or os.path.islink(path):
        raise Refusal(f"no such web build: {path}")
    found = WEB_NAME.fullmatch(shown)
    if not found:
        raise Refusal(f"{shown} is not a web build of the game (plimbs-clock-VERSION-web)")
    for name in WEB_FILES:
        file = os.path.join(path, name)
        if not os.path.isfile(file) or os.path.islink(file):
            raise Refusal(f"{shown} holds no {name}")
    # Served as it is to everyone: each file one the build makes, readable by all already and no
    # other name of a file elsewhere, and nothing that points elsewhere.
    size = 0
    for folder, folders, files in os.walk(path):
        for name in folders + files:
            inner = os.path.relpath(os.path.join(folder, name), path)
            mode = os.lstat(os.path.join(folder, name))
            if not (stat.S_ISREG(mode.st_mode) or stat.S_ISDIR(mode.st_mode)):
                raise Refusal(f"{shown} holds {inner}, which is neither a file nor a folder")
            if not (inner in WEB_FILES or inner == "licenses" or inner in WEB_COPIES
                    or WEB_EXTRAS.fullmatch(inner)):
                raise Refusal(f"{shown} holds {inner}, which no web build of the game holds")
            if stat.S_ISREG(mode.st_mode) and mode.st_nlink != 1:
                raise Refusal(f"{shown} holds {inner}, a file with another name elsewhere")
            if not mode.st_mode & stat.S_IROTH:
                raise Refusal(f"{shown} holds {inner}, which not everyone may read")
            size += mode.st_size
    if size > WEB_BUILD_LIMIT:
        raise Refusal(f"{shown} holds {size} bytes, more than a web build of the game does ({WEB_BUILD_LIMIT})")
    with open(os.path.join(path, "plimbs-clock.wasm"), "rb") as program:
        if program.read(len(WASM_MAGIC)) != WASM_MAGIC:
            raise Refusal(f"{shown}: plimbs-clock.wasm is no WebAssembly")
    check_copies(path, shown, [copy for copy in WEB_COPIES if os.path.isfile(os.path.join(path, copy))])
    with open(os.path.join(path, "index.html"), encoding="utf-8", errors="replace") as page:
        elsewhere = foreign_address(page.read())
    if elsewhere:
        raise Refusal(f"{shown}: its page loads {elsewhere}, from another host")
    with open(os.path.join(path, "manifest.webmanifest"), encoding="utf-8", errors="replace") as file:
        try:
            manifest = json.loads(file.read())
        except ValueError:
            manifest = None
    if not isinstance(manifest, dict):
        raise Refusal(f"{shown}: its manifest is no JSON object")
    elsewhere = manifest_elsewhere(manifest)
    if elsewhere:
        raise Refusal(f"{shown}: its manifest names {elsewhere}, outside the page's own folder")
    return WebBuild(path, policy.version(found.group(1)))
