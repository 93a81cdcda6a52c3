"""A caller clears the text by mistake and takes it back: undo and redo over a socket,
with 1Fh and 1Eh and with their two-key forms after ^K, read off the caller's screen."""

import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(__file__))
import plk  # noqa: E402

HELP = "Press <Ctrl><K> <?> or <F1> for Help"
TRAILER = b" \r\n \r\n"
UNDO, REDO = "\x1f", "\x1e"
CTRL_K_UNDO, CTRL_K_REDO = "\x0bU", "\x0bE"


class UndoAndRedo(unittest.TestCase):
    def setUp(self):
        self.node = plk.Node()
        self.addCleanup(self.node.cleanup)
        self.door = plk.Door(self.node, plk.CallerLine("socket"))
        self.addCleanup(self.door.close)
        self.door.caller_sees(HELP)

    def row_is(self, n, text):
        self.door.wait(lambda: self.door.caller.row(n) == text, "row %d as %r" % (n, text))

    def test_cleared_text_comes_back_and_goes_again(self):
        door = self.door
        door.type("Dear sysop,\rHello world")
        self.row_is(4, "Hello world")
        door.type("\x0bN", settle=False)
        door.caller_sees("Clear message text ?(Y/N)")
        door.type("y")
        self.row_is(3, "")
        self.row_is(4, "")

        door.type(UNDO)
        self.row_is(3, "Dear sysop,")
        self.row_is(4, "Hello world")
        door.caller_cursor_at(4, 12)
        door.type(CTRL_K_UNDO)  # the last word typed
        self.row_is(4, "Hello")
        door.type(REDO)
        self.row_is(4, "Hello world")
        door.type(CTRL_K_REDO)  # the clear again
        self.row_is(3, "")
        door.type(REDO, settle=False)
        door.caller_sees("Nothing to redo")

        door.type(UNDO)
        self.row_is(4, "Hello world")
        door.type("\x0bS", settle=False)
        self.assertEqual(0, door.exit_code())
        self.assertEqual(b"Dear sysop,\r\nHello world" + TRAILER, self.node.read("MSGTMP"))


if __name__ == "__main__":
    unittest.main()
