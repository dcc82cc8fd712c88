// The diffing renderer: video memory to the fewest bytes that show it.
#include "platform/terminal/screen_writer.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace pc::terminal {

namespace {

// The part of a style that SGR carries (an invisible cell is drawn as a
// blank in the plain style).
Cell_Style Sgr_Part(Cell_Style style) {
    style.invisible = false;
    return style;
}

uint32_t Cell_Value(const uint8_t* cells, int index) {
    return static_cast<uint32_t>(cells[index * 2] | cells[index * 2 + 1] << 8);
}

}  // namespace

std::string Cursor_Give_Back(bool shape_sent, int reported, const std::string& reset) {
    if (!shape_sent) return {};
    if (reported >= 0) return "\x1b[" + std::to_string(reported) + " q";
    return reset;
}

Screen_Writer::Screen_Writer() : glyphs_(Glyphs(false)) {}

void Screen_Writer::Set_Options(const Writer_Options& options) {
    if (options.ascii != options_.ascii || options.truecolor != options_.truecolor ||
        options.colours != options_.colours) {
        Invalidate();
    }
    options_ = options;
    glyphs_ = Glyphs(options.ascii);
}

namespace {

template <typename T>
Writer_Options With(Writer_Options options, T Writer_Options::*field, T value) {
    options.*field = value;
    return options;
}

}  // namespace

void Screen_Writer::Set_Truecolor(bool on) { Set_Options(With(options_, &Writer_Options::truecolor, on)); }
void Screen_Writer::Set_Ascii(bool on) { Set_Options(With(options_, &Writer_Options::ascii, on)); }
void Screen_Writer::Set_Background_Erase(bool on) {
    Set_Options(With(options_, &Writer_Options::background_erase, on));
}
void Screen_Writer::Set_Repeat(bool on) { Set_Options(With(options_, &Writer_Options::repeat, on)); }
void Screen_Writer::Set_Scroll_Count(bool on) { Set_Options(With(options_, &Writer_Options::scroll_count, on)); }
void Screen_Writer::Set_Cursor_Shapes(bool on) { Set_Options(With(options_, &Writer_Options::cursor_shapes, on)); }
void Screen_Writer::Set_Colours(int colours) { Set_Options(With(options_, &Writer_Options::colours, colours)); }

// The style as SGR carries it: an invisible cell is drawn as a blank in
// the plain style, and with 8 colours a bright foreground is bold.
Cell_Style Screen_Writer::Wire_Style(const Cell_Style& wanted) const {
    Cell_Style style = Sgr_Part(wanted);
    if (options_.colours < 16 && !options_.truecolor && style.fg >= 8) {
        style.fg = static_cast<int16_t>(style.fg - 8);
        style.bold = true;
    }
    return style;
}

void Screen_Writer::Set_Terminal_Size(int cols, int rows) {
    cols_ = cols > 0 ? cols : Width;
    rows_ = rows > 0 ? rows : Height;
    Invalidate();
}

// Whether the cursor's shape was set stays known: it decides what the end
// gives back.
void Screen_Writer::Invalidate() {
    const bool shape_sent = state_.shape_sent;
    state_ = Terminal_State{};
    state_.shape_sent = shape_sent;
}

int Screen_Writer::Visible_Cols() const { return std::min(cols_, Width); }

// The rows of the band; the diff and the scrolls see the band as the
// screen, its first row as row 0.
int Screen_Writer::Visible_Rows() const { return band_.rows; }

std::string Screen_Writer::Size_Notice() const { return band_.notice ? Size_Notice_Text(cols_, rows_) : std::string(); }

