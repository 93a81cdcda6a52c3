"""The sysop's row and hot keys (F10's list, Alt-J's shell, Alt-H, Alt-U, Alt-P, Alt-E)
come only from a terminal the door knows is the sysop's: never down the caller's line,
whatever the drop file says and however the BBS wires the door. WWIV 5.9 runs the door
exactly as its captured run shows; every DOOR32.SYS variant and DOOR.SYS too."""

import os
import shutil
import socket
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(__file__))
import plk  # noqa: E402
from wwiv_relay import WwivDoor  # noqa: E402

READY = "<F1> for Help"      # the caller's row 2 once the editor is up
ROW_25 = "<F10> for Help"    # the sysop's status row
SYSOP_LIST = "H-angup"       # F10's list of the sysop's keys
SHELL_NOTICE = "shelled to DOS"
F10 = b"\x1b[21~"
ALT_J = b"\x1bj"
SHELL_PROBE = "echo SHELL_$((6*7))"  # a shell would answer SHELL_42
CAPTURE = os.path.join(plk.SOURCE, "tests", "fixtures", "bbs-captures", "wwiv59-post", "before")
TRAILER = b" \r\n \r\n"


def no_children(pid):
    try:
        with open("/proc/%d/task/%d/children" % (pid, pid)) as f:
            return f.read().split() == []
    except OSError:
        return True


def caller_cannot_reach_the_sysops_keys(test, type_keys, sees, received, pid):
    """The caller presses F10 and Alt-J (ESC j, as a terminal sends it) and types on: the
    keys reach the editor as nothing of the sysop's, no shell starts, and none of the
    sysop's row, list or shell reached the caller. type_keys(bytes), sees(text) waits for
    the caller's screen, received() is every byte the caller got, pid the door's."""
    type_keys(F10)
    type_keys(b"after F10 ")
    sees("after F10")
    type_keys(ALT_J)
    type_keys(SHELL_PROBE.encode())
    sees(SHELL_PROBE)
    test.assertTrue(no_children(pid), "the door started a program for the caller")
    got = received().decode("cp437")
    for text in (ROW_25, SYSOP_LIST, SHELL_NOTICE, "SHELL_42"):
        test.assertNotIn(text, got)


class Wwiv59(unittest.TestCase):
    """WWIV 5.9 posting through its external editor, wired as the capture shows."""

    def setUp(self):
        root = tempfile.mkdtemp(prefix="plk-wwiv-")
        self.addCleanup(shutil.rmtree, root, True)
        # The program installed with its factory PENLARK.CFG beside it.
        bin_dir = os.path.join(root, "usr", "local", "bin")
        os.makedirs(bin_dir)
        self.penlark = os.path.join(bin_dir, "penlark")
        shutil.copy(plk.PENLARK, self.penlark)
        with open(os.path.join(bin_dir, "PENLARK.CFG"), "wb") as f:
            f.write(plk.default_config())
        # WWIV's temp directory as it started the editor: its drop files byte for byte,
        # written now.
        self.temp = os.path.join(root, "srv", "wwiv", "e", "1", "temp")
        os.makedirs(self.temp)
        for name in os.listdir(CAPTURE):
            shutil.copyfile(os.path.join(CAPTURE, name), os.path.join(self.temp, name))

    def test_a_post_saves_and_the_caller_never_gets_the_sysops_row_list_or_shell(self):
        message = os.path.join(self.temp, "input.msg")
        door = WwivDoor("%s --msg %s" % (self.penlark, message), cwd=self.temp)
        self.addCleanup(door.close)
        screen = door.caller_sees(READY)
        self.assertIn("Time left:   98", screen, "door32.sys's 5880 is seconds")
        self.assertNotIn("5880", screen)
        caller_cannot_reach_the_sysops_keys(self, door.type, door.caller_sees, lambda: door.raw,
                                            door.penlark_pid())
        door.type(b"\r")
        door.type(b"Second line\x0bs")
        self.assertEqual(0, door.exit_code())
        self.assertEqual("", door.screen.display[24].strip(), "row 25 of the caller's screen")
        with open(message, "rb") as f:
            saved = f.read()
        self.assertIn(b"after F10 " + SHELL_PROBE.encode() + b"\r\nSecond line\r\n", saved)


def door32(comm, handle):
    return "%d\r\n%d\r\n38400\r\nTest BBS 1.0\r\n7\r\nJane Doe\r\nJane Doe\r\n20\r\n45\r\n1\r\n1\r\n" % (comm, handle)


