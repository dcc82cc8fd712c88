#!/usr/bin/env python3
"""Each manual page names every option its program's --help prints (and
-h and -V, which every program takes)."""
import os
import re
import subprocess
import sys

sys.dont_write_bytecode = True  # no cache folder in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from koralook_pty import check, find_program, outcome  # noqa: E402

# program, the options its --help must print at least (so that a change in
# how the options are printed cannot make the check pass on nothing).
PROGRAMS = [
    ("koramake", ["/R", "/S", "/W", "/L", "/A"]),
    ("koralook", ["-h", "--help", "-V", "--version"]),
    ("koradump", ["-h", "--help", "-V", "--version"]),
    ("korafind", ["-a", "--app", "--any-keyword", "-h", "--help", "-V", "--version"]),
]

# An option as --help prints it: after a blank, a comma or a parenthesis.
OPTION = re.compile(r"(?:^|[\s,(])(--?[A-Za-z][A-Za-z-]*|/[A-Z])(?![A-Za-z])")


def page_text(path):
    """The page's source with font changes and escapes taken out: \\- is -."""
    text = open(path, encoding="utf-8").read()
    text = re.sub(r"\\f(\[[^]]*\]|.)", "", text)
    return text.replace("\\-", "-").replace("\\&", "")


def named(option, text):
    return re.search(r"(?<![A-Za-z0-9-])" + re.escape(option) + r"(?![A-Za-z0-9-])", text) is not None


def main():
    source = os.environ.get("KORA_SRC", ".")
    for program, at_least in PROGRAMS:
        run = subprocess.run([find_program(program), "--help"], capture_output=True, text=True, timeout=30)
        check(run.returncode == 0, f"{program} --help: exit {run.returncode}")
        printed = set(OPTION.findall(run.stdout))
        for option in at_least:
            check(option in printed, f"{program} --help prints no {option} (found {sorted(printed)})")
        page = page_text(os.path.join(source, "man", program + ".1"))
        for option in sorted(printed | {"-h", "--help", "-V", "--version"}):
            check(named(option, page), f"man/{program}.1 does not name {option}")
    return outcome()


if __name__ == "__main__":
    sys.exit(main())
