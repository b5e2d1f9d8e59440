"""The apt repository's indexes, written by Debian's tools: apt-ftparchive the Packages, Contents
and Release files, appstream-generator the DEP-11 catalog that software centres read. Each output
is checked against what it must list: the tools return 0 when their writes fail."""
import email.utils
import glob
import gzip
import io
import json
import lzma
import os
import tarfile
import time

from debian import deb822

from . import release
from .commands import Refusal, run

POOL = release.pool_folder(release.GAME_PACKAGE)
KEYRING_POOL = release.pool_folder(release.KEYRING_PACKAGE)
KEYRING = f"{release.KEYRING_PACKAGE}.pgp"
# Where players' apt finds the keys: the package's file, which the install instructions put there
# first.
INSTALLED_KEYRING = f"/usr/share/keyrings/{KEYRING}"
# How many versions of each package an index lists: the current one and the one before.
KEPT_VERSIONS = 2
# The catalog's icon sizes, cached in the repository for software centres.
ICON_SIZES = ("48x48", "128x128")


def newest(packages, count=KEPT_VERSIONS):
    return sorted(packages, key=lambda package: package.version, reverse=True)[:count]


def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as file:
        file.write(data)


def write_compressed(path, data, xz=False):
    """The file, and its gzip (and xz) copies; the uncompressed one stays, since apt fetches an
    optional index only if the Release file lists its uncompressed name."""
    write(path, data)
    write(path + ".gz", gzip.compress(data, 9, mtime=0))
    if xz:
        write(path + ".xz", lzma.compress(data, preset=9))


class Suite:
    """A suite of the repository: the kept versions of the game built for one Debian release, and
    of the keyring package."""

    def __init__(self, name, games, keyrings):
        self.name = name
        self.games = newest(games)
        self.packages = self.games + newest(keyrings)
        self.architectures = sorted({game.architecture for game in self.games})

    def write_indexes(self, repo, work):
        """Packages and Contents for each architecture, from a pool of the suite's own packages, at
        the same paths as in the repository: apt-ftparchive indexes a directory."""
        tree = os.path.join(work, self.name)
        for package in self.packages:
            os.makedirs(os.path.dirname(os.path.join(tree, package.pool_path)), exist_ok=True)
            os.link(package.path, os.path.join(tree, package.pool_path))
        main = os.path.join(repo, "dists", self.name, "main")
        for arch in self.architectures:
            packages = run("apt-ftparchive", "--arch", arch, "packages", "pool", cwd=tree)
            listed = {paragraph["Filename"] for paragraph in deb822.Packages.iter_paragraphs(packages, use_apt_pkg=False)}
            expected = {package.pool_path for package in self.packages if package.architecture in (arch, "all")}
            if listed != expected:
                raise Refusal(f"apt-ftparchive indexed {sorted(listed)} for {self.name} {arch},"
                              f" not {sorted(expected)}")
            write_compressed(os.path.join(main, f"binary-{arch}", "Packages"), packages, xz=True)
            contents = run("apt-ftparchive", "--arch", arch, "contents", "pool", cwd=tree)
            if not contents:
                raise Refusal(f"apt-ftparchive listed no contents for {self.name} {arch}")
            write_compressed(os.path.join(main, f"Contents-{arch}"), contents)

    def write_release(self, repo, now):
        """The Release file, listing and hashing every index, with by-hash copies: apt-ftparchive
        keeps those of the last three publishes, for clients that fetched an InRelease just before
        a publish and ask for its indexes after it. Its Date is later than the last one's, or apt
        would keep the lists it has."""
        folder = os.path.join(repo, "dists", self.name)
        date = int(now)
        previous_path = os.path.join(folder, "Release")
        if os.path.exists(previous_path):
            with open(previous_path, "rb") as previous:
                stamp = deb822.Release(previous).get("Date")
            if stamp:
                date = max(date, int(email.utils.parsedate_to_datetime(stamp).timestamp()) + 1)
        # The last publish's signed files are no index of this one.
        for name in ("Release", "InRelease", "Release.gpg"):
            if os.path.exists(os.path.join(folder, name)):
                os.unlink(os.path.join(folder, name))
        options = {
            "Origin": "Plimb's Clock", "Label": "Plimb's Clock", "Suite": self.name,
            "Codename": self.name, "Architectures": " ".join(self.architectures),
            "Components": "main", "Description": f"Plimb's Clock for Debian's {self.name}",
            "Date": time.strftime("%a, %d %b %Y %H:%M:%S +0000", time.gmtime(date)),
        }
        arguments = [f"-oAPT::FTPArchive::Release::{field}={value}" for field, value in options.items()]
        text = run("apt-ftparchive", *arguments, "-oAPT::FTPArchive::DoByHash=true", "release", folder)
        named = {entry["name"] for entry in deb822.Release(text).get("SHA256", [])}
        for arch in self.architectures:
            if f"main/binary-{arch}/Packages" not in named:
                raise Refusal(f"apt-ftparchive's Release for {self.name} names no main/binary-{arch}/Packages")
        write(previous_path, text)
        return text

    def sources(self, address):
        """The apt source a player installs: this suite, trusted with its own keys alone."""
        return (f"Types: deb\nURIs: {address}\nSuites: {self.name}\nComponents: main\n"
                f"Signed-By: {INSTALLED_KEYRING}\n").encode()


