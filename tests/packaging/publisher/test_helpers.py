"""The publisher's helpers on their own: the gpg home that each publish holds by a lock, which
leaves no folder behind when another publish takes its lock first or none can be taken; the
checked run of a tool, whose failure names the tool as it was called; and the Debian releases a
build may be for on a given day, as distro-info-data dates them."""
import errno
import fcntl
import os
import sys

import pytest

from conftest import ROOT

sys.path.insert(0, os.path.join(ROOT, "packaging"))
from publisher import keys, policy  # noqa: E402  (the publisher's own package, beside the tests)
from publisher.commands import Refusal, ToolFailed, run  # noqa: E402


def flock_failing(*errors):
    """A flock that raises each of the errors in turn on a home's lock, then takes it."""
    left = list(errors)
    real = fcntl.flock

    def flock(descriptor, operation):
        if left:
            raise left.pop(0)
        return real(descriptor, operation)
    return flock


@pytest.mark.parametrize("errors, taken, message", [
    ([], True, None),
    ([BlockingIOError()] * 2, True, None),
    ([BlockingIOError()] * keys.KeyHome.TRIES, False, "other publishes took 5 in a row"),
    ([OSError(errno.ENOLCK, os.strerror(errno.ENOLCK))], False, os.strerror(errno.ENOLCK)),
], ids=["taken at once", "taken by others twice first", "taken by others each time",
        "no locks on that file system"])
def test_a_home_is_held_or_nothing_is_left(tmp_path, monkeypatch, errors, taken, message):
    monkeypatch.setattr(keys.tempfile, "tempdir", str(tmp_path))
    monkeypatch.setattr(keys.fcntl, "flock", flock_failing(*errors))
    if taken:
        with keys.KeyHome() as home:
            assert os.listdir(tmp_path) == [os.path.basename(home.path)]
    else:
        with pytest.raises(Refusal, match=message):
            keys.KeyHome().__enter__()
    assert os.listdir(tmp_path) == []


@pytest.mark.parametrize("command, words", [
    (["false"], "false failed (status 1)"),
    (["sh", "-c", "echo no >&2; exit 3"], "sh -c failed (status 3): no"),
], ids=["one word", "with arguments"])
def test_a_failed_tool_is_named_as_called(command, words):
    with pytest.raises(ToolFailed) as failed:
        run(*command)
    assert str(failed.value) == words


# Debian 13 came out on 2025-08-09; Debian 11's long term support ends on 2026-08-31; Debian 14 has
# no date yet.
@pytest.mark.parametrize("version, day, suite", [
    ("3.0+deb13", "2025-08-08", None),
    ("3.0+deb13", "2025-08-09", "trixie"),
    ("3.0+deb11", "2026-08-30", "bullseye"),
    ("3.0+deb11", "2026-08-31", None),
    ("3.0+deb14", "2030-01-01", None),
], ids=["the day before its release", "its release day", "the last day of long term support",
        "the day support ends", "a release with no date"])
def test_a_build_is_for_a_release_out_and_supported_that_day(version, day, suite):
    if suite:
        assert policy.supported_suite(version, day) == suite
    else:
        with pytest.raises(Refusal, match="which is not out or no longer supported on " + day):
            policy.supported_suite(version, day)
