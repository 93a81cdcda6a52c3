"""The receive helper shipped in data/ against real lrzsz senders: each protocol over a
socketpair and a pty, a sender that gives up, a batch of two files and command lines
of another shape. Whatever does not end with one file received leaves no FILE."""

import os
import pty
import socket
import subprocess
import sys
import tempfile
import threading
import time
import unittest

sys.path.insert(0, os.path.dirname(__file__))
import plk  # noqa: E402

HELPER = os.path.join(plk.SOURCE, "data", "plkrecv")
TEXT = b"".join(b"Line %d of the upload, written off line.\r\n" % i for i in range(400))
SENDER = {"rx": "sx", "ry": "sb", "rz": "sz"}


def link(kind):
    """Two ends of a caller's line: (helper's end, sender's end)."""
    if kind == "socket":
        a, b = socket.socketpair()
        return a.detach(), b.detach()
    master, slave = pty.openpty()
    subprocess.run(["stty", "raw", "-echo"], stdin=slave, check=True)
    return slave, master


def slow_link():
    """A socket line through a relay that passes about 16 KB/s each way, as a modem
    would: (helper's end, sender's end)."""
    helper, near = socket.socketpair()
    far, sender = socket.socketpair()

    def relay(src, dst):
        try:
            while True:
                data = src.recv(512)
                if not data:
                    break
                dst.sendall(data)
                time.sleep(0.03)
        except OSError:
            pass
        for s in (src, dst):
            try:
                s.shutdown(socket.SHUT_RDWR)
            except OSError:
                pass

    for src, dst in ((near, far), (far, near)):
        threading.Thread(target=relay, args=(src, dst), daemon=True).start()
    return helper.detach(), sender.detach()