DOOR_SYS = ("COM1:\r\n38400\r\n8\r\n1\r\n38400\r\nY\r\nN\r\nY\r\nY\r\nJane Doe\r\nSpringfield\r\n555\r\n555\r\n"
            "SECRET\r\n50\r\n7\r\n01/01/99\r\n2700\r\n45\r\nGR\r\n24\r\nN\r\n")


class CallerOnTheDoorsPty(unittest.TestCase):
    """The BBS runs the door on a pty that carries the caller, with no PLKCONSOLE: the
    terminal the door starts on is the caller's."""

    def call(self, drop_name, drop, env=None, args=()):
        node = plk.caller_node(self, log=None)
        node.write(drop_name, drop)
        s = plk.Session(list(args), cwd=node.path, rows=24, env=env)
        self.addCleanup(lambda: s.child.terminate(force=True))
        return node, s

    def test_every_drop_file_that_puts_the_caller_on_standard_io(self):
        cases = [("DOOR32.SYS comm type 0, handle -1", "DOOR32.SYS", door32(0, -1), None),
                 ("DOOR32.SYS comm type 0, handle 0", "DOOR32.SYS", door32(0, 0), None),
                 ("DOOR32.SYS comm type 0, WWIV's socket 6", "DOOR32.SYS", door32(0, 6), None),
                 ("DOOR32.SYS comm type 1 on the door's own pty", "DOOR32.SYS", door32(1, 0), None),
                 ("DOOR.SYS, PLKPORT1=stdio", "DOOR.SYS", DOOR_SYS, {"PLKPORT1": "stdio"})]
        for name, drop_name, drop, env in cases:
            with self.subTest(name):
                node, s = self.call(drop_name, drop, env)
                s.wait_for(READY)
                caller_cannot_reach_the_sysops_keys(self, s.send, s.wait_for, lambda: s.raw,
                                                    plk.program_pid(s.child.pid))
                s.send(b"\x1a")
                self.assertEqual(0, s.wait_exit())
                self.assertIn(SHELL_PROBE.encode() + TRAILER, node.read("MSGTMP"))
                self.assertNotIn(ROW_25, s.raw.decode("utf-8", "replace"))

    def test_a_line_nobody_named_that_will_not_open_ends_the_call(self):
        # Four numbers and no PLKPORT1: the door's default device for port 2 is not
        # there, and where the caller is is then not known; the pty may be theirs.
        if os.path.exists("/dev/ttyS1"):
            self.skipTest("this machine has a /dev/ttyS1")
        node = plk.caller_node(self)
        s, code = plk.run(["2", "38400", "45", "120"], cwd=node.path)
        self.assertEqual(1, code)
        self.assertIn("could not be opened: /dev/ttyS1", s.text())
        self.assertIn("could not be opened", node.read("PENLARK.ERR").decode("cp437"))
        for text in (ROW_25, READY):
            self.assertNotIn(text, s.raw.decode("utf-8", "replace"))


class CallerOnAnotherDevice(unittest.TestCase):
    """The drop file names the caller's socket or serial line; the terminal the door
    starts on is then the sysop's, and keeps the sysop's row and keys."""

    def run_call(self, comm, caller):
        node = plk.caller_node(self, log=None)
        fd = caller.pass_fds[0]
        node.write("DOOR32.SYS", door32(comm, fd))
        caller.port = ""  # no PLKPORT1: the drop file names the line
        door = plk.Door(node, caller, args=())
        self.addCleanup(door.close)
        door.caller_sees(READY)
        door.sysop_sees(ROW_25)
        caller_cannot_reach_the_sysops_keys(self, door.type, door.caller_sees, lambda: door.caller.raw,
                                            door.penlark_pid())
        door.sysop.send(F10)
        door.sysop_sees(SYSOP_LIST)
        self.assertNotIn(SYSOP_LIST, door.caller.text())
        door.type(b"\x1a", settle=False)
        self.assertEqual(0, door.exit_code())
        self.assertIn(SHELL_PROBE.encode() + TRAILER, node.read("MSGTMP"))

    def test_a_telnet_socket(self):
        caller = plk.CallerLine("socket")
        caller.send(b"")  # nothing negotiated yet: the door does it on comm type 2
        self.run_call(2, caller)

    def test_a_serial_line(self):
        caller = plk.CallerLine("pty")
        os.set_inheritable(caller.slave, True)
        caller.pass_fds = (caller.slave,)
        self.run_call(1, caller)


if __name__ == "__main__":
    unittest.main()
