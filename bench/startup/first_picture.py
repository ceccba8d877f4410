#!/usr/bin/env python3
"""Start-up of the player measured from outside: the time from launch to its
first terminal output and to the first picture of the flight (the first
output that sets a blue colour: the sky of frame 0; the presents before it
show the still black frame), over a pseudo-terminal of 80 x 50. Blue is
recognised in every colour form the player may write: the 16 colours,
256-colour indices and 24-bit values, so COLORTERM may be set.

    bench/startup/first_picture.py build/glyphmotor [RUNS]
    bench/startup/first_picture.py --check     (the colour recognition alone)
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

# A whole SGR sequence: parameters, then "m" (a cursor move ends in H).
SGR = re.compile(rb"\x1b\[([0-9;]*)m")
# The longest SGR the player writes is under 64 bytes; this much of the
# previous read is searched again, for a sequence split between reads.
CARRY = 64


def is_blue(red: int, green: int, blue: int) -> bool:
    return blue > 0 and blue > red and blue > green


def cube_blue(index: int) -> bool:
    """A 256-colour index: 4 and 12 are blue, 16-231 a 6 x 6 x 6 cube."""
    if index in (4, 12):
        return True
    if 16 <= index <= 231:
        i = index - 16
        return is_blue(i // 36, (i // 6) % 6, i % 6)
    return False


def sets_blue(parameters: bytes) -> bool:
    """Whether one SGR's parameters set a blue foreground or background."""
    values = [int(v) if v else 0 for v in parameters.split(b";")]
    i = 0
    while i < len(values):
        v = values[i]
        if v in (34, 94, 44, 104):
            return True
        if v in (38, 48) and i + 1 < len(values):
            if values[i + 1] == 5 and i + 2 < len(values):
                if cube_blue(values[i + 2]):
                    return True
                i += 3
                continue
            if values[i + 1] == 2 and i + 4 < len(values):
                if is_blue(*values[i + 2:i + 5]):
                    return True
                i += 5
                continue
        i += 1
    return False


def shows_blue(output: bytes) -> bool:
    return any(sets_blue(m.group(1)) for m in SGR.finditer(output))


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
        seen = seen[-CARRY:] + data
        if shows_blue(seen):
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


def check_recognition() -> None:
    """The colour forms against what they must and must not be taken for."""
    cases = [
        (b"\x1b[37;40m", False), (b"\x1b[30;40m", False), (b"\x1b[94;104m", True), (b"\x1b[34m", True),
        (b"\x1b[38;2;192;192;192;48;2;0;0;0m", False), (b"\x1b[38;2;0;0;0;48;2;0;0;255m", True),
        (b"\x1b[38;2;40;41;191m", True), (b"\x1b[38;2;0;0;34m", True), (b"\x1b[38;2;34;0;0m", False),
        (b"\x1b[38;5;21m", True), (b"\x1b[48;5;12m", True), (b"\x1b[38;5;16m", False),
        (b"\x1b[38;5;244m", False), (b"\x1b[38;5;34m", False), (b"\x1b[44H", False), (b"\x1b[0m", False),
    ]
    for text, blue in cases:
        if shows_blue(text) != blue:
            raise SystemExit(f"colour recognition is wrong for {text!r}")


def main() -> None:
    if len(sys.argv) == 2 and sys.argv[1] == "--check":
        check_recognition()
        print("colour recognition: ok")
        return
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
