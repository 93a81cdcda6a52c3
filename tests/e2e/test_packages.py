"""Penlark as the external message editor of each BBS package docs/ describes: the
node directory is filled exactly as that package fills it (names and their case, line
ends, the message-information file, the replied text, the drop file), the door runs
with the command line its page gives and the caller on the line the package hands
over, and the test reads back what the package would store."""

import os
import shutil
import sys
import tempfile
import time
import unittest
from dataclasses import dataclass

sys.path.insert(0, os.path.dirname(__file__))
import plk  # noqa: E402
from telnet_caller import TelnetCaller  # noqa: E402
from test_sysop_keys import caller_cannot_reach_the_sysops_keys  # noqa: E402

TRAILER = b" \r\n \r\n"
HELP = "for Help"
VERSION_LINE = b"Penlark 1.20"

# What the caller writes: a paragraph longer than a line, so word wrap breaks it, then
# a second one.
LONG = ("Penlark wraps this first paragraph at the right margin while the caller keeps "
        "on typing")
FIRST_ROW = "Penlark wraps this first paragraph at the right margin while the caller"
SECOND = "A second paragraph."

REPLIED = ["Hello Jane,", "", "the meeting moves to Friday at eight.", "See you there."]
NEW_SUBJECT = "Re: Meeting on Friday"
UMLAUTS = "Gr\u00fc\u00dfe aus K\u00f6ln"
AUTHOR = "John Smith"
CALLER = "Jane Doe"
INITIALS = b" JS> "

PREFIX_INITIALS = 1  # PENLARK.CFG's quote prefix: the author's initials, FidoNet style
# WWIV's quotes.txt starts with the author and their node, the date and a ^D control line.
WWIV_HEADER = [AUTHOR + " #7 @0", "Tue Jan  5 02:38:32 2027", "\x040PID: WWIV 5.9.0development"]


@dataclass
class Package:
    """How one package leaves its files and starts its editor."""
    name: str
    page: str             # its page in docs/, whose command line the door is run with
    style: str            # "quickBbs" (MSGINF), "wwiv" (EDITOR.INF) or "plain"
    eol: str              # line ends of the files it writes
    info_lines: int       # MSGINF 6, 7 or 8 lines; EDITOR.INF 6 or 9
    names: dict           # msginf / editorinf / message / quotes / door32 / result
    line: str             # "socket" (the BBS speaks telnet itself), "telnet" (raw), "pty"
    comm: tuple           # DOOR32.SYS comm type and handle; None: the socket's handle (WWIV: its own)
    codes: dict           # the package's codes in the command line, given the call
    charset: str = "cp437"   # of the message files (MSGINF line 8)
    emulation: int = 1       # DOOR32.SYS line 10: 1 ANSI, 5 UTF-8
    quotes_header: bool = False  # WWIV's quotes.txt starts with WWIV_HEADER
    quotes_eol: str = None       # of QUOTES.TXT, where not eol
    editor_inf_area: bool = True  # EDITOR.INF line 2 the area (WWIV) or the recipient (Synchronet)
    time_left: str = "45"        # DOOR32.SYS line 9 (WWIV writes seconds there)
    rows: int = 24               # of the pty the package runs its editor on
    bbs_name: str = "Test BBS"   # DOOR32.SYS line 4
    auto_quote: bool = False     # a reply's message file comes pre-filled with " > " lines
    soft_end: bytes = b" \x8d"   # how a line word wrap broke ends in the saved file
    trailer: bytes = TRAILER     # what follows the last line
    drop_elsewhere: bool = False  # the drop file is written outside the node directory


