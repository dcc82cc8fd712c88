#!/usr/bin/env python3
"""Writes terminfo_keys.txt: the key sequences that the terminfo entries of
the terminals we decode define, as "terminal capability hex-bytes" lines.
Run it again (where infocmp and the entries are installed) to refresh the
table; the decoder test reads the file, so it needs no terminfo itself."""
import os
import re
import subprocess
import sys

TERMINALS = ["xterm-256color", "screen", "tmux-256color", "linux", "rxvt-unicode", "vt220"]
# F1-F48, the cursor and editing keys alone and modified, Backspace,
# Shift-Tab and the keypad.
CAPS = re.compile(r"^(kf\d+|kcu[udbf]1|khome|kend|kpp|knp|kich1|kdch1|kbs|kcbt|kent|"
                  r"kHOM\d?|kEND\d?|kLFT\d?|kRIT\d?|kUP\d?|kDN\d?|kPRV\d?|kNXT\d?|kIC\d?|kDC\d?|"
                  r"kri|kind|kp(ADD|SUB|MUL|DIV|DOT|CMA|ZRO))$")


def unescape(value):
    out = bytearray()
    i = 0
    while i < len(value):
        c = value[i]
        if c == "\\" and i + 1 < len(value):
            n = value[i + 1]
            i += 2
            if n in "Ee":
                out.append(27)
            elif n.isdigit():
                digits = value[i - 1:i + 2]
                out.append(int(digits, 8))
                i += 2
            else:
                out.append({"n": 10, "r": 13, "t": 9, "b": 8, "f": 12, "s": 32}.get(n, ord(n)))
        elif c == "^" and i + 1 < len(value):
            n = value[i + 1]
            out.append(127 if n == "?" else ord(n) & 0x1F)
            i += 2
        else:
            out.append(ord(c))
            i += 1
    return bytes(out)


def main():
    lines = []
    for term in TERMINALS:
        text = subprocess.run(["infocmp", "-1x", term], check=True, capture_output=True, text=True).stdout
        for line in text.splitlines():
            m = re.match(r"^\s+([A-Za-z0-9]+)=(.*),$", line)
            if m and CAPS.match(m.group(1)):
                lines.append(f"{term} {m.group(1)} {unescape(m.group(2)).hex()}")
    target = os.path.join(os.path.dirname(os.path.abspath(__file__)), "terminfo_keys.txt")
    with open(target, "w") as f:
        f.write("# terminal capability bytes (hex), from: infocmp -1x " + " ".join(TERMINALS) + "\n")
        f.write("\n".join(lines) + "\n")
    print(f"{len(lines)} key sequences written", file=sys.stderr)


if __name__ == "__main__":
    main()
