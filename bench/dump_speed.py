#!/usr/bin/env python3
"""Compares koradump with cat on the largest index koramake can write.

Usage: bench/dump_speed.py [BUILD] [--runs N] [--dir FOLDER]

Compiles 255 source files of 60 KB (the most one database takes) with the
build's koramake, then times, best of N runs each, `cat BENCH.NDX` and
`koradump BENCH`, both with standard output redirected to a file.
"""
import argparse
import os
import subprocess

import compile_speed


def timed(command, folder, runs):
    def run():
        with open(os.path.join(folder, "listing.txt"), "wb") as out:
            subprocess.run(command, cwd=folder, stdout=out, check=True)
    run()  # warm the page cache
    return compile_speed.best_of(runs, run)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser()
    parser.add_argument("build", nargs="?", default=os.path.join(here, "..", "build"))
    parser.add_argument("--runs", type=int, default=15)
    parser.add_argument("--dir", default=os.path.join(here, "..", "build", "bench-sources"))
    args = parser.parse_args()
    build = os.path.abspath(args.build)
    folder = os.path.abspath(args.dir)
    compile_speed.make_sources(folder)
    subprocess.run([os.path.join(build, "koramake"), "BENCH"], cwd=folder,
                   stdout=subprocess.DEVNULL, check=True)
    index_bytes = os.path.getsize(os.path.join(folder, "BENCH.NDX"))
    cat = timed(["cat", "BENCH.NDX"], folder, args.runs)
    dump = timed([os.path.join(build, "koradump"), "BENCH"], folder, args.runs)
    listing = os.path.getsize(os.path.join(folder, "listing.txt"))
    print("index:                %d bytes (%d records), listing %d bytes" % (index_bytes, index_bytes // 315, listing))
    print("cat BENCH.NDX > file: %7.2f ms" % (cat * 1000))
    print("koradump > file:      %7.2f ms  (%.2f x cat)" % (dump * 1000, dump / cat))


if __name__ == "__main__":
    main()
