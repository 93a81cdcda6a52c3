"""Keys first on a slow line: the caller's end is read at 2400 bit/s, as a modem would
carry it, over a socket and over a pty (where the door cannot see what the BBS behind
it still has to send). A key typed right after a page-down shows before the rest of
the page, and the page then comes whole."""

import os
import select
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(__file__))
import plk  # noqa: E402

HELP = "Press <Ctrl><K> <?> or <F1> for Help"
LINES = ["line %03d of a long message" % n for n in range(1, 121)]
PAGE = 20  # a page down moves the view by the rows less one


class SlowLine(plk.CallerLine):
    """The caller's end, read no faster than a 2400 bit/s line carries bytes."""

    BYTES_PER_SECOND = 240

    def __init__(self, kind):
        super().__init__(kind)
        self.credit_since = time.time()

    def pump(self, timeout=0.02):
        if self.closed:
            return None
        now = time.time()
        if not self.readable():
            self.credit_since = now  # an idle line saves up nothing
            select.select([self.fd], [], [], timeout)
            return False
        allowed = int((now - self.credit_since) * self.BYTES_PER_SECOND)
        if allowed <= 0:
            time.sleep(min(timeout, 1.0 / self.BYTES_PER_SECOND))
            return False
        try:
            data = os.read(self.fd, allowed)
        except BlockingIOError:
            return False
        except OSError:
            return None
        if not data:
            return None
        self.credit_since += len(data) / self.BYTES_PER_SECOND
        self.raw += data
        self.stream.feed(data.decode("cp437"))
        return True


class KeysFirst(unittest.TestCase):
    def test_key_after_page_down_shows_before_the_page(self):
        for kind in ("socket", "pty"):
            with self.subTest(link=kind):
                node = plk.Node()
                self.addCleanup(node.cleanup)
                node.write("PENLARK.TMP", "Unknown\r\n" + "".join(l + "\r\n" for l in LINES))
                door = plk.Door(node, SlowLine(kind), args=("1", "2400", "30", "0"))
                self.addCleanup(door.close)
                door.caller_sees(HELP, timeout=30)
                door.caller.send("\x0bI")  # the caller's own PENLARK.TMP
                door.caller.send("\x11R")  # to its first line
                door.wait(lambda: door.caller.row(24) == LINES[21] and door.caller.cursor() == (3, 1),
                          "the first page", timeout=60)

                door.caller.send("\x03")  # page down: lines 21 to 42
                door.caller.send("#")
                door.wait(lambda: door.caller.row(3).startswith("#"), "the key's echo", timeout=10)
                rows = [door.caller.row(r) for r in range(4, 25)]
                self.assertNotEqual(rows, LINES[PAGE + 1:PAGE + 22], "the key waited for the whole page")

                door.wait(lambda: [door.caller.row(r) for r in range(4, 25)] == LINES[PAGE + 1:PAGE + 22],
                          "the rest of the page", timeout=60)
                self.assertEqual("#" + LINES[PAGE], door.caller.row(3))


if __name__ == "__main__":
    unittest.main()
