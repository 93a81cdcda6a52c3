"""make install as a sysop uses it: the programs, data files and manual pages staged in
a DESTDIR, the installed penlark finding its help, macros, word list and upload receiver in
share/penlark with nothing beside it and its spelling plugin in lib/penlark, --help and --version on both programs, and the
demonstration's node with a message to quote. Installed in a prefix, the first post in an
empty node finds the factory PENLARK.CFG of the system directory, which plkinst edits and
a later install leaves as the sysop made it."""

import os
import shutil
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(__file__))
import plk  # noqa: E402
import launch_support  # noqa: E402
from plkinst_screen import ENTER, ESC, MENU_HEADER, Installer  # noqa: E402

BUILD = os.path.dirname(plk.BIN)
PREFIX = "/opt/penlark"


class Install(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.destdir = tempfile.mkdtemp(prefix="plk-destdir-")
        # make install's own last step. The step before it builds the programs, which
        # must not happen here: the other tests run the same build's programs meanwhile.
        subprocess.run(["cmake", "--install", BUILD, "--prefix", PREFIX], check=True,
                       env=dict(os.environ, DESTDIR=cls.destdir), stdout=subprocess.DEVNULL)
        cls.root = cls.destdir + PREFIX

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.destdir, ignore_errors=True)

    def installed(self, *parts):
        return os.path.join(self.root, *parts)

    def test_everything_lands_under_the_prefix(self):
        for program in ("penlark", "plkinst"):
            self.assertTrue(os.access(self.installed("bin", program), os.X_OK), program)
        for name in os.listdir(os.path.join(plk.SOURCE, "data")):
            source = os.path.join(plk.SOURCE, "data", name)
            target = self.installed("share", "penlark", name)
            with open(source, "rb") as a, open(target, "rb") as b:
                self.assertEqual(a.read(), b.read(), name)
            self.assertEqual(os.access(source, os.X_OK), os.access(target, os.X_OK), name)
        for page in ("penlark.1", "plkinst.1"):
            path = self.installed("share", "man", "man1", page)
            # Formatted with every warning on: a page groff complains about is a fault.
            man = subprocess.run(["groff", "-man", "-Tutf8", "-P-cbou", "-ww", path],
                                 capture_output=True, text=True)
            self.assertEqual((0, ""), (man.returncode, man.stderr), page)
            self.assertIn("EXIT STATUS", man.stdout)
        self.assertEqual(["bin", "etc", "lib", "share"], sorted(os.listdir(self.root)))
        self.assertEqual(plk.default_config(), open(self.installed("etc", "penlark", "PENLARK.CFG"), "rb").read())
        self.assertEqual(["penlark", "plkinst"], sorted(os.listdir(self.installed("bin"))))
        self.assertEqual(["penlark-spelling.so"], os.listdir(self.installed("lib", "penlark")))

    def test_only_the_spelling_plugin_links_the_spelling_library(self):
        # A door that is never asked to check spelling starts without Nuspell and ICU,
        # and runs on a machine that lacks them.
        def needed(path):
            dynamic = subprocess.run(["readelf", "-d", path], capture_output=True, text=True, check=True).stdout
            return [line.split("[")[1].rstrip("]") for line in dynamic.splitlines() if "(NEEDED)" in line]
        self.assertFalse([n for n in needed(self.installed("bin", "penlark")) if "nuspell" in n or "icu" in n])
        self.assertTrue([n for n in needed(self.installed("lib", "penlark", "penlark-spelling.so")) if "nuspell" in n])

    def test_help_and_version_print_instead_of_opening_a_file(self):
        for program, usage in (("penlark", "Usage: penlark PORT SPEED MINUTES IDLE"),
                               ("plkinst", "Usage: plkinst")):
            with tempfile.TemporaryDirectory() as cwd:
                for option, text in (("--help", usage), ("--version", program + " 1.20\n")):
                    done = subprocess.run([self.installed("bin", program), option], cwd=cwd,
                                          capture_output=True, text=True, timeout=10,
                                          stdin=subprocess.DEVNULL)
                    self.assertEqual(0, done.returncode, (program, option))
                    self.assertIn(text, done.stdout)
                self.assertEqual([], os.listdir(cwd))

    def test_a_file_named_help_is_still_edited_as_dot_slash(self):
        node = plk.Node()
        self.addCleanup(node.cleanup)
        node.write("--help", "text of the odd file\r\n")
        s = plk.Session(["./--help"], cwd=node.path, program=self.installed("bin", "penlark"))
        self.addCleanup(s.child.terminate, True)
        s.wait_for("text of the odd file")

    def test_installed_door_finds_its_help_and_macros_in_share(self):
        # The node holds only what a BBS and plkinst leave there.
        node = plk.Node()
        self.addCleanup(node.cleanup)
        node.write("PENLARK.CFG",
                   plk.set_string(plk.default_config(), *plk.LOG_FILE_PATH, "SYSTEM.LOG"))
        node.write("SYSTEM.LOG", "11:00 Jane Doe logged on\r\n")
        node.write("PENLARK.PRV", "Jane Doe\r\n")
        door = plk.Door(node, program=self.installed("bin", "penlark"))
        self.addCleanup(door.close)
        door.caller_sees("for Help")
        door.type(b"\x0b?")
        door.caller_sees("Writing your message - the basics")
        door.type(b" ")
        door.type(b"\x0b4")  # the fourth sample macro
        door.caller_sees("-- written with Penlark")
        self.assertEqual(1, door.abandon())

    def test_installed_door_knows_the_sysops_words_from_share(self):
        node = plk.Node()
        self.addCleanup(node.cleanup)
        dictionary = os.path.join(plk.SOURCE, "tests", "fixtures", "spelling", "plktest")
        door = plk.Door(node, program=self.installed("bin", "penlark"), env={"PLKDICT": dictionary})
        self.addCleanup(door.close)
        door.caller_sees("for Help")
        # FidoNet is no word of the dictionary, but of the shipped PENLARK.DIC: the check
        # passes it and stops at the misspelt word after it.
        door.type(b"FidoNet helo\x11R\x11K", settle=False)
        door.caller_sees("1 hello, I ignore, A add, E edit, Esc stop")
        door.type(b"\x1b\x1b", settle=False)
        door.caller_sees("Spelling checked, no word changed")
        self.assertEqual(1, door.abandon())

    def test_installed_door_receives_an_upload_with_plkrecv_from_share(self):
        node = plk.Node(config=launch_support.config(strings={plk.PROGRAM_PATHS[2]: "plkrecv"}))
        self.addCleanup(node.cleanup)
        door = plk.Door(node, program=self.installed("bin", "penlark"))
        self.addCleanup(door.close)
        door.caller_sees("for Help")
        # The caller's terminal starts a Zmodem send; the door runs plkrecv for it.
        launch_support.upload_with_sz(self, node, door, 5)


