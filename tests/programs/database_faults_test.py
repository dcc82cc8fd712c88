#!/usr/bin/env python3
"""Faults a real machine has, made for real, and the database they must not
harm: a full file system, koramake ended by SIGINT, SIGTERM, SIGHUP or
SIGKILL part-way, two compiles of one database at once, an index the user
may not write, and a FIFO or /dev/zero as a database file for koralook and
koradump. After each the old database compares equal, byte for byte, to a
copy taken before, and every program ends at once."""
import fcntl
import glob
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

sys.dont_write_bytecode = True  # no cache folder in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from koralook_pty import SKIP, check, compile_sample, find_program, run_cases  # noqa: E402

F_SETPIPE_SZ = 1031
FILES = ("SAMPLE.NDX", "SAMPLE.HLP")


def database(folder):
    return tuple(open(os.path.join(folder, name), "rb").read() for name in FILES)


def temporaries(folder):
    return glob.glob(os.path.join(folder, ".SAMPLE.*-*"))


def add_topics(folder, count, text_size):
    for i in range(count):
        with open(os.path.join(folder, f"T{i:03}.RAW"), "wb") as topic:
            topic.write(b"APPLICATION:\r\nBIG\r\nTITLE:\r\nTopic %d\r\nTEXT:\r\n" % i + b"x" * text_size)


def sample_folder(workdir, koramake):
    """The sample database, compiled; then more topics for the next compile."""
    folder = tempfile.mkdtemp(dir=workdir)
    compile_sample(koramake, folder)
    add_topics(folder, 200, 20000)
    return folder, database(folder)


def blocked_compile(koramake, folder, **popen):
    """koramake with its transcript going into a small pipe nobody reads, so
    that it stops part-way with its temporary files written."""
    read_end, write_end = os.pipe()
    fcntl.fcntl(write_end, F_SETPIPE_SZ, 4096)
    process = subprocess.Popen([koramake, "SAMPLE"], cwd=folder, stdout=write_end, stderr=subprocess.PIPE,
                               **popen)
    os.close(write_end)
    deadline = time.monotonic() + 10
    while not temporaries(folder) and time.monotonic() < deadline:
        time.sleep(0.02)
    time.sleep(0.2)  # until the transcript has filled the pipe
    return process, read_end


def drain(read_end):
    while os.read(read_end, 65536):
        pass
    os.close(read_end)


def ended_by(sig):
    def case(koramake, workdir):
        folder, before = sample_folder(workdir, koramake)
        process, read_end = blocked_compile(koramake, folder)
        check(temporaries(folder), f"{sig.name}: no temporary file while compiling")
        process.send_signal(sig)
        process.wait(10)
        os.close(read_end)
        check(process.returncode == -sig, f"{sig.name}: ended with {process.returncode}")
        check(database(folder) == before, f"{sig.name}: the old database changed")
        left = temporaries(folder)
        if sig == signal.SIGKILL:
            # Nothing can be removed by a killed program: the next run does it.
            rerun = subprocess.run([koramake, "SAMPLE"], cwd=folder, capture_output=True, timeout=60)
            check(rerun.returncode == 0, f"{sig.name}: the next run failed: {rerun.stderr!r}")
            left = temporaries(folder)
        check(not left, f"{sig.name}: temporary files left: {left}")
    return case


def tiny_file_system(folder):
    """A tmpfs with room for what folder holds and little more, when this
    test may mount one (as root, with mount installed); None otherwise."""
    if os.geteuid() != 0 or shutil.which("mount") is None:
        return None
    tiny = folder + "-tiny"
    os.makedirs(tiny)
    used = sum(os.path.getsize(name) + 4096 for name in glob.glob(os.path.join(folder, "*")))
    if subprocess.run(["mount", "-t", "tmpfs", "-o", f"size={used + 262144}", "tmpfs", tiny],
                      capture_output=True).returncode != 0:
        return None
    for name in glob.glob(os.path.join(folder, "*")):
        shutil.copy(name, tiny)
    return tiny


def check_full_disk(label, run, after, before, left):
    check(run.returncode == 101 and b"Runtime error 101: disk write error" in run.stderr,
          f"{label}: exit {run.returncode}, {run.stderr!r}")
    check(after == before, f"{label}: the old database changed")
    check(not left, f"{label}: temporary files left: {left}")


def full_file_system(koramake, workdir):
    folder, before = sample_folder(workdir, koramake)
    tiny = tiny_file_system(folder)
    if tiny is None:
        print("no tmpfs can be mounted here (needs root and mount); skipping")
        sys.exit(SKIP)
    try:
        run = subprocess.run([koramake, "SAMPLE"], cwd=tiny, capture_output=True, timeout=60)
        check_full_disk("full tmpfs", run, database(tiny), before, temporaries(tiny))
    finally:
        subprocess.run(["umount", tiny], capture_output=True)


def file_size_limit(koramake, workdir):
    """A write past a file size limit fails as on a full disk."""
    folder, before = sample_folder(workdir, koramake)
    run = subprocess.run(["sh", "-c", f"ulimit -f 1024; exec '{koramake}' SAMPLE"], cwd=folder,
                         capture_output=True, timeout=60)
    check_full_disk("file size limit", run, database(folder), before, temporaries(folder))


