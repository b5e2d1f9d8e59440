"""The archive tools the publisher runs, each call checked, and the one error a publish stops with."""
import subprocess


class Refusal(Exception):
    """What stops a publish, in words for whoever started it."""


class ToolFailed(Refusal):
    """A tool that ran and failed, with its exit status."""

    def __init__(self, words, status, tool):
        super().__init__(words)
        self.status = status
        self.tool = tool


def run(*command, input=b"", cwd=None, env=None):
    """Runs a tool and gives what it printed; one that cannot start or that fails stops the publish
    with its own words. Nothing it is given on its input is ever repeated."""
    try:
        done = subprocess.run(command, input=input, cwd=cwd, env=env, capture_output=True, check=False)
    except OSError as error:
        raise Refusal(f"cannot run {command[0]}: {error.strerror}") from error
    if done.returncode != 0:
        words = done.stderr.decode(errors="replace").strip()
        raise ToolFailed(f"{' '.join(command[:2])} failed (status {done.returncode})"
                         + (f": {words}" if words else ""), done.returncode, command[0])
    return done.stdout
