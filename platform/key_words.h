// PC key words (scan code << 8 | character) of the keys of a US keyboard,
// and their names as scripts and key echoes write them ("Enter", "F1",
// "Alt-M", "Ctrl-Left", "Shift-Tab", "Grey-Minus").
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace pc {

// The key word a PC gives for typing a character byte: printable ASCII with
// its key's scan code, control characters as their Ctrl key (13 Enter 1C0Dh,
// 9 Tab 0F09h, 8 Backspace 0E08h, 27 Esc 011Bh, 10 Ctrl-J 240Ah, 1-26
// Ctrl-letter), other bytes (128-255) with scan code 0, as Alt-keypad
// entry gives them. Byte 0 is Ctrl-2, 0300h.
uint16_t Key_Word_For_Char(uint8_t character);

// Scan codes (a key word's high byte) of the keys the programs name. A
// modifier that changes a key's scan code has its own name (Ctrl-Left
// 73h); Shift keeps the key's own scan code except on F1-F12.
enum Scan_Code : uint8_t {
    Scan_Esc = 0x01,
    Scan_Ctrl_2 = 0x03,
    Scan_Backspace = 0x0E,
    Scan_Tab = 0x0F,
    Scan_Enter = 0x1C,
    Scan_M = 0x32,
    Scan_Grey_Star = 0x37,
    Scan_Space = 0x39,
    Scan_F1 = 0x3B,  // to F10, 44h
    Scan_Home = 0x47,
    Scan_Up = 0x48,
    Scan_Page_Up = 0x49,
    Scan_Grey_Minus = 0x4A,
    Scan_Left = 0x4B,
    Scan_Centre = 0x4C,
    Scan_Right = 0x4D,
    Scan_Grey_Plus = 0x4E,
    Scan_End = 0x4F,
    Scan_Down = 0x50,
    Scan_Page_Down = 0x51,
    Scan_Insert = 0x52,
    Scan_Delete = 0x53,
    Scan_Shift_F1 = 0x54,  // to Shift-F10, 5Dh
    Scan_Ctrl_F1 = 0x5E,   // to Ctrl-F10, 67h
    Scan_Alt_F1 = 0x68,    // to Alt-F10, 71h
    Scan_Ctrl_Left = 0x73,
    Scan_Ctrl_Right = 0x74,
    Scan_Ctrl_End = 0x75,
    Scan_Ctrl_Page_Down = 0x76,
    Scan_Ctrl_Home = 0x77,
    Scan_Alt_1 = 0x78,  // to Alt-9, 80h
    Scan_Alt_0 = 0x81,
    Scan_Alt_Minus = 0x82,
    Scan_Alt_Equals = 0x83,
    Scan_Ctrl_Page_Up = 0x84,
    Scan_F11 = 0x85,
    Scan_F12 = 0x86,
    Scan_Shift_F11 = 0x87,
    Scan_Shift_F12 = 0x88,
    Scan_Ctrl_F11 = 0x89,
    Scan_Ctrl_F12 = 0x8A,
    Scan_Alt_F11 = 0x8B,
    Scan_Alt_F12 = 0x8C,
    Scan_Ctrl_Up = 0x8D,
    Scan_Ctrl_Centre = 0x8F,
    Scan_Ctrl_Down = 0x91,
    Scan_Ctrl_Insert = 0x92,
    Scan_Ctrl_Delete = 0x93,
    Scan_Ctrl_Tab = 0x94,
    Scan_Alt_Home = 0x97,
    Scan_Alt_Up = 0x98,
    Scan_Alt_Page_Up = 0x99,
    Scan_Alt_Left = 0x9B,
    Scan_Alt_Right = 0x9D,
    Scan_Alt_End = 0x9F,
    Scan_Alt_Down = 0xA0,
    Scan_Alt_Page_Down = 0xA1,
    Scan_Alt_Insert = 0xA2,
    Scan_Alt_Delete = 0xA3,
    Scan_Alt_Tab = 0xA5,
};

// The key word of a scan code and a character (0 for an extended key).
constexpr uint16_t Key_Word(uint8_t scan, uint8_t character = 0) {
    return static_cast<uint16_t>(scan << 8 | character);
}

// A key's words plain and with Shift, Ctrl and Alt.
struct Modded_Key {
    uint16_t plain, shift, ctrl, alt;
};

// Function key F1..F12; all 0 for another n. F11 and F12 came later and
// sit apart.
Modded_Key Function_Key(int n);

// The editing and cursor keys and the keys of the main block that have
// words of their own with a modifier. The keypad centre (5 without Num
// Lock) has no Alt word; Esc none with Shift or Ctrl.
constexpr Modded_Key Up_Key{Key_Word(Scan_Up), Key_Word(Scan_Up), Key_Word(Scan_Ctrl_Up), Key_Word(Scan_Alt_Up)};
constexpr Modded_Key Down_Key{Key_Word(Scan_Down), Key_Word(Scan_Down), Key_Word(Scan_Ctrl_Down),
                              Key_Word(Scan_Alt_Down)};
constexpr Modded_Key Left_Key{Key_Word(Scan_Left), Key_Word(Scan_Left), Key_Word(Scan_Ctrl_Left),
                              Key_Word(Scan_Alt_Left)};
constexpr Modded_Key Right_Key{Key_Word(Scan_Right), Key_Word(Scan_Right), Key_Word(Scan_Ctrl_Right),
                               Key_Word(Scan_Alt_Right)};
constexpr Modded_Key Home_Key{Key_Word(Scan_Home), Key_Word(Scan_Home), Key_Word(Scan_Ctrl_Home),
                              Key_Word(Scan_Alt_Home)};
constexpr Modded_Key End_Key{Key_Word(Scan_End), Key_Word(Scan_End), Key_Word(Scan_Ctrl_End), Key_Word(Scan_Alt_End)};
constexpr Modded_Key Page_Up_Key{Key_Word(Scan_Page_Up), Key_Word(Scan_Page_Up), Key_Word(Scan_Ctrl_Page_Up),
                                 Key_Word(Scan_Alt_Page_Up)};
constexpr Modded_Key Page_Down_Key{Key_Word(Scan_Page_Down), Key_Word(Scan_Page_Down), Key_Word(Scan_Ctrl_Page_Down),
                                   Key_Word(Scan_Alt_Page_Down)};
constexpr Modded_Key Insert_Key{Key_Word(Scan_Insert), Key_Word(Scan_Insert), Key_Word(Scan_Ctrl_Insert),
                                Key_Word(Scan_Alt_Insert)};
constexpr Modded_Key Delete_Key{Key_Word(Scan_Delete), Key_Word(Scan_Delete), Key_Word(Scan_Ctrl_Delete),
                                Key_Word(Scan_Alt_Delete)};
constexpr Modded_Key Centre_Key{Key_Word(Scan_Centre), Key_Word(Scan_Centre), Key_Word(Scan_Ctrl_Centre),
                                Key_Word(Scan_Centre)};
constexpr Modded_Key Tab_Key{Key_Word(Scan_Tab, '\t'), Key_Word(Scan_Tab), Key_Word(Scan_Ctrl_Tab),
                             Key_Word(Scan_Alt_Tab)};
constexpr Modded_Key Enter_Key{Key_Word(Scan_Enter, '\r'), Key_Word(Scan_Enter, '\r'), Key_Word(Scan_Enter, '\n'),
                               Key_Word(Scan_Enter)};
constexpr Modded_Key Backspace_Key{Key_Word(Scan_Backspace, '\b'), Key_Word(Scan_Backspace, '\b'),
                                   Key_Word(Scan_Backspace, 0x7F), Key_Word(Scan_Backspace)};
constexpr Modded_Key Escape_Key{Key_Word(Scan_Esc, 0x1B), Key_Word(Scan_Esc, 0x1B), Key_Word(Scan_Esc, 0x1B),
                                Key_Word(Scan_Esc)};
constexpr uint16_t Grey_Minus_Key = Key_Word(Scan_Grey_Minus, '-');
constexpr uint16_t Grey_Plus_Key = Key_Word(Scan_Grey_Plus, '+');
constexpr uint16_t Grey_Star_Key = Key_Word(Scan_Grey_Star, '*');

// The key word of a key name; the name is matched without regard to case.
// Names: Enter Esc Tab Shift-Tab Backspace Space, F1-F12 with Shift-, Ctrl-
// and Alt- forms, Up Down Left Right Home End PgUp PgDn Ins Del, Ctrl- forms
// of Left Right Home End PgUp PgDn Up Down, Ctrl-A..Ctrl-Z, Alt-A..Alt-Z,
// Alt-0..Alt-9, Ctrl-2, Grey-Minus Grey-Plus Grey-Star.
std::optional<uint16_t> Key_Word_By_Name(std::string_view name);

// The name of a key word: a named key's name, a printable character in
// quotes ("'a'"), otherwise the word in hexadecimal ("8D00h").
std::string Key_Word_Name(uint16_t word);

}  // namespace pc
