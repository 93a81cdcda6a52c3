"""Shared helpers for the end-to-end tests: a node directory as a BBS keeps one, and
penlark run there with a pty as the sysop's console, its screen read through pyte."""

import fcntl
import os
import platform
import select
import shutil
import signal
import socket
import struct
import subprocess
import tempfile
import termios
import time

import pexpect
import pyte

BIN = os.path.abspath(os.environ.get("PLK_BIN", os.path.join(os.path.dirname(__file__), "..", "..", "build", "bin")))
SOURCE = os.path.abspath(os.environ.get("PLK_SOURCE", os.path.join(os.path.dirname(__file__), "..", "..")))
PENLARK = os.path.join(BIN, "penlark")

CONFIG_SIZE = 532

# Fields of PENLARK.CFG the tests set, where the configuration record has them: a
# string as (offset, capacity) for set_string(config, *FIELD, text), a byte as offset.
LOG_FILE_PATH = (435, 32)
COLOUR_TIME_WARNING = (181, 11)
LOCAL_DISPLAY = 88
HIGH_CHARS = 89
AUTO_LOCAL_EDITOR = 90
LOCAL_EDITOR_PATH, LOCAL_EDITOR_CMDLINE = 91, 124  # strings of STRING_CAPACITY
PROGRAM_PATHS = (233, 299, 365)  # Xmodem, Ymodem, Zmodem, strings of STRING_CAPACITY
UPLOAD_ALLOWED, ZMODEM_AUTO = 231, 232
SWAP_DRIVE = 431
QUOTE_PREFIX, TAGLINES_AT_SAVE = 432, 433
STRING_CAPACITY = 32

# The system calls in which a door waits for its next key (poll, ppoll, select,
# pselect6), by machine.
_WAIT_SYSCALLS = {"x86_64": {"7", "23", "270", "271"},
                  "aarch64": {"72", "73"}}.get(platform.machine(), set())
# How long a door must stay waiting before it counts as idle: longer than the
# lone-Esc timeout, the only short wait a door makes with keys still to act on.
IDLE_CONFIRM = 0.05
# On a pty link the door paces its bursts by the caller's speed and sleeps between them
# as if it had nothing left to do; a burst at 2400 bit/s lasts about 170 ms. Not while
# a program the door runs has the line (a transfer program's first bytes must not wait).
PACED_CONFIRM = 0.25


def default_config():
    """The factory-default PENLARK.CFG, as the project's own writer makes it."""
    with tempfile.TemporaryDirectory() as d:
        path = os.path.join(d, "PENLARK.CFG")
        subprocess.run([os.path.join(BIN, "plk_default_config"), path], check=True)
        with open(path, "rb") as f:
            return f.read()


def set_string(config, offset, capacity, text):
    """A length-prefixed string field written into a configuration block."""
    data = text.encode("cp437")[:capacity]
    block = bytearray(config)
    block[offset] = len(data)
    block[offset + 1:offset + 1 + len(data)] = data
    return bytes(block)


def set_byte(config, offset, value):
    """A one-byte field (a flag) written into a configuration block."""
    block = bytearray(config)
    block[offset] = value
    return bytes(block)


class Node:
    """A temporary node directory; removed on cleanup."""

    def __init__(self, config=True, data_files=False):
        self.path = tempfile.mkdtemp(prefix="plk-node-")
        # The state directory of the door's user, where a draft goes that the node
        # directory will not take: the test's, never the home of whoever runs the tests.
        self.state = tempfile.mkdtemp(prefix="plk-state-")
        if config is True:
            self.write("PENLARK.CFG", default_config())
        elif config is not None:
            self.write("PENLARK.CFG", config)
        if data_files:
            for name in os.listdir(os.path.join(SOURCE, "data")):
                shutil.copy(os.path.join(SOURCE, "data", name), self.path)

    def file(self, name):
        return os.path.join(self.path, name)

    def write(self, name, data):
        with open(self.file(name), "wb") as f:
            f.write(data if isinstance(data, bytes) else data.encode("cp437"))

    def read(self, name):
        with open(self.file(name), "rb") as f:
            return f.read()

    def cleanup(self):
        for root, dirs, files in os.walk(self.path):
            for d in dirs:
                os.chmod(os.path.join(root, d), 0o700)
            for f in files:
                os.chmod(os.path.join(root, f), 0o600)
        shutil.rmtree(self.path, ignore_errors=True)
        shutil.rmtree(self.state, ignore_errors=True)


class _Spawn(pexpect.spawn):
    """pexpect's spawn that leaves chosen descriptors open in the child (the caller's
    socket a BBS hands to its door)."""

    def __init__(self, *args, pass_fds=(), **kw):
        self._pass_fds = tuple(pass_fds)
        super().__init__(*args, **kw)

    def _spawnpty(self, args, **kwargs):
        kwargs["pass_fds"] = self._pass_fds
        return super()._spawnpty(args, **kwargs)


