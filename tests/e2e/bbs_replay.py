"""The hand-overs of real Synchronet 3.22a and WWIV 5.9 to penlark, played again as they
ran. tests/fixtures/bbs-captures/<capture>/before/ holds the files each package left in
the node (or WWIV's temp) directory, byte for byte; CAPTURES below says how it started
the door: the command line, the working directory, the environment it added, the
descriptors and terminal modes, the age of each file, and what its relay between the
caller's telnet and the door drops or changes. The caller is a pyte screen behind that
relay, answering the door's start-up question as a code page 437 ANSI terminal does."""

import fcntl
import os
import re
import select
import shutil
import socket
import struct
import subprocess
import tempfile
import termios
import time
from dataclasses import dataclass, field

import pyte

import plk
from telnet_caller import TelnetWire
from wwiv_relay import WWIV_TERMIOS, WwivRelay, set_termios

FIXTURES = os.path.join(plk.SOURCE, "tests", "fixtures", "bbs-captures")

# The caller's keys.
ENTER, SAVE, QUOTE, SUBJECT, CLEAR_FIELD, BACKSPACE = b"\r", b"\x0bs", b"\x0bq", b"\x0bt", b"\x19", b"\x7f"
ALT_J, F10 = b"\x1bj", b"\x1b[21~"
HELP = "for Help"

# Synchronet's Standard I/O pty after its own set-up (stty -a): raw, every control
# character off, 19200 bit/s, 80 x 24.
SBBS_STDIO_TERMIOS = dict(iflag=0, oflag=0, cflag=termios.CS8 | termios.CREAD, lflag=0,
                          speed=termios.B19200, cc={})

SBBS_ENV = {"HOME": "/nonexistent", "USER": "plkbbs", "LOGNAME": "plkbbs", "SBBSCTRL": "{sbbs}/ctrl/",
            "DSZLOG": "{node}/PROTOCOL.LOG", "SBBSNODE": "{node}/", "SBBSDATA": "{sbbs}/data/",
            "SBBSEXEC": "{sbbs}/exec/", "SBBSNNUM": "{nnum}", "DAY": " 05", "WEEKDAY": "Tue",
            "MONTHNAME": "Jan", "MONTH": "01", "YEAR": "2027"}
WWIV_ENV = {"WWIV_INSTANCE": "1", "PWD": "{node}", "BBS": "5.9.0development", "HOME": "/nonexistent",
            "DSZLOG": "{node}/dsz.log", "PATH": "/usr/local/bin:/usr/bin:/bin:/usr/sbin:/sbin",
            # The captures' factory PENLARK.CFG lay beside the program; the test's lies
            # in a directory of its own.
            "PLKPATH": "{share}/"}
SBBS_GUIDE_ARGV = ["{sbbs}/exec/penlark", "--node", "{node}/", "--msg", "{message}", "--socket", "12",
                   "--telnet", "no"]
STDIO_ARGV = ["{sbbs}/exec/penlark", "1", "38400", "60", "300"]
WWIV_ARGV = ["/bin/bash", "-c", "{usr}/bin/penlark --msg {node}/input.msg"]

# What the captures' callers typed.
POST = (b"First line of the %s test.\r"
        b"This paragraph is long enough that the editor has to wrap it at the right margin at least "
        b"once so the soft line ends reach the BBS\r"
        b"Caf\x82 cr\x8ame na\x8bve\r"
        b"FF\xffbyte")


@dataclass
class Capture:
    """One hand-over: how the package started penlark, and what its caller did."""
    name: str
    package: str          # "sbbs" or "wwiv"
    wiring: str           # "stdio" (a pty, fds 0 and 1), "socket" (fd 12), "wwiv" (bash on a pty)
    home: str             # the directory of before/, under the test's root
    argv: list
    env: dict
    steps: list           # (keys, what the caller's screen shows once the door took them)
    message: str          # the message file the package reads back, from home
    ages: dict = field(default_factory=dict)  # seconds older than the call, where not 0
    call_age: int = 0     # how much older than the call the package's own files are
    provenance: str = ""


def subject_change(text):
    return [(SUBJECT, "Subject:"), (CLEAR_FIELD + text + ENTER, "Subj: " + text.decode("cp437"))]


