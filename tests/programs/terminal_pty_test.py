#!/usr/bin/env python3
"""pcdemo in a pseudo-terminal: keys and a long paste arrive, a resize to
10 x 5 and back redraws, and every way out (Esc Esc, SIGTERM, SIGHUP, SIGINT,
SIGQUIT, a crash) gives the terminal back as it was: the same `stty -g`
before and after, alternate screen left, cursor visible, mouse, paste and
keypad modes off. Also: no terminal, or TERM=dumb, is a clear refusal."""
import fcntl
import os
import pty
import select
import signal
import struct
import subprocess
import sys
import tempfile
import termios
import time

SKIP = 77
failures = []


def check(condition, what):
    if not condition:
        failures.append(what)
        print("FAIL:", what)


def find_demo():
    binary = os.path.abspath(os.path.join(os.environ.get("KORA_BIN", "build"), "tools", "pcdemo"))
    if not os.access(binary, os.X_OK):
        print("pcdemo is not built; skipping")
        sys.exit(SKIP)
    return binary


def set_size(fd, cols, rows):
    fcntl.ioctl(fd, termios.TIOCSWINSZ, struct.pack("HHHH", rows, cols, 0, 0))


class Session:
    """pcdemo started by a shell that records `stty -g` around it."""

    def __init__(self, demo, workdir, stderr_to_file=True):
        self.dir = workdir
        script = ("ulimit -c 0; stty -g > before; "
                  f"'{demo}' > out {'2> err' if stderr_to_file else ''} & "
                  "echo $! > pid; wait $!; echo $? > rc; stty -g > after")
        env = dict(os.environ, TERM="xterm-256color", LANG="C.UTF-8")
        env.pop("NO_COLOR", None)
        env.pop("KORA_NO_MOUSE", None)
        self.pid, self.fd = pty.fork()
        if self.pid == 0:
            os.chdir(workdir)
            set_size(0, 80, 25)
            os.execvpe("sh", ["sh", "-c", script], env)
        self.output = b""
        self.demo_pid = None

    def read_until(self, predicate, timeout=5.0):
        end = time.monotonic() + timeout
        while not predicate(self.output):
            left = end - time.monotonic()
            if left <= 0:
                return False
            ready, _, _ = select.select([self.fd], [], [], left)
            if ready:
                try:
                    chunk = os.read(self.fd, 65536)
                except OSError:
                    return predicate(self.output)
                if not chunk:
                    return predicate(self.output)
                self.output += chunk
        return True

    def settle(self, quiet=0.2):
        while True:
            ready, _, _ = select.select([self.fd], [], [], quiet)
            if not ready:
                return
            try:
                chunk = os.read(self.fd, 65536)
            except OSError:
                return
            if not chunk:
                return
            self.output += chunk

    def started(self):
        ok = self.read_until(lambda out: b"pcdemo:" in out and b"\x1b[?1003h" in out)
        path = os.path.join(self.dir, "pid")
        for _ in range(50):
            if os.path.exists(path) and open(path).read().strip():
                self.demo_pid = int(open(path).read())
                break
            time.sleep(0.02)
        self.settle()
        return ok and self.demo_pid is not None

    def send(self, data):
        for pos in range(0, len(data), 1024):
            os.write(self.fd, data[pos:pos + 1024])

    def finish(self):
        self.read_until(lambda out: False, timeout=0)
        end = time.monotonic() + 10
        while time.monotonic() < end:
            if os.path.exists(os.path.join(self.dir, "after")):
                break
            self.settle(0.05)
        self.settle(0.1)
        os.waitpid(self.pid, 0)
        os.close(self.fd)

    def file(self, name):
        path = os.path.join(self.dir, name)
        return open(path, errors="replace").read() if os.path.exists(path) else ""


def check_given_back(session, label, expected_rc):
    rc = session.file("rc").strip()
    check(rc == str(expected_rc), f"{label}: exit code {rc!r}, expected {expected_rc}")
    before, after = session.file("before"), session.file("after")
    check(before != "" and before == after, f"{label}: stty -g differs: {before!r} vs {after!r}")
    out = session.output
    entered = out.rfind(b"\x1b[?1049h")
    tail = out[entered:]
    for mode, what in [(b"\x1b[?1049l", "alternate screen left"), (b"\x1b[?25h", "cursor visible"),
                       (b"\x1b[?1000l", "mouse button reports off"), (b"\x1b[?1003l", "mouse motion reports off"),
                       (b"\x1b[?1006l", "SGR mouse off"), (b"\x1b[?2004l", "bracketed paste off"),
                       (b"\x1b>", "keypad mode off"), (b"\x1b[?7h", "autowrap on")]:
        check(mode in tail, f"{label}: {what}")
    # Mouse reporting goes off before the screen is left (and raw mode with it).
    check(tail.rfind(b"\x1b[?1003l") < tail.rfind(b"\x1b[?1049l"), f"{label}: mouse off before leaving")
    hidden, shown = tail.rfind(b"\x1b[?25l"), tail.rfind(b"\x1b[?25h")
    check(shown > hidden, f"{label}: the cursor is left visible")


