"""plkinst run as a sysop runs it: in the node directory, on a pty that plays the
sysop's terminal, its screen read through pyte."""

import os
import re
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

    def __init__(self, node, rows=25, cols=80, report_terminal=False, env=None):
        if report_terminal:
            self.session = plk.Session(shell="'%s'; echo \"RC=$?\"; stty -a" % PLKINST, cwd=node.path,
                                       rows=rows, cols=cols, env=env)
        else:
            self.session = plk.Session(cwd=node.path, program=PLKINST, rows=rows, cols=cols, env=env)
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
