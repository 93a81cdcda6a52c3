"""plkinst as a sysop uses it: the first run in a fresh node directory, changes made
through the menus and saved, the file read back by plkinst and by penlark, the upgrade
of older files and the refusals."""

import os
import socket
import subprocess
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(__file__))
import plk  # noqa: E402
from plkinst_screen import DOWN, ENTER, ESC, F10, MENU_HEADER, PLKINST, RIGHT, Installer, TmuxTerminal  # noqa: E402

HELP = "Press <Ctrl><K> <?> or <F1> for Help"
SAVE_QUESTION = "Do you want to save the changes (Y/N)"
BBS_NAME, NET_ADDRESS, HIGH_CHARS, COLOUR_TITLE = 14, 65, 89, 157


def pstring(data, offset):
    return data[offset + 1:offset + 1 + data[offset]].decode("cp437")


class InstallerTest(unittest.TestCase):
    def node(self, config=None):
        n = plk.Node(config=config)
        self.addCleanup(n.cleanup)
        return n

    def installer(self, node, **kw):
        i = Installer(node, **kw)
        self.addCleanup(i.close)
        return i

    def in_setup(self):
        """plkinst on the factory defaults with the Setup sub-menu open."""
        node = self.node(config=plk.default_config())
        inst = self.installer(node)
        inst.sees(MENU_HEADER)
        inst.press(b"S", then="Restore defaults")
        return node, inst

    def save_from_setup(self, node, inst):
        """From the Setup sub-menu: Quit, Yes to the save; what PENLARK.CFG then holds."""
        inst.press(ESC, gone="Restore defaults")
        inst.press(b"Q", then=SAVE_QUESTION)
        inst.press(b"y")
        self.assertEqual(0, inst.exit_code())
        return node.read("PENLARK.CFG")


class FirstRun(InstallerTest):
    def test_create_change_save_and_reload_then_penlark_starts_with_it(self):
        node = self.node()
        inst = self.installer(node, report_terminal=True)
        inst.sees("PENLARK.CFG not found. Using default values...")
        inst.sees("Press any key.")
        self.assertEqual(plk.default_config(), node.read("PENLARK.CFG"), "the defaults are written at once")
        inst.press(b" ", then=MENU_HEADER)
        self.assertIn("Set up the Penlark colors and other options.", inst.row(25))
        self.assertIn(" Penlark 1.20 - ", inst.row(1))

        inst.press(b"S", then="Restore defaults")
        inst.press(b"B", then="Full BBS name will appear on the title line.")
        inst.type("Night Owl")
        inst.press(ENTER, then="Penlark 1.20 - Night Owl")
        inst.press(b"N")
        inst.type("2:250/1")
        inst.press(ENTER, then="Penlark 1.20 - Night Owl 2:250/1")
        inst.press(b"E", then="High characters     : No")
        inst.press(b"H", then="High characters     : Yes")
        inst.press(ESC, gone="High characters")

        # The title colour: from bright cyan on black one row down, onto blue.
        inst.press(b"C", then="Title line")
        inst.press(b"T", then=" 0B ")
        inst.press(DOWN, then=" 1B ")
        inst.press(ENTER, gone=" 1B ")
        inst.wait_until(lambda: inst.cell(2, 1).bg == "blue", "the title on blue")
        self.assertEqual("cyan", inst.cell(2, 1).fg)

        inst.press(ESC, gone="Local status line.")
        inst.press(ESC, gone="Restore defaults")
        inst.press(b"Q", then=SAVE_QUESTION)
        inst.press(b"y")
        self.assertEqual(0, inst.exit_code())
        self.assertTrue(inst.terminal_restored())

        data = node.read("PENLARK.CFG")
        self.assertEqual(532, len(data))
        self.assertEqual(b"PLKINST103", data[:10])
        self.assertEqual("Night Owl", pstring(data, BBS_NAME))
        self.assertEqual("2:250/1", pstring(data, NET_ADDRESS))
        self.assertEqual(1, data[HIGH_CHARS])
        self.assertEqual("0;1;36;44", pstring(data, COLOUR_TITLE))

        # plkinst reads back what it wrote, and quits without asking when nothing changed.
        again = self.installer(node)
        again.sees(MENU_HEADER)
        self.assertIn("Penlark 1.20 - Night Owl 2:250/1", again.row(1))
        again.press(b"S", then="BBS name        : Night Owl")
        again.press(b"E", then="High characters     : Yes")
        again.press(ESC, gone="High characters")
        again.press(ESC, gone="Restore defaults")
        again.press(b"Q")
        self.assertEqual(0, again.exit_code())
        self.assertEqual(data, node.read("PENLARK.CFG"))

        door = plk.Door(node)
        self.addCleanup(door.close)
        door.caller_sees(HELP)
        self.assertIn("Night Owl 2:250/1", door.caller.row(1))
        self.assertEqual(1, door.abandon())

    def test_f10_notice_from_a_sub_menu_and_esc_at_the_bar(self):
        node, inst = self.in_setup()
        inst.press(b"E", then="Local Idle check")
        inst.press(F10, then="Not a help screen")
        inst.press(ENTER, gone="Not a help screen")
        self.assertIn("Local Idle check", inst.text(), "the menus come back as they were")
        inst.press(ESC, gone="Local Idle check")
        inst.press(ESC, gone="Restore defaults")
        inst.press(ESC)  # Esc at the bar on Setup: nothing happens
        inst.press(RIGHT, then="Quit the program")
        self.assertTrue(inst.session.child.isalive())
        inst.press(F10, then="Not a help screen")
        inst.press(ESC)  # the notice closes, then Quit runs: nothing changed, no question
        self.assertEqual(0, inst.exit_code())

    def test_command_line_must_name_the_file(self):
        node, inst = self.in_setup()
        inst.press(b"U", then="Allow Zmodem autoupload")
        inst.press(DOWN * 3, then="*S speed")
        inst.press(ENTER)
        inst.type("rz -b")
        inst.press(ENTER, then="Protocol command line must contain *F for filename. Press <Esc>")
        inst.press(ESC, gone="must contain *F")
        inst.press(b"\x1b[F")  # End
        inst.type(" *F")
        inst.press(ENTER, then="Zmodem command line     : rz -b *F")
        inst.press(ESC, gone="Zmodem command line")
        self.assertEqual("rz -b *F", pstring(self.save_from_setup(node, inst), 398))


