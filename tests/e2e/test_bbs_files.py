"""The door as today's BBS packages run it: their files in the node directory (MSGINF or
EDITOR.INF, the message file in lower case, QUOTES.TXT), the caller on the socket the
command line names, and what the package reads back afterwards."""

import os
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(__file__))
import plk  # noqa: E402

HELP = "for Help"
CTRL_Z = b"\x1a"
CTRL_K_T = b"\x0bt"


def age(node, name, seconds):
    """Makes a file as old as one an earlier call left."""
    then = time.time() - seconds
    os.utime(node.file(name), (then, then))


def package_node(test, files):
    node = plk.Node()
    test.addCleanup(node.cleanup)
    for name, data in files.items():
        node.write(name, data)
    return node


def door_on_socket(test, node, *options):
    caller = plk.CallerLine()
    caller.port = ""  # no PLKPORT1: the command line names the line
    args = ["--node", node.path, "--socket", str(caller.theirs.fileno()), "--telnet", "no"] + list(options)
    door = plk.Door(node, caller, args=args)
    test.addCleanup(door.close)
    return door


class QuickBbsStyle(unittest.TestCase):
    MSGINF = "Jane Doe\r\nJohn Smith\r\nRe: Lunch\r\n17\r\nGeneral\r\nNO\r\n"

    def test_a_reply_prefilled_by_the_bbs_is_edited_and_saved_back(self):
        node = package_node(self, {"msginf": self.MSGINF, "msgtmp": " > Shall we meet at noon?\r\n"})
        door = door_on_socket(self, node, "--minutes", "25")
        door.caller_sees("Time left:   25")
        door.caller_sees(" > Shall we meet at noon?")
        # With no drop file and no system log, MSGINF names the caller.
        door.wait(lambda: door.sysop.screen.display[24].startswith("Jane Doe"), "MSGINF's caller on row 25")
        self.assertEqual(" From: Jane Doe  To: John Smith  Subj: Re: Lunch  Area: General", door.caller.row(1))
        self.assertEqual(" > Shall we meet at noon?", door.caller.row(3))
        door.caller_cursor_at(4, 1)  # the reply goes below the quote
        door.type(b"Noon suits me, see you there at the usual table by the window near the front door.")
        door.type(CTRL_Z, settle=False)
        self.assertEqual(0, door.exit_code())
        self.assertEqual(b" > Shall we meet at noon?\r\nNoon suits me, see you there at the usual table by the "
                         b"window near the front \x8ddoor. \r\n \r\n", node.read("msgtmp"))
        self.assertFalse(os.path.exists(node.file("MSGTMP")))

    def test_out_of_the_box_a_reply_quotes_with_the_initials_of_the_author_msginf_names(self):
        node = package_node(self, {"MSGINF": self.MSGINF, "QUOTES.TXT": "Shall we meet at noon?\r\n"})
        door = door_on_socket(self, node)  # the factory PENLARK.CFG
        door.caller_sees(HELP)
        door.type(b"\x0bq")
        door.caller_sees(" JS> Shall we meet at noon?")
        door.type(b"\r\x0bqYes.")
        door.caller_sees("Yes.")
        door.type(CTRL_Z, settle=False)
        self.assertEqual(0, door.exit_code())
        self.assertEqual(b" JS> Shall we meet at noon?\r\nYes. \r\n \r\n", node.read("MSGTMP"))

    def test_an_abandoned_reply_leaves_the_bbs_file_untouched(self):
        node = package_node(self, {"MSGINF": self.MSGINF, "MSGTMP": " > quoted\r\n"})
        door = door_on_socket(self, node)
        door.caller_sees(" > quoted")
        door.type(b"more")
        self.assertEqual(1, door.abandon())
        self.assertEqual(b" > quoted\r\n", node.read("MSGTMP"))

    def test_a_utf8_message_file_is_read_and_written_in_utf8(self):
        node = package_node(self, {"MSGINF": self.MSGINF + "\r\nUTF-8\r\n",
                                   "MSGTMP": " > R\u00e9sum\u00e9\r\n".encode("utf-8")})
        door = door_on_socket(self, node)
        door.caller_sees(" > R\u00e9sum\u00e9")
        door.type(CTRL_Z, settle=False)
        self.assertEqual(0, door.exit_code())
        self.assertEqual(" > R\u00e9sum\u00e9 \r\n \r\n".encode("utf-8"), node.read("MSGTMP"))