PACKAGES = [
    Package("Synchronet, QuickBBS MSGINF/MSGTMP", "synchronet.md", "quickBbs", "\r\n", 8,
            dict(msginf="MSGINF", message="MSGTMP", quotes="QUOTES.TXT", door32="DOOR32.SYS"),
            "socket", (2, None), {"%n": "node", "%f": "message", "%h": "socket"}, auto_quote=True),
    Package("Synchronet, WWIV EDITOR.INF/RESULT.ED", "synchronet.md", "wwiv", "\r\n", 6,
            dict(editorinf="EDITOR.INF", message="INPUT.MSG", quotes="QUOTES.TXT", door32="DOOR32.SYS",
                 result="RESULT.ED"),
            "socket", (2, None), {"%n": "node", "%f": "message", "%h": "socket"},
            soft_end=b"\r\n", trailer=b"\r\n", editor_inf_area=False),
    # WWIV: editor.inf and door32.sys with LF, comm type 0 with its own socket's handle,
    # the editor on a pty of 25 rows.
    Package("WWIV", "wwiv.md", "wwiv", "\n", 9,
            dict(editorinf="editor.inf", message="input.msg", quotes="quotes.txt", door32="door32.sys",
                 result="result.ed"),
            "pty", (0, 6), {"%1": "message"}, quotes_header=True, quotes_eol="\r\n", soft_end=b"\r\n",
            trailer=b"\r\n", time_left="2700", rows=25, bbs_name="WWIV 5.9.0"),
    Package("Mystic", "mystic.md", "quickBbs", "\n", 6,
            dict(msginf="msginf", message="msgtmp", quotes="quotes.txt", door32="door32.sys"),
            "telnet", (2, None), {"%P": "node"}),
    Package("ENiGMA\u00bd", "enigma.md", "plain", "\n", 0,
            dict(message="MSGTMP", door32="DOOR32.SYS"),
            "pty", (0, -1), {"/srv/penlark/node{node}": "node", "{dropFilePath}": "drop"},
            drop_elsewhere=True),
    Package("Talisman", "talisman.md", "quickBbs", "\n", 8,
            dict(msginf="msginf", message="msgtmp", quotes="quotes.txt", door32="door32.sys"),
            "pty", (0, -1), {}, charset="utf-8", emulation=5, soft_end=b"\r\n"),
]


def documented_command_line(page):
    """The words after the program in the command line of a package's page."""
    with open(os.path.join(plk.SOURCE, "docs", page), encoding="utf-8") as f:
        text = f.read()
    block = text.split("## Command line", 1)[1].split("```", 2)[1]
    words = block.split()
    # The shipped wrapper runs penlark with --msg and its first word; test_install runs
    # the wrapper itself.
    if os.path.basename(words[0]) == "penlark-wwiv":
        return ["--msg"] + words[1:]
    return words[1:]


def text_file(lines, eol):
    return "".join(line + eol for line in lines)


class Bbs:
    """One call of a package: the node directory as it leaves it, and the door run on
    the caller's line as it starts it."""

    def __init__(self, test, package):
        self.test = test
        self.p = package
        config = plk.set_byte(plk.default_config(), plk.QUOTE_PREFIX, PREFIX_INITIALS)
        self.node = plk.Node(config=config, data_files=True)
        test.addCleanup(self.node.cleanup)

    def write(self, key, text, charset=None):
        self.node.write(self.p.names[key], text.encode(charset or self.p.charset))

    def prepare(self, reply, subject):
        """The files the package writes just before it starts its editor."""
        p = self.p
        if os.path.exists(self.node.file(p.names["message"])):
            os.remove(self.node.file(p.names["message"]))  # written afresh for each message
        to = AUTHOR if reply else "All"
        if p.style == "quickBbs":
            info = [CALLER, to, subject, "1", "General", "NO",
                    self.node.file("penlark.tag"), "UTF-8" if p.charset == "utf-8" else "CP437"]
            self.write("msginf", text_file(info[:p.info_lines], p.eol))
        elif p.style == "wwiv":
            info = [subject, "General" if p.editor_inf_area else to, "7", CALLER, CALLER, "20", "0", "0", "0"]
            self.write("editorinf", text_file(info[:p.info_lines], p.eol))
        if reply and p.style != "plain":
            header = WWIV_HEADER if p.quotes_header else []
            self.write("quotes", text_file(header + REPLIED, p.quotes_eol or p.eol))
            if p.auto_quote:
                self.write("message", text_file([" > " + line if line else "" for line in REPLIED], "\r\n"))
        elif reply:
            self.write("message", text_file(REPLIED, "\r\n"))

    def door32(self, handle):
        comm, fixed = self.p.comm
        lines = [str(comm), str(handle if fixed is None else fixed), "38400", self.p.bbs_name, "7",
                 CALLER, CALLER, "20", self.p.time_left, str(self.p.emulation), "1"]
        data = text_file(lines, self.p.eol).encode("ascii")
        if self.p.drop_elsewhere:
            where = tempfile.mkdtemp(prefix="plk-drop-")
            self.test.addCleanup(shutil.rmtree, where, True)
            path = os.path.join(where, self.p.names["door32"])
        else:
            path = self.node.file(self.p.names["door32"])
        with open(path, "wb") as f:
            f.write(data)
        return path

    def command_line(self, socket_fd, drop):
        values = {"node": self.node.path, "message": self.node.file(self.p.names["message"]),
                  "socket": str(socket_fd), "drop": drop}
        return [values[self.p.codes[word]] if word in self.p.codes else word
                for word in documented_command_line(self.p.page)]

    def call(self, reply=False, subject="Meeting", message=None, quotes=None):
        """Starts the door for a caller: new message or reply (with these lines in the
        message file or the replied text, if given). The caller's session."""
        self.prepare(reply, subject)
        if message is not None:
            self.write("message", text_file(message, self.p.eol))
        if quotes is not None:
            self.write("quotes", text_file(quotes, self.p.quotes_eol or self.p.eol))
        p = self.p
        if p.line == "pty":
            drop = self.door32(0)
            session = StdioCall(self.test, self.node, self.command_line(None, drop), p.rows)
        else:
            caller = TelnetCaller("cp437") if p.line == "telnet" else plk.CallerLine("socket")
            fd = caller.theirs.fileno()
            drop = self.door32(fd)
            caller.port = ""  # the package sets no PLKPORT1: its command line names the line
            door = plk.Door(self.node, caller, args=self.command_line(fd, drop))
            self.test.addCleanup(door.close)
            session = LineCall(door)
        session.caller_sees(HELP)
        return session

    def saved(self):
        return self.node.read(self.p.names["message"])

    def result(self):
        """RESULT.ED in whatever case penlark wrote it; None when there is none."""
        found = self.found("result")
        return self.node.read(found) if found else None

    def found(self, key):
        name = self.p.names.get(key, "").lower()
        return next((f for f in os.listdir(self.node.path) if f.lower() == name), None)


