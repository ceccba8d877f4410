#!/usr/bin/env python3
"""Start-up of the player measured from outside: the time from launch to its
first terminal output and to the first picture of the flight (the first
output that sets a blue colour: the sky of frame 0; the presents before it
show the still black frame), over a pseudo-terminal of 80 x 50.

    bench/startup/first_picture.py build/glyphmotor [RUNS]
"""
import fcntl
import os
import pty
import re
import select
import signal
import statistics
import struct
import sys
import tempfile
import termios
import time

# An SGR sequence (ending in m, unlike a cursor move to row 44) that sets blue.
BLUE = re.compile(rb"\x1b\[(?:[0-9]+;)*(?:34|94|44|104)(?:;[0-9]+)*m")


def one_run(player: str, workdir: str) -> tuple[float, float]:
    pid, fd = pty.fork()
    if pid == 0:
        os.chdir(workdir)  # no music file here: start-up without sound
        os.execv(player, [player])
    started = time.monotonic()
    fcntl.ioctl(fd, termios.TIOCSWINSZ, struct.pack("HHHH", 50, 80, 0, 0))
    first_byte = first_picture = None
    seen = b""
    deadline = started + 10.0
    while first_picture is None and time.monotonic() < deadline:
        ready, _, _ = select.select([fd], [], [], 0.5)
        if not ready:
            continue
        try:
            data = os.read(fd, 65536)
        except OSError:
            break
        now = time.monotonic()
        if first_byte is None:
            first_byte = now
        seen = seen[-16:] + data
        if BLUE.search(seen):
            first_picture = now
    os.write(fd, b"q")
    end = time.monotonic() + 5.0
    while time.monotonic() < end:
        ready, _, _ = select.select([fd], [], [], 0.2)
        if ready:
            try:
                if not os.read(fd, 65536):
                    break
            except OSError:
                break
        done, _ = os.waitpid(pid, os.WNOHANG)
        if done:
            break
    else:
        os.kill(pid, signal.SIGKILL)
        os.waitpid(pid, 0)
    os.close(fd)
    if first_byte is None or first_picture is None:
        raise SystemExit("the player showed no picture within 10 s")
    return (first_byte - started) * 1000.0, (first_picture - started) * 1000.0


def main() -> None:
    if len(sys.argv) < 2:
        raise SystemExit(__doc__)
    player = os.path.abspath(sys.argv[1])
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 11
    with tempfile.TemporaryDirectory() as workdir:
        results = [one_run(player, workdir) for _ in range(runs)]
    writes = sorted(r[0] for r in results)
    pictures = sorted(r[1] for r in results)
    print(f"runs: {runs}")
    print(f"first output:  median {statistics.median(writes):6.1f} ms  min {writes[0]:6.1f}  max {writes[-1]:6.1f}")
    print(f"first picture: median {statistics.median(pictures):6.1f} ms  min {pictures[0]:6.1f}  max {pictures[-1]:6.1f}")


if __name__ == "__main__":
    main()
