// A tiny terminal for the tests: it understands exactly the sequences an
// xterm-family terminal would act on in the renderer's output (cursor moves,
// line feed and reverse index, the scroll region and SU and SD inside it,
// erase, REP, SGR, cursor shape and visibility) and keeps the cells they leave. Erased cells are blanks
// that keep only the current background colour (background colour erase),
// or the default colours when background_erase is off, as on a multiplexer
// without it; the rows a scroll brings in likewise, by scroll_background
// (off as in kitty, whose erases keep the background and whose scrolls do
// not).
// A position request (CSI 6n) is answered in `answers`; `repeats` says
// which characters REP repeats (tmux: only ASCII; GNU screen: none).
// Anything else it meets is recorded as a fault, so a test sees both what
// the screen shows and whether the renderer sent something it should not.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "platform/terminal/screen_writer.h"

namespace vt {

using pc::terminal::Cell_Style;

struct Cell {
    std::string glyph = " ";
    Cell_Style style;
};

class Model {
public:
    Model(int cols, int rows)
        : cols_(cols), rows_(rows), cells_(static_cast<std::size_t>(cols * rows)), bottom_(rows - 1) {}

    void Apply(const std::string& bytes) {
        std::size_t i = 0;
        while (i < bytes.size()) {
            const unsigned char b = static_cast<unsigned char>(bytes[i]);
            if (b == 0x1b) {
                i = Escape(bytes, i);
            } else if (b == '\r') {
                col_ = 0;
                ++i;
            } else if (b == '\n') {
                if (row_ == bottom_)
                    Scroll_Region(1);
                else
                    row_ = std::min(row_ + 1, rows_ - 1);
                ++i;
            } else if (b < 0x20 || b == 0x7f) {
                faults.push_back("control byte " + std::to_string(b));
                ++i;
            } else {
                const std::size_t length = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1;
                Put(bytes.substr(i, length));
                i += length;
            }
        }
    }

    const Cell& At(int row, int col) const { return cells_[static_cast<std::size_t>(row * cols_ + col)]; }
    std::string Row_Text(int row) const {
        std::string text;
        for (int col = 0; col < cols_; ++col) text += At(row, col).glyph;
        return text;
    }

    bool Region_Is_Whole_Screen() const { return top_ == 0 && bottom_ == rows_ - 1; }
    int cursor_row() const { return row_; }
    int cursor_col() const { return col_; }
    bool background_erase = true;
    bool scroll_background = true;
    enum class Repeats { Every, Ascii_Only, None } repeats = Repeats::Every;
    std::string answers;  // what the terminal sent back
    bool cursor_visible = true;
    int cursor_shape = 0;  // DECSCUSR parameter last set
    std::vector<std::string> faults;

private:
    void Put(const std::string& glyph) {
        if (col_ >= cols_) {
            faults.push_back("text beyond the right edge in row " + std::to_string(row_));
            return;
        }
        cells_[static_cast<std::size_t>(row_ * cols_ + col_)] = {glyph, style_};
        last_glyph_ = glyph;
        // Autowrap is off: the cursor stays in the last column.
        if (col_ < cols_ - 1) {
            ++col_;
        } else {
            col_ = cols_;  // marks "wrote the last column": a further glyph is a fault
        }
    }

    // What an erase leaves in a cell.
    Cell Erased() const {
        Cell cell;
        if (background_erase) cell.style.bg = style_.bg;
        return cell;
    }

    // Moves the region's rows up (lines > 0) or down by one; the row that
    // comes in is blank.
    void Scroll_Region(int lines) {
        const auto row = [&](int r) { return cells_.begin() + r * cols_; };
        Cell blank;
        if (scroll_background) blank.style.bg = style_.bg;
        if (lines > 0) {
            std::copy(row(top_ + 1), row(bottom_ + 1), row(top_));
            std::fill(row(bottom_), row(bottom_ + 1), blank);
        } else {
            std::copy_backward(row(top_), row(bottom_), row(bottom_ + 1));
            std::fill(row(top_), row(top_ + 1), blank);
        }
    }

