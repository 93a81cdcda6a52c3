"""Other programs run from the door: the sysop's shell (Alt-J), the local editor (Alt-E
and the automatic one of a local session), uploads through real lrzsz on the caller's
side and the shipped receive helper on the door's, and all of them with the heap image
swapped out to a drive."""

import fcntl
import itertools
import os
import re
import socket
import subprocess
import sys
import threading
import unittest

sys.path.insert(0, os.path.dirname(__file__))
import faults_support as fs  # noqa: E402
import plk  # noqa: E402
from launch_support import config, pace, receiver_config  # noqa: E402
from telnet_caller import TelnetWire  # noqa: E402
from plk import (AUTO_LOCAL_EDITOR, LOCAL_EDITOR_CMDLINE, LOCAL_EDITOR_PATH, PROGRAM_PATHS,  # noqa: E402
                 SWAP_DRIVE, UPLOAD_ALLOWED, ZMODEM_AUTO)

ALT_J, ALT_E = b"\x1bj", b"\x1be"
WAIT_TEXT = "The Sysop has shelled to DOS, please wait..."
RETURN_TEXT = "The Sysop has returned from DOS, thanks for waiting!"
EDITOR_TEXT = "The Sysop is editing your message, please wait..."
DRAFT_KEPT_TEXT = "The Sysop took the message over; your text is kept for your next message."
BANNER = ("Penlark:  Sysop Jump to DOS Function", 'Type "EXIT" to Return to Penlark!')
HELP_PROMPT = "Press <Ctrl><K> <?> or <F1> for Help"
UPLOAD = "".join("Offline line %d of the upload.\r\n" % i for i in range(1, 6))
CALLER_LOG = "11:00 Jane Doe logged on\r\n"


def large_text(lines):
    return "".join("Line %05d of a text larger than the heap.\r\n" % i for i in range(lines))


class WithoutPreamble:
    """The line of a caller's program that starts Zmodem with its start frame alone:
    the "rz" and CR lrzsz's sz sends first do not reach the door."""

    def __init__(self):
        self.first = True

    def encode(self, data):
        if self.first and data.startswith(b"rz\r"):
            data = data[3:]
        self.first = False
        return data

    def decode(self, data):
        return data, b""


class LaunchTest(unittest.TestCase):
    def node(self, cfg=True, data_files=False):
        node = plk.Node(config=cfg, data_files=data_files)
        self.addCleanup(node.cleanup)
        return node

    def door(self, node, **kw):
        door = plk.Door(node, **kw)
        self.addCleanup(door.close)
        door.caller_sees("Insert")
        return door

    def shell_prompt(self, door):
        """Waits for the interpreter to answer a command."""
        door.sysop.send(b"echo READY-$((6*7))\r")
        door.sysop_sees("READY-42")


class SysopShell(LaunchTest):
    def test_shell_and_back_with_the_message_intact(self):
        node = self.node()
        door = self.door(node, env={"COMSPEC": "/bin/sh"})
        door.type("Written before the shell")
        door.sysop.send(ALT_J)
        door.caller_sees(WAIT_TEXT)
        for line in BANNER:
            door.sysop_sees(line)
        self.shell_prompt(door)
        # The shell has the terminal in its normal mode.
        door.sysop.send(b"stty -a | tr ' ' '\\n' | grep -x -e icanon -e echo | tr '\\n' +; echo\r")
        door.sysop_sees("icanon+echo+")
        door.sysop.send(b"exit\r")
        door.caller_sees(RETURN_TEXT)
        door.sysop_sees("<F10> for Help")
        # What the caller types during a shell waits for the editor.
        door.sysop.send(ALT_J)
        self.shell_prompt(door)
        door.type(" and after", settle=False)
        door.sysop.send(b"exit\r")
        door.caller_sees("Written before the shell and after")
        self.assertNotIn(BANNER[0], door.sysop_sees("Written before the shell and after"))
        self.assertEqual(1, door.abandon())

    def test_interpreter_fallback_and_idle_time(self):
        # No COMSPEC: the host's interpreter. Time in the shell is no inactivity of the
        # caller's, whose limit here is 4 seconds.
        node = self.node()
        door = self.door(node, args=("1", "2400", "30", "4"), env={"SHELL": "/bin/sh"})
        door.sysop.send(ALT_J)
        self.shell_prompt(door)
        door.sysop.send(b"sleep 5; exit\r")  # the sysop's 5 seconds in the shell
        # Below the warning's 25 seconds the inactivity warning is due at every check,
        # the first of which may come before the return text reaches the caller.
        door.wait(lambda: RETURN_TEXT in door.caller.text() or "User inactivity" in door.caller.text(),
                  "the editor back from the shell", timeout=15)
        door.type("still here")
        door.caller_sees("still here")
        self.assertTrue(door.sysop.child.isalive())

    def test_what_the_shell_runs_ends_with_the_call(self):
        # The caller hangs up, or the BBS ends the door, while the sysop's shell runs a
        # command: the command goes too. The door runs under a shell that stays a while
        # after it, as a BBS does, so no end of a session hangs the command up instead.
        for name, seconds in (("hang-up", b"317"), ("SIGTERM", b"318")):
            with self.subTest(name):
                # The shell stays until the test ends it.
                shell = "'%s' 1 2400 30 60; echo \"RC=$?\"; exec sleep 3600" % plk.PENLARK
                door = self.door(self.node(), env={"COMSPEC": "/bin/sh"}, shell=shell)
                door.sysop.send(ALT_J)
                self.shell_prompt(door)
                door.sysop.send(b"sleep " + seconds + b"\r")
                command = b"sleep\x00" + seconds + b"\x00"
                plk.wait_until(lambda: find_process(command))
                if name == "hang-up":
                    door.caller.hang_up()
                else:
                    os.kill(plk.child_pid(door.sysop.child.pid), plk.signal.SIGTERM)
                door.sysop_sees("RC=")
                self.assertEqual("RC=%d" % (1 if name == "hang-up" else 128 + plk.signal.SIGTERM),
                                 re.search(r"RC=\d+", door.sysop.text()).group(0))
                self.assertTrue(plk.wait_until(lambda: not find_process(command)))
                self.assertTrue(door.sysop.child.isalive())  # the shell after the door


