"""The served tree: the site, its apt repository under apt/, the Windows downloads under windows/
and the game's page under play/. One publish at a time holds the lock on the folder that holds
the site, where the new state is made beside it, on the same file system; the switch is a few
renames, each of which a client sees whole."""
import fcntl
import os
import re
import shutil
import stat
import sys
import tempfile
import time

from .commands import Refusal

# How long a publish waits for another to end before it gives up.
LOCK_TIMEOUT = 600
# The name of a generation of the dists, the Windows files or the page: a folder under .dists/,
# .windows/ or .play/ that the link dists, windows or play names.
GENERATION = re.compile(r"[0-9]{8}T[0-9]{6}\.[0-9]{9}|earlier")


def say(words):
    """A line for whoever runs the publish; one who stopped reading does not stop it."""
    try:
        print(f"script/publish: {words}", flush=True)
    except BrokenPipeError:
        sys.stdout = open(os.devnull, "w", encoding="utf-8")


def lexists_as(path, kind):
    """Whether the path is there, as a folder, a file or a link (kind), and not as anything else."""
    try:
        mode = os.lstat(path).st_mode
    except FileNotFoundError:
        return False
    checks = {"folder": stat.S_ISDIR, "file": stat.S_ISREG, "link": stat.S_ISLNK}
    if not checks[kind](mode):
        raise Refusal(f"{path} is not a {kind}: the publisher made no such thing, and will not serve it")
    return True


def generation_link(path, folder):
    """The generation a link such as apt/dists names within its folder of generations, or None
    when the path is an earlier publisher's plain folder (or not there at all)."""
    if not os.path.lexists(path) or not os.path.islink(path):
        lexists_as(path, "folder")
        return None
    target = os.readlink(path)
    name = target.removeprefix(folder + "/")
    if not (target.startswith(folder + "/") and GENERATION.fullmatch(name)
            and lexists_as(os.path.join(os.path.dirname(path), target), "folder")):
        raise Refusal(f"{path} links to {target}, which is none of the publisher's generations")
    return name


class Site:
    def __init__(self, path):
        self.path = os.path.realpath(path)
        self.parent = os.path.dirname(self.path)
        self.repo = os.path.join(self.path, "apt")
        self.windows = os.path.join(self.path, "windows")
        self.stage = None

    def lock(self):
        """Holds the lock on the folder that holds the site until the process ends."""
        if not os.path.isdir(self.parent):
            raise Refusal(f"no folder {self.parent} to hold the site")
        self.lock_file = os.open(self.parent, os.O_RDONLY | os.O_DIRECTORY)
        try:
            fcntl.flock(self.lock_file, fcntl.LOCK_EX | fcntl.LOCK_NB)
            return
        except BlockingIOError:
            say(f"waiting for another publish to {self.parent} to end (up to {LOCK_TIMEOUT // 60} minutes)")
        deadline = time.monotonic() + LOCK_TIMEOUT
        while time.monotonic() < deadline:
            time.sleep(0.2)
            try:
                fcntl.flock(self.lock_file, fcntl.LOCK_EX | fcntl.LOCK_NB)
                return
            except BlockingIOError:
                pass
        raise Refusal(f"another publish held {self.parent} for {LOCK_TIMEOUT // 60} minutes; nothing was published")

    def check(self):
        """The tree as the publisher leaves it, before anything is written: links only where it makes
        them, to its own generations; folders where it makes folders."""
        if os.path.exists(self.path):
            lexists_as(self.path, "folder")
            if os.stat(self.path).st_dev != os.stat(self.parent).st_dev:
                raise Refusal(f"{self.path} must lie on the file system of {self.parent}, where the new state is made")
        for folder in (self.repo, os.path.join(self.repo, "pool"),
                       os.path.join(self.repo, "screenshots"), os.path.join(self.repo, ".dists"),
                       os.path.join(self.path, ".play"), os.path.join(self.path, ".windows")):
            lexists_as(folder, "folder")
        for file in (os.path.join(self.repo, "plimbs-clock-archive-keyring.pgp"),
                     os.path.join(self.windows, "SHA256SUMS"), os.path.join(self.path, "index.html")):
            lexists_as(file, "file")
        self.dists_generation = generation_link(os.path.join(self.repo, "dists"), ".dists")
        self.play_generation = generation_link(os.path.join(self.path, "play"), ".play")
        # An earlier publisher's plain folder becomes the generation "earlier" as the link replaces it.
        self.windows_generation = generation_link(self.windows, ".windows") or "earlier"
        for folder in (self.path, self.repo):
            if os.path.exists(folder) and not os.access(folder, os.W_OK | os.X_OK):
                raise Refusal(f"cannot write to {folder}")

    def clear_stale_stages(self):
        """Removes the folders of publishes killed outright, with a word; another user's is left to them."""
        prefix = f".{os.path.basename(self.path)}.publish."
        for name in sorted(os.listdir(self.parent)):
            if name.startswith(prefix):
                path = os.path.join(self.parent, name)
                if os.lstat(path).st_uid != os.getuid():
                    raise Refusal(f"{path}, left by another user's publish, is in the way: remove it")
                shutil.rmtree(path)
                say(f"removed {name}, left by a publish that was stopped")

    def room_left(self):
        """The bytes that the folder around the site still has room for."""
        status = os.statvfs(self.parent)
        return status.f_bavail * status.f_frsize

    def make_stage(self):
        self.stage = tempfile.mkdtemp(prefix=f".{os.path.basename(self.path)}.publish.", dir=self.parent)
        return self.stage

    def remove_stage(self):
        if self.stage:
            shutil.rmtree(self.stage, ignore_errors=True)


def new_generation():
    now = time.time_ns()
    return time.strftime("%Y%m%dT%H%M%S", time.gmtime(now // 10**9)) + f".{now % 10**9:09d}"


def switch_link(link, folder, generation, built, stage):
    """Moves the built folder in as the generation, then points the link at it in one rename."""
    os.makedirs(os.path.join(os.path.dirname(link), folder), exist_ok=True)
    os.chmod(built, 0o755)
    os.rename(built, os.path.join(os.path.dirname(link), folder, generation))
    temporary = os.path.join(stage, os.path.basename(link) + ".link")
    os.symlink(f"{folder}/{generation}", temporary)
    if os.path.isdir(link) and not os.path.islink(link):
        # An earlier publisher's plain folder: a link cannot replace a folder in one rename, so for
        # this once the folder goes first.
        os.rename(link, os.path.join(os.path.dirname(link), folder, "earlier"))
    os.replace(temporary, link)


def remove_generations(folder, *kept):
    for name in os.listdir(folder):
        if name not in kept:
            shutil.rmtree(os.path.join(folder, name))


def replace_if_changed(source, target, mode=0o644):
    """Moves the file in unless the target holds its bytes already."""
    if os.path.isfile(target) and same_bytes(source, target):
        return False
    os.chmod(source, mode)
    os.replace(source, target)
    return True


def same_bytes(first, second):
    with open(first, "rb") as one, open(second, "rb") as other:
        while True:
            a, b = one.read(1 << 20), other.read(1 << 20)
            if a != b:
                return False
            if not a:
                return True
