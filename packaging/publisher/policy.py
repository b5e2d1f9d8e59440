"""What Debian's policy allows in the fields the publisher takes from packages, and the releases it
knows. A field that does not fit is refused, never cleaned up."""
import datetime
import functools
import re

import apt_pkg
import distro_info
from debian.debian_support import Version

from .commands import Refusal, run

# Policy 5.6.1: lower case letters, digits, +, - and ., at least two, starting alphanumerically.
PACKAGE_NAME = re.compile(r"[a-z0-9][a-z0-9+.-]+")
# Policy 5.6.12: [epoch:]upstream[-revision]; the upstream part starts with a digit.
VERSION = re.compile(r"(?:[0-9]+:)?[0-9][A-Za-z0-9.+~-]*")
# A game package's version ends with the Debian release it is built for: 3.0+deb12, 3.0+deb12u1.
RELEASE_SUFFIX = re.compile(r"\+deb([0-9]+)(?:u[0-9]+)?")
# Policy 5.6.2: "Name <address>", on one line.
MAINTAINER = re.compile(r"[^<>\s][^<>\n]*<[^<>@\s]+@[^<>@\s]+>")
# A whole number in ASCII digits.
NUMBER = re.compile(r"[0-9]+")
# Addresses the home page and the packages may name: the web's, and nothing that runs a script.
ADDRESS = re.compile(r"https?://[^\s\"'<>\\]+")


# The fields that relate a package to others (policy 7), which apt must be able to parse: one it
# cannot makes every apt command on a player's machine fail.
RELATIONS = ("Depends", "Pre-Depends", "Recommends", "Suggests", "Enhances", "Breaks",
             "Conflicts", "Provides", "Replaces")
# Installed-Size is in kibibytes; no game is a terabyte.
LARGEST_INSTALLED_SIZE = 1024 ** 3
apt_pkg.init()


def relations(field, value):
    """The package names that a relationship field names, as apt reads them."""
    try:
        parsed = apt_pkg.parse_depends(value, False)
    except ValueError:
        raise Refusal(f"its {field} field {value!r} is no relationship that apt can read") from None
    return {name for alternatives in parsed for name, _version, _relation in alternatives}


def written_otherwise(a, b):
    """Whether two versions are one to dpkg, which compares them by its order, with other bytes:
    apt would keep whichever it read first."""
    return str(a) != str(b) and apt_pkg.version_compare(str(a), str(b)) == 0


def installed_size(value):
    if not NUMBER.fullmatch(value) or int(value) > LARGEST_INSTALLED_SIZE:
        raise Refusal(f"its Installed-Size {value!r} is no number of kibibytes up to {LARGEST_INSTALLED_SIZE}")
    return int(value)


def package_name(value):
    if not PACKAGE_NAME.fullmatch(value):
        raise Refusal(f"{value!r} is no Debian package name")
    return value


def version(value):
    if not VERSION.fullmatch(value) or value.endswith("-"):
        raise Refusal(f"{value!r} is no Debian version")
    return Version(value)


def architecture(value):
    if value != "all" and value not in known_architectures():
        raise Refusal(f"{value!r} is no Debian architecture")
    return value


def maintainer(value):
    if not MAINTAINER.fullmatch(value):
        raise Refusal(f"{value!r} is no maintainer (Name <address>)")
    return value


def address(value):
    if not ADDRESS.fullmatch(value):
        raise Refusal(f"{value!r} is no https: or http: address")
    return value


@functools.cache
def known_architectures():
    return set(run("dpkg-architecture", "-L").decode().split())


@functools.cache
def releases():
    """Debian's releases, as distro-info-data lists them."""
    return distro_info.DebianDistroInfo().get_all(result="object")


def codenames():
    """Debian's release numbers and their codenames."""
    return {release.version: release.series for release in releases() if release.version}


def supported_suite(game_version, today):
    """The codename of a release that a new build may be for: one out, and still supported, long
    term support included, on the day (YYYY-MM-DD)."""
    suite = suite_of(game_version)
    release = next(release for release in releases() if release.series == suite)
    day = datetime.date.fromisoformat(today)
    end = release.eol_lts or release.eol
    if not release.release or release.release > day or (end and end <= day):
        raise Refusal(f"the version {game_version} is for Debian {suite}, which is not out or no longer"
                      f" supported on {today}")
    return suite


def suite_of(game_version):
    """The codename of the Debian release a version of the game is for: 3.0+deb12 is bookworm's."""
    found = RELEASE_SUFFIX.search(str(game_version))
    if not found or found.end() != len(str(game_version)) or found.group(1) not in codenames():
        raise Refusal(f"the version {game_version} names no Debian release (+debNN or +debNNuN at its end)")
    return codenames()[found.group(1)]
