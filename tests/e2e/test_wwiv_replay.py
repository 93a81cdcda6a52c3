"""WWIV 5.9's hand-overs to penlark replayed as they ran (tests/fixtures/bbs-captures,
bbs_replay.py): bash on WWIV's pty, its socket left open in the door, its relay between;
a post, a reply and the next post, each stored as typed, with the caller kept off the
sysop's keys."""

import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(__file__))
import bbs_replay as replay  # noqa: E402
from bbs_replay import Expected, fixture  # noqa: E402

HEADER = ["#2 @0", "0PID", "02:38:32 2027"]  # quotes.txt's author, date and control lines

EXPECTED = {
    "wwiv59-post": Expected(
        {"input.msg": fixture("wwiv59-post", "after", "input.msg"),
         "result.ed": fixture("wwiv59-post", "after", "result.ed")},
        shows=["Subj: Penlark on WWIV"]),
    # quotes.txt's header is no text of the message; its author gives the initials.
    "wwiv59-reply": Expected(
        {"input.msg": b" JC> Hello from penlark over WWIV.\r\nReplying through penlark.\r\n",
         "result.ed": fixture("wwiv59-reply", "after", "result.ed")},
        shows=["Subj: Re: Subject set with Ctrl-K T"], never=HEADER, kept=["quotes.txt"]),
    # The msginf WWIV left is its copy of the replied text: no information file.
    "wwiv59-after-reply": Expected(
        {"input.msg": b"Text of the post after a reply.\r\n",
         "result.ed": b"0\r\nA post after a reply\r\nPenlark 1.20\r\n"},
        shows=["Subj: A post after a reply"], never=HEADER, kept=["msginf"]),
}


class Replays(unittest.TestCase):
    def test_each_capture_stores_what_the_caller_typed(self):
        replay.check_replays(self, EXPECTED)

    def test_the_caller_never_gets_the_sysops_keys(self):
        replay.check_sysop_keys_stay_the_sysops(self, replay.Installation.for_test(self), "wwiv59-post")


class OneNode(unittest.TestCase):
    def test_a_post_a_reply_and_the_next_post_on_one_node(self):
        install = replay.Installation.for_test(self)
        home = None
        for name in EXPECTED:
            if home:
                # What WWIV had taken away before the next editor ran.
                for gone in ("input.msg", "quotes.txt"):
                    if os.path.exists(os.path.join(home, gone)):
                        os.remove(os.path.join(home, gone))
            # Each call's msginf is the one the call before left, not the capture's.
            call = replay.check_replay(self, install, name, EXPECTED[name], home=home,
                                       skip=("msginf",) if home else ())
            home = call.home
            replay.wwiv_after_saving(home)
            if name == "wwiv59-reply":
                with open(os.path.join(home, "msginf"), "rb") as f:
                    self.assertEqual(fixture("wwiv59-after-reply", "before", "msginf"), f.read())
                replay.age(os.path.join(home, "msginf"), replay.CAPTURES["wwiv59-after-reply"].ages["msginf"])
        self.assertEqual(["callinfo.bbs", "chain.txt", "door.sys", "door32.sys", "dorinfo1.def", "input.msg",
                          "msginf", "pcboard.sys", "temp"], sorted(os.listdir(home)))


if __name__ == "__main__":
    unittest.main()
