"""What a door of today does for a BBS and its callers: the keys of today's terminals,
the colours as every terminal shows them, replied messages with soft line ends, drop
files (DOOR32.SYS with the telnet socket it names, DOOR.SYS), and the draft kept when a
call is cut off and offered to the same caller next time."""

import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(__file__))
import plk  # noqa: E402
from telnet_caller import TelnetCaller  # noqa: E402

TRAILER = b" \r\n \r\n"


def high_chars_config():
    """PENLARK.CFG with characters above 127 taken as text."""
    return plk.set_byte(plk.default_config(), plk.HIGH_CHARS, 1)


HELP = "for Help"
RESTORE = "Restore the message you were writing? (Y/N)"
LOG = plk.CALLER_LOG
ALT_H = b"\x1bh"


def open_door(test, node, caller=None, args=("1", "38400", "30", "60"), **kw):
    door = plk.Door(node, caller, args=args, **kw)
    test.addCleanup(door.close)
    return door


def drafts(node):
    return sorted(f for f in os.listdir(node.path) if f.startswith("PLKDRAFT-"))


class Keys(unittest.TestCase):
    CASES = [
        # name, keys typed after "abc def", the line then, env
        ("vt220 home", b"\x1b[1~X", "Xabc def", {}),
        ("vt220 end", b"\x1b[1~\x1b[4~Y", "abc defY", {}),
        ("rxvt home", b"\x1b[7~X", "Xabc def", {}),
        ("xterm end after home", b"\x1bOH\x1b[FY", "abc defY", {}),
        ("ss3 home", b"\x1bOHX", "Xabc def", {}),
        ("vt220 delete", b"\x1b[1~\x1b[3~", "bc def", {}),
        ("ctrl-left is a word left", b"\x1b[1;5DX", "abc Xdef", {}),
        ("ctrl-right is a word right", b"\x1b[1~\x1b[1;5CX", "abc Xdef", {}),
        ("shift-left is left", b"\x1b[1;2DX", "abc deXf", {}),
        ("ansi-bbs insert toggles", b"\x1b[1~\x1b[@XY", "XYc def", {}),
        ("vt220 insert toggles", b"\x1b[1~\x1b[2~Z", "Zbc def", {}),
        ("7f is backspace by default", b"\x7f", "abc de", {}),
        ("7f is delete after an 08h backspace", b"\x08\x1b[1~\x7f", "bc de", {}),
        ("7f is backspace when set", b"\x08\x7f", "abc d", {"PLKBACKSPACE": "7f"}),
        ("7f is delete when set", b"\x1b[1~\x7f", "bc def", {"PLKBACKSPACE": "del"}),
    ]

    def test_keys_of_todays_terminals(self):
        for name, keys, line, env in self.CASES:
            with self.subTest(name):
                node = plk.caller_node(self)
                door = open_door(self, node, env=env)
                door.caller_sees(HELP)
                door.type(b"abc def")
                door.type(keys)
                self.assertEqual(line, door.caller.row(3))
                door.kill()

    def test_paging_keys_page(self):
        node = plk.caller_node(self)
        door = open_door(self, node)
        door.caller_sees(HELP)
        door.type(b"".join(b"line %d\r" % n for n in range(1, 41)))
        door.type(b"\x1b[V")  # ANSI-BBS PgUp
        top_after_up = door.caller.row(3)
        door.type(b"\x1b[6~")  # VT220 PgDn
        self.assertNotEqual(top_after_up, door.caller.row(3))
        door.type(b"\x1b[5~")  # VT220 PgUp
        self.assertEqual(top_after_up, door.caller.row(3))


class Colours(unittest.TestCase):
    def test_status_row_is_bright_blue_not_underlined(self):
        node = plk.caller_node(self)
        door = open_door(self, node)
        door.caller_sees(HELP)
        self.assertIn(b"\x1b[0;1;34m", door.caller.raw)
        self.assertNotIn(b"\x1b[0;1;4m", door.caller.raw)
        cell = door.caller.screen.buffer[1][10]
        self.assertEqual(("blue", True, False), (cell.fg, cell.bold, cell.underscore))


class RepliedMessage(unittest.TestCase):
    def test_soft_ends_end_lines_and_long_lines_wrap(self):
        node = plk.caller_node(self, data_files=True)
        long_line = " ".join("word%02d" % n for n in range(1, 21))  # 139 characters
        node.write("MSGTMP", b"First line of a paragraph \x8dand its second line \x8dends here.\r\n"
                   + long_line.encode() + b"\r\n")
        door = open_door(self, node)
        door.caller_sees(HELP)
        door.type(b"\x0bq")
        screen = door.caller_sees("Quote window")
        self.assertNotIn("\u00ec", screen)  # 8Dh never shows as a character
        shown = ["First line of a paragraph", "and its second line", "ends here.",
                 " ".join("word%02d" % n for n in range(1, 12)), " ".join("word%02d" % n for n in range(12, 21))]
        self.assertEqual(shown, [door.caller.row(n) for n in range(19, 24)])
        door.type(b"\r" * 5 + b"\x0bq")
        door.type(b"\x1a", settle=False)
        self.assertEqual(0, door.exit_code())
        self.assertEqual("\r\n".join(shown).encode() + TRAILER, node.read("MSGTMP"))


