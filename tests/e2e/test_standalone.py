"""The door started stand-alone the way the sysop's guide (docs/guide.md) shows it:
its socat line, run as written on a free port of the loopback, starts the door for one
call with the connection as its standard input and output (PLKPORT1=telnet:stdio); the
real telnet client calls, and socat's side learns how the door ended. The guide's
systemd units must start the same command line and pass systemd-analyze verify."""

import os
import re
import shutil
import socket
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(__file__))
import plk  # noqa: E402
from telnet_caller import TelnetDialler  # noqa: E402

TRAILER = b" \r\n \r\n"
GUIDE_TCP_PORT = "2323"
HOME, END = b"\x1b[H", b"\x1b[F"


def guide_blocks():
    with open(os.path.join(plk.SOURCE, "docs", "guide.md"), encoding="utf-8") as f:
        return re.findall(r"^```\n(.*?)^```$", f.read(), re.S | re.M)


def socat_line():
    lines = [line for block in guide_blocks() for line in block.splitlines()
             if " socat " in line and "TCP-LISTEN:" in line]
    assert len(lines) == 1, "the guide should show one socat line, not %r" % lines
    return lines[0]


def door_command(line):
    """The environment and the door's command line a socat line starts."""
    env = dict(re.findall(r"(?:^| )(PLK\w+)=(\S+)(?= )", line.split(" socat ")[0] + " "))
    return env, re.search(r'EXEC:"([^"]*)"', line).group(1).split()


def unit_files():
    """The guide's systemd unit files, by name."""
    units = {}
    for block in guide_blocks():
        first = block.splitlines()[0]
        if first.startswith("# /etc/systemd/system/"):
            units[os.path.basename(first[2:])] = block
    return units


def unit_settings(text):
    return dict(re.findall(r"^(\w+)=(.*)$", text, re.M))


def free_tcp_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


class StandAloneDoor(plk.Door):
    """socat started from the guide's line on a free port, its log on a pty in the
    place of the sysop's screen, and a telnet caller dialling it. Door's waits and
    exit_code serve as they are; the exit code is socat's."""

    def __init__(self, node, door_args=None):
        self.node = node
        self.report_terminal = False
        line = socat_line()
        listen, starts = "TCP-LISTEN:%s," % GUIDE_TCP_PORT, 'EXEC:"penlark '
        assert "bind=127.0.0.1," in line, "the guide's socat line should listen on the loopback only"
        assert listen in line and starts in line, "the guide's socat line should have %s and %s" % (listen, starts)
        tcp_port = free_tcp_port()
        line = line.replace(listen, "TCP-LISTEN:%d," % tcp_port)
        line = re.sub(r'EXEC:"penlark [^"]*"',
                      'EXEC:"%s %s"' % (plk.PENLARK, door_args or " ".join(door_command(line)[1][1:])), line)
        self.sysop = plk.Session(shell=line, cwd=node.path)
        self.sysop.wait_for("listening on")
        self.caller = TelnetDialler(tcp_port)

    def log(self):
        return self.sysop.raw.decode("ascii", "replace")


class Standalone(unittest.TestCase):
    def start(self, **kw):
        node = plk.Node()
        self.addCleanup(node.cleanup)
        door = StandAloneDoor(node, **kw)
        self.addCleanup(door.close)
        door.caller_sees("Press <Ctrl><K> <?> or <F1> for Help")
        return node, door

    def test_caller_edits_in_character_mode_and_the_saved_message_ends_socat_with_0(self):
        node, door = self.start()
        door.caller.send(b"Hello")
        door.caller_cursor_at(3, 6)
        # Keys reach the door before any Enter, and only the door echoes them: a client
        # left in line mode would show the sequences itself and keep the cursor there.
        door.caller.send(HOME)
        door.caller_cursor_at(3, 1)
        door.caller.send(END + b"\rworld")
        door.caller_cursor_at(4, 6)
        self.assertEqual(["Hello", "world", ""], [door.caller.row(n) for n in (3, 4, 5)])
        self.assertEqual(1, door.caller.text().count("Hello"))
        door.caller.send(b"\x1a")  # ^Z saves
        self.assertEqual(0, door.exit_code())
        door.caller_sees("Thank you for using the Penlark.")
        self.assertEqual(b"Hello\r\nworld" + TRAILER, node.read("MSGTMP"))
        self.assertNotIn("exited with status", door.log())
        self.assertNotIn(b"for Help", door.sysop.raw)  # the door paints no sysop's terminal here

    def test_other_ends_of_the_call_reach_socat_with_the_doors_code(self):
        def abandon(door):
            door.caller.send(b"\x1b\x1b")
            door.caller_sees("(Y/N)")
            door.caller.send(b"y")

        cases = [  # how the call ends, the door's parameters, its code, its last words
            ("abandoned", abandon, None, 1, "Thank you for using the Penlark."),
            ("idle limit", lambda door: None, "1 38400 45 1", 2, "Idle time limit exceeded"),
            ("caller hung up", lambda door: door.caller.hang_up(), None, 1, None),
        ]
        for name, end, door_args, code, last_words in cases:
            with self.subTest(name):
                node, door = self.start(door_args=door_args)
                end(door)
                self.assertEqual(1, door.exit_code(timeout=15), door.log())
                self.assertIn("exited with status %d" % code, door.log())
                if last_words:
                    door.caller_sees(last_words)
                self.assertFalse(os.path.exists(node.file("MSGTMP")))

    def test_systemd_units_start_the_same_door_and_pass_verify(self):
        units = unit_files()
        self.assertEqual({"penlark.socket", "penlark@.service"}, set(units))
        socket_unit = unit_settings(units["penlark.socket"])
        service = unit_settings(units["penlark@.service"])
        env, command = door_command(socat_line())
        self.assertEqual("127.0.0.1:" + GUIDE_TCP_PORT, socket_unit["ListenStream"])
        self.assertEqual("yes", socket_unit["Accept"])
        self.assertEqual(("socket", "socket"), (service["StandardInput"], service["StandardOutput"]))
        self.assertEqual(env, dict([service["Environment"].split("=", 1)]))
        exec_start = service["ExecStart"].split()
        self.assertEqual("penlark", os.path.basename(exec_start[0]))
        self.assertEqual(command[1:], exec_start[1:])
        self.assertNotEqual("root", service.get("User", "root"))

        verify = shutil.which("systemd-analyze")
        if verify is None:
            self.skipTest("systemd-analyze is not installed")
        with tempfile.TemporaryDirectory() as d:
            for name, text in units.items():
                # Verify wants the program and the directory to be there.
                text = text.replace(exec_start[0], plk.PENLARK)
                text = text.replace(service["WorkingDirectory"], d)
                with open(os.path.join(d, name), "w") as f:
                    f.write(text)
            run = subprocess.run([verify, "verify"] + [os.path.join(d, n) for n in sorted(units)],
                                 capture_output=True, text=True, timeout=60)
        self.assertEqual((0, ""), (run.returncode, run.stdout + run.stderr))


if __name__ == "__main__":
    unittest.main()
