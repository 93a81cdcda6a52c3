"""How a call ends without the caller saving: the time and inactivity limits (the
clock run fast through libfaketime), a caller who hangs up, and a line that stops
taking output. Each end leaves the sysop's terminal in its normal mode."""

import os
import socket
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(__file__))
import plk  # noqa: E402

HELP = "Press <Ctrl><K> <?> or <F1> for Help"


class LimitTest(unittest.TestCase):
    def open_door(self, args, caller=None, config=True, **kw):
        self.node = plk.Node(config=config)
        self.addCleanup(self.node.cleanup)
        door = plk.Door(self.node, caller or plk.CallerLine(), args=args, report_terminal=True, **kw)
        self.addCleanup(door.close)
        door.caller_sees("Insert")  # the end of the first picture's status row
        return door

    def assert_ended(self, door, code):
        self.assertEqual(code, door.exit_code(timeout=15))
        self.assertTrue(door.terminal_restored(), door.sysop.raw[-400:])
        self.assertFalse(os.path.exists(self.node.file("MSGTMP")))


class Limits(LimitTest):
    def test_time_limit_warns_then_ends(self):
        # Two minutes at forty times the speed: the warning at one minute left.
        config = plk.set_string(plk.default_config(), *plk.COLOUR_TIME_WARNING, "0;1;31")
        door = self.open_door(("1", "2400", "2", "0"), faketime="+0 x40", config=config)
        self.assertIn("Time left:    2", door.caller.row(2))
        door.type("unsent words", settle=False)
        door.caller_sees("Time left:    1")
        row = door.caller.screen.buffer[1]
        self.assertIn("Please hurry up ...", door.caller.row(2))
        # The time field now has the warning colour, the rest of the row not.
        self.assertEqual(["red"] * 15, [row[c].fg for c in range(47, 62)])
        self.assertNotEqual("red", row[3].fg)
        self.assertIn(b"\x07", door.caller.raw)
        door.caller_sees("Time limit exceeded", timeout=10)
        self.assert_ended(door, 2)

    def test_idle_limit_warns_then_ends(self):
        # Thirty seconds at ten times the speed; the warning from 25 s before the end.
        door = self.open_door(("1", "2400", "30", "30"), faketime="+0 x10")
        door.caller_sees("User inactivity time out, hangup in 20 sec.")
        door.type("x", settle=False)  # a key starts the count again and puts the help back
        door.wait(lambda: HELP in door.caller.row(2), "the help prompt on row 2")
        door.caller_sees("User inactivity time out, hangup in 20 sec.")
        door.caller_sees("Idle time limit exceeded", timeout=10)
        self.assert_ended(door, 2)

    def test_a_caller_who_never_stops_sending_still_meets_the_time_limit(self):
        # One minute at twenty times the speed, with keys arriving faster than the door
        # takes them (the memory full, so each one finds no room).
        door = self.open_door(("1", "38400", "1", "0"), faketime="+0 x20",
                              env={"PLKHEAP": "3000"})
        deadline = time.time() + 15
        while door.sysop.child.isalive() and time.time() < deadline:
            try:
                os.write(door.caller.fd, b"x" * 4096)
            except (BlockingIOError, BrokenPipeError, ConnectionResetError):
                pass
            door.caller.pump(0)
            door.sysop.pump(0)
        self.assert_ended(door, 2)


class DemonstrationClock(unittest.TestCase):
    """The demonstration on a clock the test sets (libfaketime reading a file), so the
    banner can be read for longer than the idle limit without waiting for it."""

    def set_clock(self, hms):
        with open(self.clock, "w") as f:
            f.write("@2027-01-05 %s\n" % hms)

    def test_inactivity_counts_from_the_key_that_dismisses_the_banner(self):
        node = plk.Node()
        self.addCleanup(node.cleanup)
        self.clock = node.file("clock")
        self.set_clock("12:00:00")
        # The wrapper's own setting would win over the file: the door runs without it.
        s = plk.Session(["-f", "@2027-01-05 12:00:00", "env", "-u", "FAKETIME", plk.PENLARK], cwd=node.path,
                        program="faketime",
                        env={"FAKETIME_TIMESTAMP_FILE": self.clock, "FAKETIME_NO_CACHE": "1",
                             "FAKETIME_DONT_FAKE_MONOTONIC": "1"})
        self.addCleanup(s.child.terminate, True)
        s.wait_for("Press any key.")
        self.set_clock("12:00:50")  # the banner read for 50 s, past the 45 s limit
        s.send("x")
        s.wait_for("<F10> for Help")
        self.assertIn("Press <Ctrl><K> <?> or <F1> for Help", s.screen.display[1])
        self.assertNotIn("inactivity", s.text())
        self.set_clock("12:01:11")  # 21 s after the key: the warning
        s.wait_for("User inactivity time out")
        self.set_clock("12:01:36")  # 46 s after it: the end
        s.wait_for("Idle time limit exceeded")
        self.assertEqual(2, s.wait_exit())


class LineFailures(LimitTest):
    def test_caller_hangs_up(self):
        for kind in ("socket", "pty"):
            with self.subTest(link=kind):
                door = self.open_door(("1", "2400", "30", "60"), plk.CallerLine(kind))
                door.type("half a message")
                start = time.time()
                door.caller.hang_up()
                self.assert_ended(door, 1)
                self.assertLess(time.time() - start, 3)
                self.assertNotIn("Thank you", door.sysop.text())

    def test_fault_tells_the_caller_and_restores_the_terminal(self):
        door = self.open_door(("1", "2400", "30", "60"))
        door.type(b"some words", settle=False)
        door.caller_sees("some words")
        os.kill(door.penlark_pid(), 11)  # SIGSEGV
        self.assertEqual(1, door.exit_code(timeout=15))
        self.assertIn("Abnormal program termination.", door.caller.text())
        self.assertIn("Please inform the SysOp.", door.caller.text())
        self.assertTrue(door.terminal_restored())
        self.assertTrue(self.node.read("PENLARK.ERR").startswith(b"Runtime error 211 at "))

    def test_caller_who_stops_reading_ends_with_modem_timeout(self):
        for kind in ("socket", "pty"):
            with self.subTest(link=kind):
                caller = plk.CallerLine(kind)
                if kind == "socket":
                    for s in (caller.sock, caller.theirs):
                        s.setsockopt(socket.SOL_SOCKET, socket.SO_SNDBUF, 4096)
                        s.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, 4096)
                # The clock runs fast so the ten seconds of the modem timeout pass in one.
                door = self.open_door(("1", "38400", "30", "0"), caller, faketime="+0 x10")
                # Full repaints and text, while the caller's end reads nothing, until
                # the line is full: the door paces itself, so that takes a while.
                deadline = time.time() + 15
                while "Modem timeout." not in door.sysop.text() and time.time() < deadline:
                    try:
                        os.write(caller.fd, b"\x0bR" + b"x" * 70 + b"\r")
                    except BlockingIOError:
                        pass
                    door.sysop.pump(0.02)
                door.sysop.wait_for("Modem timeout.", timeout=1)  # wherever the cursor was
                self.assert_ended(door, 1)


if __name__ == "__main__":
    unittest.main()
