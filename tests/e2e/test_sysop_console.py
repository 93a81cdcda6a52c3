"""The sysop's terminal as the guide sets it up: a pane runs penlark-console, the door
gets PLKCONSOLE from the file it writes, and the pane's keys are the door's alone:
F10, Alt-J's shell (whose ^C ends nothing), and nothing typed there runs as a command,
during a call, between calls or after the pane's keeper ends."""

import grp
import os
import re
import shutil
import signal
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.dirname(__file__))
import plk  # noqa: E402

SCRIPT = os.path.join(plk.SOURCE, "data", "penlark-console")
READY = "Insert"
F10, ALT_J = b"\x1b[21~", b"\x1bj"
BANNER = "Nothing reads keys here"


class SysopConsole(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="plk-console-")
        self.addCleanup(shutil.rmtree, self.dir, True)
        self.name_file = os.path.join(self.dir, "console")
        self.mark = os.path.join(self.dir, "RAN")

    def pane(self, session, needle, timeout=10):
        """Waits for the pane's screen to show needle, the door's ends pumped too."""
        deadline = time.time() + timeout
        while time.time() < deadline:
            if needle in session.text():
                return session.text()
            session.pump(0.02)
            for door in self.doors:
                if not door.sysop.child.closed:
                    door.pump(0)
        raise AssertionError("the pane never showed %r:\n%s" % (needle, session.text()))

    def door(self):
        # The BBS's start script as the guide gives it.
        node = plk.caller_node(self, log=None)
        door = plk.Door(node, env={"COMSPEC": "/bin/sh"},
                        shell="PLKCONSOLE=$(cat %s 2>/dev/null || echo none) exec %s 1 2400 30 60"
                        % (self.name_file, plk.PENLARK))
        self.addCleanup(door.close)
        self.doors.append(door)
        door.caller_sees(READY)
        return door

    def test_a_pane_kept_by_penlark_console_is_the_doors_alone(self):
        self.doors = []
        pane = plk.Session(["-f", self.name_file], program=SCRIPT, cwd=self.dir)
        self.addCleanup(lambda: pane.child.terminate(force=True))
        shown = self.pane(pane, BANNER)
        tty = re.search(r"PLKCONSOLE=(\S+)", shown).group(1)
        with open(self.name_file) as f:
            self.assertEqual(tty + "\n", f.read())

        door = self.door()
        self.pane(pane, "<F10> for Help")
        pane.send(F10)
        self.pane(pane, "H-angup")
        pane.send(b"typed at the pane")
        door.caller_sees("typed at the pane")

        # Alt-J's shell runs on the pane; ^C there reaches neither the pane's keeper nor
        # the shell, and the shell goes on.
        pane.send(ALT_J)
        self.pane(pane, 'Type "EXIT" to Return to Penlark!')
        pane.send(b"echo READY-$((6*7))\r")
        self.pane(pane, "READY-42")
        pane.send(b"\x03\x1c")
        pane.send(b"echo AFTER-$((6*7))\r")
        self.pane(pane, "AFTER-42")
        self.assertTrue(pane.child.isalive(), "^C ended the pane")
        pane.send(b"exit\r")
        door.caller_sees("returned from DOS")
        door.type(b"\x1a", settle=False)
        self.assertEqual(0, door.exit_code())
        self.assertIn(b"typed at the pane", door.node.read("MSGTMP"))

        # Between calls what is typed at the pane is nobody's: no shell runs it, and the
        # next door does not take it for the sysop's keys.
        pane.send(("touch %s\r" % self.mark).encode())
        self.pane(pane, "touch %s" % self.mark)
        second = self.door()
        self.pane(pane, "<F10> for Help")
        pane.send(b"second call")
        second.caller_sees("second call")
        self.assertNotIn("touch", second.caller.text())
        second.type(b"\x1a", settle=False)
        self.assertEqual(0, second.exit_code())
        self.assertTrue(pane.child.isalive())

        # Closing the pane ends its keeper, which takes its name back.
        pane.child.close(force=True)
        self.assertFalse(os.path.exists(self.name_file))
        self.assertFalse(os.path.exists(self.mark))

    def test_started_from_a_shell_it_leaves_nothing_typed_for_the_shell(self):
        # Typed at the pane's shell rather than given as its command, with the terminal
        # handed to the BBS user's group; killed, it gives the shell back with nothing
        # queued and the terminal as it was.
        self.doors = []
        group = grp.getgrnam("nogroup" if "nogroup" in [g.gr_name for g in grp.getgrall()] else "daemon")
        shell = plk.Session(shell="PS1='$ ' exec /bin/sh -i", cwd=self.dir)
        self.addCleanup(lambda: shell.child.terminate(force=True))
        shell.send(("%s -f %s -g %s\r" % (SCRIPT, self.name_file, group.gr_name)).encode())
        shown = self.pane(shell, BANNER)
        tty = re.search(r"PLKCONSOLE=(\S+)", shown).group(1)
        keeper = int(re.search(r"pid (\d+)", shown).group(1))
        before = os.stat(tty)
        self.assertEqual(group.gr_gid, before.st_gid)
        self.assertEqual(0o060, before.st_mode & 0o060)
        shell.send(("touch %s\r" % self.mark).encode())
        self.pane(shell, "touch %s" % self.mark)
        shell.send(b"\x03")
        os.kill(keeper, signal.SIGTERM)
        plk.wait_until(lambda: not os.path.exists("/proc/%d" % keeper))
        shell.send(b"echo DONE-$((6*7))\r")
        self.pane(shell, "DONE-42")
        self.assertFalse(os.path.exists(self.mark), "the shell ran what was typed for the door")
        self.assertFalse(os.path.exists(self.name_file))
        self.assertNotEqual(group.gr_gid, os.stat(tty).st_gid)


if __name__ == "__main__":
    unittest.main()
