"""A terminal model for replaying what a full-screen program wrote: the cells
(glyph and style) an xterm-family terminal would show after the bytes.

It knows the sequences such programs send: cursor moves (CUP, HVP, CHA, VPA,
CUU, CUD, CUF, CUB, CR, LF, BS, RI, NEL), erases (ED, EL, ECH), REP, scrolls
(SU, SD, IL, DL inside the scroll region, DECSTBM, and DECSLRM while DECLRMM
is on), ICH and DCH, SGR (16, 256 and 24-bit colours), DECSCUSR, DECTCEM,
autowrap (DECAWM), the alternate screen, and the modes and queries that
change no cell. Anything else is counted in `faults`.

How the terminal fills what an erase or a scroll leaves is a choice, since
terminals differ: `erase_background` (background colour erase) and
`scroll_background` (the rows a scroll brings in take the current
background). `repeats` says what REP repeats: "every" character, "ascii"
only (as tmux does), or "none" (GNU screen). Used by the benchmarks (bench/fewest_bytes.py) and by the
program tests that check what a terminal shows."""

DEFAULT = None  # the terminal's default colour


class Style:
    __slots__ = ("fg", "bg", "bold", "underline", "blink", "reverse")

    def __init__(self, fg=DEFAULT, bg=DEFAULT, bold=False, underline=False, blink=False, reverse=False):
        self.fg, self.bg, self.bold, self.underline, self.blink, self.reverse = fg, bg, bold, underline, blink, reverse

    def key(self):
        return (self.fg, self.bg, self.bold, self.underline, self.blink, self.reverse)

    def copy(self):
        return Style(*self.key())

    def __eq__(self, other):
        return self.key() == other.key()

    def __hash__(self):
        return hash(self.key())

    def __repr__(self):
        return f"Style{self.key()}"


class Cell:
    __slots__ = ("glyph", "style")

    def __init__(self, glyph=" ", style=None):
        self.glyph = glyph
        self.style = style if style is not None else Style()

    def __repr__(self):
        return f"Cell({self.glyph!r}, {self.style})"


# ANSI colour numbers 0-7 as the PC's (red and blue, cyan and brown swap).
PC_OF_ANSI = [0, 4, 2, 6, 1, 5, 3, 7]
VGA = [(0, 0, 0), (0, 0, 170), (0, 170, 0), (0, 170, 170), (170, 0, 0), (170, 0, 170), (170, 85, 0),
       (170, 170, 170), (85, 85, 85), (85, 85, 255), (85, 255, 85), (85, 255, 255), (255, 85, 85),
       (255, 85, 255), (255, 255, 85), (255, 255, 255)]


