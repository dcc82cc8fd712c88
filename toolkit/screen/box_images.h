// Framed box images: color-coded lines laid into an off-screen cell buffer,
// optionally framed with centred titles; and where to put a box on screen.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "toolkit/screen/screen_layer.h"

namespace toolkit::screen {

// Frame characters by style 0..5 (row 0 unused): horizontal, top left, top
// right, bottom left, bottom right, vertical. Style 5's row takes the last
// custom character drawn and keeps it.
struct Box_State {
    std::array<std::array<uint8_t, 6>, 6> Frame_Chars{};
};

extern Unit_State<Screen_Layer, Box_State> Boxes;

// Item list as records of item_size bytes, each beginning with a short
// string (a length byte and the text).
void Build_Box_Image(const uint8_t* items, int item_size, int count, uint8_t style, uint8_t custom_char,
                     uint8_t frame_attr, uint8_t text_attr, std::string_view top_title, std::string_view bottom_title,
                     uint8_t top_title_attr, uint8_t bottom_title_attr, int16_t& width, uint16_t& size, uint8_t* image);
// The same, with the lines given as strings.
void Build_Box_Image(std::span<const std::string> lines, uint8_t style, uint8_t custom_char, uint8_t frame_attr,
                     uint8_t text_attr, std::string_view top_title, std::string_view bottom_title,
                     uint8_t top_title_attr, uint8_t bottom_title_attr, int16_t& width, uint16_t& size, uint8_t* image);

void Place_Box(int height, int width, int area_height, int area_width, int area_top, int area_left, int row, int column,
               int field_width, int& box_row, int& box_col);

}  // namespace toolkit::screen