class TheSysopsTerminal(InstallerTest):
    def test_sub_windows_keep_their_frames_after_a_change(self):
        # The Editor options box spans columns 21 to 49 over the Setup items; the BBS
        # name's "é" stands in column 50, just right of it.
        node = self.node(config=plk.set_string(plk.default_config(), BBS_NAME, 50, "abcdefghijklmnopqrs\u00e9tu"))
        inst = self.installer(node)
        inst.sees(MENU_HEADER)
        inst.press(b"S", then="Restore defaults")
        inst.press(b"E", then="High characters     : No")
        inst.press(b"H", then="High characters     : Yes")
        self.assertEqual("\u250c" + "\u2500" * 27 + "\u2510", inst.row(15)[20:49], "the box's top edge")
        self.assertEqual("\u2502 High characters     : Yes \u2502\u00e9tu", inst.row(17)[20:52])
        inst.press(ESC, gone="High characters")
        self.assertIn("BBS name        : abcdefghijklmnopqrs\u00e9tu", inst.row(17))

        inst.press(b"U", then="Allow Zmodem autoupload")
        inst.press(ENTER, then="Allow upload options    : Privileged users only")
        self.assertRegex(inst.row(12), "^\u250c\u2500+Message Upload options\u2500+\u2510",
                         "the Upload window's title, not the Setup item behind it")
        self.assertEqual("\u2502", inst.row(13)[0])

    def test_quit_gives_the_terminal_back_as_it_was(self):
        node = self.node(config=plk.default_config())
        term = TmuxTerminal(node.path)
        self.addCleanup(term.close)
        term.run("echo", "before plkinst")
        term.sees("before plkinst\n$")
        term.run(PLKINST)
        term.sees(MENU_HEADER)
        term.send("q")
        # The file it edited is named below the command, where the menu left nothing.
        named = "Configuration file: " + node.file("PENLARK.CFG")
        term.sees(named + "\n$")
        self.assertNotIn(MENU_HEADER, term.text())
        self.assertEqual(["$ echo 'before plkinst'", "before plkinst", "$ " + PLKINST, named, "$"],
                         term.text().rstrip("\n").split("\n"), "the prompt right below, not on the last row")

    def test_a_shrink_shows_why_and_a_grow_paints_it_all_again(self):
        node, inst = self.in_setup()
        inst.press(ESC, gone="Restore defaults")
        inst.resize(20, 80)
        inst.sees("plkinst needs a terminal of at least 80 x 25; this one is 80 x 20.")
        inst.press(b"S")  # not seen, so not done
        inst.settle()
        inst.resize(25, 80)
        inst.wait_until(lambda: "Set up the Penlark colors" in inst.row(25), "the help line again")
        self.assertIn("User Name", inst.row(24))
        self.assertIn("Penlark 1.20 -", inst.row(1))
        self.assertNotIn("Restore defaults", inst.text())
        inst.press(b"Q")
        self.assertEqual(0, inst.exit_code())