class Terminal:
    def __init__(self, cols=80, rows=25, erase_background=True, scroll_background=True, repeats="every"):
        self.cols, self.rows = cols, rows
        self.repeats = repeats
        self.erase_background = erase_background
        self.scroll_background = scroll_background
        self.cells = [[Cell() for _ in range(cols)] for _ in range(rows)]
        self.row = self.col = 0
        self.pending_wrap = False
        self.style = Style()
        self.top, self.bottom = 0, rows - 1
        self.left, self.right = 0, cols - 1
        self.lrmm = False
        self.autowrap = True
        self.cursor_visible = True
        self.cursor_shape = None  # the DECSCUSR parameter last set
        self.last_glyph = None
        self.faults = []
        self._pending = b""

    # ---- What shows -------------------------------------------------------

    def text(self, row):
        return "".join(cell.glyph for cell in self.cells[row])

    # ---- Feeding ----------------------------------------------------------

    def feed(self, data):
        data = self._pending + data
        self._pending = b""
        i = 0
        n = len(data)
        while i < n:
            b = data[i]
            if b == 0x1B:
                end = self._escape(data, i)
                if end is None:  # unfinished: wait for the rest
                    self._pending = data[i:]
                    return
                i = end
            elif b < 0x20 or b == 0x7F:
                self._control(b)
                i += 1
            else:
                length = 4 if b >= 0xF0 else 3 if b >= 0xE0 else 2 if b >= 0xC0 else 1
                if i + length > n:
                    self._pending = data[i:]
                    return
                self._put(data[i:i + length].decode("utf-8", "replace"))
                i += length

    def _control(self, b):
        if b == 0x0D:
            self.col = self.left if self.lrmm and self.col >= self.left else 0
            self.pending_wrap = False
        elif b == 0x0A or b == 0x0B or b == 0x0C:
            self._line_feed()
        elif b == 0x08:
            self.col = max(self.col - 1, 0)
            self.pending_wrap = False
        elif b == 0x07:
            pass
        elif b == 0x09:
            self.col = min((self.col // 8 + 1) * 8, self.cols - 1)
        else:
            self.faults.append(f"control byte {b}")

    def _line_feed(self):
        self.pending_wrap = False
        if self.row == self.bottom:
            self._scroll_up(1)
        elif self.row < self.rows - 1:
            self.row += 1

    def _reverse_index(self):
        self.pending_wrap = False
        if self.row == self.top:
            self._scroll_down(1)
        elif self.row > 0:
            self.row -= 1

    def _put(self, glyph):
        if self.pending_wrap and self.autowrap:
            self.col = self.left if self.lrmm else 0
            self._line_feed()
        self.pending_wrap = False
        self.cells[self.row][self.col] = Cell(glyph, self.style.copy())
        self.last_glyph = glyph
        edge = self.right if self.lrmm and self.col <= self.right else self.cols - 1
        if self.col < edge:
            self.col += 1
        else:
            self.pending_wrap = True

    # ---- Fills --------------------------------------------------------------

    def _blank(self, background):
        style = Style(bg=self.style.bg) if background else Style()
        return Cell(" ", style)

    def _erased(self):
        return self._blank(self.erase_background)

    def _scrolled_in(self):
        return self._blank(self.scroll_background)

    def _erase(self, row, first, last):
        for col in range(max(first, 0), min(last, self.cols - 1) + 1):
            self.cells[row][col] = self._erased()

    def _scroll_up(self, lines, top=None, bottom=None):
        top = self.top if top is None else top
        bottom = self.bottom if bottom is None else bottom
        left, right = (self.left, self.right) if self.lrmm else (0, self.cols - 1)
        for _ in range(min(lines, bottom - top + 1)):
            for r in range(top, bottom):
                self.cells[r][left:right + 1] = self.cells[r + 1][left:right + 1]
            self.cells[bottom][left:right + 1] = [self._scrolled_in() for _ in range(right - left + 1)]

    def _scroll_down(self, lines, top=None, bottom=None):
        top = self.top if top is None else top
        bottom = self.bottom if bottom is None else bottom
        left, right = (self.left, self.right) if self.lrmm else (0, self.cols - 1)
        for _ in range(min(lines, bottom - top + 1)):
            for r in range(bottom, top, -1):
                self.cells[r][left:right + 1] = self.cells[r - 1][left:right + 1]
            self.cells[top][left:right + 1] = [self._scrolled_in() for _ in range(right - left + 1)]

    # ---- Escape sequences ---------------------------------------------------

    def _escape(self, data, i):
        """Acts on the escape sequence at i; the index after it, or None when
        it is not complete yet."""
        if i + 1 >= len(data):
            return None
        kind = data[i + 1]
        if kind == ord("["):
            return self._csi(data, i)
        if kind in (ord("P"), ord("]"), ord("_"), ord("^"), ord("X")):  # strings: no cell changes
            end = data.find(b"\x1b\\", i + 2)
            bel = data.find(b"\x07", i + 2) if kind == ord("]") else -1
            ends = [e for e in (end, bel) if e >= 0]
            if not ends:
                return None
            e = min(ends)
            return e + (2 if e == end else 1)
        if kind in (ord("("), ord(")"), ord("*"), ord("+"), ord("#"), ord(" ")):
            return i + 3 if i + 2 < len(data) else None
        if kind == ord("M"):
            self._reverse_index()
        elif kind == ord("D"):
            self._line_feed()
        elif kind == ord("E"):
            self.col = 0
            self._line_feed()
        elif kind in (ord("="), ord(">"), ord("7"), ord("8"), ord("\\")):
            if kind == ord("7"):
                self._saved = (self.row, self.col, self.style.copy())
            elif kind == ord("8") and hasattr(self, "_saved"):
                self.row, self.col, self.style = self._saved[0], self._saved[1], self._saved[2].copy()
        else:
            self.faults.append(f"ESC {chr(kind)!r}")
        return i + 2

    def _csi(self, data, i):
        j = i + 2
        n = len(data)
        private = b""
        while j < n and 0x3C <= data[j] <= 0x3F:
            private += data[j:j + 1]
            j += 1
        start = j
        while j < n and (0x30 <= data[j] <= 0x39 or data[j] in (ord(";"), ord(":"))):
            j += 1
        params_text = data[start:j].decode()
        inter = b""
        while j < n and 0x20 <= data[j] <= 0x2F:
            inter += data[j:j + 1]
            j += 1
        if j >= n:
            return None
        final = chr(data[j])
        params = [int(p) if p else 0 for p in params_text.replace(":", ";").split(";")] if params_text else []
        self._act(private.decode(), params, inter.decode(), final)
        return j + 1

    @staticmethod
    def _p(params, k, default):
        return params[k] if k < len(params) and params[k] != 0 else default

    def _act(self, private, params, inter, final):
        p = self._p
        if private:
            self._private(private, params, inter, final)
            return
        if inter == " " and final == "q":
            self.cursor_shape = p(params, 0, 0) if params else 0
            return
        if inter:
            if not (inter == "$" and final == "p"):
                self.faults.append(f"CSI {inter}{final}")
            return
        if final != "m":
            self.pending_wrap = False
        handler = getattr(self, "_csi_" + final, None) if final.isalpha() or final == "@" else None
        if final == "@":
            handler = self._csi_ich
        if handler is None:
            if final not in "nc":  # queries change nothing
                self.faults.append(f"CSI {final}")
            return
        handler(params)
        self.row = min(max(self.row, 0), self.rows - 1)
        self.col = min(max(self.col, 0), self.cols - 1)

    def _private(self, private, params, inter, final):
        if private == "?" and final in "hl" and not inter:
            on = final == "h"
            for mode in params:
                if mode == 25:
                    self.cursor_visible = on
                elif mode == 7:
                    self.autowrap = on
                elif mode == 69:
                    self.lrmm = on
                    if not on:
                        self.left, self.right = 0, self.cols - 1
                elif mode == 1049 or mode == 47 or mode == 1047:
                    self.cells = [[Cell() for _ in range(self.cols)] for _ in range(self.rows)]
        # other private modes and queries (DECRQM, ...) change no cell

    # Cursor moves.
    def _csi_H(self, params):
        self.row = self._p(params, 0, 1) - 1
        self.col = self._p(params, 1, 1) - 1

    _csi_f = _csi_H

    def _csi_G(self, params):
        self.col = self._p(params, 0, 1) - 1

    def _csi_d(self, params):
        self.row = self._p(params, 0, 1) - 1

    def _csi_A(self, params):
        floor = self.top if self.row >= self.top else 0
        self.row = max(self.row - self._p(params, 0, 1), floor)

    def _csi_B(self, params):
        ceiling = self.bottom if self.row <= self.bottom else self.rows - 1
        self.row = min(self.row + self._p(params, 0, 1), ceiling)

    def _csi_C(self, params):
        self.col = min(self.col + self._p(params, 0, 1), self.cols - 1)

    def _csi_D(self, params):
        self.col = max(self.col - self._p(params, 0, 1), 0)

    # Erases.
    def _csi_J(self, params):
        mode = params[0] if params else 0
        if mode == 2 or mode == 3:
            for r in range(self.rows):
                self._erase(r, 0, self.cols - 1)
        elif mode == 0:
            self._erase(self.row, self.col, self.cols - 1)
            for r in range(self.row + 1, self.rows):
                self._erase(r, 0, self.cols - 1)
        elif mode == 1:
            for r in range(self.row):
                self._erase(r, 0, self.cols - 1)
            self._erase(self.row, 0, self.col)

    def _csi_K(self, params):
        mode = params[0] if params else 0
        if mode == 0:
            self._erase(self.row, self.col, self.cols - 1)
        elif mode == 1:
            self._erase(self.row, 0, self.col)
        else:
            self._erase(self.row, 0, self.cols - 1)

    def _csi_X(self, params):
        self._erase(self.row, self.col, self.col + self._p(params, 0, 1) - 1)

    def _csi_b(self, params):
        if self.last_glyph is None:
            self.faults.append("REP with nothing to repeat")
            return
        if self.repeats == "none" or (self.repeats == "ascii" and ord(self.last_glyph[0]) >= 0x80):
            return
        for _ in range(self._p(params, 0, 1)):
            self._put(self.last_glyph)

    # Scrolls and insertions.
    def _csi_S(self, params):
        self._scroll_up(self._p(params, 0, 1))

    def _csi_T(self, params):
        self._scroll_down(self._p(params, 0, 1))

    def _csi_L(self, params):
        if self.top <= self.row <= self.bottom:
            self._scroll_down(self._p(params, 0, 1), self.row, self.bottom)
            self.col = 0

    def _csi_M(self, params):
        if self.top <= self.row <= self.bottom:
            self._scroll_up(self._p(params, 0, 1), self.row, self.bottom)
            self.col = 0

    def _csi_P(self, params):
        count = self._p(params, 0, 1)
        line = self.cells[self.row]
        del line[self.col:self.col + count]
        line.extend(self._erased() for _ in range(self.cols - len(line)))

    def _csi_ich(self, params):
        count = self._p(params, 0, 1)
        line = self.cells[self.row]
        for _ in range(count):
            line.insert(self.col, self._erased())
        del line[self.cols:]

    def _csi_r(self, params):
        top, bottom = self._p(params, 0, 1) - 1, self._p(params, 1, self.rows) - 1
        if 0 <= top < bottom < self.rows:
            self.top, self.bottom = top, bottom
        else:
            self.faults.append("bad scroll region")
        self.row = self.col = 0

    def _csi_s(self, params):
        if not self.lrmm:
            self._saved = (self.row, self.col, self.style.copy())
            return
        left, right = self._p(params, 0, 1) - 1, self._p(params, 1, self.cols) - 1
        if 0 <= left < right < self.cols:
            self.left, self.right = left, right
        else:
            self.faults.append("bad left and right margins")
        self.row = self.col = 0

    # Colours and attributes.
    def _csi_m(self, params):
        params = params or [0]
        k = 0
        s = self.style
        while k < len(params):
            v = params[k]
            if v == 0:
                s = Style()
            elif v == 1:
                s.bold = True
            elif v == 22:
                s.bold = False
            elif v == 4:
                s.underline = True
            elif v == 24:
                s.underline = False
            elif v == 5:
                s.blink = True
            elif v == 25:
                s.blink = False
            elif v == 7:
                s.reverse = True
            elif v == 27:
                s.reverse = False
            elif 30 <= v <= 37:
                s.fg = PC_OF_ANSI[v - 30]
            elif 90 <= v <= 97:
                s.fg = 8 + PC_OF_ANSI[v - 90]
            elif v == 39:
                s.fg = DEFAULT
            elif 40 <= v <= 47:
                s.bg = PC_OF_ANSI[v - 40]
            elif 100 <= v <= 107:
                s.bg = 8 + PC_OF_ANSI[v - 100]
            elif v == 49:
                s.bg = DEFAULT
            elif v in (38, 48) and k + 1 < len(params):
                colour = None
                if params[k + 1] == 5 and k + 2 < len(params):
                    index = params[k + 2]
                    if index < 16:
                        colour = PC_OF_ANSI[index % 8] + (8 if index >= 8 else 0)
                    else:
                        colour = ("256", index)
                    k += 2
                elif params[k + 1] == 2 and k + 4 < len(params):
                    rgb = tuple(params[k + 2:k + 5])
                    colour = VGA.index(rgb) if rgb in VGA else ("rgb", rgb)
                    k += 4
                if v == 38:
                    s.fg = colour
                else:
                    s.bg = colour
            else:
                self.faults.append(f"SGR {v}")
            k += 1
        self.style = s
