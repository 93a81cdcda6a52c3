"""penlark's start-up as a sysop meets it: the configuration file and its messages,
the program-file search, the modes' first screens, exit codes and the fault log."""

import os
import shutil
import signal
import sys
import unittest

sys.path.insert(0, os.path.dirname(__file__))
import plk  # noqa: E402

NOT_FOUND = "Configuration file not found. Run PLKINST."
BAD = "Bad configuration file. Run PLKINST."
DEMO = "Penlark - demo mode."


class NodeTest(unittest.TestCase):
    def node(self, **kw):
        n = plk.Node(**kw)
        self.addCleanup(n.cleanup)
        return n


class ConfigurationFile(NodeTest):
    def test_missing_file_in_every_mode(self):
        node = self.node(config=None)
        for args in ([], ["NOTE.TXT"], ["1", "2400", "30", "60"]):
            with self.subTest(args=args):
                s, code = plk.run(args, cwd=node.path)
                self.assertIn(NOT_FOUND, s.text())
                self.assertEqual(1, code)

    def test_a_missing_or_bad_file_is_logged_as_well(self):
        # The caller is only disconnected; PENLARK.ERR tells the sysop why.
        for config, message in ((None, NOT_FOUND), (b"PLKINST103 short", BAD)):
            with self.subTest(message):
                node = self.node(config=config)
                s, code = plk.run(["1", "2400", "30", "60"], cwd=node.path,
                                  env={"PLKPORT1": node.file("no-such-port")})
                self.assertEqual(1, code)
                self.assertIn(message, node.read("PENLARK.ERR").decode("cp437"))

    def test_bad_files_are_refused(self):
        good = plk.default_config()
        bad = {
            "empty": b"",
            "short by one": good[:531],
            "signature only": b"PLKINST103",
            "earlier version": b"PLKINST102" + good[10:],
            "random bytes": os.urandom(532),
            "text file": b"[penlark]\nbaud=2400\n" * 40,
        }
        for what, data in bad.items():
            with self.subTest(what=what):
                node = self.node(config=data)
                s, code = plk.run([], cwd=node.path)
                self.assertIn(BAD, s.text())
                self.assertNotIn(DEMO, s.text())
                self.assertEqual(1, code)

    def test_directory_of_that_name_is_not_a_configuration(self):
        node = self.node(config=None)
        os.mkdir(node.file("PENLARK.CFG"))
        s, code = plk.run([], cwd=node.path)
        self.assertIn(NOT_FOUND, s.text())
        self.assertEqual(1, code)

    def test_unreadable_file(self):
        node = self.node()
        os.chmod(node.file("PENLARK.CFG"), 0)
        if os.geteuid() == 0:
            # Root reads any file: run penlark as nobody, as a BBS's door user might be.
            if not shutil.which("setpriv"):
                self.skipTest("running as root without setpriv")
            # A copy in the node directory, since nobody may not reach the build tree.
            os.chmod(node.path, 0o755)
            program = node.file("penlark")
            shutil.copy(plk.PENLARK, program)
            os.chmod(program, 0o755)
            s, code = plk.run(cwd=node.path, program="setpriv",
                              args=["--reuid=65534", "--regid=65534", "--clear-groups", program])
        else:
            s, code = plk.run([], cwd=node.path)
        self.assertIn(BAD, s.text())
        self.assertEqual(1, code)

    def test_longer_file_and_any_case_are_accepted(self):
        node = self.node(config=None)
        node.write("penlark.cfg", plk.default_config() + b"\xff" * 68)
        s = plk.Session([], cwd=node.path)
        self.addCleanup(s.child.terminate, True)
        s.wait_for("Press any key.")
        self.assertIn(DEMO, s.text())


class ProgramFileSearch(NodeTest):
    def demo_starts(self, cwd, env=None, program=None):
        s = plk.Session([], cwd=cwd, env=env, program=program)
        self.addCleanup(s.child.terminate, True)
        s.wait_for(DEMO)

    def test_plkpath_with_and_without_trailing_separator(self):
        files = self.node()
        here = self.node(config=None)
        for value in (files.path, files.path + "\\", files.path + "/"):
            with self.subTest(PLKPATH=value):
                self.demo_starts(here.path, {"PLKPATH": value})

    def test_plkpath_as_a_bare_drive(self):
        files = self.node()
        here = self.node(config=None)
        self.demo_starts(here.path, {"PLKPATH": "E:", "PLKDRIVE_E": files.path})

    def test_program_directory_comes_last(self):
        home = self.node()
        program = os.path.join(home.path, "penlark")
        shutil.copy(plk.PENLARK, program)
        here = self.node(config=None)
        self.demo_starts(here.path, {"PLKPATH": "/nonexistent"}, program=program)

    def test_current_directory_wins(self):
        # A bad file here is used (and refused) even though PLKPATH has a good one.
        files = self.node()
        here = self.node(config=b"junk")
        s, code = plk.run([], cwd=here.path, env={"PLKPATH": files.path})
        self.assertIn(BAD, s.text())
        self.assertEqual(1, code)


