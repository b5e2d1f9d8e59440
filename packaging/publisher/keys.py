"""The archive's keys: the secret one that signs, through sqop, and the public ones that players
trust, read and merged by gpg in a home folder of its own, never the user's."""
import dataclasses
import fcntl
import os
import shutil
import subprocess
import tempfile
import time

from .commands import Refusal, ToolFailed, run

# A key this close to its expiry is warned of on every publish: players' apt refuses the
# repository once it has expired.
WARNING_DAYS = 30
DAY = 24 * 3600


@dataclasses.dataclass(frozen=True)
class Key:
    fingerprint: str
    expires: int | None  # seconds since the epoch, or None for never
    secret: bool

    def expiry(self):
        return time.strftime("%Y-%m-%d %H:%M UTC", time.gmtime(self.expires))


# Each gpg home is held by a lock on its folder while its publish runs: a publish killed outright
# leaves folders, and agents, that nobody holds and the next publish knows for stale. A lock, not
# a process number, since publishes in other PID namespaces (release roots) share TMPDIR.
HOME_PREFIX = "plimbs-gpg."


def _hold(path):
    """A descriptor that holds the lock on the folder at path, or None if another holds it or the
    folder is gone (or another folder has its name now)."""
    try:
        descriptor = os.open(path, os.O_RDONLY | os.O_DIRECTORY | os.O_NOFOLLOW)
    except OSError:
        return None  # gone, or no folder
    try:
        fcntl.flock(descriptor, fcntl.LOCK_EX | fcntl.LOCK_NB)
        held, named = os.fstat(descriptor), os.lstat(path)
        if (held.st_dev, held.st_ino) == (named.st_dev, named.st_ino):
            return descriptor
    except OSError:
        pass  # held by another, or removed while we took it
    os.close(descriptor)
    return None


class KeyHome:
    """A gpg home folder of its own, removed when done. Its path stays short: gpg keeps its
    sockets there."""

    # A publish clearing stale homes may take a new one's lock before its maker does: then the
    # maker removes that one and makes another, a few times at most.
    TRIES = 5

    def __enter__(self):
        for _ in range(self.TRIES):
            path = tempfile.mkdtemp(prefix=HOME_PREFIX)
            try:
                descriptor = os.open(path, os.O_RDONLY | os.O_DIRECTORY | os.O_NOFOLLOW)
                try:
                    fcntl.flock(descriptor, fcntl.LOCK_EX | fcntl.LOCK_NB)
                except OSError:
                    os.close(descriptor)
                    raise
            except BlockingIOError:
                shutil.rmtree(path, ignore_errors=True)
                continue
            except OSError as error:
                shutil.rmtree(path, ignore_errors=True)
                raise Refusal(f"cannot hold a gpg home in {os.path.dirname(path)}:"
                              f" {error.strerror}") from None
            self.path, self.lock = path, descriptor
            return self
        raise Refusal(f"no gpg home of its own in {tempfile.gettempdir()}: other publishes took"
                      f" {self.TRIES} in a row")

    def __exit__(self, *_):
        run("gpgconf", "--homedir", self.path, "--kill", "all")
        shutil.rmtree(self.path, ignore_errors=True)
        os.close(self.lock)

    def gpg(self, *arguments, input=b""):
        return run("gpg", "--homedir", self.path, "--batch", "--no-auto-check-trustdb", *arguments,
                   input=input)


def clear_stale_homes():
    """Ends the agents of the gpg homes that killed publishes left, and removes the homes."""
    folder = tempfile.gettempdir()
    for name in sorted(os.listdir(folder)):
        path = os.path.join(folder, name)
        if not name.startswith(HOME_PREFIX):
            continue
        try:
            if os.lstat(path).st_uid != os.getuid():
                continue
        except FileNotFoundError:
            continue  # a publish that ended meanwhile removed it
        lock = _hold(path)
        if lock is None:
            continue  # its publish still runs
        try:
            subprocess.run(["gpgconf", "--homedir", path, "--kill", "all"], capture_output=True, check=False)
            shutil.rmtree(path, ignore_errors=True)
        finally:
            os.close(lock)