def find_process(cmdline):
    for pid in os.listdir("/proc"):
        if not pid.isdigit():
            continue
        try:
            with open("/proc/%s/cmdline" % pid, "rb") as f:
                if f.read() == cmdline:
                    return int(pid)
        except OSError:
            pass
    return None


class LocalEditor(LaunchTest):
    def run_editor(self, program, cmdline, msgtmp=None, key=True, args=None):
        cfg = config(strings={LOCAL_EDITOR_PATH: program, LOCAL_EDITOR_CMDLINE: cmdline},
                     values={AUTO_LOCAL_EDITOR: 0 if key else 1})
        node = self.node(cfg)
        if msgtmp is not None:
            node.write("MSGTMP", msgtmp)  # most likely within the second the editor saves in
        if key:
            door = self.door(node)
            door.type("typed in penlark")
            door.sysop.send(ALT_E)
            return node, door.exit_code()
        session, code = plk.run(args, cwd=node.path, timeout=10)
        return node, code

    def test_the_file_changed_or_not(self):
        cases = [
            ("sed saves a change", "/bin/sed", "-i s/old/new/ MSGTMP.", "old text\r\n", 0, b"new text\r\n"),
            ("sed saves the same text", "/bin/sed", "-i s/x/x/ MSGTMP.", "old text\r\n", 0, b"old text\r\n"),
            ("cat only reads", "/bin/cat", "MSGTMP.", "old text\r\n", 1, b"old text\r\n"),
            ("touch creates it", "/usr/bin/touch", "MSGTMP.", None, 0, b""),
            ("true creates nothing", "/bin/true", "MSGTMP.", None, 1, None),
        ]
        for name, program, cmdline, before, want, after in cases:
            with self.subTest(name):
                node, code = self.run_editor(program, cmdline, before)
                self.assertEqual(want, code)
                if after is None:
                    self.assertFalse(os.path.exists(node.file("MSGTMP")))
                else:
                    self.assertEqual(after, node.read("MSGTMP"))

    def test_the_caller_sees_a_whole_row_2_and_is_told_the_draft_was_kept(self):
        # Alt-J and back, then Alt-E: the caller's row 2 says what happens, whole, and
        # the caller, dropped, hears where the text went.
        node = self.node(config(strings={LOCAL_EDITOR_PATH: "/bin/sh", LOCAL_EDITOR_CMDLINE: "edit.sh"}))
        node.write("SYSTEM.LOG", CALLER_LOG)
        node.write("edit.sh", "echo; echo EDITING; read answer\n")
        door = self.door(node, env={"COMSPEC": "/bin/sh"})
        door.type("kept for later")
        door.sysop.send(ALT_J)
        self.shell_prompt(door)
        door.sysop.send(b"exit\r")
        door.caller_sees(RETURN_TEXT)
        self.assertEqual(RETURN_TEXT, door.caller.row(2).strip())
        door.sysop.send(ALT_E)
        door.sysop_sees("EDITING")
        door.caller_sees(EDITOR_TEXT)
        self.assertEqual(EDITOR_TEXT, door.caller.row(2).strip())
        door.sysop.send(b"\r")
        door.caller_sees(DRAFT_KEPT_TEXT)
        self.assertEqual(1, door.exit_code())
        self.assertEqual(1, len([f for f in os.listdir(node.path) if f.startswith("PLKDRAFT-")]))

    def test_the_caller_hears_how_the_local_editor_ended(self):
        # Nobody named (no draft kept) or the message saved by the local editor.
        for program, cmdline, text in (("/bin/true", "MSGTMP.", "it was not saved."),
                                       ("/usr/bin/touch", "MSGTMP.", "The Sysop has saved your message.")):
            with self.subTest(program):
                node = self.node(config(strings={LOCAL_EDITOR_PATH: program, LOCAL_EDITOR_CMDLINE: cmdline}))
                door = self.door(node)
                door.type("typed")
                door.sysop.send(ALT_E)
                door.caller_sees(text)

    def test_a_missing_local_editor_leaves_the_editing_going(self):
        node = self.node(config(strings={LOCAL_EDITOR_PATH: "NO-SUCH-EDITOR"}))
        door = self.door(node)
        door.type("first")
        door.sysop.send(ALT_E)
        door.type(" second")
        door.caller_sees("first second")
        self.assertTrue(door.sysop.child.isalive())

    def test_started_at_once_in_a_local_session(self):
        node, code = self.run_editor("/bin/sed", "-i s/old/new/ MSGTMP.", "old\r\n", key=False,
                                     args=("1", "0", "30", "60"))
        self.assertEqual(0, code)
        self.assertEqual(b"new\r\n", node.read("MSGTMP"))

    def test_nothing_typed_with_a_swap_drive(self):
        # An empty message is no image to swap out: the editor runs all the same.
        for key in (True, False):
            with self.subTest("Alt-E" if key else "automatic"):
                cfg = config(strings={LOCAL_EDITOR_PATH: "/bin/sed", LOCAL_EDITOR_CMDLINE: "-i s/old/new/ MSGTMP."},
                             values={AUTO_LOCAL_EDITOR: 0 if key else 1, SWAP_DRIVE: ord("D")})
                node = self.node(cfg)
                node.write("MSGTMP", "old\r\n")
                env = {"PLKDRIVE_D": node.path}
                if key:
                    door = self.door(node, env=env)
                    door.sysop.send(ALT_E)
                    code = door.exit_code()
                else:
                    code = plk.run(("1", "0", "30", "60"), cwd=node.path, env=env, timeout=10)[1]
                self.assertEqual(0, code)
                self.assertEqual(b"new\r\n", node.read("MSGTMP"))
                self.assertFalse(os.path.exists(node.file("PENLARK.SWP")))


