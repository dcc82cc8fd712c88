// Color-coded strings (the byte 0 followed by an attribute switches the
// colour of what follows), entry field text, and packed screen images.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "toolkit/screen/screen_layer.h"

namespace toolkit::screen {

// What a field routine does with its field.
enum Field_Display_Mode : uint8_t {
    Display_Edit = 0,        // edit it
    Display_Normal = 1,      // only draw it, in its Normal_Attr
    Display_Blank_Attr = 2,  // only draw it, in its Blank_Attr
    Display_Blank_Area = 3,  // only blank its area
};

struct Field_Output_State {
    uint8_t Output_Mode = 0;     // 0 the screen at the cursor row; otherwise the view's image
    bool Show_Controls = false;  // show control characters as letters in Palette entry 79
    bool Mask_Text = false;      // show every character as "*"
    Field_Display_Mode Display_Mode = Display_Edit;
};

extern Unit_State<Screen_Layer, Field_Output_State> Field_Output;

int TextLen(std::string_view s);
// The visible characters of a color-coded string, its escapes left out.
std::string Visible_Text(std::string_view coded);
// Where the n-th visible character (counted from 0) stands in coded, or npos.
std::size_t Coded_Index(std::string_view coded, std::size_t n);
// The first n visible characters of coded, with the escapes before them.
std::string Cut_Visible(std::string_view coded, int n);
void Write_Coded(uint8_t* dest, int width, int row, int col, int pad, std::string_view s);
void Write_Plain(std::string_view s, int col);
void Write_Field_Text(std::string_view s, int col, int row);
void Unpack_Image(const uint8_t* source, uint8_t* dest, int n);
void Reset_Output();  // Output_Mode := 0

}  // namespace toolkit::screen
