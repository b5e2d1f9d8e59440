"""The private apt client that reads each staged repository before it is switched in: it refuses
what a player's apt would refuse, or read otherwise, and takes the repository as published."""
import glob
import os
import shutil
import sys
import types

import pytest
from debian import deb822

from conftest import ROOT

sys.path.insert(0, os.path.join(ROOT, "packaging"))
from publisher import apt_client  # noqa: E402  (the publisher's own package, beside the tests)
from publisher.commands import Refusal  # noqa: E402


def served_suite(repo, name):
    """The suite as its served Packages index lists it, as the publisher's suites give it."""
    packages = []
    for index in glob.glob(os.path.join(repo, "dists", name, "main", "binary-*", "Packages")):
        with open(index, encoding="utf-8") as file:
            packages += [types.SimpleNamespace(name=stanza["Package"], version=stanza["Version"])
                         for stanza in deb822.Packages.iter_paragraphs(file)]
    return types.SimpleNamespace(name=name, packages=packages)


def unchanged(repo, keys):
    return repo, os.path.join(repo, "plimbs-clock-archive-keyring.pgp"), []


def signed_by_another_key(repo, keys):
    return repo, keys.public("someone"), []


def index_changed_after_signing(repo, keys):
    index = glob.glob(os.path.join(repo, "dists", "bookworm", "main", "binary-*", "Packages"))[0]
    with open(index, "a", encoding="utf-8") as file:
        file.write("\nPackage: intruder\nVersion: 1\nArchitecture: amd64\nFilename: pool/intruder.deb\n"
                   "Size: 1\nSHA256: " + "0" * 64 + "\nDescription: not ours\n")
    for by_hash in glob.glob(os.path.join(os.path.dirname(index), "by-hash", "*", "*")):
        os.chmod(by_hash, 0o644)
        shutil.copyfile(index, by_hash)
    return repo, os.path.join(repo, "plimbs-clock-archive-keyring.pgp"), []


def a_package_missing(repo, keys):
    return repo, os.path.join(repo, "plimbs-clock-archive-keyring.pgp"), [
        types.SimpleNamespace(name="plimbs-clock", version="2.9+deb12")]


@pytest.mark.parametrize("make, refusal", [
    (unchanged, None),
    (signed_by_another_key, "apt cannot read the repository as staged"),
    (index_changed_after_signing, "apt cannot read the repository as staged"),
    (a_package_missing, "apt reads bookworm as holding"),
], ids=["unchanged", "another key", "index changed after signing", "a package missing"])
def test_the_staged_repository_as_apt_reads_it(published, keys, tmp_path, make, refusal):
    repo = str(tmp_path / "apt")
    shutil.copytree(os.path.join(published.path, "apt"), repo, symlinks=False)
    folder, keyring, more = make(repo, keys)
    suite = served_suite(repo, "bookworm")
    suite.packages += more
    if refusal is None:
        apt_client.check(folder, keyring, [suite])
        return
    with pytest.raises(Refusal, match=refusal):
        apt_client.check(folder, keyring, [suite])
