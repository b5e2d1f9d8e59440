"""The package that carries the archive's keys to players, with the suites the repository serves.
Its maintainer, home page and copyright are the game package's, checked; its files are dated the
version's day, so that the same keys give the same package."""
import calendar
import gzip
import hashlib
import os
import re
import time

from debian import deb822
from debian.debian_support import Version

from . import policy, release
from .commands import run
from .release import KEYRING_PACKAGE
from .repository import INSTALLED_KEYRING

# Where the keyring package lists the suites that the repository serves, one a line.
SUITES = f"/usr/share/{KEYRING_PACKAGE}/suites"
DOC = f"/usr/share/doc/{KEYRING_PACKAGE}"

# When Debian is upgraded to another release, this moves the game's apt source to that release's
# suite where the repository serves one: Debian's upgrade leaves other sources as they are, and the
# player would stay on the old release's build. base-files installs os-release anew with every
# release, which triggers it.
POSTINST = f"""#!/bin/sh
# Keeps the game's apt source at the suite of the release that the system runs.
set -e
sources=/etc/apt/sources.list.d/plimbs-clock.sources
[ "$1" = configure ] || [ "$1" = triggered ] || exit 0
[ -f "$sources" ] || exit 0
codename=$(. /etc/os-release && echo "$VERSION_CODENAME")
current=$(sed -n 's/^Suites: *//p' "$sources")
case "$codename" in "$current" | *[!a-z]* | "") exit 0 ;; esac
if grep -qx "$codename" {SUITES}; then
    sed -i "s/^Suites: .*/Suites: $codename/" "$sources"
    echo "Plimb's Clock: the game's apt source now follows Debian $codename, as the system does;"
    echo "Plimb's Clock: 'apt update' and 'apt full-upgrade' bring the game's build for it."
else
    echo "Plimb's Clock: its repository has no build for Debian $codename; the game's apt source"
    echo "Plimb's Clock: stays at $current, and the game at its build for that release."
fi
"""

DESCRIPTION = """OpenPGP keys of Plimb's Clock's apt repository
 The keys that sign the apt repository of the game Plimb's Clock, which its
 apt source trusts for that repository alone. Updates of this package bring a
 key's extended expiry, or the next key of a planned change, before the
 repository needs them."""


def next_version(newest, now):
    """The day's date, numbered on from the day's earlier versions, and after every version made."""
    day = time.strftime("%Y.%m.%d", time.gmtime(now))
    if newest is None or Version(day) > newest:
        return day
    found = re.fullmatch(re.escape(day) + r"(?:\.([0-9]+))?", str(newest))
    if found:
        return f"{day}.{int(found.group(1) or 0) + 1}"
    return f"{newest}.1"  # the newest is dated after today: the clock went back


def carries(package, keyring, suites):
    """Whether a keyring package holds these keys and suites."""
    return (package.member("." + INSTALLED_KEYRING) == keyring
            and package.member("." + SUITES) == suites)


def build(keyring, suites, version, game, tree, output):
    """Builds the package of a version into the folder output, and gives its path."""
    epoch = calendar.timegm(time.strptime(".".join(version.split(".")[:3]), "%Y.%m.%d"))
    maintainer = policy.maintainer(game.control["Maintainer"])
    files = {
        INSTALLED_KEYRING: keyring,
        SUITES: suites,
        f"{DOC}/copyright": game.member("./usr/share/doc/plimbs-clock/copyright"),
        f"{DOC}/changelog.gz": gzip.compress(
            f"{KEYRING_PACKAGE} ({version}) unstable; urgency=medium\n\n"
            f"  * The archive's keys as of this day.\n\n"
            f" -- {maintainer}  {time.strftime('%a, %d %b %Y %H:%M:%S +0000', time.gmtime(epoch))}\n"
            .encode(), 9, mtime=0),
    }
    control = deb822.Deb822()
    control["Package"] = KEYRING_PACKAGE
    control["Version"] = version
    control["Architecture"] = "all"
    control["Multi-Arch"] = "foreign"
    control["Maintainer"] = maintainer
    control["Section"] = "misc"
    control["Priority"] = "optional"
    control["Homepage"] = policy.address(game.control["Homepage"])
    control["Description"] = DESCRIPTION
    md5sums = "".join(f"{hashlib.md5(data).hexdigest()}  {path[1:]}\n" for path, data in sorted(files.items()))
    files.update({
        "/DEBIAN/control": control.dump().encode(),
        "/DEBIAN/md5sums": md5sums.encode(),
        # base-files installs os-release anew with every release.
        "/DEBIAN/triggers": b"interest-noawait /usr/lib/os-release\n",
        "/DEBIAN/postinst": POSTINST.encode(),
    })
    for path, data in files.items():
        os.makedirs(os.path.dirname(tree + path), mode=0o755, exist_ok=True)
        with open(tree + path, "wb") as file:
            file.write(data)
        os.chmod(tree + path, 0o755 if path == "/DEBIAN/postinst" else 0o644)
    for folder, folders, names in os.walk(tree):
        for name in folders + names:
            os.utime(os.path.join(folder, name), (epoch, epoch), follow_symlinks=False)
        os.chmod(folder, 0o755)
        os.utime(folder, (epoch, epoch))
    path = os.path.join(output, f"{KEYRING_PACKAGE}_{version}_all.deb")
    run("dpkg-deb", "--root-owner-group", "-Zxz", "-b", tree, path,
        env=dict(os.environ, SOURCE_DATE_EPOCH=str(epoch)))
    return release.read_package(path)
