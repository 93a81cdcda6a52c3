"""A caller writes a message through the door: typing, wrapping and every kind of
editing, over a socket and over a pty, and MSGTMP. as the BBS reads it afterwards."""

import os
import sys
import termios
import unittest

sys.path.insert(0, os.path.dirname(__file__))
import plk  # noqa: E402

HELP = "Press <Ctrl><K> <?> or <F1> for Help"
TRAILER = b" \r\n \r\n"
SAVE = "\x0bS"
UP, DOWN, LEFT, RIGHT = "\x1b[A", "\x1b[B", "\x1b[D", "\x1b[C"
HOME, END = "\x1b[H", "\x1b[K"


class DoorTest(unittest.TestCase):
    def open_door(self, kind="socket", **kw):
        self.node = plk.Node()
        self.addCleanup(self.node.cleanup)
        self.door = plk.Door(self.node, plk.CallerLine(kind), **kw)
        self.addCleanup(self.door.close)
        self.door.caller_sees(HELP)
        return self.door

    def save(self):
        self.door.type(SAVE, settle=False)
        self.assertEqual(0, self.door.exit_code())
        return self.node.read("MSGTMP")


class WholeMessage(DoorTest):
    # Ten-character words: a line holds seven of them, and the eighth wraps.
    WORDS = ["word%05d" % i for i in range(1, 19)]

    def test_typed_wrapped_edited_and_saved(self):
        for kind in ("socket", "pty"):
            with self.subTest(link=kind):
                door = self.open_door(kind)
                if kind == "pty":
                    line_mode = termios.tcgetattr(door.caller.slave)
                    # The door has put the line in raw mode for the call.
                    self.assertFalse(line_mode[3] & termios.ICANON)
                door.type("Dear sysop,\r\r" + " ".join(self.WORDS) + "\rBye")
                screen = door.caller
                self.assertTrue(screen.row(1).startswith(" Penlark 1.20 -"))
                self.assertIn("Time left:   30", screen.row(2))
                self.assertIn("Insert", screen.row(2))
                self.assertEqual("Dear sysop,", screen.row(3))
                self.assertEqual(" ".join(self.WORDS[:7]), screen.row(5))
                self.assertEqual(" ".join(self.WORDS[7:14]), screen.row(6))
                self.assertEqual(" ".join(self.WORDS[14:]), screen.row(7))
                self.assertEqual("Bye", screen.row(8))
                # Back into the first paragraph: overwrite "Dear" with "Hi, " and
                # insert a word at the start of the wrapped paragraph, which pushes
                # one word down through its lines.
                door.type(UP * 5 + HOME + "\x16Hi, \x16" + DOWN * 2 + HOME + "first second ")
                self.assertEqual("Hi,  sysop,", screen.row(3))
                self.assertEqual("first second " + " ".join(self.WORDS[:6]), screen.row(5))
                self.assertEqual(" ".join(self.WORDS[6:13]), screen.row(6))
                data = self.save()
                self.assertEqual(
                    b"Hi,  sysop,\r\n\r\n"
                    + b"first second " + " ".join(self.WORDS[:6]).encode() + b" \x8d"
                    + " ".join(self.WORDS[6:13]).encode() + b" \x8d"
                    + " ".join(self.WORDS[13:]).encode() + b"\r\n"
                    + b"Bye" + TRAILER, data)
                self.assertIn("Thank you for using the Penlark.", screen.text())
                if kind == "pty":
                    # The BBS gets its line back in the mode it handed it over.
                    self.assertTrue(termios.tcgetattr(door.caller.slave)[3] & termios.ICANON)


