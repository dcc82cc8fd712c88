"""koralook in a pseudo-terminal of its own, for the program tests: a leader
records `stty -g` before and after the viewer and its exit code, the test
reads what the viewer writes and types keys. Also builds small help
databases byte by byte. Not a test itself (the name does not end in _test)."""
import fcntl
import os
import pty
import select
import shutil
import signal
import subprocess
import struct
import sys
import tempfile
import termios
import time

SKIP = 77


def find_program(name):
    binary = os.path.abspath(os.path.join(os.environ.get("KORA_BIN", "build"), name))
    if not os.access(binary, os.X_OK):
        print(f"{name} is not built; skipping")
        sys.exit(SKIP)
    return binary


# ---- Checks -----------------------------------------------------------------

failures = []


def check(condition, what):
    """Records a failed check and says so; the script goes on."""
    if not condition:
        failures.append(what)
        print("FAIL:", what)


def outcome(passed="PASS"):
    """The script's exit status: 1 when a check failed."""
    if failures:
        print(f"{len(failures)} failure(s)")
        return 1
    print(passed)
    return 0


def run_cases(cases):
    """Runs a script's cases, a dict of name to function: `--list` names them
    one a line (CTest makes a test of each, so they run in parallel),
    `--case NAME` runs one, no argument runs them all. Returns the exit status."""
    args = sys.argv[1:]
    if args == ["--list"]:
        print("\n".join(cases))
        return 0
    if len(args) == 2 and args[0] == "--case" and args[1] in cases:
        chosen = [args[1]]
    elif not args:
        chosen = list(cases)
    else:
        print(f"usage: {sys.argv[0]} [--list | --case {'|'.join(cases)}]", file=sys.stderr)
        return 2
    for name in chosen:
        cases[name]()
    return outcome()


# ---- Help databases ---------------------------------------------------------

def short_string(value, capacity, length=None):
    """A string field: its length byte (the value's own unless given) and
    `capacity` character bytes, the unused ones filled with K."""
    data = value.encode("latin-1")
    return bytes([len(data) if length is None else length]) + data.ljust(capacity, b"K")[:capacity]


def index_record(apps=(), keys=(), title="", qty=0, added="", start=0, end=0, length=None):
    """One 315-byte index record; `length` forces every string's length byte."""
    def entries(values, count):
        return b"".join(short_string(values[i] if i < len(values) else "", 16, length) for i in range(count))
    record = (entries(apps, 5) + entries(keys, 10) + short_string(title, 40, length) + struct.pack("<H", qty)
              + short_string(added, 6, length) + struct.pack("<iiH", start, end, 0))
    assert len(record) == 315
    return record


def write_database(directory, name, records, text):
    """NAME.NDX (the record 0 gap, then the records) and NAME.HLP."""
    with open(os.path.join(directory, name + ".NDX"), "wb") as index:
        index.write(bytes(315) + b"".join(records))
    with open(os.path.join(directory, name + ".HLP"), "wb") as text_file:
        text_file.write(text)


# ---- The session ------------------------------------------------------------

def compile_sample(koramake, folder):
    """Compiles the sample topics of examples/ into the database SAMPLE in folder."""
    examples = os.path.join(os.environ.get("KORA_SRC", "."), "examples")
    for name in os.listdir(examples):
        if name.endswith(".RAW"):
            shutil.copy(os.path.join(examples, name), folder)
    subprocess.run([koramake, "SAMPLE"], cwd=folder, capture_output=True, check=True, timeout=60)


def with_sample(case):
    """Runs case(koralook, workdir) on a fresh copy of the sample database."""
    def run():
        koralook, koramake = find_program("koralook"), find_program("koramake")
        workdir = tempfile.mkdtemp()
        try:
            compile_sample(koramake, workdir)
            case(koralook, workdir)
        finally:
            shutil.rmtree(workdir, ignore_errors=True)
    return run


def set_size(fd, cols, rows):
    fcntl.ioctl(fd, termios.TIOCSWINSZ, struct.pack("HHHH", rows, cols, 0, 0))


# The session leader on the pseudo-terminal: records `stty -g` before and
# after the viewer and how it ended ("rc": its exit code, or "signal N").
# When the terminal closes, the kernel signals the leader only; like a
# shell, it passes the hang-up on to the viewer. It changes its own signals
# once the viewer runs, so that the viewer starts with every signal at its
# default.
Leader = """
import os, signal, subprocess, sys
def stty(name):
    with open(name, "w") as out:
        subprocess.run(["stty", "-g"], stdout=out, stderr=subprocess.DEVNULL)
stty("before")
err = open("err", "w") if sys.argv[1] == "1" else None
viewer = subprocess.Popen(sys.argv[2:], stderr=err)
signal.signal(signal.SIGHUP, lambda *_: viewer.send_signal(signal.SIGHUP))
for sig in (signal.SIGINT, signal.SIGQUIT):
    signal.signal(sig, signal.SIG_IGN)
with open("pid", "w") as out:
    out.write(str(viewer.pid))
rc = viewer.wait()
with open("rc", "w") as out:
    out.write(str(rc) if rc >= 0 else "signal %d" % -rc)
stty("after")
"""


