"""Searching and replacing through the message as a caller does it: ^Q F moves the
cursor to each occurrence whatever its case, ^Q A asks Yes, No, All, Quit."""

import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(__file__))
import plk  # noqa: E402

CTRL_Q = "\x11"
CTRL_Y = "\x19"
FIND = CTRL_Q + "F"
REPLACE = CTRL_Q + "A"
TOP = CTRL_Q + "R"
SAVE = "\x0bS"
TEXT = "the cat sat\ron the mat\ra CAT again\r"


def cursor(door):
    """(column, row) of the caller's cursor, counted from 1."""
    row, column = door.caller.cursor()
    return column, row


class SearchTest(unittest.TestCase):
    def caller_with_text(self):
        node = plk.Node()
        self.addCleanup(node.cleanup)
        c = plk.Door(node)
        self.addCleanup(c.close)
        c.caller_sees("for Help")
        c.type(TEXT + TOP)
        return node, c

    def test_find_moves_to_each_occurrence(self):
        _, c = self.caller_with_text()
        c.type(FIND)
        self.assertTrue(c.caller.row(2).startswith("     Find:"))
        c.type("cat\r", settle=False)
        c.caller_cursor_at(3, 5)
        c.type(FIND + "\r")  # standing on it finds the same one
        self.assertEqual((5, 3), cursor(c))
        c.type("\x04" + FIND + "\r", settle=False)  # one to the right: the next, in capitals
        c.caller_cursor_at(5, 3)
        c.type("\x04" + FIND + "\r")
        self.assertIn("Search string not found", c.caller.row(2))
        c.type(FIND + CTRL_Y + "\x1b\x1b")  # cancelled: nothing moves
        self.assertEqual((4, 5), cursor(c))

    def test_prompt_shows_all_forty_characters_and_takes_no_more(self):
        _, c = self.caller_with_text()
        c.type(FIND + "abcdefghij" * 5)
        self.assertEqual("     Find: " + "abcdefghij" * 4, c.caller.row(2))
        self.assertEqual((52, 2), cursor(c))
        c.type("\x1b\x1b")
        self.assertIn("Time left:", c.caller.row(2))

    def test_replace_all_and_one_by_one(self):
        node, c = self.caller_with_text()
        c.type(REPLACE)
        self.assertTrue(c.caller.row(2).startswith("  Replace:"))
        c.type("at\r")
        self.assertTrue(c.caller.row(2).startswith("     with:"))
        c.type("og\r")
        self.assertIn("Replace: Yes, No, All, Quit ?", c.caller.row(2))
        self.assertEqual((33, 2), cursor(c))
        c.type("x")  # not an answer: the question stays
        self.assertIn("Replace: Yes, No, All, Quit ?", c.caller.row(2))
        c.type("y")  # the cat -> the cog
        c.type("n")  # sat stays
        c.type("q")
        self.assertEqual("the cog sat", c.caller.row(3))
        self.assertEqual("on the mat", c.caller.row(4))

        c.type(TOP + REPLACE + "\r\r")  # both texts are offered again
        c.type("a")
        self.assertEqual("the cog sog", c.caller.row(3))
        self.assertEqual("on the mog", c.caller.row(4))
        self.assertEqual("a Cog again", c.caller.row(5))
        self.assertNotIn("Search string not found", c.caller.row(2))
        c.type(SAVE)
        self.assertEqual(0, c.exit_code())
        self.assertEqual(b"the cog sog\r\non the mog\r\na Cog again \r\n \r\n", node.read("MSGTMP"))

    def test_replace_finding_nothing_says_so(self):
        _, c = self.caller_with_text()
        c.type(REPLACE + "dog\r" + "cat\r")
        self.assertIn("Search string not found", c.caller.row(2))
        self.assertEqual("the cat sat", c.caller.row(3))


if __name__ == "__main__":
    unittest.main()
