"""A caller on line: penlark started as a BBS door with the caller's connection on a
socket (PLKPORT1=fd:N), and the caller's 80 x 24 screen read through pyte."""

import os
import select
import socket
import subprocess
import time

import pyte

import plk


class Caller:
    def __init__(self, node, args=("1", "2400", "30", "60"), env=None):
        ours, theirs = socket.socketpair()
        environment = {k: v for k, v in os.environ.items() if not k.startswith("PLK")}
        environment.update({"PLKPORT1": "fd:%d" % theirs.fileno(), "PLKCONSOLE": "none",
                            "TERM": "xterm", "LANG": "C.UTF-8"})
        environment.update(env or {})
        self.proc = subprocess.Popen([plk.PENLARK] + list(args), cwd=node.path, env=environment,
                                     pass_fds=(theirs.fileno(),), stdin=subprocess.DEVNULL,
                                     stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        theirs.close()
        self.sock = ours
        self.screen = pyte.Screen(80, 24)
        self.stream = pyte.ByteStream(self.screen)
        self.stream.use_utf8 = False  # the caller's terminal shows code page 437 bytes
        self.raw = b""
        self.closed = False

    def pump(self, timeout=0.05):
        """Reads what arrived; False when nothing did, None once the editor has gone."""
        if self.closed:
            return None
        ready, _, _ = select.select([self.sock], [], [], timeout)
        if not ready:
            return False
        data = self.sock.recv(65536)
        if not data:
            self.closed = True
            return None
        self.raw += data
        self.stream.feed(data)
        return True

    def text(self):
        return "\n".join(line.rstrip() for line in self.screen.display)

    def row(self, n):
        """Screen row n, counted from 1 as the editor counts."""
        return self.screen.display[n - 1].rstrip()

    def cursor(self):
        """(column, row) of the caller's cursor, counted from 1."""
        return self.screen.cursor.x + 1, self.screen.cursor.y + 1

    def wait_for(self, needle, timeout=10):
        deadline = time.time() + timeout
        while time.time() < deadline:
            if needle in self.text():
                return self.text()
            if self.pump() is None:
                break
        if needle in self.text():
            return self.text()
        raise AssertionError("caller's screen never showed %r; it shows:\n%s" % (needle, self.text()))

    def settle(self, quiet=0.3, timeout=10):
        """Reads until the editor has sent nothing for `quiet` seconds."""
        deadline = time.time() + timeout
        while time.time() < deadline:
            if not self.pump(quiet):
                return

    def send(self, data):
        self.sock.sendall(data if isinstance(data, bytes) else data.encode("cp437"))

    def type(self, data):
        """Sends the keys one at a time, as a caller types, and lets the screen settle."""
        for b in (data if isinstance(data, bytes) else data.encode("cp437")):
            self.send(bytes([b]))
            self.pump(0.01)
        self.settle()

    def wait_exit(self, timeout=10):
        deadline = time.time() + timeout
        while time.time() < deadline and self.pump(0.1) is not None:
            pass
        try:
            return self.proc.wait(max(0.1, deadline - time.time()))
        finally:
            self.sock.close()

    def close(self):
        if self.proc.poll() is None:
            self.proc.kill()
            self.proc.wait()
        self.sock.close()
