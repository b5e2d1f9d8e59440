"""A publish: everything checked before anything is written, the new state made beside the site,
then switched in. What no client reads any more goes last."""
import dataclasses
import hashlib
import os
import re
import shutil
import signal
import time

from debian import deb822

from . import apt_client, home_page, keyring_package, keys, policy, release, repository, site
from .commands import Refusal, ToolFailed
from .release import KEYRING_PACKAGE
from .repository import KEYRING, KEYRING_POOL, POOL
from .site import say

FINGERPRINT = re.compile(r"[0-9A-F]{40}")
SCREENSHOTS = ("game", "menu")
# How many Windows versions windows/ keeps: the current one and the one before.
KEPT_WINDOWS = 2
# Less room than this left where the new state is made, when a tool fails: the file system is full.
FULL = 1 << 20
STOPPING = (signal.SIGTERM, signal.SIGINT, signal.SIGHUP)


class Stopped(BaseException):
    """A signal that stops the publish before the switch: the stage goes, the tree stays."""


def stop(number, _frame):
    raise Stopped(number)


@dataclasses.dataclass
class Request:
    site: str
    files: list
    added: list
    dropped: list
    key: str
    password: str
    address: str
    root: str  # the source tree, for the README and the screenshots


def added_key(path, now):
    """A key to add, one a file, public and valid."""
    try:
        with open(path, "rb") as file:
            data = file.read()
    except OSError as error:
        raise Refusal(f"cannot read the key to add, {path}: {error.strerror}") from None
    try:
        found = keys.keys_in(data)
    except Refusal:
        found = []
    if len(found) != 1:
        raise Refusal(f"{path} holds {len(found) or 'no'} OpenPGP key{'s' if len(found) != 1 else ''}:"
                      " add keys one at a time, each in a file of its own")
    key = found[0]
    if key.secret:
        raise Refusal(f"{path} holds the secret key {key.fingerprint}: add its public part alone"
                      " (sqop extract-cert)")
    if key.expires is not None and key.expires <= now:
        raise Refusal(f"the key {key.fingerprint} in {path} expired on {key.expiry()}")
    return data, key


def sort_inputs(files):
    debs, windows, web = [], [], None
    for file in files:
        if file.endswith(".deb"):
            debs.append(file)
        elif file.endswith(("-web", "-web/")):
            if web is not None:
                raise Refusal(f"two web builds: {web} and {file}")
            web = file
        else:
            windows.append(file)
    return debs, windows, web


def read_pool(repo):
    """The packages in the served pool, each under the name the publisher gave it."""
    packages = []
    for folder in (POOL, KEYRING_POOL):
        path = os.path.join(repo, folder)
        if not os.path.isdir(path):
            continue
        for name in sorted(os.listdir(path)):
            site.lexists_as(os.path.join(path, name), "file")
            package = release.read_package(os.path.join(path, name))
            if package.pool_path != f"{folder}/{name}":
                raise Refusal(f"the pool holds {folder}/{name}, which is {package.pool_path}")
            packages.append(package)
    pool = os.path.join(repo, "pool")
    if os.path.isdir(pool):
        for folder, folders, names in os.walk(pool):
            for name in names:
                inner = os.path.relpath(os.path.join(folder, name), repo)
                if os.path.dirname(inner) not in (POOL, KEYRING_POOL):
                    raise Refusal(f"the pool holds {inner}, which the publisher made no room for")
    return packages


def same_name_same_bytes(path, target, what):
    if os.path.lexists(target) and not site.same_bytes(path, target):
        raise Refusal(f"{os.path.basename(target)} is already {what} with other bytes; give the new build a new version")


def link_tree(source, target):
    """The files of a tree as hard links: published files never change."""
    for folder, _folders, names in os.walk(source):
        inner = os.path.join(target, os.path.relpath(folder, source))
        os.makedirs(inner, exist_ok=True)
        for name in names:
            os.link(os.path.join(folder, name), os.path.join(inner, name))


