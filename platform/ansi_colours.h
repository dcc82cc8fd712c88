// The PC's 16 colours as the terminal's 16 ANSI colours. The PC counts blue
// first, ANSI red first: bits 0 and 2 of the colour swap places.
#pragma once

namespace pc {

// The SGR number of PC colour 0-15: 30-37 and 90-97 for the foreground,
// 40-47 and 100-107 for the background.
constexpr int Sgr_Colour(int pc_colour, bool background) {
    constexpr int Ansi_Index[8] = {0, 4, 2, 6, 1, 5, 3, 7};
    const int base = background ? (pc_colour < 8 ? 40 : 100) : (pc_colour < 8 ? 30 : 90);
    return base + Ansi_Index[pc_colour & 7];
}

}  // namespace pc