BBS_NAME = (14, 50)


class SystemDirectory(unittest.TestCase):
    """Installed as make install does it into a prefix the programs then run from."""

    def setUp(self):
        self.prefix = tempfile.mkdtemp(prefix="plk-prefix-")
        self.addCleanup(shutil.rmtree, self.prefix, True)
        self.install()
        self.system = os.path.join(self.prefix, "etc", "penlark")

    def install(self, destdir=None, prefix=None):
        env = dict(os.environ)
        env.pop("DESTDIR", None)
        if destdir:
            env["DESTDIR"] = destdir
        return subprocess.run(["cmake", "--install", BUILD, "--prefix", prefix or self.prefix], check=True,
                              env=env, capture_output=True, text=True).stdout

    def system_config(self):
        with open(os.path.join(self.system, "PENLARK.CFG"), "rb") as f:
            return f.read()

    def empty_node(self):
        node = plk.Node(config=None)
        self.addCleanup(node.cleanup)
        return node

    def door(self, node):
        # plk's sessions start without any PLK variable: no PLKPATH.
        door = plk.Door(node, program=os.path.join(self.prefix, "bin", "penlark"))
        self.addCleanup(door.close)
        return door

    def test_first_post_in_an_empty_node_finds_the_factory_configuration(self):
        self.assertEqual(plk.default_config(), self.system_config())
        node = self.empty_node()
        door = self.door(node)
        door.caller_sees("for Help")
        door.type(b"First post of the board.\r\x1a", settle=False)
        self.assertEqual(0, door.exit_code())
        self.assertEqual(b"First post of the board. \r\n \r\n", node.read("MSGTMP"))
        self.assertFalse(os.path.exists(node.file("PENLARK.CFG")), "nothing is copied into the node")

    def test_the_nodes_own_configuration_comes_before_the_system_one(self):
        with open(os.path.join(self.system, "PENLARK.CFG"), "wb") as f:
            f.write(plk.set_string(plk.default_config(), *BBS_NAME, "Shared Board"))
        for own, title in ((None, "Penlark 1.20 - Shared Board"), ("Node Board", "Penlark 1.20 - Node Board")):
            with self.subTest(own=own):
                node = self.empty_node()
                if own:
                    node.write("PENLARK.CFG", plk.set_string(plk.default_config(), *BBS_NAME, own))
                door = self.door(node)
                door.caller_sees(title)
                self.assertEqual(1, door.abandon())

    def test_a_later_install_keeps_the_sysops_configuration(self):
        changed = plk.set_string(plk.default_config(), *BBS_NAME, "Night Owl")
        with open(os.path.join(self.system, "PENLARK.CFG"), "wb") as f:
            f.write(changed)
        self.assertIn("Kept: ", self.install())
        self.assertEqual(changed, self.system_config())
        # Staged for a package the same: the staged file is the one kept.
        destdir = tempfile.mkdtemp(prefix="plk-destdir-")
        self.addCleanup(shutil.rmtree, destdir, True)
        self.install(destdir=destdir, prefix="/usr/local")
        staged = os.path.join(destdir, "usr", "local", "etc", "penlark", "PENLARK.CFG")
        with open(staged, "wb") as f:
            f.write(changed)
        self.install(destdir=destdir, prefix="/usr/local")
        with open(staged, "rb") as f:
            self.assertEqual(changed, f.read())

    def test_plkinst_edits_the_system_configuration_and_names_it(self):
        # Run in the system directory itself, and in a directory without a PENLARK.CFG:
        # both edit the file an empty node's door reads.
        elsewhere = self.empty_node()
        here = plk.Node(config=None)
        here.path = self.system
        for where, name in ((here, "Night Owl"), (elsewhere, "Night Heron")):
            with self.subTest(cwd=where.path):
                inst = Installer(where, program=os.path.join(self.prefix, "bin", "plkinst"))
                self.addCleanup(inst.close)
                inst.sees(MENU_HEADER)
                inst.press(b"S", then="Restore defaults")
                inst.press(b"B", then="Full BBS name will appear on the title line.")
                inst.type(name)
                inst.press(ENTER, then="Penlark 1.20 - " + name)
                inst.press(ESC, gone="Restore defaults")
                inst.press(b"Q", then="Do you want to save the changes (Y/N)")
                inst.press(b"y")
                self.assertEqual(0, inst.exit_code())
                self.assertIn(b"Configuration file: " + os.path.join(self.system, "PENLARK.CFG").encode(),
                              inst.session.raw)
                self.assertEqual(plk.set_string(plk.default_config(), *BBS_NAME, name), self.system_config())
        self.assertEqual([], os.listdir(elsewhere.path))
        door = self.door(self.empty_node())
        door.caller_sees("Penlark 1.20 - Night Heron")
        self.assertEqual(1, door.abandon())

    def wwiv_temp(self):
        """A WWIV node as WWIV runs its editor: in the node's temp directory, with the
        editor.inf of a new post."""
        node = self.empty_node()
        temp = plk.Node(config=None)
        temp.cleanup()
        temp.path = node.file("temp")
        os.mkdir(temp.path)
        temp.write("editor.inf", "Wrapped post\nGeneral\n1\nJANE DOE\nJane Doe\n10\n\n0\n0\n")
        return node, temp

    def wrapped_door(self, temp, *extra):
        caller = plk.CallerLine()
        caller.port = ""
        wrapper = os.path.join(self.prefix, "share", "penlark", "penlark-wwiv")
        door = plk.Door(temp, caller, program=wrapper,
                        args=[temp.file("input.msg"), "--socket", str(caller.theirs.fileno()), "--telnet", "no"]
                        + list(extra))
        self.addCleanup(door.close)
        return door

    def test_wwivs_wrapper_runs_the_installed_door_on_the_message_file(self):
        node, temp = self.wwiv_temp()
        door = self.wrapped_door(temp)
        door.caller_sees("for Help")
        door.type(b"Posted through the wrapper.\r\x1a", settle=False)
        self.assertEqual(0, door.exit_code())
        self.assertEqual(b"Posted through the wrapper.\r\n", temp.read("input.msg"))

    def test_wwivs_wrapper_keeps_a_draft_outside_the_temp_directory(self):
        # WWIV empties temp at the next logon: the draft is in the node's own directory.
        node, temp = self.wwiv_temp()
        door = self.wrapped_door(temp)
        door.caller_sees("for Help")
        door.type(b"Half a message")
        door.caller.hang_up()
        self.assertEqual(1, door.exit_code(timeout=15))
        self.assertEqual([], [f for f in os.listdir(temp.path) if f.startswith("PLKDRAFT-")])
        self.assertEqual(1, len([f for f in os.listdir(node.path) if f.startswith("PLKDRAFT-")]))

    def test_wwivs_wrapper_passes_an_odd_path_as_one_word(self):
        # A stand-in for penlark beside the wrapper prints what it was given.
        root = tempfile.mkdtemp(prefix="plk-wrapper-")
        self.addCleanup(shutil.rmtree, root, True)
        os.makedirs(os.path.join(root, "share", "penlark"))
        os.makedirs(os.path.join(root, "bin"))
        wrapper = os.path.join(root, "share", "penlark", "penlark-wwiv")
        shutil.copy(os.path.join(plk.SOURCE, "data", "penlark-wwiv"), wrapper)
        with open(os.path.join(root, "bin", "penlark"), "w") as f:
            f.write('#!/bin/sh\nprintf "%s|" "$PLKDRAFTS" "$@"\n')
        os.chmod(os.path.join(root, "bin", "penlark"), 0o755)
        work = os.path.join(root, "e 1", "temp")
        os.makedirs(work)
        odd = os.path.join(work, "in put $(true) '*'.msg")
        env = {k: v for k, v in os.environ.items() if k != "PLKDRAFTS"}
        done = subprocess.run([wrapper, odd, "--minutes", "9"], cwd=work, env=env, capture_output=True, text=True)
        self.assertEqual((0, "|".join([os.path.realpath(os.path.join(root, "e 1")), "--msg", odd, "--minutes", "9"]) + "|"),
                         (done.returncode, done.stdout))
        env["PLKDRAFTS"] = "/srv/drafts"
        done = subprocess.run([wrapper, odd], cwd=work, env=env, capture_output=True, text=True)
        self.assertEqual("/srv/drafts|--msg|" + odd + "|", done.stdout, "the sysop's PLKDRAFTS stands")
        done = subprocess.run([wrapper], cwd=work, env=env, capture_output=True, text=True)
        self.assertEqual((1, ""), (done.returncode, done.stdout))
        self.assertIn("Usage: penlark-wwiv MESSAGE-FILE", done.stderr)


