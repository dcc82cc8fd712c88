#!/usr/bin/env python3
"""The mouse in koralook's pick list on a pseudo-terminal: a left click
(pressed and let go) or a left button held for a while and then let go
leaves the list working, so Esc still leaves it; the right button opens
the topic under the bar, also when its press and release arrive together."""
import os
import sys

sys.dont_write_bytecode = True  # no cache folder in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from koralook_pty import check, run_cases, Viewer_Session, given_back_faults, with_sample  # noqa: E402

LEFT_DOWN, LEFT_UP = b"\x1b[<0;40;13M", b"\x1b[<0;40;13m"
RIGHT_DOWN, RIGHT_UP = b"\x1b[<2;40;13M", b"\x1b[<2;40;13m"
TOPIC_FRAME = "\u2554".encode()  # the topic window's double corner


def to_list(s):
    s.key(b"x", 0.3)
    mark = s.key(b"\rKORAMAKE\r\rFORMAT\x1b", 0.5)
    return s.wait_for(b"Writing a .RAW topic fil", mark)


def left_button(name, held):
    def case(koralook, workdir):
        s = Viewer_Session(koralook, workdir, "SAMPLE")
        try:
            check(s.started() and to_list(s), f"{name}: the pick list is not shown")
            s.key(LEFT_DOWN, held)
            s.key(LEFT_UP, 0.3)
            mark = s.key(b"\x1b", 0.3)
            if not s.wait_for(b"Quit to DOS?", mark):
                check(False, f"{name}: Esc no longer leaves the list")
                return
            s.key(b"\x1b[C\r")  # YES
            check(s.finish(), f"{name}: the viewer did not end")
            for fault in given_back_faults(s, 0):
                check(False, f"{name}: {fault}")
        finally:
            s.kill()
    return case


def right_button(name, click):
    """A click whose press and release come in one read still counts."""
    def case(koralook, workdir):
        s = Viewer_Session(koralook, workdir, "SAMPLE")
        try:
            check(s.started() and to_list(s), f"{name}: the pick list is not shown")
            mark = len(s.output)
            for report in click:
                s.key(report, 0.1)
            check(s.wait_for(TOPIC_FRAME, mark), f"{name}: no topic window")
            s.key(b"x", 0.3)  # closes the topic
            mark = s.key(b"\x1b", 0.3)
            check(s.wait_for(b"Quit to DOS?", mark), f"{name}: Esc no longer leaves the list")
        finally:
            s.kill()
    return case


# name, how long the left button is held down on the list
LEFT_CASES = [("left click", 0.1), ("left button held", 0.7)]
RIGHT_CASES = [("right button", [RIGHT_DOWN, RIGHT_UP]), ("quick right click", [RIGHT_DOWN + RIGHT_UP])]


if __name__ == "__main__":
    cases = {name: left_button(name, held) for name, held in LEFT_CASES}
    cases.update({name: right_button(name, click) for name, click in RIGHT_CASES})
    sys.exit(run_cases({name.replace(" ", "_"): with_sample(case) for name, case in cases.items()}))
