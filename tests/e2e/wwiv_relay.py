"""WWIV 5.9's side of an external editor, as the captured runs show it: the editor runs
as `/bin/bash -c "<command>"` under forkpty() on a pty of 80 x 25 whose termios are the
TTYDEF defaults with their control characters copied misaligned (stty reads intr = ^D,
start = ^C, ...); WWIV's own telnet sockets stay open in it as descriptors 3 and 6, and
only the environment below is set. Between the caller and the pty WWIV relays byte by
byte: towards the door it drops 03h, and FFh (IAC) with the two bytes after it; towards
the caller it turns LF into CR LF and sends everything else as it is.

    door = WwivDoor(command, cwd)    # runs it; door.screen is the caller's (pyte)
    door.caller_sees("for Help")     # waits, relaying, until the caller's screen shows it
    door.type(b"Hello\\x1a")          # the caller's keys, through the relay
    door.exit_code()                 # relays to the end; the editor's exit code

`WwivRelay` alone is the relay's two directions, for a test that wires its own caller.
"""

import fcntl
import os
import socket
import struct
import sys
import termios
import time

import pexpect
import pyte

sys.path.insert(0, os.path.dirname(__file__))
import plk  # noqa: E402

IAC = 0xFF
CTRL_C = 0x03
ROWS, COLS = 25, 80
# The descriptors WWIV leaves open in its editor: its telnet sockets.
SOCKET_DESCRIPTORS = (3, 6)


class WwivRelay:
    """The bytes between the caller's socket and the editor's pty, as WWIV changes them."""

    def __init__(self):
        self._skip = 0  # bytes of an IAC command still to drop; it may span two reads

    def to_door(self, data):
        out = bytearray()
        for b in data:
            if self._skip:
                self._skip -= 1
            elif b == IAC:
                self._skip = 2
            elif b != CTRL_C:
                out.append(b)
        return bytes(out)

    @staticmethod
    def to_caller(data):
        return data.replace(b"\n", b"\r\n")


def wwiv_environment(cwd):
    """What WWIV 5.9 (started by wwivd as a service) gives its editor, and nothing else."""
    return {"WWIV_INSTANCE": "1", "PWD": cwd, "BBS": "5.9.0development", "HOME": "/nonexistent",
            "DSZLOG": os.path.join(cwd, "dsz.log"), "PATH": "/usr/local/bin:/usr/bin:/bin:/usr/sbin:/sbin"}


# The TTYDEF_* modes forkpty() gets from WWIV, its control characters copied one slot
# off (stty reads intr = ^D, start = ^C, ...), 9600 bit/s.
WWIV_TERMIOS = dict(
    iflag=termios.BRKINT | termios.ICRNL | termios.IMAXBEL | termios.IXON | termios.IXANY,
    oflag=termios.OPOST | termios.ONLCR | termios.TAB3,
    cflag=termios.CREAD | termios.CS7 | termios.PARENB | termios.HUPCL,
    lflag=termios.ECHO | termios.ICANON | termios.ISIG | termios.IEXTEN | termios.ECHOE
    | termios.ECHOKE | termios.ECHOCTL,
    speed=termios.B9600,
    cc={termios.VINTR: 0x04, termios.VKILL: 0x7F, termios.VEOF: 0x17, termios.VEOL: 0x19,
        termios.VEOL2: 0x01, termios.VSTART: 0x03, termios.VSTOP: 0x1C, termios.VSUSP: 0x1A,
        termios.VREPRINT: 0x11, termios.VWERASE: 0x16, termios.VLNEXT: 0x0F,
        termios.VDISCARD: 0x13, termios.VMIN: 1, termios.VTIME: 0})


def set_termios(fd, modes, rows=None, cols=None):
    """Puts a pty in the modes of a dict such as WWIV_TERMIOS (control characters not
    named are off), and gives it a size when one is given."""
    attrs = termios.tcgetattr(fd)
    cc = [0] * len(attrs[6])
    for index, value in modes["cc"].items():
        cc[index] = value
    termios.tcsetattr(fd, termios.TCSANOW, [modes["iflag"], modes["oflag"], modes["cflag"], modes["lflag"],
                                            modes["speed"], modes["speed"], cc])
    if rows and cols:
        fcntl.ioctl(fd, termios.TIOCSWINSZ, struct.pack("HHHH", rows, cols, 0, 0))


def _wire_child(sources):
    """In the child, before bash runs: the sockets at 3 and 6, the pty's modes as WWIV's."""
    high = [fcntl.fcntl(fd, fcntl.F_DUPFD, 100) for fd in sources]  # out of the way of 3 and 6
    for fd in sources:
        os.close(fd)
    for fd, target in zip(high, SOCKET_DESCRIPTORS):
        os.dup2(fd, target)
        os.close(fd)
    set_termios(0, WWIV_TERMIOS)


class WwivDoor:
    """An editor run by WWIV 5.9 for a caller, whose screen (`screen`, pyte, code page
    437) shows what the relay passed on; `raw` is every byte the caller received."""

    def __init__(self, command, cwd, env=None):
        self.relay = WwivRelay()
        self.screen = pyte.Screen(COLS, ROWS)
        self.stream = pyte.Stream(self.screen)
        self.raw = b""
        self.code = None
        self.sockets = [socket.socketpair() for _ in SOCKET_DESCRIPTORS]
        theirs = [pair[1].fileno() for pair in self.sockets]
        environment = wwiv_environment(cwd)
        environment.update(env or {})
        self.child = plk._Spawn("/bin/bash", ["-c", command], cwd=cwd, env=environment, dimensions=(ROWS, COLS),
                                pass_fds=theirs, preexec_fn=lambda: _wire_child(theirs))
        for pair in self.sockets:
            pair[1].close()

    def pump(self, timeout=0.05):
        """Relays what the editor wrote; False when nothing came, None at its end."""
        try:
            data = self.child.read_nonblocking(65536, timeout=timeout)
        except pexpect.TIMEOUT:
            return False
        except pexpect.EOF:
            return None
        data = self.relay.to_caller(data)
        self.raw += data
        self.stream.feed(data.decode("cp437"))
        return True

    def text(self):
        return "\n".join(line.rstrip() for line in self.screen.display)

    def caller_sees(self, needle, timeout=10):
        deadline = time.monotonic() + timeout
        while needle not in self.text() and time.monotonic() < deadline:
            if self.pump() is None:
                break
        if needle not in self.text():
            raise AssertionError("the caller never saw %r; the screen shows:\n%s" % (needle, self.text()))
        return self.text()

    def type(self, keys):
        if isinstance(keys, str):
            keys = keys.encode("cp437")
        self.child.send(self.relay.to_door(keys))

    def penlark_pid(self):
        return plk.program_pid(self.child.pid)

    def exit_code(self, timeout=10):
        deadline = time.monotonic() + timeout
        while self.pump(0.1) is not None:
            if time.monotonic() > deadline:
                self.close()
                raise AssertionError("the editor did not end; the caller's screen:\n" + self.text())
        self.child.close()
        return 128 + self.child.signalstatus if self.child.signalstatus is not None else self.child.exitstatus

    def close(self):
        if self.child.isalive():
            self.child.terminate(force=True)
        for pair in self.sockets:
            pair[0].close()
