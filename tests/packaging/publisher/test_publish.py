"""What a publish makes: the pool under Debian's names with every indexed package in place, by-hash
indexes, a Release dated later on every publish, a catalog with its icons, the keys served and
carried as they change, the newest two Windows versions by version order; and a publish that
waits for another, warns of a key near its expiry, and ends well when its reader goes away."""
import fcntl
import glob
import hashlib
import os
import pathlib
import re
import signal
import struct
import subprocess
import tarfile
import tempfile
import time
import email.utils

import pytest

from debian import deb822

from conftest import PUBLISH, fingerprints, windows_build

APT = "apt"
DISTS = os.path.join(APT, "dists", "bookworm")


def packages(site):
    with open(os.path.join(site.path, DISTS, "main", "binary-amd64", "Packages"), "rb") as index:
        return list(deb822.Packages.iter_paragraphs(index, use_apt_pkg=False))


def release_date(site):
    with open(os.path.join(site.path, DISTS, "Release"), "rb") as release:
        return email.utils.parsedate_to_datetime(deb822.Release(release)["Date"]).timestamp()


def test_pool_holds_every_indexed_package_under_debian_names(site, builds, game):
    odd = builds.make("3.0+deb12u1", name="-plimbs clock (1)..deb")
    site.publish(game, odd)
    listed = {paragraph["Filename"]: paragraph["SHA256"] for paragraph in packages(site)}
    assert set(listed) == {"pool/main/p/plimbs-clock/plimbs-clock_3.0+deb12_amd64.deb",
                           "pool/main/p/plimbs-clock/plimbs-clock_3.0+deb12u1_amd64.deb",
                           f"pool/main/p/plimbs-clock-archive-keyring/plimbs-clock-archive-keyring_{time.strftime('%Y.%m.%d', time.gmtime())}_all.deb"}
    for path, digest in listed.items():
        assert hashlib.sha256(site.file(APT, path)).hexdigest() == digest
    with open(os.path.join(site.path, DISTS, "Release"), "rb") as file:
        release = deb822.Release(file)
    assert release["Architectures"] == "amd64" and release["Acquire-By-Hash"] == "yes"
    index = hashlib.sha256(site.file(DISTS, "main", "binary-amd64", "Packages")).hexdigest()
    assert site.file(DISTS, "main", "binary-amd64", "by-hash", "SHA256", index) == \
        site.file(DISTS, "main", "binary-amd64", "Packages")


def test_release_dated_later_on_every_publish(republished):
    first = release_date(republished)
    republished.publish()
    assert release_date(republished) > first


@pytest.mark.parametrize("ahead, served", [
    # From a clock a little ahead, within what apt allows: the next publish still dates later.
    (5, True),
    # From a clock an hour ahead: a Release dated later is one that players' apt refuses for now.
    (3600, False),
], ids=["seconds", "an hour"])
def test_release_dated_later_than_a_clock_ahead(republished, ahead, served):
    path = os.path.join(republished.path, DISTS, "Release")
    date = time.time() + ahead
    with open(path, encoding="utf-8") as file:
        text = re.sub(r"Date: .*", "Date: " + email.utils.formatdate(date, usegmt=True), file.read())
    with open(path, "w", encoding="utf-8") as file:
        file.write(text)
    done = republished.publish(check=False)
    if served:
        assert done.returncode == 0, done.stderr
        assert release_date(republished) > date
    else:
        assert done.returncode == 1 and "not valid yet" in done.stderr, done.stderr
        with open(path, encoding="utf-8") as file:
            assert file.read() == text


def png_size(data):
    assert data.startswith(b"\x89PNG\r\n\x1a\n")
    return struct.unpack(">II", data[16:24])


def test_catalog_lists_the_game_with_its_icons(republished):
    dep11 = os.path.join(republished.path, DISTS, "main", "dep11")
    for size in (48, 128):
        with tarfile.open(os.path.join(dep11, f"icons-{size}x{size}.tar.gz")) as icons:
            members = [member for member in icons.getmembers() if member.isfile()]
            assert members and all(member.mtime == 0 and member.uid == 0 for member in members)
            assert png_size(icons.extractfile(members[0]).read()) == (size, size)
    assert b"Package: plimbs-clock\n" in republished.file(DISTS, "main", "dep11", "Components-amd64.yml")


