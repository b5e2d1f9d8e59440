"""Two publishes of one Windows version with other bytes, started together: one is refused, and
the served files are those that the signed SHA256SUMS names."""
import hashlib
import os
import subprocess

from conftest import windows_build


def test_same_version_other_bytes_together(republished, keys):
    first = windows_build(republished.folder, "3.5", text=" first")
    second = windows_build(republished.folder, "3.5", text=" second")
    runs = [republished.start(*files, stdout=subprocess.PIPE, stderr=subprocess.PIPE) for files in (first, second)]
    ended = [(run.wait(timeout=300), run.stderr.read()) for run in runs]
    assert sorted(status for status, _ in ended) == [0, 1]
    assert any("is already published with other bytes" in words for _, words in ended)
    windows = os.path.join(republished.path, "windows")
    with open(os.path.join(windows, "SHA256SUMS"), "rb") as signed:
        listing = subprocess.run(["sqop", "inline-verify", keys.public("archive")], stdin=signed,
                                 capture_output=True, check=True).stdout.decode()
    sums = dict(reversed(line.split("  ")) for line in listing.splitlines())
    assert set(sums) == {name for name in os.listdir(windows) if name != "SHA256SUMS"}
    for name, digest in sums.items():
        with open(os.path.join(windows, name), "rb") as file:
            assert hashlib.sha256(file.read()).hexdigest() == digest