class DropFiles(unittest.TestCase):
    def test_door32_hands_over_a_telnet_caller_in_utf8(self):
        node = plk.caller_node(self, log=None, config=high_chars_config())
        caller = TelnetCaller("utf-8")
        node.write("DOOR32.SYS", "2\r\n%d\r\n57600\r\nTest BBS 1.0\r\n7\r\nJane Doe\r\nJaneD\r\n20\r\n45\r\n5\r\n3\r\n"
                   % caller.theirs.fileno())
        caller.port = ""  # no PLKPORT1: the drop file names the line
        door = open_door(self, node, caller, args=())
        door.caller_sees("Time left:   45")
        door.sysop_sees("JaneD")
        self.assertIn("57600", door.sysop.text())
        door.type("R\u00e9sum\u00e9 \u2500")
        door.caller_sees("R\u00e9sum\u00e9")
        door.type(b"\x1a", settle=False)
        self.assertEqual(0, door.exit_code())
        self.assertEqual(b"R\x82sum\x82 \xc4" + TRAILER, node.read("MSGTMP"))

    def test_door_sys_names_the_caller_and_the_minutes(self):
        node = plk.caller_node(self)
        node.write("DOOR.SYS", "COM1:\r\n38400\r\n8\r\n1\r\n38400\r\nY\r\nN\r\nY\r\nY\r\nOld Style\r\nTown\r\n"
                   "1\r\n2\r\npw\r\n10\r\n3\r\n01/01/99\r\n600\r\n10\r\nGR\r\n")
        door = open_door(self, node, args=("1", "38400"))
        door.caller_sees("Time left:   10")
        door.sysop_sees("Old Style")

    def test_bad_drop_file_is_named_on_the_sysops_screen_and_ignored(self):
        node = plk.caller_node(self)
        node.write("DOOR32.SYS", b"2\r\n\x00\x01\x02binary")
        door = open_door(self, node)
        door.caller_sees("Time left:   30")
        door.sysop_sees("DOOR32.SYS ignored: not a text file")
        door.type(b"x")  # the sysop's row shows the caller again from the next key
        door.sysop_sees("Jane Doe")


class Drafts(unittest.TestCase):
    def cut_off(self, node, how, **kw):
        if how == "idle limit":  # thirty seconds at ten times the speed
            kw.update(args=("1", "38400", "30", "30"), faketime="+0 x10")
        door = open_door(self, node, **kw)
        door.caller_sees(HELP)
        door.type(b"My unfinished reply\rsecond line")
        if how == "line drops":
            door.caller.hang_up()
            code = 1
        elif how == "sysop hangs up":
            door.sysop.send(ALT_H)
            code = 2
        else:
            door.caller_sees("Idle time limit exceeded", timeout=10)
            code = 2
        self.assertEqual(code, door.exit_code(timeout=15))
        self.assertFalse(os.path.exists(node.file("MSGTMP")), "a draft is never a saved message")

    def test_a_cut_call_keeps_a_draft_the_next_call_restores(self):
        for how in ("line drops", "sysop hangs up", "idle limit"):
            with self.subTest(how):
                node = plk.caller_node(self)
                self.cut_off(node, how)
                self.assertEqual(1, len(drafts(node)))
                self.assertTrue(drafts(node)[0].startswith("PLKDRAFT-JANE_DOE-"))
                door = open_door(self, node)
                door.caller_sees(RESTORE)
                door.type(b"y")
                door.caller_sees("second line")
                self.assertEqual([], drafts(node))
                door.type(b"\x1a", settle=False)
                self.assertEqual(0, door.exit_code())
                self.assertEqual(b"My unfinished reply\r\nsecond line" + TRAILER, node.read("MSGTMP"))

    def test_no_deletes_the_draft_and_another_caller_never_sees_it(self):
        node = plk.caller_node(self)
        self.cut_off(node, "line drops")
        node.write("SYSTEM.LOG", "12:00 John Smith logged on\r\n")
        door = open_door(self, node)
        door.caller_sees(HELP)
        self.assertNotIn(RESTORE, door.caller.text())
        door.kill()
        node.write("SYSTEM.LOG", LOG)
        door = open_door(self, node)
        door.caller_sees(RESTORE)
        door.type(b"n")
        door.caller_sees(HELP)
        self.assertEqual([], drafts(node))
        self.assertEqual("", door.caller.row(3))

    def test_drafts_go_to_plkdrafts_and_an_unknown_caller_keeps_none(self):
        node = plk.caller_node(self)
        os.mkdir(node.file("drafts"))
        self.cut_off(node, "line drops", env={"PLKDRAFTS": node.file("drafts")})
        self.assertEqual(1, len([f for f in os.listdir(node.file("drafts")) if f.startswith("PLKDRAFT-")]))
        unknown = plk.caller_node(self, log=None)
        self.cut_off(unknown, "line drops")
        self.assertEqual([], drafts(unknown))


if __name__ == "__main__":
    unittest.main()