class LineCall:
    """A caller on a socket the door was handed."""

    def __init__(self, door):
        self.door = door

    def caller_sees(self, text, timeout=5):
        return self.door.caller_sees(text, timeout)

    def sees_one_of(self, texts, timeout=5):
        return plk.wait_until(lambda: self.door.pump() is not None and any(t in self.screen() for t in texts), timeout)

    def type(self, keys):
        self.door.type(keys)

    def screen(self):
        return self.door.caller.text()

    def raw(self):
        return self.door.caller.raw

    def pid(self):
        return self.door.penlark_pid()

    def exit_code(self):
        return self.door.exit_code()


class StdioCall:
    """A caller on the pty the package runs its editor under: the door's standard input
    and output, with no sysop's console."""

    def __init__(self, test, node, args, rows=24):
        self.session = plk.Session(args, cwd=node.path, rows=rows)
        test.addCleanup(lambda: self.session.child.terminate(force=True))

    def caller_sees(self, text, timeout=5):
        return self.session.wait_for(text, timeout)

    def sees_one_of(self, texts, timeout=5):
        return plk.wait_until(lambda: self.session.pump() is not None and any(t in self.screen() for t in texts),
                              timeout)

    def type(self, keys):
        self.session.send(keys)

    def screen(self):
        return self.session.text()

    def raw(self):
        return self.session.raw

    def pid(self):
        return plk.program_pid(self.session.child.pid)

    def exit_code(self):
        return self.session.wait_exit()


class Posting(unittest.TestCase):
    def test_a_new_message_is_stored_as_the_caller_wrote_it(self):
        for p in PACKAGES:
            with self.subTest(p.name):
                bbs = Bbs(self, p)
                call = bbs.call(subject="Meeting")
                if p.style != "plain":
                    screen = call.caller_sees("Subj: Meeting")
                    self.assertIn("From: " + CALLER, screen)
                    if p.style == "quickBbs" or p.editor_inf_area:
                        self.assertIn("Area: General", screen)
                    if p.style == "quickBbs" or not p.editor_inf_area:
                        self.assertIn("To: All", screen)
                call.type(LONG.encode() + b"\r" + SECOND.encode())
                call.caller_sees(SECOND)
                self.assertIn(FIRST_ROW, call.screen())
                call.type(b"\x1a")
                self.assertEqual(0, call.exit_code())
                self.assertEqual(FIRST_ROW.encode() + p.soft_end + b"keeps on typing\r\n" + SECOND.encode() + p.trailer,
                                 bbs.saved())
                if p.line == "socket":
                    self.assertNotIn(b"\xff", call.raw(), "the BBS speaks telnet on this line, not the door")
                if p.style == "wwiv":
                    self.assertEqual(b"0\r\nMeeting\r\n" + VERSION_LINE + b"\r\n", bbs.result())


