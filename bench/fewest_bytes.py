#!/usr/bin/env python3
"""The viewer's screen changes against the fewest bytes that could make them.

Runs koralook in a pseudo-terminal with the meter (../shared/tools/ptymeter.py)
through the bench's screens (the banner, the query form, the title list, a
bar move, a one-row scroll, PgDn, the topic window, "Quit to DOS?"),
replays what it wrote through a terminal model (terminal_model.py), checks
that the replayed screen after each change is the screen the headless
backend shows at that point (characters, colours and the cursor), and then
costs each change: the fewest bytes a writer could make it with, choosing
per row among cursor moves (CUP, CHA, CUF, CUB, CR, LF), writing cells again,
colour changes (the shortest SGR), erases (ECH, EL; coloured only where
terminfo promises background colour erase), the terminal's repeat
sequence (REP, where its entry has `rep`), the row erased whole first, a
clear of the whole screen in one colour first, and a scroll of a band of
rows (SU and SD where the entry has indn and rin; the rows coming in are
drawn, as their fill is not the same in every terminal). Each plan is made
as bytes and replayed too, so the fewest is known to draw the screen.

    python3 bench/fewest_bytes.py [--build DIR] [--meter PATH] [--term TERM] [--answers xterm|tmux]
                                  [--show] [--keep DIR]

The meter answers no question of the terminal's, so koralook runs under
answering_terminal.py, which answers as an xterm (or as tmux: REP of ASCII
only, erases in the current background, as with TMUX set).

Prints one line per change: koralook's bytes, the fewest, and their ratio;
--show adds both byte strings, --keep keeps the run in DIR (and costs the
run kept there, if any, without running again). The exit status is 1 when
a replayed screen is not the headless one."""
import argparse
import copy
import functools
import os
import re
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.dont_write_bytecode = True
import terminal_model  # noqa: E402
from viewer_pty import sample_database  # noqa: E402

# Each step: a name (None: a step on the way, not costed), the key as the
# meter types it, and as the headless script does.
STEPS = [("the start-up banner", None, None),
         ("banner → query form", "x", '"x"'),
         (None, r"\r", "Enter"),
         ("typed character", "B", '"B"'),
         (None, r"ENCH\r\rITEM", '"ENCH" Enter Enter "ITEM"'),
         ("Esc on the form → the title list", "@esc", "Esc"),
         ("bar move", "@down", "Down")] + \
        [(None, "@down", "Down")] * 8 + \
        [("one-row scroll", "@down", "Down"),
         ("PgDn", "@pgdn", "PgDn"),
         ("topic window open", "@enter", "Enter"),
         ("topic window close", "x", '"x"'),
         ('the title list → "Quit to DOS?"', "@esc", "Esc"),
         ("choice toggle", "@right", "Right")]

# ---- The terminal's capabilities, from its terminfo entry --------------------


def capabilities(term, answers):
    def flag(name):
        return subprocess.run(["tput", "-T", term, name], capture_output=True).returncode == 0

    def string(name):
        run = subprocess.run(["tput", "-T", term, name], capture_output=True)
        return run.returncode == 0 and bool(run.stdout)
    # tmux erases in the current background although its entries have no
    # bce, and repeats only ASCII.
    tmux = answers == "tmux"
    return {"bce": flag("bce") or tmux, "rep": string("rep") and not tmux, "indn": string("indn"),
            "rin": string("rin"), "repeats": "ascii" if tmux else "every"}


# ---- Screens ------------------------------------------------------------------

def pc_style(attr):
    """The model's style of a PC colour attribute."""
    return terminal_model.Style(fg=attr & 15, bg=(attr >> 4) & 7, blink=bool(attr & 0x80))


def read_snapshot(path):
    """(rows of 80 glyphs, rows of 80 attributes, cursor (col, row) 0-based
    or None when hidden) of a headless snapshot file."""
    lines = open(path, encoding="utf-8").read().split("\n")
    head = re.match(r"== .*; cursor (\d+),(\d+) (\w+)", lines[0])
    glyphs = [list(line[3:-1]) for line in lines[1:26]]
    attrs = [[int(line[3 + 2 * k:5 + 2 * k], 16) for k in range(80)] for line in lines[27:52]]
    cursor = None if head.group(3) == "hidden" else (int(head.group(1)) - 1, int(head.group(2)) - 1)
    return glyphs, attrs, cursor


