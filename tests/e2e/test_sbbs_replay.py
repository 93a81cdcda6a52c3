"""Synchronet 3.22a's hand-overs to penlark replayed as they ran (tests/fixtures/
bbs-captures, bbs_replay.py): each post and reply is stored as typed, in the style of
the editor type in use, by the caller of this call's information file, whatever an
earlier call left in the node."""

import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(__file__))
import bbs_replay as replay  # noqa: E402
from bbs_replay import DRAFT, Expected, fixture  # noqa: E402

TRAILER = b" \r\n \r\n"
VERSION_LINE = b"Penlark 1.20\r\n"
EARLIER_CALLERS = ["Fay Wu", "Ida Lim", "Restore the message"]


def after(name, path):
    return fixture(name, "after", path)


def result_ed(subject):
    return b"0\r\n" + subject + b"\r\n" + VERSION_LINE


EXPECTED = {
    "sbbs-quickbbs-post": Expected(
        {"MSGTMP": after("sbbs-quickbbs-post", "MSGTMP"), "RESULT.ED": None},
        shows=["From: Jane Doe", "To: All", "Subj: Penlark via STDIO"]),
    # The caller's line goes after Synchronet's quotes, not into the first of them.
    "sbbs-quickbbs-reply-autoquote": Expected(
        {"MSGTMP": fixture("sbbs-quickbbs-reply-autoquote", "before", "MSGTMP")
         + b"Reply after the quotes through STDIO." + TRAILER},
        shows=[" > First line of the STDIO test."], kept=["QUOTES.TXT"]),
    "sbbs-door32-socket-post": Expected(
        {"MSGTMP": after("sbbs-door32-socket-post", "MSGTMP")}, shows=["From: Ann Lee", "To: All"]),
    # ^K T under the QuickBBS type: Synchronet reads RESULT.ED after every type. Fay
    # Wu's draft is another caller's.
    "sbbs-quickbbs-socket-post": Expected(
        {"MSGTMP": after("sbbs-quickbbs-socket-post", "MSGTMP"),
         "RESULT.ED": result_ed(b"QuickBBS subject after ^K T")},
        shows=["From: Ida Lim", "Subj: QuickBBS subject before"], never=["Fay Wu", "Restore the message"],
        kept=[DRAFT]),
    # The WWIV type beside an earlier QuickBBS call's MSGINF: EDITOR.INF is this call's.
    "sbbs-wwiv-post": Expected(
        {"temp/INPUT.MSG": after("sbbs-wwiv-post-clean-node", "temp/INPUT.MSG"),
         "RESULT.ED": after("sbbs-wwiv-post-clean-node", "RESULT.ED")},
        shows=["From: Gil Ho", "To: All", "Subj: WWIV type subject"], never=EARLIER_CALLERS,
        kept=["MSGINF", DRAFT]),
    "sbbs-wwiv-post-clean-node": Expected(
        {"temp/INPUT.MSG": after("sbbs-wwiv-post-clean-node", "temp/INPUT.MSG"),
         "RESULT.ED": after("sbbs-wwiv-post-clean-node", "RESULT.ED")},
        shows=["From: Gil Ho", "To: All"], never=["Area: All"]),
    # Synchronet's EDITOR.INF line 2 is the recipient.
    "sbbs-wwiv-reply": Expected(
        {"temp/INPUT.MSG": b"WWIV type reply text.\r\n", "RESULT.ED": result_ed(b"Penlark via STDIO")},
        shows=["From: Gil Ho", "To: Jane Doe", "Subj: Penlark via STDIO"],
        never=EARLIER_CALLERS + ["Area: Jane Doe"], kept=["MSGINF", DRAFT, "QUOTES.TXT"]),
}


class Replays(unittest.TestCase):
    def test_each_capture_stores_what_the_caller_typed(self):
        replay.check_replays(self, EXPECTED)

    def test_the_caller_never_gets_the_sysops_keys(self):
        for name in ("sbbs-quickbbs-post", "sbbs-door32-socket-post", "sbbs-wwiv-post-clean-node"):
            with self.subTest(name):
                replay.check_sysop_keys_stay_the_sysops(self, replay.Installation.for_test(self), name)


class OneNode(unittest.TestCase):
    def setUp(self):
        self.install = replay.Installation.for_test(self)

    def test_a_drop_file_of_the_previous_caller_does_not_name_this_one(self):
        # Ann Lee posts through the DOOR32 editor; Jane Doe then posts on the same node
        # through the Standard I/O one, which writes no drop file: Ann Lee's stays.
        call = replay.check_replay(self, self.install, "sbbs-door32-socket-post",
                                   EXPECTED["sbbs-door32-socket-post"])
        node = call.home
        with open(os.path.join(node, "MSGTMP"), "rb") as f:
            self.assertIn(b"at the right\r\nmargin", replay.synchronet_stores(f.read()), "what Synchronet stores")
        os.remove(os.path.join(node, "MSGTMP"))  # Synchronet's, before each editor
        replay.age(os.path.join(node, "DOOR32.SYS"), 50)
        # Jane Doe's line drops as she writes: the draft kept is hers.
        call = replay.play(self, self.install, "sbbs-quickbbs-post", home=node)
        self.assertIn("From: Jane Doe", call.text())
        call.type(b"Jane Doe's unsaved line.", "line.")
        call.hang_up()
        call.exit_code()
        self.assertNotIn("Ann Lee", call.client_text())
        drafts = [f for f in os.listdir(node) if f.startswith("PLKDRAFT-")]
        self.assertTrue(drafts and all(f.startswith("PLKDRAFT-JANE_DOE-") for f in drafts), drafts)
        # The stale file is another caller's: passed over, and the sysop told why.
        with open(os.path.join(node, "PENLARK.ERR"), "rb") as f:
            self.assertIn(b"DOOR32.SYS", f.read())


if __name__ == "__main__":
    unittest.main()
