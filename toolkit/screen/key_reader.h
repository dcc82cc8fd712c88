// The key reader: every keystroke the toolkit reads becomes one of the key
// codes 0..56, with exit keys, the help key and the literal-next-key prefix
// handled here before any caller sees the key.
#pragma once

#include <array>
#include <bitset>
#include <cstdint>
#include <string_view>

#include "toolkit/screen/screen_layer.h"

namespace toolkit::screen {

// Key codes.
constexpr uint8_t Code_None = 0;
constexpr uint8_t Code_Abort = 1;
constexpr uint8_t Code_Case = 2;
constexpr uint8_t Code_Clear = 3;
constexpr uint8_t Code_Clear_To_End = 4;
constexpr uint8_t Code_Delete_Word = 5;
constexpr uint8_t Code_Help = 6;
constexpr uint8_t Code_Insert_Toggle = 7;
constexpr uint8_t Code_Restore = 8;
constexpr uint8_t Code_Bottom_Line = 9;
constexpr uint8_t Code_Print = 10;
constexpr uint8_t Code_Exit = 11;
constexpr uint8_t Code_Previous_Field = 22;
constexpr uint8_t Code_Move_AE = 23;
constexpr uint8_t Code_Move_B6 = 24;
constexpr uint8_t Code_Move_Left = 25;
constexpr uint8_t Code_Move_Right = 26;
constexpr uint8_t Code_Move_Up = 27;
constexpr uint8_t Code_Move_Down = 28;
constexpr uint8_t Code_Move_Other = 29;
constexpr uint8_t Code_Next_Field = 30;
constexpr uint8_t Code_Delete_Char = 31;
constexpr uint8_t Code_Home = 32;
constexpr uint8_t Code_End = 33;
constexpr uint8_t Code_Literal_Next = 34;
constexpr uint8_t Code_Word_Left = 35;
constexpr uint8_t Code_Word_Right = 36;
constexpr uint8_t Code_Up = 37;
constexpr uint8_t Code_Down = 38;
constexpr uint8_t Code_Left = 39;
constexpr uint8_t Code_Right = 40;
constexpr uint8_t Code_Scroll_Up = 41;
constexpr uint8_t Code_Scroll_Down = 42;
constexpr uint8_t Code_Page_Up = 43;
constexpr uint8_t Code_Page_Down = 44;
constexpr uint8_t Code_Character = 45;
constexpr uint8_t Code_Unused = 46;
constexpr uint8_t Code_Same_Field = 47;
constexpr uint8_t Code_Caught = 48;
constexpr uint8_t Code_Backspace = 49;
constexpr uint8_t Code_Enter = 50;
constexpr uint8_t Code_Insert_Blank = 51;
constexpr uint8_t Code_Grey_Minus = 52;
constexpr uint8_t Code_Grey_Plus = 53;
constexpr uint8_t Code_Cursor_Left = 54;
constexpr uint8_t Code_Cursor_Right = 55;
constexpr uint8_t Code_Auto_Pop_Up = 56;

// The capital of a typed letter a..z; every other byte as it is.
constexpr uint8_t Capital(uint8_t ch) { return (ch >= 'a' && ch <= 'z') ? static_cast<uint8_t>(ch - 32) : ch; }

// Codes that move to another field (22..30) or leave by an arrow, scroll or
// page key (37..44).
constexpr bool Is_Move_Code(uint8_t code) {
    return (code >= Code_Previous_Field && code <= Code_Next_Field) || (code >= Code_Up && code <= Code_Page_Down);
}

constexpr int Max_Scan_Code = 186;
constexpr int Labelled_Codes = 23;  // codes 0..22 have a label

// Keys by control character 1..31 (index 0 unused); 17 (Ctrl-Q) is a prefix.
extern const std::array<uint8_t, 32> Ctrl_Key_Map;
// Keys by scan code 0..186 of an extended key; entries 0 and 4 serve the
// grey keypad minus and plus.
extern const std::array<uint8_t, Max_Scan_Code + 1> Scan_Key_Map;
// Codes of Up, Down, Left, Right for each Arrow_Mode 0..3.
extern const std::array<std::array<uint8_t, 4>, 4> Arrow_Map;
// Labels of codes 0..22, six characters each.
extern const std::array<std::string_view, Labelled_Codes> Key_Labels;

struct Key_State {
    uint8_t Key_Code = 0;       // code of the last key read, or how a field or menu was left
    uint8_t Key_Char = 0;       // its character (the scan code for an extended key)
    uint8_t Caught_Key = 0;     // own code of a key found in Exit_Keys
    std::bitset<64> Exit_Keys;  // codes reported as 48
    int8_t Arrow_Mode = 2;      // row of Arrow_Map for the arrow keys
};

extern Unit_State<Screen_Layer, Key_State> Keys;

// Waits for a key and leaves its code in Keys.Key_Code, its character in
// Keys.Key_Char and, for an exit key, its own code in Keys.Caught_Key.
void Get_Key();

}  // namespace toolkit::screen