DRAFT = "PLKDRAFT-FAY_WU-CDCB39F21677C6D6D83B8983455518F2.TXT"

CAPTURES = {c.name: c for c in [
    Capture("sbbs-quickbbs-post", "sbbs", "stdio", "sbbs/node2", STDIO_ARGV,
            dict(SBBS_ENV, TERM="ansi", PLKPORT1="stdio", PLKPATH="{sbbs}/exec/"),
            [(POST % b"STDIO", "FF")], "MSGTMP",
            provenance="Synchronet 3.22a, editor STDIO (0x4c04, QuickBBS, Standard I/O, untranslated)"),
    Capture("sbbs-quickbbs-reply-autoquote", "sbbs", "stdio", "sbbs/node1", STDIO_ARGV,
            dict(SBBS_ENV, TERM="ansi", PLKPORT1="stdio", PLKPATH="{sbbs}/exec/"),
            [(b"Reply after the quotes through STDIO.", "STDIO.")], "MSGTMP",
            provenance="Synchronet 3.22a, editor STDIO, a reply with auto-quote"),
    Capture("sbbs-door32-socket-post", "sbbs", "socket", "sbbs/node1", ["{sbbs}/exec/penlark"],
            dict(SBBS_ENV, TERM="pc3", PLKTELNET="no", PLKPATH="{sbbs}/exec/"),
            [(POST % b"DOOR32", "FF")], "MSGTMP",
            provenance="Synchronet 3.22a, editor DOOR32 (0x4c00, QuickBBS, socket in DOOR32.SYS)"),
    Capture("sbbs-quickbbs-socket-post", "sbbs", "socket", "sbbs/node1", SBBS_GUIDE_ARGV,
            dict(SBBS_ENV, TERM="pc3", PLKPATH="{sbbs}/exec/"),
            subject_change(b"QuickBBS subject after ^K T")
            + [(b"QuickBBS body with a new subject.", "subject.")], "MSGTMP",
            ages={DRAFT: 22},
            provenance="Synchronet 3.22a, editor QBBSDOC (0x4400), docs/synchronet.md's command line"),
    Capture("sbbs-wwiv-post", "sbbs", "socket", "sbbs/node1", SBBS_GUIDE_ARGV,
            dict(SBBS_ENV, TERM="pc3", PLKPATH="{sbbs}/exec/"),
            subject_change(b"WWIV type subject after ^K T")
            + [(b"WWIV type body after a QuickBBS call.", "call.")], "temp/INPUT.MSG",
            ages={"MSGINF": 15, DRAFT: 37},
            provenance="Synchronet 3.22a, editor WWIVED (0x4000), on a node an earlier QuickBBS call used"),
    Capture("sbbs-wwiv-post-clean-node", "sbbs", "socket", "sbbs/node1", SBBS_GUIDE_ARGV,
            dict(SBBS_ENV, TERM="pc3", PLKPATH="{sbbs}/exec/"),
            subject_change(b"WWIV type subject after ^K T")
            + [(b"WWIV type body after a QuickBBS call.", "call.")], "temp/INPUT.MSG",
            provenance="Synchronet 3.22a, editor WWIVED (0x4000), a node without MSGINF"),
    Capture("sbbs-wwiv-reply", "sbbs", "socket", "sbbs/node1", SBBS_GUIDE_ARGV,
            dict(SBBS_ENV, TERM="pc3", PLKPATH="{sbbs}/exec/"),
            [(QUOTE, "Quote window"), (QUOTE, HELP), (b"WWIV type reply text.", "text.")], "temp/INPUT.MSG",
            ages={"MSGINF": 33, DRAFT: 55},
            provenance="Synchronet 3.22a, editor WWIVED (0x4000), a reply"),
    Capture("wwiv59-post", "wwiv", "wwiv", "srv/wwiv/e/1/temp", WWIV_ARGV, WWIV_ENV,
            [(b"Hello from penlark over WWIV.\rA second line of the first post.\rBackspace: abcX", "abcX"),
             (BACKSPACE + b"d", "abcd")] + subject_change(b"Subject set with Ctrl-K T"),
            "input.msg", call_age=1,
            provenance="WWIV 5.9.0development, editor Penlark (WWIV type, STDIO, temp), a post"),
    Capture("wwiv59-reply", "wwiv", "wwiv", "srv/wwiv/e/1/temp", WWIV_ARGV, WWIV_ENV,
            [(QUOTE, "Quote window"), (ENTER, "Hello from penlark"), (QUOTE, HELP),
             (b"Replying through penlark.", "penlark.")], "input.msg", call_age=1,
            provenance="WWIV 5.9.0development, a reply: quotes.txt with its header"),
    Capture("wwiv59-after-reply", "wwiv", "wwiv", "srv/wwiv/e/1/temp", WWIV_ARGV, WWIV_ENV,
            [(b"Text of the post after a reply.", "reply.")], "input.msg", call_age=1, ages={"msginf": 11},
            provenance="WWIV 5.9.0development, the next post on the node a reply used"),
]}