def two_at_once(koramake, workdir):
    folder, _ = sample_folder(workdir, koramake)
    first, read_end = blocked_compile(koramake, folder)
    second = subprocess.Popen([koramake, "SAMPLE"], cwd=folder, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    time.sleep(1.0)
    check(second.poll() is None, "the second run did not wait for the first")
    drain(read_end)
    first.wait(30)
    _, waited = second.communicate(timeout=30)
    check(first.returncode == 0 and second.returncode == 0, f"exit codes {first.returncode}, {second.returncode}")
    check(b"KORAMAKE: waiting for another koramake run in this folder to end" in waited,
          f"the second run did not say it waits: {waited!r}")
    topics = len(glob.glob(os.path.join(folder, "*.RAW")))
    index, text = database(folder)
    check(len(index) == (topics + 1) * 315, f"{len(index)} index bytes for {topics} topics")
    last_end = int.from_bytes(index[-6:-2], "little", signed=True)
    check(last_end == len(text), f"the last topic ends at {last_end}, the text file has {len(text)} bytes")
    check(not temporaries(folder), "temporary files left")


def unwritable_index(koramake, workdir):
    folder, before = sample_folder(workdir, koramake)
    os.chmod(os.path.join(folder, "SAMPLE.NDX"), 0o444)
    popen = {}
    if os.geteuid() == 0:
        # Root writes any file: the compile runs as nobody, in a folder of its own.
        for path in [folder] + glob.glob(os.path.join(folder, "*")):
            os.chown(path, 65534, 65534)
        popen = dict(user=65534, group=65534, extra_groups=[])
    run = subprocess.run([koramake, "SAMPLE"], cwd=folder, capture_output=True, timeout=60, **popen)
    check(run.returncode == 5 and b"Runtime error 5: access denied" in run.stderr,
          f"unwritable index: exit {run.returncode}, {run.stderr!r}")
    check(database(folder) == before, "unwritable index: the old database changed")
    check(not temporaries(folder), "unwritable index: temporary files left")


def ends_within(command, label, **run):
    try:
        return subprocess.run(command, capture_output=True, timeout=10, **run)
    except subprocess.TimeoutExpired:
        check(False, f"{label}: did not end")
        return None


def special_files(koramake, workdir):
    """Neither program may open a FIFO or a device as a database file: they
    count as missing, and nothing waits on them."""
    koralook, koradump = find_program("koralook"), find_program("koradump")
    folder = tempfile.mkdtemp(dir=workdir)
    compile_sample(koramake, folder)
    os.mkfifo(os.path.join(folder, "FIFO.HLP"))
    os.mkfifo(os.path.join(folder, "FIFO.NDX"))
    os.symlink("/dev/zero", os.path.join(folder, "ZERO.NDX"))
    shutil.copy(os.path.join(folder, "SAMPLE.HLP"), os.path.join(folder, "ZERO.HLP"))
    keys = os.path.join(folder, "keys.txt")
    with open(keys, "w") as script:
        script.write('"x" Enter "KORALOOK" Down Down "KEYS" Esc\n')
    for name in ("FIFO", "ZERO"):
        shots = os.path.join(folder, name + ".txt")
        env = dict(os.environ, KORA_HEADLESS_KEYS=keys, KORA_HEADLESS_SNAPSHOTS=shots)
        viewer = ends_within([koralook, name], f"koralook {name}", cwd=folder, env=env)
        if viewer:
            check(viewer.returncode == 1 and "A T T E N T I O N" in open(shots, encoding="utf-8").read(),
                  f"koralook {name}: exit {viewer.returncode}, no ATTENTION box")
        dump = ends_within([koradump, name], f"koradump {name}", cwd=folder)
        if dump:
            check(dump.returncode == 1 and dump.stdout == f"{name}.NDX file not found".encode(),
                  f"koradump {name}: exit {dump.returncode}, {dump.stdout[:80]!r}")


def in_scratch_folder(case):
    def run():
        koramake = find_program("koramake")
        workdir = tempfile.mkdtemp()
        try:
            case(koramake, workdir)
        finally:
            subprocess.run(["chmod", "-R", "u+w", workdir], capture_output=True)
            shutil.rmtree(workdir, ignore_errors=True)
    return run


CASES = {sig.name: in_scratch_folder(ended_by(sig))
         for sig in (signal.SIGINT, signal.SIGTERM, signal.SIGHUP, signal.SIGKILL)}
CASES.update(full_file_system=in_scratch_folder(full_file_system),
             file_size_limit=in_scratch_folder(file_size_limit), two_at_once=in_scratch_folder(two_at_once),
             unwritable_index=in_scratch_folder(unwritable_index), special_files=in_scratch_folder(special_files))

if __name__ == "__main__":
    if sys.platform != "linux":
        print("these faults are made with Linux system calls; skipping")
        sys.exit(SKIP)
    sys.exit(run_cases(CASES))
