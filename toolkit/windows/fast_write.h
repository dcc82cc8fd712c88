// Fast screen writes: strings straight into the screen's cells at a column
// and row with an attribute, bypassing the console; rectangles and boxes.
#pragma once

#include <cstdint>
#include <string>

#include "toolkit/windows/windows_layer.h"

namespace toolkit::windows {

struct Fast_Write_State {
    uint16_t Segment = 0xB800;  // monochrome buffer in mode 7, colour otherwise
    bool Snow_Check = false;    // colour buffer without EGA/VGA: wait for retrace
};

extern Unit_State<Windows_Layer, Fast_Write_State> Fast_Writes;

// Start-up step: chooses the screen buffer and the snow check.
void Start_Fast_Write();

// True when the unit writes into the monochrome buffer.
bool Fast_Write_Monochrome();

uint8_t Make_Attr(uint8_t foreground, uint8_t background);
// count copies of ch; 0 gives "", a count above 80 a single character.
std::string Repeat_Char(uint8_t count, uint8_t ch);

// No clipping: past column 80 the text continues on the next row.
void Fast_Write(uint8_t x, uint8_t y, uint8_t attribute, const std::string& text);
void Fast_Write_Chars(uint8_t x, uint8_t y, const std::string& text);
void Fast_Write_Attrs(uint8_t x, uint8_t y, uint8_t attribute, uint8_t count);

void Clear_Area(int x1, int y1, int x2, int y2, uint8_t foreground, uint8_t background);
// Styles 0 blank, 1 single, 2 double, 3 double sides, 4 double top and
// bottom; any other value v draws every part with character v.
void Draw_Box(int x1, int y1, int x2, int y2, uint8_t foreground, uint8_t background, int style);
void Draw_Side(uint8_t x, uint8_t y1, uint8_t y2, uint8_t foreground, uint8_t background, uint8_t style);

}  // namespace toolkit::windows
