"""Who is calling, as the sysop sees it: with the local display off, the sysop's screen
shows the banner with the caller's name from the BBS log and the privileged mark from
PENLARK.PRV, and the caller's keys never show there."""

import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(__file__))
import plk  # noqa: E402


class Banner(unittest.TestCase):
    def setUp(self):
        self.node = plk.Node()
        self.addCleanup(self.node.cleanup)
        config = bytearray(plk.default_config())
        config[plk.LOCAL_DISPLAY] = 0
        config = plk.set_string(bytes(config), *plk.LOG_FILE_PATH, "SYSTEM.LOG")
        self.node.write("PENLARK.CFG", config)
        self.node.write("SYSTEM.LOG", "".join(
            "09:%02d Read message %d in area General\r\n" % (i % 60, i) for i in range(60)) +
            "10:00 John Smith logged on\r\n10:20 John Smith logged off\r\n"
            "11:00 Jane Doe logged on\r\n11:01 Entered message area\r\n")
        self.node.write("PENLARK.PRV", "Sysop\r\njane doe\r\n")
        # The caller's line is a pty; closing its master side is the caller hanging up.
        self.caller, slave = os.openpty()
        self.port = os.ttyname(slave)
        self.addCleanup(os.close, slave)

    def test_banner_names_the_caller_and_hanging_up_ends_the_call(self):
        s = plk.Session(["1", "2400", "30", "60"], cwd=self.node.path,
                        env={"PLKPORT1": self.port})
        screen = s.wait_for("(Priv)")
        self.assertIn("User name : Jane Doe", screen)
        self.assertIn("Baud rate : 2400", screen)
        self.assertIn("Press <Ctrl><K> <?> or <F1> for Help", screen)
        os.write(self.caller, b"secret words")
        s.pump(0.5)
        self.assertNotIn("secret", s.text())
        os.close(self.caller)
        self.assertEqual(1, s.wait_exit())


if __name__ == "__main__":
    unittest.main()
