"""A hostile caller on a socket, under every charset setting, plain and telnet: bytes
without pause in reads cut anywhere, forged cursor reports and telnet negotiations,
floods of telnet commands and high bytes, a caller who stops reading for a while.
Throughout, the door's memory stays small; at the end a hang-up ends it with 1 (or a
key it was sent ended it earlier, as that key does).

A few seconds in all under `make test`; PLK_HOSTILE_SECONDS=600 runs it for ten
minutes, and PLK_HOSTILE_SEED repeats a run (the seed is in every failure)."""

import os
import random
import select
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(__file__))
import plk  # noqa: E402

SECONDS = float(os.environ.get("PLK_HOSTILE_SECONDS", "3"))
SEED = int(os.environ.get("PLK_HOSTILE_SEED", str(int(time.time() * 1000) % 1000000)))
RESIDENT_LIMIT_KB = 16 * 1024
LINKS = [(charset, telnet) for charset in ("cp437", "utf-8", "auto") for telnet in (False, True)]

IAC, DO, DONT, WILL, WONT, SB, SE = 255, 253, 254, 251, 252, 250, 240
# What a telnet client answers to the door's offers, terminal type included.
CLIENT_ANSWERS = bytes([IAC, DO, 1, IAC, DO, 3, IAC, DO, 0, IAC, WILL, 0, IAC, WILL, 24,
                        IAC, SB, 24, 0]) + b"XTERM" + bytes([IAC, SE])
# Keys that end the session at once (^Z, ^K and a lone ESC, whose pair is Esc Esc)
# are left out of the random text: the flood is to go on for its time.
ENDING_KEYS = {0x1A, 0x0B, 0x1B}


def text(rng, n):
    return rng.randbytes(n).translate(None, bytes(ENDING_KEYS))


def forged_report(rng):
    return b"\x1b[%d;%dR" % (rng.randrange(0, 10000), rng.choice([1, 2, 3, rng.randrange(10000)]))


def negotiation(rng):
    verb = rng.choice([DO, DONT, WILL, WONT])
    return bytes([IAC, verb, rng.choice([0, 1, 3, 24, 31, 34, rng.randrange(256)])])


def subnegotiation(rng):
    body = bytes([IAC, SB, rng.choice([24, 31, rng.randrange(256)])]) + text(rng, rng.randrange(300))
    return body + (bytes([IAC, SE]) if rng.random() < 0.5 else b"")


def chunk(rng):
    """One piece of what the hostile caller sends."""
    kind = rng.randrange(10)
    if kind <= 2:
        return text(rng, rng.randrange(1, 1 << 20))  # a flood
    if kind == 3:
        return rng.choice([b"x", b"\xe9", b"\xff"]) * rng.randrange(1, 1 << 20)
    if kind == 4:
        return forged_report(rng)
    if kind == 5:
        return b"".join(negotiation(rng) for _ in range(rng.randrange(1, 2000)))
    if kind == 6:
        return subnegotiation(rng)
    if kind == 7:
        return bytes([IAC, rng.choice([241, 246, 249, 255])]) * rng.randrange(1, 5000)
    if kind == 8:
        return "\u00e0\u20ac\u2014\u00bd\u2550".encode() * rng.randrange(1, 500)
    return rng.choice([b"\x1b[A", b"\x1b[B", b"\x1b[C", b"\x1b[D", b"\x1b[6n", b"\r", b"\r\0"])


def resident_kb(pid, field="VmHWM"):
    """The door's peak (or present) resident memory, or None once it has gone."""
    try:
        with open("/proc/%d/status" % pid) as f:
            for line in f:
                if line.startswith(field + ":"):
                    return int(line.split()[1])
    except OSError:
        pass
    return None


class HostileCaller(unittest.TestCase):
    @staticmethod
    def read_all(line):
        """What the door sent, read and dropped."""
        while select.select([line.fd], [], [], 0)[0]:
            try:
                if not os.read(line.fd, 65536):
                    return
            except (BlockingIOError, ConnectionResetError):
                return

    def run_one(self, rng, charset, telnet, seconds):
        node = plk.Node()
        self.addCleanup(node.cleanup)
        line = plk.CallerLine("socket")
        if telnet:
            line.port = "telnet:" + line.port
        door = plk.Door(node, caller=line, args=("1", "38400", "30", "60"),
                        env={"PLKCHARSET": charset})
        self.addCleanup(door.close)
        pid = door.sysop.child.pid
        where = "seed %d, %s%s" % (SEED, "telnet " if telnet else "", charset)
        if telnet and rng.random() < 0.5:
            line.send(CLIENT_ANSWERS)
        code = None
        deadline = time.time() + seconds
        # The first half without a pause from the first moment, so the door's
        # questions are never answered in time; then piece by piece.
        block = text(rng, 1 << 16)
        flood_until = time.time() + seconds / 2
        while time.time() < flood_until and door.sysop.child.isalive():
            if select.select([], [line.fd], [], 0.01)[1]:
                try:
                    os.write(line.fd, block)
                except BlockingIOError:
                    pass
                except (BrokenPipeError, ConnectionResetError):
                    break
            self.read_all(line)
            door.sysop.pump(0)
        while time.time() < deadline:
            data = chunk(rng)
            # Cut anywhere, each piece its own write; what the door cannot take yet
            # is dropped, as the caller goes on regardless.
            while data:
                cut = rng.randrange(1, min(len(data), 65536) + 1)
                piece, data = data[:cut], data[cut:]
                if not select.select([], [line.fd], [], 0)[1]:
                    break
                try:
                    os.write(line.fd, piece)
                except (BlockingIOError, BrokenPipeError, ConnectionResetError):
                    break
            if rng.random() < 0.8:  # now and then the caller stops reading for a while
                self.read_all(line)
            door.sysop.pump(0)
            peak = resident_kb(pid)
            if peak is None or not door.sysop.child.isalive():
                code = door.exit_code()
                break
            self.assertLess(peak, RESIDENT_LIMIT_KB, "resident memory, %s" % where)
        if code is None:
            peak = resident_kb(pid)
            self.assertLess(peak or 0, RESIDENT_LIMIT_KB, "resident memory, %s" % where)
            line.hang_up()
            code = door.exit_code(timeout=15)
            self.assertEqual(1, code, "a hang-up ends the session with 1, %s" % where)
        else:
            self.assertIn(code, (0, 1), "the session ended by a key it was sent, %s" % where)

    def test_every_link_under_attack(self):
        rng = random.Random(SEED)
        for charset, telnet in LINKS:
            with self.subTest(charset=charset, telnet=telnet, seed=SEED):
                self.run_one(rng, charset, telnet, SECONDS / len(LINKS))


if __name__ == "__main__":
    unittest.main()
