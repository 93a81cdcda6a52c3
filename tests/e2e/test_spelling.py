"""Checking spelling as a caller does it: ^Q K stops at each word the dictionary does
not know, shows it in the marker's colour and offers the suggestions on row 2; a digit
puts one in. The test dictionary (PLKDICT) keeps the suggestions the same everywhere."""

import glob
import os
import shutil
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(__file__))
import plk  # noqa: E402
from telnet_caller import TelnetCaller  # noqa: E402

DICTIONARY = os.path.join(plk.SOURCE, "tests", "fixtures", "spelling", "plktest")
CHECK = "\x11K"
TOP = "\x11R"
SAVE = "\x0bS"
TRAILER = b" \r\n \r\n"
CHOICES = "I ignore, A add, E edit, Esc stop"


def highlighted(caller, row, first, last):
    """Whether columns first to last of the row, and only they, show in the marker's
    colour (the defaults' bright blink, bold to pyte)."""
    line = caller.screen.buffer[row - 1]
    wanted = set(range(first, last + 1))
    return all(line[c - 1].bold == (c in wanted) for c in range(1, 30))


class SpellingTest(unittest.TestCase):
    def door(self, node, caller=None, env=None):
        environment = {"PLKDICT": DICTIONARY}
        environment.update(env or {})
        door = plk.Door(node, caller, args=("1", "38400", "30", "60"), env=environment)
        self.addCleanup(door.close)
        door.caller_sees("for Help")
        return door

    def stop_at(self, door, offer, row, first, last):
        door.wait(lambda: door.caller.row(2).strip() == offer and highlighted(door.caller, row, first, last),
                  "%r with columns %d-%d of row %d highlighted" % (offer, first, last, row))

    def save(self, door, node):
        door.type(SAVE, settle=False)
        self.assertEqual(0, door.exit_code())
        return node.read("MSGTMP")

    def test_a_digit_puts_the_suggestion_in(self):
        node = plk.caller_node(self, config=plk.set_string(plk.default_config(), *plk.LOG_FILE_PATH, "SYSTEM.LOG"),
                               data_files=True)
        d = self.door(node)
        d.type("helo wrold\r > helo quoted\rsysop helo2" + TOP + CHECK, settle=False)
        self.stop_at(d, "1 hello, " + CHOICES, 3, 1, 4)
        d.type("1", settle=False)
        self.stop_at(d, "1 world, " + CHOICES, 3, 7, 11)
        d.type("a", settle=False)  # Jane Doe keeps it; the quoted line, PENLARK.DIC's word and helo2 pass
        d.caller_sees("Spelling checked, 1 word changed")
        self.assertEqual("hello wrold", d.caller.row(3))
        self.assertEqual((3, 1), d.caller.cursor())
        [words] = glob.glob(node.file("PLKWORDS-JANE_DOE-*.DIC"))
        with open(words, "rb") as f:
            self.assertEqual(b"Jane Doe\r\nwrold\r\n", f.read())
        self.assertEqual(b"hello wrold\r\n > helo quoted\r\nsysop helo2" + TRAILER, self.save(d, node))

    def test_utf8_caller_sees_the_suggestions_in_utf8_and_the_message_stays_cp437(self):
        node = plk.Node(config=plk.set_byte(plk.default_config(), plk.HIGH_CHARS, 1))
        self.addCleanup(node.cleanup)
        d = self.door(node, TelnetCaller("utf-8"), env={"PLKCHARSET": "utf-8"})
        d.type("cafe coloux" + TOP + CHECK, settle=False)
        self.stop_at(d, "1 caf\u00e9, " + CHOICES, 3, 1, 4)
        d.type("1", settle=False)
        # colouř is in the dictionary, but not in the code page: never offered.
        self.stop_at(d, "1 colour, " + CHOICES, 3, 6, 11)
        d.type("e", settle=False)
        d.caller_cursor_at(3, 6)
        d.wait(lambda: highlighted(d.caller, 3, 0, -1), "the highlight gone")
        self.assertEqual("caf\u00e9 coloux", d.caller.row(3))
        self.assertEqual(b"caf\x82 coloux" + TRAILER, self.save(d, node))

    def test_without_a_dictionary_or_the_plugin_the_row_says_so(self):
        node = plk.Node()
        self.addCleanup(node.cleanup)
        d = self.door(node, env={"PLKDICT": node.file("none")})
        d.type("helo" + CHECK, settle=False)
        d.caller_sees("Spelling is not available")
        self.assertEqual("helo", d.caller.row(3))
        d.close()
        # The program copied somewhere without its spelling plugin still edits.
        alone = tempfile.mkdtemp(prefix="plk-alone-")
        self.addCleanup(shutil.rmtree, alone, ignore_errors=True)
        shutil.copy(os.path.join(plk.BIN, "penlark"), alone)
        d = plk.Door(node, program=os.path.join(alone, "penlark"), env={"PLKDICT": DICTIONARY})
        self.addCleanup(d.close)
        d.caller_sees("for Help")
        d.type("helo" + CHECK, settle=False)
        d.caller_sees("Spelling is not available")
        self.assertEqual("helo", d.caller.row(3))


if __name__ == "__main__":
    unittest.main()