    void Erase(int from, int count) {
        for (int c = from; c < std::min(from + count, cols_); ++c) {
            cells_[static_cast<std::size_t>(row_ * cols_ + c)] = Erased();
        }
    }

    std::size_t Escape(const std::string& s, std::size_t i) {
        if (i + 1 < s.size() && s[i + 1] == 'M') {  // reverse index
            if (row_ == top_)
                Scroll_Region(-1);
            else if (row_ > 0)
                --row_;
            return i + 2;
        }
        if (i + 1 >= s.size() || s[i + 1] != '[') {
            faults.push_back("escape that is no CSI");
            return i + 1;
        }
        std::size_t j = i + 2;
        const bool priv = j < s.size() && s[j] == '?';
        if (priv) ++j;
        std::vector<int> params;
        std::string number;
        for (; j < s.size() && ((s[j] >= '0' && s[j] <= '9') || s[j] == ';'); ++j) {
            if (s[j] == ';') {
                params.push_back(number.empty() ? 0 : std::stoi(number));
                number.clear();
            } else {
                number += s[j];
            }
        }
        if (!number.empty() || !params.empty()) params.push_back(number.empty() ? 0 : std::stoi(number));
        std::string intermediate;
        while (j < s.size() && s[j] == ' ') intermediate += s[j++];
        if (j >= s.size()) {
            faults.push_back("unfinished CSI");
            return j;
        }
        Csi(priv, params, intermediate, s[j]);
        return j + 1;
    }

    int Param(const std::vector<int>& p, std::size_t k, int fallback) const {
        return k < p.size() && p[k] != 0 ? p[k] : fallback;
    }

    void Csi(bool priv, const std::vector<int>& p, const std::string& intermediate, char final) {
        const int last_col = cols_ - 1;
        if (priv) {
            if (final == 'l' || final == 'h') {
                if (p == std::vector<int>{25})
                    cursor_visible = final == 'h';
                else
                    faults.push_back("private mode " + std::to_string(p.empty() ? 0 : p[0]));
            } else {
                faults.push_back(std::string("private CSI ") + final);
            }
            return;
        }
        if (intermediate == " " && final == 'q') {
            cursor_shape = Param(p, 0, 0);
            return;
        }
        const int col = std::min(col_, last_col);
        switch (final) {
            case 'H':
                row_ = Param(p, 0, 1) - 1;
                col_ = Param(p, 1, 1) - 1;
                break;
            case 'G': col_ = Param(p, 0, 1) - 1; break;
            case 'C': col_ = std::min(col + Param(p, 0, 1), last_col); break;
            case 'D': col_ = std::max(col - Param(p, 0, 1), 0); break;
            // Inside the scroll region CUU and CUD stop at its margins.
            case 'A': row_ = std::max(row_ - Param(p, 0, 1), row_ >= top_ ? top_ : 0); break;
            case 'B': row_ = std::min(row_ + Param(p, 0, 1), row_ <= bottom_ ? bottom_ : rows_ - 1); break;
            case 'J':
                if (Param(p, 0, 0) != 2) faults.push_back("partial erase");
                for (Cell& cell : cells_) cell = Erased();
                return;
            case 'X': Erase(col, Param(p, 0, 1)); return;
            case 'b':  // REP: the last character again
                if (last_glyph_.empty()) faults.push_back("a repeat with nothing to repeat");
                if (repeats == Repeats::None) return;
                if (repeats == Repeats::Ascii_Only && static_cast<unsigned char>(last_glyph_[0]) >= 0x80) return;
                for (int k = Param(p, 0, 1); k > 0 && !last_glyph_.empty(); --k) Put(last_glyph_);
                return;
            case 'n':
                if (Param(p, 0, 0) != 6) faults.push_back("a report other than the position's");
                answers +=
                    "\x1b[" + std::to_string(row_ + 1) + ";" + std::to_string(std::min(col_, last_col) + 1) + "R";
                return;
            case 'S':
                for (int k = Param(p, 0, 1); k > 0; --k) Scroll_Region(1);
                return;
            case 'T':
                for (int k = Param(p, 0, 1); k > 0; --k) Scroll_Region(-1);
                return;
            case 'K':
                if (Param(p, 0, 0) != 0) faults.push_back("erase of more than the row's end");
                Erase(col, cols_);
                return;
            case 'r':
                top_ = Param(p, 0, 1) - 1;
                bottom_ = Param(p, 1, rows_) - 1;
                if (top_ < 0 || bottom_ >= rows_ || top_ >= bottom_) {
                    faults.push_back("bad scroll region");
                    top_ = 0;
                    bottom_ = rows_ - 1;
                }
                row_ = col_ = 0;  // setting the region homes the cursor
                return;
            case 'm': Sgr(p.empty() ? std::vector<int>{0} : p); return;
            default: faults.push_back(std::string("CSI ") + final); return;
        }
        if (row_ < 0 || row_ >= rows_ || col_ < 0 || col_ >= cols_) {
            faults.push_back("cursor moved off the terminal");
            row_ = std::clamp(row_, 0, rows_ - 1);
            col_ = std::clamp(col_, 0, last_col);
        }
    }

