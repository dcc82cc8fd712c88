#!/usr/bin/env python3
"""Compares korafind with `grep -c x` on the largest database koramake writes.

Usage: bench/find_speed.py [BUILD] [--runs N] [--dir FOLDER]

Compiles 255 source files of 60 KB (the most one database takes) with the
build's koramake, then times, best of N rounds in which the commands take
turns, from the start of the
process to its end (the last byte written), with standard output
redirected to a file: `grep -c x BENCH.NDX`, and korafind searching for
every topic, for none, every topic as JSON, and showing one 60 KB text.
Prints the times and the ratios to grep.
"""
import os
import subprocess
import time

import compile_speed

SEARCHES = [
    ("korafind BENCH -a BENCH SPEED (255 hits)", ["-a", "BENCH", "SPEED"]),
    ("korafind BENCH NOTHING (no hit)", ["NOTHING"]),
    ("korafind BENCH --json SPEED", ["--json", "SPEED"]),
    ("korafind BENCH --show 128", ["--show", "128"]),
]


def run(command, folder, output):
    with open(os.path.join(folder, output), "wb") as out:
        start = time.perf_counter()
        subprocess.run(command, cwd=folder, stdout=out)
        return time.perf_counter() - start


def best_interleaved(commands, folder, runs):
    """Best time of each command, the commands taking turns in every round so
    that a change of the machine's load meets them all alike."""
    for i, command in enumerate(commands):
        run(command, folder, "found%d.txt" % i)  # warm the page cache
    best = [None] * len(commands)
    for _ in range(runs):
        for i, command in enumerate(commands):
            elapsed = run(command, folder, "found%d.txt" % i)
            best[i] = elapsed if best[i] is None else min(best[i], elapsed)
    return best


def main():
    build, runs, folder = compile_speed.database_arguments(50)
    compile_speed.compile_database(build, folder)
    korafind = os.path.join(build, "korafind")
    commands = [["grep", "-c", "x", "BENCH.NDX"]] + [[korafind, "BENCH"] + words for _, words in SEARCHES]
    times = best_interleaved(commands, folder, runs)
    index_bytes = os.path.getsize(os.path.join(folder, "BENCH.NDX"))
    print("index: %d bytes (%d records)" % (index_bytes, index_bytes // 315))
    print("%-42s %7.2f ms" % ("grep -c x BENCH.NDX", times[0] * 1000))
    for i, (label, _) in enumerate(SEARCHES, start=1):
        size = os.path.getsize(os.path.join(folder, "found%d.txt" % i))
        print("%-42s %7.2f ms  (%.2f x grep, %d bytes out)" % (label, times[i] * 1000, times[i] / times[0], size))


if __name__ == "__main__":
    main()
