#!/usr/bin/env python3
"""pcdemo in a pseudo-terminal: keys and a long paste arrive, a resize to
10 x 5 and back redraws, and every way out (Esc Esc, SIGTERM, SIGHUP, SIGINT,
SIGQUIT, a crash, any other signal that would end it) gives the terminal
back as it was: the same `stty -g` before and after, alternate screen left,
cursor visible, mouse, paste and keypad modes off. Stopped and continued,
it takes the terminal again; ignored signals stay ignored; a late answer to
the position request at the end is not left for the shell; mode 1036 and the
cursor shape go back to what the terminal reported at the start. Also: no
terminal, or TERM=dumb, is a clear refusal."""
import os
import pty
import re
import signal
import subprocess
import sys
import tempfile
import termios
import time

sys.dont_write_bytecode = True  # no cache folder in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from koralook_pty import check, run_cases, SKIP, Pty_Session, find_program, given_back_faults, set_size  # noqa: E402


class Session(Pty_Session):
    """pcdemo started by a shell that records `stty -g` around it."""

    def __init__(self, demo, workdir, stderr_to_file=True, before="", after="", env_extra=None):
        script = (f"ulimit -c 0; {before}stty -g > before; "
                  f"'{demo}' > out {'2> err' if stderr_to_file else ''} & "
                  f"echo $! > pid; wait $!; echo $? > rc; {after}stty -g > after")
        env = dict(os.environ, TERM="xterm-256color", LANG="C.UTF-8")
        env.update(env_extra or {})
        for name in ("NO_COLOR", "KORA_NO_MOUSE", "SSH_CONNECTION", "SSH_TTY", "TMUX", "KONSOLE_VERSION"):
            if name not in (env_extra or {}):
                env.pop(name, None)
        super().__init__(workdir, ["sh", "-c", script], env)
        self.demo_pid = None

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
        end = time.monotonic() + 10
        while time.monotonic() < end:
            if os.path.exists(os.path.join(self.dir, "after")):
                break
            self.settle(0.05)
        else:
            os.kill(self.demo_pid, signal.SIGKILL)  # it did not end: fail, do not hang
        self.settle(0.1)
        os.waitpid(self.pid, 0)
        os.close(self.fd)


def check_given_back(session, label, expected_rc):
    for fault in given_back_faults(session, expected_rc):
        check(False, f"{label}: {fault}")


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


def test_stopped_from_outside(demo, workdir):
    # SIGSTOP cannot be caught: meanwhile a shell takes the terminal back
    # in its own modes and writes on the screen. Continued, the program sets
    # its modes again and redraws, and keys reach it one by one again.
    s = Session(demo, workdir)
    if not s.started():
        check(False, "SIGSTOP: pcdemo did not start")
        return
    os.kill(s.demo_pid, signal.SIGSTOP)
    for _ in range(100):  # until it has stopped
        with open(f"/proc/{s.demo_pid}/stat") as stat:
            if stat.read().rsplit(")", 1)[1].split()[0] == "T":
                break
        time.sleep(0.01)
    raw = termios.tcgetattr(s.fd)
    cooked = list(raw)
    cooked[3] |= termios.ICANON | termios.ECHO | termios.ISIG
    termios.tcsetattr(s.fd, termios.TCSANOW, cooked)
    mark = len(s.output)
    os.kill(s.demo_pid, signal.SIGCONT)
    check(s.read_until(lambda out: b"\x1b[2J" in out[mark:] and b"pcdemo:" in out[mark:]),
          "SIGSTOP: after SIGCONT the screen is redrawn")
    s.settle()
    check(termios.tcgetattr(s.fd)[3] & (termios.ICANON | termios.ECHO | termios.ISIG) == 0,
          "SIGSTOP: after SIGCONT the terminal is in raw mode again")
    mark = len(s.output)
    s.send(b"w")
    check(s.read_until(lambda out: b"1177h" in out[mark:], 2.0), "SIGSTOP: a key after SIGCONT arrives at once")
    os.kill(s.demo_pid, signal.SIGTERM)
    s.finish()
    check_given_back(s, "SIGSTOP, then SIGTERM", 128 + signal.SIGTERM)


