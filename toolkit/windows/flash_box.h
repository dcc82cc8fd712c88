// The flash message box, border frames with a drop shadow, and the cursor
// shape. None of them saves what it covers.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "toolkit/windows/windows_layer.h"

namespace toolkit::windows {

struct Border_State {
    uint8_t Border_Attr = 0x1E;
    // Top line, bottom line, sides, top-left, top-right, bottom-left, bottom-right.
    std::array<uint8_t, 7> Chars{' ', ' ', ' ', ' ', ' ', ' ', ' '};
};

extern Unit_State<Windows_Layer, Border_State> Border_Frames;

// Start-up step of the border unit: Border_Attr by the display type.
void Start_Border_Frames();

// The subsystem's monochrome test: bits 4 and 5 of the equipment word both set.
bool Display_Is_Monochrome();

// Shows text centred over a shaded backdrop and returns after a time that
// grows with its length; a text ending in "!" is shown without it and the
// call returns at once.
void Flash_Message(const std::string& text);

void Draw_Border(uint8_t top, uint8_t left, uint8_t bottom, uint8_t right, uint8_t style);
void Fill_Block(uint8_t top, uint8_t left, uint8_t bottom, uint8_t right, uint8_t character, uint8_t foreground);

// 0 hides the cursor; otherwise it covers scan lines start to 13.
void Set_Cursor_Start(uint8_t start);
// Both 0 hides the cursor; otherwise it covers scan lines start to end.
void Set_Cursor_Lines(int16_t start, int16_t end);

}  // namespace toolkit::windows
