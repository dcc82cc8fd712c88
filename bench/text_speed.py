#!/usr/bin/env python3
"""Compares korafind -t with `grep -ci` over the .RAW files and `man -K` over
the same texts as manual pages.

Usage: bench/text_speed.py [BUILD] [--runs N] [--dir FOLDER]

Compiles the 255 source files of 60 KB of bench/compile_speed.py (15 MB,
the most one database takes), one of them with a word of its own, with the
build's koramake, writes each topic's text also as a manual page (plain and
gzipped, as Debian installs them), then times, best of N rounds in which the
commands take turns, from the start of each process to its end, with
standard output redirected to a file, in the C.UTF-8 locale:

- `grep -ci WORD *.RAW`, which counts the matching lines of every file;
- korafind BENCH -t WORD, which stops reading a topic at its first match;
- `man -K -w WORD` with the pages' folder as the only manual path (man-db:
  a case-insensitive search of every page's source), where man is installed.

Three words: one in a single topic, one in none (every byte is read), one in
every topic; and a phrase that crosses each line end (korafind matches it
across CR LF; grep and man -K look at one line at a time and find it in
none). Prints the times and the ratios to grep.
"""
import gzip
import os
import shutil
import subprocess
import time

import compile_speed

WORDS = [
    ("a word in one topic", "needle"),
    ("a word in no topic", "xylophone"),
    ("a word in every topic", "lazy"),
    ("a phrase across line ends", "again. the quick"),
]
UNIQUE_TOPIC = 200


def make_database(build, folder):
    """BENCH from the benchmark's sources, with the word of one topic."""
    compile_speed.make_sources(folder)
    name = os.path.join(folder, "T%03d.RAW" % UNIQUE_TOPIC)
    with open(name, "rb") as f:
        data = f.read()
    middle = len(data) // 2
    with open(name, "wb") as f:
        f.write(data[:middle] + b" a Needle " + data[middle + 10:])
    subprocess.run([os.path.join(build, "koramake"), "BENCH"], cwd=folder, stdout=subprocess.DEVNULL, check=True)


def best_interleaved(commands, folder, runs):
    """Best time of each command, the commands taking turns in every round;
    standard output to found<i>.txt, standard error (man's "No manual
    entry") dropped."""
    def run(i):
        with open(os.path.join(folder, "found%d.txt" % i), "wb") as out:
            start = time.perf_counter()
            subprocess.run(commands[i], cwd=folder, stdout=out, stderr=subprocess.DEVNULL)
            return time.perf_counter() - start
    for i in range(len(commands)):
        run(i)  # warm the page cache
    best = [None] * len(commands)
    for _ in range(runs):
        for i in range(len(commands)):
            elapsed = run(i)
            best[i] = elapsed if best[i] is None else min(best[i], elapsed)
    return best


def make_manual(folder, raw_names, compress):
    """One page per source file in FOLDER/man1: a heading and the text."""
    pages = os.path.join(folder, "man1")
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(pages)
    for i, raw in enumerate(raw_names):
        with open(raw, "rb") as f:
            text = f.read().split(b"TEXT:\r\n", 1)[1].replace(b"\r\n", b"\n")
        page = b".TH TOPIC%d 1\n.SH NAME\ntopic%d \\- a topic\n.SH DESCRIPTION\n.nf\n%s" % (i, i, text)
        name = os.path.join(pages, "topic%d.1" % i)
        if compress:
            with gzip.open(name + ".gz", "wb") as f:
                f.write(page)
        else:
            with open(name, "wb") as f:
                f.write(page)


def main():
    build, runs, folder = compile_speed.database_arguments(20)
    os.environ["LC_ALL"] = "C.UTF-8"
    make_database(build, folder)
    raws = sorted(n for n in os.listdir(folder) if n.endswith(".RAW"))
    man = shutil.which("man")
    manuals = []
    if man:
        for label, compress in (("man -K, plain pages", False), ("man -K, gzipped pages", True)):
            where = os.path.join(folder, "manual-gz" if compress else "manual")
            make_manual(where, [os.path.join(folder, r) for r in raws], compress)
            manuals.append((label, where))
    korafind = os.path.join(build, "korafind")
    for label, word in WORDS:
        commands = [["grep", "-ci", word] + raws, [korafind, "BENCH", "-t", word]]
        commands += [[man, "--manpath=" + where, "-K", "-w", word] for _, where in manuals]
        times = best_interleaved(commands, folder, runs)
        found = os.path.join(folder, "found1.txt")
        with open(found, "rb") as f:
            topics = len(f.read().splitlines())
        print("%s (%r), korafind finds %d topics:" % (label, word, topics))
        names = ["grep -ci WORD *.RAW", "korafind BENCH -t WORD"] + [m for m, _ in manuals]
        for name, elapsed in zip(names, times):
            print("  %-26s %8.2f ms  (%.2f x grep)" % (name, elapsed * 1000, elapsed / times[0]))


if __name__ == "__main__":
    main()
