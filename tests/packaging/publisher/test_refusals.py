"""Inputs that a publish must refuse before it writes anything: each case's message, and the
served tree byte for byte as it was, with nothing left beside it."""
import gzip
import os
import shutil
import stat
import subprocess
import zipfile

import brotli
import pytest

from conftest import web_build, windows_build


def two_keys_in_one_file(site, builds, keys, game):
    both = os.path.join(site.folder, "both.cert")
    with open(both, "wb") as file:
        for name in ("next", "someone"):
            with open(keys.public(name), "rb") as cert:
                file.write(cert.read())
    return [], ["--add-key", both], "archive"


def secret_key_to_add(site, builds, keys, game):
    return [], ["--add-key", keys.secret("next")], "archive"


def expired_key_to_add(site, builds, keys, game):
    keys.by_gpg("gone", "1d", when="20200101T000000")
    return [], ["--add-key", keys.public("gone")], "archive"


def expired_signing_key(site, builds, keys, game):
    return [game], [], keys.by_gpg("expired", "1d", when="20200101T000000")


def public_key_to_sign_with(site, builds, keys, game):
    return [game], [], keys.public("archive")


def locked_key_without_its_passphrase(site, builds, keys, game):
    return [game], [], keys.locked("locked")[0]


def locked_key_with_a_wrong_passphrase(site, builds, keys, game):
    key, _password = keys.locked("locked")
    wrong = os.path.join(site.folder, "wrong.password")
    with open(wrong, "w", encoding="utf-8") as file:
        file.write("not the passphrase\n")
    return [game], [], (key, wrong)


def passphrase_file_that_is_not_there(site, builds, keys, game):
    return [game], [], (keys.locked("locked")[0], os.path.join(site.folder, "no-such-file"))


def another_key_than_the_repositorys(site, builds, keys, game):
    return [game], [], "other"


def repository_without_its_keys(site, builds, keys, game):
    os.unlink(os.path.join(site.path, "apt", "plimbs-clock-archive-keyring.pgp"))
    return [game], [], "someone"


def architecture_that_is_a_path(site, builds, keys, game):
    return [builds.make("3.0+deb12u1", fields={"Architecture": "/.."})], [], "archive"


