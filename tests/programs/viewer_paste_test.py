#!/usr/bin/env python3
"""Pastes into koralook's query form on a pseudo-terminal. 500 letters
pasted into the DATE field (as a bracketed paste, and as one burst from a
terminal without bracketed paste) show " Illegal Character !" once: the
rest of the paste is dropped, also when a burst comes in two pieces, so the
viewer answers within about one box's time and takes the date typed after
it; a search from the same form still works. A paste that the fields take
is typed whole, a date with its slashes too."""
import os
import sys
import time

sys.dont_write_bytecode = True  # no cache folder in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from koralook_pty import check, run_cases, Viewer_Session, given_back_faults, with_sample  # noqa: E402

LETTERS = (b"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz" * 10)[:500]
UP = b"\x1bOA"  # the cursor keys in application mode
REFUSED = b"Illegal Character"
PICK_LIST = b"Writing a .RAW topic fil"


def bracketed(text):
    return b"\x1b[200~" + text + b"\x1b[201~"


def to_form(s):
    s.key(b"x", 0.3)
    return s.wait_for(b"DATABASE FILE TO SEARCH")


def search_and_quit(s, name):
    """From the first application field: a search that lists topics, then out."""
    mark = s.key(b"KORAMAKE\r\rFORMAT\x1b", 0.4)
    check(s.wait_for(PICK_LIST, mark), f"{name}: the search shows no pick list")
    mark = s.key(b"\x1b", 0.3)
    check(s.wait_for(b"Quit to DOS?", mark), f"{name}: Esc does not leave the pick list")
    s.key(b"\x1b[C\r")  # YES
    check(s.finish(), f"{name}: the viewer did not end")
    for fault in given_back_faults(s, 0):
        check(False, f"{name}: {fault}")


def letters_into_date(name, paste):
    def case(koralook, workdir):
        s = Viewer_Session(koralook, workdir, "SAMPLE")
        try:
            if not (s.started() and to_form(s)):
                check(False, f"{name}: the form is not shown")
                return
            s.key(b"\r" * 4, 0.3)  # from the first application field to DATE
            mark = len(s.output)
            started = time.monotonic()
            for piece in paste:
                s.send(piece)
                time.sleep(0.02)
            time.sleep(0.3)  # typed while the box is up
            s.send(b"123199")
            # A good date leaves the field, which draws it in its normal colours.
            shown = s.read_until(lambda out: b"12/31/99" in out[mark:], 10.0)
            took = time.monotonic() - started
            print(f"{name}: the date typed after the paste is shown {took:.2f} s after it")
            check(shown, f"{name}: the date typed after the paste is not shown")
            check(took < 3.0, f"{name}: the viewer answered only {took:.2f} s after the paste")
            s.settle(0.3)
            check(REFUSED in s.output[mark:], f"{name}: no refusal box")
            # Each box beeps once; a box that follows a box draws nothing new.
            beeps = s.output[mark:].count(b"\a")
            check(beeps == 1, f"{name}: {beeps} refusal boxes, expected 1")
            s.key(UP * 5, 0.3)  # from TITLE back to the first application field
            search_and_quit(s, name)
        finally:
            s.kill()
    return case


def paste_typed_whole(koralook, workdir):
    name = "paste typed whole"
    s = Viewer_Session(koralook, workdir, "SAMPLE")
    try:
        if not (s.started() and to_form(s)):
            check(False, f"{name}: the form is not shown")
            return
        mark = s.key(bracketed(b"KORAMAKE\r\rFORMAT"), 0.3)
        s.key(b"\x1b", 0.4)
        check(s.wait_for(PICK_LIST, mark), f"{name}: the pasted search shows no pick list")
        check(REFUSED not in s.output[mark:], f"{name}: a pasted key was refused")
    finally:
        s.kill()


def date_pasted_with_slashes(koralook, workdir):
    name = "date pasted with slashes"
    s = Viewer_Session(koralook, workdir, "SAMPLE")
    try:
        if not (s.started() and to_form(s)):
            check(False, f"{name}: the form is not shown")
            return
        s.key(b"\r" * 4, 0.3)  # from the first application field to DATE
        mark = s.key(bracketed(b"12/31/99\r"), 0.5)
        # A good date leaves the field, which draws it in its normal colours.
        check(s.read_until(lambda out: b"12/31/99" in out[mark:], 5.0), f"{name}: the date is not shown")
        s.settle(0.3)
        check(REFUSED not in s.output[mark:], f"{name}: a slash was refused")
        s.key(UP * 5, 0.3)  # from TITLE back to the first application field
        search_and_quit(s, name)
    finally:
        s.kill()


# The pieces in which the terminal sends a paste, a moment apart.
CASES = {
    "bracketed_letters_into_date": with_sample(letters_into_date("bracketed paste", [bracketed(LETTERS)])),
    "burst_of_letters_into_date": with_sample(letters_into_date("burst", [LETTERS])),
    "burst_in_two_pieces_into_date": with_sample(
        letters_into_date("burst in two pieces", [LETTERS[:300], LETTERS[300:]])),
    "paste_typed_whole": with_sample(paste_typed_whole),
    "date_pasted_with_slashes": with_sample(date_pasted_with_slashes),
}

if __name__ == "__main__":
    sys.exit(run_cases(CASES))