def fixture(capture, part, name):
    """A file of a capture's before/ or after/; None when it has none."""
    path = os.path.join(FIXTURES, capture, part, name)
    if not os.path.exists(path):
        return None
    with open(path, "rb") as f:
        return f.read()


class Installation:
    """The test's own machine: Synchronet's directory (exec/ holding penlark and its
    factory files, the nodes), WWIV's, and the prefix the WWIV page installs to."""

    def __init__(self):
        self.root = tempfile.mkdtemp(prefix="plk-bbs-")
        self.sbbs = os.path.join(self.root, "sbbs")
        self.wwiv = os.path.join(self.root, "srv", "wwiv")
        self.usr = os.path.join(self.root, "usr", "local")
        self.share = os.path.join(self.usr, "share", "penlark")
        factory = plk.default_config()
        # Synchronet's sysop keeps the callers' accented letters (High characters: Yes,
        # as its page sets up); WWIV's ran with the factory file.
        configs = {os.path.join(self.sbbs, "exec"): plk.set_byte(factory, plk.HIGH_CHARS, 1), self.share: factory}
        for directory, config in configs.items():
            os.makedirs(directory)
            for name in os.listdir(os.path.join(plk.SOURCE, "data")):
                shutil.copy(os.path.join(plk.SOURCE, "data", name), directory)
            with open(os.path.join(directory, "PENLARK.CFG"), "wb") as f:
                f.write(config)
        os.symlink(plk.PENLARK, os.path.join(self.sbbs, "exec", "penlark"))
        os.makedirs(os.path.join(self.usr, "bin"))
        os.symlink(plk.PENLARK, os.path.join(self.usr, "bin", "penlark"))
        os.makedirs(os.path.join(self.wwiv, "data"))
        with open(os.path.join(self.wwiv, "data", "nodeinuse.1"), "wb"):
            pass

    @classmethod
    def for_test(cls, test):
        install = cls()
        test.addCleanup(install.cleanup)
        return install

    def here(self, data):
        """Paths of the capture's machine in a file's bytes, as this machine's."""
        for theirs, ours in ((b"/sbbs", self.sbbs), (b"/srv/wwiv", self.wwiv), (b"/usr/local", self.usr)):
            data = data.replace(theirs, ours.encode())
        return data

    def cleanup(self):
        shutil.rmtree(self.root, ignore_errors=True)


def lay_out(install, capture, home=None, skip=()):
    """The capture's before/ in its directory (or in home, a node an earlier call
    used), each file as old as info.txt says against now; the directory."""
    home = home or os.path.join(install.root, capture.home)
    os.makedirs(os.path.join(home, "temp"), exist_ok=True)
    before = os.path.join(FIXTURES, capture.name, "before")
    now = time.time()
    for name in sorted(os.listdir(before)):
        if name in skip:
            continue
        data = fixture(capture.name, "before", name)
        path = os.path.join(home, name)
        with open(path, "wb") as f:
            f.write(data if name in ("pcboard.sys", "fedit.inf") else install.here(data))
        age(path, capture.ages.get(name, capture.call_age), now)
    return home


def age(path, seconds, now=None):
    """Makes a file as old as a file of an earlier moment of the call."""
    then = (now or time.time()) - seconds
    os.utime(path, (then, then))


class _Caller(pyte.Screen):
    """The caller's terminal: code page 437, answering a cursor position or device
    attributes request as a real ANSI terminal does."""

    def __init__(self, answer, cols, rows):
        super().__init__(cols, rows)
        self._answer = answer

    def write_process_input(self, data):
        self._answer(data.encode("ascii"))