def primary_keys(colons):
    """The primary keys in gpg's colon listing, in its order."""
    keys, primary = [], None
    for record in colons.decode(errors="replace").splitlines():
        fields = record.split(":")
        if fields[0] in ("pub", "sec"):
            primary = (int(fields[6]) if fields[6] else None, fields[0] == "sec")
        elif fields[0] == "fpr" and primary is not None:
            keys.append(Key(fields[9], *primary))
            primary = None
        elif fields[0] in ("sub", "ssb"):
            primary = None
    return keys


def keys_in(data):
    """The primary keys in an OpenPGP key file's bytes."""
    with KeyHome() as home:
        return primary_keys(home.gpg("--with-colons", "--show-keys", input=data))


def merged_keyring(files, dropped):
    """A keyring of the keys in the files' bytes, less those dropped: each key once, its
    signatures from every file merged (so a key whose expiry was extended carries the extension),
    in the order of their fingerprints, so that the same keys give the same bytes."""
    with KeyHome() as home:
        for data in files:
            home.gpg("--quiet", "--import", input=data)
        for fingerprint in dropped:
            home.gpg("--yes", "--quiet", "--delete-keys", fingerprint)
        kept = sorted(key.fingerprint for key in primary_keys(home.gpg("--with-colons", "--list-keys")))
        return b"".join(home.gpg("--export", fingerprint) for fingerprint in kept)


class Signer:
    """The archive's secret key, from the file PLIMBS_ARCHIVE_KEY names, unlocked with the passphrase
    in the file PLIMBS_ARCHIVE_KEY_PASSWORD names, if any. Proven by a test signature before
    anything is written; neither the key nor the passphrase is ever printed."""

    def __init__(self, key_file, password_file, now):
        if not key_file:
            raise Refusal("PLIMBS_ARCHIVE_KEY must name the file that holds the archive's secret key")
        if not (os.path.isfile(key_file) and os.access(key_file, os.R_OK)):
            raise Refusal("cannot read the key file that PLIMBS_ARCHIVE_KEY names")
        self.unlock = []
        if password_file:
            if not (os.path.isfile(password_file) and os.access(password_file, os.R_OK)):
                raise Refusal("cannot read the passphrase file that PLIMBS_ARCHIVE_KEY_PASSWORD names")
            self.unlock = ["--with-key-password", password_file]
        self.key_file = key_file
        with open(key_file, "rb") as file:
            secret = file.read()
        try:
            keys = keys_in(secret)
        except ToolFailed as failure:
            # gpg's own reason, unless it is that there is no key at all.
            if "no valid OpenPGP data" not in str(failure):
                raise Refusal(f"gpg cannot read the key file that PLIMBS_ARCHIVE_KEY names: {failure}") from None
            keys = []
        if len(keys) != 1:
            raise Refusal("the file that PLIMBS_ARCHIVE_KEY names holds "
                          + ("no OpenPGP key" if not keys else f"{len(keys)} keys, not the archive's one"))
        self.key = keys[0]
        if self.key.expires is not None and self.key.expires <= now:
            raise Refusal(f"the archive's key {self.key.fingerprint} expired on {self.key.expiry()}:"
                          " extend its expiry (gpg --quick-set-expire) and export it again")
        self.certificate = run("sqop", "extract-cert", "--no-armor", input=secret)
        self._prove()

    def _prove(self):
        try:
            self.sign_detached(b"a test signature\n")
        except ToolFailed as failure:
            if failure.status == 79:
                raise Refusal("the file that PLIMBS_ARCHIVE_KEY names holds no secret key that can sign"
                              " (a public key?)") from None
            if failure.status == 67:
                if not self.unlock:
                    raise Refusal("the archive's key is locked by a passphrase: name the file that"
                                  " holds it in PLIMBS_ARCHIVE_KEY_PASSWORD") from None
                raise Refusal("the passphrase in the file that PLIMBS_ARCHIVE_KEY_PASSWORD names does"
                              " not unlock the key") from None
            raise

    def sign_detached(self, data):
        return run("sqop", "sign", "--as=text", *self.unlock, self.key_file, input=data)

    def sign_clear(self, data):
        return run("sqop", "inline-sign", "--as=clearsigned", *self.unlock, self.key_file, input=data)
