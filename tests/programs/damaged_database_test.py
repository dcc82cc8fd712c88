#!/usr/bin/env python3
"""Damaged help databases in koralook and koradump: strings whose length
bytes say 255, text positions before the file and far past it, a size far
larger than the text file, an empty text file, an index cut in the middle
of a record, an index that is a directory, and files that vanish while the
viewer runs. Each program shows what the records allow (or ends with the
run-time error report), never crashes, and gives the terminal back."""
import os
import shutil
import subprocess
import sys
import tempfile

sys.dont_write_bytecode = True  # no cache folder in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from koralook_pty import (Viewer_Session, check, compile_sample, find_program, given_back_faults,  # noqa: E402
                          index_record, run_cases, write_database)

ARROW = "\u2192"  # how the PC draws byte 26, which the text reader gives past the end
K16, K40 = "K" * 16, "K" * 40


def topic(start, qty, apps=("A",), title="T"):
    return index_record(apps=apps, keys=("K",), title=title, qty=qty, start=start, end=0)


# name, index records, text file, the application word to search for,
# what the topic window's first text row holds (None: see `rows`), lines
# the dump prints (each must be one of its lines).
CASES = [
    ("LEN255", [index_record(qty=5, start=1, end=5, length=255)], b"Hello", K16, "Hello",
     [f"1:{K40}", "APPS= " + (K16 + " ") * 5, "KEYS= " + (K16 + " ") * 10, "SIZE=5     ADD DATE KKKKKK"]),
    # A position before the file: the move fails and reading starts at the beginning.
    ("NEGATIVE", [topic(-5, 10)], b"0123456789", "A", "0123456789", ["START POS=-5   ENDS AT=0   ACCESSED=0"]),
    # The lowest position: one less wraps round to the highest, far past the end.
    ("LOWEST", [topic(-2**31, 10)], b"0123456789", "A", ARROW * 10,
     ["START POS=-2147483648   ENDS AT=0   ACCESSED=0"]),
    ("HUGE", [topic(2**31 - 1, 10)], b"0123456789", "A", ARROW * 10,
     ["START POS=2147483647   ENDS AT=0   ACCESSED=0"]),
    ("EMPTYHLP", [topic(1, 10)], b"", "A", ARROW * 10, ["SIZE=10     ADD DATE "]),
    # 65,535 bytes from a 10-byte file: the text, then Ctrl-Z bytes that
    # scroll it out of the window; every row of the inside is full of them.
    ("TOOMANY", [topic(1, 65535)], b"0123456789", "A", ARROW * 76, ["SIZE=65535     ADD DATE "]),
]


def run_headless(program, workdir, name, keys):
    script = os.path.join(workdir, name + ".keys")
    with open(script, "w") as f:
        f.write(keys)
    snaps = os.path.join(workdir, name + "-snaps") + "/"
    env = dict(os.environ, KORA_HEADLESS_KEYS=script, KORA_HEADLESS_SNAPSHOTS=snaps)
    run = subprocess.run([program, name], cwd=workdir, env=env, capture_output=True, timeout=60)

    def snapshot(snap):
        path = os.path.join(snaps, snap + ".txt")
        return open(path, encoding="utf-8").read() if os.path.exists(path) else ""
    return run, snapshot


def screen_row(snapshot_text, row):
    """Row `row` of a rendered snapshot, between its bars."""
    for line in snapshot_text.splitlines():
        if line.startswith(f"{row:2d}|"):
            return line[3:-1]
    return ""


def dump(koradump, workdir, name):
    return subprocess.run([koradump, name], cwd=workdir, capture_output=True, timeout=30)


def test_damaged_records(koralook, koradump, workdir):
    for name, records, text, app, first_row, dump_lines in CASES:
        write_database(workdir, name, records, text)
        run, snapshot = run_headless(koralook, workdir, name,
                                     f'"x" Enter "{app}" Enter Enter "K" Esc snapshot topic\n')
        check(run.returncode == 0 and run.stderr == b"",
              f"{name}: viewer exit {run.returncode}, stderr {run.stderr.decode(errors='replace')!r}")
        shown = snapshot("topic")
        check("Titles selected : 1" in shown, f"{name}: the one record is not found")
        check(screen_row(shown, 3)[2:78].rstrip() == first_row,
              f"{name}: topic row 3 is {screen_row(shown, 3)!r}, expected {first_row!r}")
        if name == "TOOMANY":
            # 65,535 = 862 full rows of 76 and 23 more on the last row.
            rows = [screen_row(shown, r)[2:78] for r in range(3, 24)]
            check(rows[:-1] == [ARROW * 76] * 20 and rows[-1] == ARROW * 23 + " " * 53,
                  f"{name}: the window does not end with the Ctrl-Z glyphs: {rows!r}")
        if name == "LEN255":
            check(K40 in screen_row(shown, 2), f"{name}: the title is not cut to its 40 characters")
        listing = dump(koradump, workdir, name)
        lines = listing.stdout.decode("latin-1").split("\r\n")
        check(listing.returncode == 0, f"{name}: dump exit code {listing.returncode}")
        for line in dump_lines:
            check(line in lines, f"{name}: dump has no line {line!r}: {lines!r}")