def headless_screens(koralook, directory):
    script = "".join(f"snapshot s{k - 1}\n{headless}\n" for k, (_, _, headless) in enumerate(STEPS) if headless)
    script += f"snapshot s{len(STEPS) - 1}\n"
    keys = os.path.join(directory, "keys.txt")
    with open(keys, "w") as f:
        f.write(script)
    shots = os.path.join(directory, "shots") + "/"
    env = dict(os.environ, KORA_HEADLESS_KEYS=keys, KORA_HEADLESS_SNAPSHOTS=shots)
    env.pop("NO_COLOR", None)
    subprocess.run([koralook, "BENCH"], cwd=directory, env=env, capture_output=True, timeout=120)
    return [read_snapshot(os.path.join(shots, f"s{k}.txt")) for k in range(len(STEPS))]


def differences(terminal, screen):
    """Where the replayed terminal differs from the headless screen."""
    glyphs, attrs, cursor = screen
    found = []
    for row in range(25):
        for col in range(80):
            cell = terminal.cells[row][col]
            want = pc_style(attrs[row][col])
            if cell.glyph != glyphs[row][col]:
                found.append(f"row {row + 1} col {col + 1}: {cell.glyph!r} for {glyphs[row][col]!r}")
            elif cell.glyph == " " and (cell.style.bg, cell.style.reverse) != (want.bg, False):
                found.append(f"row {row + 1} col {col + 1}: background {cell.style.bg} for {want.bg}")
            elif cell.glyph != " " and cell.style != want:
                found.append(f"row {row + 1} col {col + 1}: {cell.style} for {want}")
    shown = (terminal.col, terminal.row) if terminal.cursor_visible else None
    if shown != cursor:
        found.append(f"cursor {shown} for {cursor}")
    return found


# ---- The fewest bytes of a change ----------------------------------------------
#
# Every plan is made as bytes, not only costed, and the fewest is replayed
# through the terminal model, so that it is known to draw the screen.

# A style as the plans see it: (fg, bg, blink); None for unknown.
ANSI = [0, 4, 2, 6, 1, 5, 3, 7]
PLAIN = (None, None, False)


def colour_param(colour, background):
    if colour is None:
        return "49" if background else "39"
    if background:
        return str(40 + ANSI[colour & 7])
    return str((90 if colour >= 8 else 30) + ANSI[colour & 7])


@functools.lru_cache(maxsize=None)
def sgr(was, now):
    """The shortest SGR from style was (None: unknown) to now."""
    if was == now:
        return b""
    reset = [p for p in ["5" if now[2] else ""] if p]
    reset += [colour_param(now[0], False)] if now[0] is not None else []
    reset += [colour_param(now[1], True)] if now[1] is not None else []
    best = ("\x1b[0;" + ";".join(reset) + "m") if reset else "\x1b[m"
    if was is not None:
        delta = []
        if was[2] != now[2]:
            delta.append("5" if now[2] else "25")
        if was[0] != now[0]:
            delta.append(colour_param(now[0], False))
        if was[1] != now[1]:
            delta.append(colour_param(now[1], True))
        if len("\x1b[" + ";".join(delta) + "m") < len(best):
            best = "\x1b[" + ";".join(delta) + "m"
    return best.encode()


def csi(n, final):
    """CSI n final, n left out when it is 1."""
    return ("\x1b[" + ("" if n == 1 else str(n)) + final).encode()


def horizontal(p, c):
    """From column p (None: unknown) to column c of the same row: CR, CHA,
    CUF or CUB, the shortest."""
    if p == c:
        return b""
    best = b"\r" if c == 0 else ("\x1b[" + str(c + 1) + "G").encode()
    if p is not None:
        step = csi(c - p, "C") if c > p else csi(p - c, "D")
        if len(step) < len(best):
            best = step
    return best


def cup(row, col):
    if col == 0:
        return b"\x1b[H" if row == 0 else ("\x1b[" + str(row + 1) + "H").encode()
    return ("\x1b[" + str(row + 1) + ";" + str(col + 1) + "H").encode()


def move(at, row, col):
    """From the cursor at (row, col or None) (at None: unknown) to (row, col)."""
    best = cup(row, col)
    if at is None:
        return best
    r, p = at
    if r == row:
        vertical = b""
    elif row > r:
        vertical = csi(row - r, "B")
        if row - r <= 3:
            vertical = b"\n" * (row - r)
    else:
        vertical = b"\x1bM" if row == r - 1 else csi(r - row, "A")
    h = horizontal(p, col)
    candidate = h + vertical if h == b"\r" else vertical + h
    return candidate if len(candidate) < len(best) else best