class Fields(InstallerTest):
    def test_network_address_is_edited_as_any_field_and_says_why_it_is_refused(self):
        node, inst = self.in_setup()
        inst.press(b"N")
        inst.type("2:250/1234")
        inst.press(ENTER, then="Penlark 1.20 -  2:250/1234")
        inst.press(b"N")
        inst.type("1:2")  # replaces the old address
        inst.press(ENTER, then="Not a network address: Zone:Net/Node")
        self.assertIn("Not a network address", inst.row(25))
        inst.press(b"/3")
        inst.press(b"\x1b[H")  # Home
        inst.press(b"\x1b[3~", gone="Network address : 1:2/3")  # Del
        inst.type("4")
        inst.press(ENTER, then="Penlark 1.20 -  4:2/3")
        self.assertEqual("4:2/3", pstring(self.save_from_setup(node, inst), NET_ADDRESS))

    def test_a_path_longer_than_its_field_is_told_not_cut_silently(self):
        node, inst = self.in_setup()
        inst.press(b"L", then="Log file : SYSTEM.LOG")
        path = "/var/lib/mybbs/logs/system-node1.log"
        inst.type(path[:32])
        inst.press(path[32:].encode(), then="This field holds at most 32 characters. Press <Esc>")
        inst.press(ESC, gone="at most 32 characters")
        inst.press(ENTER, then="Log file : /var/lib/mybbs/")
        self.assertEqual(path[:32], pstring(self.save_from_setup(node, inst), 435))


    def test_programs_penlark_would_not_find_are_warned_of_and_kept(self):
        node, inst = self.in_setup()
        inst.press(b"U", then="Allow Zmodem autoupload")
        inst.press(DOWN * 2, then="Full pathname of external Zmodem program")
        inst.press(ENTER)
        inst.press(b"\x1b[F")  # End: DSZ.EXE as it is
        inst.press(ENTER, then="DSZ.EXE, the DOS default, is not found on this system. Press <Esc>")
        inst.press(ESC, gone="the DOS default")
        inst.press(ENTER)
        inst.type("/opt/lrzsz/rz")
        inst.press(ENTER, then="Not found here or on the PATH: /opt/lrzsz/rz. <Esc>")
        inst.press(ESC, gone="Not found here")
        inst.press(DOWN * 2, then="Full pathname of external Ymodem program")
        inst.press(ENTER)
        inst.type("sh")
        inst.press(ENTER, then="Ymodem pathname         : sh ")
        self.assertNotIn("Not found", inst.text(), "a program on the PATH is found")
        inst.press(ESC, gone="Ymodem pathname")
        self.assertEqual("/opt/lrzsz/rz", pstring(self.save_from_setup(node, inst), 365))


class Upgrades(InstallerTest):
    def old_record(self, version, size=532):
        data = bytearray(plk.default_config())
        data[7:10] = version
        data = plk.set_string(bytes(data), 266, 32, "rx -c")  # the Xmodem command line
        return data[:size]

    def test_short_file_of_version_101(self):
        node = self.node(config=self.old_record(b"101", 400))
        inst = self.installer(node)
        inst.sees("Automatic connfiguration upgrade to version  1.20 -")
        inst.sees("Press any key")
        data = node.read("PENLARK.CFG")
        self.assertEqual(532, len(data))
        self.assertEqual(b"PLKINST103", data[:10])
        self.assertEqual("rx -c *f", pstring(data, 266))
        inst.press(b"x", then=MENU_HEADER)
        inst.press(b"Q")
        self.assertEqual(0, inst.exit_code())
        door = plk.Door(node)
        self.addCleanup(door.close)
        door.caller_sees(HELP)
        self.assertEqual(1, door.abandon())

    def test_settings_taken_over_from_penlark_old(self):
        node = self.node()
        old = plk.set_string(self.old_record(b"100"), BBS_NAME, 50, "Old Board")
        node.write("PENLARK.OLD", os.urandom(6000).replace(b"PLKINST", b"plkinst") + old + b"tail")
        inst = self.installer(node)
        inst.sees("Automatic connfiguration upgrade")
        inst.press(b"\r", then="Penlark 1.20 - Old Board")
        inst.press(b"Q")
        self.assertEqual(0, inst.exit_code())
        self.assertFalse(os.path.exists(node.file("PENLARK.OLD")))
        self.assertEqual("Old Board", pstring(node.read("PENLARK.CFG"), BBS_NAME))


    def test_penlark_old_that_gives_nothing_is_told_and_kept(self):
        for what, data in (("empty", b""), ("a renamed PENLARK.CFG", self.old_record(b"101"))):
            with self.subTest(what=what):
                node = self.node(config=None)
                node.write("PENLARK.OLD", data)
                inst = self.installer(node)
                inst.sees("PENLARK.OLD holds no settings of the previous version; it is left as it is.")
                inst.sees("Press any key.")
                inst.press(b" ", then=MENU_HEADER)
                inst.press(b"Q")
                self.assertEqual(0, inst.exit_code())
                self.assertEqual(data, node.read("PENLARK.OLD"))
                self.assertEqual(plk.default_config(), node.read("PENLARK.CFG"))

    def test_a_cut_file_is_told_and_written_as_penlark_accepts_it(self):
        mine = plk.set_string(plk.default_config(), BBS_NAME, 50, "Night Owl")
        cases = (("empty", b"", "PENLARK.CFG is empty, and penlark cannot use it.", b" ", ""),
                 ("300 bytes", mine[:300], "PENLARK.CFG holds only 300 of the 532 bytes", b"y", "Night Owl"),
                 ("531 bytes", mine[:531], "PENLARK.CFG holds only 531 of the 532 bytes", b"n", ""))
        for what, data, message, answer, name in cases:
            with self.subTest(what=what):
                node = self.node(config=data)
                inst = self.installer(node)
                inst.sees(message)
                inst.press(answer, then=MENU_HEADER)
                self.assertIn("Penlark 1.20 - " + name, inst.row(1))
                inst.press(b"Q")
                self.assertEqual(0, inst.exit_code())
                self.assertEqual(532, len(node.read("PENLARK.CFG")))
                door = plk.Door(node)
                self.addCleanup(door.close)
                door.caller_sees(HELP)
                self.assertEqual(1, door.abandon())


