"""What the door does when the machine or the people around it misbehave: a full disk or
a file-size limit while saving, a node directory it may not write, MSGTMP that is no
file, the BBS's signals, the sysop's terminal going away, the caller hanging up at any
moment, and sixteen doors at once. After each: the documented exit code, both terminals
in their normal modes, and never a cut MSGTMP where a message was expected."""

import os
import signal
import sys
import unittest

sys.path.insert(0, os.path.dirname(__file__))
import faults_support as fs  # noqa: E402
import plk  # noqa: E402

REPLIED = b"The message being answered.\r\nIt must survive a failed save.\r\n"
DISK_ERROR = "Disk Error, please inform the SysOp"
LINES = ["line %02d %s" % (i, "x" * 60) for i in range(30)]


def message_text():
    return "".join(text + "\r" for text in LINES)


def leftovers(node):
    return [f for f in os.listdir(node.path) if f.startswith(".plk")]


class DoorTest(unittest.TestCase):
    def reply_node(self, node=None, **kw):
        """A node directory (a fresh one unless given) holding the replied message."""
        if node is None:
            node = plk.Node(**kw)
            self.addCleanup(node.cleanup)
        node.write("MSGTMP", REPLIED)
        return node

    def open_door(self, node, run_as=None, caller="pty"):
        """The door in node, on a caller's line of that kind, ready for keys; run_as
        is a (program, lead arguments) pair from faults_support."""
        line = plk.CallerLine(caller)
        door = fs.start_door(node, *run_as, caller=line) if run_as else plk.Door(node, caller=line)
        self.addCleanup(door.close)
        door.caller_sees("for Help")
        return door


class SavingFails(DoorTest):
    def assert_disk_error_keeps(self, door, node, kept):
        door.type(message_text(), settle=False)
        door.caller_sees(LINES[-1][:20], timeout=20)
        door.type("\x0bS", settle=False)
        code, sysop_normal, line_normal = fs.end_of(door)
        self.assertEqual(1, code)
        self.assertIn(DISK_ERROR, door.caller.text())
        self.assertTrue(sysop_normal)
        self.assertNotEqual(False, line_normal)  # None: a socket has no mode
        self.assertEqual(kept, node.read("MSGTMP"), "the replied message is left whole")
        self.assertEqual([], leftovers(node))

    def test_a_file_size_limit_is_a_disk_error(self):
        node = self.reply_node()
        door = self.open_door(node, fs.limited(1024))
        self.assert_disk_error_keeps(door, node, REPLIED)

    def test_a_full_disk_is_a_disk_error(self):
        node = fs.SmallDisk.make()
        if node is None:
            self.skipTest("a small file system needs root")
        self.addCleanup(fs.SmallDisk.remove, node)
        self.reply_node(node)
        fs.fill_disk(node.path)
        door = self.open_door(node)
        self.assert_disk_error_keeps(door, node, REPLIED)

    def test_a_node_directory_without_write_permission(self):
        node = self.reply_node()
        for name in os.listdir(node.path):
            os.chmod(node.file(name), 0o644)
        os.chmod(node.path, 0o555)
        # A socket: the door's user could not open a pty that root made.
        door = self.open_door(node, fs.as_other_user(), caller="socket")
        self.assert_disk_error_keeps(door, node, REPLIED)

    def test_msgtmp_a_fifo_neither_blocks_the_quote_window_nor_takes_the_save(self):
        node = plk.Node()
        self.addCleanup(node.cleanup)
        os.mkfifo(node.file("MSGTMP"))
        door = self.open_door(node)
        door.type("\x0bQ", settle=False)
        door.caller_sees(DISK_ERROR)
        door.type("words\x0bS", settle=False)
        code, sysop_normal, line_normal = fs.end_of(door)
        self.assertEqual((1, True, True), (code, sysop_normal, line_normal))
        self.assertTrue(os.path.exists(node.file("MSGTMP")) and not os.path.isfile(node.file("MSGTMP")))


