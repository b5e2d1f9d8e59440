"""Fixtures for the publisher's tests: the game's package and variants of it made with dpkg-deb,
throwaway keys, and a publish run as a player's maintainer runs it, through script/publish."""
import glob
import os
import shutil
import subprocess
import zipfile

import pytest

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__)))))
PUBLISH = os.path.join(ROOT, "script", "publish")
METAINFO = "usr/share/metainfo/org.example.PlimbsClock.metainfo.xml"


def pytest_configure(config):
    with open("/etc/os-release", encoding="utf-8") as release:
        if "VERSION_CODENAME=bookworm\n" not in release.read():
            pytest.exit("skipped: the repository is published from Debian 12", returncode=77)
    if not glob.glob(os.path.join(os.environ["PLIMBS_PACKAGES"], "plimbs-clock_*.deb")):
        pytest.exit(f"skipped: no package of the game in {os.environ['PLIMBS_PACKAGES']}, which the package"
                    " tests build", returncode=77)
    missing = subprocess.run([os.path.join(ROOT, "script", "bootstrap"), "--missing", "publish"],
                             capture_output=True, text=True, check=False)
    if missing.returncode != 0:
        pytest.exit(f"skipped: needs {missing.stdout.strip()}, which script/test installs", returncode=77)


def run(*command, **options):
    return subprocess.run(command, capture_output=True, text=True, check=True, **options)


@pytest.fixture(scope="session")
def own_mounts():
    """The command that runs a shell script in a mount namespace of its own, as its root: which a
    plain chroot or a container may not give, where the tests that need it skip."""
    command = ["unshare", "--mount", "--map-root-user"]
    if subprocess.run([*command, "true"], capture_output=True, check=False).returncode != 0:
        pytest.skip("needs a mount namespace, which this machine does not give")
    return [*command, "sh", "-c"]


@pytest.fixture(scope="session")
def game():
    """The game's package for Debian 12, as the build made it."""
    found = sorted(glob.glob(os.path.join(os.environ["PLIMBS_PACKAGES"], "plimbs-clock_*+deb12_*.deb")))
    assert found, "no package of the game to publish"
    return found[0]


class Builds:
    """Variants of the game's package: its fields or its metainfo changed."""

    def __init__(self, game, folder):
        self.folder = folder
        self.tree = os.path.join(folder, "unpacked")
        run("dpkg-deb", "-R", game, self.tree)
        with open(os.path.join(self.tree, "DEBIAN", "control"), encoding="utf-8") as control:
            self.control = control.read()
        with open(os.path.join(self.tree, METAINFO), encoding="utf-8") as metainfo:
            self.metainfo = metainfo.read()

    def make(self, version, name=None, fields=None, metainfo=None, extra=None):
        """A package of this version (fields and metainfo replaced as given, and with an extra
        file at the path given), under the file name given or Debian's own."""
        control = self.control.replace("Version: 3.0+deb12\n", f"Version: {version}\n")
        for field, value in (fields or {}).items():
            lines = [line for line in control.splitlines() if not line.startswith(f"{field}:")]
            control = "\n".join([f"{field}: {value}"] + lines) + "\n"
        with open(os.path.join(self.tree, "DEBIAN", "control"), "w", encoding="utf-8") as file:
            file.write(control)
        with open(os.path.join(self.tree, METAINFO), "w", encoding="utf-8") as file:
            file.write(metainfo(self.metainfo) if metainfo else self.metainfo)
        folder = os.path.join(self.folder, f"build-{len(os.listdir(self.folder))}")
        os.makedirs(folder)
        path = os.path.join(folder, name or f"plimbs-clock_{version}_amd64.deb")
        added = os.path.join(self.tree, extra.lstrip("/")) if extra else None
        if added:
            os.makedirs(os.path.dirname(added), exist_ok=True)
            with open(added, "w", encoding="utf-8") as file:
                file.write("not the game's\n")
        run("dpkg-deb", "--root-owner-group", "--nocheck", "-b", self.tree, path)
        if added:
            os.unlink(added)
        return path


@pytest.fixture(scope="session")
def builds(game, tmp_path_factory):
    return Builds(game, str(tmp_path_factory.mktemp("builds")))


class Keys:
    def __init__(self, folder):
        self.folder = folder

    def secret(self, name, *options):
        path = os.path.join(self.folder, f"{name}.key")
        if not os.path.exists(path):
            with open(path, "wb") as key:
                key.write(subprocess.run(["sqop", "generate-key", *options, f"{name} <{name}@test.invalid>"],
                                         capture_output=True, check=True).stdout)
        return path

    def public(self, name):
        path = os.path.join(self.folder, f"{name}.cert")
        with open(self.secret(name), "rb") as secret, open(path, "wb") as cert:
            cert.write(subprocess.run(["sqop", "extract-cert"], stdin=secret, capture_output=True,
                                      check=True).stdout)
        return path

    def locked(self, name):
        """A secret key locked by a passphrase, as (its file, the passphrase's file)."""
        password = os.path.join(self.folder, f"{name}.password")
        if not os.path.exists(password):
            with open(os.open(password, os.O_WRONLY | os.O_CREAT, 0o600), "w", encoding="utf-8") as file:
                file.write(f"the passphrase of {name}\n")
        return self.secret(name, "--with-key-password", password), password

    def fingerprint(self, name):
        return fingerprints(self.public(name))[0]

    def by_gpg(self, name, expiry, when=None):
        """A key made by gpg, expiring as gpg's expiry says, made at the time given (gpg's
        --faked-system-time), exported as a secret key."""
        path = os.path.join(self.folder, f"{name}.key")
        home = os.path.join(self.folder, f"gpg-{name}")
        os.makedirs(home, mode=0o700)
        faked = [f"--faked-system-time={when}"] if when else []
        gpg = ["gpg", "--homedir", home, "--batch", "--pinentry-mode", "loopback", "--passphrase", "", *faked]
        run(*gpg, "--quick-generate-key", f"{name} <{name}@test.invalid>", "ed25519", "sign", expiry)
        with open(path, "wb") as key:
            key.write(subprocess.run([*gpg, "--export-secret-keys"], capture_output=True, check=True).stdout)
        run("gpgconf", "--homedir", home, "--kill", "all")
        return path