class Call:
    """The door started as the capture's package starts it, the caller behind its relay."""

    def __init__(self, test, install, capture, home):
        self.test, self.install, self.capture, self.home = test, install, capture, home
        self.wwiv = capture.package == "wwiv"
        rows = 25 if self.wwiv else 24
        self.screen = _Caller(self._send_to_door, 80, rows)
        self.stream = pyte.Stream(self.screen)
        # The caller's telnet client: Synchronet and WWIV negotiated with it before the
        # door ran; what reaches it is telnet, an FFh doubled where the BBS doubles it.
        self.client = TelnetWire()
        self.relay = WwivRelay()
        self.raw = b""
        self.shown = b""     # what the caller's telnet passed to the terminal
        self.stderr = b""
        self.kept = []        # the harness's ends of what the door was given
        given = []            # the door's ends, ours closed once it runs
        self.wwiv_socket = None
        self.log = None
        values = dict(sbbs=install.sbbs, usr=install.usr, share=install.share, node=home,
                      nnum=capture.home[-1], message=os.path.join(home, capture.message))
        argv = [a.format(**values) for a in capture.argv]
        env = {k: v.format(**values) for k, v in capture.env.items()}
        env.setdefault("PATH", os.environ.get("PATH", "/usr/bin:/bin"))
        extra = {}  # descriptor number in the door -> ours to put there
        if capture.wiring == "socket":
            self.line, theirs = socket.socketpair()
            self.fd = self.line.fileno()
            null = os.open(os.devnull, os.O_RDWR)
            self.log, log_w = os.pipe()
            stdio = dict(stdin=null, stdout=null, stderr=log_w)
            extra[12] = theirs.fileno()
            self.kept.append(self.line)
            given += [null, log_w, theirs]
        else:
            self.fd, self.slave = os.openpty()
            set_termios(self.slave, WWIV_TERMIOS if self.wwiv else SBBS_STDIO_TERMIOS, rows, 80)
            if self.wwiv:
                stdio = dict(stdin=self.slave, stdout=self.slave, stderr=self.slave)
                # WWIV's telnet listener and the caller's socket (3 and 6), a pipe of its
                # own (4 and 5) and its node lock (7), all left open in the door.
                listener, listener_theirs = socket.socketpair()
                self.wwiv_socket, theirs = socket.socketpair()
                pipe_r, pipe_w = os.pipe()
                lock = os.open(os.path.join(install.wwiv, "data", "nodeinuse.1"), os.O_RDWR)
                extra.update({3: listener_theirs.fileno(), 4: pipe_r, 5: pipe_w, 6: theirs.fileno(), 7: lock})
                self.kept += [listener, self.wwiv_socket]
                given += [listener_theirs, theirs, pipe_r, pipe_w, lock]
            else:
                self.log, log_w = os.pipe()
                stdio = dict(stdin=self.slave, stdout=self.slave, stderr=log_w)
                given.append(log_w)
        pty_line = capture.wiring != "socket"

        def wire():
            # As forkpty() leaves it: a session of its own, the pty its controlling terminal.
            if pty_line:
                fcntl.ioctl(0, termios.TIOCSCTTY, 0)
            held = {n: fcntl.fcntl(fd, fcntl.F_DUPFD, 100) for n, fd in extra.items()}
            for n, fd in held.items():
                os.dup2(fd, n)
                os.close(fd)

        self.process = subprocess.Popen(argv, cwd=home, env=env, start_new_session=True, preexec_fn=wire,
                                        close_fds=False, **stdio)
        for item in given:
            if isinstance(item, int):
                os.close(item)
            else:
                item.close()
        if self.log is not None:
            os.set_blocking(self.log, False)
        os.set_blocking(self.fd, False)
        test.addCleanup(self.close)

    # The relay, both ways.

    def _send_to_door(self, data):
        wire = TelnetWire.encode(data)  # the caller's telnet client
        if self.wwiv:
            wire = self.relay.to_door(wire)
        else:
            wire, _ = TelnetWire().decode(wire)  # Synchronet takes its telnet off
        while wire:
            try:
                n = os.write(self.fd, wire)
            except BlockingIOError:
                self.pump(0.01)
                continue
            wire = wire[n:]

    def _from_door(self, data):
        if self.wwiv:
            data = WwivRelay.to_caller(data)  # an FFh goes out as it is
        else:
            data = TelnetWire.encode(data)  # Synchronet sends a door's FFh as data
        self.raw += data
        shown, _ = self.client.decode(data)
        self.shown += shown
        self.stream.feed(shown.decode("cp437"))

    def pump(self, timeout=0.02):
        """Relays what the door sent; False when nothing came, None once it is gone."""
        if self.log is not None:
            try:
                self.stderr += os.read(self.log, 65536)
            except (BlockingIOError, OSError):
                pass
        r, _, _ = select.select([self.fd], [], [], timeout)
        if not r:
            return None if self.process.poll() is not None else False
        try:
            data = os.read(self.fd, 65536)
        except BlockingIOError:
            return False
        except OSError:
            return None
        if not data:
            return None
        self._from_door(data)
        return True

    # What the caller sees and does.

    def text(self):
        return "\n".join(line.rstrip() for line in self.screen.display)

    def client_text(self):
        """All the caller was shown, its escape sequences stripped."""
        return re.sub(r"\x1b\[[0-9;?]*[A-Za-z]", "\n", self.shown.decode("cp437"))

    def row(self, n):
        return self.screen.display[n - 1].rstrip()

    def sees(self, needle, timeout=10):
        deadline = time.time() + timeout
        while time.time() < deadline and needle not in self.text():
            if self.pump() is None:
                while self.pump(0.05):
                    pass
                break
        if needle not in self.text():
            raise AssertionError("the caller never saw %r; the screen:\n%s\nthe door's log: %r"
                                 % (needle, self.text(), self.stderr))
        return self.text()

    def pid(self):
        return plk.program_pid(self.process.pid)

    def unread(self):
        """Keys on their way that the door has not read yet."""
        if self.capture.wiring == "socket":
            return struct.unpack("i", fcntl.ioctl(self.fd, termios.TIOCOUTQ, b"\0\0\0\0"))[0]
        return struct.unpack("i", fcntl.ioctl(self.slave, termios.FIONREAD, b"\0\0\0\0"))[0]

    def idle(self):
        pid = self.pid()
        return (pid is not None and self.unread() == 0 and not select.select([self.fd], [], [], 0)[0]
                and plk.waiting_for_input(pid))

    def settle(self, timeout=10):
        """Until the door has acted on every key and waits for the next, and still does
        a moment later (longer on a pty, where the door paces its output)."""
        confirm = plk.IDLE_CONFIRM if self.capture.wiring == "socket" else plk.PACED_CONFIRM
        plk.settle_door(self.pump, self.idle, lambda: self.process.poll() is None, lambda: confirm, timeout)

    def type(self, keys, shows=None):
        self._send_to_door(keys)
        if shows:
            self.sees(shows)
        self.settle()

    def hang_up(self):
        """The caller's line drops: Synchronet or WWIV closes its end."""
        if self.capture.wiring == "socket":
            self.line.shutdown(socket.SHUT_RDWR)
        else:
            os.close(self.fd)
            self.fd = os.open(os.devnull, os.O_RDONLY)

    def exit_code(self, timeout=10):
        deadline = time.time() + timeout
        while time.time() < deadline and self.process.poll() is None:
            self.pump(0.02)
        while self.pump(0.05):
            pass
        if self.process.poll() is None:
            raise AssertionError("the door did not end; the caller's screen:\n" + self.text())
        return self.process.returncode

    def wwiv_socket_got(self):
        """What the door wrote on WWIV's own socket (descriptor 6): never the caller's line."""
        if self.wwiv_socket is None:
            return b""
        self.wwiv_socket.setblocking(False)
        try:
            return self.wwiv_socket.recv(65536)
        except BlockingIOError:
            return b""

    def close(self):
        if self.process.poll() is None:
            os.killpg(self.process.pid, 9)
            self.process.wait()
        for k in self.kept:
            k.close()
        for fd in (self.fd, getattr(self, "slave", None), self.log):
            if fd is not None:
                try:
                    os.close(fd)
                except OSError:
                    pass