def write_catalog(repo, work, suites):
    """The DEP-11 catalog of every suite, with its icons, as software centres read it. The
    project's name becomes the catalog's Origin, plimbs-clock-CODENAME-main. Offline, the generator
    would drop screenshots it cannot download; without downloads it keeps their own addresses,
    which are the repository's."""
    os.makedirs(work)
    config = {
        "ProjectName": "plimbs-clock", "ArchiveRoot": repo, "Backend": "debian", "MetadataType": "YAML",
        "Features": {"noDownloads": True, "optimizePNGSize": False, "metadataTimestamps": False,
                     "processFonts": False, "processGStreamer": False, "processLocale": False,
                     "immutableSuites": False},
        "Icons": {size: {"cached": True, "remote": False} for size in ICON_SIZES},
        "Suites": {suite.name: {"sections": ["main"], "architectures": suite.architectures}
                   for suite in suites},
    }
    write(os.path.join(work, "asgen-config.json"), json.dumps(config).encode())
    for suite in suites:
        run("appstream-generator", "process", "--workspace", work, suite.name)
        data = os.path.join(work, "export", "data", suite.name, "main")
        dep11 = os.path.join(repo, "dists", suite.name, "main", "dep11")
        for arch in suite.architectures:
            with gzip.open(os.path.join(data, f"Components-{arch}.yml.gz")) as components:
                catalog = components.read()
            if b"\nPackage: plimbs-clock\n" not in catalog:
                raise Refusal(f"appstream-generator's catalog for {suite.name} {arch} lacks the game")
            write_compressed(os.path.join(dep11, f"Components-{arch}.yml"), catalog)
        made = set()
        for tarball in sorted(glob.glob(os.path.join(data, "icons-*.tar.gz"))):
            icons = repacked_icons(tarball)
            # Sizes the game has no icon for get none.
            if icons is not None:
                name = os.path.basename(tarball).removesuffix(".gz")
                write_compressed(os.path.join(dep11, name), icons)
                made.add(name.removeprefix("icons-").removesuffix(".tar"))
        for size in ICON_SIZES:
            if size not in made:
                raise Refusal(f"appstream-generator made no {size} icons for {suite.name}")


def repacked_icons(path):
    """The generator's icon tarball packed again with a fixed time, owner and order, so that the
    same catalog gives the same bytes; None if it holds no icon."""
    with tarfile.open(path) as source:
        members = sorted((member for member in source.getmembers() if member.isfile()),
                         key=lambda member: member.name)
        files = [(member.name, source.extractfile(member).read()) for member in members]
    if not files:
        return None
    packed = io.BytesIO()
    with tarfile.open(fileobj=packed, mode="w", format=tarfile.GNU_FORMAT) as tar:
        for name, data in files:
            info = tarfile.TarInfo(name)
            info.size, info.mode, info.mtime = len(data), 0o644, 0
            tar.addfile(info, io.BytesIO(data))
    return packed.getvalue()


def suites_of(games, keyrings):
    by_suite = {}
    for game in games:
        by_suite.setdefault(release.suite(game), []).append(game)
    return [Suite(name, by_suite[name], keyrings) for name in sorted(by_suite)]
