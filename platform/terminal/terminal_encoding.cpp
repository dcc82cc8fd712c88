// The sequences the screen writer sends and the shortest of their forms.
#include "platform/terminal/terminal_encoding.h"

#include <array>
#include <vector>

#include "platform/ansi_colours.h"
#include "platform/cp437.h"

namespace pc::terminal {

namespace {

// The VGA text palette, brown included.
constexpr uint32_t Vga_Rgb[16] = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};

void Append_Number(std::string& out, int n) { out += std::to_string(n); }

using Glyph_Table = std::array<const char*, 256>;

// The table is filled on the first call and kept for the rest of the program, so a pointer into it
// stays good after Glyphs returns.
const Glyph_Table& Utf8_Glyphs() {
    static const Glyph_Table table = [] {
        Glyph_Table t{};
        for (int byte = 0; byte < 256; ++byte) t[byte] = Cp437_To_Utf8(static_cast<uint8_t>(byte));
        return t;
    }();
    return table;
}

const Glyph_Table& Ascii_Glyphs() {
    static char text[256][2];
    static const Glyph_Table table = [] {
        Glyph_Table t{};
        for (int byte = 0; byte < 256; ++byte) {
            text[byte][0] = Cp437_To_Ascii(static_cast<uint8_t>(byte));
            text[byte][1] = '\0';
            t[byte] = text[byte];
        }
        return t;
    }();
    return table;
}

// Appends only the parameters, so the caller puts any separator before them. Colour 6 as a
// truecolor foreground is AA5500h and gives 38;2;170;85;0.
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
        Append_Number(out, Sgr_Colour(colour, background));
    }
}

// The ways to go down (line feeds, CUD) or up (reverse index, CUU) by down rows.
std::vector<std::string> Vertical_Steps(int down) {
    std::vector<std::string> steps;
    // On the same row the one step is an empty string. Without it the list would be empty and
    // Shortest_Move would try no purely horizontal move.
    if (down == 0) steps.emplace_back();
    if (down > 0) {
        steps.push_back(Csi_Count(down, 'B'));
        // Three line feeds are a byte shorter than CSI 3 B, while four would only equal CSI 4 B.
        // They must reach the terminal untranslated, because the horizontal step counts on the
        // column staying put.
        if (down <= 3) steps.emplace_back(static_cast<std::size_t>(down), '\n');
    }
    if (down < 0) steps.push_back(down == -1 ? std::string("\x1bM") : Csi_Count(-down, 'A'));
    return steps;
}

// The ways to go from column from (-1: unknown) to column to (carriage
// return, CHA, CUF, CUB).
std::vector<std::string> Horizontal_Steps(int from, int to) {
    std::vector<std::string> steps;
    if (to == from) steps.emplace_back();
    if (to == 0) steps.emplace_back("\r");
    // The absolute column needs no known start, so there is a step even when from is -1.
    steps.push_back("\x1b[" + std::to_string(to + 1) + "G");
    if (from >= 0 && to > from) steps.push_back(Csi_Count(to - from, 'C'));
    if (from >= 0 && to < from) steps.push_back(Csi_Count(from - to, 'D'));
    return steps;
}

}  // namespace

const char* const* Glyphs(bool ascii) { return ascii ? Ascii_Glyphs().data() : Utf8_Glyphs().data(); }

// Returns bare parameters: bold on colour 7 to plain on the default foreground gives 22;39. The
// result is empty when nothing differs, and must then not be sent, since an SGR without parameters
// resets every attribute. A difference in invisible alone yields nothing.
std::string Sgr_Change(const Cell_Style& was, const Cell_Style& now, bool truecolor) {
    std::string params;
    const auto add = [&](const char* p) {
        if (!params.empty()) params += ';';
        params += p;
    };
    if (now.bold != was.bold) add(now.bold ? "1" : "22");
    if (now.underline != was.underline) add(now.underline ? "4" : "24");
    if (now.blink != was.blink) add(now.blink ? "5" : "25");
    if (now.reverse != was.reverse) add(now.reverse ? "7" : "27");
    if (now.fg != was.fg) {
        if (!params.empty()) params += ';';
        Append_Colour(params, now.fg, false, truecolor);
    }
    if (now.bg != was.bg) {
        if (!params.empty()) params += ';';
        Append_Colour(params, now.bg, true, truecolor);
    }
    return params;
}

// n must be at least 1, as terminals take a count of 0 for 1.
std::string Csi_Count(int n, char final) { return "\x1b[" + (n == 1 ? std::string() : std::to_string(n)) + final; }

// The shortest absolute move, or from a known place a vertical step joined
// with a horizontal one.
std::string Shortest_Move(int at_row, int at_col, int row, int col) {
    std::string best = "\x1b[" + std::to_string(row + 1) + ";" + std::to_string(col + 1) + "H";
    const auto consider = [&](std::string candidate) {
        // On a tie the earlier candidate stays, so an absolute move wins over a relative one of
        // equal length.
        if (candidate.size() < best.size()) best = std::move(candidate);
    };
    if (row == 0 && col == 0) consider("\x1b[H");
    if (col == 0) consider("\x1b[" + std::to_string(row + 1) + "H");
    if (at_row < 0) return best;
    // From row 4, column 10 to row 5, column 0, the absolute forms take 6 and 4 bytes, and
    // carriage return plus line feed takes 2. A move to the cell the cursor is already in comes
    // out empty.
    for (const std::string& v : Vertical_Steps(row - at_row))
        for (const std::string& h : Horizontal_Steps(at_col, col)) consider(h == "\r" ? h + v : v + h);
    return best;
}

// A cursor of at least half the cell's scan lines shows as a block.
bool Block_Cursor(uint16_t shape, bool monochrome) {
    const int start = (shape >> 8) & 0x1F;
    const int end = shape & 0x1F;
    const int lines = monochrome ? 14 : 8;
    // Both end lines count: 0607h covers 2 of 8 lines and is no block, 0407h covers 4 and is one.
    return (end - start + 1) * 2 >= lines;
}

bool Hidden_Cursor(uint16_t shape) {
    const int start = (shape >> 8) & 0x1F;
    const int end = shape & 0x1F;
    // The masks above drop bit 13 from the start line, so it is tested on the whole word: 2607h is
    // hidden although 6 is before 7.
    return (shape & 0x2000) != 0 || start > end;
}

}  // namespace pc::terminal