// The shorter of a change from the current style and a reset followed by
// the style (the only way from an unknown one).
void Screen_Writer::Set_Style(const Cell_Style& wanted, std::string& out) {
    const Cell_Style style = Wire_Style(wanted);
    if (state_.style_known && style == state_.style) return;
    const std::string from_plain = Sgr_Change(Cell_Style{}, style, options_.truecolor);
    std::string params = from_plain.empty() ? std::string() : "0;" + from_plain;
    if (state_.style_known) {
        std::string change = Sgr_Change(state_.style, style, options_.truecolor);
        if (change.size() < params.size() || (change.size() == params.size() && !params.empty()))
            params = std::move(change);
    }
    out += "\x1b[";
    out += params;
    out += 'm';
    state_.style = style;
    state_.style_known = true;
}

// What a blank of style wanted is drawn in: only what shows on a blank
// (the background, reverse, underline) must be the blank's, so the rest of
// the current style stays.
Cell_Style Screen_Writer::Blank_Style(const Cell_Style& wanted) const {
    Cell_Style style = state_.style_known ? state_.style : Cell_Style{};
    style.bg = wanted.bg;
    style.reverse = wanted.reverse;
    style.underline = wanted.underline;
    style.invisible = false;
    return style;
}

void Screen_Writer::Put_Glyph(uint8_t ch, const Cell_Style& style, std::string& out) {
    out += style.invisible ? " " : glyphs_[ch];
    ++state_.at_col;
    // After the terminal's last column the cursor stays in its row (autowrap
    // is off), but where in it differs from terminal to terminal.
    if (state_.at_col >= cols_) state_.at_col = -1;
}

// The unchanged cells from the cursor up to col of its row, written again
// in the style in (as SGR carries it), when that is shorter than limit
// bytes; empty when it is not (or a cell does not look the same in it).
std::string Screen_Writer::Cells_Again(int row, int col, const uint8_t* cells, const Cell_Style& in,
                                       std::size_t limit) const {
    std::string again;
    for (int c = state_.at_col; c < col; ++c) {
        if (again.size() >= limit) return {};
        const uint8_t* cell = cells + (row * Width + c) * 2;
        const Cell_Style style = Style_Of(cell[1], monochrome_);
        const bool blank = Blank_Look(Cell_Value(cells, row * Width + c)) >= 0;
        const bool looks_so =
            blank && style.bg == in.bg && style.reverse == in.reverse && style.underline == in.underline;
        if (!(Wire_Style(style) == in) && !looks_so) return {};
        again += blank ? " " : glyphs_[cell[0]];
    }
    return again.size() < limit ? again : std::string();
}

// The shortest way from where the terminal cursor is to (row, col), both
// 0-based: a move, or writing the cells in between again when they are
// unchanged and look the same in the current style, or in next, the style
// the write after the move sets anyway. The scroll region is the whole
// screen here, so a line feed above the last row never scrolls.
void Screen_Writer::Move_To(int row, int col, const uint8_t* cells, std::string& out, const Cell_Style* next) {
    if (row == state_.at_row && col == state_.at_col) return;
    const std::string move = Shortest_Move(state_.at_row, state_.at_col, row, col);
    if (cells != nullptr && state_.at_row >= 0 && state_.at_col >= 0 && row == state_.at_row && col > state_.at_col) {
        std::string again =
            state_.style_known ? Cells_Again(row, col, cells, state_.style, move.size()) : std::string();
        if (again.empty() && next != nullptr) {
            again = Cells_Again(row, col, cells, Wire_Style(*next), move.size());
            if (!again.empty()) Set_Style(*next, out);
        }
        if (!again.empty()) {
            out += again;
            state_.at_col = col;
            return;
        }
    }
    out += move;
    state_.at_row = row;
    state_.at_col = col;
}

// How a cell looks when it shows nothing: its background and the underline
// and reverse that show on a blank too; -1 when it shows a character or is
// unknown.
int Screen_Writer::Blank_Look(uint32_t value) const {
    if (value == Unknown) return -1;
    if (value == Default_Blank) return 0;
    const uint8_t ch = static_cast<uint8_t>(value & 0xFF);
    if (!monochrome_ && ch != ' ' && ch != 0) return -1;  // only mode 7 has invisible characters
    const Cell_Style style = Style_Of(static_cast<uint8_t>(value >> 8), monochrome_);
    if (!style.invisible && ch != ' ' && ch != 0) return -1;
    return (style.bg + 1) | (style.reverse ? 0x100 : 0) | (style.underline ? 0x200 : 0);
}

