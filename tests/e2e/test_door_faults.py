"""What the caller meets when the machine fails them: MSGTMP. that cannot be written,
and a heap too small for the message."""

import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(__file__))
import plk  # noqa: E402

TRAILER = b" \r\n \r\n"


class Faults(unittest.TestCase):
    def open_door(self, env=None):
        self.node = plk.Node()
        self.addCleanup(self.node.cleanup)
        door = plk.Door(self.node, env=env, report_terminal=True)
        self.addCleanup(door.close)
        door.caller_sees("Insert")
        return door

    def test_msgtmp_that_cannot_be_written(self):
        cases = {
            "a directory of that name": lambda path: os.mkdir(path),
            "a full disk": lambda path: os.symlink("/dev/full", path),
        }
        for what, make in cases.items():
            with self.subTest(what):
                door = self.open_door()
                make(self.node.file("MSGTMP"))
                door.type("lost words\x0bS", settle=False)
                door.caller_sees("Disk Error, please inform the SysOp")
                self.assertIn("lost words", door.caller.text(), "still editing")
                door.type("\x0bA", settle=False)
                door.caller_sees("Are you sure you want to Exit?")
                door.type("y", settle=False)
                self.assertEqual(1, door.exit_code())
                self.assertTrue(door.terminal_restored())

    def test_heap_too_small_for_the_message_still_saves(self):
        door = self.open_door({"PLKHEAP": "2048"})
        lines = [("line %02d " % i + "x" * 60) for i in range(40)]
        for text in lines:
            door.type(text + "\r", settle=False)
        door.caller_sees("No memory to edit. Please save and exit.")
        door.type("\x0bS", settle=False)
        self.assertEqual(0, door.exit_code())
        saved = self.node.read("MSGTMP")
        self.assertTrue(saved.endswith(TRAILER))
        kept = saved[:-len(TRAILER)].split(b"\r\n")
        # Every line that could be stored is saved whole, in order, and the line being
        # typed when the heap ran out is saved after them, not lost.
        self.assertGreater(len(kept), 2)
        self.assertEqual([t.encode() for t in lines[:len(kept) - 1]], kept[:-1])
        self.assertTrue(kept[-1].startswith(lines[len(kept) - 1].encode()))


if __name__ == "__main__":
    unittest.main()
