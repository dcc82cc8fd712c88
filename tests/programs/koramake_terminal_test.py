#!/usr/bin/env python3
"""koramake with standard output a terminal (a pseudo-terminal): colours as
SGR sequences, the byte count updated in place, none of the colours with
NO_COLOR set, and the BIOS switch changing nothing that is shown; a
warning on the same terminal comes after the whole transcript."""
import glob
import os
import pty
import shutil
import subprocess
import sys
import tempfile

bin_dir = os.environ["KORA_BIN"]
src_dir = os.environ["KORA_SRC"]
koramake = os.path.join(bin_dir, "koramake")


def on_terminal(folder, args, extra_env, stderr_too=False):
    master, slave = pty.openpty()
    env = dict(os.environ)
    env.pop("NO_COLOR", None)
    env.update(extra_env)
    process = subprocess.Popen([koramake] + args, cwd=folder, stdout=slave,
                               stderr=slave if stderr_too else subprocess.DEVNULL, env=env)
    os.close(slave)
    output = b""
    while True:
        try:
            data = os.read(master, 65536)
        except OSError:
            break
        if not data:
            break
        output += data
    os.close(master)
    return process.wait(), output


def check(condition, message):
    if not condition:
        print("FAIL:", message)
        sys.exit(1)


work = tempfile.mkdtemp()
try:
    for name in glob.glob(os.path.join(src_dir, "examples", "*.RAW")):
        shutil.copy(name, work)
    code, coloured = on_terminal(work, ["SAMPLE"], {})
    check(code == 0, "exit code %d" % code)
    check(b"\x1b[0;1mCOMPILE.RAW" in coloured, "the file name in white")
    check(b"\x1b[0;91m--------------------------" in coloured, "the hyphens in light red")
    check(coloured.endswith(b"\x1b[0m"), "default colours at the end")
    # (The terminal's own output processing may add a CR before each LF.)
    check(b"STARTING POS=1\r" in coloured, "the STARTING POS line")
    check(b"\n  706\x1b[5DENDING POS=706\r" in coloured, "the in-place count under ENDING POS")
    check("\u25c4".encode() not in coloured, "no open failures")

    code, plain = on_terminal(work, ["SAMPLE"], {"NO_COLOR": "1"})
    check(code == 0, "NO_COLOR exit code %d" % code)
    check(b"\x1b[0" not in plain, "no SGR with NO_COLOR")
    check(b"  706\x1b[5DENDING POS=706" in plain, "the count still moves in place with NO_COLOR")

    code, bios = on_terminal(work, ["SAMPLE", "bios"], {})
    check(code == 0, "BIOS exit code %d" % code)
    check(bios == coloured, "the BIOS switch changes the output")

    with open(os.path.join(work, "ZZ.RAW"), "wb") as lf_topic:
        lf_topic.write(b"APPLICATION:\nED\nKEYWORDS:\nKEY\nTEXT:\none\ntwo\n")
    code, warned = on_terminal(work, ["SAMPLE"], {}, stderr_too=True)
    check(code == 0, "warning run exit code %d" % code)
    after = warned.rsplit(b"--------------------------", 1)[-1]
    check(after.lstrip(b"\r\n").startswith(b"\x1b[0mKORAMAKE: ZZ.RAW: LF line ends"),
          "the warning is not after the last line of the transcript: %r" % warned[-300:])
    print("ok")
finally:
    shutil.rmtree(work)
