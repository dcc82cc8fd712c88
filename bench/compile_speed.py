#!/usr/bin/env python3
"""Compares koramake with cat on 255 source files of 60 KB each (15 MB).

Usage: bench/compile_speed.py [KORAMAKE] [--runs N] [--dir FOLDER] [--other KORAMAKE]

Times, best of N runs each: `cat *.RAW > ALL.TXT`, koramake with standard
output redirected to a file, and koramake with standard output a terminal
(a pseudo-terminal read as fast as it fills). Prints the times and the
ratios to cat. Then the durable comparison, side by side: in each of N
rounds `cat *.RAW > ALL.TXT && sync ALL.TXT` (the copy flushed to disk, as
koramake flushes its database) and koramake to a file take turns (with
--other, a second koramake, such as an older build, takes its turn too),
and the best of each counts.
"""
import argparse
import os
import pty
import subprocess
import threading
import time

FILES = 255
FILE_BYTES = 60 * 1024


def make_sources(folder):
    os.makedirs(folder, exist_ok=True)
    line = b"The quick brown fox jumps over the lazy dog, again and again and again.\r\n"
    for i in range(FILES):
        header = (b"APPLICATION:\r\nBENCH TIMING\r\nKEYWORDS:\r\nSPEED FILES BYTES\r\n"
                  b"TITLE:\r\nTopic %d\r\nADDED:\r\n010124\r\nTEXT:\r\n" % i)
        body = line * ((FILE_BYTES - len(header)) // len(line) + 1)
        with open(os.path.join(folder, "T%03d.RAW" % i), "wb") as f:
            f.write((header + body)[:FILE_BYTES])


def database_arguments(runs):
    """The command line of the benchmarks that search the compiled database:
    the build folder, --runs and --dir."""
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser()
    parser.add_argument("build", nargs="?", default=os.path.join(here, "..", "build"))
    parser.add_argument("--runs", type=int, default=runs)
    parser.add_argument("--dir", default=os.path.join(here, "..", "build", "bench-sources"))
    args = parser.parse_args()
    return os.path.abspath(args.build), args.runs, os.path.abspath(args.dir)


def compile_database(build, folder):
    """The sources compiled by the build's koramake into BENCH in folder."""
    make_sources(folder)
    subprocess.run([os.path.join(build, "koramake"), "BENCH"], cwd=folder,
                   stdout=subprocess.DEVNULL, check=True)


def best_of(runs, action):
    best = None
    for _ in range(runs):
        start = time.perf_counter()
        action()
        elapsed = time.perf_counter() - start
        best = elapsed if best is None else min(best, elapsed)
    return best


def run_cat(folder):
    subprocess.run("cat *.RAW > ALL.TXT", shell=True, cwd=folder, check=True)
    os.remove(os.path.join(folder, "ALL.TXT"))


def run_cat_synced(folder):
    subprocess.run("cat *.RAW > ALL.TXT && sync ALL.TXT", shell=True, cwd=folder, check=True)
    os.remove(os.path.join(folder, "ALL.TXT"))


def side_by_side(runs, contenders):
    """The best time of each contender, the contenders taking turns in each
    round, so that a change of the machine's load meets them alike."""
    best = {name: None for name in contenders}
    for _ in range(runs):
        for name, action in contenders.items():
            start = time.perf_counter()
            action()
            elapsed = time.perf_counter() - start
            best[name] = elapsed if best[name] is None else min(best[name], elapsed)
    return best


def run_redirected(koramake, folder):
    # The warnings (every source here is too long for the window) go to a
    # file as well: written, as a user's run writes them, but not shown.
    with open(os.path.join(folder, "transcript.txt"), "wb") as out, \
            open(os.path.join(folder, "warnings.txt"), "wb") as warnings:
        subprocess.run([koramake, "BENCH"], cwd=folder, stdout=out, stderr=warnings, check=True)


def run_on_terminal(koramake, folder):
    master, slave = pty.openpty()
    received = []

    def drain():
        while True:
            try:
                data = os.read(master, 65536)
            except OSError:
                return
            if not data:
                return
            received.append(len(data))

    reader = threading.Thread(target=drain, daemon=True)
    reader.start()
    process = subprocess.Popen([koramake, "BENCH"], cwd=folder, stdout=slave, stderr=subprocess.DEVNULL)
    os.close(slave)
    process.wait()
    reader.join(timeout=5)
    os.close(master)
    if process.returncode != 0:
        raise SystemExit("koramake failed on the terminal: %d" % process.returncode)
    return sum(received)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser()
    parser.add_argument("koramake", nargs="?", default=os.path.join(here, "..", "build", "koramake"))
    parser.add_argument("--runs", type=int, default=7)
    parser.add_argument("--dir", default=os.path.join(here, "..", "build", "bench-sources"))
    parser.add_argument("--other", help="a second koramake to time beside the first")
    args = parser.parse_args()
    koramake = os.path.abspath(args.koramake)
    folder = os.path.abspath(args.dir)
    make_sources(folder)

    # Warm the page cache so every contender reads from memory.
    run_cat(folder)
    run_redirected(koramake, folder)

    cat = best_of(args.runs, lambda: run_cat(folder))
    redirected = best_of(args.runs, lambda: run_redirected(koramake, folder))
    terminal = best_of(args.runs, lambda: run_on_terminal(koramake, folder))
    size = os.path.getsize(os.path.join(folder, "BENCH.HLP"))
    print("sources:              %d files, %d bytes, text file %d bytes" % (FILES, FILES * FILE_BYTES, size))
    print("cat *.RAW > ALL.TXT:  %7.1f ms" % (cat * 1000))
    print("koramake > file:      %7.1f ms  (%.2f x cat)" % (redirected * 1000, redirected / cat))
    print("koramake on a pty:    %7.1f ms  (%.2f x cat)" % (terminal * 1000, terminal / cat))

    contenders = {"cat *.RAW > ALL.TXT && sync ALL.TXT": lambda: run_cat_synced(folder),
                  "koramake > file": lambda: run_redirected(koramake, folder)}
    if args.other:
        other = os.path.abspath(args.other)
        contenders["other koramake > file"] = lambda: run_redirected(other, folder)
    best = side_by_side(args.runs, contenders)
    synced = best["cat *.RAW > ALL.TXT && sync ALL.TXT"]
    print("side by side, best of %d rounds:" % args.runs)
    for name, elapsed in best.items():
        print("  %-38s %7.1f ms  (%.2f x cat and sync)" % (name + ":", elapsed * 1000, elapsed / synced))


if __name__ == "__main__":
    main()
