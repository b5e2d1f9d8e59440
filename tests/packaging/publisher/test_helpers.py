"""The publisher's helpers on their own: the gpg home that each publish holds by a lock, which
leaves no folder behind when another publish takes its lock first or none can be taken; and the
checked run of a tool, whose failure names the tool as it was called."""
import errno
import fcntl
import os
import sys

import pytest

from conftest import ROOT

sys.path.insert(0, os.path.join(ROOT, "packaging"))
from publisher import keys  # noqa: E402  (the publisher's own package, beside the tests)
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
