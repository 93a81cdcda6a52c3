"""A BBS that runs the door on its standard input and output (PLKPORT1=stdio): the pty
the door starts on is the caller's line, and nothing reaches a sysop's console."""

import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(__file__))
import plk  # noqa: E402

TRAILER = b" \r\n \r\n"


class Stdio(unittest.TestCase):
    def test_caller_on_standard_input_and_output_writes_and_saves(self):
        node = plk.Node()
        self.addCleanup(node.cleanup)
        caller = plk.Session(["1", "19200", "30", "60"], cwd=node.path, rows=24,
                             env={"PLKPORT1": "stdio", "PLKCONSOLE": "none"})
        self.addCleanup(lambda: caller.child.terminate(force=True))
        caller.wait_for("Press <Ctrl><K> <?> or <F1> for Help")
        self.assertIn("Penlark 1.20 -", caller.screen.display[0])
        caller.send("Hello from the BBS\rsecond paragraph")
        caller.wait_for("second paragraph")
        self.assertEqual("Hello from the BBS", caller.screen.display[2].rstrip())
        caller.send("\x1a")  # ^Z saves
        self.assertEqual(0, caller.wait_exit())
        self.assertIn("Thank you for using the Penlark.", caller.text())
        self.assertEqual(b"Hello from the BBS\r\nsecond paragraph" + TRAILER, node.read("MSGTMP"))


if __name__ == "__main__":
    unittest.main()
