"""The Debian package make deb builds (build-deb/penlark_VERSION_ARCH.deb): its layout,
fields and conffile as dpkg reads them, then, as root, installed with dpkg -i and the
door run as a sysop would after it: from an empty node directory with only the system's
own directories on the path, finding its configuration in /etc/penlark, its help and
upload receiver in /usr/share/penlark and its spelling plugin in /usr/lib/penlark.

The package is removed again at the end; a penlark package that was installed before is
replaced by this one and then removed with dpkg -r (its conffile kept), none is left
behind otherwise (dpkg --purge)."""

import glob
import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(__file__))
import plk  # noqa: E402
import launch_support  # noqa: E402

PACKAGES = sorted(glob.glob(os.path.join(plk.SOURCE, "build-deb", "penlark_*.deb")))
DEB = PACKAGES[-1] if PACKAGES else None
# What a service or a BBS started by init has: nothing of the build, no PLK variable.
SYSTEM_PATH = {"PATH": "/usr/bin:/bin"}


def dpkg_status():
    done = subprocess.run(["dpkg-query", "-W", "-f=${Status}", "penlark"], capture_output=True, text=True)
    return done.stdout if done.returncode == 0 else ""


def control_field(name):
    return subprocess.run(["dpkg-deb", "-f", DEB, name], capture_output=True, text=True, check=True).stdout.strip()


@unittest.skipIf(DEB is None, "no package built: run make deb")
class Package(unittest.TestCase):
    def test_files_land_where_a_debian_system_looks(self):
        listing = subprocess.run(["dpkg-deb", "-c", DEB], capture_output=True, text=True, check=True).stdout
        files = {line.split()[-1].lstrip(".") for line in listing.splitlines() if not line.startswith("d")}
        expected = {"/usr/bin/penlark", "/usr/bin/plkinst", "/usr/lib/penlark/penlark-spelling.so",
                    "/etc/penlark/PENLARK.CFG", "/usr/share/man/man1/penlark.1.gz", "/usr/share/man/man1/plkinst.1.gz",
                    "/usr/share/doc/penlark/copyright", "/usr/share/doc/penlark/changelog.gz",
                    "/usr/share/doc/penlark/examples/penlark.socket",
                    "/usr/share/doc/penlark/examples/penlark@.service",
                    "/usr/share/lintian/overrides/penlark"}
        # Whatever data/ holds comes along, a file added there too.
        expected |= {"/usr/share/penlark/" + name for name in os.listdir(os.path.join(plk.SOURCE, "data"))}
        self.assertEqual(sorted(expected), sorted(files))
        owners = {line.split()[1] for line in listing.splitlines()}
        self.assertEqual({"root/root"}, owners)

    def test_fields_name_what_the_door_needs_and_what_spelling_wants(self):
        depends = control_field("Depends")
        for needed in ("libc6", "libstdc++6", "lrzsz"):
            self.assertRegex(depends, r"(^|, )%s\b" % re.escape(needed))
        # The door runs without Nuspell; only the plugin wants it and a dictionary.
        self.assertNotIn("nuspell", depends)
        recommends = control_field("Recommends")
        self.assertIn("libnuspell", recommends)
        self.assertIn("hunspell-en-us | hunspell-dictionary", recommends)
        with tempfile.TemporaryDirectory() as d:
            subprocess.run(["dpkg-deb", "-e", DEB, d], check=True)
            with open(os.path.join(d, "conffiles")) as f:
                self.assertEqual("/etc/penlark/PENLARK.CFG\n", f.read())

    def test_programs_are_stripped_and_the_configuration_is_the_factory_one(self):
        with tempfile.TemporaryDirectory() as d:
            subprocess.run(["dpkg-deb", "-x", DEB, d], check=True)
            for path in ("usr/bin/penlark", "usr/bin/plkinst", "usr/lib/penlark/penlark-spelling.so"):
                sections = subprocess.run(["readelf", "-S", "-W", os.path.join(d, path)],
                                          capture_output=True, text=True, check=True).stdout
                self.assertNotIn(".symtab", sections, path)
                self.assertNotIn(".debug_info", sections, path)
            with open(os.path.join(d, "etc", "penlark", "PENLARK.CFG"), "rb") as f:
                self.assertEqual(plk.default_config(), f.read())
            # The example runs the program where the package puts it.
            with open(os.path.join(d, "usr/share/doc/penlark/examples/penlark@.service")) as f:
                self.assertIn("ExecStart=/usr/bin/penlark 1 38400 45 120\n", f.read())