class Costing:
    """Plans turning one screen (rows of cells (glyph, style), None where
    unknown) into another on a terminal with the given capabilities."""

    def __init__(self, caps):
        self.caps = caps

    def row(self, r, was, now, entries):
        """The best end states after row r: {(cursor, style): (cost, bytes)},
        from entry states of the same form; cursor (row, col or None): the
        row drawn as it is, or erased whole first (EL in a background of its
        blanks) where the terminal's row is no wider than the PC's."""
        result = self.row_drawn(r, was[r], now[r], entries)
        changed = sum(1 for c in range(80) if was[r][c] is None or not same(was[r][c], now[r][c]))
        if changed < 8:
            return result
        counts = {}
        for glyph, style in now[r]:
            if glyph == " " and (self.caps["bce"] or style[1] is None):
                counts[style[1]] = counts.get(style[1], 0) + 1
        for bg in sorted(counts, key=counts.get, reverse=True)[:2]:
            cleared = {}
            for (cursor, style), (cost, text) in entries.items():
                fill = (style[0] if style else None, bg, style[2] if style else False)
                text = text + move(cursor, r, 0) + sgr(style, fill) + b"\x1b[K"
                key = ((r, 0), fill)
                if key not in cleared or len(text) < cleared[key][0]:
                    cleared[key] = (len(text), text)
            erased = [(" ", (None, bg, False))] * 80
            for key, value in self.row_drawn(r, erased, now[r], prune(cleared)).items():
                if key not in result or value[0] < result[key][0]:
                    result[key] = value
        return prune(result)

    def row_drawn(self, r, old, cells, entries):
        """The row drawn over what it shows (old)."""
        changed = [old[c] is None or not same(old[c], cells[c]) for c in range(80)]
        if not any(changed):
            return entries
        first = changed.index(True)
        styles = {cell[1] for cell in cells} | {style for _, style in entries}
        # states[c]: {(cursor column in the row, style): (cost, parent, bytes)}
        states = [dict() for _ in range(81)]

        def relax(c, key, parent, piece):
            cost = parent[0] + len(piece)
            if cost < states[c].get(key, (1 << 30,))[0]:
                states[c][key] = (cost, parent, piece)

        runs = self.runs(cells)
        blanks = self.blank_runs(cells)
        for c in range(80):
            if c <= first:
                # The first write: from where an entry left the cursor.
                for (cursor, style), (cost, text) in entries.items():
                    relax(c, (c, style), (cost, None, text), move(cursor, r, c))
            for (p, style), state in list(states[c].items()):
                if not changed[c]:
                    relax(c + 1, (p, style), state, b"")
                moved = horizontal(p, c)
                glyph, want = cells[c]
                encoded = glyph.encode()
                if glyph != " ":
                    options = {want}
                else:
                    # A blank shows only its background: any style with it.
                    options = {t for t in styles if t is not None and t[1] == want[1]}
                    if style is not None:
                        options.add((style[0], want[1], style[2]))
                for t in options:
                    lead = moved + sgr(style, t)
                    after = c + 1 if c + 1 < 80 else None
                    relax(c + 1, (after, t), state, lead + encoded)
                    # A run of one glyph, or of blanks of one background.
                    k = blanks[c] if glyph == " " else runs[c]
                    if self.caps["rep"] and k >= 2 and (t == want or glyph == " "):
                        after = c + k if c + k < 80 else None
                        relax(c + k, (after, t), state, lead + encoded + csi(k - 1, "b"))
                    if glyph == " " and (self.caps["bce"] or t[1] is None):
                        k = blanks[c]
                        for length in range(2, k + 1):
                            relax(c + length, (c, t), state, lead + csi(length, "X"))
                        if c + k == 80:
                            relax(80, (c, t), state, lead + b"\x1b[K")
        result = {}
        for (p, style), state in states[80].items():
            pieces = []
            while state[1] is not None:
                pieces.append(state[2])
                state = state[1]
            entry_cost, _, entry_text = state
            text = entry_text + b"".join(reversed(pieces))
            key = ((r, p), style)
            if key not in result or len(text) < len(result[key][1]):
                result[key] = (len(text), text)
        return prune(result)

    @staticmethod
    def runs(cells):
        """runs[c]: how many cells from c on have cell c's glyph and style."""
        runs = [1] * 80
        for c in range(78, -1, -1):
            if cells[c] == cells[c + 1]:
                runs[c] = runs[c + 1] + 1
        return runs

    @staticmethod
    def blank_runs(cells):
        """blank_runs[c]: how many blanks of cell c's background from c on."""
        runs = [0] * 81
        for c in range(79, -1, -1):
            if cells[c][0] != " ":
                continue
            joined = c < 79 and cells[c + 1][0] == " " and cells[c + 1][1][1] == cells[c][1][1]
            runs[c] = 1 + (runs[c + 1] if joined else 0)
        return runs

    def change(self, was, now, cursor, style, final):
        """The fewest bytes from screen was (terminal cursor and style) to now,
        the cursor left at final (row, col), or anywhere when None."""
        plans = [(b"", was, cursor, style)]
        # A clear of the whole screen in one background first.
        backgrounds = {}
        for row in now:
            for glyph, st in row:
                if glyph == " ":
                    backgrounds[st[1]] = backgrounds.get(st[1], 0) + 1
        for bg in sorted(backgrounds, key=backgrounds.get, reverse=True)[:3] + [None]:
            if bg is not None and not self.caps["bce"]:
                continue
            fill = (style[0] if style else None, bg, False) if bg is not None else PLAIN
            cleared = [[(" ", fill)] * 80 for _ in range(25)]
            plans.append((sgr(style, fill) + b"\x1b[2J", cleared, cursor, fill))
        plans += self.scroll_plans(was, now, style)
        return min((lead + self.diff(screen, now, at, st, final) for lead, screen, at, st in plans), key=len)

    def diff(self, was, now, cursor, style, final):
        states = {(cursor, style): (0, b"")}
        for r in range(25):
            states = self.row(r, was, now, states)
        ends = [text + (move(at, *final) if final else b"") for (at, _), (_, text) in states.items()]
        return min(ends, key=len)

    def scroll_plans(self, was, now, style):
        """A band of rows moved by a few lines: the scroll (a region, SU or
        LF, or SD or RI, and the region given back, which homes the cursor),
        the rows it brings in unknown."""
        plans = []
        def differing(a, b):
            return sum(1 for c in range(80) if b[c] is None or not same(b[c], a[c]))

        for shift in (1, -1, 2, -2, 3, -3):
            # The rows the scroll brings closer to what they should show.
            rows = [r for r in range(25) if 0 <= r + shift < 25 and
                    differing(now[r], was[r + shift]) < differing(now[r], was[r])]
            if len(rows) < 2:
                continue
            top, bottom = (rows[0], rows[-1] + shift) if shift > 0 else (rows[0] + shift, rows[-1])
            moved = [row[:] for row in was]
            lines = abs(shift)
            if shift > 0:
                moved[top:bottom + 1 - lines] = was[top + lines:bottom + 1]
                exposed = range(bottom - lines + 1, bottom + 1)
                step = csi(lines, "S") if self.caps["indn"] else move((top, 0), bottom, 0) + b"\n" * lines
            else:
                moved[top + lines:bottom + 1] = was[top:bottom + 1 - lines]
                exposed = range(top, top + lines)
                step = csi(lines, "T") if self.caps["rin"] else b"\x1bM" * lines
            for r in exposed:
                moved[r] = [None] * 80
            region = ("\x1b[" + str(top + 1) + ";" + str(bottom + 1) + "r").encode()
            plans.append((region + step + b"\x1b[r", moved, (0, 0), style))
        return plans


