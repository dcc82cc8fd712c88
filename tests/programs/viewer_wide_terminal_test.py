#!/usr/bin/env python3
"""koralook in tmux, at 80 x 25 and in a terminal larger than its screen
(100 x 30), under tmux's own TERM: through the banner, the form, the title list scrolled row by row and by pages, a topic
and the quit question. What tmux shows (capture-pane) is the screen at the
top-left; what koralook wrote (pipe-pane), replayed through a terminal model
that fills erased and scrolled-in cells with the current background, or
scrolled-in rows with the default one (as kitty does), leaves every cell
past the 80th column and the 25th row blank in the default colours, and the
first 80 x 25 cells as the headless backend shows the screen (characters,
colours and the cursor) and as tmux does. Inside tmux the viewer lets
erases fill with the current background, as tmux does although its
terminfo entries have no bce: a case checks that this tmux does. Also:
Alt-M, which tmux sends as Esc and the letter, opens a choice field's
menu."""
import os
import shutil
import subprocess
import sys
import tempfile
import time

sys.dont_write_bytecode = True  # no cache folder in the source tree
HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(os.environ.get("KORA_SRC", os.path.join(HERE, "..", "..")), "bench"))
from koralook_pty import check, find_program, outcome, run_cases, SKIP  # noqa: E402
import fewest_bytes  # noqa: E402
from list_database import list_database  # noqa: E402
import terminal_model  # noqa: E402

# How terminals fill erased cells and the rows a scroll brings in (tmux
# erases in the current background; the rows a scroll brings in are drawn).
FILLS = {"erases and scrolls in the background": (True, True),
         "erases in the background, scrolls in the default colours": (True, False)}


class Tmux:
    def __init__(self, workdir, cols=100, rows=30):
        self.cols, self.rows = cols, rows
        self.socket = os.path.join(workdir, "tmux.sock")
        self.bytes = os.path.join(workdir, "bytes")
        self.marks = []  # (what, bytes written so far, tmux's text of the screen)

    def run(self, *args):
        return subprocess.run(["tmux", "-S", self.socket, *args], capture_output=True, text=True, timeout=10)

    def keys(self, *keys):
        self.run("send-keys", "-t", "wide", *keys)

    def pane(self):
        return self.run("capture-pane", "-p", "-t", "wide").stdout

    def wait_for(self, text, timeout=10.0):
        end = time.monotonic() + timeout
        while time.monotonic() < end:
            if text in self.pane():
                return True
            time.sleep(0.1)
        return False

    def settle(self):
        """Waits until koralook has written nothing for a while."""
        size = -1
        while True:
            time.sleep(0.3)
            now = os.path.getsize(self.bytes) if os.path.exists(self.bytes) else 0
            if now == size:
                return
            size = now

    def mark(self, what):
        self.settle()
        self.marks.append((what, os.path.getsize(self.bytes), self.pane()))

    def start(self, koralook, workdir, term, hide_tmux=False):
        self.run("kill-server")
        go = os.path.join(workdir, "go")
        if os.path.exists(go):
            os.remove(go)
        if os.path.exists(self.bytes):
            os.remove(self.bytes)
        self.marks = []
        # hide_tmux: as over ssh from tmux, where nothing in the environment
        # says tmux and TERM is the one its configuration gives.
        env = ("env -u TMUX " if hide_tmux else "") + (f"TERM={term} " if term else "")
        command = (f"cd '{workdir}' && while [ ! -e go ]; do sleep 0.05; done; "
                   f"{env}'{koralook}' WIDE; echo EXIT=$?; sleep 30")
        started = self.run("-f", "/dev/null", "new-session", "-d", "-s", "wide", "-x", str(self.cols), "-y", str(self.rows),
                           "-e", "LANG=C.UTF-8", command)
        check(started.returncode == 0, f"tmux did not start: {started.stderr}")
        self.run("pipe-pane", "-t", "wide", f"cat >> '{self.bytes}'")
        open(go, "w").close()
        return tmux_ok(self.wait_for("DATABASE CONTAINS"), "no banner")