class Uploads(LaunchTest):
    def upload_door(self, kind="socket", swap=False, settings=None, drive=None, run_as=None, env=None):
        fields = dict(settings or {})
        if swap:
            fields[SWAP_DRIVE] = ord("D")
        node = self.node(receiver_config(fields), data_files=True)
        node.write("offline.txt", UPLOAD)
        env = dict(env or {})
        if swap:
            env["PLKDRIVE_D"] = drive or node.path
        if run_as:
            door = fs.start_door(node, *run_as, caller=plk.CallerLine(kind), env=env)
            self.addCleanup(door.close)
            door.caller_sees("Insert")
        else:
            door = self.door(node, caller=plk.CallerLine(kind), env=env)
        return node, door

    def sender(self, door, program, *args, **pacing):
        """The caller's transfer program, talking to the door through the caller's end
        of the line with a modem's delay: lrzsz flushes its input at a few points of a
        transfer and loses what a pty without any delay delivered meanwhile. pacing goes
        to the relay (a faster pace, a wire that changes what is sent)."""
        ours, theirs = socket.socketpair()
        proc = subprocess.Popen([program, "-b"] + list(args), cwd=door.node.path, stdin=theirs,
                                stdout=theirs, stderr=subprocess.DEVNULL)
        theirs.close()
        relay = threading.Thread(target=pace, args=(ours, door.caller.fd), kwargs=pacing, daemon=True)
        relay.start()
        self.addCleanup(lambda: proc.poll() is None and proc.kill())
        proc.relay = relay
        return proc

    def start_receiver(self, door):
        """Confirms the question and waits until the door's receiver runs; what the door
        drew before it is read, as the caller's terminal shows it before the caller
        starts the transfer."""
        door.type(b"\r", settle=False)
        plk.child_pid(door.penlark_pid())
        door.settle(0.2)

    def upload_after_question(self, door, letter, program, *args, **pacing):
        """^K and the protocol's letter, Enter at the question, then the caller's
        program sends the file (args: its options and name); the sender, ended."""
        door.type(b"\x0b" + letter.encode())
        door.caller_sees("<Enter> - start %smodem Upload" % letter)
        self.start_receiver(door)
        proc = self.sender(door, program, *args, **pacing)
        proc.wait(timeout=60)
        proc.relay.join()
        return proc

    def saved_message(self, door):
        door.type(b"\x0bs", settle=False)
        self.assertEqual(0, door.exit_code())
        return door.node.read("MSGTMP").decode("cp437")

    def check_inserted(self, door):
        door.caller_sees("Offline line 5 of the upload.", timeout=20)
        text = self.saved_message(door)
        lines = [line.rstrip() for line in text.split("\r\n")]
        # Inserted before the line the cursor was on, below what was typed first.
        self.assertEqual("typed first", lines[0])
        self.assertEqual(["Offline line %d of the upload." % i for i in range(1, 6)], lines[1:6])
        return lines

    def test_each_protocol_after_the_question(self):
        # On a tty lrzsz's Xmodem and Ymodem receivers flush their input between
        # blocks and now and then lose the sender's next one (an end of file, the end
        # of a batch), so those two run on the socket and Zmodem on both.
        for letter, program, kinds in (("X", "sx", ("socket",)), ("Y", "sb", ("socket",)),
                                       ("Z", "sz", ("socket", "pty"))):
            for kind in kinds:
                with self.subTest(protocol=letter, line=kind):
                    node, door = self.upload_door(kind)
                    door.type("typed first\r")
                    door.type(b"\x0b" + letter.encode())
                    door.caller_sees("<Enter> - start %smodem Upload" % letter)
                    self.start_receiver(door)
                    proc = self.sender(door, program, "offline.txt")
                    self.assertEqual(0, proc.wait(timeout=60))
                    proc.relay.join()
                    self.check_inserted(door)

    def receiver_gone(self, door, timeout):
        """Waits until the door has no transfer program left."""
        pid = door.penlark_pid()

        def no_children():
            try:
                with open("/proc/%d/task/%d/children" % (pid, pid)) as f:
                    return not f.read().split()
            except OSError:
                return False

        self.assertTrue(plk.wait_until(no_children, timeout=timeout), "the receiver still runs")

    def test_a_sender_gone_or_never_started_gives_the_editor_back(self):
        # The caller's sz is started before the receiver is up and gives up at once
        # (here on a file it cannot send: its start frame and a cancel), or the caller
        # never starts one and types instead: on a socket and a pty line the receiver
        # ends within a cancel's two seconds, or once the silence and the receiver's next
        # question went unanswered, and the keys typed after it are the editor's.
        for name, kind, within in (("sz quits at once", "socket", 8), ("no sender", "socket", 20),
                                   ("no sender", "pty", 20)):
            with self.subTest(name, line=kind):
                node, door = self.upload_door(kind)
                door.type("typed first\r")
                door.type(b"\x0bz")
                door.caller_sees("<Enter> - start Zmodem Upload")
                door.type(b"\r", settle=False)
                if name == "sz quits at once":
                    proc = self.sender(door, "sz", "not-there.txt")
                    self.assertNotEqual(0, proc.wait(timeout=10))
                    proc.relay.join()
                else:
                    plk.child_pid(door.penlark_pid())
                    door.caller.send(b"abc")
                self.receiver_gone(door, within)
                door.type(b"after")
                door.caller_sees("after")
                text = self.saved_message(door)
                self.assertEqual(["typed first", "after"], [line.rstrip() for line in text.split("\r\n")][:2])
                self.assertFalse(os.path.exists(node.file("PENLARK.DSZ")))

    def test_ymodem_with_a_path_in_the_name(self):
        # lrzsz's sb -f sends the file's whole name; the receiver takes it by its last part.
        node, door = self.upload_door("socket")
        door.type("typed first\r")
        proc = self.upload_after_question(door, "Y", "sb", "-f", node.file("offline.txt"))
        self.assertEqual(0, proc.returncode)
        self.check_inserted(door)

    def test_zmodem_started_by_the_callers_terminal(self):
        node, door = self.upload_door("socket", swap=True)
        door.type("typed first\r")
        proc = self.sender(door, "sz", "offline.txt")
        self.assertEqual(0, proc.wait(timeout=60))
        proc.relay.join()
        self.check_inserted(door)
        self.assertIn(b"Swapping out...", door.sysop.raw)
        self.assertIn(b"Swapping in...", door.sysop.raw)
        self.assertFalse(os.path.exists(node.file("PENLARK.SWP")))

    def test_into_an_empty_message_with_a_swap_drive(self):
        node, door = self.upload_door("socket", swap=True)
        door.type(b"\x0bz")
        door.caller_sees("<Enter> - start Zmodem Upload")
        self.start_receiver(door)
        proc = self.sender(door, "sz", "offline.txt")
        self.assertEqual(0, proc.wait(timeout=60))
        proc.relay.join()
        door.caller_sees("Offline line 5 of the upload.", timeout=20)
        lines = [line.rstrip() for line in self.saved_message(door).split("\r\n")]
        self.assertEqual(["Offline line %d of the upload." % i for i in range(1, 6)], lines[:5])
        self.assertFalse(os.path.exists(node.file("PENLARK.SWP")))

    def test_a_swap_file_that_fails_is_the_sysops_to_know(self):
        # The caller sees a transfer that did not happen; the sysop's row and PENLARK.ERR
        # say why.
        cases = [("another node holds it", None, "not created: in use by another node"),
                 ("the disk is full", fs.limited(300), "not written: disk full")]
        if os.geteuid() == 0:
            cases.append(("a read-only drive", "ro", "not created: access denied"))
        for name, how, says in cases:
            with self.subTest(name):
                drive = self.node(None)
                if how == "ro":
                    ro = self.node(None)
                    if subprocess.run(["mount", "-t", "tmpfs", "-o", "ro,size=64k", "tmpfs", ro.path]).returncode:
                        self.skipTest("no read-only mount")
                    self.addCleanup(subprocess.run, ["umount", "-l", ro.path])
                    node, door = self.upload_door("socket", swap=True, drive=ro.path)
                else:
                    node, door = self.upload_door("socket", swap=True, drive=drive.path,
                                                  run_as=how if how else None)
                if how is None:
                    held = open(drive.file("PENLARK.SWP"), "wb")
                    self.addCleanup(held.close)
                    fcntl.flock(held, fcntl.LOCK_EX)
                # Enough text that the image outgrows the file-size limit.
                door.type("".join("typed line %d, long enough to fill the file\r" % i for i in range(1, 16)))
                door.type(b"\x0bz")
                door.caller_sees("<Enter> - start Zmodem Upload")
                door.type(b"\r", settle=False)
                door.sysop_sees(says)
                row = door.sysop.text().split("\n")[24]
                self.assertTrue(row.startswith("Penlark : swap file D:\\PENLARK.SWP"), row)
                door.caller_sees(HELP_PROMPT)
                door.settle()
                self.assertNotIn("Upload", door.caller.row(2))
                self.assertEqual("typed line 15, long enough to fill the file", door.caller.row(17).rstrip())
                log = node.read("PENLARK.ERR").decode()
                self.assertIn(says, log)
                self.assertIn("./plkrecv not run", log)
                self.assertEqual(1, door.abandon())

    def test_a_zmodem_start_takes_back_only_what_it_typed(self):
        # As lrzsz's sz starts (with "rz" and CR before its start frame), as a sender
        # that sends the frame alone starts, and over text in overwrite mode.
        for name, overwrite, wire in (("sz", False, None), ("frame alone", False, WithoutPreamble()),
                                      ("overwrite", True, None)):
            with self.subTest(start=name):
                node, door = self.upload_door("socket")
                if overwrite:
                    door.type(b"\x16")
                    door.wait(lambda: "Insert" not in door.caller.row(2), "overwrite mode")
                door.type("x ")
                proc = self.sender(door, "sz", "offline.txt", wire=wire)
                self.assertEqual(0, proc.wait(timeout=60))
                proc.relay.join()
                door.caller_sees("Offline line 5 of the upload.", timeout=20)
                text = self.saved_message(door)
                lines = [line.rstrip() for line in text.split("\r\n")]
                self.assertEqual(["Offline line %d of the upload." % i for i in range(1, 6)] + ["x"], lines[:6])
                self.assertEqual("", "".join(lines[6:]))
                self.assertFalse(os.path.exists(node.file("PENLARK.DSZ")))

    def test_a_utf8_callers_text_goes_in_in_the_code_page(self):
        # On a board that allows high characters; without them it is the nearest ASCII.
        node = self.node(receiver_config({plk.HIGH_CHARS: 1}), data_files=True)
        node.write("offline.txt", "Caf\u00e9 \u2500\u2550 \u00ff\r\nplain line\r\n".encode("utf-8"))
        door = self.door(node, env={"PLKCHARSET": "utf-8"})
        self.assertEqual(0, self.upload_after_question(door, "Z", "sz", "offline.txt").returncode)
        door.caller_sees("plain line", timeout=20)
        door.type(b"\x0bs", settle=False)
        self.assertEqual(0, door.exit_code())
        self.assertTrue(node.read("MSGTMP").startswith(b"Caf\x82 \xc4\xcd \x98\r\nplain line"),
                        node.read("MSGTMP"))

    def test_an_upload_larger_than_the_message_can_hold(self):
        # A receiver without a limit of its own (lrzsz's rx itself): the door refuses
        # the file whole before anything goes in, and does not keep it.
        xmodem_line = PROGRAM_PATHS[0] + plk.STRING_CAPACITY + 1
        node = self.node(config(strings={PROGRAM_PATHS[0]: "/usr/bin/rx", xmodem_line: "-b *F"}))
        node.write("offline.txt", large_text(1200))
        door = self.door(node, env={"PLKHEAP": "32768"})
        door.type("typed first")
        proc = self.upload_after_question(door, "X", "sx", "offline.txt", chunk=1024, gap=0.01)
        self.assertEqual(0, proc.returncode)
        # Read on the sysop's mirror of the line: the first bytes the door sends once the
        # transfer is over can still go to the test's sender while it hands the line back.
        door.sysop_sees("File too long: lines discarded", timeout=20)
        self.assertFalse(os.path.exists(node.file("PENLARK.DSZ")))
        door.type(b" ")
        self.assertEqual("typed first", door.caller.row(3))
        self.assertNotIn("Line 00000", door.caller.text())

        # The shipped receiver stops a file that outgrows the heap, and the caller's
        # program with it: none of what it still sent is taken for typing.
        node, door = self.upload_door("socket", env={"PLKHEAP": "65536"})
        node.write("large.txt", large_text(4000))
        door.type("typed first")
        proc = self.upload_after_question(door, "Z", "sz", "large.txt", chunk=1024, gap=0.01)
        self.assertNotEqual(0, proc.returncode)
        door.caller_sees("Press <Ctrl><K> <?> or <F1> for Help", timeout=20)
        door.settle()
        self.assertEqual("typed first", door.caller.row(3))
        self.assertEqual("", door.caller.row(4))
        self.assertFalse(os.path.exists(node.file("PENLARK.DSZ")))

    def test_a_cancelled_transfer_inserts_nothing(self):
        node, door = self.upload_door("socket")
        door.type("typed first")
        door.type(b"\x0bz")
        door.caller_sees("<Enter> - start Zmodem Upload")
        door.type(b"\r", settle=False)
        # The receiver asks for the file; the caller's terminal cancels instead.
        door.wait(lambda: b"\x18B01" in door.caller.raw, "the receiver's first header", timeout=10)
        door.caller.send(b"\x18" * 10 + b"\x08" * 10)
        door.caller_sees("Press <Ctrl><K> <?> or <F1> for Help", timeout=20)
        door.settle()
        self.assertEqual("typed first", door.caller.row(3))
        self.assertFalse(os.path.exists(node.file("PENLARK.DSZ")))

    def test_who_may_upload(self):
        # Only privileged callers may ask, and nobody may start Zmodem from the terminal.
        node, door = self.upload_door("socket", settings={UPLOAD_ALLOWED: 1, ZMODEM_AUTO: 2})
        door.type(b"\x0bz")
        self.assertNotIn("Upload", door.caller.row(2))
        door.caller.send(b"**\x18")
        door.settle()
        self.assertEqual("**", door.caller.row(3))
        self.assertFalse(os.path.exists(node.file("PENLARK.DSZ")))


