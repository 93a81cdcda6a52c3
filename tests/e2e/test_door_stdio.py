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

    def test_a_drop_file_naming_standard_input_and_output_leaves_the_controlling_terminal_alone(self):
        # The BBS's DOOR32.SYS says the caller is on standard input and output (a local
        # comm type, handle 0): the terminal the door was started from is the caller's
        # own, so no sysop's screen is painted there, and the caller still edits.
        node = plk.caller_node(self, log=None)
        node.write("DOOR32.SYS", "0\r\n0\r\n38400\r\nTest BBS 1.0\r\n7\r\nJane Doe\r\nJaneD\r\n20\r\n45\r\n5\r\n3\r\n")
        door = plk.Door(node, args=(), caller_on_stdio=True)
        self.addCleanup(door.close)
        door.caller_sees("Time left:   45")
        door.type("on the line")
        door.caller_sees("on the line")
        door.type(b"\x1a", settle=False)
        self.assertEqual(0, door.exit_code())
        self.assertEqual(b"on the line" + TRAILER, node.read("MSGTMP"))
        self.assertEqual("", door.sysop.text().strip(), "the caller's terminal showed a sysop's screen")


if __name__ == "__main__":
    unittest.main()
