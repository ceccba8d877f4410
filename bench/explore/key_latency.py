#!/usr/bin/env python3
"""What a key press costs in the explore mode, measured from outside: the
time from writing an arrow key into a pseudo-terminal of 80 x 50 to the
first bytes of the changed picture. The flight is paused first and the
colours are 24-bit, so the player writes nothing while nothing changes;
each turn then moves the picture. Left and Right alternate so the view
stays where it started.

    bench/explore/key_latency.py build/glyphmotor [PRESSES] [-- player options]
"""
import fcntl
import os
import pty
import select
import signal
import statistics
import struct
import sys
import tempfile
import termios
import time


def read_for(fd: int, seconds: float) -> bytes:
    """Everything the player writes within the time."""
    data = b""
    end = time.monotonic() + seconds
    while True:
        left = end - time.monotonic()
        if left <= 0:
            return data
        ready, _, _ = select.select([fd], [], [], left)
        if ready:
            try:
                chunk = os.read(fd, 65536)
            except OSError:  # the player has ended and the terminal closed
                return data
            if not chunk:
                return data
            data += chunk


def wait_quiet(fd: int, quiet: float, limit: float) -> None:
    end = time.monotonic() + limit
    while time.monotonic() < end:
        if not read_for(fd, quiet):
            return
    raise SystemExit("the player never stopped writing")


def main() -> None:
    if len(sys.argv) < 2:
        raise SystemExit(__doc__)
    player = os.path.abspath(sys.argv[1])
    presses = int(sys.argv[2]) if len(sys.argv) > 2 and sys.argv[2] != "--" else 41
    extra = sys.argv[sys.argv.index("--") + 1:] if "--" in sys.argv else []
    with tempfile.TemporaryDirectory() as workdir:
        pid, fd = pty.fork()
        if pid == 0:
            os.chdir(workdir)
            os.execv(player, [player, "--explore", "--no-music", "--color", "true", "--start", "1000"] + extra)
        fcntl.ioctl(fd, termios.TIOCSWINSZ, struct.pack("HHHH", 50, 80, 0, 0))
        read_for(fd, 1.0)
        os.write(fd, b" ")
        wait_quiet(fd, 0.3, 5.0)
        times = []
        for i in range(presses):
            os.write(fd, b"\x1b[D" if i % 2 == 0 else b"\x1b[C")
            sent = time.monotonic()
            ready, _, _ = select.select([fd], [], [], 2.0)
            if not ready:
                raise SystemExit("no change on the screen within 2 s of a key")
            times.append((time.monotonic() - sent) * 1000.0)
            wait_quiet(fd, 0.3, 5.0)
        os.write(fd, b"q")
        read_for(fd, 0.5)
        if os.waitpid(pid, os.WNOHANG)[0] == 0:
            os.kill(pid, signal.SIGKILL)
            os.waitpid(pid, 0)
        os.close(fd)
    times.sort()
    print(f"presses: {presses}")
    print(f"key to first changed bytes: median {statistics.median(times):5.1f} ms  "
          f"min {times[0]:5.1f}  p90 {times[int(len(times) * 0.9)]:5.1f}  max {times[-1]:5.1f}")


if __name__ == "__main__":
    main()