// Blanks in this style are what an erase leaves (the terminal takes only
// the background colour for erased cells, and only with background erase).
bool Screen_Writer::Erasable(const Cell_Style& style) const {
    return !style.reverse && !style.underline && (options_.background_erase || style.bg < 0);
}

bool Screen_Writer::Unchanged(int index, const uint8_t* cells) const {
    const uint32_t was = state_.cells[static_cast<std::size_t>(index)];
    const uint32_t now = Cell_Value(cells, index);
    if (was == now) return true;
    const int look = Blank_Look(now);
    return look >= 0 && look == Blank_Look(was);
}

// Row col starts a changed blank: writes the run of blanks that look alike
// from there as spaces, as ECH or as EL, whichever is shortest. Returns the
// first column after what it covered, or col when the cell is no erasable
// blank.
int Screen_Writer::Write_Blank_Run(int row, int col, const uint8_t* cells, std::string& out) {
    const int cols = Visible_Cols();
    const int first = row * Width;
    const int look = Blank_Look(Cell_Value(cells, first + col));
    const Cell_Style style = Style_Of(cells[(first + col) * 2 + 1], monochrome_);
    if (look < 0 || !Erasable(style)) return col;
    int end = col;
    int last_changed = col;
    bool more_changes = false;
    while (end < cols && Blank_Look(Cell_Value(cells, first + end)) == look) {
        if (state_.unknown || !Unchanged(first + end, cells)) last_changed = end;
        ++end;
    }
    for (int c = end; c < cols && !more_changes; ++c) more_changes = state_.unknown || !Unchanged(first + c, cells);
    const int span = last_changed - col + 1;
    const std::string count = span == 1 ? std::string() : std::to_string(span);
    // An erase leaves the cursor where it was; the next change then needs
    // a longer move than after the spaces.
    const std::size_t erase_cost = count.size() + 3 + (more_changes ? count.size() + 3 : 0);
    // EL clears to the terminal's edge: only where that is the PC screen's.
    const bool to_edge = end == cols && cols_ <= Width;
    const Cell_Style blank_style = Blank_Style(style);
    Move_To(row, col, cells, out, &blank_style);
    Set_Style(Blank_Style(style), out);
    int covered = last_changed + 1;
    // A blank and a repeat of it leave the cursor after the run, as spaces do.
    const std::size_t repeat_cost = options_.repeat && span > 1 ? 1 + Csi_Count(span - 1, 'b').size() : SIZE_MAX;
    const std::size_t write_cost = std::min<std::size_t>(static_cast<std::size_t>(span), repeat_cost);
    if (to_edge && 3 < std::min(write_cost, erase_cost)) {
        out += "\x1b[K";
        covered = cols;
    } else if (erase_cost < write_cost) {
        out += "\x1b[" + count + "X";
    } else if (repeat_cost < static_cast<std::size_t>(span)) {
        Put_Glyph(' ', style, out);
        out += Csi_Count(span - 1, 'b');
        state_.at_col += span - 1;
        if (state_.at_col >= cols_) state_.at_col = -1;
    } else {
        for (int c = col; c < covered; ++c) Put_Glyph(' ', style, out);
    }
    for (int c = col; c < covered; ++c)
        state_.cells[static_cast<std::size_t>(first + c)] = Cell_Value(cells, first + c);
    return covered;
}

