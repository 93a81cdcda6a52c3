"""Helpers for the fault tests: the door started under a file-size limit, as another
user, or on a full disk, and the modes both terminals are left in.

Run as a program it is the wrapper that starts the door under a limit:
    faults_support.py --fsize BYTES -- PROGRAM ARGS...
"""

import os
import resource
import signal
import subprocess
import sys
import termios
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import plk  # noqa: E402

HERE = os.path.abspath(__file__)
TRAILER = b" \r\n \r\n"


def limited(fsize):
    """program and leading arguments that start the door under a file-size limit of
    fsize bytes, with SIGXFSZ at its default as a BBS would leave it (Python ignores
    it, and an ignored signal would pass to the door)."""
    return "/usr/bin/python3", [HERE, "--fsize", str(fsize), "--", plk.PENLARK]


def as_other_user():
    """program and leading arguments that start the door without root's right to write
    anywhere: as nobody when the tests run as root, else as the user running them."""
    if os.geteuid() == 0:
        return "/usr/bin/setpriv", ["--reuid=65534", "--regid=65534", "--clear-groups", plk.PENLARK]
    return plk.PENLARK, []


def door_user():
    """The user as_other_user runs the door as."""
    return 65534 if os.geteuid() == 0 else os.geteuid()


def with_stderr_to(path, program, lead):
    """program and leading arguments that start the same door with its standard error
    going to the file at path."""
    return "/bin/sh", ["-c", 'exec "$@" 2>"$0"', path, program] + list(lead)


def start_door(node, program, lead, caller=None, args=("1", "2400", "30", "60"), env=None):
    """A plk.Door whose penlark runs through program and its lead arguments."""
    return plk.Door(node, caller=caller, args=tuple(lead) + tuple(args), env=env, program=program)


def cooked(fd):
    """A terminal in its normal mode: canonical input, echo, CR to NL."""
    try:
        lflag = termios.tcgetattr(fd)[3]
        iflag = termios.tcgetattr(fd)[0]
    except termios.error:
        return None
    return bool(lflag & termios.ICANON) and bool(lflag & termios.ECHO) and bool(iflag & termios.ICRNL)


def end_of(door, timeout=10):
    """Waits for the door to end; its exit code and whether the sysop's terminal and a
    pty caller's line are back in their normal modes (None for a socket line)."""
    deadline = time.time() + timeout
    while time.time() < deadline and door.sysop.child.isalive():
        door.caller.pump(0.02)
        door.sysop.pump(0)
    sysop = cooked(door.sysop.child.child_fd)
    line = cooked(door.caller.slave) if door.caller.kind == "pty" else None
    return door.exit_code(max(1, deadline - time.time())), sysop, line


def close_sysop_terminal(door):
    """The sysop's terminal goes away (a closed window, a dropped ssh session): the
    master side of the door's controlling terminal is closed under it."""
    child = door.sysop.child
    child.ptyproc.fileobj.close()
    child.ptyproc.closed = child.closed = True
    door.sysop.pump = lambda timeout=0: None  # nothing more can be read there


def reap(door, timeout=10):
    """The exit code of a door whose terminal is gone (nobody reads it any more)."""
    child = door.sysop.child
    deadline = time.time() + timeout
    while time.time() < deadline and child.isalive():
        door.caller.pump(0.02)
    if child.isalive():
        os.kill(child.pid, signal.SIGKILL)
        raise AssertionError("the door did not end; caller's screen:\n" + door.caller.text())
    return child.exitstatus if child.signalstatus is None else 128 + child.signalstatus


def fill_disk(directory):
    """Fills the file system of directory to the last byte."""
    fd = os.open(os.path.join(directory, "FILLER"), os.O_WRONLY | os.O_CREAT, 0o600)
    try:
        while os.write(fd, b"\0" * 4096) > 0:
            pass
    except OSError:
        pass
    finally:
        os.close(fd)


class SmallDisk:
    """A tiny tmpfs as the node directory (root only); None from make() elsewhere."""

    @staticmethod
    def make(size="64k"):
        if os.geteuid() != 0:
            return None
        node = plk.Node(config=None)
        if subprocess.run(["mount", "-t", "tmpfs", "-o", "size=%s,mode=0700" % size, "tmpfs", node.path],
                          stderr=subprocess.DEVNULL).returncode != 0:
            node.cleanup()
            return None
        node.write("PENLARK.CFG", plk.default_config())
        return node

    @staticmethod
    def remove(node):
        subprocess.run(["umount", "-l", node.path], stderr=subprocess.DEVNULL)
        node.cleanup()


def main(argv):
    fsize = int(argv[argv.index("--fsize") + 1])
    command = argv[argv.index("--") + 1:]
    signal.signal(signal.SIGXFSZ, signal.SIG_DFL)
    resource.setrlimit(resource.RLIMIT_FSIZE, (fsize, resource.getrlimit(resource.RLIMIT_FSIZE)[1]))
    os.execv(command[0], command)


if __name__ == "__main__":
    main(sys.argv)
