#!/usr/bin/env python3
"""Compares koradump with cat on the largest index koramake can write.

Usage: bench/dump_speed.py [BUILD] [--runs N] [--dir FOLDER]

Compiles 255 source files of 60 KB (the most one database takes) with the
build's koramake, then times, best of N runs each, `cat BENCH.NDX` and
`koradump BENCH`, both with standard output redirected to a file.
"""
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
    build, runs, folder = compile_speed.database_arguments(15)
    compile_speed.compile_database(build, folder)
    index_bytes = os.path.getsize(os.path.join(folder, "BENCH.NDX"))
    cat = timed(["cat", "BENCH.NDX"], folder, runs)
    dump = timed([os.path.join(build, "koradump"), "BENCH"], folder, runs)
    listing = os.path.getsize(os.path.join(folder, "listing.txt"))
    print("index:                %d bytes (%d records), listing %d bytes" % (index_bytes, index_bytes // 315, listing))
    print("cat BENCH.NDX > file: %7.2f ms" % (cat * 1000))
    print("koradump > file:      %7.2f ms  (%.2f x cat)" % (dump * 1000, dump / cat))


if __name__ == "__main__":
    main()
