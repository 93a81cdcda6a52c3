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
        d.caller_sees("Spelling checked, 1 word changed (plktest)")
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
        said = "Spelling is not available: no dictionary %s.aff" % node.file("none")
        d.sysop_sees(said[:80])
        d.close()
        self.assertIn(("Penlark : " + said + "\r\n").encode(), node.read("PENLARK.ERR"))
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
        plugin = os.path.join(alone, "penlark-spelling.so")
        d.sysop_sees("Spelling is not available: no spelling plugin " + plugin[:25])
        self.assertIn(b"no spelling plugin " + plugin.encode() + b" or ", node.read("PENLARK.ERR"))

    def test_a_name_not_installed_is_named(self):
        node = plk.Node()
        self.addCleanup(node.cleanup)
        d = self.door(node, env={"PLKDICT": "en_GB", "DICPATH": os.path.dirname(DICTIONARY)})
        d.type("helo" + CHECK, settle=False)
        d.caller_sees("Spelling is not available")
        d.sysop_sees("Spelling is not available: no dictionary en_GB installed")
        d.close()
        self.assertIn(b"Penlark : Spelling is not available: no dictionary en_GB installed\r\n",
                      node.read("PENLARK.ERR"))

    def test_another_language_standing_in_for_the_callers_is_said(self):
        node = plk.Node()
        self.addCleanup(node.cleanup)
        d = self.door(node, env={"PLKDICT": "", "LANG": "xx_XX.UTF-8", "DICPATH": os.path.dirname(DICTIONARY)})
        d.type("hello" + CHECK, settle=False)
        d.wait(lambda: d.caller.row(2).strip().startswith("No xx_XX dictionary: checking with ")
               and d.caller.row(2).strip().endswith(", press a key"), "the stand-in named")
        d.type("x", settle=False)  # the key that was asked for, not typed
        d.caller_sees("Spelling checked, ")
        self.assertEqual("hello", d.caller.row(3))

    def test_a_quoted_line_is_passed_over_without_a_prefix_and_saved_as_it_was(self):
        node = plk.Node()
        self.addCleanup(node.cleanup)
        node.write("MSGTMP", b"helo quoted\r\n")  # nobody named: the factory prefix is none
        d = self.door(node)
        d.type("\x0bQ", settle=False)
        d.caller_sees("Quote window")
        d.type("\r\x0bQ", settle=False)
        d.caller_sees("helo quoted")
        d.type("wrold" + TOP + CHECK, settle=False)
        self.stop_at(d, "1 world, " + CHOICES, 4, 1, 5)
        d.type("i", settle=False)
        d.caller_sees("Spelling checked, no word changed (plktest)")
        self.assertEqual(b"helo quoted\r\nwrold" + TRAILER, self.save(d, node))


if __name__ == "__main__":
    unittest.main()
