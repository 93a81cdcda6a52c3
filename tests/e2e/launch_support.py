"""What the tests of running other programs share: a configuration with programs set,
and the caller's transfer program talking to the door at a modem's pace."""

import os
import select
import socket
import subprocess
import threading
import time

import plk


def config(strings=None, values=None):
    """The factory configuration with string fields ({offset: text}, each of
    plk.STRING_CAPACITY) and byte fields ({offset: value}) changed."""
    block = bytearray(plk.default_config())
    for offset, value in (values or {}).items():
        block[offset] = value
    data = bytes(block)
    for offset, text in (strings or {}).items():
        data = plk.set_string(data, offset, plk.STRING_CAPACITY, text)
    return data


def receiver_config(settings=None):
    """Every protocol received by the shipped helper, copied into the node, with the
    factory command lines."""
    return config(strings={path: "./plkrecv" for path in plk.PROGRAM_PATHS}, values=settings)


def write_all(fd, data):
    while data:
        select.select([], [fd], [], 1)
        try:
            data = data[os.write(fd, data):]
        except BlockingIOError:
            pass


def pace(sender, line, chunk=256, gap=0.05, wire=None):
    """Copies between the sender's socket and the caller's line until the sender has
    ended and all it sent is passed on (Zmodem's last over-and-out too, or the door's
    receiver waits out its timeout for it), each piece towards the door after a modem's
    delay: lrzsz flushes its input at a few points of a transfer and loses what a line
    without any delay delivered meanwhile. With a telnet wire the pieces go as a telnet
    client in binary mode sends them, and what comes back is unescaped and answered."""
    while True:
        r, _, _ = select.select([sender, line], [], [], 0.05)
        if sender in r:
            data = sender.recv(chunk)
            if not data:
                break
            time.sleep(gap)
            write_all(line, wire.encode(data) if wire else data)
        if line in r:
            try:
                data = os.read(line, chunk)
            except (BlockingIOError, OSError):
                continue
            if wire:
                data, reply = wire.decode(data)
                write_all(line, reply)
            try:
                sender.sendall(data)
            except OSError:
                pass
    sender.close()


def upload_with_sz(test, node, door, lines):
    """The caller's terminal sends `lines` lines of offline.txt with lrzsz's sz; the
    door's receiver takes it, and the caller sees the last line in the message."""
    node.write("offline.txt", "".join("Offline line %d of the upload.\r\n" % i for i in range(1, lines + 1)))
    ours, theirs = socket.socketpair()
    sender = subprocess.Popen(["sz", "-b", "offline.txt"], cwd=node.path, stdin=theirs,
                              stdout=theirs, stderr=subprocess.DEVNULL)
    theirs.close()
    test.addCleanup(lambda: sender.poll() is None and sender.kill())
    relay = threading.Thread(target=pace, args=(ours, door.caller.fd), daemon=True)
    relay.start()
    test.assertEqual(0, sender.wait(timeout=60))
    relay.join()
    door.caller_sees("Offline line %d of the upload." % lines, timeout=20)