def test_late_position_reply_over_ssh(demo, workdir):
    # Over ssh the terminal's answer to the position request at the end may
    # take a while; it is read by the program, not left for the shell.
    s = Session(demo, workdir, after="stty -icanon -echo min 0 time 5; cat > leftover; ",
                env_extra={"SSH_CONNECTION": "10.0.0.1 50000 10.0.0.2 22"})
    if not s.started():
        check(False, "late reply: pcdemo did not start")
        return
    mark = len(s.output)
    s.send(b"q")
    if not s.read_until(lambda out: b"\x1b[6n" in out[mark:]):
        check(False, "late reply: no position request at the end")
        return
    time.sleep(0.25)  # an ssh round trip
    s.send(b"\x1b[25;1R")
    s.finish()
    check(b"25;1R" not in open(os.path.join(workdir, "leftover"), "rb").read(),
          "late reply: the position reply was left for the shell")


def test_ignored_signal_stays_ignored(demo, workdir):
    # A parent that ignores SIGUSR1 and SIGALRM keeps them ignored here.
    s = Session(demo, workdir, before="trap '' USR1 ALRM; ")
    if not s.started():
        check(False, "ignored signals: pcdemo did not start")
        return
    os.kill(s.demo_pid, signal.SIGUSR1)
    os.kill(s.demo_pid, signal.SIGALRM)
    s.settle(0.3)
    check(not os.path.exists(os.path.join(workdir, "rc")), "ignored signals: they ended the program")
    s.send(b"q")
    s.finish()
    check_given_back(s, "ignored signals, then q", 0)


def test_ways_out(demo, workdir):
    cases = [("Esc Esc", None, 0), ("SIGHUP", signal.SIGHUP, 128 + signal.SIGHUP),
             ("SIGINT", signal.SIGINT, 128 + signal.SIGINT), ("SIGQUIT", signal.SIGQUIT, 128 + signal.SIGQUIT),
             ("SIGSEGV", signal.SIGSEGV, 128 + signal.SIGSEGV), ("SIGABRT", signal.SIGABRT, 128 + signal.SIGABRT)]
    # Every other signal whose default action ends the program: the same
    # exit code as that action gives, and the terminal given back.
    for name in ("SIGPIPE", "SIGALRM", "SIGUSR1", "SIGUSR2", "SIGVTALRM", "SIGPROF", "SIGPOLL",
                 "SIGSYS", "SIGTRAP", "SIGXCPU", "SIGXFSZ"):
        sig = getattr(signal, name)
        cases.append((name, sig, 128 + sig))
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


# The terminal's answers to the queries at the start, by what it reports:
# the cursor style (DECRQSS), mode 1036 (DECRQM), its name (XTVERSION) and
# the device attributes; and the environment it sets. Konsole does not say
# its cursor style: its profile's shape (CSI 0 q) is given back there.
Answers = {"steady underline, 1036 reset": (b"\x1bP1$r4 q\x1b\\\x1b[?1036;2$y\x1b[?64;1;22c", {}),
           "1036 set": (b"\x1b[?1036;1$y\x1b[?64;1;22c", {}),
           "nothing": (b"", {}),
           "Konsole by its name": (b"\x1bP>|Konsole 23.08.5\x1b\\\x1b[?64;1;22c", {}),
           "Konsole by its variable": (b"", {"KONSOLE_VERSION": "230805"})}


