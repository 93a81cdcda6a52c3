"""Who is calling, as the sysop sees it: with the local display off, the sysop's screen
shows the banner with the caller's name from the BBS log and the privileged mark from
PENLARK.PRV, and the caller's keys never show there. Only the log's logon line and this
call's drop file name the caller; the caller's draft is theirs alone, found again
whatever the case of the name, and kept whenever the text would otherwise be lost."""

import hashlib
import os
import shutil
import sys
import time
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


HELP = "for Help"
RESTORE = "Restore the message you were writing? (Y/N)"
LOG = plk.CALLER_LOG
ALT_H, ALT_E = b"\x1bh", b"\x1be"


def door_sys(name):
    """A DOOR.SYS naming the caller (line 10), with 20 minutes left."""
    return ("COM1:\r\n38400\r\n8\r\n1\r\n38400\r\nY\r\nN\r\nY\r\nY\r\n%s\r\nTown\r\n"
            "1\r\n2\r\npw\r\n10\r\n3\r\n01/01/99\r\n600\r\n20\r\nGR\r\n" % name)


def age(node, name, seconds):
    when = time.time() - seconds
    os.utime(node.file(name), (when, when))


def draft_name(caller, directory=None):
    """The draft file of a caller, under the door's name and under the earlier one."""
    name = caller.strip(" ").upper()
    part = "".join(c if c.isalnum() and c.isascii() else "_" for c in name[:20])
    fnv = 2166136261
    for b in name.encode("cp437"):
        fnv = ((fnv ^ b) * 16777619) & 0xFFFFFFFF
    names = ["PLKDRAFT-%s-%s.TXT" % (part, hashlib.sha256(name.encode("cp437")).hexdigest().upper()[:32]),
             "PLKDRAFT-%s-%08X.TXT" % (part, fnv)]
    return [os.path.join(directory, n) if directory else n for n in names]


class DoorTest(unittest.TestCase):
    def node(self, log=LOG, **kw):
        return plk.caller_node(self, log, **kw)

    def door(self, node, args=("1", "38400", "30", "60"), ready=HELP, **kw):
        """The door started for a caller, once the caller's screen shows `ready`."""
        door = plk.Door(node, args=args, **kw)
        self.addCleanup(door.close)
        door.caller_sees(ready)
        return door

    def drafts(self, directory):
        return sorted(f for f in os.listdir(directory) if f.startswith("PLKDRAFT-"))

    def cut_off(self, node, text=b"My unfinished reply\rsecond line", **kw):
        """A call that ends with the caller hanging up, the text unsaved."""
        door = self.door(node, **kw)
        door.type(text)
        door.caller.hang_up()
        self.assertEqual(1, door.exit_code(timeout=15))


class PrivilegeFromTheLog(DoorTest):
    def test_only_a_logon_line_names_the_caller(self):
        node = self.node(log="11:00 Jane Doe logged on\r\n"
                             "11:01 Evil John Smith logged on\r\n"
                             "Mallory Q Sysop Name logged on\r\n"
                             "11:05 Chat reason: hi Sysop Name logged on\r\n")
        node.write("PENLARK.PRV", "John Smith\r\nSysop Name\r\n")
        door = self.door(node)
        self.assertNotIn("(Priv)", door.sysop_sees("Jane Doe"))


class StaleDropFile(DoorTest):
    CASES = [
        # what, DOOR.SYS age in seconds, the BBS's editor files and their ages, who calls
        ("left by an earlier call", 7200, {}, "Jane Doe"),
        ("older than the BBS's MSGINF", 200, {"MSGINF": 1, "MSGTMP": 1}, "Jane Doe"),
        ("older than EDITOR.INF", 120, {"EDITOR.INF": 0, "INPUT.MSG": 0}, "Jane Doe"),
        ("written with MSGINF for this call", 3, {"MSGINF": 2, "MSGTMP": 2}, "Old Caller"),
    ]

    def test_a_drop_file_of_an_earlier_call_names_nobody(self):
        for what, dropped, editor_files, caller in self.CASES:
            with self.subTest(what):
                node = self.node()
                node.write("PENLARK.PRV", "Old Caller\r\n")
                node.write("DOOR.SYS", door_sys("Old Caller"))
                age(node, "DOOR.SYS", dropped)
                for name, seconds in editor_files.items():
                    node.write(name, "Old Caller\r\nJane Doe\r\nHello\r\n")
                    age(node, name, seconds)
                door = self.door(node)
                if caller == "Jane Doe":
                    door.sysop_sees("DOOR.SYS ignored: ")
                    door.type(b"x")  # the sysop's row shows the caller from the next key
                screen = door.sysop_sees(caller)
                self.assertEqual(caller == "Old Caller", "(Priv)" in screen)
                door.kill()

    def test_plkdropfile_names_this_calls_file_whatever_its_age(self):
        node = self.node()
        node.write("DOOR.SYS", door_sys("Old Caller"))
        age(node, "DOOR.SYS", 7200)
        door = self.door(node, env={"PLKDROPFILE": node.file("DOOR.SYS")})
        door.sysop_sees("Old Caller")