// The cell at col was just written: the cells after it that are the
// same go out as a repeat of it (REP) where that is shorter than writing
// them. Returns the first column after what was written.
int Screen_Writer::Repeat_Run(int row, int col, const uint8_t* cells, std::string& out) {
    if (!options_.repeat || state_.at_col < 0) return col + 1;
    const int first = row * Width;
    const uint32_t value = Cell_Value(cells, first + col);
    int end = col + 1;
    while (end < Visible_Cols() && Cell_Value(cells, first + end) == value) ++end;
    while (end > col + 1 && Unchanged(first + end - 1, cells)) --end;
    const int count = end - col - 1;
    if (count < 1) return col + 1;
    const std::string repeat = Csi_Count(count, 'b');
    const bool blank = Blank_Look(value) >= 0;
    const std::size_t glyph = std::strlen(blank ? " " : glyphs_[value & 0xFF]);
    if (repeat.size() >= static_cast<std::size_t>(count) * glyph) return col + 1;
    out += repeat;
    std::fill_n(state_.cells.begin() + first + col + 1, count, value);
    state_.at_col += count;
    if (state_.at_col >= cols_) state_.at_col = -1;
    return end;
}

// The row's changed cells, left to right: runs of blanks erased where that
// is shorter, the rest written (repeated where that is shorter).
void Screen_Writer::Draw_Row(int row, const uint8_t* cells, std::string& out) {
    const int cols = Visible_Cols();
    for (int col = 0; col < cols;) {
        const int index = row * Width + col;
        if (!state_.unknown && Unchanged(index, cells)) {
            ++col;
            continue;
        }
        const int after = Write_Blank_Run(row, col, cells, out);
        if (after > col) {
            col = after;
            continue;
        }
        state_.cells[static_cast<std::size_t>(index)] = Cell_Value(cells, index);
        const uint8_t* cell = cells + index * 2;
        const Cell_Style style = Style_Of(cell[1], monochrome_);
        const bool blank = Blank_Look(Cell_Value(cells, index)) >= 0;
        const Cell_Style wanted = blank ? Blank_Style(style) : style;
        Move_To(row, col, cells, out, &wanted);
        Set_Style(blank ? Blank_Style(style) : style, out);
        Put_Glyph(blank ? ' ' : cell[0], style, out);
        col = Repeat_Run(row, col, cells, out);
    }
}

// The blank a row that changed much might be erased to first (EL in the
// colour most of its erasable blanks have), or Unknown when that cannot
// pay or would colour columns past the PC screen.
uint32_t Screen_Writer::Row_Fill(int row, const uint8_t* cells) const {
    if (cols_ > Width) return Unknown;
    const int first = row * Width;
    int changed = 0;
    for (int c = 0; c < Visible_Cols() && changed < 8; ++c) changed += Unchanged(first + c, cells) ? 0 : 1;
    if (changed < 8) return Unknown;
    std::array<int, 256> blanks{};
    for (int c = 0; c < Visible_Cols(); ++c) {
        const uint32_t value = Cell_Value(cells, first + c);
        if (Blank_Look(value) >= 0 && Erasable(Style_Of(static_cast<uint8_t>(value >> 8), monochrome_))) {
            ++blanks[value >> 8];
        }
    }
    const auto most = std::max_element(blanks.begin(), blanks.end());
    if (*most < 8) return Unknown;
    return ' ' | static_cast<uint32_t>(most - blanks.begin()) << 8;
}

// A row is drawn as it is, or erased whole first where that is shorter:
// both are tried from the same state, and the shorter one's is kept.
void Screen_Writer::Diff_Row(int row, const uint8_t* cells, std::string& out) {
    const uint32_t fill = Row_Fill(row, cells);
    if (fill == Unknown) {
        Draw_Row(row, cells, out);
        return;
    }
    const Terminal_State before = state_;
    std::string plain;
    Draw_Row(row, cells, plain);
    const Terminal_State after_plain = state_;

    state_ = before;
    std::string cleared;
    Move_To(row, 0, nullptr, cleared);
    Set_Style(Blank_Style(Style_Of(static_cast<uint8_t>(fill >> 8), monochrome_)), cleared);
    cleared += "\x1b[K";
    std::fill_n(state_.cells.begin() + row * Width, Width, fill);
    Draw_Row(row, cells, cleared);
    if (plain.size() <= cleared.size()) {
        state_ = after_plain;
        out += plain;
    } else {
        out += cleared;
    }
}