class SynchronetAutoQuote(unittest.TestCase):
    """Synchronet 3.22a's QuickBBS-type reply with its auto-quote on, as it wrote the node."""
    MSGINF = (b"Jane Doe\r\nAll\r\nPenlark via STDIO\r\n1\r\nGeneral\r\nNO\r\n"
              b"/sbbs/node1/temp/editor.tag\r\nCP437\r\n")
    MSGTMP = (b" > First line of the STDIO test.\r\n"
              b" > This paragraph is long enough that the editor has to wrap it at the right\r\n"
              b" > margin at least once so the soft line ends reach the BBS\r\n"
              b" > Caf\x82 cr\x8ame na\x8bve\r\n"
              b" > FF\xffbyte\r\n")
    QUOTES = (b"First line of the STDIO test.\r\n"
              b"This paragraph is long enough that the editor has to wrap it at the right \r\n"
              b"margin at least once so the soft line ends reach the BBS\r\n"
              b"Caf\x82 cr\x8ame na\x8bve\r\nFF\xffbyte")

    def reply(self):
        node = package_node(self, {"MSGINF": self.MSGINF, "MSGTMP": self.MSGTMP, "QUOTES.TXT": self.QUOTES})
        door = door_on_socket(self, node)
        door.caller_sees(" > FF")
        door.caller_cursor_at(8, 1)  # a new line after the five quoted ones
        return node, door

    def test_the_typed_line_goes_after_the_quotes(self):
        node, door = self.reply()
        door.type(b"Reply after the quotes through STDIO.")
        door.caller_sees("through STDIO.")
        self.assertEqual("Reply after the quotes through STDIO.", door.caller.row(8).rstrip())
        door.type(CTRL_Z, settle=False)
        self.assertEqual(0, door.exit_code())
        # The quotes as the BBS wrote them, then the reply, then the trailer.
        self.assertEqual(self.MSGTMP + b"Reply after the quotes through STDIO. \r\n \r\n", node.read("MSGTMP"))

    def test_saved_untouched_the_new_line_is_no_part_of_the_message(self):
        node, door = self.reply()
        door.type(CTRL_Z, settle=False)
        self.assertEqual(0, door.exit_code())
        self.assertEqual(self.MSGTMP[:-2] + b" \r\n \r\n", node.read("MSGTMP"))


class WwivStyle(unittest.TestCase):
    EDITOR_INF = "Old subject\r\nGeneral Chat\r\n12\r\nJANE DOE\r\nJane Doe\r\n20\r\n0\r\n1\r\n0\r\n"

    def test_the_subject_changed_by_the_caller_goes_to_result_ed(self):
        node = package_node(self, {"editor.inf": self.EDITOR_INF})
        door = door_on_socket(self, node, "--msg", "input.msg")
        door.caller_sees("Subj: Old subject")
        door.type(CTRL_K_T)
        door.caller_sees("Subject:")
        door.type(b"\x19New subject\r")  # ^Y empties the field
        door.caller_sees("Subj: New subject")
        door.type(b"A line long enough to be wrapped by the editor before it reaches the end of it.")
        door.type(CTRL_Z, settle=False)
        self.assertEqual(0, door.exit_code())
        self.assertEqual(b"A line long enough to be wrapped by the editor before it reaches the end of\r\nit.\r\n",
                         node.read("input.msg"))
        # In the case of the BBS's own files, which were written in lower case.
        self.assertEqual(b"0\r\nNew subject\r\nPenlark 1.20\r\n", node.read("result.ed"))

    def test_a_reply_quotes_wwivs_quotes_txt_with_the_authors_initials(self):
        # editor.inf and quotes.txt as WWIV 5.9 wrote them for a reply.
        editor_inf = b"Re: Subject set with Ctrl-K T\nGeneral\n2\nJOHN CALLER\nJohn Caller\n100\n6\n0\n0\n"
        quotes = (b"John Caller #2 @0\r\nTue Jan  5 02:38:32 2027\r\n\x040PID: WWIV 5.9.0development\r\n"
                  b"Hello from penlark over WWIV.\r\nA second line of the first post.\r\nBackspace: abcd\r\n")
        node = package_node(self, {"editor.inf": editor_inf, "quotes.txt": quotes})
        door = door_on_socket(self, node, "--msg", "input.msg")
        door.caller_sees(HELP)
        door.type(b"\x0bq")
        door.caller_sees(" JC> Hello from penlark over WWIV.")
        window = door.caller.text()
        for header in ("#2 @0", "02:38:32", "PID"):
            self.assertNotIn(header, window)
        door.type(b"\r\x0bqReplying through penlark.")
        door.caller_sees("through penlark.")
        door.type(CTRL_Z, settle=False)
        self.assertEqual(0, door.exit_code())
        self.assertEqual(b" JC> Hello from penlark over WWIV.\r\nReplying through penlark.\r\n", node.read("input.msg"))

    def test_no_result_ed_when_the_message_is_not_saved(self):
        node = package_node(self, {"EDITOR.INF": self.EDITOR_INF, "INPUT.MSG": "draft text\r\n"})
        door = door_on_socket(self, node)
        door.caller_sees("draft text")
        self.assertEqual(1, door.abandon())
        self.assertFalse(os.path.exists(node.file("RESULT.ED")))
        self.assertEqual(b"draft text\r\n", node.read("INPUT.MSG"))

    def test_a_message_the_sysops_local_editor_saved_gets_its_result_ed(self):
        # WWIV takes the message by RESULT.ED, whoever saved it.
        cfg = plk.set_string(plk.default_config(), plk.LOCAL_EDITOR_PATH, 32, "/bin/sed")
        cfg = plk.set_string(cfg, plk.LOCAL_EDITOR_CMDLINE, 32, "-i s/old/new/ MSGTMP.")
        node = package_node(self, {"EDITOR.INF": self.EDITOR_INF, "INPUT.MSG": "old text\r\n"})
        node.write("PENLARK.CFG", cfg)
        door = door_on_socket(self, node, "--msg", "INPUT.MSG")
        door.caller_sees("old text")
        door.sysop.send(b"\x1be")  # Alt-E
        self.assertEqual(0, door.exit_code())
        self.assertEqual(b"new text\r\n", node.read("INPUT.MSG"))
        self.assertEqual(b"0\r\nOld subject\r\nPenlark 1.20\r\n", node.read("RESULT.ED"))