class Session:
    """penlark (or a command line around it) on a pty that plays the sysop's terminal."""

    def __init__(self, args=(), cwd=None, env=None, program=None, shell=None, rows=25, cols=80,
                 pass_fds=()):
        environment = {k: v for k, v in os.environ.items() if not k.startswith("PLK")}
        environment.update({"TERM": "xterm", "LANG": "C.UTF-8"})
        environment.update(env or {})
        self.screen = pyte.Screen(cols, rows)
        self.stream = pyte.ByteStream(self.screen)
        self.raw = b""
        if shell is not None:
            self.child = _Spawn("/bin/sh", ["-c", shell], cwd=cwd, env=environment,
                                dimensions=(rows, cols), pass_fds=pass_fds)
        else:
            self.child = _Spawn(program or PENLARK, list(args), cwd=cwd, env=environment,
                                dimensions=(rows, cols), pass_fds=pass_fds)

    def pump(self, timeout=0.05):
        try:
            data = self.child.read_nonblocking(65536, timeout=timeout)
        except pexpect.TIMEOUT:
            return False
        except pexpect.EOF:
            return None
        self.raw += data
        self.stream.feed(data)
        return True

    def text(self):
        return "\n".join(line.rstrip() for line in self.screen.display)

    def wait_for(self, needle, timeout=10):
        """Reads until the screen shows needle; the screen text, or an AssertionError."""
        deadline = time.time() + timeout
        while time.time() < deadline:
            if needle in self.text():
                return self.text()
            if self.pump() is None:
                break
        if needle in self.text():
            return self.text()
        raise AssertionError("screen never showed %r; it shows:\n%s" % (needle, self.text()))

    def send(self, data):
        self.child.send(data)

    def kill(self, sig):
        os.kill(self.child.pid, sig)

    def wait_exit(self, timeout=10):
        """Reads to the end; the exit code (or 128 + signal) of the program."""
        deadline = time.time() + timeout
        while time.time() < deadline:
            if self.pump(0.1) is None:
                break
        else:
            self.child.terminate(force=True)
            raise AssertionError("program did not end; screen:\n" + self.text())
        # The screen's end of file came with the program's end: collect it now rather
        # than let close() sleep on the chance that it is still going.
        try:
            self.child.wait()
        except pexpect.ExceptionPexpect:
            pass
        self.child.delayafterclose = self.child.ptyproc.delayafterclose = 0
        self.child.close()
        if self.child.signalstatus is not None:
            return 128 + self.child.signalstatus
        return self.child.exitstatus



class CallerLine:
    """The caller's end of the line: a socketpair (the door gets PLKPORT1=fd:N) or a pty
    (PLKPORT1=the slave's path), and the caller's 80 x 24 ANSI terminal in code page 437."""

    def __init__(self, kind="socket"):
        self.kind = kind
        self.screen = pyte.Screen(80, 24)
        self.stream = pyte.Stream(self.screen)
        self.raw = b""
        self.closed = False
        if kind == "socket":
            self.sock, theirs = socket.socketpair()
            self.fd = self.sock.fileno()
            self.theirs = theirs
            os.set_inheritable(theirs.fileno(), True)
            self.port = "fd:%d" % theirs.fileno()
            self.pass_fds = (theirs.fileno(),)
        else:
            self.fd, self.slave = os.openpty()
            self.port = os.ttyname(self.slave)
            self.pass_fds = ()
        os.set_blocking(self.fd, False)

    def started(self):
        """The door has its copy of the line: ours of its end can go."""
        if self.kind == "socket":
            self.theirs.close()

    def send(self, data):
        if isinstance(data, str):
            data = data.encode("cp437")
        while data:
            try:
                n = os.write(self.fd, data)
            except BlockingIOError:
                self.pump(0.01)
                continue
            data = data[n:]

    def pump(self, timeout=0.02):
        """Reads what has arrived (waiting up to timeout for the first byte); False when
        nothing came, None once the line is gone."""
        if self.closed:
            return None
        r, _, _ = select.select([self.fd], [], [], timeout)
        if not r:
            return False
        try:
            data = os.read(self.fd, 65536)
        except BlockingIOError:
            return False
        except OSError:
            return None
        if not data:
            return None
        self.raw += data
        self.show(data)
        return True

    def show(self, data):
        """The terminal shows what arrived: in code page 437 here."""
        self.stream.feed(data.decode("cp437"))

    def unread(self):
        """Bytes sent to the door that it has not read yet."""
        if self.closed:
            return 0
        if self.kind == "socket":
            request, fd = termios.TIOCOUTQ, self.fd
        else:
            request, fd = termios.FIONREAD, self.slave
        return struct.unpack("i", fcntl.ioctl(fd, request, b"\0\0\0\0"))[0]

    def readable(self):
        return not self.closed and bool(select.select([self.fd], [], [], 0)[0])

    def cursor(self):
        """The caller's cursor as (row, column), both from 1."""
        return self.screen.cursor.y + 1, self.screen.cursor.x + 1

    def row(self, n):
        """Row n (from 1) of the caller's screen."""
        return self.screen.display[n - 1].rstrip()

    def text(self):
        return "\n".join(line.rstrip() for line in self.screen.display)

    def hang_up(self):
        if not self.closed:
            self.closed = True
            if self.kind == "socket":
                self.sock.close()
            else:
                os.close(self.fd)

    def cleanup(self):
        self.hang_up()
        if self.kind == "socket":
            self.theirs.close()
        else:
            os.close(self.slave)