def play(test, install, name, home=None, skip=()):
    """Lays out the capture and starts its call, up to the door's first screen."""
    capture = CAPTURES[name]
    home = lay_out(install, capture, home, skip)
    call = Call(test, install, capture, home)
    call.sees(HELP)
    call.settle()
    return call


def run_steps(call):
    for keys, shows in call.capture.steps:
        call.type(keys, shows)


def synchronet_stores(message):
    """The message as Synchronet stores it from a QuickBBS editor: a word-wrap end
    (a blank, then 8Dh) becomes CR LF."""
    return message.replace(b" \x8d", b"\r\n")


def wwiv_after_saving(home):
    """WWIV's clean-up once it took the message: the files it gave the editor go, and
    the replied text stays as msginf."""
    for name in ("fedit.inf", "result.ed", "editor.inf"):
        if os.path.exists(os.path.join(home, name)):
            os.remove(os.path.join(home, name))
    quotes = os.path.join(home, "quotes.txt")
    if os.path.exists(quotes):
        shutil.copyfile(quotes, os.path.join(home, "msginf"))


ROW_25 = re.compile(rb"\x1b\[25(;\d*)?[Hf]")
SYSOP_ONLY = ["<F10>", "(Priv)", "Alt: H-angup"]


@dataclass
class Expected:
    """What a replayed call must give once the door has saved."""
    files: dict                 # path from the call's directory: the bytes the package reads back
    shows: list = field(default_factory=list)   # on the caller's first screen
    never: list = field(default_factory=list)   # never on the caller's screen
    kept: list = field(default_factory=list)    # files of earlier calls left as they were


