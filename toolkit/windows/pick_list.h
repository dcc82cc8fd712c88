// The scrolling pick list: short strings in a box with a highlight bar,
// scrolling, tags, ending on an exit key or Esc.
#pragma once

#include <array>
#include <bitset>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "toolkit/windows/windows_layer.h"

namespace toolkit::windows {

struct Pick_Settings {
    uint8_t Horizontal_Position = 0;  // 0: centred; otherwise a screen column
    bool Position_Is_Left_Edge = true;
    uint8_t Top_Row = 0;       // 0 means row 7
    uint8_t Visible_Rows = 0;  // 0 means 10
    uint8_t Item_Width = 0;    // 0 means longest item + 1
    bool Esc_Allowed = true;
    int Box_Style = 1;
    uint8_t Box_Fg = 14, Box_Bg = 1;
    uint8_t Normal_Fg = 7, Normal_Bg = 1;
    uint8_t Bar_Fg = 15, Bar_Bg = 4;
    uint8_t Left_Marker = 16, Right_Marker = 17;
    uint8_t Tag_Mark = 251;
    bool Tagging_Allowed = true;
    std::bitset<256> Exit_Keys;  // {13} after start-up
    std::bitset<256> Tag_Keys;   // {32} after start-up
    // Called with the key code and the current index after every key.
    std::function<void(uint8_t&, uint8_t)> Key_Hook = [](uint8_t&, uint8_t) {};
};

struct Pick_List_State {
    Pick_Settings Settings;
    uint8_t Pick_Choice = 0;
    uint8_t Pick_Last_Key = 0;
    std::array<bool, 256> Pick_Tagged{};  // 1 to 255 are used
};

extern Unit_State<Windows_Layer, Pick_List_State> Pick_Lists;

// Start-up step: the settings, with colours chosen by the fast-write buffer.
void Start_Pick_List();

// items: n short strings of declared capacity S, each S + 1 bytes (length
// byte, then S characters), one after another. n from 1 to 255; with n = 0
// the call returns at once with Pick_Choice and Pick_Last_Key 0.
void Pick_List(const uint8_t* items, uint16_t S, uint8_t n);

// The array Pick_List reads, built from strings (each cut to S).
std::vector<uint8_t> Pack_Items(const std::vector<std::string>& items, uint8_t S);

// text left-aligned in exactly width characters, padded with fill or cut.
std::string Fit_Text(const std::string& text, uint8_t width, uint8_t fill);

// The paging moves of a scrolling list of n items shown R at a time.
struct Pick_Position {
    int current;
    int top;
    bool operator==(const Pick_Position&) const = default;
};
Pick_Position Page_Down(Pick_Position at, int R, int n);
Pick_Position Page_Up(Pick_Position at, int R);

}  // namespace toolkit::windows