def copy_served(source, target):
    """A copy everyone may read, files 644 and folders 755."""
    for folder, _folders, names in os.walk(source):
        inner = os.path.join(target, os.path.relpath(folder, source))
        os.makedirs(inner, exist_ok=True)
        os.chmod(inner, 0o755)
        for name in names:
            shutil.copyfile(os.path.join(folder, name), os.path.join(inner, name))
            os.chmod(os.path.join(inner, name), 0o644)


def sha256(path):
    with open(path, "rb") as file:
        return hashlib.file_digest(file, "sha256").hexdigest()


def windows_files(folder):
    """The Windows files in a folder, by version."""
    versions = {}
    for name in sorted(os.listdir(folder)):
        version = release.windows_version(name)
        if version is not None:
            versions.setdefault(version, []).append(name)
    return versions


def named_by_indexes(dists):
    """The pool files that the Packages indexes name, current and kept by hash."""
    named = set()
    for folder, _folders, names in os.walk(dists):
        if not any(part.startswith("binary-") for part in os.path.relpath(folder, dists).split(os.sep)):
            continue
        for name in names:
            with open(os.path.join(folder, name), "rb") as index:
                data = index.read()
            if data.startswith(b"Package: "):
                named.update(stanza["Filename"]
                             for stanza in deb822.Packages.iter_paragraphs(data.decode(), use_apt_pkg=False))
    return named


def publish(request):
    now = time.time()
    keys.clear_stale_homes()
    signer = keys.Signer(request.key, request.password, now)
    if signer.key.expires is not None and signer.key.expires - now < keys.WARNING_DAYS * keys.DAY:
        say(f"warning: the archive's key {signer.key.fingerprint} expires on {signer.key.expiry()}; players'"
            " apt refuses the repository from then on: extend its expiry and publish before then")
    added = [added_key(path, now) for path in request.added]
    dropped = [fingerprint.upper() for fingerprint in request.dropped]
    for fingerprint in dropped:
        if not FINGERPRINT.fullmatch(fingerprint):
            raise Refusal(f"{fingerprint} is no key's fingerprint (40 hexadecimal digits)")
    debs, windows_paths, web_path = sort_inputs(request.files)
    games = [release.read_game_package(path) for path in debs]
    given = {}
    for game in games:
        if game.pool_name in given and not site.same_bytes(given[game.pool_name].path, game.path):
            raise Refusal(f"{game.pool_name} is given twice, with other bytes")
        given[game.pool_name] = game
    games = list(given.values())
    windows = release.read_windows_builds(windows_paths)
    web = release.read_web_build(web_path) if web_path else None
    address = policy.address(request.address)

    # From here on, one publish at a time: what the served tree holds is checked under the lock.
    served = site.Site(request.site)
    served.lock()
    served.clear_stale_stages()
    served.check()
    repo = served.repo
    pool = read_pool(repo)
    for game in games:
        same_name_same_bytes(game.path, os.path.join(repo, game.pool_path), "in the pool")
        for other in pool + games:
            if other.name == game.name and policy.written_otherwise(other.version, game.version):
                raise Refusal(f"{game.version} is the version {other.version} written otherwise, to dpkg:"
                              " give the new build a new version")
    for build in windows:
        for path, name in build.names.items():
            same_name_same_bytes(path, os.path.join(served.windows, name), "published")
    published_keyring = os.path.join(repo, KEYRING)
    previous = []
    if os.path.exists(published_keyring):
        with open(published_keyring, "rb") as file:
            previous = [file.read()]
    elif pool or os.path.lexists(os.path.join(repo, "dists")):
        raise Refusal(f"{repo} is a repository without its keys, {KEYRING}: restore them from a backup"
                      " before publishing, or players' apt would meet another key")
    previous_keys = [key for data in previous for key in keys.keys_in(data)]
    trusted = {key.fingerprint for key in previous_keys} | {key.fingerprint for _data, key in added}
    signer_fingerprint = signer.key.fingerprint
    if previous and signer_fingerprint not in trusted:
        raise Refusal(f"the repository is signed with {' '.join(sorted(k.fingerprint for k in previous_keys))},"
                      f" not with {signer_fingerprint}; to change keys, first publish with --add-key and"
                      " the new key's public part")
    for fingerprint in dropped:
        if fingerprint not in trusted:
            raise Refusal(f"no key {fingerprint} to drop")
        if fingerprint == signer_fingerprint:
            raise Refusal(f"cannot drop {signer_fingerprint}, the key that signs this publish")

    for number in STOPPING:
        signal.signal(number, stop)
    try:
        generation = build_and_switch(request, served, served.make_stage(), signer, previous, added,
                                      dropped, games, pool, windows, web, address, now)
    except Stopped as stopped:
        # As a shell reports a process that a signal ended.
        raise SystemExit(128 + stopped.args[0]) from None
    except ToolFailed as failure:
        # A tool that ran out of room says so in its own words, when it says so at all.
        free = served.room_left()
        if free < FULL:
            raise Refusal(f"the file system of {served.parent}, where the new state is made, is full"
                          f" ({free // 1024} KiB free): {failure.tool} could not finish") from None
        raise
    finally:
        served.remove_stage()
    prune_and_report(served, generation, web, signer_fingerprint)


