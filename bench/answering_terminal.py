#!/usr/bin/env python3
"""Runs a command in a pseudo-terminal of its own and relays between it and
the terminal this runs in, answering the questions a terminal answers, as
the terminal named does: the cursor position (from a terminal model fed with
what the command writes), the device attributes and XTVERSION. The pty
meter answers none, so under it a program that asks would never learn what
the terminal does.

    python3 bench/answering_terminal.py [--as xterm|tmux] -- COMMAND [ARG...]

xterm repeats every character for REP and calls itself XTerm(388); tmux
repeats only ASCII and calls itself tmux 3.3a."""
import argparse
import fcntl
import os
import pty
import re
import select
import struct
import sys
import termios
import tty

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import terminal_model  # noqa: E402

TERMINALS = {"xterm": ("every", b"XTerm(388)"), "tmux": ("ascii", b"tmux 3.3a")}


QUESTION = re.compile(rb"\x1b\[(?:6n|c|>0q)")


def answer(question, model, name):
    if question == b"\x1b[6n":
        return b"\x1b[%d;%dR" % (model.row + 1, model.col + 1)
    if question == b"\x1b[c":
        return b"\x1b[?64;1;22c"
    return b"\x1bP>|" + name + b"\x1b\\"


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--as", dest="terminal", choices=TERMINALS, default="xterm")
    parser.add_argument("command", nargs=argparse.REMAINDER)
    options = parser.parse_args()
    command = options.command[1:] if options.command[:1] == ["--"] else options.command
    repeats, name = TERMINALS[options.terminal]
    size = fcntl.ioctl(0, termios.TIOCGWINSZ, b"\0" * 8)
    rows, cols = struct.unpack("HHHH", size)[:2]
    pid, fd = pty.fork()
    if pid == 0:
        fcntl.ioctl(0, termios.TIOCSWINSZ, size)
        os.execvp(command[0], command)
    saved = termios.tcgetattr(0)
    tty.setraw(0)
    model = terminal_model.Terminal(cols, rows, repeats=repeats)
    try:
        while True:
            ready, _, _ = select.select([0, fd], [], [])
            if fd in ready:
                try:
                    data = os.read(fd, 65536)
                except OSError:
                    break
                if not data:
                    break
                os.write(1, data)
                # Each question is answered where the model stands after
                # the bytes before it (a program writes its questions in
                # one go, so they are not split between reads).
                done = 0
                for match in QUESTION.finditer(data):
                    model.feed(data[done:match.end()])
                    done = match.end()
                    os.write(fd, answer(match.group(), model, name))
                model.feed(data[done:])
            if 0 in ready:
                data = os.read(0, 65536)
                if not data:
                    break
                os.write(fd, data)
    finally:
        termios.tcsetattr(0, termios.TCSANOW, saved)
    _, status = os.waitpid(pid, 0)
    return os.waitstatus_to_exitcode(status)


if __name__ == "__main__":
    sys.exit(main())