def keyring_package_keys(site):
    newest = max(paragraph["Version"] for paragraph in packages(site)
                 if paragraph["Package"] == "plimbs-clock-archive-keyring")
    deb = os.path.join(site.path, APT, "pool/main/p/plimbs-clock-archive-keyring",
                       f"plimbs-clock-archive-keyring_{newest}_all.deb")
    keyring = os.path.join(site.folder, "carried.pgp")
    with open(keyring, "wb") as file:
        file.write(subprocess.run(["dpkg-deb", "--fsys-tarfile", deb], capture_output=True, check=True).stdout)
    with tarfile.open(keyring) as tar:
        data = tar.extractfile("./usr/share/keyrings/plimbs-clock-archive-keyring.pgp").read()
    with open(keyring, "wb") as file:
        file.write(data)
    return fingerprints(keyring)


def test_keys_served_and_carried_as_they_change(republished, keys):
    archive, following = keys.fingerprint("archive"), keys.fingerprint("next")
    republished.publish(options=["--add-key", keys.public("next")])
    served = os.path.join(republished.path, APT, "plimbs-clock-archive-keyring.pgp")
    assert fingerprints(served) == sorted([archive, following])
    assert keyring_package_keys(republished) == sorted([archive, following])
    republished.publish(key="next", options=["--drop-key", archive.lower()])
    assert fingerprints(served) == [following]
    assert keyring_package_keys(republished) == [following]


def test_windows_keeps_the_newest_two_by_version(republished):
    # By plain order, 3.10 would come before 3.8.
    for version in ("3.8", "3.9", "3.10"):
        republished.publish(*windows_build(republished.folder, version))
    names = sorted(name for name in os.listdir(os.path.join(republished.path, "windows")))
    assert names == ["SHA256SUMS", "plimbs-clock-3.10-win64-setup.exe", "plimbs-clock-3.10-win64.zip",
                     "plimbs-clock-3.9-win64-setup.exe", "plimbs-clock-3.9-win64.zip"]
    page = republished.file("index.html").decode()
    assert 'href="windows/plimbs-clock-3.10-win64-setup.exe"' in page and "3.9-win64" not in page


@pytest.mark.parametrize("earlier_folder", [False, True], ids=["link", "an earlier publisher's folder"])
def test_windows_files_switch_with_one_rename(republished, earlier_folder):
    # A link to a generation of its own, which one rename replaces: a publish stopped at any point
    # leaves the old zip, installer and sums, or the new.
    windows = os.path.join(republished.path, "windows")
    if earlier_folder:
        target = os.path.realpath(windows)
        os.unlink(windows)
        os.rename(target, windows)
    before = os.path.basename(os.readlink(windows)) if not earlier_folder else "earlier"
    republished.publish(*windows_build(republished.folder, "3.1"))
    target = os.readlink(windows)
    assert re.fullmatch(r"\.windows/[0-9T.]+", target)
    # The generation before stays for one publish, for downloads that read its SHA256SUMS.
    generations = os.path.join(republished.path, ".windows")
    assert sorted(os.listdir(generations)) == sorted([os.path.basename(target), before])
    republished.publish()
    assert os.path.basename(target) in os.listdir(generations) and before not in os.listdir(generations)
    assert sorted(os.listdir(windows)) == ["SHA256SUMS", "plimbs-clock-3.0-win64-setup.exe",
                                           "plimbs-clock-3.0-win64.zip", "plimbs-clock-3.1-win64-setup.exe",
                                           "plimbs-clock-3.1-win64.zip"]


@pytest.mark.parametrize("lasting, days, warned", [("10d", 10, True), ("2y", 730, False)],
                         ids=["near its expiry", "long-lived"])
def test_key_near_its_expiry_warned_of_with_its_date(site, keys, game, lasting, days, warned):
    key = keys.by_gpg(f"lasting-{lasting}", lasting)
    done = site.publish(game, key=key)
    expiry = time.strftime("%Y-%m-%d", time.gmtime(time.time() + days * 24 * 3600))
    found = re.search(rf"warning: the archive's key [0-9A-F]{{40}} expires on {expiry}", done.stdout)
    assert bool(found) == warned, done.stdout
    assert ("warning:" in done.stdout) == warned