void Screen_Writer::Diff(const uint8_t* cells, std::string& out) {
    const int rows = Visible_Rows();
    for (int row = 0; row < rows; ++row) Diff_Row(row, cells, out);
}

// How many cells changed, counted up to enough.
int Screen_Writer::Changed_Cells(const uint8_t* cells, int enough) const {
    int changed = 0;
    for (int r = 0; r < Visible_Rows() && changed < enough; ++r) {
        for (int c = 0; c < Visible_Cols(); ++c) changed += Unchanged(r * Width + c, cells) ? 0 : 1;
    }
    return changed;
}

// Fills the diagonal of differ (cells in which each row differs from the
// row shown in its place) and returns the span of rows that changed, or
// {-1, -1}. Only that span can gain from a scroll: an unchanged row outside
// it never joins a band.
std::pair<int, int> Screen_Writer::Changed_Rows(const uint8_t* cells, Row_Differences& differ) const {
    int first_changed = -1, last_changed = -1;
    for (int r = 0; r < Visible_Rows(); ++r) {
        int count = 0;
        for (int c = 0; c < Visible_Cols(); ++c) count += Unchanged(r * Width + c, cells) ? 0 : 1;
        differ[static_cast<std::size_t>(r)][static_cast<std::size_t>(r)] = count;
        if (count == 0) continue;
        if (first_changed < 0) first_changed = r;
        last_changed = r;
    }
    return {first_changed, last_changed};
}

// differ[r][q] for the changed rows r and every other shown row q.
void Screen_Writer::Shifted_Differences(const uint8_t* cells, int first, int last, Row_Differences& differ) const {
    std::array<int, Width * Height> look{}, shown_look{};
    for (std::size_t i = 0; i < static_cast<std::size_t>(Visible_Rows() * Width); ++i) {
        look[i] = Blank_Look(Cell_Value(cells, static_cast<int>(i)));
        shown_look[i] = Blank_Look(state_.cells[i]);
    }
    for (int r = first; r <= last; ++r) {
        for (int q = 0; q < Visible_Rows(); ++q) {
            if (q == r) continue;
            int count = 0;
            for (int c = 0; c < Visible_Cols(); ++c) {
                const auto now = static_cast<std::size_t>(r * Width + c);
                const auto was = static_cast<std::size_t>(q * Width + c);
                const bool same = state_.cells[was] == Cell_Value(cells, static_cast<int>(now)) ||
                                  (look[now] >= 0 && look[now] == shown_look[was]);
                count += same ? 0 : 1;
            }
            differ[static_cast<std::size_t>(r)][static_cast<std::size_t>(q)] = count;
        }
    }
}

// The bands that a scroll by shift rows helps, with the cells each spares:
// runs of changed rows no worse for the scroll, trimmed to those it helps.
void Screen_Writer::Bands_For_Shift(int shift, int first, int last, const Row_Differences& differ,
                                    std::vector<std::pair<int, Scroll>>& found) const {
    const int rows = Visible_Rows();
    const auto at = [&](int r, int q) { return differ[static_cast<std::size_t>(r)][static_cast<std::size_t>(q)]; };
    const auto no_worse = [&](int row) {
        const int from = row + shift;
        return from >= 0 && from < rows && at(row, from) <= at(row, row);
    };
    int r = first;
    while (r <= last) {
        if (!no_worse(r)) {
            ++r;
            continue;
        }
        int band_first = -1, band_last = -1, spared = 0;
        for (; r <= last && no_worse(r); ++r) {
            const int gain = at(r, r) - at(r, r + shift);
            if (gain == 0) continue;
            if (band_first < 0) band_first = r;
            band_last = r;
            spared += gain;
        }
        if (spared == 0) continue;
        found.emplace_back(spared, shift > 0 ? Scroll{band_first, band_last + shift, shift}
                                             : Scroll{band_first + shift, band_last, shift});
    }
}

