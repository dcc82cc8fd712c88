#!/usr/bin/env python3
"""koralook in a pseudo-terminal, ended by a signal in each of its screens
(the query form, the automatic pop-up menu, the pick list, the topic window,
the "Quit to DOS?" choice bar, and the pause of the no-match flash):
SIGTERM, SIGINT, SIGQUIT and SIGHUP end it through its normal end with
exit code 128 + signal and leave the terminal as it was (the same
`stty -g`, cursor visible, alternate screen left, mouse reports off); when
the terminal itself is closed the program ends too."""
import os
import shutil
import signal
import sys
import tempfile
import time

sys.dont_write_bytecode = True  # no cache folder in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from koralook_pty import check, run_cases, Viewer_Session, given_back_faults, with_sample  # noqa: E402

ALT_M = b"\x1bm"


# Each screen: how to get there from the banner, and bytes that show it is up.
def to_form(s):
    return s.key(b"x", 0.3), b"DATABASE FILE TO SEARCH"


def to_menu(s):
    to_form(s)
    s.key(b"\r" * 7, 0.3)  # to a choice field
    return s.key(ALT_M + b" ", 0.3), "\u2514\u2500".encode()  # the menu's frame


def search(s, keyword):
    to_form(s)
    return s.key(b"\rKORAMAKE\r\r" + keyword + b"\x1b", 0.4)


def to_list(s):
    return search(s, b"FORMAT"), b"Writing a .RAW topic fil"


def to_topic(s):
    to_list(s)
    return s.key(b"\r", 0.3), "\u2554\u2550".encode()  # the window's double frame


def to_choice_bar(s):
    to_list(s)
    return s.key(b"\x1b", 0.3), b"Quit to DOS?"


def to_flash(s):
    # The flash stays about a second; the signal comes during that pause.
    to_form(s)
    mark = len(s.output)
    s.send(b"\rKORAMAKE\r\rNOSUCHWORD\x1b")
    return mark, b"SORRY, NO MATCHES"


SCREENS = [("form", to_form), ("menu", to_menu), ("pick list", to_list), ("topic window", to_topic),
           ("choice bar", to_choice_bar), ("flash", to_flash)]
SIGNALS = [signal.SIGTERM, signal.SIGINT, signal.SIGQUIT, signal.SIGHUP, None]  # None: the terminal closes


def run_case(koralook, workdir, screen, go_there, sig):
    label = f"{screen}, {signal.Signals(sig).name if sig else 'terminal closed'}"
    case_dir = tempfile.mkdtemp(dir=workdir)
    for extension in (".NDX", ".HLP"):
        shutil.copy(os.path.join(workdir, "SAMPLE" + extension), case_dir)
    s = Viewer_Session(koralook, case_dir, "SAMPLE")
    try:
        if not s.started():
            check(False, f"{label}: no banner")
            return
        mark, shown = go_there(s)
        if not s.read_until(lambda out: shown in out[mark:], 3.0):
            check(False, f"{label}: the screen did not come up")
            return
        started = time.monotonic()
        if sig is None:
            s.hang_up()
        else:
            os.kill(s.viewer_pid, sig)
        if not s.finish(3.0):
            check(False, f"{label}: the viewer did not end")
            return
        # At once, also from the flash's one-second pause (the bound leaves
        # room for a loaded machine and a sanitizer build, and stays below
        # that pause).
        check(time.monotonic() - started < 0.9, f"{label}: took {time.monotonic() - started:.2f} s to end")
        if sig is None:
            # Nothing can be read back from a closed terminal. The viewer sees
            # the hang-up on the terminal and, from the leader, the signal:
            # whichever comes first ends it with 129, also when the signal
            # comes after the terminal was given back.
            rc = s.file("rc")
            check(rc == str(128 + signal.SIGHUP), f"{label}: ended with {rc!r}")
        else:
            for fault in given_back_faults(s, 128 + sig):
                check(False, f"{label}: {fault}")
        check(s.file("err") == "", f"{label}: standard error {s.file('err')!r}")
    finally:
        s.kill()


def signals_in(screen, go_there):
    """Every signal in one screen: a case of its own, so the screens run in parallel."""
    def case(koralook, workdir):
        for sig in SIGNALS:
            run_case(koralook, workdir, screen, go_there, sig)
    return with_sample(case)


if __name__ == "__main__":
    sys.exit(run_cases({screen.replace(" ", "_"): signals_in(screen, go_there) for screen, go_there in SCREENS}))
