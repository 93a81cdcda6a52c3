"""Reading and writing text files from the editor as callers and the sysop meet it:
PENLARK.TMP kept between two calls and refused to another caller, a privileged user
naming files at the prompts, and local-file mode saving through the " Out File:" prompt."""

import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(__file__))
import plk  # noqa: E402

CTRL_K = "\x0b"
CTRL_Y = "\x19"
SAVE = CTRL_K + "S"
READ = CTRL_K + "I"
WRITE = CTRL_K + "O"
ABORT = CTRL_K + "A"


class FilesTest(unittest.TestCase):
    def node(self, **kw):
        n = plk.Node(**kw)
        self.addCleanup(n.cleanup)
        return n

    def call(self, node, name):
        """A new call: the BBS logs the caller on, then starts the editor."""
        with open(node.file("SYSTEM.LOG"), "ab") as log:
            log.write(b"11:59:58 Carrier detected at 2400 baud\r\n")
            log.write(b"12:00:00 %s logged on\r\n" % name.encode("cp437"))
        c = plk.Door(node)
        self.addCleanup(c.close)
        c.caller_sees("for Help")
        c.settle()
        return c

    def abandon(self, c):
        c.type(ABORT)
        c.caller_sees("Are you sure you want to Exit?")
        c.type("y")
        self.assertEqual(1, c.exit_code())


class ExchangeFile(FilesTest):
    def test_kept_for_the_same_caller_and_refused_to_another(self):
        node = self.node()

        jane = self.call(node, "Jane Doe")
        jane.type("Kept between calls\r")
        jane.type(WRITE)
        self.assertIn("Message stored.", jane.caller.row(2))
        self.abandon(jane)
        self.assertEqual(b"Jane Doe\r\nKept between calls\r\n", node.read("PENLARK.TMP"))

        john = self.call(node, "John Smith")
        john.type(READ)
        self.assertNotIn("Kept between calls", john.caller.text())
        self.assertNotIn("File not found", john.caller.text())
        john.type("mine")
        john.type(SAVE)
        self.assertEqual(0, john.exit_code())
        self.assertEqual(b"mine \r\n \r\n", node.read("MSGTMP"))

        jane = self.call(node, "Jane Doe")
        jane.type("after")  # the file goes in before the cursor line
        jane.type(READ)
        self.assertEqual("Kept between calls", jane.caller.row(3))
        self.assertEqual("after", jane.caller.row(4))
        self.assertNotIn("Jane Doe", jane.caller.row(3))
        jane.type(SAVE)
        self.assertEqual(0, jane.exit_code())
        self.assertEqual(b"Kept between calls\r\nafter \r\n \r\n", node.read("MSGTMP"))

    def test_caller_cannot_name_a_file(self):
        node = self.node()
        node.write("SECRET.TXT", "sysop only\r\n")
        c = self.call(node, "Jane Doe")
        c.type(READ)
        self.assertNotIn("In File:", c.caller.text())
        c.type("SECRET.TXT\r")
        self.assertNotIn("sysop only", c.caller.text())
        c.type(WRITE)
        self.assertNotIn("Out File:", c.caller.text())
        self.assertEqual(b"sysop only\r\n", node.read("SECRET.TXT"))
        self.assertTrue(node.read("PENLARK.TMP").startswith(b"Jane Doe\r\nSECRET.TXT"))
        c.close()