class Editing(DoorTest):
    def test_commands_of_the_key_map(self):
        lines30 = "\r".join("L%d" % i for i in range(1, 31))
        cases = [
            ("hard line end", "Hello\rworld", b"Hello\r\nworld"),
            ("trailing blanks and blank lines after the text are dropped",
             "a  \r\rb\r\r\r", b"a\r\n\r\nb"),
            ("overwrite and insert", "abcdef" + HOME + "\x16XY\x16" + END + "!", b"XYcdef!"),
            ("control-key movement", "abc def\x01\x01X\x06\x06Y\x13Z\x04\x04W",
             b"Xabc defZY W"),
            ("delete char, word and to end of line",
             "one, two three" + HOME + "\x07\x1b[3~\x1b[C\x14" + END + "\x13\x13\x13\x11Y",
             b"etwo th"),
            ("delete line and undelete it", "one\rtwo\rthree" + UP + "\x19" + DOWN + "\x15",
             b"one\r\nthree\r\ntwo"),
            ("discard line is not kept for undelete", "one\rtwo" + "\x0bP\x15", b"one"),
            ("copy line", "abc\x17\x15", b"abc\r\nabc"),
            ("restore line", "abc\r" + UP + "xyz\x0a", b"abc"),
            ("restore line by ^Q L", "abc\r" + UP + END + "def\x11L", b"abc"),
            ("centre", "abc\x0bC", b" " * 36 + b"abc"),
            ("align right", "abc\x0bF", b" " * 73 + b"abc"),
            ("split line and join with backspace", "abcdef" + LEFT * 3 + "\x0e" + "\r",
             b"abc\r\n\r\ndef"),
            ("backspace at column 1 joins", "abc\rdef" + HOME + "\x08", b"abcdef"),
            ("tab moves without inserting", "\tx", b" " * 8 + b"x"),
            ("VT100 cursor keys", "abc\rdef\x1bOA\x1bOD\x1bOD!\x1bOB\x1bOC?", b"a!bc\r\ndef?"),
            ("line start and end, up and down by control keys",
             "abc\rdef\x05\x11S<\x11D>\x18\x11S[", b"<abc>\r\n[def"),
            ("insert toggled by the keypad keys", "abc\x1bOn\x01X\x1bOQ\x01Y", b"YXbc"),
            ("enter in overwrite mode only moves", "abc" + HOME + "\x16\r" + UP + "X",
             b"Xbc"),
            ("text start and end", lines30 + "\x11R*" + "\x11C+", b"*" + lines30.encode().replace(b"\r", b"\r\n") + b"+"),
            ("page down and up", lines30 + "\x11R\x03P\x12Q",
             lines30.replace("L1\r", "LQ1\r", 1).replace("L21", "PL21").encode().replace(b"\r", b"\r\n")),
            ("screen top", lines30 + "\x11EX", b"\r\n".join(
                (b"L%dX" if i == 11 else b"L%d") % i for i in range(1, 31))),
            ("ANSI page keys and text start", lines30 + "\x1b[L\x1b[2J!\x1b[M?",
             lines30.replace("L1\r", "L?1\r", 1).replace("L21", "!L21").encode().replace(b"\r", b"\r\n")),
        ]
        for name, keys, expected in cases:
            with self.subTest(name):
                self.open_door()
                self.door.type(keys)
                self.assertEqual(expected + TRAILER, self.save())

    def test_save_by_ctrl_z_and_empty_message(self):
        door = self.open_door()
        door.type("\r\r\x1a", settle=False)
        self.assertEqual(1, door.exit_code())
        self.assertFalse(os.path.exists(self.node.file("MSGTMP")))
        door = self.open_door()
        door.type("x\x0b\x13", settle=False)  # ^K ^S is ^K S
        self.assertEqual(0, door.exit_code())
        self.assertEqual(b"x" + TRAILER, self.node.read("MSGTMP"))


class Questions(DoorTest):
    ABORT = "Are you sure you want to Exit? (Y/N)"
    CLEAR = "Clear message text ?(Y/N)"

    def test_abort_asks_first(self):
        for keys in ("\x0bA", "\x1b\x1b"):
            with self.subTest(keys=keys):
                door = self.open_door()
                self.node.write("MSGTMP", b"the replied message")
                door.type("my text" + keys)
                self.assertIn(self.ABORT, door.caller.row(2))
                door.type("q")  # anything but Y or N asks again
                self.assertIn(self.ABORT, door.caller.row(2))
                door.type("n")
                self.assertIn(HELP, door.caller.row(2))
                door.type("!" + keys + "y", settle=False)
                self.assertEqual(1, door.exit_code())
                self.assertIn("Thank you for using the Penlark.", door.caller.text())
                self.assertEqual(b"the replied message", self.node.read("MSGTMP"))

    def test_clear_text_asks_first(self):
        door = self.open_door()
        door.type("first\x0bN")
        self.assertIn(self.CLEAR, door.caller.row(2))
        door.type("N")
        self.assertEqual("first", door.caller.row(3))
        door.type("\x0bNY")
        self.assertEqual("", door.caller.row(3))
        door.type("second")
        self.assertEqual(b"second" + TRAILER, self.save())


class LineNoise(DoorTest):
    def test_noise_neither_crashes_nor_hangs(self):
        import random
        rng = random.Random(1954)
        noise = [b"\x00" * 50, b"\xff" * 50, b"\x1b", b"\x1b[", b"\x1b[2", b"\x1bO", b"\x1b[9999;9999f",
                 b"\x1b[O", b"\x0b", b"\x11", b"\x1b[\x00\xff"]
        chunks = [bytes(rng.randrange(256) for _ in range(200)) for _ in range(20)]
        door = self.open_door()
        # Random bytes without the keys that save, ask or lead to a command (^Z, ^K, ^Q,
        # ESC), which the crafted pieces cover one at a time, nor those that answer a
        # question: Y, and on this ASCII board the high characters typed as a Y (y for
        # 98h, JPY for 9Dh).
        noise += [bytes(b for b in chunk if b not in b"\x1a\x0b\x11\x1bYy\x98\x9d") for chunk in chunks]
        for chunk in noise:
            door.caller.send(chunk)
        door.caller.send(b"x" * 5000)  # a flood
        door.settle(quiet=0.5, timeout=20)
        self.assertTrue(door.sysop.child.isalive(), door.sysop.text())
        # The editor still answers: empty the message and write one word.
        door.type("\x1b[A" * 3 + "\x0bNy" + "ok")
        self.assertEqual("ok", door.caller.row(3))
        self.assertEqual(b"ok" + TRAILER, self.save())


if __name__ == "__main__":
    unittest.main()
