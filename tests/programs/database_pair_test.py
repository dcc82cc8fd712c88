#!/usr/bin/env python3
"""The index and the text file are one database: koramake stopped by SIGKILL
or SIGTERM at many moments of a compile (most near its end, where the files
are put in place), a refused rename, a reader running while the database is
replaced again and again, a staged file swapped for a link by another user,
the viewer's list while the database is recompiled, root recompiling a
user's database, and databases a user may not replace. After each, every
reader sees the old database whole or the new one whole."""
import glob
import json
import os
import random
import shutil
import signal
import subprocess
import sys
import tempfile
import time

sys.dont_write_bytecode = True  # no cache folder in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from koralook_pty import SKIP, Viewer_Session, check, find_program, run_cases  # noqa: E402

NOBODY = 65534
FILES = ("SAMPLE.NDX", "SAMPLE.HLP")


def write_sources(folder, generation, count, size):
    """count topics of about size bytes; each title and text names its
    generation and number, so that a text under another's title shows."""
    for name in glob.glob(os.path.join(folder, "*.RAW")):
        os.remove(name)
    for i in range(1, count + 1):
        text = b"gen-%s-%d\r\n" % (generation.encode(), i)
        text += (b"%s%d " % (generation.encode(), i)) * (size // 8)
        with open(os.path.join(folder, f"T{i:03}.RAW"), "wb") as topic:
            topic.write(b"APPLICATION:\r\nBIG\r\nKEYWORDS:\r\nK\r\nTITLE:\r\nGen %s %d\r\nTEXT:\r\n"
                        % (generation.encode(), i) + text)


def database(folder, name="SAMPLE"):
    def read(extension):
        path = os.path.join(folder, name + extension)
        return open(path, "rb").read() if os.path.isfile(path) else None
    return read(".NDX"), read(".HLP")


def put_database(folder, files):
    for name, data in zip(FILES, files):
        with open(os.path.join(folder, name), "wb") as out:
            out.write(data)


def leftovers(folder, name="SAMPLE"):
    return sorted(os.path.basename(p) for p in glob.glob(os.path.join(folder, f".{name}.*")))


def generation_read(korafind, database_name, cwd, **popen):
    """What korafind shows of the database: ("A", n) when every topic's
    title and text are of generation A and there are n, or ("mixed", why)."""
    run = subprocess.run([korafind, database_name, "--json", "--show"], cwd=cwd, capture_output=True, timeout=20,
                         **popen)
    if run.returncode != 0:
        return "mixed", f"exit {run.returncode}: {run.stderr[:200]!r}"
    topics = json.loads(run.stdout)
    generations = set()
    for topic in topics:
        title = topic["title"].split()
        if len(title) != 3 or not topic["text"].startswith(f"gen-{title[1]}-{title[2]}\n"):
            return "mixed", f"{topic['title']!r} shows {topic['text'][:20]!r}"
        generations.add(title[1])
    if len(generations) != 1:
        return "mixed", f"titles of {sorted(generations)}"
    return generations.pop(), len(topics)


def strace_or_skip():
    strace = shutil.which("strace")
    if strace is None:
        print("strace is not installed; skipping")
        sys.exit(SKIP)
    if subprocess.run([strace, "-o", os.devnull, "true"], capture_output=True).returncode != 0:
        print("strace may not trace here (ptrace refused); skipping")
        sys.exit(SKIP)
    return strace


def traced(strace, koramake, *options, **run):
    """koramake under strace with the options; the leak check of a
    sanitizer build does not work under ptrace and is left out there."""
    env = dict(os.environ)
    env["ASAN_OPTIONS"] = ":".join(filter(None, [env.get("ASAN_OPTIONS"), "detect_leaks=0"]))
    return subprocess.run([strace, "-f", "-o", os.devnull, *options, koramake, "SAMPLE"], capture_output=True,
                          timeout=60, env=env, **run)


def two_generations(koramake, folder, old=("A", 30, 60000), new=("B", 24, 70000)):
    """The database compiled from generation old, then the sources of new
    (compiled once, for its bytes and the time a compile takes)."""
    write_sources(folder, *old)
    subprocess.run([koramake, "SAMPLE"], cwd=folder, capture_output=True, check=True, timeout=60)
    before = database(folder)
    write_sources(folder, *new)
    times = []
    for _ in range(3):
        put_database(folder, before)
        start = time.monotonic()
        subprocess.run([koramake, "SAMPLE"], cwd=folder, capture_output=True, check=True, timeout=60)
        times.append(time.monotonic() - start)
    return before, database(folder), sorted(times)[1]


def check_whole(label, folder, korafind, before, after, expected):
    """After a fault: korafind sees one generation whole, and the files
    then hold the old database or the new one, byte for byte."""
    seen = generation_read(korafind, "SAMPLE", folder)
    check(seen in expected, f"{label}: korafind saw {seen}")
    now = database(folder)
    check(now in (before, after), f"{label}: the database is neither the old nor the new one")
    return seen


def stopped_at_random(sig):
    def case(koramake, workdir):
        korafind, koradump = find_program("korafind"), find_program("koradump")
        folder = tempfile.mkdtemp(dir=workdir)
        before, after, duration = two_generations(koramake, folder)
        expected = (("A", 30), ("B", 24))
        listings = []
        for files in (before, after):
            put_database(folder, files)
            listings.append(subprocess.run([koradump, "SAMPLE"], cwd=folder, capture_output=True).stdout)
        runs = int(os.environ.get("KORA_FAULT_RUNS", "40"))  # more for a figure of record
        cut_in_commit = mixed = 0
        rng = random.Random(20)
        for run in range(runs):
            for name in leftovers(folder):
                os.remove(os.path.join(folder, name))
            put_database(folder, before)
            process = subprocess.Popen([koramake, "SAMPLE"], cwd=folder, stdout=subprocess.DEVNULL,
                                       stderr=subprocess.DEVNULL)
            # Most moments near the end of the compile, where the renames are.
            time.sleep(duration * (0.4 + 0.7 * rng.random() ** 0.3))
            process.send_signal(sig)
            process.wait(20)
            if os.path.exists(os.path.join(folder, ".SAMPLE.commit")):
                cut_in_commit += 1
            if run % 2:
                # The dump reads first: it completes what the run left.
                listing = subprocess.run([koradump, "SAMPLE"], cwd=folder, capture_output=True, timeout=20)
                check(listing.returncode == 0 and listing.stdout in listings,
                      f"{sig.name} run {run}: koradump listed neither database ({listing.returncode})")
            if check_whole(f"{sig.name} run {run}", folder, korafind, before, after, expected) not in expected:
                mixed += 1
            if run % 4 == 3:
                rerun = subprocess.run([koramake, "SAMPLE"], cwd=folder, capture_output=True, timeout=60)
                check(rerun.returncode == 0 and database(folder) == after and not leftovers(folder),
                      f"{sig.name} run {run}: the next run left {rerun.returncode}, {leftovers(folder)}")
        print(f"{sig.name}: {runs} runs, {cut_in_commit} stopped with a commit record in place, {mixed} mixed reads")
    return case


# The rename that is cut: the first (the text file) or the second (the index).
CUT_COMMITS = [("SIGKILL", 1), ("SIGKILL", 2), ("SIGTERM", 2)]


def stopped_in_commit(koramake, workdir):
    """The fault placed exactly between the renames with strace: the next
    reader, whether or not it may write the folder, sees one database."""
    strace = strace_or_skip()
    korafind = find_program("korafind")
    folder = tempfile.mkdtemp(dir=workdir)
    before, after, _ = two_generations(koramake, folder, ("A", 6, 3000), ("B", 4, 5000))
    for sig, when in CUT_COMMITS:
        label = f"{sig} at rename {when}"
        for name in leftovers(folder):
            os.remove(os.path.join(folder, name))
        put_database(folder, before)
        run = traced(strace, koramake, "-e", "trace=rename", "-e", f"inject=rename:signal={sig}:when={when}",
                     cwd=folder)
        check(run.returncode != 0, f"{label}: koramake was not stopped")
        if sig == "SIGTERM":
            # The signal waits until both files are in place.
            check(database(folder) == after, f"{label}: the renames were not finished")
        if os.geteuid() == 0:
            os.chmod(folder, 0o755)
            seen = generation_read(korafind, "SAMPLE", folder, user=NOBODY, group=NOBODY, extra_groups=[])
            check(seen in (("A", 6), ("B", 4)), f"{label}: a reader that may not write saw {seen}")
        check_whole(label, folder, korafind, before, after, (("A", 6), ("B", 4)))
        check(not leftovers(folder), f"{label}: the reader left {leftovers(folder)}")
        rerun = subprocess.run([koramake, "SAMPLE"], cwd=folder, capture_output=True, timeout=60)
        check(rerun.returncode == 0 and database(folder) == after and not leftovers(folder),
              f"{label}: the next run: {rerun.returncode}, {leftovers(folder)}")


def refused_rename(koramake, workdir):
    """The index's rename refused after the text file's went through: the old
    text file goes back, and the run ends with error 5."""
    strace = strace_or_skip()
    korafind = find_program("korafind")
    folder = tempfile.mkdtemp(dir=workdir)
    before, after, _ = two_generations(koramake, folder, ("A", 6, 3000), ("B", 4, 5000))
    put_database(folder, before)
    run = traced(strace, koramake, "-e", "trace=rename", "-e", "inject=rename:error=EPERM:when=2", cwd=folder)
    check(run.returncode == 5 and b"Runtime error 5: access denied" in run.stderr,
          f"refused rename: exit {run.returncode}, {run.stderr[-200:]!r}")
    check(database(folder) == before, "refused rename: the old database was not kept whole")
    check(not leftovers(folder), f"refused rename: left {leftovers(folder)}")
    check(generation_read(korafind, "SAMPLE", folder) == ("A", 6), "refused rename: korafind saw another database")


def reader_during_replacements(koramake, workdir):
    """korafind in a loop while two databases replace each other."""
    korafind = find_program("korafind")
    db = tempfile.mkdtemp(dir=workdir)
    sources = {}
    for generation, count, size in (("A", 20, 20000), ("B", 14, 30000)):
        sources[generation] = tempfile.mkdtemp(dir=workdir)
        write_sources(sources[generation], generation, count, size)
    target = os.path.join(db, "SAMPLE")
    subprocess.run([koramake, target], cwd=sources["A"], capture_output=True, check=True, timeout=60)
    writer = subprocess.Popen(["sh", "-c", 'while [ ! -e stop ]; do (cd "$1" && "$3" "$4") >/dev/null;'
                               ' (cd "$2" && "$3" "$4") >/dev/null; done', "writer", sources["A"], sources["B"],
                               koramake, target], cwd=db)
    reads, bad = 0, []
    deadline = time.monotonic() + 3
    while time.monotonic() < deadline:
        seen = generation_read(korafind, target, db)
        reads += 1
        if seen not in (("A", 20), ("B", 14)):
            bad.append(seen)
    open(os.path.join(db, "stop"), "w").close()
    writer.wait(30)
    print(f"{reads} reads during replacements, {len(bad)} not of one database")
    check(reads >= 20, f"only {reads} reads")
    check(not bad, f"{len(bad)} of {reads} reads mixed the databases: {bad[:3]}")


def as_root_or_skip():
    if os.geteuid() != 0:
        print("needs root to act as two users; skipping")
        sys.exit(SKIP)


def swapped_for_link(koramake, workdir):
    """Another user of the folder swaps root's staged file for a link to a
    file of root's while the compile runs: the link's target is never
    written, and the old database stays."""
    as_root_or_skip()
    strace = strace_or_skip()
    for staged in (".SAMPLE.HLP-", ".SAMPLE.NDX-"):
        folder = tempfile.mkdtemp(dir=workdir)
        before, _, _ = two_generations(koramake, folder, ("A", 6, 3000), ("B", 8, 5000))
        put_database(folder, before)
        os.chown(folder, NOBODY, NOBODY)
        victim = os.path.join(workdir, "victim-" + staged.strip(".-"))
        with open(victim, "wb") as out:
            out.write(b"root's own file\n")
        swapper = subprocess.Popen(
            ["timeout", "20", "sh", "-c", 'while :; do for f in "$1"??????; do if [ -f "$f" ]; then'
             ' rm -f "$f" && ln -s "$2" "$f" && exit 0; fi; done; done', "swapper",
             os.path.join(folder, staged), victim], user=NOBODY, group=NOBODY, extra_groups=[])
        # Each read of a source slowed, so that the swap comes before the end.
        run = traced(strace, koramake, "-e", "trace=read", "-e", "inject=read:delay_enter=20000", cwd=folder)
        swapper.wait(30)
        label = f"{staged}XXXXXX swapped"
        check(swapper.returncode == 0, f"{label}: the staged file was never seen")
        check(open(victim, "rb").read() == b"root's own file\n", f"{label}: the link's target was written")
        check(run.returncode == 5, f"{label}: exit {run.returncode}, {run.stderr[-200:]!r}")
        check(database(folder) == before, f"{label}: the old database was not kept")
        check(not any(os.path.islink(os.path.join(folder, name)) for name in FILES), f"{label}: a link went in")


def viewer_list_during_recompile(koramake, workdir):
    """The list of a search stays the database searched: recompiled with
    fewer topics meanwhile, the third title shows its own topic, and the
    next search reads the new database."""
    koralook = find_program("koralook")
    folder = tempfile.mkdtemp(dir=workdir)
    write_sources(folder, "A", 4, 300)
    subprocess.run([koramake, "SAMPLE"], cwd=folder, capture_output=True, check=True, timeout=60)
    s = Viewer_Session(koralook, folder, "SAMPLE")
    try:
        check(s.started(), "no banner")
        s.key(b"x", 0.3)
        mark = s.key(b"\rBIG\r\rK\x1b", 0.5)
        check(s.wait_for(b"Gen A 4", mark), "the list of four titles is not shown")
        write_sources(folder, "B", 2, 200)
        rebuilt = subprocess.run([koramake, "SAMPLE"], cwd=folder, capture_output=True, timeout=60)
        check(rebuilt.returncode == 0, f"the recompile failed: {rebuilt.returncode}")
        mark = s.key(b"\x1b[B\x1b[B\r", 0.5)
        check(s.wait_for(b"gen-A-3", mark), "the third title did not show its own topic")
        check(b"Runtime error" not in s.output, "the viewer ended with a run-time error")
        s.key(b"x", 0.3)  # closes the topic
        mark = s.key(b"\x1b", 0.3)  # leaves the list
        check(s.wait_for(b"Quit to DOS?", mark), "no question after the list")
        s.key(b"\r", 0.5)  # NO: the form again, with its entries
        mark = s.key(b"\x1b", 0.5)
        check(s.wait_for(b"Gen B 2", mark), "the next search did not read the new database")
        s.key(b"\x1b", 0.3)
        s.key(b"\x1b[C\r")  # YES
        check(s.finish(), "the viewer did not end")
        check(s.file("rc").strip() == "0", f"the viewer ended with {s.file('rc')!r}")
    finally:
        s.kill()


def root_keeps_owner(koramake, workdir):
    as_root_or_skip()
    folder = tempfile.mkdtemp(dir=workdir)
    os.chown(folder, NOBODY, NOBODY)
    write_sources(folder, "A", 3, 300)
    as_nobody = dict(user=NOBODY, group=NOBODY, extra_groups=[])
    subprocess.run([koramake, "SAMPLE"], cwd=folder, capture_output=True, check=True, timeout=60, **as_nobody)
    for name in FILES:
        os.chmod(os.path.join(folder, name), 0o640)
    write_sources(folder, "B", 2, 300)
    subprocess.run([koramake, "SAMPLE"], cwd=folder, capture_output=True, check=True, timeout=60)
    for name in FILES:
        info = os.stat(os.path.join(folder, name))
        check((info.st_uid, info.st_gid, info.st_mode & 0o7777) == (NOBODY, NOBODY, 0o640),
              f"{name}: owner {info.st_uid}:{info.st_gid}, mode {info.st_mode & 0o7777:o}")
    again = subprocess.run([koramake, "SAMPLE"], cwd=folder, capture_output=True, timeout=60, **as_nobody)
    check(again.returncode == 0, f"the owner's next compile: exit {again.returncode}, {again.stderr!r}")


def not_replaceable(koramake, workdir):
    """Databases an ordinary user may not replace: error 5 at once, and the
    folder not touched at all (no staged file made and removed)."""
    as_root_or_skip()
    # (what, the folder's owner, its mode, the database files' mode): the
    # files are root's, the compile runs as nobody.
    cases = [("root's read-only index in the user's folder", NOBODY, 0o755, 0o644),
             ("root's writable files in a sticky shared folder", 0, 0o1777, 0o666)]
    for what, folder_owner, folder_mode, file_mode in cases:
        folder = tempfile.mkdtemp(dir=workdir)
        write_sources(folder, "A", 3, 300)
        subprocess.run([koramake, "SAMPLE"], cwd=folder, capture_output=True, check=True, timeout=60)
        write_sources(folder, "B", 2, 300)
        os.chown(folder, folder_owner, folder_owner)
        os.chmod(folder, folder_mode)
        for name in FILES:
            os.chmod(os.path.join(folder, name), file_mode)
        before = database(folder)
        folder_time = os.stat(folder).st_mtime_ns
        run = subprocess.run([koramake, "SAMPLE"], cwd=folder, capture_output=True, timeout=60, user=NOBODY,
                             group=NOBODY, extra_groups=[])
        check(run.returncode == 5 and b"Runtime error 5: access denied" in run.stderr,
              f"{what}: exit {run.returncode}, {run.stderr!r}")
        check(database(folder) == before, f"{what}: the database changed")
        check(os.stat(folder).st_mtime_ns == folder_time, f"{what}: the folder was written ({leftovers(folder)})")


def planted_record(koramake, workdir):
    """In a shared sticky folder another user plants a commit record that
    names a file of theirs: root's readers leave root's database alone."""
    as_root_or_skip()
    korafind, koradump = find_program("korafind"), find_program("koradump")
    folder = tempfile.mkdtemp(dir=workdir)
    before, after, _ = two_generations(koramake, folder, ("A", 4, 300), ("B", 2, 300))
    put_database(folder, before)
    os.chmod(folder, 0o1777)
    theirs = os.path.join(workdir, "their.NDX")
    with open(theirs, "wb") as out:
        out.write(after[0])
    os.chmod(theirs, 0o644)
    subprocess.run(["sh", "-c", 'cp "$1" .SAMPLE.NDX-AAAAAA && printf "kora commit 1\\nindex .SAMPLE.NDX-AAAAAA\\n'
                    'text \\nkept \\nend\\n" > .SAMPLE.commit', "plant", theirs],
                   cwd=folder, check=True, user=NOBODY, group=NOBODY, extra_groups=[])
    check(generation_read(korafind, "SAMPLE", folder) == ("A", 4), "korafind read the planted index")
    subprocess.run([koradump, "SAMPLE"], cwd=folder, capture_output=True, timeout=20)
    check(database(folder) == before, "a planted record replaced root's index")
    check(leftovers(folder) == [".SAMPLE.NDX-AAAAAA", ".SAMPLE.commit"], f"left {leftovers(folder)}")


def in_scratch_folder(case):
    def run():
        koramake = find_program("koramake")
        workdir = tempfile.mkdtemp()
        os.chmod(workdir, 0o755)  # other users reach the folders inside
        try:
            case(koramake, workdir)
        finally:
            shutil.rmtree(workdir, ignore_errors=True)
    return run


CASES = {"stopped_by_SIGKILL": in_scratch_folder(stopped_at_random(signal.SIGKILL)),
         "stopped_by_SIGTERM": in_scratch_folder(stopped_at_random(signal.SIGTERM)),
         "stopped_in_commit": in_scratch_folder(stopped_in_commit),
         "refused_rename": in_scratch_folder(refused_rename),
         "reader_during_replacements": in_scratch_folder(reader_during_replacements),
         "swapped_for_link": in_scratch_folder(swapped_for_link),
         "viewer_list_during_recompile": in_scratch_folder(viewer_list_during_recompile),
         "root_keeps_owner": in_scratch_folder(root_keeps_owner),
         "not_replaceable": in_scratch_folder(not_replaceable),
         "planted_record": in_scratch_folder(planted_record)}

if __name__ == "__main__":
    if sys.platform != "linux":
        print("these faults are made with Linux system calls; skipping")
        sys.exit(SKIP)
    sys.exit(run_cases(CASES))