class Pty_Session:
    """The master side of a pseudo-terminal whose child runs in `workdir`:
    everything the child writes is gathered in `output`."""

    def __init__(self, workdir, argv, env):
        self.dir = workdir
        self.pid, self.fd = pty.fork()
        if self.pid == 0:
            os.chdir(workdir)
            set_size(0, 80, 25)
            # Python ignores these two; the child starts as from a shell.
            for sig in (signal.SIGPIPE, signal.SIGXFSZ):
                signal.signal(sig, signal.SIG_DFL)
            os.execvpe(argv[0], argv, env)
        self.output = b""
        self.closed = False

    def read_until(self, predicate, timeout=5.0):
        end = time.monotonic() + timeout
        while not predicate(self.output):
            left = end - time.monotonic()
            if left <= 0:
                return False
            ready, _, _ = select.select([self.fd], [], [], left)
            if ready and not self._read_some():
                return predicate(self.output)
        return True

    def _read_some(self):
        try:
            chunk = os.read(self.fd, 65536)
        except OSError:
            return False
        self.output += chunk
        return bool(chunk)

    def settle(self, quiet=0.15):
        while select.select([self.fd], [], [], quiet)[0] and self._read_some():
            pass

    def send(self, data):
        os.write(self.fd, data)

    def file(self, name):
        path = os.path.join(self.dir, name)
        return open(path, errors="replace").read() if os.path.exists(path) else ""


class Viewer_Session(Pty_Session):
    def __init__(self, viewer, workdir, database, stderr_to_file=True, mouse=True):
        env = dict(os.environ, TERM="xterm-256color", LANG="C.UTF-8")
        for name in ("NO_COLOR", "KORA_NO_MOUSE", "KORA_HEADLESS_KEYS", "KORA_HEADLESS_SNAPSHOTS"):
            env.pop(name, None)
        if not mouse:
            env["KORA_NO_MOUSE"] = "1"
        super().__init__(workdir, [sys.executable, "-c", Leader, "1" if stderr_to_file else "0", viewer, database],
                         env)
        self.viewer_pid = None

    def wait_for(self, text, since=0, timeout=5.0):
        """Waits until the viewer has written `text` (bytes) after offset `since`."""
        found = self.read_until(lambda out: text in out[since:], timeout)
        self.settle()
        return found

    def started(self, banner=b"DATABASE CONTAINS"):
        ok = self.wait_for(banner)
        path = os.path.join(self.dir, "pid")
        for _ in range(100):
            if os.path.exists(path) and open(path).read().strip():
                self.viewer_pid = int(open(path).read())
                break
            time.sleep(0.02)
        return ok and self.viewer_pid is not None

    def key(self, data, pause=0.1):
        """Types a key and lets the screen settle; returns where its answer starts."""
        mark = len(self.output)
        self.send(data)
        time.sleep(pause)
        self.settle()
        return mark

    def hang_up(self):
        """Closes the master side: the terminal is gone."""
        os.close(self.fd)
        self.closed = True

    def finish(self, timeout=5.0):
        """Waits for the shell to record the end; True when it did in time."""
        end = time.monotonic() + timeout
        while time.monotonic() < end:
            if os.path.exists(os.path.join(self.dir, "rc")) and (
                    self.closed or os.path.exists(os.path.join(self.dir, "after"))):
                break
            if self.closed:
                time.sleep(0.02)
            else:
                self.settle(0.05)
        else:
            return False
        if not self.closed:
            self.settle(0.1)
            os.close(self.fd)
            self.closed = True
        os.waitpid(self.pid, 0)
        return True

    def kill(self):
        for pid in (self.viewer_pid, self.pid):
            if pid:
                try:
                    os.kill(pid, 9)
                except ProcessLookupError:
                    pass
        if not self.closed:
            os.close(self.fd)
            self.closed = True
        try:
            os.waitpid(self.pid, 0)
        except ChildProcessError:
            pass

# The modes the viewer switches on, and what switches each off again.
Given_Back = [(b"\x1b[?1049l", "alternate screen left"), (b"\x1b[?25h", "cursor visible"),
              (b"\x1b[?1000l", "mouse button reports off"), (b"\x1b[?1003l", "mouse motion reports off"),
              (b"\x1b[?1006l", "SGR mouse off"), (b"\x1b[?2004l", "bracketed paste off"),
              (b"\x1b>", "keypad mode off"), (b"\x1b[?7h", "autowrap on")]


def given_back_faults(session, expected_rc, check_stty=True):
    """What is wrong with the way the viewer gave the terminal back (empty
    when nothing is)."""
    faults = []
    rc = session.file("rc").strip()
    if rc != str(expected_rc):
        faults.append(f"exit code {rc!r}, expected {expected_rc}")
    if check_stty:
        before, after = session.file("before"), session.file("after")
        if before == "" or before != after:
            faults.append(f"stty -g differs: {before!r} vs {after!r}")
    out = session.output
    tail = out[out.rfind(b"\x1b[?1049h"):]
    faults += [what for mode, what in Given_Back if mode not in tail]
    if tail.rfind(b"\x1b[?1003l") > tail.rfind(b"\x1b[?1049l"):
        faults.append("mouse reports were switched off after the screen was left")
    if tail.rfind(b"\x1b[?25l") > tail.rfind(b"\x1b[?25h"):
        faults.append("the cursor is left hidden")
    # A terminal without an alternate screen shows the last frame on: it
    # is cleared in the default colours, after the last drawing.
    leaving = tail[tail.rfind(b"\x1b[0m"):tail.rfind(b"\x1b[?1049l")]
    if b"\x1b[2J" not in leaving:
        faults.append("the screen is not cleared in the default colours before it is left")
    return faults
