"""plkinst run as a sysop runs it: in the node directory, on a pty that plays the
sysop's terminal, its screen read through pyte."""

import os
import re
import shlex
import shutil
import subprocess
import tempfile
import time

import plk

PLKINST = os.path.join(plk.BIN, "plkinst")

MENU_HEADER = "Penlark  1.20 -  Installation"
ESC, ENTER = b"\x1b", b"\r"
UP, DOWN, LEFT, RIGHT = b"\x1b[A", b"\x1b[B", b"\x1b[D", b"\x1b[C"
F10 = b"\x1b[21~"


class Installer:
    """plkinst on a pty; with report_terminal, started from a shell that prints its exit
    code and the terminal's mode after it."""

    def __init__(self, node, rows=25, cols=80, report_terminal=False, env=None, program=PLKINST):
        if report_terminal:
            self.session = plk.Session(shell="'%s'; echo \"RC=$?\"; stty -a" % program, cwd=node.path,
                                       rows=rows, cols=cols, env=env)
        else:
            self.session = plk.Session(cwd=node.path, program=program, rows=rows, cols=cols, env=env)
        self.report_terminal = report_terminal

    def text(self):
        return self.session.text()

    def row(self, n):
        return self.session.screen.display[n - 1]

    def cell(self, col, row):
        return self.session.screen.buffer[row - 1][col - 1]

    def cursor(self):
        return self.session.screen.cursor.x + 1, self.session.screen.cursor.y + 1

    def wait_until(self, test, what, timeout=10):
        deadline = time.time() + timeout
        while time.time() < deadline:
            if test():
                return
            if self.session.pump() is None:
                break
        if not test():
            raise AssertionError("never saw %s; the screen shows:\n%s" % (what, self.text()))

    def sees(self, needle, timeout=10):
        self.wait_until(lambda: needle in self.text(), repr(needle), timeout)
        return self.text()

    def gone(self, needle, timeout=10):
        self.wait_until(lambda: needle not in self.text(), "%r gone" % needle, timeout)

    def press(self, keys, then=None, gone=None):
        """Sends keys and waits for what they bring (or take away), so the next key
        never arrives while an Esc could still start a sequence."""
        self.session.send(keys)
        if then is not None:
            self.sees(then)
        if gone is not None:
            self.gone(gone)

    def type(self, text):
        for ch in text:
            self.session.send(ch.encode("cp437"))
            self.wait_until(lambda: ch in self.text(), repr(ch))

    def settle(self, timeout=10):
        """Pumps until plkinst has read every key sent: it sleeps waiting for input, and
        still does a moment later (with a key there, it would not sleep)."""
        pid = plk.program_pid(self.session.child.pid, "plkinst")
        deadline = time.time() + timeout
        since = None
        while time.time() < deadline:
            if self.session.pump(0.005) or not plk.waiting_for_input(pid):
                since = None
            elif since is None:
                since = time.time()
            elif time.time() - since >= plk.IDLE_CONFIRM:
                return
        raise AssertionError("plkinst never settled; the screen shows:\n" + self.text())

    def resize(self, rows, cols):
        """The sysop drags the terminal's corner: the pty tells plkinst, and the
        emulator keeps what a terminal keeps (rows cut off are gone)."""
        self.session.screen.resize(rows, cols)
        self.session.child.setwinsize(rows, cols)

    def exit_code(self, timeout=10):
        code = self.session.wait_exit(timeout)
        if self.report_terminal:
            found = re.search(rb"RC=(\d+)", self.session.raw)
            return int(found.group(1)) if found else None
        return code

    def terminal_restored(self):
        raw = self.session.raw
        return all(re.search(pattern, raw) for pattern in (rb"(?<!-)icanon", rb"(?<!-)echo ", rb"(?<!-)icrnl"))

    def close(self):
        if self.session.child.isalive():
            self.session.child.terminate(force=True)


class TmuxTerminal:
    """A shell in a real terminal emulator (tmux, on a server of its own), for what pyte
    does not model: the alternate screen."""

    def __init__(self, cwd, rows=25, cols=80):
        self.socket = os.path.join(tempfile.mkdtemp(prefix="plk-tmux-"), "server")
        self.tmux("new-session", "-d", "-x", str(cols), "-y", str(rows), "-c", cwd,
                  "env -i PATH=/usr/bin:/bin TERM=tmux-256color LANG=C.UTF-8 PS1='$ ' /bin/sh")
        # Keys sent before the shell's first prompt are echoed ahead of it.
        self.sees("$")

    def tmux(self, *args):
        return subprocess.run(["tmux", "-S", self.socket, "-f", "/dev/null"] + list(args), check=True,
                              capture_output=True, text=True).stdout

    def text(self):
        return self.tmux("capture-pane", "-p")

    def send(self, keys):
        self.tmux("send-keys", "-l", keys)

    def run(self, *argv):
        self.send(" ".join(shlex.quote(a) for a in argv) + "\r")

    def sees(self, needle, timeout=10):
        deadline = time.time() + timeout
        while needle not in self.text():
            if time.time() > deadline:
                raise AssertionError("never saw %r; the terminal shows:\n%s" % (needle, self.text()))
            time.sleep(0.02)  # polling the emulator: it has no event to wait on
        return self.text()

    def close(self):
        subprocess.run(["tmux", "-S", self.socket, "kill-server"], capture_output=True)
        shutil.rmtree(os.path.dirname(self.socket), ignore_errors=True)