@unittest.skipIf(DEB is None, "no package built: run make deb")
@unittest.skipIf(os.geteuid() != 0, "dpkg -i needs root: the installed package is tested as root (CI runs as root)")
class Installed(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.before = dpkg_status()
        subprocess.run(["dpkg", "-i", DEB], check=True, capture_output=True)

    @classmethod
    def tearDownClass(cls):
        keep = cls.before.endswith(" installed") or cls.before.endswith(" config-files")
        subprocess.run(["dpkg", "-r" if keep else "--purge", "penlark"], check=True, capture_output=True)

    def empty_node(self):
        node = plk.Node(config=None)
        self.addCleanup(node.cleanup)
        return node

    def door(self, node, env=None):
        door = plk.Door(node, program="penlark", env=dict(SYSTEM_PATH, **(env or {})))
        self.addCleanup(door.close)
        return door

    def test_dpkg_finds_every_file_as_packed(self):
        done = subprocess.run(["dpkg", "--verify", "penlark"], capture_output=True, text=True)
        self.assertEqual((0, ""), (done.returncode, done.stdout + done.stderr))
        if shutil.which("man"):
            where = subprocess.run(["man", "-w", "penlark"], capture_output=True, text=True)
            self.assertEqual("/usr/share/man/man1/penlark.1.gz", where.stdout.strip())

    def test_first_post_in_an_empty_node_with_help_from_share(self):
        node = self.empty_node()
        door = self.door(node)
        door.caller_sees("for Help")
        door.type(b"\x0b?")
        door.caller_sees("Writing your message - the basics")
        door.type(b" ")
        door.type(b"First post of the board.\r\x1a", settle=False)
        self.assertEqual(0, door.exit_code())
        self.assertEqual(b"First post of the board. \r\n \r\n", node.read("MSGTMP"))
        self.assertEqual(["MSGTMP"], os.listdir(node.path))

    def test_spelling_loads_the_plugin_from_usr_lib(self):
        # The system's own dictionary of the package's Recommends, no PLKDICT.
        node = self.empty_node()
        door = self.door(node)
        door.caller_sees("for Help")
        door.type(b"Thsi line is fine\x11R\x11K", settle=False)
        door.caller_sees("I ignore, A add, E edit, Esc stop", timeout=15)
        door.type(b"\x1b\x1b", settle=False)
        door.caller_sees("Spelling checked")
        self.assertEqual(1, door.abandon())

    def test_upload_runs_plkrecv_from_share_with_lrzsz(self):
        node = plk.Node(config=launch_support.config(strings={plk.PROGRAM_PATHS[2]: "plkrecv"}))
        self.addCleanup(node.cleanup)
        door = self.door(node)
        door.caller_sees("for Help")
        launch_support.upload_with_sz(self, node, door, 3)

    def test_example_units_verify(self):
        verify = shutil.which("systemd-analyze")
        if verify is None:
            self.skipTest("systemd-analyze is not installed")
        examples = "/usr/share/doc/penlark/examples"
        with tempfile.TemporaryDirectory() as d:
            for name in ("penlark.socket", "penlark@.service"):
                with open(os.path.join(examples, name)) as f:
                    text = f.read().replace("/srv/penlark/node1", d)
                with open(os.path.join(d, name), "w") as f:
                    f.write(text)
            run = subprocess.run([verify, "verify", os.path.join(d, "penlark.socket"),
                                  os.path.join(d, "penlark@.service")], capture_output=True, text=True, timeout=60)
        self.assertEqual((0, ""), (run.returncode, run.stdout + run.stderr))


if __name__ == "__main__":
    unittest.main()