def test_cut_index_and_directory(koralook, koradump, workdir):
    # An index cut 100 bytes into its second topic: the banner counts the
    # whole records, the search and the dump end with the read error.
    write_database(workdir, "CUT", [topic(1, 3, title="One"), topic(1, 3, title="Two")], b"abc")
    path = os.path.join(workdir, "CUT.NDX")
    os.truncate(path, 315 * 2 + 100)
    run, snapshot = run_headless(koralook, workdir, "CUT", 'snapshot banner "x" Enter "A" Enter Enter "K" Esc\n')
    check("DATABASE CONTAINS 1 ITEMS" in snapshot("banner"), "CUT: banner does not count 1 item")
    check(run.returncode == 100 and run.stderr.decode() == "Runtime error 100: disk read error\n",
          f"CUT: viewer exit {run.returncode}, stderr {run.stderr!r}")
    listing = dump(koradump, workdir, "CUT")
    check(listing.returncode == 100 and b"Runtime error 100: disk read error" in listing.stderr,
          f"CUT: dump exit {listing.returncode}, stderr {listing.stderr!r}")
    check(listing.stdout.startswith(b"1:One\r\n") and b"Two" not in listing.stdout,
          f"CUT: dump printed {listing.stdout!r}")

    # An index that is a directory is no index: the attention box, and the
    # dump's message for a missing file.
    os.mkdir(os.path.join(workdir, "DIR.NDX"))
    with open(os.path.join(workdir, "DIR.HLP"), "wb") as f:
        f.write(b"text")
    run, snapshot = run_headless(koralook, workdir, "DIR", '"x"\n')
    check(run.returncode == 1 and "A T T E N T I O N" in snapshot("final"),
          f"DIR: viewer exit {run.returncode}, no attention box")
    listing = dump(koradump, workdir, "DIR")
    check(listing.returncode == 1 and listing.stdout == b"DIR.NDX file not found",
          f"DIR: dump exit {listing.returncode}, printed {listing.stdout!r}")


def pty_case(koralook, workdir, label, run_case, expected_rc=0, stderr_to_file=True):
    case_dir = tempfile.mkdtemp(dir=workdir)
    shutil.copy(os.path.join(workdir, "SAMPLE.NDX"), case_dir)
    shutil.copy(os.path.join(workdir, "SAMPLE.HLP"), case_dir)
    s = Viewer_Session(koralook, case_dir, "SAMPLE", stderr_to_file=stderr_to_file)
    try:
        if not s.started():
            check(False, f"{label}: no banner")
            return
        run_case(s, case_dir)
        check(s.finish(), f"{label}: the viewer did not end")
        for fault in given_back_faults(s, expected_rc):
            check(False, f"{label}: {fault}")
    finally:
        s.kill()


def search_form(s, app, keyword):
    """From the banner to the search: the form with one application and one keyword."""
    s.key(b"x", 0.3)
    return s.key(b"\r" + app + b"\r\r" + keyword + b"\x1b", 0.5)


def test_files_vanish(koralook, workdir):
    def remove(case_dir, *extensions):
        for extension in extensions:
            os.remove(os.path.join(case_dir, "SAMPLE" + extension))

    def gone_before_search(s, case_dir):
        remove(case_dir, ".NDX", ".HLP")
        mark = search_form(s, b"KORAMAKE", b"FORMAT")
        check(s.wait_for(b"SORRY, NO MATCHES", mark), "vanished index: no SORRY, NO MATCHES")
        check(s.wait_for(b"Quit to DOS?", mark), "vanished index: no question after the flash")
        s.key(b"\x1b[C\r")  # YES

    def text_gone_before_topic(s, case_dir):
        mark = search_form(s, b"KORAMAKE", b"FORMAT")
        check(s.wait_for(b"Writing a .RAW topic fil", mark), "the pick list is not shown")
        remove(case_dir, ".HLP")
        mark = s.key(b"\r", 0.3)
        check(b"\xe2\x95\x94" not in s.output[mark:], "vanished text: a topic window opened")
        mark = s.key(b"\x1b")
        check(s.wait_for(b"Quit to DOS?", mark), "vanished text: Esc did not leave the list")
        s.key(b"\x1b[C\r")

    def index_cut_before_topic(s, case_dir):
        mark = search_form(s, b"KORAMAKE", b"FORMAT")
        check(s.wait_for(b"Writing a .RAW topic fil", mark), "the pick list is not shown")
        os.truncate(os.path.join(case_dir, "SAMPLE.NDX"), 315 * 3 + 7)
        s.key(b"\r")

    def index_cut_shown(s, case_dir):
        index_cut_before_topic(s, case_dir)
        tail = s.output[s.output.rfind(b"\x1b[?1049l"):]
        check(b"Runtime error 100: disk read error" in tail,
              "cut index: the run-time error report is not shown after the screen is left")

    pty_case(koralook, workdir, "files gone before the search", gone_before_search)
    pty_case(koralook, workdir, "text file gone before a topic", text_gone_before_topic)
    # Held standard error is shown once the terminal is given back.
    pty_case(koralook, workdir, "index cut before a topic", index_cut_shown, 100, stderr_to_file=False)


def in_scratch_folder(test, sample=False):
    """A case of its own in a fresh scratch folder, with the sample database there when asked."""
    def case():
        koralook, koradump, koramake = (find_program(n) for n in ("koralook", "koradump", "koramake"))
        workdir = tempfile.mkdtemp()
        try:
            if sample:
                compile_sample(koramake, workdir)
                test(koralook, workdir)
            else:
                test(koralook, koradump, workdir)
        finally:
            shutil.rmtree(workdir, ignore_errors=True)
    return case


SCRIPT_CASES = {
    "damaged_records": in_scratch_folder(test_damaged_records),
    "cut_index_and_directory": in_scratch_folder(test_cut_index_and_directory),
    "files_vanish": in_scratch_folder(test_files_vanish, sample=True),
}


if __name__ == "__main__":
    sys.exit(run_cases(SCRIPT_CASES))