def check_replay(test, install, name, expected, home=None, skip=()):
    """Plays a capture to its save and checks the call against expected; the call."""
    before = {k: fixture(name, "before", k) for k in expected.kept}
    call = play(test, install, name, home, skip)
    first = call.text()
    run_steps(call)
    call.type(SAVE)
    test.assertEqual(0, call.exit_code(), call.text())
    for path, data in expected.files.items():
        where = os.path.join(call.home, path)
        if data is None:
            test.assertFalse(os.path.exists(where), path)
        else:
            test.assertTrue(os.path.exists(where), "%s was not written" % path)
            with open(where, "rb") as f:
                test.assertEqual(data, f.read(), path)
    for text in expected.shows:
        test.assertIn(text, first)
    if call.wwiv:
        test.assertRegex(first, r"Time left:\s*9[78]\b", "WWIV gives seconds: the caller sees minutes")
    sent = call.client_text()
    for text in expected.never + SYSOP_ONLY:
        test.assertNotIn(text, sent)
    test.assertIsNone(ROW_25.search(call.raw), "row 25 is the sysop's")
    if call.wwiv:
        test.assertEqual("", call.row(25))
        test.assertEqual(b"", call.wwiv_socket_got(), "WWIV's own socket is not the caller's line")
    for path in expected.kept:
        with open(os.path.join(call.home, path), "rb") as f:
            test.assertEqual(install.here(before[path]), f.read(), path + " of an earlier call")
    return call


def check_replays(test, expected):
    """check_replay for each capture of the table, each on a machine of its own."""
    for name, wanted in expected.items():
        with test.subTest(name):
            check_replay(test, Installation.for_test(test), name, wanted)


def check_sysop_keys_stay_the_sysops(test, install, name):
    """The caller presses the sysop's keys: Alt-J (a shell), F10 (the sysop's list);
    the door takes neither, and the keys after them are text of the message."""
    call = play(test, install, name)
    call.type(ALT_J + b"echo PLK$((6*7))" + ENTER, "echo PLK$((6*7))")
    call.type(F10)
    pid = call.pid()
    with open("/proc/%d/task/%d/children" % (pid, pid)) as f:
        test.assertEqual("", f.read().strip(), "the door started a program for the caller")
    sent = call.client_text()
    test.assertNotIn("PLK42", sent)
    for text in SYSOP_ONLY:
        test.assertNotIn(text, sent)
    test.assertIsNone(ROW_25.search(call.raw), "row 25 is the sysop's")
    call.type(b"\x1b\x1b", "(Y/N)")
    call.type(b"y")
    test.assertEqual(1, call.exit_code())