def same(was, now):
    if was == now:
        return True
    return was[0] == " " and now[0] == " " and was[1][1] == now[1][1]


def prune(states, keep=12):
    return dict(sorted(states.items(), key=lambda item: item[1][0])[:keep])


# The set-up of the modes and the queries, which come before the first frame.
SETUP = re.compile(rb"\x1b\[\?[0-9;]*[hl]|\x1b[=>]|\x1b\[\?[0-9]*\$p|\x1bP\$q q\x1b\\|\x1b\[c|\x1b\[>0q"
                   rb"|\x1b\[H(?:\xe2\x94\x80|-)\x1b\[b\x1b\[6n")


def split_setup(data):
    pos = 0
    while True:
        match = SETUP.match(data, pos)
        if not match:
            return data[:pos], data[pos:]
        pos = match.end()


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", default="build")
    parser.add_argument("--meter", default=os.path.join(HERE, "..", "..", "shared", "tools", "ptymeter.py"))
    parser.add_argument("--term", default="xterm-256color")
    parser.add_argument("--answers", choices=["xterm", "tmux"], default="xterm",
                        help="the terminal whose answers koralook gets (tmux: also TMUX set)")
    parser.add_argument("--show", action="store_true", help="print the bytes of each change and of its fewest")
    parser.add_argument("--keep", help="keep the run in this folder, and cost the run kept there if there is one")
    options = parser.parse_args()
    build = os.path.abspath(options.build)
    koralook = os.path.join(build, "koralook")
    caps = capabilities(options.term, options.answers)
    directory = options.keep or tempfile.mkdtemp()
    try:
        dump = os.path.join(directory, "dump")
        if not os.path.isdir(dump):
            os.makedirs(directory, exist_ok=True)
            sample_database(os.path.join(build, "koramake"), directory)
            keys = [key for _, key, _ in STEPS if key]
            answering = [sys.executable, os.path.join(HERE, "answering_terminal.py"), "--as", options.answers, "--"]
            env = ["--env", "TMUX=bench,1,0"] if options.answers == "tmux" else []
            args = [sys.executable, options.meter, "--compact", "--idle", "0", "--quiet-ms", "2500", "--term",
                    options.term, "--dump", dump] + env + [f"-k={key}" for key in keys] + ["--"] + answering + [
                        koralook, "BENCH"]
            subprocess.run(args, cwd=directory, capture_output=True, check=True, timeout=600)
        screens = headless_screens(koralook, directory)
        return report(dump, screens, caps, options.term, options.show)
    finally:
        if not options.keep:
            shutil.rmtree(directory, ignore_errors=True)