class Signals(DoorTest):
    def test_the_bbs_ends_the_door_mid_session(self):
        # SIGTERM ends it as the signal does; a SIGHUP sent by the BBS means the caller
        # has gone (exit code 1). Neither saves nor logs anything.
        for sig, expected in ((signal.SIGTERM, 128 + signal.SIGTERM), (signal.SIGHUP, 1)):
            with self.subTest(signal=sig.name):
                node = self.reply_node()
                door = self.open_door(node)
                door.type("half a message", settle=False)
                door.caller_sees("half a message")
                os.kill(door.penlark_pid(), sig)
                code, sysop_normal, line_normal = fs.end_of(door)
                self.assertEqual(expected, code)
                self.assertEqual((True, True), (sysop_normal, line_normal))
                self.assertEqual(REPLIED, node.read("MSGTMP"))
                self.assertFalse(os.path.exists(node.file("PENLARK.ERR")))

    def test_the_sysops_terminal_closing_leaves_the_caller_editing(self):
        for kind in ("socket", "pty"):
            with self.subTest(link=kind):
                node = plk.Node()
                self.addCleanup(node.cleanup)
                door = self.open_door(node, caller=kind)
                fs.close_sysop_terminal(door)
                door.type("still here", settle=False)
                door.caller_sees("still here")
                door.type("\x0bS", settle=False)
                self.assertEqual(0, fs.reap(door))
                self.assertEqual(b"still here" + fs.TRAILER, node.read("MSGTMP"))
                if kind == "pty":
                    self.assertTrue(fs.cooked(door.caller.slave))


class KeysWithoutEnd(DoorTest):
    def test_a_keyboard_that_never_stops_still_lets_the_callers_screen_out(self):
        # A sysop's keyboard that gives keys for ever: the caller's screen is still
        # painted whole, and the caller hanging up still ends the door.
        node = plk.Node()
        self.addCleanup(node.cleanup)
        door = plk.Door(node, env={"PLKCONSOLE": "/dev/zero"})
        self.addCleanup(door.close)
        door.wait(lambda: "Time left:" in door.caller.row(2) and door.caller.row(1).startswith(" Penlark"),
                  "the title and status rows", timeout=5)
        door.caller.hang_up()
        self.assertEqual(1, door.exit_code())


class CallerHangsUp(DoorTest):
    def test_at_any_moment(self):
        # What the caller was doing when the line dropped; the door ends with 1 and the
        # replied message stays as the BBS left it.
        moments = {
            "a repaint": "".join("\x0bR" + t + "\r" for t in LINES[:10]),
            "a prompt": "\x0bF",
            "the quote window": "\x0bQ\r\r",
            "a help page": "\x0b?",
        }
        for what, keys in moments.items():
            with self.subTest(during=what):
                node = self.reply_node(data_files=True)
                door = self.open_door(node)
                door.caller.send(keys)
                door.caller.hang_up()
                code, sysop_normal, _ = fs.end_of(door)
                self.assertEqual((1, True), (code, sysop_normal))
                self.assertEqual(REPLIED, node.read("MSGTMP"))

    def test_during_a_save(self):
        # Saved whole (0) or not at all (1): never a cut message.
        node = self.reply_node()
        door = self.open_door(node)
        door.type(message_text(), settle=False)
        door.caller_sees(LINES[-1][:20], timeout=20)
        door.caller.send("\x0bS")
        door.caller.hang_up()
        code, sysop_normal, _ = fs.end_of(door)
        self.assertTrue(sysop_normal)
        saved = node.read("MSGTMP")
        if code == 0:
            self.assertTrue(saved.endswith(fs.TRAILER))
            self.assertEqual(LINES, saved[:-len(fs.TRAILER)].decode().split("\r\n"))
        else:
            self.assertEqual(1, code)
            self.assertEqual(REPLIED, saved)


class PortThatWillNotOpen(unittest.TestCase):
    def test_the_sysop_learns_the_device_and_the_reason(self):
        node = plk.Node()
        self.addCleanup(node.cleanup)
        port = node.file("no-such-port")
        s = plk.Session(["1", "2400", "30", "60"], cwd=node.path, env={"PLKPORT1": port})
        self.addCleanup(s.child.terminate, True)
        s.wait_for("for Help")  # the session goes on at the console
        why = "could not be opened: %s: No such file or directory" % port
        self.assertIn(why.encode(), s.raw)
        self.assertIn(why.encode(), node.read("PENLARK.ERR"))
        s.send(b"\x1b\x1b")
        s.wait_for("(Y/N)")
        s.send(b"y")
        self.assertEqual(1, s.wait_exit())


class ManyDoors(unittest.TestCase):
    def test_sixteen_doors_at_once_share_nothing(self):
        doors = []
        for n in range(16):
            node = plk.Node()
            self.addCleanup(node.cleanup)
            door = plk.Door(node)
            self.addCleanup(door.close)
            doors.append((node, door))
        for n, (node, door) in enumerate(doors):
            door.caller_sees("for Help", timeout=20)
            door.type("message of node %d\x0bS" % n, settle=False)
        for n, (node, door) in enumerate(doors):
            self.assertEqual(0, door.exit_code(timeout=20), "node %d" % n)
            self.assertEqual(b"message of node %d" % n + fs.TRAILER, node.read("MSGTMP"))


if __name__ == "__main__":
    unittest.main()
