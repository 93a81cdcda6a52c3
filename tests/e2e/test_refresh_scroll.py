"""The view jumps through a long message on two kinds of caller's terminal: one known to
scroll a region (PLKTERM=xterm), where the rows still wanted move with the terminal's
own scroll, and an ANSI-BBS terminal, which is sent nothing beyond ANSI. Both callers
see the same pictures, and so does the sysop."""

import os
import re
import sys
import unittest

sys.path.insert(0, os.path.dirname(__file__))
import plk  # noqa: E402

HELP = "Press <Ctrl><K> <?> or <F1> for Help"
LINES = ["line %03d of a long message" % n for n in range(1, 121)]
PAGE = 20  # a page moves the view by the rows less one
SCROLL_REGION = re.compile(rb"\x1b\[\d*;?\d*r")


class ViewJumps(unittest.TestCase):
    def shows_page(self, door, first):
        """The caller's and the sysop's rows 3 to 24 show the lines from `first` on."""
        want = LINES[first - 1:first + 21]
        door.wait(lambda: [door.caller.row(r) for r in range(3, 25)] == want, "line %d on top" % first, 10)
        door.wait(lambda: [door.sysop.screen.display[r - 1].rstrip() for r in range(3, 25)] == want,
                  "line %d on top of the sysop's screen" % first, 10)
        self.assertTrue(door.caller.row(1).startswith(" Penlark 1.20 -"))
        self.assertIn(HELP, door.caller.row(2))

    def test_pages_down_and_up_on_both_terminals(self):
        for terminal in ("xterm", None):
            with self.subTest(terminal=terminal):
                node = plk.Node()
                self.addCleanup(node.cleanup)
                node.write("PENLARK.TMP", "Unknown\r\n" + "".join(l + "\r\n" for l in LINES))
                env = {"PLKTERM": terminal} if terminal else {}
                door = plk.Door(node, args=("1", "38400", "30", "0"), env=env)
                self.addCleanup(door.close)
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

                used = SCROLL_REGION.search(door.caller.raw[start:]) is not None
                self.assertEqual(used, terminal is not None)


if __name__ == "__main__":
    unittest.main()