// Bands of rows that are closer to the shown rows a few lines lower or
// higher than to the rows in their place, best first: those that would
// spare the most rewritten cells. What still differs after the scroll is
// diffed as usual. With fewer than two changed rows no scroll can pay,
// which keeps small changes cheap.
std::vector<Screen_Writer::Scroll> Screen_Writer::Scroll_Candidates(const uint8_t* cells) const {
    Row_Differences differ{};
    const auto [first, last] = Changed_Rows(cells, differ);
    if (first < 0 || first == last) return {};
    Shifted_Differences(cells, first, last, differ);
    std::vector<std::pair<int, Scroll>> found;  // cells spared, band
    const int rows = Visible_Rows();
    for (int shift = -(rows - 1); shift <= rows - 1; ++shift)
        if (shift != 0) Bands_For_Shift(shift, first, last, differ, found);
    std::stable_sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    std::vector<Scroll> best;
    for (std::size_t k = 0; k < found.size() && k < 3; ++k) best.push_back(found[k].second);
    return best;
}

// Scrolls the band inside a scroll region: SU and SD where the terminal
// has them, else line feeds at its bottom move the content up and reverse
// index at its top moves it down. What the terminal
// puts in the rows that come in differs (the current background, or the
// default one), so they are unknown and drawn afresh; in the default
// colours all terminals agree, so a scroll that runs in them (always on a
// terminal wider than the PC screen, whose columns past it must stay in
// the default colours) brings in blanks in the default colours.
void Screen_Writer::Apply_Scroll(const Scroll& scroll, std::string& out) {
    const int lines = std::abs(scroll.shift);
    const int exposed_first = scroll.shift > 0 ? scroll.bottom - lines + 1 : scroll.top;

    // A band as high as the terminal needs no region: the terminal's own
    // margins are its edges.
    const bool region = scroll.top > 0 || scroll.bottom < rows_ - 1;
    if (region) {
        out += "\x1b[" + std::to_string(scroll.top + 1) + ";" + std::to_string(scroll.bottom + 1) + "r";
        state_.at_row = state_.at_col = 0;  // setting the region homes the cursor
    }
    if (cols_ > Width) Set_Style(Cell_Style{}, out);
    const bool default_fill = state_.style_known && state_.style == Cell_Style{};
    if (options_.scroll_count) {
        // SU and SD scroll the region wherever the cursor is.
        out += Csi_Count(lines, scroll.shift > 0 ? 'S' : 'T');
    } else {
        Move_To(scroll.shift > 0 ? scroll.bottom : scroll.top, 0, nullptr, out);
        for (int k = 0; k < lines; ++k) out += scroll.shift > 0 ? "\n" : "\x1bM";
    }
    if (region) {
        out += "\x1b[r";
        state_.at_row = state_.at_col = 0;
    }

    const auto row_of = [&](int r) { return state_.cells.begin() + r * Width; };
    if (scroll.shift > 0) {
        std::copy(row_of(scroll.top + lines), row_of(scroll.bottom + 1), row_of(scroll.top));
    } else {
        std::copy_backward(row_of(scroll.top), row_of(scroll.bottom + 1 - lines), row_of(scroll.bottom + 1));
    }
    std::fill(row_of(exposed_first), row_of(exposed_first + lines), default_fill ? Default_Blank : Unknown);
}

