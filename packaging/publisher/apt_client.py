"""A player's apt, reading the staged repository before it is switched in: what apt cannot read, or
reads otherwise than the publisher meant, must never reach players. It runs with a root folder of
its own, so that nothing of this machine's apt is read or changed."""
import os
import tempfile

import apt
import apt_pkg

from .commands import Refusal


def check(repo, keyring, suites):
    """Reads the repository at the folder REPO, signed by the keys in the file KEYRING, as apt
    does, and checks that each suite's indexes hold just its packages, by name and version."""
    with tempfile.TemporaryDirectory(prefix="plimbs-apt-") as root:
        sources = os.path.join(root, "etc", "apt", "sources.list.d")
        os.makedirs(sources)
        os.makedirs(os.path.join(root, "etc", "apt", "preferences.d"))
        os.makedirs(os.path.join(root, "var", "lib", "dpkg"))
        open(os.path.join(root, "var", "lib", "dpkg", "status"), "w", encoding="utf-8").close()
        with open(os.path.join(sources, "plimbs-clock.sources"), "w", encoding="utf-8") as file:
            file.write(f"Types: deb\nURIs: file:{os.path.abspath(repo)}\n"
                       f"Suites: {' '.join(suite.name for suite in suites)}\nComponents: main\n"
                       f"Signed-By: {os.path.abspath(keyring)}\n")
        # The files are this user's to read: apt's own unprivileged user, which root's apt fetches
        # as, may not reach them.
        if os.geteuid() == 0:
            apt_pkg.config.set("APT::Sandbox::User", "root")
        # A player's apt checks the Release's dates, whatever this machine's configuration says.
        for option in ("Acquire::Check-Date", "Acquire::Check-Valid-Until"):
            apt_pkg.config.set(option, "true")
        cache = apt.Cache(rootdir=root)
        try:
            cache.update(raise_on_error=True)
        except (apt.cache.FetchFailedException, SystemError) as error:
            raise Refusal(f"apt cannot read the repository as staged: {error}") from None
        cache.open()
        for suite in suites:
            expected = {(package.name, str(package.version)) for package in suite.packages}
            found = {(version.package.name, version.version) for package in cache
                     for version in package.versions
                     if any(suite.name in (origin.archive, origin.codename) for origin in version.origins)}
            if found != expected:
                raise Refusal(f"apt reads {suite.name} as holding {sorted(found)}, not {sorted(expected)}")