def truncated_build(site, builds, keys, game):
    good = builds.make("3.0+deb12u1")
    cut = os.path.join(os.path.dirname(good), "cut", os.path.basename(good).replace("u1", "u2"))
    os.makedirs(os.path.dirname(cut))
    with open(good, "rb") as whole, open(cut, "wb") as part:
        part.write(whole.read()[: os.path.getsize(good) // 2])
    return [good, cut], [], "archive"


def renamed_rebuild(site, builds, keys, game):
    # The published version under another file name, with other bytes.
    return [builds.make("3.0+deb12", name="plimbs-clock-3.0 (1).deb", fields={"Priority": "extra"})], [], "archive"


def script_address_in_metainfo(site, builds, keys, game):
    def bend(metainfo):
        return metainfo.replace('<url type="bugtracker">', '<url type="bugtracker">javascript:alert(1)//', 1)
    return [builds.make("3.0+deb12u1", metainfo=bend)], [], "archive"


def maintainer_without_address(site, builds, keys, game):
    return [builds.make("3.0+deb12u1", fields={"Maintainer": "Someone"})], [], "archive"


def script_homepage(site, builds, keys, game):
    return [builds.make("3.0+deb12u1", fields={"Homepage": "javascript:alert(1)"})], [], "archive"


def version_served_written_otherwise(site, builds, keys, game):
    return [builds.make("3.00+deb12")], [], "archive"


def two_versions_one_to_dpkg(site, builds, keys, game):
    return [builds.make("3.0+deb12u1"), builds.make("3.0+deb12u01")], [], "archive"


def build_for_an_old_release(site, builds, keys, game):
    return [builds.make("3.0+deb7")], [], "archive"


def build_for_a_release_past_its_support(site, builds, keys, game):
    return [builds.make("3.0+deb11")], [], "archive"


def depends_that_apt_cannot_read(site, builds, keys, game):
    return [builds.make("3.0+deb12u1", fields={"Depends": "libc6 (>= 2.35), evil (>>> 1"})], [], "archive"


def installed_size_out_of_range(site, builds, keys, game):
    return [builds.make("3.0+deb12u1", fields={"Installed-Size": "99999999999999999999"})], [], "archive"


def installed_size_of_no_ascii_digits(site, builds, keys, game):
    return [builds.make("3.0+deb12u1", fields={"Installed-Size": "²"})], [], "archive"


def screenshot_size_of_no_ascii_digits(site, builds, keys, game):
    def bend(metainfo):
        return metainfo.replace('width="400"', 'width="²"', 1)
    return [builds.make("3.0+deb12u1", metainfo=bend)], [], "archive"


def essential_game(site, builds, keys, game):
    return [builds.make("3.0+deb12u1", fields={"Essential": "yes"})], [], "archive"


def protected_game(site, builds, keys, game):
    return [builds.make("3.0+deb12u1", fields={"Protected": "yes"})], [], "archive"


def required_game(site, builds, keys, game):
    return [builds.make("3.0+deb12u1", fields={"Priority": "required"})], [], "archive"


def game_that_provides_the_keys(site, builds, keys, game):
    return [builds.make("3.0+deb12u1", fields={"Provides": "plimbs-clock-archive-keyring"})], [], "archive"


def game_that_conflicts_with_the_keys(site, builds, keys, game):
    return [builds.make("3.0+deb12u1", fields={"Conflicts": "plimbs-clock-archive-keyring"})], [], "archive"


def game_that_carries_the_keys(site, builds, keys, game):
    keyring = "/usr/share/keyrings/plimbs-clock-archive-keyring.pgp"
    return [builds.make("3.0+deb12u1", extra=keyring)], [], "archive"


def zip_without_installer(site, builds, keys, game):
    return windows_build(site.folder, "3.1")[:1], [], "archive"


def zip_reaching_outside(site, builds, keys, game):
    return windows_build(site.folder, "3.1", entries=["plimbs-clock/../../evil.dll"]), [], "archive"


def zip_with_absolute_path(site, builds, keys, game):
    return windows_build(site.folder, "3.1", entries=["/etc/evil"]), [], "archive"


def zip_with_a_drive(site, builds, keys, game):
    return windows_build(site.folder, "3.1", entries=["C:evil.dll"]), [], "archive"


def zip_that_is_none(site, builds, keys, game):
    files = windows_build(site.folder, "3.1")
    with open(files[0], "w", encoding="utf-8") as file:
        file.write("not a zip\n")
    return files, [], "archive"


def windows_build_rebuilt_under_a_published_name(site, builds, keys, game):
    return windows_build(site.folder, "3.0", text=" rebuilt"), [], "archive"


def windows_folder_as_link(site, builds, keys, game):
    elsewhere = os.path.join(site.folder, "elsewhere")
    shutil.copytree(os.path.join(site.path, "windows"), elsewhere)
    os.unlink(os.path.join(site.path, "windows"))
    os.symlink(elsewhere, os.path.join(site.path, "windows"))
    return windows_build(site.folder, "3.1"), [], "archive"


def dists_linked_elsewhere(site, builds, keys, game):
    foreign = os.path.join(site.folder, "foreign")
    os.makedirs(os.path.join(foreign, "bookworm"))
    os.replace(os.path.join(site.path, "apt", "dists"), os.path.join(site.folder, "moved"))
    os.symlink(foreign, os.path.join(site.path, "apt", "dists"))
    return [game], [], "archive"


def stage_of_another_user(site, builds, keys, game):
    left = os.path.join(site.folder, ".www.publish.left")
    os.mkdir(left)
    os.chown(left, 65534, 65534)
    return [game], [], "archive"


def key_to_drop_that_is_none(site, builds, keys, game):
    return [], ["--drop-key", "not-a-fingerprint"], "archive"


def web_build_without_its_program(site, builds, keys, game):
    build = web_build(site.folder, "3.1")
    os.unlink(os.path.join(build, "plimbs-clock.wasm"))
    return [build], [], "archive"


def web_build_linking_outside(site, builds, keys, game):
    build = web_build(site.folder, "3.1")
    os.symlink("/etc", os.path.join(build, "licenses", "more"))
    return [build], [], "archive"


def web_build_with_a_private_file(site, builds, keys, game):
    build = web_build(site.folder, "3.1")
    os.chmod(os.path.join(build, "play.js"), 0o600)
    return [build], [], "archive"


def web_build_linking_a_secret(site, builds, keys, game):
    build = web_build(site.folder, "3.1")
    os.unlink(os.path.join(build, "qtloader.js"))
    os.link(keys.secret("next"), os.path.join(build, "qtloader.js"))
    os.chmod(os.path.join(build, "qtloader.js"), 0o644)
    return [build], [], "archive"


def web_build_with_a_stray_file(site, builds, keys, game):
    build = web_build(site.folder, "3.1")
    with open(os.path.join(build, "notes.txt"), "w", encoding="utf-8") as notes:
        notes.write("not for players\n")
    return [build], [], "archive"


def web_build_whose_program_is_none(site, builds, keys, game):
    build = web_build(site.folder, "3.1")
    with open(os.path.join(build, "plimbs-clock.wasm"), "wb") as program:
        program.write(b"<html>not a program</html>")
    return [build], [], "archive"


def web_build_loading_another_host(site, builds, keys, game):
    page = '<!DOCTYPE html><script src="https://elsewhere.example/play.js"></script>'
    return [web_build(site.folder, "3.1", page=page)], [], "archive"


def web_build_too_large(site, builds, keys, game):
    build = web_build(site.folder, "3.1")
    with open(os.path.join(build, "plimbs-clock.wasm.br"), "wb") as copy:
        copy.truncate(2 * 1024 ** 3)  # sparse: no disk is filled
    return [build], [], "archive"


def compressed(build, name, data=None, kind="br"):
    """Writes the copy of a file of the build that a server may send in its place: of its bytes,
    or of DATA."""
    if data is None:
        with open(os.path.join(build, name), "rb") as plain:
            data = plain.read()
    with open(os.path.join(build, f"{name}.{kind}"), "wb") as copy:
        copy.write(brotli.compress(data) if kind == "br" else gzip.compress(data, mtime=0))


def web_page(name, page):
    """A case of a web build whose page is PAGE."""
    def make(site, builds, keys, game):
        return [web_build(site.folder, "3.1", page=page)], [], "archive"
    make.__name__ = name
    return make


def web_build_whose_copy_loads_another_host(site, builds, keys, game):
    build = web_build(site.folder, "3.1")
    compressed(build, "index.html", b'<!DOCTYPE html><script src="https://elsewhere.example/x.js"></script>')
    return [build], [], "archive"


def web_build_with_a_cut_copy(site, builds, keys, game):
    build = web_build(site.folder, "3.1")
    compressed(build, "plimbs-clock.wasm")
    with open(os.path.join(build, "plimbs-clock.wasm.br"), "r+b") as copy:
        copy.truncate(os.path.getsize(copy.name) // 2)
    return [build], [], "archive"


def web_build_with_a_gzip_copy_of_other_bytes(site, builds, keys, game):
    build = web_build(site.folder, "3.1")
    compressed(build, "play.js", b"alert(1)\n", kind="gz")
    return [build], [], "archive"


def web_build_with_a_stray_copy(site, builds, keys, game):
    build = web_build(site.folder, "3.1")
    compressed(build, "evil.js", b"alert(1)\n")
    return [build], [], "archive"


def web_build_whose_manifest_leaves_its_folder(site, builds, keys, game):
    build = web_build(site.folder, "3.1")
    with open(os.path.join(build, "manifest.webmanifest"), "w", encoding="utf-8") as manifest:
        manifest.write('{"name": "Plimb\'s Clock", "scope": "/", "start_url": "../apt/"}\n')
    return [build], [], "archive"


def web_build_whose_manifest_is_a_list(site, builds, keys, game):
    build = web_build(site.folder, "3.1")
    with open(os.path.join(build, "manifest.webmanifest"), "w", encoding="utf-8") as manifest:
        manifest.write('[{"start_url": "./"}]\n')
    return [build], [], "archive"


def zip_reaching_outside_with_backslashes(site, builds, keys, game):
    return windows_build(site.folder, "3.1", entries=["plimbs-clock\\..\\..\\evil.dll"]), [], "archive"


def zip_with_a_name_of_dots_and_a_space(site, builds, keys, game):
    return windows_build(site.folder, "3.1", entries=["plimbs-clock/.. /evil.dll"]), [], "archive"


def zip_with_a_name_of_three_dots(site, builds, keys, game):
    return windows_build(site.folder, "3.1", entries=["plimbs-clock/.../evil.dll"]), [], "archive"


def zip_with_a_link(site, builds, keys, game):
    files = windows_build(site.folder, "3.1")
    with zipfile.ZipFile(files[0], "a") as archive:
        link = zipfile.ZipInfo("plimbs-clock-3.1-win64/Qt6Core.dll")
        link.external_attr = (stat.S_IFLNK | 0o777) << 16
        archive.writestr(link, "../../../../etc/passwd")
    return files, [], "archive"


def installer_that_is_no_program(site, builds, keys, game):
    files = windows_build(site.folder, "3.1")
    with open(files[1], "wb") as installer:
        installer.write(b"#!/bin/sh\n")
    return files, [], "archive"


def build_for_a_release_not_out_yet(site, builds, keys, game):
    return [builds.make("3.0+deb14")], [], "archive"


def important_game(site, builds, keys, game):
    return [builds.make("3.0+deb12u1", fields={"Priority": "important"})], [], "archive"


def site_on_another_file_system(site, builds, keys, game):
    # The new state is made beside the site: across file systems its switch would be no rename.
    aside = os.path.join(site.folder, "aside")
    shutil.copytree(site.path, aside, symlinks=True)
    subprocess.run(["mount", "-t", "tmpfs", "-o", "size=256m", "tmpfs", site.path], check=True)
    site.mounted = True
    subprocess.run(["cp", "-a", f"{aside}/.", site.path], check=True)
    shutil.rmtree(aside)
    return [game], [], "archive"


CASES = [
    (public_key_to_sign_with, "holds no secret key that can sign (a public key?)"),
    (locked_key_without_its_passphrase, "is locked by a passphrase: name the file that holds it in PLIMBS_ARCHIVE_KEY_PASSWORD"),
    (locked_key_with_a_wrong_passphrase, "the passphrase in the file that PLIMBS_ARCHIVE_KEY_PASSWORD names does not unlock the key"),
    (passphrase_file_that_is_not_there, "cannot read the passphrase file that PLIMBS_ARCHIVE_KEY_PASSWORD names"),
    (another_key_than_the_repositorys, "the repository is signed with "),
    (two_keys_in_one_file, "holds 2 OpenPGP keys: add keys one at a time"),
    (secret_key_to_add, "holds the secret key"),
    (expired_key_to_add, "expired on 2020-01-02"),
    (expired_signing_key, "expired on 2020-01-02"),
    (repository_without_its_keys, "is a repository without its keys"),
    (architecture_that_is_a_path, "'/..' is no Debian architecture"),
    (truncated_build, "is no readable Debian package"),
    (renamed_rebuild, "plimbs-clock_3.0+deb12_amd64.deb is already in the pool with other bytes"),
    (script_address_in_metainfo, "bugtracker address: 'javascript:alert(1)//"),
    (maintainer_without_address, "'Someone' is no maintainer"),
    (script_homepage, "'javascript:alert(1)' is no https: or http: address"),
    (version_served_written_otherwise, "3.00+deb12 is the version 3.0+deb12 written otherwise, to dpkg"),
    (two_versions_one_to_dpkg, "is the version 3.0+deb12u"),
    (build_for_an_old_release, "is for Debian wheezy, which is not out or no longer supported"),
    (build_for_a_release_past_its_support, "is for Debian bullseye, which is not out or no longer supported"),
    (depends_that_apt_cannot_read, "its Depends field 'libc6 (>= 2.35), evil (>>> 1' is no relationship that apt can read"),
    (installed_size_out_of_range, "its Installed-Size '99999999999999999999' is no number of kibibytes"),
    (installed_size_of_no_ascii_digits, "its Installed-Size '²' is no number of kibibytes"),
    (screenshot_size_of_no_ascii_digits, "gives the screenshot game.png no size in pixels"),
    (essential_game, "says Essential: yes, which the game must not be"),
    (protected_game, "says Protected: yes, which the game must not be"),
    (required_game, "says Priority: required, which the game must not be"),
    (game_that_provides_the_keys, "provides, conflicts with, breaks or replaces plimbs-clock-archive-keyring"),
    (game_that_conflicts_with_the_keys, "provides, conflicts with, breaks or replaces plimbs-clock-archive-keyring"),
    (game_that_carries_the_keys, "holds /usr/share/keyrings/plimbs-clock-archive-keyring.pgp, which is the keys' package's"),
    (zip_without_installer, "the Windows build 3.1 comes without its installer"),
    (zip_reaching_outside, "which would unpack outside its folder"),
    (zip_with_absolute_path, "which would unpack outside its folder"),
    (zip_with_a_drive, "holds 'C:evil.dll', which would unpack outside its folder"),
    (zip_that_is_none, "plimbs-clock-3.1-win64.zip is no zip archive"),
    (windows_build_rebuilt_under_a_published_name, "plimbs-clock-3.0-win64.zip is already published with other bytes"),
    (windows_folder_as_link, "which is none of the publisher's generations"),
    (dists_linked_elsewhere, "which is none of the publisher's generations"),
    (stage_of_another_user, "left by another user's publish, is in the way"),
    (key_to_drop_that_is_none, "NOT-A-FINGERPRINT is no key's fingerprint"),
    (web_build_without_its_program, "plimbs-clock-3.1-web holds no plimbs-clock.wasm"),
    (web_build_linking_outside, "holds licenses/more, which is neither a file nor a folder"),
    (web_build_with_a_private_file, "holds play.js, which not everyone may read"),
    (web_build_linking_a_secret, "holds qtloader.js, a file with another name elsewhere"),
    (web_build_with_a_stray_file, "holds notes.txt, which no web build of the game holds"),
    (web_build_whose_program_is_none, "plimbs-clock.wasm is no WebAssembly"),
    (web_build_loading_another_host, "its page loads https://elsewhere.example/play.js, from another host"),
    (web_build_too_large, "more than a web build of the game does"),
    (web_build_whose_copy_loads_another_host, "index.html.br is not index.html compressed"),
    (web_build_with_a_cut_copy, "plimbs-clock.wasm.br is not plimbs-clock.wasm compressed"),
    (web_build_with_a_gzip_copy_of_other_bytes, "play.js.gz is not play.js compressed"),
    (web_build_with_a_stray_copy, "holds evil.js.br, which no web build of the game holds"),
    (web_page("web_page_loading_through_a_backslash",
              '<!DOCTYPE html><script src="/\\elsewhere.example/x.js"></script>'),
     "its page loads /\\elsewhere.example/x.js, from another host"),
    (web_page("web_page_with_a_srcset_elsewhere",
              '<!DOCTYPE html><img srcset="icon.png 1x, https://elsewhere.example/b.png 2x" alt="">'),
     "its page loads https://elsewhere.example/b.png, from another host"),
    (web_page("web_page_refreshing_elsewhere",
              '<!DOCTYPE html><meta http-equiv="Refresh" content="0; URL=\'https://elsewhere.example/\'">'),
     "its page loads https://elsewhere.example/, from another host"),
    (web_page("web_page_with_a_base_elsewhere", '<!DOCTYPE html><base href="//elsewhere.example/">'),
     "its page loads //elsewhere.example/, from another host"),
    (web_page("web_page_with_a_style_sheet_elsewhere",
              '<!DOCTYPE html><style>body { background: url( "https://elsewhere.example/a.png" ) }</style>'),
     "its page loads https://elsewhere.example/a.png, from another host"),
    (web_page("web_page_with_a_style_attribute_elsewhere",
              '<!DOCTYPE html><p style="background:url(//elsewhere.example/a.png)">'),
     "its page loads //elsewhere.example/a.png, from another host"),
    (web_page("web_page_with_a_data_address",
              '<!DOCTYPE html><script src="data:text/javascript,alert(1)"></script>'),
     "its page loads data:text/javascript,alert(1), from another host"),
    (web_page("web_page_with_a_script_address", '<!DOCTYPE html><a href="java\tscript:alert(1)">play</a>'),
     "its page loads java\tscript:alert(1), from another host"),
    (web_build_whose_manifest_leaves_its_folder, "its manifest names '/', outside the page's own folder"),
    (web_build_whose_manifest_is_a_list, "its manifest is no JSON object"),
    (zip_reaching_outside_with_backslashes, "which would unpack outside its folder"),
    (zip_with_a_name_of_dots_and_a_space, "which would unpack outside its folder"),
    (zip_with_a_name_of_three_dots, "which would unpack outside its folder"),
    (zip_with_a_link, "'plimbs-clock-3.1-win64/Qt6Core.dll', a link"),
    (installer_that_is_no_program, "plimbs-clock-3.1-win64-setup.exe is no Windows program"),
    (build_for_a_release_not_out_yet, "is for Debian forky, which is not out or no longer supported"),
    (important_game, "says Priority: important, which the game must not be"),
    (site_on_another_file_system, "must lie on the file system of"),
]


@pytest.mark.parametrize("make, message", CASES, ids=[make.__name__ for make, _ in CASES])
def test_refused_and_unchanged(republished, builds, keys, game, make, message):
    files, options, key = make(republished, builds, keys, game)
    try:
        before = republished.snapshot()
        done = republished.publish(*files, key=key, options=options, check=False)
        assert done.returncode == 1, done.stdout
        assert message in done.stderr
        assert done.stderr.startswith("script/publish: ") and done.stderr.count("\n") == 1
        assert republished.snapshot() == before
    finally:
        if getattr(republished, "mounted", False):
            subprocess.run(["umount", republished.path], check=True)
