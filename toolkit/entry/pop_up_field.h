// The pop-up list field: a field whose value is an index into a fixed list
// of choices ("AND\OR" gives AND and OR). Space steps through the choices,
// selection letters pick one, and a pop-up menu next to the field offers
// them all when automatic menus are on (Alt-M switches them).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "toolkit/entry/entry_layer.h"

namespace toolkit::entry {

inline constexpr int Max_Pop_Up_Entries = 44;
inline constexpr int Max_Choice_Length = 76;  // longer choices are cut
inline constexpr int Max_Pop_Up_List = 255;
inline constexpr char Choice_Separator = '\\';

struct Pop_Up_State {
    // Per-call settings, put back by Reset_Pop_Up unless Keep_Pop_Up is set.
    uint8_t Pop_Up_Source = 0;   // 0 Picture, 1 Pop_Up_List, 2 the previous call's choices
    std::string Pop_Up_Letters;  // n-th letter picks the n-th choice
    int16_t Pop_Up_Columns = 1;  // columns of the pop-up menu
    uint8_t Pop_Up_Style = 0;    // hot-letter style of the pop-up menu
    // Settings that stay.
    std::string Pop_Up_List;   // the list text being parsed (source 1: set by the caller)
    bool Auto_Menus = false;   // the menu opens by itself; Alt-M changes it
    bool Keep_Pop_Up = false;  // keep the settings, and let Esc in the menu leave the field
    // The choices parsed by the last call, for Pop_Up_Source 2.
    std::vector<std::string> Choices;
};

extern Unit_State<Entry_Layer, Pop_Up_State> Pop_Up;

// Back to Pop_Up_Source 0, no letters, one column, style 0.
void Reset_Pop_Up();

// Edits the choice field described by Field_Params (Row, Column, Width,
// colours, Blank_Allowed, Prompt, Space_Returns) and Display_Mode. In
// Display_Mode 0 it leaves the exit code in Key_Code and sets Field_Changed.
void Edit_Choice(uint16_t& Index);

// Draws choice Index of the parsed choices, padded or cut to Width, at the
// field's place in Attr.
void Show_Choice(int Index, uint8_t Attr);

// The bottom-line help of a choice field that has no prompt of its own.
std::string Choice_Help_Line();

}  // namespace toolkit::entry
