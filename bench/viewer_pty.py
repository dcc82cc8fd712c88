#!/usr/bin/env python3
"""The viewer's cost in a pseudo-terminal, beside the widget programs
`dialog` and `whiptail` doing the same kinds of change: bytes written and
latency for a pick-list bar move, a one-row scroll, PgDn, one typed
character, opening and closing the topic window, the "Quit to DOS?"
toggle, the start-up's first byte, and the idle CPU and wake-ups. 80 x 25,
a list of 30 titles showing 10 rows.

    python3 bench/viewer_pty.py [--build DIR] [--meter PATH] [--runs N] [--seq]

--build is the build directory holding koralook and koramake (default
build), --meter the pseudo-terminal meter (default: ptymeter.py next to the
repository, in ../shared/tools). --seq adds what the viewer's bytes are spent
on. Programs that are not installed show as "-"."""
import argparse
import json
import os
import shutil
import statistics
import subprocess
import sys
import tempfile

sys.dont_write_bytecode = True  # no cache folder in the source tree
from list_database import list_database  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.dirname(HERE)
ITEMS = 30

# Targets in bytes (and ms, CPU seconds, wake-ups) for the viewer.
TARGETS = {"bar move": 100, "one-row scroll": 136, "PgDn": 300, "choice toggle": 36, "typed character": 12,
           "first byte ms": 5, "idle CPU s": 0, "idle wake-ups": 0}


def meter(ptymeter, command, keys, runs, quiet_ms=150, idle=3, cwd=None):
    args = [sys.executable, ptymeter, "--compact", "--runs", str(runs), "--quiet-ms", str(quiet_ms),
            "--idle", str(idle)]
    for key in keys:
        args.append(f"-k={key}")
    run = subprocess.run(args + ["--"] + command, capture_output=True, text=True, check=True, timeout=600,
                         cwd=cwd)
    return json.loads(run.stdout)["median"]


# 30 different titles of different lengths, the same in every program.
VERBS = ["Printing", "Saving files", "Opening", "Closing windows", "Searching", "Editing text"]
OBJECTS = ["a report", "with macros", "in batches", "on the network", "from DOS"]
TITLES = [f"{verb} {thing}" for verb in VERBS for thing in OBJECTS]


def sample_database(koramake, directory):
    """30 topics filed under BENCH with the keyword ITEM."""
    list_database(koramake, directory, "BENCH", TITLES[:ITEMS])


# The list keys: one bar move, eight more to the last visible row, the
# scroll, PgDn. Their phases, by position after the keys that lead there.
LIST_KEYS = ["@down"] * 10 + ["@pgdn"]


def list_figures(keys, first):
    return {"bar move": keys[first], "one-row scroll": keys[first + 9], "PgDn": keys[first + 10]}


def measure_viewer(ptymeter, build, runs, directory):
    koralook = os.path.join(build, "koralook")
    command = [koralook, "BENCH"]
    # The search clicks for every passing record (55 ms each, silent on a
    # terminal), so a phase ends only after two quiet seconds here.
    keys = ["x", r"\rBENCH\r\rITEM\x1b"] + LIST_KEYS + ["@enter", "x", "@esc", "@right", "@left"]
    m = meter(ptymeter, command, keys, runs, quiet_ms=2000, cwd=directory)
    k = m["keys"]
    figures = list_figures(k, 2)
    figures.update({"topic window open": k[13], "topic window close": k[14], "choice toggle": k[16]})
    form = meter(ptymeter, command, ["x", "A"], runs, cwd=directory)
    figures["typed character"] = form["keys"][1]
    # Idle twice: on the form and at "Quit to DOS?"; the worse counts.
    idle = {name: max(form["idle"][name], m["idle"][name]) for name in ("cpu_s", "ctx_switches")}
    return figures, m["startup"], idle


def measure_widgets(ptymeter, program, runs):
    if shutil.which(program) is None:
        return None
    menu_items = []
    for number in range(1, ITEMS + 1):
        menu_items += [str(number), TITLES[number - 1]]
    menu = meter(ptymeter, [program, "--menu", "Pick a topic", "18", "50", "10"] + menu_items, LIST_KEYS, runs)
    figures = list_figures(menu["keys"], 0)
    form = meter(ptymeter, [program, "--form", "Query", "12", "50", "2",
                            "Name:", "1", "1", "", "1", "10", "20", "0"] if program == "dialog" else
                 [program, "--inputbox", "Name:", "8", "40"], ["a"], runs)
    figures["typed character"] = form["keys"][0]
    yesno = meter(ptymeter, [program, "--yesno", "Quit to DOS?", "8", "30"], ["@right", "@left"], runs)
    figures["choice toggle"] = yesno["keys"][0]
    msgbox = meter(ptymeter, [program, "--msgbox", "A topic text.", "8", "30"], ["@enter"], runs)
    figures["topic window open"] = msgbox["startup"]
    figures["topic window close"] = msgbox["keys"][0]
    return figures, menu["startup"], menu["idle"]