def report(dump, screens, caps, term, show=False):
    """Replays each change, checks it against the headless screen, and
    costs it from the headless screen before it; 1 when a check failed."""
    terminal = terminal_model.Terminal(80, 25, erase_background=caps["bce"], scroll_background=False,
                                       repeats=caps["repeats"])
    costing = Costing(caps)
    print(f"TERM={term}: bce {caps['bce']}, rep {caps['rep']}, indn/rin {caps['indn']}; the rows a scroll "
          "brings in are filled with the default colours")
    print(f"{'change':<36} {'koralook':>9} {'fewest':>7} {'ratio':>6}")
    faults = 0
    for k, (name, _, _) in enumerate(STEPS):
        data = open(os.path.join(dump, "run1-startup.out" if k == 0 else f"run1-key{k:02d}.out"), "rb").read()
        if k == 0:
            setup, data = split_setup(data)
            terminal.feed(setup)
        # The fewest bytes start from the screen as it should be, the cursor
        # and colours as koralook left them.
        replica = copy.deepcopy(terminal)
        if k > 0:
            set_cells(replica, screens[k - 1])
        before = [[None] * 80 for _ in range(25)] if k == 0 else target_screen(screens[k - 1])
        cursor = (terminal.row, terminal.col) if k else None
        style = cost_style(terminal.style) if k else None
        terminal.feed(data)
        wrong = terminal.faults + differences(terminal, screens[k])
        if wrong:
            faults += 1
            print(f"  {name or 'step ' + str(k)}: the replayed screen is not the headless one: {wrong[:4]}")
            terminal.faults.clear()
            set_cells(terminal, screens[k])  # the next change starts right
        if name is None:
            continue
        final = (terminal.row, terminal.col) if terminal.cursor_visible else None
        plan = costing.change(before, target_screen(screens[k]), cursor, style, final)
        if terminal.cursor_shape != replica.cursor_shape:
            plan += f"\x1b[{terminal.cursor_shape} q".encode()
        if terminal.cursor_visible != replica.cursor_visible:
            plan += b"\x1b[?25h" if terminal.cursor_visible else b"\x1b[?25l"
        wrong = replayed_wrong(replica, plan, screens[k])
        if wrong:
            faults += 1
            print(f"  {name}: the fewest bytes do not draw the screen: {wrong[:4]}")
        print(f"{name:<36} {len(data):>7} B {len(plan):>5} B {len(data) / len(plan):>5.2f}")
        if show:
            print(f"    koralook: {data!r}\n    fewest:   {plan!r}")
    return 1 if faults else 0


def set_cells(terminal, screen):
    """The terminal's first 80 x 25 cells as the headless screen has them."""
    glyphs, attrs, _ = screen
    for r in range(25):
        for c in range(80):
            terminal.cells[r][c] = terminal_model.Cell(glyphs[r][c], pc_style(attrs[r][c]))


def target_screen(screen):
    """A headless screen as the plans' cells."""
    glyphs, attrs, _ = screen
    return [[(glyphs[r][c], (attrs[r][c] & 15, (attrs[r][c] >> 4) & 7, bool(attrs[r][c] & 0x80)))
             for c in range(80)] for r in range(25)]


def replayed_wrong(replica, plan, screen):
    """What is wrong on the screen after the replica terminal took plan."""
    replica.feed(plan)
    return replica.faults + differences(replica, screen)


def cost_style(s):
    return (s.fg if isinstance(s.fg, int) else None, s.bg if isinstance(s.bg, int) else None, s.blink)


def cost_screen(terminal):
    """The model's screen as the cost model's cells: (glyph, (fg, bg, blink))."""
    return [[(cell.glyph, cost_style(cell.style)) for cell in row[:80]] for row in terminal.cells[:25]]


if __name__ == "__main__":
    sys.exit(main())