def test_waits_for_another_publish_and_says_so(republished):
    parent = os.open(republished.folder, os.O_RDONLY)
    fcntl.flock(parent, fcntl.LOCK_EX)
    waiting = republished.start(stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    line = waiting.stdout.readline()
    assert "waiting for another publish" in line
    assert waiting.poll() is None
    os.close(parent)
    out, err = waiting.communicate(timeout=120)
    assert waiting.returncode == 0, err


def test_reader_gone_does_not_fail_a_publish(republished, builds):
    reader, writer = os.pipe()
    os.close(reader)
    done = republished.publish(builds.make("3.0+deb12u5"), stdout=writer, check=False)
    os.close(writer)
    assert done.returncode == 0, done.stderr
    assert any(paragraph["Version"] == "3.0+deb12u5" for paragraph in packages(republished))


@pytest.mark.parametrize("stopping", [signal.SIGTERM, signal.SIGINT, signal.SIGHUP],
                         ids=lambda number: signal.Signals(number).name)
def test_stopped_before_the_switch_leaves_the_tree_and_no_stage(republished, builds, stopping):
    before = republished.snapshot()
    later = builds.make("3.0+deb12u7")
    running = republished.start(later, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    copied = os.path.join(republished.folder, ".www.publish.*", "new", "dists", "bookworm")
    while running.poll() is None and not glob.glob(copied):
        time.sleep(0.01)
    running.send_signal(stopping)
    # As a shell reports a process that the signal ended.
    assert running.wait(timeout=120) == 128 + stopping, running.stderr.read()
    assert republished.snapshot() == before


def test_next_publish_ends_the_agents_and_homes_that_a_killed_one_left(site, game, monkeypatch):
    # A short TMPDIR, as gpg's sockets need (below).
    short = pathlib.Path(tempfile.mkdtemp(prefix="plimbs-test.", dir="/tmp"))
    monkeypatch.setenv("TMPDIR", str(short))
    left = short / "plimbs-gpg.left"
    left.mkdir(mode=0o700)
    subprocess.run(["gpg-agent", "--homedir", str(left), "--daemon"], check=True,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    # One that a publish running elsewhere holds, as one in a release root's PID namespace would,
    # where its process number means nothing here.
    held = short / "plimbs-gpg.held"
    held.mkdir(mode=0o700)
    holder = os.open(held, os.O_RDONLY | os.O_DIRECTORY)
    fcntl.flock(holder, fcntl.LOCK_EX)

    def agents():
        found = []
        for pid in filter(str.isdecimal, os.listdir("/proc")):
            try:
                with open(f"/proc/{pid}/cmdline", "rb") as command:
                    if str(left).encode() in command.read():
                        found.append(pid)
            except OSError:
                pass  # a process that ended meanwhile
        return found
    assert agents()
    site.publish(game)
    assert not left.exists() and not agents()
    assert held.is_dir()
    os.close(holder)
    held.rmdir()
    short.rmdir()  # nothing else is left in it


def test_a_key_that_gpg_cannot_read_is_refused_with_gpg_s_reason(site, game, tmp_path, monkeypatch):
    # gpg keeps its agent's socket in its home, whose path a long TMPDIR makes longer than a
    # socket's may be.
    long = tmp_path / ("t" * 100)
    long.mkdir()
    monkeypatch.setenv("TMPDIR", str(long))
    done = site.publish(game, check=False)
    assert done.returncode == 1
    assert "gpg cannot read the key file that PLIMBS_ARCHIVE_KEY names: gpg" in done.stderr, done.stderr
    assert "holds no OpenPGP key" not in done.stderr


@pytest.mark.parametrize("room, message", [
    # Less than the game's package: its copy into the new state fails.
    ("half the game", r"script/publish: cannot write \S+/\.www\.publish\.[^/]+/new/pool/\S+\.deb: No space left on device"),
    # Room for the packages, not for the catalog that appstream-generator makes.
    ("1536k", r"script/publish: the file system of \S+, where the new state is made, is full \([0-9]+ KiB free\):"
              r" appstream-generator could not finish"),
], ids=["copy", "tool"])
def test_a_full_disk_is_said_so(own_mounts, tmp_path, keys, game, room, message):
    # On a file system of its own, this small, in a mount namespace of the test's.
    folder = tmp_path / "small"
    folder.mkdir()
    size = f"{os.path.getsize(game) // 2048}k" if room == "half the game" else room
    environment = dict(os.environ, PLIMBS_ARCHIVE_KEY=keys.secret("archive"),
                       PLIMBS_REPOSITORY_URL="https://example.invalid/apt/")
    done = subprocess.run([*own_mounts, f'mount -t tmpfs -o size={size} none "$1" && exec "$2" "$1/www" "$3"', "full",
                           str(folder), PUBLISH, game],
                          env=environment, capture_output=True, text=True, check=False)
    assert done.returncode == 1, done.stderr
    assert re.fullmatch(message + "\n", done.stderr), done.stderr
    assert game not in done.stderr