def build_and_switch(request, served, stage, signer, previous, added, dropped, games, pool,
                     windows, web, address, now):
    """Makes the new state in the stage, phase by phase, then switches the site to it."""
    keyring = keys.merged_keyring(previous + [data for data, _key in added] + [signer.certificate], dropped)
    fingerprints = sorted(key.fingerprint for key in keys.keys_in(keyring))
    new = os.path.join(stage, "new")
    staged = stage_pool(served.repo, new, games, pool)
    newest_game = repository.newest([package for package in staged if package.name == release.GAME_PACKAGE], 1)[0]
    staged += stage_keyring_package(stage, new, staged, keyring, fingerprints, newest_game, now)
    stage_dists(stage, new, staged, keyring, signer, address, now)
    pictures = stage_screenshots(request.root, served.repo, stage)
    staged_windows, versions = stage_windows(served, stage, windows, signer)
    if web:
        copy_served(web.path, os.path.join(stage, "play"))
    page = os.path.join(stage, "page")
    os.mkdir(page)
    with open(os.path.join(request.root, "README.md"), encoding="utf-8") as readme:
        home_page.write(page, newest_game, fingerprints, readme.read(),
                        [(version, staged_windows) for version in versions],
                        web is not None or served.play_generation is not None)
    return switch(served, stage, new, staged, pictures, staged_windows if versions else None,
                  web is not None, page)


def stage_pool(repo, new, games, pool):
    """The new pool and dists, beside the live ones: the pool as hard links (its files never
    change), the dists as a copy (apt-ftparchive rewrites files in place), and the games given.
    Gives the packages staged."""
    for folder in (POOL, KEYRING_POOL, "dists"):
        os.makedirs(os.path.join(new, folder))
    if os.path.isdir(os.path.join(repo, "pool")):
        link_tree(os.path.join(repo, "pool"), os.path.join(new, "pool"))
    if os.path.isdir(os.path.join(repo, "dists")):
        shutil.copytree(os.path.realpath(os.path.join(repo, "dists")), os.path.join(new, "dists"),
                        symlinks=True, dirs_exist_ok=True)
    staged = [dataclasses.replace(package, path=os.path.join(new, package.pool_path)) for package in pool]
    for game in games:
        target = os.path.join(new, game.pool_path)
        if not os.path.exists(target):
            shutil.copyfile(game.path, target)
            os.chmod(target, 0o644)
            staged.append(dataclasses.replace(game, path=target))
    if not any(package.name == release.GAME_PACKAGE for package in staged):
        raise Refusal("no package to publish")
    return staged