    static int Pc_Colour(int ansi) {
        static const int pc_of_ansi[8] = {0, 4, 2, 6, 1, 5, 3, 7};
        return pc_of_ansi[ansi];
    }

    static int Vga_Index(int r, int g, int b) {
        static const int rgb[16][3] = {{0, 0, 0},     {0, 0, 170},    {0, 170, 0},    {0, 170, 170},
                                       {170, 0, 0},   {170, 0, 170},  {170, 85, 0},   {170, 170, 170},
                                       {85, 85, 85},  {85, 85, 255},  {85, 255, 85},  {85, 255, 255},
                                       {255, 85, 85}, {255, 85, 255}, {255, 255, 85}, {255, 255, 255}};
        for (int k = 0; k < 16; ++k) {
            if (rgb[k][0] == r && rgb[k][1] == g && rgb[k][2] == b) return k;
        }
        return -2;
    }

    void Sgr(const std::vector<int>& p) {
        for (std::size_t k = 0; k < p.size(); ++k) {
            const int v = p[k];
            if (v == 0)
                style_ = Cell_Style{};
            else if (v == 1)
                style_.bold = true;
            else if (v == 22)
                style_.bold = false;
            else if (v == 4)
                style_.underline = true;
            else if (v == 24)
                style_.underline = false;
            else if (v == 5)
                style_.blink = true;
            else if (v == 25)
                style_.blink = false;
            else if (v == 7)
                style_.reverse = true;
            else if (v == 27)
                style_.reverse = false;
            else if (v >= 30 && v <= 37)
                style_.fg = static_cast<int16_t>(Pc_Colour(v - 30));
            else if (v >= 90 && v <= 97)
                style_.fg = static_cast<int16_t>(8 + Pc_Colour(v - 90));
            else if (v == 39)
                style_.fg = -1;
            else if (v >= 40 && v <= 47)
                style_.bg = static_cast<int16_t>(Pc_Colour(v - 40));
            else if (v >= 100 && v <= 107)
                style_.bg = static_cast<int16_t>(8 + Pc_Colour(v - 100));
            else if (v == 49)
                style_.bg = -1;
            else if ((v == 38 || v == 48) && k + 4 < p.size() && p[k + 1] == 2) {
                const auto index = static_cast<int16_t>(Vga_Index(p[k + 2], p[k + 3], p[k + 4]));
                (v == 38 ? style_.fg : style_.bg) = index;
                k += 4;
            } else {
                faults.push_back("SGR " + std::to_string(v));
            }
        }
    }

    int cols_, rows_;
    std::vector<Cell> cells_;
    int row_ = 0, col_ = 0;
    int top_ = 0, bottom_;  // the scroll region
    Cell_Style style_;
    std::string last_glyph_;
};

}  // namespace vt