def test_modes_given_back_as_the_terminal_had_them(demo, workdir):
    # Alt keys come as Esc and the letter while the program runs; at the end
    # mode 1036 and the cursor shape are what the terminal reported, or,
    # where it said nothing, mode 1036 off and the terminal's own default
    # shape. The answers are no keys.
    reset = subprocess.run(["tput", "-T", "xterm-256color", "Se"], capture_output=True).stdout or b"\x1b[0 q"
    for label, (answer, env) in Answers.items():
        case_dir = tempfile.mkdtemp(dir=workdir)
        s = Session(demo, case_dir, env_extra=env)
        if not s.started():
            check(False, f"{label}: pcdemo did not start")
            continue
        setup = s.output[:s.output.find(b"pcdemo:")]
        check(b"\x1bP$q q\x1b\\" in setup and b"\x1b[?1036$p" in setup and b"\x1b[>0q" in setup and b"\x1b[c" in setup,
              f"{label}: the queries are asked at the start")
        check(b"\x1b[?1036h" in setup, f"{label}: Alt keys asked for as Esc and the letter")
        s.send(answer)
        s.settle(0.2)
        s.send(b"q")
        s.finish()
        check_given_back(s, label, 0)
        tail = s.output[s.output.rfind(b"\x1b[?1049h"):]
        end = tail[max(tail.rfind(b"\x1b[1 q"), tail.rfind(b"\x1b[3 q")) + 1:]
        check(tail.count(b"\x1b[3 q") + tail.count(b"\x1b[1 q") > 0, f"{label}: pcdemo set a cursor shape")
        if b"\x1bP1$r4 q" in answer:
            check(b"\x1b[4 q" in end and reset not in end, f"{label}: the reported cursor shape is given back: {end!r}")
        elif label.startswith("Konsole"):
            check(b"\x1b[0 q" in end and reset not in end, f"{label}: the profile's cursor shape is given back: {end!r}")
        else:
            check(reset in end, f"{label}: the terminal's default cursor shape is given back: {end!r}")
        wanted_off = b"1036;1$y" not in answer
        check((b"\x1b[?1036l" in end) == wanted_off, f"{label}: mode 1036 {'put back off' if wanted_off else 'left on'}")
        check("pcdemo: 1 keys" in s.file("out"), f"{label}: the answers were taken for keys: {s.file('out')!r}")


def test_no_cursor_shapes_where_the_entry_has_none(demo, workdir):
    # xterm-r6's entry has no Ss: no shape is asked for, set or given back.
    s = Session(demo, workdir, env_extra={"TERM": "xterm-r6"})
    if not s.started():
        check(False, "xterm-r6: pcdemo did not start")
        return
    s.send(b"q")
    s.finish()
    check_given_back(s, "xterm-r6", 0)
    check(re.search(rb"\x1b\[[0-9]* q|\x1bP\$q", s.output) is None, "xterm-r6: a cursor shape was sent or asked for")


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


def have_pty():
    try:
        pid, fd = pty.fork()
    except OSError as error:
        print("no pseudo-terminal here:", error)
        return False
    if pid == 0:
        os._exit(0)
    os.waitpid(pid, 0)
    os.close(fd)
    return True


def in_scratch_folder(test):
    """A case of its own: pcdemo and a fresh scratch folder."""
    def case():
        demo = find_program("tools/pcdemo")
        with tempfile.TemporaryDirectory() as workdir:
            test(demo, workdir)
    return case


CASES = {
    "keys_resize_paste": in_scratch_folder(test_keys_resize_paste_and_sigterm),
    "stopped_from_outside": in_scratch_folder(test_stopped_from_outside),
    "late_position_reply": in_scratch_folder(test_late_position_reply_over_ssh),
    "ignored_signal": in_scratch_folder(test_ignored_signal_stays_ignored),
    "ways_out": in_scratch_folder(test_ways_out),
    "modes_given_back": in_scratch_folder(test_modes_given_back_as_the_terminal_had_them),
    "no_cursor_shapes": in_scratch_folder(test_no_cursor_shapes_where_the_entry_has_none),
    "refusals": lambda: test_refusals(find_program("tools/pcdemo")),
}


if __name__ == "__main__":
    if "--list" not in sys.argv and not have_pty():
        sys.exit(SKIP)
    sys.exit(run_cases(CASES))