class DraftFiles(DoorTest):
    def test_a_planted_link_never_takes_the_callers_text(self):
        node = self.node()
        shared = node.file("drafts")
        os.mkdir(shared)
        os.chmod(shared, 0o1777)
        node.write("victim", "untouched\r\n")
        for link in draft_name("Jane Doe", shared):
            os.symlink(node.file("victim"), link)
        self.cut_off(node, env={"PLKDRAFTS": shared})
        self.assertEqual(b"untouched\r\n", node.read("victim"))
        # The draft went to the door user's own directory instead.
        own = os.path.join(node.state, "penlark", "drafts")
        self.assertEqual(1, len(self.drafts(own)))
        shutil.rmtree(own)
        # Without the links the draft is the door user's alone.
        for link in draft_name("Jane Doe", shared):
            os.unlink(link)
        self.cut_off(node, env={"PLKDRAFTS": shared})
        self.assertEqual([os.path.basename(draft_name("Jane Doe")[0])], self.drafts(shared))
        self.assertEqual(0o600, os.stat(draft_name("Jane Doe", shared)[0]).st_mode & 0o7777)

    def test_the_same_caller_gets_the_draft_back_whatever_the_case_or_bytes(self):
        for first, second in (("Jane Doe", "JANE DOE"), ("Jane\rDoe", "jane\rdoe")):
            with self.subTest(first=first):
                node = self.node(log=None)
                node.write("DOOR.SYS", door_sys(first))
                self.cut_off(node)
                node.write("DOOR.SYS", door_sys(second))
                door = self.door(node, ready=RESTORE)
                door.type(b"y")
                door.caller_sees("second line")
                self.assertEqual("My unfinished reply", door.caller.row(3))

    def test_names_that_shared_a_hash_never_share_a_draft(self):
        node = self.node(log=None)
        node.write("DOOR.SYS", door_sys("Alexander Montgomery JD1HAW9"))
        self.cut_off(node)
        node.write("DOOR.SYS", door_sys("Alexander Montgomery-Smith"))
        door = self.door(node)
        door.sysop_sees("Alexander Montgomery-Smith")
        door.settle()
        self.assertNotIn(RESTORE, door.caller.text())
        door.kill()
        self.assertEqual(1, len(self.drafts(node.path)), "the first caller's draft is still there")


class TextKeptAsADraft(DoorTest):
    def offered_next_time(self, node, **kw):
        door = self.door(node, ready=RESTORE, **kw)
        door.type(b"y")
        door.caller_sees("second line")

    def test_the_local_editor_keeps_the_callers_text(self):
        config = plk.set_string(plk.default_config(), plk.LOCAL_EDITOR_PATH, plk.STRING_CAPACITY, "/bin/true")
        node = self.node(config=config)
        door = self.door(node)
        door.type(b"My unfinished reply\rsecond line")
        door.sysop.send(ALT_E)
        self.assertEqual(1, door.exit_code())
        self.offered_next_time(node)

    def test_a_save_that_fails_keeps_the_text(self):
        node = self.node()
        drafts = node.file("drafts")
        os.mkdir(drafts)
        os.mkdir(node.file("MSGTMP"))  # the message cannot be written
        door = self.door(node, env={"PLKDRAFTS": drafts})
        door.type(b"My unfinished reply\rsecond line")
        door.type(b"\x1a", settle=False)
        door.caller_sees("Disk Error, please inform the SysOp - not saved, a draft is kept")
        self.assertIn("second line", door.caller.text(), "the caller is still editing the text")
        self.assertEqual(1, len(self.drafts(drafts)))
        door.type(b"\x0bA", settle=False)
        door.caller_sees("Are you sure you want to Exit?")
        door.type(b"y", settle=False)
        self.assertEqual(1, door.exit_code())
        self.assertEqual(1, len(self.drafts(drafts)))
        os.rmdir(node.file("MSGTMP"))
        self.offered_next_time(node, env={"PLKDRAFTS": drafts})


class PortThatWouldNotOpen(DoorTest):
    def test_the_notice_stays_until_the_sysop_presses_a_key(self):
        node = self.node()
        door = plk.Door(node, env={"PLKPORT1": node.file("no-such-port")})
        self.addCleanup(door.close)
        door.sysop_sees("could not be opened")
        door.sysop.wait_for(HELP)
        door.settle()
        self.assertIn("The caller's port could not be opened", door.sysop.screen.display[24])
        self.assertIn("could not be opened", node.read("PENLARK.ERR").decode("cp437"))
        door.sysop.send(b"x")
        door.wait(lambda: "Jane Doe" in door.sysop.screen.display[24], "the caller's name on row 25")
        row = door.sysop.screen.display[24]
        self.assertIn("(No line)", row)
        self.assertNotIn("baud", row)


if __name__ == "__main__":
    unittest.main()
