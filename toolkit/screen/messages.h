// The message line, message boxes, the status line and the function-key
// label rows.
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>

#include "toolkit/screen/screen_layer.h"

namespace toolkit::screen {

// Message types of Display_Message.
constexpr int Msg_Line = 0;
constexpr int Msg_Timed = 1;
constexpr int Msg_Verify = 2;
constexpr int Msg_Verify_Esc = 3;
constexpr int Msg_Notice = 4;
constexpr int Msg_Select = 5;
constexpr int Msg_Select_Esc = 6;

// Colour roles of the message line's text and highlight; the status line
// starts from them.
constexpr int Message_Text_Entry = 77;
constexpr int Message_Hilite_Entry = 78;

constexpr std::size_t Message_Capacity = 160;
constexpr std::size_t Answer_Keys_Capacity = 5;

struct Message_State {
    std::string Message;          // color-coded, at most 160 bytes; Display_Message changes it
    bool Message_Line_On = true;  // type 0 messages and the prompt line are shown
    int16_t Message_Row = 25;     // screen row of the message line
    std::string Answer_Keys;      // letters that end a type 4, 5 or 6 box
    uint8_t Answer_Char = 0;      // capital of the letter that ended a box; 0 after Esc
    // Label_Rows[1..4]: 80 cells each (plain, Shift, Ctrl, Alt function keys).
    std::array<std::array<uint8_t, 160>, 5> Label_Rows{};
    // Chain of the rows with at least one key: [0] first row, [k] the next; 0 ends.
    std::array<uint8_t, 5> Label_Next{};
};

extern Unit_State<Screen_Layer, Message_State> Messages;

// Beep_Ms and Message_Ms are settings of the settings block (settings_block.h).
void Display_Message(int type);
void Show_Status();
void Please_Wait();
void Beep();
// Builds the label rows 1..4 that are not excluded, and the chain.
void Build_Key_Rows(std::initializer_list<int> excluded);

}  // namespace toolkit::screen