// over_a_row: the row showed part of the picture, so what the notice does
// not cover is cleared (after a clear of the screen it is blank already).
void Screen_Writer::Draw_Notice(bool over_a_row, std::string& out) {
    const std::string notice = Size_Notice();
    if (notice.empty()) return;
    Move_To(rows_ - 1, 0, nullptr, out);
    Cell_Style style;
    style.reverse = true;
    Set_Style(style, out);
    out += notice;
    if (over_a_row && static_cast<int>(notice.size()) < cols_) {
        Set_Style(Cell_Style{}, out);
        out += "\x1b[K";
    }
    state_.at_row = state_.at_col = -1;
}

void Screen_Writer::Place_Cursor(const Cursor_View& cursor, int rows, int cols, std::string& out) {
    const bool visible =
        !Hidden_Cursor(cursor.shape) && cursor.row >= 0 && cursor.row < rows && cursor.col >= 0 && cursor.col < cols;
    if (visible) {
        const int block = Block_Cursor(cursor.shape, monochrome_) ? 1 : 0;
        if (block != state_.cursor_block && options_.cursor_shapes) {
            out += block ? "\x1b[1 q" : "\x1b[3 q";  // blinking, like the PC's
            state_.shape_sent = true;
        }
        state_.cursor_block = block;
        Move_To(cursor.row, cursor.col, nullptr, out);
    }
    if (static_cast<int>(visible) != state_.cursor_visible) out += visible ? "\x1b[?25h" : "\x1b[?25l";
    state_.cursor_visible = visible ? 1 : 0;
}

// The changed cells, then the cursor.
void Screen_Writer::Render_Changes(const uint8_t* cells, const Cursor_View& cursor, std::string& out) {
    Diff(cells, out);
    Place_Cursor(cursor, Visible_Rows(), Visible_Cols(), out);
}

// The blanks a clear of the screen may leave: the default colours always;
// with background erase, on a terminal no larger than the PC screen (a
// clear reaches every cell of the terminal), the two erasable blanks the
// frame has most of.
std::vector<uint32_t> Screen_Writer::Clear_Fills(const uint8_t* cells) const {
    std::vector<uint32_t> fills{Default_Blank};
    if (!options_.background_erase || cols_ > Width || rows_ > Height) return fills;
    std::array<int, 256> blanks{};
    for (int i = 0; i < Visible_Rows() * Width; ++i) {
        if (i % Width >= Visible_Cols()) continue;
        const uint32_t value = Cell_Value(cells, i);
        if (Blank_Look(value) >= 0 && Erasable(Style_Of(static_cast<uint8_t>(value >> 8), monochrome_))) {
            ++blanks[value >> 8];
        }
    }
    for (int k = 0; k < 2; ++k) {
        const auto most = std::max_element(blanks.begin(), blanks.end());
        if (*most == 0) break;
        fills.push_back(' ' | static_cast<uint32_t>(most - blanks.begin()) << 8);
        // Another attribute of the same look would clear to the same.
        for (int attr = 0; attr < 256; ++attr) {
            if (Blank_Look(' ' | static_cast<uint32_t>(attr) << 8) == Blank_Look(fills.back())) blanks[attr] = 0;
        }
    }
    return fills;
}

// The screen cleared to fill, then drawn where the frame differs from it.
void Screen_Writer::Render_After_Clear(const uint8_t* cells, const Cursor_View& cursor, uint32_t fill,
                                       std::string& out) {
    const Cell_Style style =
        fill == Default_Blank ? Cell_Style{} : Style_Of(static_cast<uint8_t>(fill >> 8), monochrome_);
    Set_Style(fill == Default_Blank ? style : Blank_Style(style), out);
    out += "\x1b[2J";
    std::fill(state_.cells.begin(), state_.cells.end(), fill);
    state_.unknown = false;
    Diff(cells, out);
    // The notice's row was cleared too; the rest of it is in the default colours.
    if (band_.notice) Draw_Notice(fill != Default_Blank, out);
    Place_Cursor(cursor, Visible_Rows(), Visible_Cols(), out);
}

