"""Publishes Debian packages of the game, its Windows builds and its web build to the game's web
site in SITE_DIR, which holds the home page at its root, the signed apt repository under apt/, the
Windows downloads under windows/ and the game's page under play/, creating it or updating it; with
no file, publishes the same anew (after the key's expiry was extended, say):
  PLIMBS_ARCHIVE_KEY=SECRET_KEY_FILE [PLIMBS_ARCHIVE_KEY_PASSWORD=FILE] \\
      script/publish [--add-key PUBLIC_KEY_FILE] [--drop-key FINGERPRINT] SITE_DIR [FILE...]
where a FILE is a .deb, what script/windows makes (plimbs-clock-VERSION-win64.zip and
plimbs-clock-VERSION-win64-setup.exe, together) or the folder that script/web makes
(plimbs-clock-VERSION-web), which replaces the page that play/ held.

One suite per Debian release, named by its codename and taken from each package's version
(3.0+deb12 is for bookworm), listing the current and the previous build, and the keyring package
plimbs-clock-archive-keyring, which carries the keys players trust: with Packages, Contents, the
DEP-11 catalog and its icons, and a Release file with by-hash copies, signed with the key as
InRelease and Release.gpg. At the repository's root, the same keys as
plimbs-clock-archive-keyring.pgp, the screenshots the catalog names under screenshots/, and a ready
dists/CODENAME/plimbs-clock.sources for players. The address in it is PLIMBS_REPOSITORY of
cmake/Addresses.cmake, or $PLIMBS_REPOSITORY_URL when set. The home page, index.html, is made from
the newest game package's metainfo, the README's install commands and the keys. windows/ holds the
Windows files of the newest two versions and SHA256SUMS, their checksums, clear-signed with the
archive's key.

The repository keeps the key it was first published with: another key is refused until a publish
with --add-key (one key a file) has made players trust it beside the current one; once they have
had time to update, a publish signed with the new key and --drop-key OLD_FINGERPRINT ends the
change. A key that expires within 30 days is warned of on every publish.

A publish is all or nothing, as a client sees it: everything is checked, the key included, by a
test signature, before anything is written; the new state is made beside the site, on the same
file system, and switched in with renames; one publish runs at a time. Neither the key nor the
passphrase is ever printed."""
import errno
import os
import sys

from . import publish
from .commands import Refusal, run

USAGE = ("usage: PLIMBS_ARCHIVE_KEY=SECRET_KEY_FILE script/publish [--add-key PUBLIC_KEY_FILE]"
         " [--drop-key FINGERPRINT] SITE_DIR [DEB... WINDOWS_FILE... WEB_FOLDER]")
ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))


def arguments(words):
    added, dropped = [], []
    while words and words[0].startswith("-"):
        option = words.pop(0)
        if option not in ("--add-key", "--drop-key") or not words:
            raise Refusal(USAGE)
        (added if option == "--add-key" else dropped).append(words.pop(0))
    if not words:
        raise Refusal(USAGE)
    return added, dropped, words[0], words[1:]


def release_codename():
    with open("/etc/os-release", encoding="utf-8") as release:
        for line in release:
            if line.startswith("VERSION_CODENAME="):
                return line.split("=", 1)[1].strip().strip('"')
    return ""


def main():
    try:
        added, dropped, site, files = arguments(sys.argv[1:])
        # The catalog's format follows the generator's AppStream: Debian 13's loses the
        # developer's name for Debian 12's clients, so the oldest supported release makes it.
        if release_codename() != "bookworm":
            raise Refusal("publishes from Debian 12 (bookworm) only, whose catalog every supported release reads")
        address = os.environ.get("PLIMBS_REPOSITORY_URL") or run(
            "cmake", "-DPRINT=PLIMBS_REPOSITORY", "-P", os.path.join(ROOT, "cmake", "Addresses.cmake")).decode().strip()
        publish.publish(publish.Request(site, files, added, dropped, os.environ.get("PLIMBS_ARCHIVE_KEY", ""),
                                        os.environ.get("PLIMBS_ARCHIVE_KEY_PASSWORD", ""), address, ROOT))
    except Refusal as refusal:
        sys.exit(f"script/publish: {refusal}")
    except OSError as error:
        if error.errno in (errno.ENOSPC, errno.EDQUOT):
            # A copy names its source first and its target second: the target could not be written.
            written = error.filename2 or error.filename
            sys.exit(f"script/publish: cannot write {written}: {error.strerror}")
        where = f"{error.filename}: " if error.filename else ""
        sys.exit(f"script/publish: {where}{error.strerror or error}")


main()
