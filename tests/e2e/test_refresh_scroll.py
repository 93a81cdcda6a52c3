"""The view jumps through a long message on three kinds of caller's terminal: one known to
scroll a region (PLKTERM=xterm), where the rows still wanted move with the terminal's
own scroll, CTerm (known by its answer at start-up), which scrolls its region with line
feeds and insert line, and an ANSI-BBS terminal, which is sent nothing beyond ANSI. All
callers see the same pictures, and so does the sysop."""

import os
import re
import sys
import unittest

sys.path.insert(0, os.path.dirname(__file__))
import plk  # noqa: E402
import pyte  # noqa: E402
from telnet_caller import TelnetCaller  # noqa: E402

HELP = "Press <Ctrl><K> <?> or <F1> for Help"
LINES = ["line %03d of a long message" % n for n in range(1, 121)]
PAGE = 20  # a page moves the view by the rows less one
SCROLL_REGION = re.compile(rb"\x1b\[\d*;?\d*r")
INSERT_LINE = re.compile(rb"\x1b\[\d*L")
CTERM_ANSWER = b"\x1b[=67;84;101;114;109;1.316c"


class CtermCaller(plk.CallerLine):
    """A caller on a socket whose terminal answers as SyncTERM's CTerm does: its name to
    the device-attributes question, its cursor to the position question."""

    def __init__(self):
        super().__init__()
        caller = self

        class Terminal(pyte.Screen):
            def report_device_attributes(self, mode=0, **kwargs):
                if mode == 0 and not kwargs.get("private"):
                    caller.send(CTERM_ANSWER)

            def write_process_input(self, data):
                caller.send(data.encode("ascii"))

        self.screen = Terminal(80, 24)
        self.stream = pyte.Stream(self.screen)


class ViewJumps(unittest.TestCase):
    def shows_page(self, door, first):
        """The caller's and the sysop's rows 3 to 24 show the lines from `first` on."""
        want = LINES[first - 1:first + 21]
        door.wait(lambda: [door.caller.row(r) for r in range(3, 25)] == want, "line %d on top" % first, 10)
        door.wait(lambda: [door.sysop.screen.display[r - 1].rstrip() for r in range(3, 25)] == want,
                  "line %d on top of the sysop's screen" % first, 10)
        self.assertTrue(door.caller.row(1).startswith(" Penlark 1.20 -"))
        self.assertIn(HELP, door.caller.row(2))

    def page_through(self, door):
        """Pages through the message; what the caller's terminal was sent meanwhile."""
        door.caller_sees(HELP)
        door.type("\x0bI\x11R")  # the caller's own PENLARK.TMP, then its first line
        self.shows_page(door, 1)
        start = len(door.caller.raw)

        door.type("\x03")  # page down
        self.shows_page(door, 1 + PAGE)
        door.type("\x03\x03")
        self.shows_page(door, 1 + 3 * PAGE)
        door.type("\x12")  # page up
        self.shows_page(door, 1 + 2 * PAGE)
        door.caller_cursor_at(3, 1)
        # Down past the bottom row: the view moves on by half its rows.
        door.type("\x1b[B" * 22)
        self.shows_page(door, 1 + 2 * PAGE + 10)
        return door.caller.raw[start:]

    def node(self):
        node = plk.Node()
        self.addCleanup(node.cleanup)
        node.write("PENLARK.TMP", "Unknown\r\n" + "".join(l + "\r\n" for l in LINES))
        return node

    def test_pages_down_and_up_on_both_terminals(self):
        for terminal in ("xterm", None):
            with self.subTest(terminal=terminal):
                env = {"PLKTERM": terminal} if terminal else {}
                door = plk.Door(self.node(), args=("1", "38400", "30", "0"), env=env)
                self.addCleanup(door.close)
                used = SCROLL_REGION.search(self.page_through(door)) is not None
                self.assertEqual(used, terminal is not None)

    def test_a_cterm_caller_scrolls_with_insert_line_unless_plkterm_names_another(self):
        for terminal in (None, "ansi"):
            with self.subTest(terminal=terminal):
                env = {"PLKTERM": terminal} if terminal else {}
                door = plk.Door(self.node(), CtermCaller(), args=("1", "38400", "30", "0"), env=env)
                self.addCleanup(door.close)
                sent = self.page_through(door)
                self.assertEqual(SCROLL_REGION.search(sent) is not None, terminal is None)
                self.assertEqual(INSERT_LINE.search(sent) is not None, terminal is None)
                self.assertNotIn(b"\x1bM", sent, "no reverse index: CTerm inserts lines")
                self.assertNotIn("=67;84", door.caller.text(), "the answer is no key")

    def test_a_telnet_client_that_names_an_xterm_scrolls_without_plkterm(self):
        # The client answers TERMINAL-TYPE with its TERM (xterm) after the door asks.
        caller = TelnetCaller("cp437")
        door = plk.Door(self.node(), caller, args=("1", "38400", "30", "0"))
        self.addCleanup(door.close)
        self.assertIsNotNone(SCROLL_REGION.search(self.page_through(door)))


if __name__ == "__main__":
    unittest.main()