class SysopsKeys(unittest.TestCase):
    def test_the_caller_never_gets_the_sysops_row_list_or_shell(self):
        for p in PACKAGES:
            with self.subTest(p.name):
                bbs = Bbs(self, p)
                call = bbs.call()
                caller_cannot_reach_the_sysops_keys(self, call.type, call.caller_sees, call.raw, call.pid())
                call.type(b"\x1a")
                self.assertEqual(0, call.exit_code())
                self.assertIn(b"SHELL_", bbs.saved())


def age(path, seconds):
    """Makes a file as old as a file of an earlier call."""
    then = time.time() - seconds
    os.utime(path, (then, then))


def stamp(path):
    return os.stat(path).st_mtime_ns if os.path.exists(path) else None


class Replying(unittest.TestCase):
    def test_a_reply_quotes_with_the_authors_initials_under_a_new_subject(self):
        for p in PACKAGES:
            if p.style == "plain":
                continue  # no package file names the author
            with self.subTest(p.name):
                bbs = Bbs(self, p)
                # The author is known from MSGINF's "to", Synchronet's EDITOR.INF
                # line 2, WWIV's quotes.txt header.
                prefix = INITIALS
                call = bbs.call(reply=True, subject="Re: Meeting")
                if p.style == "quickBbs" or not p.editor_inf_area:
                    call.caller_sees("To: " + AUTHOR)
                if p.auto_quote:
                    call.caller_sees(" > Hello Jane,")
                call.type(b"\x0bq")
                call.caller_sees("Quote window")
                self.assertNotIn("#7 @0", call.screen(), "WWIV's header lines are not the message")
                self.assertNotIn("0PID", call.screen(), "WWIV's header lines are not the message")
                call.type(b"\r\r\r")  # the first three lines, the blank one as it is
                call.caller_sees(prefix.decode().lstrip() + "the meeting moves")
                call.type(b"\x0bqAgreed.")
                call.caller_sees("Agreed.")
                call.type(b"\x0bt")  # ^K T: a new subject
                call.caller_sees("Subject:")
                call.type(b"\x19" + NEW_SUBJECT.encode() + b"\r")  # ^Y empties the field
                call.caller_sees("Subj: " + NEW_SUBJECT)
                info = bbs.found("msginf") or bbs.found("editorinf")
                info_before = bbs.node.read(info) if info else None
                call.type(b"\x1a")
                self.assertEqual(0, call.exit_code())
                saved = bbs.saved()
                self.assertIn(prefix + b"Hello Jane,\r\n\r\n" + prefix + REPLIED[2].encode() + b"\r\n", saved)
                self.assertIn(b"Agreed.", saved)
                if p.auto_quote:
                    self.assertIn(b" > See you there.", saved)
                if info:
                    self.assertEqual(info_before, bbs.node.read(info), "the package's own file is left alone")
                if p.style == "wwiv":
                    self.assertEqual(b"0\r\n" + NEW_SUBJECT.encode() + b"\r\n" + VERSION_LINE + b"\r\n",
                                     bbs.result())

    def test_a_wwiv_reply_takes_the_author_from_the_replied_texts_header(self):
        p = next(p for p in PACKAGES if p.name == "WWIV")
        bbs = Bbs(self, p)
        call = bbs.call(reply=True)
        call.type(b"\x0bq")
        call.caller_sees("Hello Jane,")
        call.type(b"\r")
        call.caller_sees("JS> Hello Jane,")
        call.type(b"\x0bq\x1a")
        self.assertEqual(0, call.exit_code())
        self.assertEqual(INITIALS + b"Hello Jane,\r\n", bbs.saved())


