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

// A key's words plain and with Shift, Ctrl and Alt.
struct Modded_Key {
    uint16_t plain, shift, ctrl, alt;
};

// Function key F1..F12; all 0 for another n. F11 and F12 came later and
// sit apart.
Modded_Key Function_Key(int n);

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
