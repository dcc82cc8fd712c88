#!/usr/bin/env python3
"""A database that will not open, as a user meets it on a terminal: koralook
shows the ATTENTION box, gives the terminal back, then writes one line on
standard error naming the files it tried and the likely cause, and ends with
exit status 1; koradump and koramake end their one-line messages with a line
end on a terminal (and only there)."""
import os
import shutil
import subprocess
import sys
import tempfile

sys.dont_write_bytecode = True  # no cache folder in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from koralook_pty import (Leader, Pty_Session, check, compile_sample, find_program,  # noqa: E402
                          given_back_faults, run_cases)

# Run as root, the viewer drops to this user for the read-only case, since
# root may write any file; the user becomes the terminal's owner first, so
# that the viewer can open it.
NOBODY = 65534
Drop_To_Nobody = """
import os, sys
os.fchown(0, %d, %d)
os.setgroups([])
os.setgid(%d)
os.setuid(%d)
os.execv(sys.argv[1], sys.argv[1:])
""" % (NOBODY, NOBODY, NOBODY, NOBODY)


def viewer_line(folder, args, as_nobody=False):
    """koralook ARGS on a pseudo-terminal in folder, a key for the box:
    the exit code, the session's output, and the part after the terminal
    was given back."""
    env = dict(os.environ, TERM="xterm-256color", LANG="C.UTF-8")
    for name in ("NO_COLOR", "KORA_HEADLESS_KEYS", "KORA_HEADLESS_SNAPSHOTS"):
        env.pop(name, None)
    viewer = [find_program("koralook")] + args
    if as_nobody:
        viewer = [sys.executable, "-c", Drop_To_Nobody] + viewer
    argv = [sys.executable, "-c", Leader, "0"] + viewer
    session = Pty_Session(folder, argv, env)
    try:
        check(session.read_until(lambda out: b"A T T E N T I O N" in out), f"koralook {args}: no ATTENTION box")
        session.settle()
        session.send(b"x")
        session.read_until(lambda out: False, timeout=1.5)
        faults = given_back_faults(session, 1, check_stty=False)
        for fault in faults:
            check(False, f"koralook {args}: {fault}")
        left = session.output.rfind(b"\x1b[?1049l")
        return session.output[left + len(b"\x1b[?1049l"):] if left >= 0 else b""
    finally:
        end(session)


def end(session):
    """Closes the terminal and reaps the leader, killing it if it still runs."""
    if not session.closed:
        os.close(session.fd)
        session.closed = True
    if os.waitpid(session.pid, os.WNOHANG) == (0, 0):
        os.kill(session.pid, 9)
        os.waitpid(session.pid, 0)


def expect_line(after, args, names):
    lines = [line for line in after.decode("utf-8", "replace").split("\r\n") if line.strip()]
    check(len(lines) == 1, f"koralook {args}: not one line after the screen: {after!r}")
    line = lines[0] if lines else ""
    for name in names:
        check(name in line, f"koralook {args}: {name!r} not named in {line!r}")


def in_folder(case):
    def run():
        folder = tempfile.mkdtemp()
        try:
            case(folder)
        finally:
            shutil.rmtree(folder, ignore_errors=True)
    return run


def test_case_and_cut(folder):
    compile_sample(find_program("koramake"), folder)
    expect_line(viewer_line(folder, ["sample"]), ["sample"],
                ["sample.NDX", "sample.HLP", "SAMPLE.NDX", "SAMPLE.HLP", "koralook SAMPLE"])
    subprocess.run([find_program("koramake"), "MYDATABASE"], cwd=folder, capture_output=True, check=True)
    expect_line(viewer_line(folder, ["MYDATABASE"]), ["MYDATABASE"],
                ["MYDATABA.NDX", "MYDATABA.HLP", "MYDATABASE.NDX", "MYDATABASE.HLP"])
    expect_line(viewer_line(folder, ["NOSUCH"]), ["NOSUCH"], ["NOSUCH.NDX", "NOSUCH.HLP", "koramake NOSUCH"])
    expect_line(viewer_line(folder, []), [], ["koralook NAME"])


def test_special_and_read_only(folder):
    compile_sample(find_program("koramake"), folder)
    os.mkfifo(os.path.join(folder, "FIFO.NDX"))
    shutil.copy(os.path.join(folder, "SAMPLE.HLP"), os.path.join(folder, "FIFO.HLP"))
    expect_line(viewer_line(folder, ["FIFO"]), ["FIFO"], ["FIFO.NDX", "FIFO.HLP", "FIFO"])
    for ext in (".NDX", ".HLP"):
        shutil.copy(os.path.join(folder, "SAMPLE" + ext), os.path.join(folder, "RO" + ext))
        os.chmod(os.path.join(folder, "RO" + ext), 0o444)
    os.chmod(folder, 0o755)  # searchable by the other user
    expect_line(viewer_line(folder, ["RO"], as_nobody=os.geteuid() == 0), ["RO"], ["RO.NDX", "RO.HLP", "korafind RO"])


def on_terminal(folder, argv):
    session = Pty_Session(folder, argv, dict(os.environ))
    session.read_until(lambda out: False, timeout=1.5)
    _, status = os.waitpid(session.pid, 0)
    return session.output, os.waitstatus_to_exitcode(status)


def test_line_ends(folder):
    koradump, koramake = find_program("koradump"), find_program("koramake")
    out, code = on_terminal(folder, [koradump, "NOSUCH"])
    # The terminal makes each LF a CR LF, so a line end shows as CR CR LF.
    check(out.rstrip(b"\r\n") == b"NOSUCH.NDX file not found" and out.endswith(b"\n") and code == 1,
          f"koradump NOSUCH on a terminal: {out!r}, {code}")
    piped = subprocess.run([koradump, "NOSUCH"], cwd=folder, capture_output=True)
    check(piped.stdout == b"NOSUCH.NDX file not found" and piped.returncode == 1,
          f"koradump NOSUCH into a pipe: {piped.stdout!r}, {piped.returncode}")
    out, code = on_terminal(folder, [koramake, "DB"])
    check(out.rstrip(b"\r\n").endswith(b"No .RAW files were available.") and out.endswith(b"\n") and code == 0,
          f"koramake DB with no sources on a terminal: {out!r}, {code}")
    piped = subprocess.run([koramake, "DB"], cwd=folder, capture_output=True)
    check(piped.stdout.endswith(b"No .RAW files were available."), f"koramake into a pipe: {piped.stdout!r}")


if __name__ == "__main__":
    sys.exit(run_cases({
        "case_and_cut": in_folder(test_case_and_cut),
        "special_and_read_only": in_folder(test_special_and_read_only),
        "line_ends": in_folder(test_line_ends),
    }))