def tmux_ok(condition, what):
    check(condition, what)
    return condition


def topics_database(koramake, folder, count=30):
    """count topics filed under WIDE with the keyword ITEM: a list longer
    than its window."""
    list_database(koramake, folder, "WIDE", [f"Topic number {n} of the list" for n in range(1, count + 1)])


# The walk: the keys as tmux sends them and as the headless script types
# them, and the text that shows the screen is up (None: no wait but for
# the output to settle).
WALK = [("banner", [], "", "DATABASE CONTAINS"),
        ("form", ["x"], '"x"', "DATABASE FILE TO SEARCH"),
        ("title list", ["Enter", "WIDE", "Enter", "Enter", "ITEM", "Escape"], 'Enter "WIDE" Enter Enter "ITEM" Esc',
         "Topic number 1 of")] + \
       [(f"title list, Down {k + 1}", ["Down"], "Down", None) for k in range(14)] + \
       [("title list, PgDn", ["PageDown"], "PgDn", None),
        ("title list, Up and PgUp", ["Up", "Up", "PageUp"], "Up Up PgUp", None),
        ("topic", ["Enter"], "Enter", "A second line."),
        ("topic closed", ["x"], '"x"', None),
        ("quit question", ["Escape"], "Esc", "Quit to DOS?")]


def walk(tmux):
    for what, keys, _, wait in WALK:
        if keys:
            tmux.keys(*keys)
        if wait is not None and not tmux_ok(tmux.wait_for(wait), f"no {what}"):
            return
        tmux.mark(what)
    tmux.keys("Right", "Enter")
    tmux_ok(tmux.wait_for("EXIT=0"), "YES did not end the viewer")


def headless_screens(koralook, workdir):
    """The screen at each mark of the walk, as the headless backend shows it."""
    script = "".join(f"{keys}\nsnapshot m{k}\n" for k, (_, _, keys, _) in enumerate(WALK))
    with open(os.path.join(workdir, "walk.keys"), "w") as f:
        f.write(script)
    shots = os.path.join(workdir, "shots") + "/"
    env = dict(os.environ, KORA_HEADLESS_KEYS=os.path.join(workdir, "walk.keys"), KORA_HEADLESS_SNAPSHOTS=shots)
    env.pop("NO_COLOR", None)
    subprocess.run([koralook, "WIDE"], cwd=workdir, env=env, capture_output=True, timeout=60)
    return [fewest_bytes.read_snapshot(os.path.join(shots, f"m{k}.txt")) for k in range(len(WALK))]


def outside_faults(terminal):
    faults = []
    for row in range(terminal.rows):
        for col in range(80 if row < 25 else 0, terminal.cols):
            cell = terminal.cells[row][col]
            if cell.glyph != " " or cell.style != terminal_model.Style():
                faults.append((row + 1, col + 1, cell.glyph, cell.style.bg))
    return faults


def replay(tmux, label, screens):
    """Feeds what koralook wrote to models of each kind of fill, checking
    every screen the walk marked against the headless one (characters,
    colours, cursor) and against tmux's."""
    data = open(tmux.bytes, "rb").read()
    for fill, (erase, scroll) in FILLS.items():
        # tmux repeats only ASCII characters for REP.
        terminal = terminal_model.Terminal(tmux.cols, tmux.rows, erase_background=erase, scroll_background=scroll,
                                           repeats="ascii")
        done = 0
        for (what, size, shown), screen in zip(tmux.marks, screens):
            terminal.feed(data[done:size])
            done = size
            where = f"{label}, {fill}, {what}"
            check(not terminal.faults, f"{where}: the model met {terminal.faults[:3]}")
            wrong = fewest_bytes.differences(terminal, screen)
            check(not wrong, f"{where}: not the headless screen: {wrong[:4]}")
            bad = outside_faults(terminal)
            check(not bad, f"{where}: cells outside the 80 x 25 screen are not blank (row, col, glyph, bg): {bad[:4]}")
            lines = shown.split("\n")
            for row in range(25):
                want = lines[row][:80].rstrip() if row < len(lines) else ""
                got = terminal.text(row)[:80].rstrip()
                if got != want:
                    check(False, f"{where}: row {row + 1} is {got!r}, tmux shows {want!r}")
                    break


