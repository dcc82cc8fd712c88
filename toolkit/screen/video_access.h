// Direct access to the text screen: the video mode and buffer in use, the
// colour roles, the attribute map of packed images, cursor shapes and the
// block copies that every screen transfer goes through.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>

#include "toolkit/screen/screen_layer.h"
#include "toolkit/screen/settings_block.h"

namespace toolkit::screen {

constexpr uint16_t Hidden_Cursor = 0x2000;
constexpr int Palette_Entries = 128;

struct Screen_State {
    uint8_t Video_Mode = 3;  // 2 black-and-white 80, 3 colour 80, 7 monochrome
    uint16_t Video_Seg = 0xB800;
    uint16_t Screen_Seg = 0xB800;  // every direct cell write starts at Screen_Seg:Screen_Ofs
    uint16_t Screen_Ofs = 0;
    uint16_t Normal_Cursor = 0x0607;
    uint16_t Block_Cursor = 0x0007;
    uint16_t Current_Cursor = 0;
    uint16_t Start_Mode = 0;
    uint8_t Start_Attr = 0;
    uint16_t Start_Cursor = 0;
    // Colour roles, indexed by entry number 1..128 (index 0 is unused).
    std::array<uint8_t, Palette_Entries + 1> Palette{};
};

// Mode 3 at B800h, the underline and block cursor shapes and the palette of
// the colour table to start with. Snow_Guard and Preferred_Mode live in the
// settings block (settings_block.h).
extern Unit_State<Screen_Layer, Screen_State> Screen;

// The bytes 0..127 in order.
extern const std::array<uint8_t, 128> Identity_Map;

// First byte of the screen as the toolkit addresses it (Screen_Seg:Screen_Ofs).
uint8_t* Screen_Address();
// Address of screen cell (row, col), both from 1, 160 bytes a row.
uint8_t* Screen_Cell(int row, int col);

void Set_Cursor(uint16_t shape);
void Get_Cursor_Shape(uint16_t& shape);
void Read_Cell_Attr(uint8_t& attr);
uint8_t Map_Attr(uint8_t attr);

// Copies count bytes; with Snow_Guard on and either side on the video
// segment, in pieces of at most 320 bytes, each after a retrace wait.
void Move_Block(const uint8_t* source, uint8_t* dest, uint16_t count);
void Move_Rect(const uint8_t* source, int source_width, int source_row, int source_col, int rows, int cols,
               uint8_t* dest, int dest_width, int dest_row, int dest_col);
void Fill_Row_Attr(int row, int col, int count, uint8_t attr);
void Clear_Screen(uint8_t attr);

void Video_Setup();
void Video_Restore();

// Called with the size of each piece that Move_Block copies after a retrace
// wait; empty by default. Lets a test see how a guarded copy is cut up.
void Set_Move_Piece_Observer(std::function<void(uint16_t bytes)> observer);

}  // namespace toolkit::screen
