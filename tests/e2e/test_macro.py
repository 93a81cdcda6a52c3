"""Macros as a privileged caller plays them: ^K 1 to ^K 9 (and Alt-1 to Alt-9 at the
sysop's keyboard) type the lines of PENLARK.MAC into the message; for a caller who is
not privileged the same keys do nothing."""

import os
import shutil
import sys
import unittest

sys.path.insert(0, os.path.dirname(__file__))
import plk  # noqa: E402

LOG_OFFSET, LOG_CAPACITY = 435, 32


class Macros(unittest.TestCase):
    def start(self, privileged):
        self.node = plk.Node()
        self.addCleanup(self.node.cleanup)
        shutil.copy(os.path.join(plk.SOURCE, "data", "PENLARK.MAC"), self.node.path)
        config = plk.set_string(plk.default_config(), LOG_OFFSET, LOG_CAPACITY, "SYSTEM.LOG")
        self.node.write("PENLARK.CFG", config)
        self.node.write("SYSTEM.LOG", "".join(
            "09:%02d Read message %d in area General\r\n" % (i, i) for i in range(60)) +
            "11:00 Jane Doe logged on\r\n11:01 Entered message area\r\n")
        self.node.write("PENLARK.PRV", "Jane Doe\r\n" if privileged else "Someone Else\r\n")
        self.caller = plk.Caller(self.node)
        self.addCleanup(self.caller.close)
        self.caller.wait_for("for Help")

    def test_privileged_caller_and_sysop_play_the_sample_macros(self):
        self.start(privileged=True)
        self.caller.send(b"\x0b1")  # Hello,^M^M
        self.caller.wait_for("Hello,")
        self.caller.send(b"\x0b4")  # -- written with Penlark^M
        self.caller.wait_for("-- written with Penlark")
        self.caller.console.send(b"\x1b2")  # Alt-2 at the sysop's keyboard: ^MBest regards,^M
        self.caller.wait_for("Best regards,")
        self.caller.settle()
        rows = [self.caller.row(n).rstrip() for n in range(3, 10)]
        self.assertEqual(["Hello,", "", "-- written with Penlark", "", "Best regards,", "", ""], rows)
        self.caller.send(b"\x0bs")
        self.assertEqual(0, self.caller.wait_exit())
        saved = self.node.read("MSGTMP")
        self.assertTrue(saved.startswith(b"Hello,\r\n\r\n-- written with Penlark\r\n\r\nBest regards,"), saved)

    def test_macro_keys_do_nothing_for_an_ordinary_caller(self):
        self.start(privileged=False)
        self.caller.send(b"\x0b1\x0b2")
        self.caller.settle()
        self.caller.send(b"x")
        self.caller.wait_for("x")
        self.caller.settle()
        self.assertEqual(["x", ""], [self.caller.row(n).rstrip() for n in (3, 4)])
        self.assertEqual(1, self.caller.abandon())


if __name__ == "__main__":
    unittest.main()
