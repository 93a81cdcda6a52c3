"""A caller who arrives by telnet: the real telnet client on a pty, connected through a
TCP socket whose accepted end the BBS hands to the door (or that a listener such as
socat accepts and starts the door on), and the caller's terminal read through pyte in
UTF-8 (or in code page 437). Used with plk.Door as its caller line."""

import fcntl
import os
import select
import socket
import struct
import termios

import pexpect
import pyte

import plk


class _Terminal(pyte.Screen):
    """pyte's screen, answering a cursor position request as a real terminal does."""

    def __init__(self, answer, *args):
        super().__init__(*args)
        self._answer = answer

    def write_process_input(self, data):
        self._answer(data.encode("ascii"))


class TelnetCaller(plk.CallerLine):
    """The caller's end: `port` is the setting the door gets as PLKPORT1. Shares the
    plain line's screen reading; the line itself is the telnet client."""

    def __init__(self, charset="utf-8", telnet_mode=True):
        self.listener = socket.socket()
        self.listener.bind(("127.0.0.1", 0))
        self.listener.listen(1)
        self._call(self.listener.getsockname()[1], charset)
        self.theirs, _ = self.listener.accept()
        os.set_inheritable(self.theirs.fileno(), True)
        prefix = "telnet:" if telnet_mode else ""
        self.port = "%sfd:%d" % (prefix, self.theirs.fileno())
        self.pass_fds = (self.theirs.fileno(),)

    def _call(self, tcp_port, charset):
        """The client dials 127.0.0.1 at tcp_port; its screen starts empty."""
        self.kind = "telnet"
        self.charset = charset
        env = {"TERM": "xterm", "LANG": "C.UTF-8", "PATH": os.environ.get("PATH", "/usr/bin:/bin")}
        self.client = pexpect.spawn("telnet", ["127.0.0.1", str(tcp_port)], env=env, dimensions=(24, 80))
        self.screen = _Terminal(self.client.send, 80, 24)
        if charset == "utf-8":
            self.stream = pyte.ByteStream(self.screen)
        else:
            self.stream = pyte.Stream(self.screen)
        self.raw = b""
        self.closed = False

    def started(self):
        # The door's end stays open here only to see what the door has not read yet. A
        # plain dup: socket.dup() would make the shared socket blocking again under the
        # door's feet.
        self.door_end = os.dup(self.theirs.fileno())
        self.theirs.close()
        self.listener.close()

    def unread(self):
        """Bytes on their way to the door that it has not read yet."""
        if self.closed:
            return 0
        return struct.unpack("i", fcntl.ioctl(self.door_end, termios.FIONREAD, b"\0\0\0\0"))[0]

    def readable(self):
        return not self.closed and bool(select.select([self.client.child_fd], [], [], 0)[0])

    def send(self, data):
        if isinstance(data, str):
            data = data.encode(self.charset)
        self.client.send(data)

    def pump(self, timeout=0.02):
        """Reads what the client shows; False when nothing came, None once it ended."""
        if self.closed:
            return None
        r, _, _ = select.select([self.client.child_fd], [], [], timeout)
        if not r:
            return False
        try:
            data = os.read(self.client.child_fd, 65536)
        except OSError:
            data = b""
        if not data:
            self.closed = True
            return None
        self.raw += data
        self.stream.feed(data if self.charset == "utf-8" else data.decode("cp437"))
        return True

    def hang_up(self):
        """The caller's line drops: the client goes, and the connection with it."""
        if self.client.isalive():
            self.client.terminate(force=True)

    def cleanup(self):
        self.hang_up()
        self.client.close()
        if hasattr(self, "door_end"):
            os.close(self.door_end)


class TelnetDialler(TelnetCaller):
    """The real telnet client calling a listener of its own (socat, systemd) at
    127.0.0.1:tcp_port, which starts the door; its screen read as TelnetCaller's."""

    def __init__(self, tcp_port, charset="cp437"):
        self._call(tcp_port, charset)


TTYPE = 24


class TelnetWire:
    """A telnet client's side of the protocol in binary mode, for a caller program
    (such as lrzsz) that speaks through it: what it sends has 0FFh doubled, what
    reaches it has the commands taken out and IAC IAC undone. The door's offers are
    accepted, the terminal type refused."""

    ANSWERS = {0xFB: 0xFD, 0xFD: 0xFB}   # WILL -> DO, DO -> WILL
    REFUSALS = {0xFB: 0xFE, 0xFD: 0xFC}  # WILL -> DONT, DO -> WONT

    def __init__(self):
        self.state = "data"
        self.verb = 0

    @staticmethod
    def encode(data):
        return data.replace(b"\xff", b"\xff\xff")

    def decode(self, data):
        """The caller's bytes, and the answers owed to the door."""
        out, reply = bytearray(), bytearray()
        for b in data:
            if self.state == "data":
                if b == 0xFF:
                    self.state = "command"
                else:
                    out.append(b)
            elif self.state == "command":
                self.state = "data"
                if b == 0xFF:
                    out.append(b)
                elif b >= 0xFB:
                    self.verb, self.state = b, "option"
                elif b == 0xFA:
                    self.state = "sub"
            elif self.state == "option":
                self.state = "data"
                if self.verb in self.ANSWERS:
                    reply += bytes([0xFF, self.REFUSALS[self.verb] if b == TTYPE else self.ANSWERS[self.verb], b])
            elif self.state == "sub":
                if b == 0xF0:
                    self.state = "data"
        return bytes(out), bytes(reply)