def built_prefix(build):
    with open(os.path.join(build, "CMakeCache.txt")) as f:
        return next(line.split("=", 1)[1].strip() for line in f if line.startswith("CMAKE_INSTALL_PREFIX:"))


class MakeInstall(unittest.TestCase):
    """make install installs what make built and nothing else: it never configures or
    builds, and stops, naming what to run, where the build is missing, stale or made
    for another prefix."""

    def make_install(self, build, prefix, destdir):
        return subprocess.run(["make", "-s", "-C", plk.SOURCE, "install", "BUILD=" + build, "PREFIX=" + prefix,
                               "DESTDIR=" + destdir], capture_output=True, text=True, timeout=120)

    def test_installs_the_build_stripped(self):
        destdir = tempfile.mkdtemp(prefix="plk-destdir-")
        self.addCleanup(shutil.rmtree, destdir, True)
        prefix = built_prefix(BUILD)
        done = self.make_install(BUILD, prefix, destdir)
        self.assertEqual(0, done.returncode, done.stderr)
        root = destdir + prefix
        for path in ("bin/penlark", "bin/plkinst", "lib/penlark/penlark-spelling.so"):
            sections = subprocess.run(["readelf", "-S", "-W", os.path.join(root, path)],
                                      capture_output=True, text=True, check=True).stdout
            self.assertNotIn(".symtab", sections, path)
        version = subprocess.run([os.path.join(root, "bin", "penlark"), "--version"], capture_output=True, text=True)
        self.assertEqual("penlark 1.20\n", version.stdout)

    def fake_build(self, prefix="/usr/local", built=True):
        """A build directory as make leaves it, with a cmake_install.cmake that only
        writes cmake's manifest, and its own source tree."""
        top = tempfile.mkdtemp(prefix="plk-fake-build-")
        self.addCleanup(shutil.rmtree, top, True)
        source, build = os.path.join(top, "src"), os.path.join(top, "build")
        os.makedirs(os.path.join(source, "src"))
        with open(os.path.join(source, "CMakeLists.txt"), "w") as f:
            f.write("")
        os.makedirs(os.path.join(build, "factory"))
        with open(os.path.join(build, "CMakeCache.txt"), "w") as f:
            f.write("CMAKE_INSTALL_PREFIX:PATH=%s\nCMAKE_HOME_DIRECTORY:INTERNAL=%s\n" % (prefix, source))
        with open(os.path.join(build, "cmake_install.cmake"), "w") as f:
            f.write('file(WRITE "${CMAKE_CURRENT_LIST_DIR}/install_manifest.txt" "installed")\n')
        if built:
            os.makedirs(os.path.join(build, "bin"))
            for name in ("bin/penlark", "bin/plkinst", "factory/PENLARK.CFG"):
                with open(os.path.join(build, name), "w") as f:
                    f.write("")
        return source, build

    def test_stops_and_says_what_to_run(self):
        cases = (
            ("nothing built", dict(built=False), "/usr/local", "is not built: run make first"),
            ("no build at all", dict(), "/usr/local", "nothing is built in"),
            ("another prefix", dict(prefix="/usr/local"), "/opt/x",
             "was built for /usr/local, not /opt/x: run make PREFIX=/opt/x first"),
            ("sources changed", dict(), "/usr/local", "changed after the build: run make first"),
        )
        for name, fake, prefix, message in cases:
            with self.subTest(name):
                source, build = self.fake_build(**fake)
                if name == "no build at all":
                    os.remove(os.path.join(build, "CMakeCache.txt"))
                if name == "sources changed":
                    changed = os.path.join(source, "src", "main.cpp")
                    with open(changed, "w") as f:
                        f.write("")
                    later = os.stat(os.path.join(build, "bin", "penlark")).st_mtime + 10
                    os.utime(changed, (later, later))
                destdir = tempfile.mkdtemp(prefix="plk-destdir-")
                self.addCleanup(shutil.rmtree, destdir, True)
                done = self.make_install(build, prefix, destdir)
                self.assertNotEqual(0, done.returncode)
                self.assertIn(message, done.stderr)
                self.assertEqual([], os.listdir(destdir))
                self.assertFalse(os.path.exists(os.path.join(build, "install_manifest.txt")))

    @unittest.skipIf(os.geteuid() != 0, "a sysop's build installed by root needs root")
    def test_as_root_leaves_the_build_directory_the_sysops(self):
        source, build = self.fake_build()
        sysop = 65534
        for path in (os.path.dirname(build), build):
            os.chown(path, sysop, sysop)
        destdir = tempfile.mkdtemp(prefix="plk-destdir-")
        self.addCleanup(shutil.rmtree, destdir, True)
        done = self.make_install(build, "/usr/local", destdir)
        self.assertEqual(0, done.returncode, done.stderr)
        # cmake's list of what it installed is the one file the install writes there.
        manifest = os.stat(os.path.join(build, "install_manifest.txt"))
        self.assertEqual((sysop, sysop), (manifest.st_uid, manifest.st_gid))


class Demo(unittest.TestCase):
    def test_demo_node_has_a_message_to_quote(self):
        build = tempfile.mkdtemp(prefix="plk-demo-")
        self.addCleanup(shutil.rmtree, build, True)
        os.symlink(plk.BIN, os.path.join(build, "bin"))
        s = plk.Session(shell="sh '%s' '%s'" % (os.path.join(plk.SOURCE, "scripts", "demo"), build))
        self.addCleanup(s.child.terminate, True)
        s.wait_for("Press any key.")
        s.send("\x1b[A")
        s.wait_for("<F10> for Help")
        s.send("\x0bq")
        s.wait_for("Has anyone tried the new message editor")
        s.send("\r\x0bq\x0bs")  # quote the first line, back to the message, save
        s.wait_for("penlark ended with exit code 0")
        with open(os.path.join(build, "demo-node", "MSGTMP"), "rb") as f:
            self.assertEqual(b"Hello all, \r\n \r\n", f.read())


if __name__ == "__main__":
    unittest.main()
