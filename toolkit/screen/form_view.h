// The form view: a rectangle of the screen that shows a run of the rows of
// an off-screen form image.
#pragma once

#include <array>
#include <cstdint>

#include "toolkit/screen/screen_layer.h"

namespace toolkit::screen {

// The view together with the status colours and the attribute map: the
// menu engine saves and restores this whole block around a menu, so the
// three travel together.
struct View_Block {
    int16_t View_Top = 1;          // screen row of the first visible body row
    int16_t View_Left = 1;         // screen column of the view's left edge
    int16_t Image_Width = 80;      // cells per image row, and the view's width
    int16_t View_Rows = 0;         // body rows visible at once
    int16_t Head_Rows = 0;         // fixed rows above the body
    int16_t Foot_Rows = 0;         // fixed rows below the body
    bool View_Shadow = false;      // the menu engine draws a drop shadow
    uint8_t* Image_Seg = nullptr;  // the image buffer
    uint16_t Body_Ofs = 0;         // offset of body row 1 in it
    int16_t Body_Lines = 0;        // body rows in the image
    uint16_t Field_Image_Ofs = 0;  // offset of the row field text is drawn into
    uint8_t Status_Attr = 0;
    uint8_t Status_Hilite_Attr = 0;
    std::array<uint8_t, 128> Attr_Map{};  // identity after a reset
};

extern Unit_State<Screen_Layer, View_Block> View;

uint16_t Image_Row_Ofs(int n);
void Show_View(int first);
int Next_Cyclic(int n, int max);
int Prev_Cyclic(int n, int max);

}  // namespace toolkit::screen
