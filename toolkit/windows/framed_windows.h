// Framed windows: a frame with a centred title over a saved piece of the
// screen. Windows nest; closing the newest puts back exactly the cells that
// were under it. While a window is open, the console's text window is the
// inside of its frame.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "toolkit/windows/windows_layer.h"

namespace toolkit::windows {

// Top-left, top-right, bottom-left, bottom-right, horizontal, vertical,
// left title bracket, right title bracket.
using Frame_Style = std::array<uint8_t, 8>;

struct Window_Entry {
    uint8_t left = 0, top = 0, right = 0, bottom = 0;
    std::vector<uint8_t> save_area;  // character, attribute per cell, row by row
};

constexpr uint16_t Max_Windows = 1000;

struct Framed_Windows_State {
    std::array<Frame_Style, 5> Styles{};  // 1 to 4 are used
    // Entry 0 keeps the text window in force before the first window opened.
    std::vector<Window_Entry> Window_Stack = std::vector<Window_Entry>(Max_Windows + 1);
    uint16_t Window_Count = 0;
    bool Window_Sounds = true;
    uint16_t Screen_Columns = 80;
    uint16_t Segment = 0xB800;  // screen buffer of the video mode
};

extern Unit_State<Windows_Layer, Framed_Windows_State> Framed_Windows;

// Start-up step: video mode test, empty stack, sounds on, the four styles.
void Start_Framed_Windows();

void Open_Window(uint8_t left, uint8_t top, uint8_t right, uint8_t bottom, uint8_t style, uint16_t colour,
                 const std::string& title);
void Close_Window();
void Draw_Frame(uint8_t left, uint8_t top, uint8_t right, uint8_t bottom, uint8_t style, uint16_t colour,
                const std::string& title);

void Tone_Sweep(int16_t start, int16_t end, int16_t step, int16_t duration, int16_t repetitions, int16_t pause);

// Clears the text window, writes the text and a line end, ends with code 1.
[[noreturn]] void Fatal_Message(const std::string& text);

}  // namespace toolkit::windows