class Modes(NodeTest):
    def test_demo_waits_for_a_key_before_anything_else(self):
        node = self.node()
        s = plk.Session([], cwd=node.path)
        self.addCleanup(s.child.terminate, True)
        text = s.wait_for("Press any key.")
        self.assertIn(DEMO, text)
        s.pump(0.5)
        self.assertTrue(s.child.isalive())
        self.assertEqual([], [f for f in os.listdir(node.path) if f != "PENLARK.CFG"])

    def test_short_options_ask_for_the_usage_and_the_version(self):
        node = self.node()
        for args, text in ((["-h"], "Usage: penlark"), (["-V"], "penlark 1.20")):
            with self.subTest(args=args):
                s, code = plk.run(args, cwd=node.path)
                self.assertIn(text, s.text())
                self.assertEqual(0, code)
                self.assertNotIn("Configuration file not found", s.text())
        s = plk.Session(["./-h"], cwd=node.path)  # a file of that name is edited
        self.addCleanup(s.child.terminate, True)
        s.wait_for("for Help")
        self.assertNotIn("Usage", s.text())

    def test_an_unknown_option_is_named_and_ends_with_1(self):
        node = self.node()
        for args in (["--bogus"], ["--bogus=1", "1", "0", "30", "60"], ["-x", "1", "2400", "30", "60"]):
            with self.subTest(args=args):
                s, code = plk.run(args, cwd=node.path)
                self.assertIn('unknown option "%s"' % args[0].split("=")[0], s.text())
                self.assertNotIn("Time limit exceeded", s.text())
                self.assertEqual(1, code)
                self.assertEqual(["PENLARK.CFG"], os.listdir(node.path))

    def test_a_file_whose_name_starts_with_a_dash(self):
        node = self.node()
        for args in (["--", "--bogus"], ["./-x"]):
            with self.subTest(args=args):
                s = plk.Session(args, cwd=node.path)
                self.addCleanup(s.child.terminate, True)
                s.wait_for("for Help")
                self.assertNotIn("unknown option", s.text())
                s.child.terminate(True)

    def test_file_name_longer_than_32_is_refused(self):
        node = self.node()
        name = "n" * 29 + ".txt"  # 33 characters
        s, code = plk.run([name], cwd=node.path)
        self.assertIn("File name too long", s.text())
        self.assertEqual(1, code)
        self.assertFalse(os.path.exists(node.file(name)))


    def test_caller_mode_with_no_port_and_no_local_display_ends(self):
        config = bytearray(plk.default_config())
        config[plk.LOCAL_DISPLAY] = 0
        node = self.node(config=bytes(config))
        s, code = plk.run(["1", "2400", "30", "60"], cwd=node.path,
                          env={"PLKPORT1": os.path.join(node.path, "no-such-port")})
        self.assertIn("could not be opened", s.text())
        self.assertEqual(1, code)


class Faults(NodeTest):
    def test_fault_signal_logs_and_restores_the_terminal(self):
        cases = [(signal.SIGSEGV, 211), (signal.SIGBUS, 207), (signal.SIGFPE, 208),
                 (signal.SIGILL, 204), (signal.SIGABRT, 206)]
        for sig, number in cases:
            with self.subTest(signal=sig.name):
                node = self.node()
                node.write("PENLARK.ERR", b"Runtime error 1 at 2\r\nUser online: Someone\r\n"
                           b"Please inform the authors.\r\n")
                # The shell reports the exit code and the terminal's mode after penlark.
                s = plk.Session(shell='"%s"; echo "RC=$?"; stty -a' % plk.PENLARK, cwd=node.path)
                s.wait_for("Press any key.")
                os.kill(plk.child_pid(s.child.pid), sig)
                s.wait_exit()
                self.assertIn("Abnormal program termination.", s.text())
                self.assertIn("Please inform the SysOp.", s.text())
                self.assertIn(b"RC=1", s.raw)
                self.assertRegex(s.raw, rb"(?<!-)icanon")
                self.assertRegex(s.raw, rb"(?<!-)echo ")
                log = node.read("PENLARK.ERR").decode("cp437")
                lines = log.split("\r\n")
                self.assertEqual("Runtime error 1 at 2", lines[0])
                self.assertRegex(lines[3], r"^Runtime error %d at \d+$" % number)
                self.assertEqual("User online: ", lines[4])
                self.assertEqual("Please inform the authors.", lines[5])
                self.assertEqual("", lines[6])

    def test_termination_signal_restores_the_terminal_and_logs_nothing(self):
        for sig in (signal.SIGTERM, signal.SIGINT):
            with self.subTest(signal=sig.name):
                node = self.node()
                s = plk.Session(shell='"%s"; echo "RC=$?"; stty -a' % plk.PENLARK, cwd=node.path)
                s.wait_for("Press any key.")
                os.kill(plk.child_pid(s.child.pid), sig)
                s.wait_exit()
                self.assertIn(b"RC=%d" % (128 + sig), s.raw)
                self.assertRegex(s.raw, rb"(?<!-)icanon")
                self.assertRegex(s.raw, rb"(?<!-)echo ")
                self.assertFalse(os.path.exists(node.file("PENLARK.ERR")))

    def test_fault_creates_the_log_when_missing(self):
        node = self.node()
        s = plk.Session([], cwd=node.path)
        s.wait_for("Press any key.")
        s.kill(signal.SIGSEGV)
        self.assertEqual(1, s.wait_exit())
        self.assertTrue(node.read("PENLARK.ERR").startswith(b"Runtime error 211 at "))


if __name__ == "__main__":
    unittest.main()