def test_keys_resize_paste_and_sigterm(demo, workdir):
    s = Session(demo, workdir)
    if not s.started():
        check(False, "pcdemo did not start")
        return
    s.send(b"a\x1bOP\x1b[1;5D")
    s.settle()
    # Resize to 10 x 5: the part that fits and the notice; back: all again.
    set_size(s.fd, 10, 5)
    check(s.read_until(lambda out: b"10x5: enl" in out), "notice shown at 10x5")
    s.settle()
    mark = len(s.output)
    set_size(s.fd, 80, 25)
    check(s.read_until(lambda out: b"\x1b[2J" in out[mark:] and b"pcdemo:" in out[mark:]), "full redraw at 80x25")
    s.settle()
    # A bracketed paste and a plain burst of keys: every key arrives.
    s.send(b"\x1b[200~" + b"x" * 3000 + b"\x1b[201~")
    s.send(b"y" * 2000)
    s.settle(0.5)
    # Stopped: the terminal is given back; continued: modes back, all redrawn.
    # (Here the process group is orphaned, so the kernel may discard the stop
    # itself and the program comes back at once.)
    mark = len(s.output)
    os.kill(s.demo_pid, signal.SIGTSTP)
    check(s.read_until(lambda out: b"\x1b[?1049l" in out[mark:]), "SIGTSTP leaves the screen")
    os.kill(s.demo_pid, signal.SIGCONT)

    def back_again(out):
        left = out.find(b"\x1b[?1049l", mark)
        return b"\x1b[?1049h" in out[left:] and b"\x1b[2J" in out[left:] and b"pcdemo:" in out[left:]

    check(s.read_until(back_again), "after SIGCONT the screen is set up and redrawn")
    s.settle()
    os.kill(s.demo_pid, signal.SIGTERM)
    s.finish()
    check_given_back(s, "SIGTERM", 128 + signal.SIGTERM)
    summary = s.file("out")
    check("pcdemo: 5003 keys" in summary, f"every key read, summary {summary!r}")
    check(s.file("err") == "", f"nothing on standard error: {s.file('err')!r}")


def test_ways_out(demo, workdir):
    cases = [("Esc Esc", None, 0), ("SIGHUP", signal.SIGHUP, 128 + signal.SIGHUP),
             ("SIGINT", signal.SIGINT, 128 + signal.SIGINT), ("SIGQUIT", signal.SIGQUIT, 128 + signal.SIGQUIT),
             ("SIGSEGV", signal.SIGSEGV, 128 + signal.SIGSEGV), ("SIGABRT", signal.SIGABRT, 128 + signal.SIGABRT)]
    for label, sig, rc in cases:
        case_dir = tempfile.mkdtemp(dir=workdir)
        s = Session(demo, case_dir, stderr_to_file=sig is not None)
        if not s.started():
            check(False, f"{label}: pcdemo did not start")
            continue
        s.send(b"\x1b[<35;10;10M")  # the mouse moves while the program runs
        s.settle(0.1)
        if sig is None:
            s.send(b"e")  # a line to standard error, which is the terminal here
            s.settle(0.1)
            s.send(b"\x1b")
            time.sleep(0.1)  # two separate Esc keys, not Alt-Esc
            s.send(b"\x1b")
        else:
            os.kill(s.demo_pid, sig)
        s.finish()
        check_given_back(s, label, rc)
        if sig is None:
            line = s.output.find(b"pcdemo: a line written to standard error")
            check(line > s.output.rfind(b"\x1b[?1049l"), "standard error held until the screen is left")


def test_refusals(demo):
    # No controlling terminal at all.
    result = subprocess.run([demo], stdin=subprocess.DEVNULL, capture_output=True, start_new_session=True,
                            timeout=10)
    check(result.returncode != 0, "without a terminal: non-zero exit")
    check(b"needs a terminal" in result.stderr, f"without a terminal: message {result.stderr!r}")
    # TERM=dumb inside a terminal.
    pid, fd = pty.fork()
    if pid == 0:
        os.execvpe(demo, [demo], dict(os.environ, TERM="dumb"))
    output = b""
    while True:
        try:
            chunk = os.read(fd, 4096)
        except OSError:
            break
        if not chunk:
            break
        output += chunk
    _, status = os.waitpid(pid, 0)
    check(os.WIFEXITED(status) and os.WEXITSTATUS(status) != 0, "TERM=dumb: non-zero exit")
    check(b"TERM=dumb" in output and b"\x1b[?1049h" not in output, f"TERM=dumb: refused cleanly {output!r}")


def main():
    demo = find_demo()
    try:
        pid, fd = pty.fork()
    except OSError as error:
        print("no pseudo-terminal here:", error)
        return SKIP
    if pid == 0:
        os._exit(0)
    os.waitpid(pid, 0)
    os.close(fd)
    with tempfile.TemporaryDirectory() as workdir:
        test_keys_resize_paste_and_sigterm(demo, workdir)
        test_ways_out(demo, workdir)
        test_refusals(demo)
    if failures:
        print(f"{len(failures)} failure(s)")
        return 1
    print("all terminal checks passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