ROWS = ["bar move", "one-row scroll", "PgDn", "typed character", "choice toggle", "topic window open",
        "topic window close"]
# The widget programs have no window over a screen that stays: their message
# box's start-up and end stand beside it, but are not the same change.
NOT_ALIKE = {"topic window open", "topic window close"}


def cell(phase):
    if phase is None:
        return "-"
    latency = phase.get("latency_ms", phase.get("first_byte_ms"))
    return f"{phase['bytes']} B / {latency:.1f} ms" if latency is not None else f"{phase['bytes']} B"


def ratio(ours, others):
    """Our bytes over the fewest any of the other programs needed."""
    best = [o["bytes"] for o in others if o is not None and o["bytes"] > 0]
    return f"{ours['bytes'] / min(best):.2f}" if best else "-"


def meter_floor(runs=10):
    """The first byte of /bin/echo: what starting any program costs under the
    meter on this machine now."""
    if METER is None:
        return "-"
    return f"{meter(METER, ['/bin/echo', 'x'], [], runs, quiet_ms=50, idle=0)['startup']['first_byte_ms']:.2f}"


METER = None


def print_table(viewer, widgets, show_seq):
    names = ["koralook"] + [name for name in widgets]
    print(f"{'change':<20} {'target':>7}  " + "  ".join(f"{n:>18}" for n in names) + "   ours/best peer")
    ours = viewer[0]
    for row in ROWS:
        others = [widgets[n][0].get(row) if widgets[n] else None for n in widgets]
        target = TARGETS.get(row, "")
        print(f"{row:<20} {target:>7}  {cell(ours[row]):>18}  "
              + "  ".join(f"{cell(o):>18}" for o in others)
              + f"   {'-' if row in NOT_ALIKE else ratio(ours[row], others):>14}")
    starts = [viewer[1]] + [widgets[n][1] if widgets[n] else None for n in widgets]
    idles = [viewer[2]] + [widgets[n][2] if widgets[n] else None for n in widgets]
    print(f"{'first byte ms':<20} {TARGETS['first byte ms']:>7}  "
          + "  ".join(f"{s['first_byte_ms'] if s else '-':>18}" for s in starts))
    floor = meter_floor()
    print(f"{'  (/bin/echo: ' + floor + ' ms)':<20}")
    print(f"{'start-up bytes':<20} {'':>7}  " + "  ".join(f"{s['bytes'] if s else '-':>18}" for s in starts))
    print(f"{'idle CPU s (3 s)':<20} {TARGETS['idle CPU s']:>7}  "
          + "  ".join(f"{i['cpu_s'] if i else '-':>18}" for i in idles))
    print(f"{'idle wake-ups':<20} {TARGETS['idle wake-ups']:>7}  "
          + "  ".join(f"{i['ctx_switches'] if i else '-':>18}" for i in idles))
    if show_seq:
        print("\nwhat koralook's bytes are spent on ([count, bytes] per kind):")
        for row in ROWS:
            print(f"  {row:<20} {json.dumps(ours[row].get('seq', {}))}")


def machine():
    model = "unknown processor"
    with open("/proc/cpuinfo") as info:
        for line in info:
            if line.startswith("model name"):
                model = line.split(":", 1)[1].strip()
                break
    return f"{model}, {os.cpu_count()} CPUs, Linux {os.uname().release}, load {os.getloadavg()[0]:.1f}"


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", default="build")
    parser.add_argument("--meter", default=os.path.join(REPO, "..", "shared", "tools", "ptymeter.py"))
    parser.add_argument("--runs", type=int, default=1)
    parser.add_argument("--seq", action="store_true")
    options = parser.parse_args()
    if not os.path.exists(options.meter):
        sys.exit(f"no pseudo-terminal meter at {options.meter} (give --meter)")
    global METER
    METER = options.meter
    directory = tempfile.mkdtemp()
    try:
        build = os.path.abspath(options.build)
        sample_database(os.path.join(build, "koramake"), directory)
        viewer = measure_viewer(options.meter, build, options.runs, directory)
        widgets = {name: measure_widgets(options.meter, name, options.runs) for name in ("dialog", "whiptail")}
    finally:
        shutil.rmtree(directory, ignore_errors=True)
    print(f"{machine()}; {options.runs} run(s), medians\n")
    print_table(viewer, widgets, options.seq)
    return 0


if __name__ == "__main__":
    sys.exit(main())
