"""Macros as a privileged caller plays them: ^K 1 to ^K 9 (and Alt-1 to Alt-9 at the
sysop's keyboard) type the lines of PENLARK.MAC into the message; for a caller who is
not privileged the same keys do nothing."""

import os
import shutil
import sys
import unittest

sys.path.insert(0, os.path.dirname(__file__))
import plk  # noqa: E402


class Macros(unittest.TestCase):
    def start(self, privileged, macros=None, args=("1", "2400", "30", "60"), **door):
        self.node = plk.Node()
        self.addCleanup(self.node.cleanup)
        if macros is None:
            shutil.copy(os.path.join(plk.SOURCE, "data", "PENLARK.MAC"), self.node.path)
        else:
            self.node.write("PENLARK.MAC", macros)
        config = plk.set_string(plk.default_config(), *plk.LOG_FILE_PATH, "SYSTEM.LOG")
        self.node.write("PENLARK.CFG", config)
        self.node.write("SYSTEM.LOG", "".join(
            "09:%02d Read message %d in area General\r\n" % (i, i) for i in range(60)) +
            "11:00 Jane Doe logged on\r\n11:01 Entered message area\r\n")
        self.node.write("PENLARK.PRV", "Jane Doe\r\n" if privileged else "Someone Else\r\n")
        self.door = plk.Door(self.node, args=args, **door)
        self.addCleanup(self.door.close)
        self.door.caller_sees("for Help")

    def test_privileged_caller_and_sysop_play_the_sample_macros(self):
        self.start(privileged=True)
        self.door.caller.send(b"\x0b1")  # Hello,^M^M
        self.door.caller_sees("Hello,")
        self.door.caller.send(b"\x0b4")  # -- written with Penlark^M
        self.door.caller_sees("-- written with Penlark")
        self.door.sysop.send(b"\x1b2")  # Alt-2 at the sysop's keyboard: ^MBest regards,^M
        self.door.caller_sees("Best regards,")
        self.door.settle()
        rows = [self.door.caller.row(n).rstrip() for n in range(3, 10)]
        self.assertEqual(["Hello,", "", "-- written with Penlark", "", "Best regards,", "", ""], rows)
        self.door.caller.send(b"\x0bs")
        self.assertEqual(0, self.door.exit_code())
        saved = self.node.read("MSGTMP")
        self.assertTrue(saved.startswith(b"Hello,\r\n\r\n-- written with Penlark\r\n\r\nBest regards,"), saved)

    def test_macro_keys_do_nothing_for_an_ordinary_caller(self):
        self.start(privileged=False)
        self.door.caller.send(b"\x0b1\x0b2")
        self.door.settle()
        self.door.caller.send(b"x")
        self.door.caller_sees("x")
        self.door.settle()
        self.assertEqual(["x", ""], [self.door.caller.row(n).rstrip() for n in (3, 4)])
        self.assertEqual(1, self.door.abandon())

    def test_long_macro_with_the_memory_full_still_ends_on_hang_up_and_time_limit(self):
        # One word of 4 MB in a message memory of a few KB: soon each key played finds
        # the memory full, and the macro would run for minutes.
        macro = "x" * 4000000 + "\r\n"
        for ending, faketime, code in (("hang-up", None, 1), ("time limit", "+0 x20", 2)):
            with self.subTest(ending):
                self.start(True, macro, ("1", "2400", "1", "0"), faketime=faketime,
                           report_terminal=True, env={"PLKHEAP": "3000"})
                self.door.caller.send(b"\x0b1")
                # The refresh starts over with every key played, so the memory's
                # message never reaches the screen: the macro's first row is enough.
                self.door.caller_sees("x" * 10)
                if ending == "hang-up":
                    self.door.caller.hang_up()
                self.assertEqual(code, self.door.exit_code(timeout=10))
                self.assertTrue(self.door.terminal_restored())
                self.door.close()


if __name__ == "__main__":
    unittest.main()