def processes_in(directory, besides=()):
    """The processes working in the directory (a node's programs), but those named."""
    found = []
    for pid in os.listdir("/proc"):
        if pid.isdigit() and int(pid) not in besides:
            try:
                if os.readlink("/proc/%s/cwd" % pid) == directory:
                    found.append(int(pid))
            except OSError:
                pass
    return found


# Transfer programs that will not go quietly.
DEAF = "exec sleep 3600\n"  # never reads what the caller sends
STUBBORN = "trap '' HUP\nwhile :; do sleep 1; done\n"  # ignores the hang-up, never ends
# A helper in a session of its own that ignores the hang-up too.
# The helper's duration is this run's own, so no other test's sleep is taken for it.
HELPER_SLEEP = str(100000 + 2 * os.getpid() + 1).encode()
HELPER = "(trap '' HUP; exec setsid sleep %s) &\nexec sleep 3600\n" % HELPER_SLEEP.decode()


class EndedWithTheCall(LaunchTest):
    """A transfer program the caller started ends when the call does, with all it
    started: the caller hangs up, the time runs out, the sysop hangs up, or the BBS ends
    the door."""

    def transfer(self, body, telnet=False, **kw):
        node = self.node(config(strings={PROGRAM_PATHS[2]: "./transfer.sh"}, values={UPLOAD_ALLOWED: 0}))
        node.write("transfer.sh", "#!/bin/sh\n" + body)
        os.chmod(node.file("transfer.sh"), 0o755)
        caller = plk.CallerLine()
        env = {"PLKPORT1": "telnet:" + caller.port} if telnet else {}
        door = plk.Door(node, caller, env=env, **kw)
        self.addCleanup(door.close)
        if telnet:
            door.wait(lambda: b"\xff\xfd\x18" in caller.raw, "the door's offers")
            caller.send(TelnetWire().decode(caller.raw)[1])
        door.caller_sees("Insert")
        door.type(b"\x0bz")
        door.caller_sees("<Enter> - start Zmodem Upload")
        door.type(b"\r", settle=False)
        self.assertTrue(plk.wait_until(lambda: self.programs(door)), "the transfer program never ran")
        return door

    def programs(self, door):
        return processes_in(door.node.path, besides=(door.pid(),))

    def assert_ended(self, door, code, timeout=10):
        self.assertEqual(code, door.exit_code(timeout=timeout))
        self.assertTrue(plk.wait_until(lambda: not self.programs(door)),
                        "still running: %s" % self.programs(door))

    def test_a_program_that_stops_reading_on_a_telnet_line(self):
        door = self.transfer(DEAF, telnet=True)
        sent = 0

        def door_takes_no_more():
            # The line refuses more while the door sleeps in its wait with bytes of ours
            # unread: it no longer reads the caller, its side is full too.
            nonlocal sent
            try:
                while sent < 1 << 20:
                    sent += os.write(door.caller.fd, b"\x55" * 4096)
                return True
            except BlockingIOError:
                return plk.waiting_for_input(door.pid())

        self.assertTrue(plk.wait_until(door_takes_no_more, timeout=30))
        door.caller.hang_up()
        self.assert_ended(door, 1)

    def test_a_receiver_that_hears_no_sender_or_a_cancel_gives_the_editor_back(self):
        # A receiver that would wait an hour: the door ends it once the caller's side
        # is silent (typing is no sender) or has cancelled, and the keys after count.
        for (name, send, within), telnet in itertools.product(
                (("no sender, keys typed", b"abc", 20), ("cancel", b"\x18" * 10 + b"\x08" * 10, 4)), (True, False)):
            with self.subTest(name, telnet=telnet):
                door = self.transfer(DEAF, telnet=telnet)
                door.caller.send(send)
                door.caller_sees(HELP_PROMPT, timeout=within)
                door.type(b"after")
                door.caller_sees("after")
                self.assertEqual(0, self.save(door))

    def save(self, door):
        door.type(b"\x0bs", settle=False)
        code = door.exit_code()
        self.assertEqual(b"after \r\n \r\n", door.node.read("MSGTMP"))
        return code

    def test_a_helper_that_left_the_session_goes_with_the_hang_up(self):
        door = self.transfer(HELPER)
        self.assertTrue(plk.wait_until(lambda: find_process(b"sleep\x00" + HELPER_SLEEP + b"\x00")))
        door.caller.hang_up()
        self.assert_ended(door, 1)
        self.assertIsNone(find_process(b"sleep\x00" + HELPER_SLEEP + b"\x00"))

    def test_a_helper_left_behind_goes_when_the_caller_leaves(self):
        # The transfer ends at once but leaves its helper running; the caller then
        # leaves as usual, and the helper goes with the door.
        door = self.transfer("(trap '' HUP; exec setsid sleep %s) &\nexit 0\n" % HELPER_SLEEP.decode())
        self.assertTrue(plk.wait_until(lambda: find_process(b"sleep\x00" + HELPER_SLEEP + b"\x00")))
        self.assertEqual(1, door.abandon())
        self.assertIsNone(find_process(b"sleep\x00" + HELPER_SLEEP + b"\x00"))

    def test_the_limit_and_the_sysops_hang_up_end_a_transfer(self):
        # One minute left, on a clock ten times as fast: the limit comes six seconds on.
        for name, kw in (("time limit", {"faketime": "+0 x10", "args": ("1", "2400", "1", "60")}),
                         ("Alt-H", {})):
            with self.subTest(name):
                door = self.transfer(STUBBORN, **kw)
                if name == "Alt-H":
                    door.sysop.send(b"\x1bh")
                self.assert_ended(door, 2, timeout=20)
                if name == "time limit":
                    self.assertIn("Time limit exceeded", door.caller.text())

    def test_the_door_ended_by_a_signal_takes_the_program_along(self):
        for sig in (plk.signal.SIGTERM, plk.signal.SIGINT):
            with self.subTest(sig.name):
                door = self.transfer(STUBBORN)
                os.kill(door.pid(), sig)
                self.assert_ended(door, 128 + sig)