class Abandoning(unittest.TestCase):
    def test_an_abandoned_message_leaves_the_package_nothing_to_store(self):
        for p in PACKAGES:
            with self.subTest(p.name):
                bbs = Bbs(self, p)
                result = bbs.node.file(p.names["result"]) if "result" in p.names else None
                if result:  # an earlier call's, older than this call's files
                    bbs.node.write(p.names["result"], b"0\r\nEarlier subject\r\nPenlark 1.20\r\n")
                    age(result, 3600)
                call = bbs.call(reply=True, subject="Re: Meeting")
                message = bbs.node.file(p.names["message"])
                before = (stamp(message), bbs.saved() if os.path.exists(message) else None)
                result_before = stamp(result) if result else None
                call.type(b"\x1b\x1b")
                call.caller_sees("(Y/N)")
                call.type(b"y")
                self.assertEqual(1, call.exit_code())
                self.assertEqual(before, (stamp(message), bbs.saved() if os.path.exists(message) else None))
                if result:
                    self.assertEqual(result_before, stamp(result), "the package judges by the time stamp")


class Charsets(unittest.TestCase):
    TALISMAN = next(p for p in PACKAGES if p.charset == "utf-8")

    def test_a_utf8_message_file_is_loaded_and_saved_in_utf8(self):
        bbs = Bbs(self, self.TALISMAN)
        call = bbs.call(reply=True, message=[" > " + UMLAUTS])
        call.caller_sees(UMLAUTS)
        call.type(b"\x1a")
        self.assertEqual(0, call.exit_code())
        self.assertEqual((" > " + UMLAUTS).encode("utf-8") + TRAILER, bbs.saved())

    def test_a_utf8_replied_text_is_quoted_in_utf8(self):
        bbs = Bbs(self, self.TALISMAN)
        call = bbs.call(reply=True, quotes=[UMLAUTS])
        call.type(b"\x0bq")
        call.caller_sees("Quote window")
        call.type(b"\r")
        call.caller_sees("JS> Gr")
        call.type(b"\x0bq\x1a")
        self.assertEqual(0, call.exit_code())
        self.assertEqual(INITIALS + UMLAUTS.encode("utf-8") + TRAILER, bbs.saved())


class FileNames(unittest.TestCase):
    def test_result_ed_in_the_case_of_the_packages_files(self):
        p = next(p for p in PACKAGES if p.name == "WWIV")
        bbs = Bbs(self, p)
        call = bbs.call()
        call.type(b"Hello.")
        call.caller_sees("Hello.")
        call.type(b"\x1a")
        self.assertEqual(0, call.exit_code())
        self.assertEqual(p.names["result"], bbs.found("result"))


class EarlierCalls(unittest.TestCase):
    def test_a_second_call_in_the_node_depends_on_nothing_of_the_first(self):
        for p in PACKAGES:
            with self.subTest(p.name):
                bbs = Bbs(self, p)
                call = bbs.call(reply=True, subject="Re: Meeting")
                call.type(b"First caller's reply.")
                call.caller_sees("reply.")
                call.type(b"\x1a")
                self.assertEqual(0, call.exit_code())
                call = bbs.call(subject="Second message")
                if p.style != "plain":
                    call.caller_sees("Second message")
                self.assertNotIn("First caller", call.screen())
                call.type(b"Second caller.")
                call.caller_sees("caller.")
                call.type(b"\x1a")
                self.assertEqual(0, call.exit_code())
                self.assertEqual(b"Second caller." + p.trailer, bbs.saved())
                if p.style == "wwiv":
                    self.assertEqual(b"0\r\nSecond message\r\n" + VERSION_LINE + b"\r\n", bbs.result())

    def test_a_replied_text_an_earlier_call_left_is_not_quoted(self):
        for p in PACKAGES:
            if p.style == "plain":
                continue  # MSGTMP alone: taking it away after a call is the BBS's part
            with self.subTest(p.name):
                bbs = Bbs(self, p)
                bbs.write("quotes", text_file(REPLIED, "\r\n"))
                age(bbs.node.file(p.names["quotes"]), 3600)
                call = bbs.call(subject="Second message")
                call.caller_sees("for Help")
                call.type(b"\x0bq")
                # The window shows this call's message file, or says there is nothing.
                self.assertTrue(call.sees_one_of(["Quote window", "No message to quote."]), call.screen())
                self.assertNotIn("Hello Jane", call.screen())


if __name__ == "__main__":
    unittest.main()