def suite_list(staged):
    """The suites that the games staged are for, one a line, as the keyring package lists them."""
    names = sorted({release.suite(package) for package in staged if package.name == release.GAME_PACKAGE})
    return names, "".join(f"{name}\n" for name in names).encode()


def stage_keyring_package(stage, new, staged, keyring, fingerprints, newest_game, now):
    """A new keyring package when the keys change, or the suites that it moves players' source to;
    gives the packages made, none or one."""
    keyrings = [package for package in staged if package.name == KEYRING_PACKAGE]
    newest_keyring = repository.newest(keyrings, 1)[0] if keyrings else None
    names, suites_list = suite_list(staged)
    if newest_keyring is not None and keyring_package.carries(newest_keyring, keyring, suites_list):
        return []
    version = keyring_package.next_version(newest_keyring.version if newest_keyring else None, now)
    made = keyring_package.build(keyring, suites_list, version, newest_game,
                                 os.path.join(stage, "keyring-package"), os.path.join(new, KEYRING_POOL))
    say(f"{KEYRING_PACKAGE} {version} carries the keys {' '.join(fingerprints)} and the suites {' '.join(names)}")
    return [made]


def stage_dists(stage, new, staged, keyring, signer, address, now):
    """Each suite's indexes, the catalog, and the signed Release files, which a private apt client
    must read whole before anything is switched."""
    games = [package for package in staged if package.name == release.GAME_PACKAGE]
    keyrings = [package for package in staged if package.name == KEYRING_PACKAGE]
    suites = repository.suites_of(games, keyrings)
    for suite in suites:
        suite.write_indexes(new, stage)
    repository.write_catalog(new, os.path.join(stage, "catalog"), suites)
    for suite in suites:
        folder = os.path.join(new, "dists", suite.name)
        text = suite.write_release(new, now)
        repository.write(os.path.join(folder, "InRelease"), signer.sign_clear(text))
        repository.write(os.path.join(folder, "Release.gpg"), signer.sign_detached(text))
        repository.write(os.path.join(folder, "plimbs-clock.sources"), suite.sources(address))
    repository.write(os.path.join(stage, KEYRING), keyring)
    apt_client.check(new, os.path.join(stage, KEYRING), suites)


def stage_screenshots(root, repo, stage):
    """The screenshots that differ from those served: {name: staged path}."""
    pictures = {}
    for picture in SCREENSHOTS:
        source = os.path.join(root, "docs", f"{picture}.png")
        served_picture = os.path.join(repo, "screenshots", f"{picture}.png")
        if not (os.path.isfile(served_picture) and site.same_bytes(source, served_picture)):
            pictures[picture] = os.path.join(stage, f"{picture}.png")
            shutil.copyfile(source, pictures[picture])
            os.chmod(pictures[picture], 0o644)
    return pictures


def stage_windows(served, stage, windows, signer):
    """The Windows files: the newest two versions, with their checksums signed. Gives the staged
    folder and its versions' file names."""
    staged_windows = os.path.join(stage, "windows")
    os.mkdir(staged_windows)
    if os.path.isdir(served.windows):
        for name in sorted(os.listdir(served.windows)):
            if release.windows_version(name) is not None:
                os.link(os.path.join(served.windows, name), os.path.join(staged_windows, name))
    for build in windows:
        for path, name in build.names.items():
            target = os.path.join(staged_windows, name)
            if not os.path.exists(target):
                shutil.copyfile(path, target)
                os.chmod(target, 0o644)
    versions = windows_files(staged_windows)
    for version in sorted(versions)[:-KEPT_WINDOWS]:
        for name in versions.pop(version):
            os.unlink(os.path.join(staged_windows, name))
    for version, names in versions.items():
        if len(names) != 2:
            raise Refusal(f"windows/ holds {' '.join(names)} of version {version}, not its zip and installer")
    if versions:
        listing = "".join(f"{sha256(os.path.join(staged_windows, name))}  {name}\n"
                          for name in sorted(name for names in versions.values() for name in names))
        repository.write(os.path.join(staged_windows, "SHA256SUMS"), signer.sign_clear(listing.encode()))
    return staged_windows, versions