class ReceiveHelper(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="plk-recv-")
        self.addCleanup(subprocess.run, ["rm", "-rf", self.dir])

    def path(self, name):
        return os.path.join(self.dir, name)

    def transfer(self, protocol, kind, files, stop_sender_when=None, options=(), env=None, report=None):
        """Runs the helper and the sender (with options) on the two ends; the helper's
        exit status. The sender is stopped once stop_sender_when() comes true. The
        helper's environment gets env, its standard error goes to the file report."""
        ours, theirs = slow_link() if kind == "slow" else link(kind)
        errors = open(report, "wb") if report else subprocess.DEVNULL
        helper = subprocess.Popen([HELPER, "port", "1", "speed", "2400", protocol, "PENLARK.DSZ"],
                                  cwd=self.dir, stdin=ours, stdout=ours, stderr=errors,
                                  env=dict(os.environ, **(env or {})))
        if report:
            errors.close()
        sender = subprocess.Popen([SENDER[protocol], "-b"] + list(options) + files, cwd=self.dir,
                                  stdin=theirs, stdout=theirs, stderr=subprocess.DEVNULL)
        os.close(ours)
        os.close(theirs)
        if stop_sender_when is not None:
            self.assertTrue(plk.wait_until(stop_sender_when, timeout=30), "the transfer never got under way")
            sender.terminate()  # lrzsz cancels the transfer on its way out
        try:
            sender.wait(timeout=60)
            return helper.wait(timeout=60)
        finally:
            for p in (sender, helper):
                if p.poll() is None:
                    p.kill()
                    p.wait()

    def leftovers(self):
        return [n for n in os.listdir(self.dir) if n.startswith(".plkrecv")]

    def receiving(self):
        """Whether the receiver has written some of the file in its private directory."""
        for name in self.leftovers():
            for root, _, files in os.walk(self.path(name)):
                for f in files:
                    try:
                        if os.path.getsize(os.path.join(root, f)) > 0:
                            return True
                    except OSError:
                        pass  # gone meanwhile: the transfer ended
        return False

    def test_each_protocol_on_a_socket_and_a_pty(self):
        with open(self.path("offline.txt"), "wb") as f:
            f.write(TEXT)
        for protocol in ("rx", "ry", "rz"):
            for kind in ("socket", "pty"):
                with self.subTest(protocol=protocol, kind=kind):
                    status = self.transfer(protocol, kind, ["offline.txt"])
                    self.assertEqual(0, status)
                    with open(self.path("PENLARK.DSZ"), "rb") as f:
                        received = f.read()
                    # Xmodem pads the last block with ^Z; the import stops at it.
                    self.assertEqual(TEXT, received.rstrip(b"\x1a"))
                    self.assertEqual([], self.leftovers())
                    os.unlink(self.path("PENLARK.DSZ"))

    def test_what_is_not_one_whole_file_leaves_none(self):
        with open(self.path("a.txt"), "wb") as f:
            f.write(TEXT)
        with open(self.path("b.txt"), "wb") as f:
            f.write(b"second file\r\n")
        # An earlier upload is not left to be taken for this one.
        with open(self.path("PENLARK.DSZ"), "wb") as f:
            f.write(b"old")
        self.assertNotEqual(0, self.transfer("ry", "socket", ["a.txt", "b.txt"]))
        self.assertFalse(os.path.exists(self.path("PENLARK.DSZ")))
        # The caller's program gives up in the middle of the transfer.
        with open(self.path("big.bin"), "wb") as f:
            f.write(os.urandom(1 << 20))
        self.assertNotEqual(0, self.transfer("rz", "slow", ["big.bin"], stop_sender_when=self.receiving))
        self.assertFalse(os.path.exists(self.path("PENLARK.DSZ")))
        self.assertEqual([], self.leftovers())

    def test_a_name_outside_the_directory_is_refused_without_a_crash(self):
        # lrzsz's -f sends the file's full name; an existing file under the name a
        # sender gives made Debian's rb free memory twice and abort.
        with open(self.path("offline.txt"), "wb") as f:
            f.write(TEXT)
        report = os.path.join(tempfile.mkdtemp(prefix="plk-recv-err-"), "stderr")
        self.addCleanup(subprocess.run, ["rm", "-rf", os.path.dirname(report)])
        for protocol in ("ry", "rz"):
            with self.subTest(protocol=protocol):
                status = self.transfer(protocol, "socket", [self.path("offline.txt")], options=["-f"],
                                       report=report)
                with open(report, "rb") as f:
                    errors = f.read()
                self.assertNotIn(b"double free", errors)
                self.assertNotIn(status, (0, 128 + 6))
                self.assertFalse(os.path.exists(self.path("PENLARK.DSZ")))
                self.assertEqual([], self.leftovers())
        # A plain name from the same sender still arrives.
        self.assertEqual(0, self.transfer("ry", "socket", ["offline.txt"], options=["-f"]))
        with open(self.path("PENLARK.DSZ"), "rb") as f:
            self.assertEqual(TEXT, f.read())

    def test_a_file_larger_than_the_heap_is_stopped(self):
        with open(self.path("large.bin"), "wb") as f:
            f.write(os.urandom(300000))
        for protocol in ("rx", "ry", "rz"):
            with self.subTest(protocol=protocol):
                status = self.transfer(protocol, "socket", ["large.bin"], env={"PLKHEAP": "65536"})
                self.assertNotEqual(0, status)
                self.assertFalse(os.path.exists(self.path("PENLARK.DSZ")))
                self.assertEqual([], self.leftovers())
        # Within the heap it arrives whole.
        self.assertEqual(0, self.transfer("rz", "socket", ["large.bin"], env={"PLKHEAP": "400000"}))
        self.assertEqual(300000, os.path.getsize(self.path("PENLARK.DSZ")))

    def test_only_the_factory_shape_is_accepted(self):
        for args in (["port", "1", "speed", "2400", "rk", "F"], ["port", "x", "speed", "2400", "rz", "F"],
                     ["port", "1", "speed", "2400", "rz"], ["rz", "F"],
                     ["port", "1", "speed", "2400", "rz", "F", "extra"]):
            with self.subTest(args=args):
                done = subprocess.run([HELPER] + args, cwd=self.dir, stdin=subprocess.DEVNULL,
                                      capture_output=True, timeout=10)
                self.assertEqual(2, done.returncode)
                self.assertIn(b"usage", done.stderr)
                self.assertEqual([], os.listdir(self.dir))


if __name__ == "__main__":
    unittest.main()
