"""What the door does when the machine or the people around it misbehave: a full disk or
a file-size limit while saving, a node directory it may not write, MSGTMP that is no
file, the BBS's signals, the sysop's terminal going away, the caller hanging up at any
moment, and sixteen doors at once. After each: the documented exit code, both terminals
in their normal modes, and never a cut MSGTMP where a message was expected."""

import os
import shutil
import signal
import sys
import tempfile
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

    def open_door(self, node, run_as=None, caller="pty", env=None):
        """The door in node, on a caller's line of that kind, ready for keys; run_as
        is a (program, lead arguments) pair from faults_support."""
        line = plk.CallerLine(caller)
        if run_as:
            door = fs.start_door(node, *run_as, caller=line, env=env)
        else:
            door = plk.Door(node, caller=line, env=env)
        self.addCleanup(door.close)
        door.caller_sees("for Help")
        return door


class SavingFails(DoorTest):
    def own_places(self, owner=None):
        """The door's user's state and temporary directories, in a directory of the
        test's (a draft must never land in the home of whoever runs the tests)."""
        top = tempfile.mkdtemp(prefix="plk-own-")
        self.addCleanup(shutil.rmtree, top, True)
        env = {"XDG_STATE_HOME": os.path.join(top, "state"), "TMPDIR": os.path.join(top, "tmp")}
        for path in env.values():
            os.mkdir(path, 0o700)
            if owner is not None:
                os.chown(path, owner, owner)
        os.chmod(top, 0o755)
        return env

    def leave(self, door):
        """The caller gives up after the failed save: ^K A, then Y."""
        door.type("\x0bA", settle=False)
        door.caller_sees("Are you sure you want to Exit?")
        door.type("y", settle=False)

    def assert_disk_error_keeps(self, door, node, kept):
        door.type(message_text(), settle=False)
        door.caller_sees(LINES[-1][:20], timeout=20)
        door.type("\x0bS", settle=False)
        door.caller_sees(DISK_ERROR)
        self.assertTrue(door.sysop.child.isalive(), "the caller is still editing")
        self.assertIn(LINES[-1][:20], door.caller.text())
        self.leave(door)
        code, sysop_normal, line_normal = fs.end_of(door)
        self.assertEqual(1, code)
        self.assertTrue(sysop_normal)
        self.assertNotEqual(False, line_normal)  # None: a socket has no mode
        self.assertEqual(kept, node.read("MSGTMP"), "the replied message is left whole")
        self.assertEqual([], leftovers(node))

    def test_a_file_size_limit_is_a_disk_error(self):
        node = self.reply_node()
        door = self.open_door(node, fs.limited(1024), env=self.own_places())
        self.assert_disk_error_keeps(door, node, REPLIED)

    def test_a_full_disk_is_a_disk_error(self):
        node = fs.SmallDisk.make()
        if node is None:
            self.skipTest("a small file system needs root")
        self.addCleanup(fs.SmallDisk.remove, node)
        self.reply_node(node)
        node.write("SYSTEM.LOG", plk.CALLER_LOG)  # a named caller keeps a draft
        fs.fill_disk(node.path)
        env = self.own_places()
        door = self.open_door(node, env=env)
        self.assert_disk_error_keeps(door, node, REPLIED)
        self.assertEqual(1, len(os.listdir(os.path.join(env["XDG_STATE_HOME"], "penlark", "drafts"))),
                         "the draft went where it could be written")

    def test_a_node_directory_without_write_permission(self):
        node = self.reply_node()
        for name in os.listdir(node.path):
            os.chmod(node.file(name), 0o644)
        os.chmod(node.path, 0o555)
        # A socket: the door's user could not open a pty that root made.
        door = self.open_door(node, fs.as_other_user(), caller="socket", env=self.own_places(fs.door_user()))
        self.assert_disk_error_keeps(door, node, REPLIED)

    def test_a_read_only_node_keeps_the_draft_in_the_users_state_directory_and_offers_it(self):
        node = self.reply_node(plk.caller_node(self))
        for name in os.listdir(node.path):
            os.chmod(node.file(name), 0o644)
        os.chmod(node.path, 0o555)
        env = self.own_places(fs.door_user())
        drafts = os.path.join(env["XDG_STATE_HOME"], "penlark", "drafts")
        err = os.path.join(os.path.dirname(env["TMPDIR"]), "stderr")
        program, lead = fs.with_stderr_to(err, *fs.as_other_user())
        door = self.open_door(node, (program, lead), caller="socket", env=env)
        door.type("My only copy\rof this reply", settle=False)
        door.caller_sees("of this reply")
        door.type("\x0bS", settle=False)
        door.caller_sees(DISK_ERROR + " - not saved, a draft is kept")
        self.assertIn("My only copy", door.caller.text())
        # The node takes no PENLARK.ERR: the sysop's line is on standard error.
        door.wait(lambda: os.path.exists(err) and b"could not be written" in open(err, "rb").read(),
                  "the line on standard error")
        logged = open(err, "rb").read().decode()
        self.assertIn("MSGTMP could not be written (access denied); the caller's draft is " + drafts, logged)
        self.assertFalse(os.path.exists(node.file("PENLARK.ERR")))
        kept = os.listdir(drafts)
        self.assertEqual(1, len(kept))
        self.assertEqual(0o700, os.stat(drafts).st_mode & 0o777)
        self.assertEqual(0o600, os.stat(os.path.join(drafts, kept[0])).st_mode & 0o777)
        self.leave(door)
        self.assertEqual(1, fs.end_of(door)[0])
        self.assertEqual(REPLIED, node.read("MSGTMP"))

        # The next call, the node writable again: the draft is offered and restored.
        os.chmod(node.path, 0o777)
        door = fs.start_door(node, *fs.as_other_user(), caller=plk.CallerLine("socket"), env=env)
        self.addCleanup(door.close)
        door.caller_sees("Restore the message you were writing? (Y/N)")
        door.type("y", settle=False)
        door.caller_sees("of this reply")
        self.assertIn("My only copy", door.caller.text())
        self.assertEqual([], os.listdir(drafts), "an offered draft is deleted")

    def test_msgtmp_a_fifo_neither_blocks_the_quote_window_nor_takes_the_save(self):
        node = plk.Node()
        self.addCleanup(node.cleanup)
        os.mkfifo(node.file("MSGTMP"))
        door = self.open_door(node)
        door.type("\x0bQ", settle=False)
        door.caller_sees(DISK_ERROR)
        door.type("words\x0bS", settle=False)
        door.caller_sees(DISK_ERROR + " - not saved")
        self.leave(door)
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