class Door:
    """penlark started as a BBS starts its door: in the node directory, with the
    caller's line as port 1 and a pty as the sysop's console (or PLKCONSOLE)."""

    def __init__(self, node, caller=None, args=("1", "2400", "30", "60"), env=None, faketime=None,
                 report_terminal=False, caller_on_stdio=False, **kw):
        """faketime: a libfaketime time setting (such as "+0 x10") the door runs
        under. report_terminal: run it from a shell that prints its exit code and the
        sysop's terminal mode afterwards (exit_code() then reads the code from there).
        caller_on_stdio: the caller's socket is the door's standard input and output (no
        PLKPORT1), the pty it starts on still its controlling terminal."""
        self.node = node
        self.caller = caller or CallerLine()
        environment = {} if caller_on_stdio else {"PLKPORT1": self.caller.port}
        environment["XDG_STATE_HOME"] = node.state
        environment.update(env or {})
        command = [PENLARK] + list(args)
        if caller_on_stdio:
            fd = self.caller.pass_fds[0]
            kw["shell"] = "exec %s <&%d >&%d" % (" ".join("'%s'" % a for a in command), fd, fd)
        if faketime:
            command = ["faketime", "-f", faketime] + command
        self.report_terminal = report_terminal
        if report_terminal:
            kw["shell"] = " ".join("'%s'" % a for a in command) + '; echo "RC=$?"; stty -a'
        elif faketime:
            kw["program"], args = command[0], command[1:]
        self.sysop = Session(args, cwd=node.path, env=environment, pass_fds=self.caller.pass_fds, **kw)
        self.caller.started()

    def pump(self, timeout=0.02):
        got = self.caller.pump(timeout)
        self.sysop.pump(0)
        return got

    def wait(self, test, what, timeout=5):
        """Pumps both ends until test() holds."""
        deadline = time.time() + timeout
        while time.time() < deadline:
            if test():
                return
            self.pump()
            if not self.sysop.child.isalive() and not test():
                self.pump(0.1)
                break
        if not test():
            raise AssertionError("never saw %s; caller's screen:\n%s\nsysop's screen:\n%s"
                                 % (what, self.caller.text(), self.sysop.text()))

    def caller_sees(self, needle, timeout=5):
        self.wait(lambda: needle in self.caller.text(), repr(needle), timeout)
        return self.caller.text()

    def sysop_sees(self, needle, timeout=5):
        self.wait(lambda: needle in self.sysop.text(), repr(needle) + " on the sysop's screen", timeout)
        return self.sysop.text()

    def caller_cursor_at(self, row, column, timeout=5):
        """Waits until the caller's cursor stands at row, column (both from 1)."""
        self.wait(lambda: self.caller.cursor() == (row, column),
                  "the cursor at %d,%d" % (row, column), timeout)
        return self.caller.text()

    def idle(self):
        """The door has read every key sent, answered them and waits for the next one."""
        pid = self.pid()
        return (pid is not None and self.caller.unread() == 0 and not self.caller.readable()
                and waiting_for_input(pid))

    def pid(self):
        if getattr(self, "_pid", None) is None:
            self._pid = program_pid(self.sysop.child.pid)
        return self._pid

    def _confirm(self):
        if self.caller.kind != "pty":
            return IDLE_CONFIRM
        try:
            with open("/proc/%d/task/%d/children" % (self.pid(), self.pid())) as f:
                running = bool(f.read().split())
        except OSError:
            running = False
        return IDLE_CONFIRM if running else PACED_CONFIRM

    def settle(self, quiet=None, timeout=10):
        """Pumps until the door has acted on every key sent and waits for the next:
        it has read them all, sent all it had to send and sleeps waiting for input,
        and still does a moment later. quiet is no longer needed; it is kept so that
        older callers still run."""
        settle_door(self.pump, self.idle, self.sysop.child.isalive, self._confirm, timeout)

    def type(self, keys, settle=True):
        self.caller.send(keys)
        if settle:
            self.settle()

    def abandon(self):
        """The caller leaves without saving (Esc Esc, then Y); the exit code."""
        self.type(b"\x1b\x1b", settle=False)
        self.caller_sees("(Y/N)")
        self.type(b"y", settle=False)
        return self.exit_code()

    def exit_code(self, timeout=10):
        """Pumps the caller's end while the door ends; its exit code."""
        deadline = time.time() + timeout
        while time.time() < deadline and self.sysop.child.isalive():
            self.caller.pump(0.02)
            self.sysop.pump(0)
        # What the door sent just before it ended may still be on the line.
        while self.caller.pump(0.1):
            pass
        code = self.sysop.wait_exit(max(1, deadline - time.time()))
        if self.report_terminal:
            import re
            found = re.search(rb"RC=(\d+)", self.sysop.raw)
            return int(found.group(1)) if found else None
        return code

    def terminal_restored(self):
        """After exit_code() with report_terminal: the sysop's terminal is back in its
        normal (cooked, echoing) mode."""
        import re
        raw = self.sysop.raw
        return (re.search(rb"(?<!-)icanon", raw) is not None and re.search(rb"(?<!-)echo ", raw) is not None
                and re.search(rb"(?<!-)icrnl", raw) is not None)

    def penlark_pid(self):
        """The door's own process: the shell's child when report_terminal is set."""
        pid = self.sysop.child.pid
        return child_pid(pid) if self.report_terminal else pid

    def kill(self):
        if self.sysop.child.isalive():
            self.sysop.child.terminate(force=True)

    def close(self):
        self.kill()
        self.caller.cleanup()