class PrivilegedFiles(FilesTest):
    def test_named_files_with_notices_and_the_overwrite_question(self):
        node = self.node()
        node.write("PENLARK.PRV", "jane doe\r\n")
        node.write("notes.txt", "a\tb\r\nform\x0cfeed\r\n")
        c = self.call(node, "Jane Doe")

        c.type(READ)
        self.assertTrue(c.caller.row(2).startswith("  In File:"))
        c.type("missing.txt\r")
        self.assertIn("File not found", c.caller.row(2))
        c.type(" ")
        c.type(READ)
        self.assertIn("missing.txt", c.caller.row(2))  # the name entered last is offered
        c.type(CTRL_Y + "notes.txt\r")
        self.assertIn("Control chars removed", c.caller.row(2))
        c.type(" ")
        self.assertIn("Tabs expanded to spaces", c.caller.row(2))
        c.type(" ")
        self.assertEqual("a       b", c.caller.row(3))
        self.assertEqual("form feed", c.caller.row(4))

        c.type(WRITE)
        self.assertTrue(c.caller.row(2).startswith(" Out File: notes.txt"))
        c.type("\r")
        self.assertIn("File exists. overwrite? (Y/N)", c.caller.row(2))
        c.type("n")
        self.assertEqual(b"a\tb\r\nform\x0cfeed\r\n", node.read("notes.txt"))

        c.type(WRITE + CTRL_Y + "out.txt\r")
        self.assertIn("Message stored.", c.caller.row(2))
        self.assertEqual(b"a       b\r\nform feed\r\n", node.read("out.txt"))
        c.type(WRITE + "\r")
        c.type("y")
        self.assertIn("Message stored.", c.caller.row(2))
        self.abandon(c)

    def test_write_error_is_reported_and_the_text_kept(self):
        node = self.node()
        node.write("PENLARK.PRV", "Jane Doe\r\n")
        c = self.call(node, "Jane Doe")
        c.type("still here\r")
        c.type(WRITE + "nodir/out.txt\r")
        self.assertIn("File not found", c.caller.row(2))
        c.type(" ")
        os.mkdir(node.file("adir"))
        c.type(WRITE + CTRL_Y + "adir\r")
        if "File exists" in c.caller.row(2):
            c.type("y")
        self.assertIn("I/O error #", c.caller.row(2))
        c.type(" ")
        self.assertEqual("still here", c.caller.row(3))
        c.type(SAVE)
        self.assertEqual(0, c.exit_code())
        self.assertEqual(b"still here \r\n \r\n", node.read("MSGTMP"))


class LocalFile(FilesTest):
    def test_loaded_at_start_and_saved_through_the_out_file_prompt(self):
        node = self.node()
        long_line = " ".join(["word%02d" % i for i in range(20)])  # 139 characters
        # Lines may end in LF alone; the bytes are code page 437, so a UTF-8 letter is two.
        utf8_line = "caf\u00e9".encode("utf-8")
        node.write("NOTE.TXT", b"first line\r\n" + long_line.encode() + b"\n" + utf8_line + b"  \n")
        s = plk.Session(["NOTE.TXT"], cwd=node.path)
        self.addCleanup(s.child.terminate, True)
        s.wait_for("first line")
        s.wait_for(utf8_line.decode("cp437"))
        s.send("new ")
        s.wait_for("new first line")
        # Cancelling the prompt or refusing the overwrite goes back to the text.
        s.send(SAVE)
        s.wait_for(" Out File: NOTE.TXT")
        s.send("\x1b\x1b")
        s.wait_for("Press <Ctrl><K>")
        s.send(SAVE + "\r")
        s.wait_for("File exists. overwrite? (Y/N)")
        s.send("n")
        s.wait_for("Press <Ctrl><K>")
        s.pump(0.3)
        self.assertTrue(s.child.isalive())
        self.assertIn("new first line", s.text())
        s.send(SAVE)
        s.wait_for(" Out File: NOTE.TXT")
        s.send("\r")
        s.wait_for("File exists. overwrite? (Y/N)")
        s.send("y")
        s.wait_for("Message stored.")
        s.send(" ")
        self.assertEqual(0, s.wait_exit())
        # The wrapped paragraph goes back as the one line it came from, every line with
        # CR LF, the bytes as they were; the trailing blanks of a line never visited stay.
        self.assertEqual(b"new first line\r\n" + long_line.encode() + b"\r\n" + utf8_line + b"  \r\n",
                         node.read("NOTE.TXT"))


if __name__ == "__main__":
    unittest.main()