def switch(served, stage, new, staged, pictures, staged_windows, web, page):
    """The switch, a few renames, which no signal interrupts. New pool files and screenshots come
    first, under names no index names yet; then the dists, with one rename of a link; then the keys
    at the root, which verify the new dists as they verified the old; then the Windows files with
    their sums, and the game's page, each with one rename of a link; and the home page, which names
    them all. Gives the generation switched to."""
    repo = served.repo
    for number in STOPPING:
        signal.signal(number, signal.SIG_IGN)
    for folder in (POOL, KEYRING_POOL, "screenshots"):
        os.makedirs(os.path.join(repo, folder), exist_ok=True)
    for package in staged:
        inner = os.path.relpath(package.path, new)
        if not os.path.exists(os.path.join(repo, inner)):
            os.rename(package.path, os.path.join(repo, inner))
    for picture, path in pictures.items():
        os.replace(path, os.path.join(repo, "screenshots", f"{picture}.png"))
    generation = site.new_generation()
    site.switch_link(os.path.join(repo, "dists"), ".dists", generation, os.path.join(new, "dists"), stage)
    site.replace_if_changed(os.path.join(stage, KEYRING), os.path.join(repo, KEYRING))
    if staged_windows:
        site.switch_link(served.windows, ".windows", generation, staged_windows, stage)
    if web:
        site.switch_link(os.path.join(served.path, "play"), ".play", generation, os.path.join(stage, "play"), stage)
    for name in ("favicon.png", "index.html"):
        site.replace_if_changed(os.path.join(page, name), os.path.join(served.path, name))
    return generation


def prune_and_report(served, generation, web, signer):
    """Removes what no client reads any more: earlier dists and pages, pool files that no index,
    current or kept by hash, names, and earlier Windows folders."""
    repo = served.repo
    site.remove_generations(os.path.join(repo, ".dists"), generation)
    if os.path.islink(served.windows):
        # The generation before stays for one publish: a download that read its SHA256SUMS finds
        # the files it names.
        site.remove_generations(os.path.join(served.path, ".windows"),
                                site.generation_link(served.windows, ".windows"), served.windows_generation)
    if web:
        site.remove_generations(os.path.join(served.path, ".play"), generation)
        say(f"play: {os.path.basename(web.path)}")
    named = named_by_indexes(os.path.join(repo, "dists"))
    for folder in (POOL, KEYRING_POOL):
        for name in os.listdir(os.path.join(repo, folder)):
            if f"{folder}/{name}" not in named:
                os.unlink(os.path.join(repo, folder, name))
    sums = os.path.join(served.windows, "SHA256SUMS")
    if os.path.isfile(sums):
        with open(sums, encoding="utf-8") as file:
            listed = [line.split("  ", 1)[1] for line in file.read().splitlines()
                      if re.fullmatch(r"[0-9a-f]{64}  \S+", line)]
        say(f"windows: {' '.join(listed)}")
    for name in sorted(os.listdir(os.path.join(repo, "dists"))):
        index = os.path.join(repo, "dists", name)
        versions = []
        for folder, _folders, names in os.walk(os.path.join(index, "main")):
            if os.path.basename(folder).startswith("binary-") and "Packages" in names:
                with open(os.path.join(folder, "Packages"), encoding="utf-8") as packages:
                    versions += [stanza["Version"] for stanza
                                 in deb822.Packages.iter_paragraphs(packages, use_apt_pkg=False)]
        if versions:
            say(f"{name}: {' '.join(versions)}, signed by {signer}")
