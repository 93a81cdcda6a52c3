"""A caller at a UTF-8 terminal, with no charset set for the door: on a BBS's socket
(the package already speaks telnet) and on the pty a BBS relays its caller through, the
door asks the terminal at start-up, reads what the caller types as UTF-8 and stores it
in the charset the package asked for. And the Backspace key of today's terminals."""

import os
import sys
import unittest

import pyte

sys.path.insert(0, os.path.dirname(__file__))
import plk  # noqa: E402

HELP = "for Help"
CTRL_Z = b"\x1a"
TRAILER = b" \r\n \r\n"
MSGINF = "Jane Doe\r\nAll\r\nHello\r\n1\r\nGeneral\r\nNO\r\n\r\n"


class Utf8Caller(plk.CallerLine):
    """The caller's end of a socket or pty, and a UTF-8 terminal that answers the
    cursor-position question as a real one does."""

    def __init__(self, kind="socket"):
        super().__init__(kind)
        caller = self

        class Terminal(pyte.Screen):
            def write_process_input(self, data):
                caller.send(data.encode("ascii"))

        self.screen = Terminal(80, 24)
        self.stream = pyte.ByteStream(self.screen)

    def send(self, data):
        super().send(data.encode("utf-8") if isinstance(data, str) else data)

    def show(self, data):
        self.stream.feed(data)


def node_with(test, files, high_chars=True):
    node = plk.Node(config=plk.set_byte(plk.default_config(), plk.HIGH_CHARS, 1 if high_chars else 0))
    test.addCleanup(node.cleanup)
    for name, data in files.items():
        node.write(name, data)
    return node


class Utf8CallerStored(unittest.TestCase):
    def test_socket_line_with_a_utf8_message_file_stores_utf8(self):
        # Synchronet's "Support UTF-8": MSGINF line 8 says the file may be UTF-8.
        node = node_with(self, {"MSGINF": MSGINF + "UTF-8\r\n"})
        caller = Utf8Caller("socket")
        caller.port = ""  # the command line names the socket, as the package's page does
        door = plk.Door(node, caller, args=["--node", node.path, "--socket", str(caller.theirs.fileno()),
                                            "--telnet", "no", "--msg", "MSGTMP"])
        self.addCleanup(door.close)
        door.caller_sees(HELP)
        door.type("Caf\u00e9 cr\u00e8me")
        door.caller_sees("Caf\u00e9 cr\u00e8me")
        door.type(CTRL_Z, settle=False)
        self.assertEqual(0, door.exit_code())
        self.assertEqual(b"Caf\xc3\xa9 cr\xc3\xa8me" + TRAILER, node.read("MSGTMP"))

    def test_pty_line_stores_the_code_page_or_its_nearest_ascii(self):
        # WWIV's relay: a pty, and a message file in code page 437.
        for high_chars, stored in ((True, b"Caf\x82 cr\x8ame"), (False, b"Cafe creme")):
            with self.subTest(high_chars=high_chars):
                node = node_with(self, {}, high_chars)
                door = plk.Door(node, Utf8Caller("pty"), args=("1", "38400", "30", "60"))
                self.addCleanup(door.close)
                door.caller_sees(HELP)
                # A letter the code page lacks (ő) is its nearest ASCII on either board.
                door.type("Caf\u00e9 cr\u00e8me Sz\u0151ke")
                door.caller_sees(stored.decode("cp437") + " Szoke")
                door.type(CTRL_Z, settle=False)
                self.assertEqual(0, door.exit_code())
                self.assertEqual(stored + b" Szoke" + TRAILER, node.read("MSGTMP"))


class TodaysBackspace(unittest.TestCase):
    def test_7f_deletes_left_in_the_text_and_in_a_prompt(self):
        node = node_with(self, {"MSGINF": MSGINF})
        door = plk.Door(node, Utf8Caller("socket"), args=("1", "38400", "30", "60"))
        self.addCleanup(door.close)
        door.caller_sees(HELP)
        door.type(b"abcX\x7fd")
        door.caller_sees("abcd")
        door.type(b"\x0bt")  # ^K T: the subject's prompt
        door.caller_sees("Subject:")
        door.type(b"\x19Lunch?\x7f!\r")
        door.caller_sees("Lunch!")
        door.type(CTRL_Z, settle=False)
        self.assertEqual(0, door.exit_code())
        self.assertEqual(b"abcd" + TRAILER, node.read("MSGTMP"))


if __name__ == "__main__":
    unittest.main()
