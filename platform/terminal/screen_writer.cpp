// The diffing renderer: video memory to the fewest bytes that show it.
#include "platform/terminal/screen_writer.h"

#include <algorithm>
#include <cstring>

#include "platform/cp437.h"

namespace pc::terminal {

namespace {

// PC colour order (blue first) to the ANSI order (red first): bits 0 and 2
// swap places.
constexpr int Ansi_Index[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// The VGA text palette, brown included.
constexpr uint32_t Vga_Rgb[16] = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};

void Append_Number(std::string& out, int n) { out += std::to_string(n); }

void Append_Colour(std::string& out, int colour, bool background, bool truecolor) {
    if (colour < 0) {
        out += background ? "49" : "39";
    } else if (truecolor) {
        const uint32_t rgb = Vga_Rgb[colour & 15];
        out += background ? "48;2;" : "38;2;";
        Append_Number(out, static_cast<int>(rgb >> 16));
        out += ';';
        Append_Number(out, static_cast<int>((rgb >> 8) & 0xFF));
        out += ';';
        Append_Number(out, static_cast<int>(rgb & 0xFF));
    } else {
        const int base = background ? (colour < 8 ? 40 : 100) : (colour < 8 ? 30 : 90);
        Append_Number(out, base + Ansi_Index[colour & 7]);
    }
}

// A cursor of at least half the cell's scan lines shows as a block.
bool Block_Cursor(uint16_t shape, bool monochrome) {
    const int start = (shape >> 8) & 0x1F;
    const int end = shape & 0x1F;
    const int lines = monochrome ? 14 : 8;
    return (end - start + 1) * 2 >= lines;
}

bool Hidden_Cursor(uint16_t shape) {
    const int start = (shape >> 8) & 0x1F;
    const int end = shape & 0x1F;
    return (shape & 0x2000) != 0 || start > end;
}


// The part of a style that SGR carries (an invisible cell is drawn as a
// blank in the plain style).
Cell_Style Sgr_Part(Cell_Style style) {
    style.invisible = false;
    return style;
}

}  // namespace

Cell_Style Style_Of(uint8_t attribute, bool monochrome) {
    Cell_Style style;
    style.blink = (attribute & 0x80) != 0;
    const int fg = attribute & 0x0F;
    const int bg = (attribute >> 4) & 0x07;
    if (!monochrome) {
        style.fg = static_cast<int16_t>(fg);
        style.bg = static_cast<int16_t>(bg);
        return style;
    }
    if ((fg & 7) == 0) {
        if (bg == 7) {
            style.reverse = true;
        } else {
            style = Cell_Style{};
            style.invisible = true;
        }
        return style;
    }
    style.underline = (fg & 7) == 1;
    style.bold = (fg & 8) != 0;
    return style;
}

void Screen_Writer::Set_Truecolor(bool on) {
    if (truecolor_ != on) Invalidate();
    truecolor_ = on;
}

void Screen_Writer::Set_Terminal_Size(int cols, int rows) {
    cols_ = cols > 0 ? cols : Width;
    rows_ = rows > 0 ? rows : Height;
    Invalidate();
}

void Screen_Writer::Invalidate() {
    full_ = true;
    at_row_ = at_col_ = -1;
    style_known_ = false;
    cursor_visible_ = cursor_block_ = -1;
}

int Screen_Writer::Visible_Cols() const { return std::min(cols_, Width); }

// A terminal too small for the PC screen keeps its last row for the notice.
int Screen_Writer::Visible_Rows() const {
    if (cols_ >= Width && rows_ >= Height) return Height;
    return std::min(rows_ - 1, Height);
}

std::string Screen_Writer::Size_Notice() const {
    if (cols_ >= Width && rows_ >= Height) return {};
    std::string text = "Terminal is " + std::to_string(cols_) + "x" + std::to_string(rows_) +
                       ": enlarge it to 80x25 to see the whole screen";
    if (static_cast<int>(text.size()) > cols_) text.resize(static_cast<std::size_t>(cols_));
    return text;
}

void Screen_Writer::Set_Style(const Cell_Style& wanted, std::string& out) {
    const Cell_Style style = Sgr_Part(wanted);
    if (style_known_ && style == style_) return;
    std::string params;
    const auto add = [&](const char* p) {
        if (!params.empty()) params += ';';
        params += p;
    };
    const Cell_Style was = style_known_ ? style_ : Cell_Style{};
    if (!style_known_) add("0");
    if (style.bold != was.bold) add(style.bold ? "1" : "22");
    if (style.underline != was.underline) add(style.underline ? "4" : "24");
    if (style.blink != was.blink) add(style.blink ? "5" : "25");
    if (style.reverse != was.reverse) add(style.reverse ? "7" : "27");
    if (style.fg != was.fg) {
        if (!params.empty()) params += ';';
        Append_Colour(params, style.fg, false, truecolor_);
    }
    if (style.bg != was.bg) {
        if (!params.empty()) params += ';';
        Append_Colour(params, style.bg, true, truecolor_);
    }
    out += "\x1b[";
    out += params;
    out += 'm';
    style_ = style;
    style_known_ = true;
}

void Screen_Writer::Put_Glyph(uint8_t ch, const Cell_Style& style, std::string& out) {
    out += style.invisible ? " " : Cp437_To_Utf8(ch);
    ++at_col_;
    // Where the cursor stays after the terminal's last column differs from
    // terminal to terminal: treat it as unknown.
    if (at_col_ >= cols_) at_row_ = at_col_ = -1;
}

// The shortest way from where the terminal cursor is to (row, col), both
// 0-based: a relative move, a carriage return, an absolute move, or writing
// the cells in between again when they are unchanged and in the current style.
void Screen_Writer::Move_To(int row, int col, const uint8_t* cells, std::string& out) {
    if (row == at_row_ && col == at_col_) return;
    std::string best = "\x1b[" + std::to_string(row + 1) + ";" + std::to_string(col + 1) + "H";
    const auto consider = [&](std::string candidate) {
        if (candidate.size() < best.size()) best = std::move(candidate);
    };
    if (row == 0 && col == 0) consider("\x1b[H");
    if (col == 0) consider("\x1b[" + std::to_string(row + 1) + "H");
    if (at_row_ >= 0) {
        const auto count = [](int n) { return n == 1 ? std::string() : std::to_string(n); };
        if (row == at_row_) {
            if (col == 0) consider("\r");
            consider("\x1b[" + std::to_string(col + 1) + "G");
            if (col > at_col_) consider("\x1b[" + count(col - at_col_) + "C");
            if (col < at_col_) consider("\x1b[" + count(at_col_ - col) + "D");
        } else if (col == at_col_) {
            if (row > at_row_) consider("\x1b[" + count(row - at_row_) + "B");
            if (row < at_row_) consider("\x1b[" + count(at_row_ - row) + "A");
        } else if (col == 0 && row == at_row_ + 1) {
            consider("\r\n");
        }
        if (cells != nullptr && row == at_row_ && col > at_col_ && style_known_) {
            std::string again;
            bool reusable = true;
            for (int c = at_col_; c < col && reusable && again.size() < best.size(); ++c) {
                const uint8_t* cell = cells + (row * Width + c) * 2;
                const Cell_Style style = Style_Of(cell[1], monochrome_);
                reusable = Sgr_Part(style) == style_;
                again += style.invisible ? " " : Cp437_To_Utf8(cell[0]);
            }
            if (reusable && again.size() < best.size()) {
                out += again;
                at_col_ = col;
                return;
            }
        }
    }
    out += best;
    at_row_ = row;
    at_col_ = col;
}

void Screen_Writer::Draw_Notice(std::string& out) {
    const std::string notice = Size_Notice();
    if (notice.empty()) return;
    Move_To(rows_ - 1, 0, nullptr, out);
    Cell_Style style;
    style.reverse = true;
    Set_Style(style, out);
    out += notice;
    at_row_ = at_col_ = -1;
}

void Screen_Writer::Place_Cursor(const Cursor_View& cursor, int rows, int cols, std::string& out) {
    const bool visible = !Hidden_Cursor(cursor.shape) && cursor.row >= 0 && cursor.row < rows &&
                         cursor.col >= 0 && cursor.col < cols;
    if (visible) {
        const int block = Block_Cursor(cursor.shape, monochrome_) ? 1 : 0;
        if (block != cursor_block_) out += block ? "\x1b[1 q" : "\x1b[3 q";  // blinking, like the PC's
        cursor_block_ = block;
        Move_To(cursor.row, cursor.col, nullptr, out);
    }
    if (static_cast<int>(visible) != cursor_visible_) out += visible ? "\x1b[?25h" : "\x1b[?25l";
    cursor_visible_ = visible ? 1 : 0;
}

void Screen_Writer::Render(const uint8_t* cells, bool monochrome, const Cursor_View& cursor, std::string& out) {
    if (monochrome != monochrome_) {
        monochrome_ = monochrome;
        Invalidate();
    }
    const bool full = full_;
    if (full) {
        out += "\x1b[0m\x1b[2J";
        style_known_ = true;
        style_ = Cell_Style{};
        at_row_ = at_col_ = -1;
    }
    const int rows = Visible_Rows();
    const int cols = Visible_Cols();
    for (int row = 0; row < rows; ++row) {
        for (int col = 0; col < cols; ++col) {
            const int index = row * Width + col;
            const uint8_t* cell = cells + index * 2;
            const uint16_t value = static_cast<uint16_t>(cell[0] | cell[1] << 8);
            if (!full && shown_[static_cast<std::size_t>(index)] == value) continue;
            shown_[static_cast<std::size_t>(index)] = value;
            Move_To(row, col, cells, out);
            const Cell_Style style = Style_Of(cell[1], monochrome);
            Set_Style(style, out);
            Put_Glyph(cell[0], style, out);
        }
    }
    if (full) Draw_Notice(out);
    full_ = false;
    Place_Cursor(cursor, rows, cols, out);
}

}  // namespace pc::terminal
