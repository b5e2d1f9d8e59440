"""The keyring package's post-install script, as dpkg runs it after a Debian upgrade, in a mount
namespace of its own where the system's os-release, the game's apt source and the package's list
of suites are the test's."""
import glob
import os
import subprocess

import pytest

SOURCES = "/etc/apt/sources.list.d/plimbs-clock.sources"
SUITES = "/usr/share/plimbs-clock-archive-keyring/suites"

# Mounts the test's files where the script reads them, then runs it; /usr/share and the sources'
# folder are empty but for them, /etc/os-release is the test's.
RUN = f"""set -e
mount --bind "$WORK/os-release" /usr/lib/os-release
mount --bind "$WORK/sources.list.d" {os.path.dirname(SOURCES)}
mount -t tmpfs none /usr/share
mkdir -p {os.path.dirname(SUITES)}
cp "$WORK/suites" {SUITES}
LC_ALL=C sh "$POSTINST" "$@"
"""


@pytest.fixture(scope="module")
def postinst(published, tmp_path_factory):
    found = glob.glob(os.path.join(published.path, "apt", "pool", "**", "plimbs-clock-archive-keyring_*.deb"),
                      recursive=True)
    assert len(found) == 1, found
    control = tmp_path_factory.mktemp("keyring-control")
    subprocess.run(["dpkg-deb", "-e", found[0], str(control)], check=True)
    return control / "postinst"


@pytest.mark.parametrize("codename, action, suites, served, sources_after, said", [
    ("trixie", "triggered", "bookworm", "bookworm\ntrixie\n", "trixie", "now follows Debian trixie"),
    ("trixie", "configure", "bookworm", "bookworm\ntrixie\n", "trixie", "now follows Debian trixie"),
    ("forky", "triggered", "trixie", "bookworm\ntrixie\n", "trixie", "has no build for Debian forky"),
    ("bookworm", "triggered", "bookworm", "bookworm\ntrixie\n", "bookworm", ""),
    ("trixie", "abort-upgrade", "bookworm", "bookworm\ntrixie\n", "bookworm", ""),
    # Not a codename as Debian writes them: the source is left alone, whatever the list holds.
    ("tri.xie", "triggered", "bookworm", "bookworm\ntri.xie\n", "bookworm", ""),
    ("", "triggered", "bookworm", "bookworm\n\n", "bookworm", ""),
    # A player who removed the source: nothing to follow.
    ("trixie", "triggered", None, "bookworm\ntrixie\n", None, ""),
], ids=["upgraded", "reinstalled", "no build", "same release", "not configuring", "odd codename",
        "no codename", "no source"])
def test_source_follows_the_release(own_mounts, postinst, tmp_path, codename, action, suites, served, sources_after, said):
    (tmp_path / "os-release").write_text(f"ID=debian\nVERSION_CODENAME={codename}\n")
    (tmp_path / "suites").write_text(served)
    (tmp_path / "sources.list.d").mkdir()
    sources = tmp_path / "sources.list.d" / os.path.basename(SOURCES)
    stanza = "Types: deb\nURIs: https://example.invalid/apt/\nSuites: {}\nComponents: main\n"
    if suites is not None:
        sources.write_text(stanza.format(suites))
    done = subprocess.run([*own_mounts, RUN, "postinst", action],
                          env=dict(os.environ, WORK=str(tmp_path), POSTINST=str(postinst)),
                          capture_output=True, text=True, check=False)
    assert done.returncode == 0, done.stderr
    assert (said in done.stdout) if said else done.stdout == ""
    if sources_after is None:
        assert not sources.exists()
    else:
        assert sources.read_text() == stanza.format(sources_after)
