"""The help box as a caller sees it: ^K ? or F1 opens the sysop's PENLARK.HLP in a
framed box, Enter pages on through the topics, Space leaves, and the editor's screen
comes back; a missing help file is reported and the key after it still counts."""

import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(__file__))
import plk  # noqa: E402

TITLE = " <Space> to Exit, <Enter> for Next screen "


class HelpBox(unittest.TestCase):
    def start(self, data_files=True, help_file=None):
        self.node = plk.Node(data_files=data_files)
        self.addCleanup(self.node.cleanup)
        if help_file is not None:
            self.node.write("PENLARK.HLP", help_file)
        self.door = plk.Door(self.node)
        self.addCleanup(self.door.close)
        self.door.caller_sees("for Help")

    def test_pages_through_the_shipped_help_and_leaves(self):
        self.start()
        self.door.caller.send(b"\x0b?")
        self.door.caller_sees("Writing your message - the basics")
        self.door.settle()
        top = self.door.caller.row(3)
        # The default box: 70 wide, 18 lines, top border on row 3, ending at column 79.
        self.assertEqual("\u250c", top[5])
        self.assertEqual("\u2510", top[78])
        self.assertEqual(TITLE, top[20:62])
        self.assertEqual("\u2514", self.door.caller.row(22)[5])
        self.assertEqual("\u2502", self.door.caller.row(10)[78])
        self.assertIn("Save the message and leave .......... ^K S", self.door.caller.text())

        self.door.caller.send(b"x")  # only Space, Enter and Esc act
        self.door.settle()
        self.assertIn("Writing your message", self.door.caller.text())
        for heading in ("Moving the cursor", "Changing the text", "Taking a change back",
                        "Deleting and copying lines",
                        "Searching, files and macros", "Checking your spelling", "The quote window"):
            self.door.caller.send(b"\r")
            screen = self.door.caller_sees(heading)
        self.assertNotIn("Writing your message", screen)
        self.door.caller.send(b"\r")  # Enter on the last page leaves
        self.door.settle()
        self.assertNotIn(TITLE.strip(), self.door.caller.text())
        self.assertNotIn("The quote window", self.door.caller.text())

        self.door.caller.send(b"\x1bOP")  # F1 of the caller's keypad
        self.door.caller_sees("Writing your message")
        self.door.caller.send(b" ")
        self.door.settle()
        self.assertNotIn("Writing your message", self.door.caller.text())
        self.door.caller.send(b"typed after")
        self.assertIn("typed after", self.door.caller_sees("typed after"))
        self.assertEqual(1, self.door.abandon())

    def test_every_page_of_the_shipped_help_fits_its_box(self):
        # A longer page runs on into a page of its own, a wider line is cut.
        with open(os.path.join(plk.SOURCE, "data", "PENLARK.HLP"), "rb") as f:
            lines = f.read().decode("cp437").rstrip("\r\n").split("\r\n")
        width, page_lines = (int(n) for n in lines[0].split()[:2])
        pages = [[]]
        for line in lines[1:]:
            if line.startswith("!"):
                pages.append([])
            else:
                pages[-1].append(line)
        for page in pages:
            self.assertLessEqual(len(page), page_lines, page[0])
            for line in page:
                self.assertLessEqual(len(line.expandtabs(8)), width, line)

    def test_missing_help_file_is_reported_and_the_key_acts(self):
        self.start(data_files=False)
        self.door.caller.send(b"\x0b?")
        self.door.caller_sees("Help file PENLARK.HLP not found")
        self.door.caller.send(b"z")
        self.door.settle()
        self.assertEqual("z", self.door.caller.row(3).rstrip())
        self.assertEqual(1, self.door.abandon())

    def test_box_outside_the_screen_is_cut_and_editing_goes_on(self):
        body = "".join("line %d of a help file that is far too wide\r\n" % i for i in range(100))
        self.start(data_files=False, help_file="200 60 -5\r\n" + body)
        self.door.caller.send(b"\x0bh")
        self.door.settle()
        self.door.caller.send(b" ")
        self.door.settle()
        self.door.caller.send(b"still here")
        self.door.caller_sees("still here")
        self.assertEqual(1, self.door.abandon())


if __name__ == "__main__":
    unittest.main()