// Of the clears, the one that draws the frame in the fewest bytes.
void Screen_Writer::Plan_Redraw(const uint8_t* cells, const Cursor_View& cursor, std::string& out) {
    const Terminal_State start = state_;
    Terminal_State best;
    std::string best_out;
    bool first = true;
    for (const uint32_t fill : Clear_Fills(cells)) {
        state_ = start;
        std::string cleared_out;
        Render_After_Clear(cells, cursor, fill, cleared_out);
        if (first || cleared_out.size() < best_out.size()) {
            best = state_;
            best_out = std::move(cleared_out);
            first = false;
        }
    }
    state_ = best;
    out += best_out;
}

// Plans tried one after the other from the state the terminal is in; the
// one with the fewest bytes is kept, with the state it leaves. Each round
// may add one more scroll to the best plan so far; a change of many cells
// may cost less as a clear of the screen and what differs from it.
void Screen_Writer::Plan_Changes(const uint8_t* cells, const Cursor_View& cursor, std::string& out) {
    const Terminal_State start = state_;
    const bool many = Changed_Cells(cells, 4 * Width) >= 4 * Width;
    std::string best_out;
    Render_Changes(cells, cursor, best_out);
    Terminal_State best = state_;
    if (many) {
        state_ = start;
        std::string cleared_out;
        Plan_Redraw(cells, cursor, cleared_out);
        if (cleared_out.size() < best_out.size()) {
            best = state_;
            best_out = std::move(cleared_out);
        }
    }
    // base: the scrolls of the best plan so far, before the rest of the change.
    Terminal_State base = start;
    std::string base_out;
    for (int round = 0; round < 3; ++round) {
        bool improved = false;
        Terminal_State next_base = base;
        std::string next_base_out;
        state_ = base;  // the candidates are the scrolls that help from base
        for (const Scroll& scroll : Scroll_Candidates(cells)) {
            state_ = base;
            std::string scrolled_out = base_out;
            Apply_Scroll(scroll, scrolled_out);
            const Terminal_State scrolled = state_;
            std::string finished_out = scrolled_out;
            Render_Changes(cells, cursor, finished_out);
            if (finished_out.size() < best_out.size()) {
                best = state_;
                best_out = std::move(finished_out);
                next_base = scrolled;
                next_base_out = std::move(scrolled_out);
                improved = true;
            }
        }
        if (!improved) break;
        base = next_base;
        base_out = std::move(next_base_out);
    }
    state_ = best;
    out += best_out;
}

// The notice drawn where it comes; where it goes, its row is unknown, so
// that the frame's row is drawn there.
void Screen_Writer::Notice_Change(const Row_Band& was, std::string& out) {
    if (band_.notice && !was.notice) Draw_Notice(true, out);
    if (was.notice && !band_.notice && rows_ - 1 < Height) {
        std::fill_n(state_.cells.begin() + (rows_ - 1) * Width, Width, Unknown);
    }
}

void Screen_Writer::Render(const uint8_t* cells, bool monochrome, const Cursor_View& cursor, std::string& out) {
    if (monochrome != monochrome_) {
        monochrome_ = monochrome;
        Invalidate();
    }
    const Row_Band was = band_;
    band_ = Choose_Band({cells, rows_, cols_ < Width, Hidden_Cursor(cursor.shape) ? -1 : cursor.row, band_.top});
    // From here on the band is the screen.
    const uint8_t* band_cells = cells + static_cast<std::ptrdiff_t>(band_.top) * Width * 2;
    Cursor_View band_cursor = cursor;
    band_cursor.row -= band_.top;
    if (state_.unknown) {
        state_.at_row = state_.at_col = -1;
        state_.style_known = false;
        Plan_Redraw(band_cells, band_cursor, out);
        return;
    }
    // Where the band moved, the rows it kept match the rows shown a few
    // lines off: the plans scroll them.
    Notice_Change(was, out);
    Plan_Changes(band_cells, band_cursor, out);
}

}  // namespace pc::terminal