class Refusals(InstallerTest):
    def test_newer_bad_and_foreign_files(self):
        good = plk.default_config()
        cases = {
            "newer": (good[:7] + b"200" + good[10:], "Configuration file is newer than PLKINST. use the new PLKINST"),
            "999": (good[:7] + b"999" + good[10:], "Bad configuration file. Delete PENLARK.CFG and run PLKINST again"),
            "099": (good[:7] + b"099" + good[10:], "Bad configuration file. Delete PENLARK.CFG and run PLKINST again"),
            "foreign": (b"[penlark]\nbaud=2400\n" * 40, "Bad configuration file. Delete it and run PLKINST again"),
        }
        for what, (data, message) in cases.items():
            with self.subTest(what=what):
                node = self.node(config=data)
                inst = self.installer(node, report_terminal=True)
                inst.sees(message)
                self.assertEqual(1, inst.exit_code())
                self.assertTrue(inst.terminal_restored())
                self.assertEqual(data, node.read("PENLARK.CFG"))

    def test_short_options_are_help_and_version(self):
        node = self.node(config=None)
        for option, text in (("-h", "Usage: plkinst"), ("-V", "plkinst 1.20\n")):
            with self.subTest(option=option):
                done = subprocess.run([PLKINST, option], cwd=node.path, capture_output=True, text=True,
                                      timeout=10, stdin=subprocess.DEVNULL, start_new_session=True)
                self.assertEqual((0, ""), (done.returncode, done.stderr))
                self.assertIn(text, done.stdout)
        self.assertEqual([], os.listdir(node.path))

    def test_terminal_smaller_than_80_by_25(self):
        node = self.node()
        inst = self.installer(node, rows=24)
        inst.sees("plkinst needs a terminal of at least 80 x 25; this one is 80 x 24.")
        self.assertEqual(1, inst.exit_code())
        self.assertFalse(os.path.exists(node.file("PENLARK.CFG")), "nothing done before the check")

    def test_terminal_gone_ends_the_program_without_saving(self):
        # A sysop's terminal on a socket (PLKCONSOLE=fd:N) that closes mid-run.
        node = self.node(config=plk.default_config())
        ours, theirs = socket.socketpair()
        self.addCleanup(ours.close)
        os.set_inheritable(theirs.fileno(), True)
        env = {"PLKCONSOLE": "fd:%d" % theirs.fileno(), "TERM": "xterm", "PATH": os.environ.get("PATH", "")}
        child = subprocess.Popen([os.path.join(plk.BIN, "plkinst")], cwd=node.path, env=env,
                                 pass_fds=(theirs.fileno(),), stdin=subprocess.DEVNULL,
                                 stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.addCleanup(lambda: child.poll() is None and child.kill())
        theirs.close()
        seen = b""
        deadline = time.time() + 10
        while b"Installation" not in seen and time.time() < deadline:
            ours.settimeout(max(0.1, deadline - time.time()))
            seen += ours.recv(65536)
        self.assertIn(b"Installation", seen)
        ours.sendall(b"S")
        ours.close()
        self.assertEqual(1, child.wait(10))
        self.assertEqual(plk.default_config(), node.read("PENLARK.CFG"))


if __name__ == "__main__":
    unittest.main()