def fingerprints(path):
    home = os.path.join(os.path.dirname(path), "gpg-read")
    os.makedirs(home, mode=0o700, exist_ok=True)
    colons = run("gpg", "--homedir", home, "--batch", "--with-colons", "--show-keys", path).stdout
    found, primary = [], False
    for line in colons.splitlines():
        fields = line.split(":")
        if fields[0] in ("pub", "sec"):
            primary = True
        elif fields[0] == "fpr" and primary:
            found.append(fields[9])
            primary = False
    return sorted(found)


@pytest.fixture(scope="session")
def keys(tmp_path_factory):
    return Keys(str(tmp_path_factory.mktemp("keys")))


class Site:
    """A site folder and the publishes to it."""

    def __init__(self, folder, keys):
        self.folder = folder
        self.path = os.path.join(folder, "www")
        self.keys = keys
        os.makedirs(folder, exist_ok=True)

    def environment(self, key):
        """The publish's environment: the key a name of this session's keys, a key file's path, or
        a key file's path and its passphrase file's."""
        key, password = key if isinstance(key, tuple) else (key, None)
        environment = dict(os.environ, PLIMBS_ARCHIVE_KEY=key if os.path.isabs(key) else self.keys.secret(key),
                           PLIMBS_REPOSITORY_URL="https://example.invalid/apt/")
        if password:
            environment["PLIMBS_ARCHIVE_KEY_PASSWORD"] = password
        return environment

    def publish(self, *files, key="archive", options=(), check=True, **popen):
        """Runs script/publish; gives its exit status, what it printed and its errors."""
        streams = {"stdout": subprocess.PIPE, "stderr": subprocess.PIPE, **popen}
        done = subprocess.run([PUBLISH, *options, self.path, *files], env=self.environment(key), text=True,
                              check=False, **streams)
        if check:
            assert done.returncode == 0, done.stderr
        return done

    def start(self, *files, key="archive", **popen):
        """Starts script/publish, and gives its process."""
        return subprocess.Popen([PUBLISH, self.path, *files], env=self.environment(key), text=True, **popen)

    def snapshot(self):
        """Every path under the site folder with its type, link target, mode and bytes."""
        found = []
        for folder, folders, names in os.walk(self.folder):
            for name in sorted(folders + names):
                path = os.path.join(folder, name)
                status = os.lstat(path)
                entry = (os.path.relpath(path, self.folder), status.st_mode)
                if os.path.islink(path):
                    entry += (os.readlink(path),)
                elif os.path.isfile(path):
                    with open(path, "rb") as file:
                        entry += (file.read(),)
                found.append(entry)
        return sorted(found)

    def file(self, *parts):
        with open(os.path.join(self.path, *parts), "rb") as file:
            return file.read()


@pytest.fixture
def site(tmp_path, keys):
    return Site(str(tmp_path / "site"), keys)


@pytest.fixture(scope="session")
def published(tmp_path_factory, keys, game):
    """A site with the game published once, to copy for tests that start from one."""
    made = Site(str(tmp_path_factory.mktemp("published")), keys)
    made.publish(game, *windows_build(made.folder, "3.0"))
    return made


@pytest.fixture
def republished(published, site):
    """A copy of the site published once."""
    shutil.copytree(published.folder, site.folder, symlinks=True, dirs_exist_ok=True)
    return site


def windows_build(folder, version, text="", entries=None):
    """A stand-in Windows build of the version: a zip and an installer whose bytes name it."""
    os.makedirs(os.path.join(folder, f"windows-{version}{text}"), exist_ok=True)
    base = os.path.join(folder, f"windows-{version}{text}", f"plimbs-clock-{version}-win64")
    with zipfile.ZipFile(base + ".zip", "w") as archive:
        for entry in entries or [f"plimbs-clock-{version}-win64/readme.txt"]:
            archive.writestr(entry, f"the game {version}{text}\n")
    with open(base + "-setup.exe", "wb") as installer:
        installer.write(f"MZ the installer of {version}{text}".encode())
    return [base + ".zip", base + "-setup.exe"]


def web_build(folder, version, page="<!DOCTYPE html><script src=\"play.js\"></script>\n"):
    """A stand-in web build of the version: the files its page loads, whose bytes name it, the
    program beginning as WebAssembly does, a manifest, and the page given."""
    build = os.path.join(folder, f"web-{version}", f"plimbs-clock-{version}-web")
    os.makedirs(os.path.join(build, "licenses", "qt6-base"))
    for name in ("play.js", "plimbs-clock.js", "qtloader.js", "service-worker.js", "build.json",
                 "licenses/qt6-base/copyright"):
        with open(os.path.join(build, name), "w", encoding="utf-8") as file:
            file.write(f"the game {version}: {name}\n")
    with open(os.path.join(build, "plimbs-clock.wasm"), "wb") as program:
        program.write(b"\0asm\1\0\0\0" + f"the game {version}".encode())
    with open(os.path.join(build, "index.html"), "w", encoding="utf-8") as file:
        file.write(page)
    with open(os.path.join(build, "manifest.webmanifest"), "w", encoding="utf-8") as file:
        file.write(f'{{"name": "the game {version}", "start_url": "./"}}\n')
    return build
