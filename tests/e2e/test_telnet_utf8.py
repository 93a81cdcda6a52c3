"""Callers of today: the real telnet client on a TCP socket the BBS hands over
(PLKPORT1=telnet:fd:N), and a UTF-8 terminal (PLKCHARSET) read through pyte in UTF-8."""

import os
import socket
import subprocess
import sys
import threading
import unittest

sys.path.insert(0, os.path.dirname(__file__))
import plk  # noqa: E402
from telnet_caller import TelnetCaller, TelnetWire  # noqa: E402
from launch_support import pace, receiver_config  # noqa: E402

TRAILER = b" \r\n \r\n"


def high_chars_config():
    """PENLARK.CFG with characters above 127 taken as text."""
    return plk.set_byte(plk.default_config(), plk.HIGH_CHARS, 1)


class TelnetAndUtf8(unittest.TestCase):
    def start(self, charset="utf-8", env=None, data_files=False, config=None):
        self.node = plk.Node(config=config or high_chars_config(), data_files=data_files)
        self.addCleanup(self.node.cleanup)
        self.caller = TelnetCaller(charset)
        self.door = plk.Door(self.node, self.caller, args=("1", "38400", "30", "60"), env=env)
        self.addCleanup(self.door.close)
        self.door.caller_sees("for Help")

    def save(self):
        self.door.type(b"\x1a", settle=False)
        self.assertEqual(0, self.door.exit_code())
        return self.node.read("MSGTMP")

    def test_utf8_telnet_caller_types_and_uploads_without_stray_bytes(self):
        self.start(env={"PLKCHARSET": "auto"})
        self.assertEqual("Penlark 1.20 -", self.caller.row(1).strip())
        # é, ÿ and a no-break space (FFh in the code page: an IAC on the wire).
        self.door.type("Caf\u00e9 \u00ff\u00a0end\r")
        self.door.caller_sees("Caf\u00e9 \u00ff\u00a0end")
        upload = ["Line %02d of a prepared text, sent in one burst." % n for n in range(1, 16)]
        self.door.type("\r".join(upload) + "\r")
        self.door.caller_sees(upload[-1])
        self.assertEqual(b"Caf\x82 \x98\xffend\r\n" + b"\r\n".join(l.encode() for l in upload) + TRAILER,
                         self.save())

    def test_utf8_caller_without_high_characters_keeps_the_nearest_ascii(self):
        self.start(env={"PLKCHARSET": "utf-8"}, config=plk.default_config())
        self.door.type("Merci, \u00e0 bient\u00f4t \u2014 \u00e7a va? \u00bd \u20ac \u00f1")
        self.door.caller_sees("Merci, a bientot - ca va? 1/2 EUR n")
        self.assertEqual(b"Merci, a bientot - ca va? 1/2 EUR n" + TRAILER, self.save())

    def test_utf8_caller_with_high_characters_keeps_what_the_code_page_lacks_near(self):
        # A tick the code page has as its square root; a dash and the euro read better in ASCII.
        self.start(env={"PLKCHARSET": "utf-8"})
        self.door.type("\u2014 \u20ac \u2713 done")
        self.door.caller_sees("- EUR \u221a done")
        self.assertEqual(b"- EUR \xfb done" + TRAILER, self.save())

    def test_cp437_telnet_caller_sends_ff_and_sees_it(self):
        self.start(charset="cp437", env={"PLKCHARSET": "auto"})
        self.door.type(b"a\xff\x82b")  # the client doubles the FFh, the door undoubles it
        self.door.caller_sees("a\u00a0\u00e9b")
        self.assertEqual(b"a\xff\x82b" + TRAILER, self.save())

    def test_utf8_caller_sees_frames_and_quote_window_in_utf8(self):
        self.start(env={"PLKCHARSET": "utf-8"}, data_files=True)
        self.node.write("MSGTMP", b"R\x82sum\x82 \xcd\xcd \xdb\r\n")
        self.door.type(b"\x0bq")  # ^K Q
        screen = self.door.caller_sees("Quote window")
        self.assertIn("\u2500" * 20 + " Quote window " + "\u2500" * 20, screen)
        self.assertIn("R\u00e9sum\u00e9 \u2550\u2550 \u2588", screen)
        self.door.type(b"\r\x0bq")  # quote the line, back to the message
        self.door.type(b"\x0b?")
        screen = self.door.caller_sees("\u2502")
        self.assertIn("\u250c", screen)  # the help box's corner
        self.assertNotIn("\ufffd", screen)
        self.door.type(b" ")
        self.assertEqual(b"R\x82sum\x82 \xcd\xcd \xdb" + TRAILER, self.save())

    def test_plain_descriptor_stays_eight_bit_clean_for_a_bbs_that_strips_telnet(self):
        node = plk.Node(config=high_chars_config())
        self.addCleanup(node.cleanup)
        door = plk.Door(node, args=("1", "38400", "30", "60"))
        self.addCleanup(door.close)
        door.caller_sees("for Help")
        door.type(b"\xff\xfbx")  # IAC WILL: two characters here
        door.type(b"\x1a", settle=False)
        self.assertEqual(0, door.exit_code())
        self.assertEqual(b"\xff\xfbx" + TRAILER, node.read("MSGTMP"))


class TelnetUpload(unittest.TestCase):
    def test_zmodem_upload_through_a_telnet_line_arrives_whole(self):
        upload = b"".join(b"Line %d with \xff\xff inside.\r\n" % i for i in range(1, 4))
        node = plk.Node(config=receiver_config(), data_files=True)
        self.addCleanup(node.cleanup)
        node.write("offline.txt", upload)
        caller = plk.CallerLine()
        wire = TelnetWire()
        door = plk.Door(node, caller, args=("1", "38400", "30", "60"), env={"PLKPORT1": "telnet:" + caller.port})
        self.addCleanup(door.close)
        door.wait(lambda: b"\xff\xfd\x18" in caller.raw, "the door's offers")
        caller.send(wire.decode(caller.raw)[1])
        door.caller_sees("for Help")
        door.type(b"\x0bz")
        door.caller_sees("<Enter> - start Zmodem Upload")
        door.type(b"\r", settle=False)
        plk.child_pid(door.penlark_pid())
        ours, theirs = socket.socketpair()
        proc = subprocess.Popen(["sz", "-b", "offline.txt"], cwd=node.path, stdin=theirs, stdout=theirs,
                                stderr=subprocess.DEVNULL)
        theirs.close()
        relay = threading.Thread(target=pace, args=(ours, caller.fd), kwargs={"gap": 0.02, "wire": TelnetWire()},
                                 daemon=True)
        relay.start()
        self.addCleanup(lambda: proc.poll() is None and proc.kill())
        self.assertEqual(0, proc.wait(timeout=60))
        relay.join()
        door.caller_sees("Line 3 with", timeout=20)
        door.type(b"\x0bs", settle=False)
        self.assertEqual(0, door.exit_code())
        self.assertTrue(node.read("MSGTMP").startswith(b"Line 1 with \xff\xff inside."), node.read("MSGTMP"))


if __name__ == "__main__":
    unittest.main()
