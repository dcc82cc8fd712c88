// The sequences the screen writer sends, and the shortest of their forms:
// how a PC attribute byte looks and the SGR that sets it, cursor moves, the
// cursor's look from its BIOS shape, and the text of each code page 437
// byte. Pure: what the terminal is known to show comes in as arguments.
#pragma once

#include <cstdint>
#include <string>

namespace pc::terminal {

// How one attribute byte looks on the terminal.
struct Cell_Style {
    int16_t fg = -1;  // PC colour 0-15, -1 the terminal's default
    int16_t bg = -1;
    bool bold = false;
    bool underline = false;
    bool reverse = false;
    bool blink = false;
    bool invisible = false;  // drawn as a blank
    bool operator==(const Cell_Style&) const = default;
};

// Colour modes: fg = low nibble, bg = bits 4-6, bit 7 blinks. Mode 7 as the
// monochrome adapter shows it: 70h reverse, foreground 1 underlined, 08h
// intense, foreground 0 on a background other than 7 invisible. Inline:
// the writer asks it for each cell it compares.
inline Cell_Style Style_Of(uint8_t attribute, bool monochrome) {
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

// The SGR parameters that turn style was into style now: the 16 indexed
// colours, or the exact VGA colours in 24-bit SGR (truecolor).
std::string Sgr_Change(const Cell_Style& was, const Cell_Style& now, bool truecolor);

// CSI n final, the count left out where it is 1.
std::string Csi_Count(int n, char final);

// The shortest sequence that moves the cursor from (at_row, at_col) to
// (row, col), all 0-based (-1: where the cursor is is unknown). The scroll
// region is the whole screen, so a line feed above the last row never
// scrolls.
std::string Shortest_Move(int at_row, int at_col, int row, int col);

// The BIOS cursor shape (start line << 8 | end line, bit 13 hides it): a
// block when it covers at least half the cell's scan lines; hidden by bit
// 13 or a start after the end.
bool Block_Cursor(uint16_t shape, bool monochrome);
bool Hidden_Cursor(uint16_t shape);

// The text of each code page 437 byte: UTF-8, or ASCII stand-ins.
const char* const* Glyphs(bool ascii);

}  // namespace pc::terminal
