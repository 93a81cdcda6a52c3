"""The sysop's side of a call: row 25 of the local screen with the caller's name, marks
and speed, the Alt hot keys and F10; the demonstration and local-file modes at the
sysop's terminal; and the sysop's terminal back in its normal mode after each end."""

import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(__file__))
import plk  # noqa: E402

SYSOP_HELP = " Alt: H-angup  U-ser keyboard off  P-rivileged  J-ump to dos  E-ditor (local)"
ALT_U, ALT_P, ALT_H, ALT_J, F10 = b"\x1bu", b"\x1bp", b"\x1bh", b"\x1bj", b"\x1b[21~"


class SysopTest(unittest.TestCase):
    def node(self, config=True):
        node = plk.Node(config=config)
        self.addCleanup(node.cleanup)
        return node

    def row25(self, session):
        return session.screen.display[24]


class HotKeys(SysopTest):
    def test_status_row_and_hot_keys(self):
        node = self.node(plk.set_string(plk.default_config(), *plk.LOG_FILE_PATH, "SYSTEM.LOG"))
        node.write("SYSTEM.LOG", "10:00 Jane Doe logged on\r\n10:01 Entered message area\r\n")
        node.write("PENLARK.PRV", "jane doe\r\n")
        door = plk.Door(node, report_terminal=True)
        self.addCleanup(door.close)
        door.caller_sees("Insert")
        door.sysop_sees("<F10> for Help")
        row = self.row25(door.sysop)
        self.assertEqual("Jane Doe", row[:8])
        self.assertEqual("(Priv)", row[35:41])
        self.assertEqual("2400 baud", row[54:63])
        self.assertEqual("<F10> for Help", row[65:79])
        # What the caller sees never shows row 25.
        self.assertNotIn("Jane Doe", door.caller.text())

        # Alt-U locks the caller's keyboard; what was typed meanwhile is thrown away.
        door.sysop.send(ALT_U)
        door.wait(lambda: self.row25(door.sysop)[42:52] == "(Disabled)", "(Disabled)")
        door.type("locked out")
        self.assertEqual("", door.caller.row(3))
        door.sysop.send(ALT_U)
        door.wait(lambda: self.row25(door.sysop)[42:52] == " " * 10, "(Disabled) cleared")
        door.type("typed")
        self.assertEqual("typed", door.caller.row(3))

        door.sysop.send(ALT_P)
        door.wait(lambda: self.row25(door.sysop)[35:41] == " " * 6, "(Priv) cleared")
        door.sysop.send(ALT_P)
        door.wait(lambda: self.row25(door.sysop)[35:41] == "(Priv)", "(Priv) again")

        door.sysop.send(F10)
        door.wait(lambda: self.row25(door.sysop).rstrip() == SYSOP_HELP, "the hot-key line")
        door.type("!")  # the next key brings the status row back
        door.wait(lambda: self.row25(door.sysop).startswith("Jane Doe"), "the status row again")
        self.assertEqual("typed!", door.caller.row(3))

        door.sysop.send(ALT_H)
        self.assertEqual(2, door.exit_code())
        self.assertEqual("", door.caller.text().strip())
        self.assertTrue(door.terminal_restored())
        self.assertFalse(os.path.exists(node.file("MSGTMP")))


class Mirror(SysopTest):
    def mirror_matches(self, door):
        sysop = [line.rstrip() for line in door.sysop.screen.display[:24]]
        cursor = door.sysop.screen.cursor.y + 1, door.sysop.screen.cursor.x + 1
        return sysop == door.caller.text().split("\n") and cursor == door.caller.cursor()

    def test_the_mirror_after_a_shell_is_the_callers_screen(self):
        node = self.node()
        door = plk.Door(node, env={"COMSPEC": "/bin/sh"})
        self.addCleanup(door.close)
        door.caller_sees("Insert")
        door.type("Before the shell\rsecond line")
        door.sysop.send(ALT_J)
        door.sysop_sees('Type "EXIT" to Return to Penlark!')
        door.sysop.send(b"echo READY-$((6*7))\r")
        door.sysop_sees("READY-42")
        door.sysop.send(b"exit\r")
        door.caller_sees("returned from DOS")
        # What the caller's screen shows next, typed and moved over, the mirror shows
        # in the same place, cursor included.
        door.type("\x1b[A!")
        door.wait(lambda: "Before the !shell" in door.caller.text() and self.mirror_matches(door),
                  "the sysop's rows 1-24 and cursor as the caller's")
        self.assertEqual(1, door.abandon())

    def test_a_terminal_shrunk_and_grown_again_gets_the_whole_screen(self):
        # A shrink cuts the bottom rows off the sysop's terminal; they come back drawn.
        node = self.node()
        door = plk.Door(node)
        self.addCleanup(door.close)
        door.sysop_sees("<F10> for Help")
        for rows, cols in ((15, 60), (25, 80)):
            door.sysop.screen.resize(rows, cols)
            door.sysop.child.setwinsize(rows, cols)
        door.type("x")  # the door wakes for a key at the latest
        door.wait(lambda: "<F10> for Help" in door.sysop.screen.display[24] and self.mirror_matches(door),
                  "row 25 drawn again and rows 1-24 as the caller's")
        self.assertEqual(1, door.abandon())


class LocalModes(SysopTest):
    def sysop_shell(self, node, args):
        command = " ".join(["'%s'" % plk.PENLARK] + list(args))
        s = plk.Session(shell=command + '; echo "RC=$?"; stty -a', cwd=node.path)
        self.addCleanup(s.child.terminate, True)
        return s

    def assert_restored(self, s, code):
        s.wait_exit()
        self.assertIn(b"RC=%d" % code, s.raw)
        self.assertRegex(s.raw, rb"(?<!-)icanon")
        self.assertRegex(s.raw, rb"(?<!-)echo ")

    def test_demonstration_writes_a_message_at_the_sysops_terminal(self):
        node = self.node()
        s = self.sysop_shell(node, [])
        s.wait_for("Press any key.")
        s.send("\x1b[A")  # an extended key counts as one key
        s.wait_for("<F10> for Help")
        self.assertTrue(s.screen.display[24].startswith("Demo Mode"))
        self.assertIn("(Priv)", s.screen.display[24])
        s.send("written at the console\x0bs")
        self.assert_restored(s, 0)
        self.assertEqual(b"written at the console \r\n \r\n", node.read("MSGTMP"))

    def test_the_first_key_after_file_not_found_is_typed(self):
        node = self.node()
        s = self.sysop_shell(node, ["NEWFILE.TXT"])
        s.wait_for("File not found")
        s.send("abc")
        s.wait_for("abc")
        self.assertEqual("abc", s.screen.display[2].rstrip())

    def test_local_file_shows_soft_ends_and_no_time(self):
        node = self.node()
        long_line = " ".join(["paragraph"] * 10)  # 99 characters: two lines on screen
        node.write("NOTE.TXT", long_line + "\r\nhard line\r\n")
        s = self.sysop_shell(node, ["NOTE.TXT"])
        s.wait_for("hard line")
        s.wait_for("Insert")
        self.assertNotIn("Time left", s.screen.display[1])
        self.assertEqual(">", s.screen.display[2][77])
        self.assertEqual(" ", s.screen.display[4][77])
        self.assertTrue(s.screen.display[24].startswith("File: NOTE.TXT"))
        s.send("\x1b\x1b")
        s.wait_for("(Y/N)")
        s.send("y")
        self.assert_restored(s, 1)
        self.assertEqual((long_line + "\r\nhard line\r\n").encode(), node.read("NOTE.TXT"))


if __name__ == "__main__":
    unittest.main()
