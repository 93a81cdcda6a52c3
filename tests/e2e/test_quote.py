"""The quote window as a caller answering a message uses it: ^K Q shows the message the
BBS left in MSGTMP. below a separator, Enter copies its lines into the reply at the
marker, Home and End resize the window, ^K Q switches between window and message, the
help opens at the quote topic, and ^K S saves the reply as usual."""

import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(__file__))
import plk  # noqa: E402

REPLIED = (b"\r\n\r\n\x01MSGID: 2:250/1 5f3a\r\nHello there,\r\n\r\nthis is\tthe message\r\n"
           b"being answered.\r\n")
SEPARATOR = " Quote window "


class QuoteWindow(unittest.TestCase):
    def start(self, replied=REPLIED, config=True):
        self.node = plk.Node(config=config, data_files=True)
        self.addCleanup(self.node.cleanup)
        if replied is not None:
            self.node.write("MSGTMP", replied)
        self.door = plk.Door(self.node)
        self.addCleanup(self.door.close)
        self.door.caller_sees("for Help")

    def separator_row(self):
        for n in range(1, 25):
            if SEPARATOR in self.door.caller.row(n):
                return n
        return None

    def abandon(self):
        self.door.caller.send(b"\x0bq")  # back to the message
        self.assertEqual(1, self.door.abandon())

    def test_quote_lines_resize_and_save_the_reply(self):
        self.start()
        self.door.caller.send(b"\x0bq")
        self.door.caller_sees(SEPARATOR)
        self.door.settle()
        self.assertEqual(18, self.separator_row())
        self.assertEqual("\u2500" * 32 + SEPARATOR + "\u2500" * 34, self.door.caller.row(18))
        self.assertEqual("Hello there,", self.door.caller.row(19).rstrip())  # MSGID line and leading blanks dropped
        self.assertEqual("this is the message", self.door.caller.row(21).rstrip())

        self.door.caller.send(b"\r\r\r")
        self.door.caller_sees("this is the message\n")
        self.door.settle()
        self.assertEqual("Hello there,", self.door.caller.row(3).rstrip())
        self.assertEqual("", self.door.caller.row(4).rstrip())
        self.assertEqual("this is the message", self.door.caller.row(5).rstrip())
        self.assertEqual("_", self.door.caller.row(6)[0])  # the marker: where the next line goes

        self.door.caller.send(b"\x1b[H")  # Home: a larger window
        self.door.settle()
        self.assertEqual(14, self.separator_row())
        self.door.caller.send(b"\x1b[K\x1b[K")  # End twice: back to row 18, and no further
        self.door.settle()
        self.assertEqual(18, self.separator_row())

        self.door.caller.send(b"\x0bq")  # edit mode: the window stays
        self.door.caller.send(b"My reply.")
        self.door.caller_sees("My reply.")
        self.assertEqual(18, self.separator_row())
        self.door.caller.send(b"\x0bs")
        self.assertEqual(0, self.door.exit_code())
        saved = self.node.read("MSGTMP")
        self.assertTrue(saved.startswith(b"Hello there,\r\n\r\nthis is the message\r\nMy reply."), saved)

    def test_initials_prefix_lines_of_the_header_author(self):
        # The author named by the message's header line; a paragraph too long with the
        # prefix wraps again, and a line quoted before keeps its own prefix.
        long = b"This paragraph of the message being answered is longer than one line with initials."
        replied = b"John Doe wrote:\r\n\r\n" + long + b"\r\n > quoted before\r\n"
        self.start(replied, config=plk.set_byte(plk.default_config(), plk.QUOTE_PREFIX, 1))
        self.door.caller.send(b"\x0bq")
        self.door.caller_sees(" > quoted before")
        self.door.settle()
        self.assertEqual("John Doe wrote:", self.door.caller.row(19).rstrip())
        self.assertEqual(" JD> This paragraph of the message being answered is longer than one line",
                         self.door.caller.row(21).rstrip())
        self.assertEqual(" JD> with initials.", self.door.caller.row(22).rstrip())
        self.assertEqual(" > quoted before", self.door.caller.row(23).rstrip())
        self.door.caller.send(b"\r\r\r\r\r")
        self.door.caller_sees(" > quoted before\n")
        self.door.caller.send(b"\x0bq\x0bs")
        self.assertEqual(0, self.door.exit_code())
        self.assertEqual(
            b"John Doe wrote:\r\n\r\n JD> This paragraph of the message being answered is longer than one line\r\n"
            b" JD> with initials.\r\n > quoted before \r\n \r\n", self.node.read("MSGTMP"))

    def test_help_opens_at_the_quote_topic_and_the_window_comes_back(self):
        self.start()
        self.door.caller.send(b"\x0bq")
        self.door.caller_sees(SEPARATOR)
        self.door.caller.send(b"\x1bOP")
        self.door.caller_sees("Copy the line into your message")
        self.assertNotIn("Writing your message", self.door.caller.text())
        self.door.caller.send(b" ")
        self.door.caller_sees("Hello there,")
        self.door.settle()
        self.assertEqual(18, self.separator_row())
        self.assertNotIn("Copy the line", self.door.caller.text())
        self.abandon()

    def test_window_goes_when_the_cursor_leaves_and_returns_without_reading_again(self):
        self.start()
        self.door.caller.send(b"\x0bq")
        self.door.caller_sees(SEPARATOR)
        self.door.caller.send(b"\x0bq" + b"\x18" * 15)  # edit mode, then down past row 17
        self.door.settle()
        self.assertIsNone(self.separator_row())
        os.remove(self.node.file("MSGTMP"))
        self.door.caller.send(b"\x1bOR")  # PF3
        self.door.caller_sees(SEPARATOR)
        self.door.caller_sees("Hello there,")
        self.abandon()

    def test_sysop_hangs_up_from_the_window_and_the_screen_stays(self):
        self.start()
        self.door.caller.send(b"\x0bq")
        self.door.caller_sees("Hello there,")
        self.door.settle()
        self.door.sysop.send(b"\x1bh")  # Alt-H
        self.assertEqual(2, self.door.exit_code())
        self.assertEqual(18, self.separator_row())
        self.assertEqual(REPLIED, self.node.read("MSGTMP"))  # nothing saved over it

    def test_caller_without_a_replied_message_is_told_and_the_key_acts(self):
        self.start(replied=None)
        self.door.caller.send(b"\x0bq")
        self.door.caller_sees("No message to quote.")
        self.door.caller.send(b"z")
        self.door.settle()
        self.assertEqual("z", self.door.caller.row(3).rstrip())
        self.assertIsNone(self.separator_row())
        self.assertEqual(1, self.door.abandon())

    def test_binary_and_huge_replied_messages_load_up_to_20000_lines(self):
        # The long line shows as the two lines of the message's width it wraps into.
        body = b"\x00\x1b[5m\xfe binary\x07\r\n" + b"x" * 100 + b"\rcr only\nlf only\r\n"
        body += b"".join(b"line %d\r\n" % i for i in range(6, 30001))
        self.start(replied=body)
        self.door.caller.send(b"\x0bq")
        self.door.caller_sees(SEPARATOR)
        self.door.settle()
        self.assertEqual("  [5m\u25a0 binary", self.door.caller.row(19).rstrip())
        self.assertEqual("x" * 76, self.door.caller.row(20))
        self.assertEqual("x" * 24, self.door.caller.row(21))
        self.assertEqual("cr only", self.door.caller.row(22).rstrip())
        self.door.caller.send(b"\x11c")  # ^Q C: the last line of the window's text
        self.door.caller_sees("line 20000")
        self.door.settle()
        self.assertEqual("line 20000", self.door.caller.row(24).rstrip())
        self.assertNotIn("line 20001", self.door.caller.text())
        self.abandon()


if __name__ == "__main__":
    unittest.main()