class NodeUsedBefore(unittest.TestCase):
    """A node keeps the files of earlier calls: Synchronet rewrites only the information
    file of the editor type in use and never deletes a drop file, WWIV leaves its copy of
    the replied text as msginf. This call's files are the ones that count."""

    # The files Synchronet 3.22a and WWIV 5.9 wrote, byte for byte.
    SBBS_MSGINF_IDA = (b"Ida Lim\r\nAll\r\nQuickBBS subject before\r\n1\r\nGeneral\r\nNO\r\n"
                       b"/sbbs/node1/temp/editor.tag\r\nCP437\r\n")
    SBBS_EDITOR_INF_GIL = b"WWIV type subject\r\nAll\r\n9\r\nGil Ho\r\nGil Ho\r\n50\r\n"
    SBBS_MSGINF_GIL = (b"Gil Ho\r\nAll\r\nA post of Gil's\r\n1\r\nGeneral\r\nNO\r\n"
                       b"/sbbs/node1/temp/editor.tag\r\nCP437\r\n")
    WWIV_EDITOR_INF = b"A post after a reply\nGeneral\n2\nJOHN CALLER\nJohn Caller\n100\n4\n0\n0\n"
    WWIV_MSGINF = (b"John Caller #2 @0\r\nTue Jan  5 02:38:32 2027\r\n\x040PID: WWIV 5.9.0development\r\n"
                   b"Hello from penlark over WWIV.\r\nA second line of the first post.\r\nBackspace: abcd\r\n")

    @staticmethod
    def door32(name):
        return ("2\n12\n38400\nSynchronet BBS for Linux  Version 3.22a\n9\n%s\n%s\n50\n239\n1\n1\n"
                % (name, name)).encode()

    def change_subject(self, door, subject):
        door.type(CTRL_K_T)
        door.caller_sees("Subject:")
        door.type(b"\x19" + subject + b"\r")  # ^Y empties the field
        door.caller_sees("Subj: " + subject.decode())

    def test_an_earlier_quickbbs_calls_msginf_leaves_the_wwiv_type_post_alone(self):
        node = package_node(self, {"DOOR32.SYS": self.door32("Gil Ho"), "EDITOR.INF": self.SBBS_EDITOR_INF_GIL,
                                   "MSGINF": self.SBBS_MSGINF_IDA})
        age(node, "MSGINF", 15)
        os.mkdir(node.file("temp"))
        door = door_on_socket(self, node, "--msg", node.file("temp/INPUT.MSG"))
        door.caller_sees("Subj: WWIV type subject")
        self.assertEqual(" From: Gil Ho  To: All  Subj: WWIV type subject", door.caller.row(1))
        door.sysop_sees("MSGINF ignored: older than EDITOR.INF")
        self.change_subject(door, b"WWIV type subject after ^K T")
        door.type(b"WWIV type body after a QuickBBS call.")
        door.type(CTRL_Z, settle=False)
        self.assertEqual(0, door.exit_code())
        self.assertEqual(b"WWIV type body after a QuickBBS call.\r\n", node.read("temp/INPUT.MSG"))
        # Synchronet reads RESULT.ED from the node directory.
        self.assertEqual(b"0\r\nWWIV type subject after ^K T\r\nPenlark 1.20\r\n", node.read("RESULT.ED"))
        self.assertFalse(os.path.exists(node.file("temp/RESULT.ED")))

    def test_wwivs_copy_of_the_replied_text_is_no_msginf(self):
        node = package_node(self, {"msginf": self.WWIV_MSGINF, "editor.inf": self.WWIV_EDITOR_INF})
        age(node, "msginf", 10)
        door = door_on_socket(self, node, "--msg", "input.msg")
        door.caller_sees("Subj: A post after a reply")
        self.assertEqual(" From: JOHN CALLER  Subj: A post after a reply  Area: General", door.caller.row(1))
        door.sysop_sees("MSGINF ignored: not a text file")
        door.type(b"A new post.")
        door.type(CTRL_Z, settle=False)
        self.assertEqual(0, door.exit_code())
        self.assertEqual(b"A new post.\r\n", node.read("input.msg"))
        self.assertEqual(b"0\r\nA post after a reply\r\nPenlark 1.20\r\n", node.read("result.ed"))

    def test_a_subject_changed_under_the_quickbbs_type_goes_to_result_ed(self):
        for changed in (True, False):
            with self.subTest("^K T" if changed else "subject kept"):
                node = package_node(self, {"DOOR32.SYS": self.door32("Ida Lim"), "MSGINF": self.SBBS_MSGINF_IDA})
                door = door_on_socket(self, node, "--msg", node.file("MSGTMP"))
                door.caller_sees("Subj: QuickBBS subject before")
                if changed:
                    self.change_subject(door, b"QuickBBS subject after ^K T")
                door.type(b"QuickBBS body with a new subject.")
                door.type(CTRL_Z, settle=False)
                self.assertEqual(0, door.exit_code())
                self.assertEqual(b"QuickBBS body with a new subject. \r\n \r\n", node.read("MSGTMP"))
                if changed:
                    self.assertEqual(b"0\r\nQuickBBS subject after ^K T\r\nPenlark 1.20\r\n",
                                     node.read("RESULT.ED"))
                else:
                    self.assertEqual([], [f for f in os.listdir(node.path) if f.lower() == "result.ed"])

    def test_the_previous_callers_drop_file_names_nobody(self):
        node = package_node(self, {"DOOR32.SYS": self.door32("Ida Lim"), "MSGINF": self.SBBS_MSGINF_GIL,
                                   "PENLARK.PRV": "Ida Lim\r\n"})
        age(node, "DOOR32.SYS", 50)
        door = door_on_socket(self, node, "--msg", node.file("MSGTMP"))
        notice = "DOOR32.SYS ignored: names Ida Lim, not MSGINF's Gil Ho"
        door.sysop_sees(notice)
        door.type(b"x")  # the sysop's row shows the caller from the next key
        screen = door.sysop_sees("Gil Ho")
        self.assertNotIn("(Priv)", screen)
        self.assertNotIn("Ida Lim", screen)
        self.assertIn(notice, node.read("PENLARK.ERR").decode("cp437"))
        self.assertEqual(1, door.abandon())


class Taglines(unittest.TestCase):
    MSGINF = "Jane Doe\r\nAll\r\nHello\r\n1\r\nGeneral\r\nNO\r\n%s\r\n"

    def test_a_tagline_goes_to_the_file_msginf_names_only_when_turned_on(self):
        for on in (True, False):
            with self.subTest("on" if on else "off"):
                node = package_node(self, {"PENLARK.TAG": "Penlark: the editor of today's boards\r\n"})
                node.write("MSGINF", self.MSGINF % node.file("TAGLINE"))
                cfg = plk.default_config()
                node.write("PENLARK.CFG", plk.set_byte(cfg, plk.TAGLINES_AT_SAVE, 2) if on else cfg)
                door = door_on_socket(self, node)
                door.caller_sees(HELP)
                door.type(b"Hello all.")
                door.type(CTRL_Z, settle=False)
                self.assertEqual(0, door.exit_code())
                if on:
                    self.assertIn(b"Penlark: the editor of today's boards", node.read("TAGLINE"))
                else:
                    self.assertFalse(os.path.exists(node.file("TAGLINE")))


if __name__ == "__main__":
    unittest.main()