def with_viewer(test, cols=100, rows=30):
    def case():
        if shutil.which("tmux") is None:
            print("tmux is not installed; skipping")
            sys.exit(SKIP)
        koralook, koramake = find_program("koralook"), find_program("koramake")
        workdir = tempfile.mkdtemp()
        tmux = Tmux(workdir, cols, rows)
        try:
            topics_database(koramake, workdir)
            test(tmux, koralook, workdir)
        finally:
            tmux.run("kill-server")
            shutil.rmtree(workdir, ignore_errors=True)
    return case


def test_walk(term, hide_tmux=False):
    def test(tmux, koralook, workdir):
        if tmux.start(koralook, workdir, term, hide_tmux):
            walk(tmux)
            label = (term or "TERM as tmux sets it") + (", TMUX unset" if hide_tmux else "")
            replay(tmux, label, headless_screens(koralook, workdir))
    return test


def test_alt_m(tmux, koralook, workdir):
    # Alt-M on a choice field of the form opens its menu.
    if not tmux.start(koralook, workdir, None):
        return
    tmux.keys("x")
    tmux_ok(tmux.wait_for("DATABASE FILE TO SEARCH"), "no form")
    tmux.keys(*["Enter"] * 7)
    time.sleep(0.3)
    tmux.keys("M-m", "Space")
    check(tmux.wait_for("\u2514\u2500"), "Alt-M did not open the menu")


def backgrounds(captured):
    """The background of each cell that `capture-pane -e` shows, row by
    row; its SGR carries over from one row to the next."""
    rows, bg = [], None
    for line in captured.split("\n"):
        cells, i = [], 0
        while i < len(line):
            if line.startswith("\x1b[", i):
                end = line.index("m", i)
                for p in line[i + 2:end].split(";"):
                    if p in ("0", "", "49"):
                        bg = None
                    elif p.isdigit() and 40 <= int(p) <= 47:
                        bg = int(p) - 40
                i = end + 1
            else:
                cells.append(bg)
                i += 1
        rows.append(cells)
    return rows


def test_tmux_erases_in_the_background(tmux, koralook, workdir):
    # ED, EL and ECH in a blue background, then a character in the last
    # column (capture-pane ends a line at its last written cell): each row
    # is blue from its first cell to its last.
    del koralook
    tmux.run("kill-server")
    erases = ("\\033[44m\\033[2J\\033[1;1H\\033[2K\\033[1;80Hx\\033[2;1H\\033[80X\\033[2;80Hx\\033[3;80Hx"
              "\\033[0m\\033[5;1HERASED")
    started = tmux.run("-f", "/dev/null", "new-session", "-d", "-s", "wide", "-x", "80", "-y", "25",
                       f"printf '{erases}'; sleep 30")
    if not tmux_ok(started.returncode == 0 and tmux.wait_for("ERASED"), "tmux did not run the erases"):
        return
    shown = backgrounds(tmux.run("capture-pane", "-p", "-e", "-t", "wide").stdout)
    for row, how in ((0, "EL"), (1, "ECH"), (2, "ED")):
        check(len(shown[row]) == 80 and set(shown[row]) == {4},
              f"row {row + 1} after {how} is not blue throughout: {shown[row]}")


CASES = {
    "walk_100x30": with_viewer(test_walk(None)),
    "walk_80x25": with_viewer(test_walk(None), 80, 25),
    # TERM promises REP; the terminal's answers tell tmux.
    "walk_80x25_as_over_ssh": with_viewer(test_walk("xterm-256color", hide_tmux=True), 80, 25),
    "alt_m": with_viewer(test_alt_m),
    "tmux_erases_in_the_background": with_viewer(test_tmux_erases_in_the_background, 80, 25),
}

if __name__ == "__main__":
    sys.exit(run_cases(CASES))