class ProgramsNotThere(LaunchTest):
    def test_the_sysop_learns_which_program_and_why(self):
        node = self.node(config(values={UPLOAD_ALLOWED: 0}))  # the factory DSZ.EXE and EDIT.EXE
        door = self.door(node)
        door.type(b"\x0bz")
        door.caller_sees("<Enter> - start Zmodem Upload")
        door.type(b"\r")
        upload = "Penlark : DSZ.EXE could not be started: not found"
        self.assertEqual(upload, door.sysop.text().split("\n")[24].strip())
        door.sysop.send(ALT_E)
        editor = "Penlark : EDIT.EXE could not be started: not found"
        door.sysop_sees(editor)
        door.settle()
        self.assertEqual(editor, door.sysop.text().split("\n")[24].strip())
        self.assertNotIn("could not be started", door.caller.text())  # the caller notices nothing
        self.assertEqual((upload + "\r\n" + editor + "\r\n").encode(), node.read("PENLARK.ERR"))
        door.type("still editing")
        door.caller_sees("still editing")


class Swapping(LaunchTest):
    def test_two_nodes_on_one_swap_drive(self):
        drive = self.node(None)
        cfg = config(values={SWAP_DRIVE: ord("D")})
        first = self.door(self.node(cfg), env={"COMSPEC": "/bin/sh", "PLKDRIVE_D": drive.path})
        first.type("first node's message")
        first.sysop.send(ALT_J)
        self.shell_prompt(first)
        self.assertIn(b"Swapping out...", first.sysop.raw)
        image = drive.read("PENLARK.SWP")
        self.assertGreater(len(image), 0)

        # The second node may not take the file: its shell does not run.
        second = self.door(self.node(cfg), env={"COMSPEC": "/bin/sh", "PLKDRIVE_D": drive.path})
        second.sysop.send(ALT_J)
        second.caller_sees(RETURN_TEXT)
        self.assertEqual(image, drive.read("PENLARK.SWP"))
        self.assertIn(b"PENLARK.SWP not created: in use by another node; /bin/sh not run.",
                      second.node.read("PENLARK.ERR"))

        first.sysop.send(b"exit\r")
        first.caller_sees(RETURN_TEXT)
        self.assertIn(b"Swapping in...", first.sysop.raw)
        first.type(" goes on")
        first.caller_sees("first node's message goes on")
        self.assertFalse(os.path.exists(drive.file("PENLARK.SWP")))

    def test_the_bbs_ends_a_swapped_out_door(self):
        # The message is in the swap file while the shell runs: it becomes the caller's
        # draft and the swap file goes, whichever signal the BBS sends.
        for sig, code in ((plk.signal.SIGTERM, 128 + plk.signal.SIGTERM),
                          (plk.signal.SIGINT, 128 + plk.signal.SIGINT), (plk.signal.SIGHUP, 1)):
            with self.subTest(sig.name):
                node = self.node(config(values={SWAP_DRIVE: ord("D")}))
                node.write("SYSTEM.LOG", CALLER_LOG)
                door = self.door(node, env={"COMSPEC": "/bin/sh", "PLKDRIVE_D": node.path})
                door.type("My unfinished reply\rsecond line")
                door.sysop.send(ALT_J)
                self.shell_prompt(door)
                self.assertTrue(os.path.exists(node.file("PENLARK.SWP")))
                os.kill(door.penlark_pid(), sig)
                self.assertEqual(code, door.exit_code())
                self.assertFalse(os.path.exists(node.file("PENLARK.SWP")))
                drafts = [f for f in os.listdir(node.path) if f.startswith("PLKDRAFT-")]
                self.assertEqual(1, len(drafts))
                self.assertIn(b"My unfinished reply\r\nsecond line", node.read(drafts[0]))


if __name__ == "__main__":
    unittest.main()