def settle_door(pump, idle, alive, confirm, timeout=10):
    """Pumps a door's line until the door has read every key, sent all it had and
    sleeps waiting for input, and still does confirm() seconds later."""
    deadline = time.time() + timeout
    since = None
    while time.time() < deadline and alive():
        got = pump(0.005)
        if got is None:
            break
        if got or not idle():
            since = None
        elif since is None:
            since = time.time()
        elif time.time() - since >= confirm():
            return
    while pump(0.01):
        pass


def program_pid(pid, name="penlark"):
    """The process of the named program: pid itself or the first of its descendants
    (under a shell, or faketime); None while there is none."""
    todo = [pid]
    while todo:
        p = todo.pop(0)
        try:
            with open("/proc/%d/comm" % p) as f:
                if f.read().strip() == name:
                    return p
            with open("/proc/%d/task/%d/children" % (p, p)) as f:
                todo += [int(k) for k in f.read().split()]
        except OSError:
            pass
    return None


def waiting_for_input(pid):
    """The process sleeps in the system call with which a door waits for keys."""
    try:
        with open("/proc/%d/syscall" % pid) as f:
            call = f.read().split()
        if _WAIT_SYSCALLS:
            return bool(call) and call[0] in _WAIT_SYSCALLS
        with open("/proc/%d/stat" % pid) as f:
            return f.read().rsplit(")", 1)[1].split()[0] == "S"
    except OSError:
        return False


def child_pid(shell_pid):
    """The program a shell started: its first child, once there is one."""
    for _ in range(100):
        try:
            with open("/proc/%d/task/%d/children" % (shell_pid, shell_pid)) as f:
                kids = f.read().split()
            if kids:
                return int(kids[0])
        except OSError:
            pass
        time.sleep(0.05)
    raise AssertionError("the program did not start")


CALLER_LOG = "11:00 Jane Doe logged on\r\n11:01 Entered message area\r\n"


def caller_node(test, log=CALLER_LOG, **kw):
    """A node directory for the length of the test, its system log naming the caller
    (Jane Doe unless log says otherwise; None for no log)."""
    node = Node(**kw)
    test.addCleanup(node.cleanup)
    if log is not None:
        node.write("SYSTEM.LOG", log)
    return node


def wait_until(condition, timeout=5):
    """Whether condition() came true within timeout seconds, looked at every 50 ms."""
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        if condition():
            return True
        time.sleep(0.05)
    return condition()


def run(args=(), cwd=None, env=None, timeout=10, **kw):
    """penlark run to its end; the session (for its screen) and the exit code."""
    s = Session(args, cwd=cwd, env=env, **kw)
    code = s.wait_exit(timeout)
    return s, code


__all__ = ["BIN", "SOURCE", "PENLARK", "CONFIG_SIZE", "LOG_FILE_PATH", "COLOUR_TIME_WARNING",
           "LOCAL_DISPLAY", "HIGH_CHARS", "CALLER_LOG", "caller_node", "wait_until", "Node", "Session", "CallerLine", "Door", "run", "default_config",
           "set_string", "set_byte", "program_pid", "waiting_for_input", "child_pid", "signal"]
