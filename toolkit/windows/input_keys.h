// One input event as one key code byte: ordinary keys as their character,
// extended keys as scan code + 128 (or + 6 above 127), and the mouse as a
// second cursor pad with two buttons.
#pragma once

#include <cstdint>
#include <functional>

#include "platform/key_words.h"
#include "toolkit/windows/windows_layer.h"

namespace toolkit::windows {

constexpr uint8_t Key_Mouse_Up = 128;
constexpr uint8_t Key_Mouse_Down = 129;
constexpr uint8_t Key_Mouse_Left = 130;
constexpr uint8_t Key_Mouse_Right = 131;
constexpr uint8_t Key_Mouse_Right_Button = 132;
constexpr uint8_t Key_Mouse_Left_Button = 133;
constexpr uint8_t Key_Home = pc::Scan_Home + 128;
constexpr uint8_t Key_Up = pc::Scan_Up + 128;
constexpr uint8_t Key_PgUp = pc::Scan_Page_Up + 128;
constexpr uint8_t Key_Left = pc::Scan_Left + 128;
constexpr uint8_t Key_Right = pc::Scan_Right + 128;
constexpr uint8_t Key_End = pc::Scan_End + 128;
constexpr uint8_t Key_Down = pc::Scan_Down + 128;
constexpr uint8_t Key_PgDn = pc::Scan_Page_Down + 128;

struct Input_Keys_State {
    bool Mouse_Present = false;
    int16_t Sensitivity = 0;  // columns of sideways drift without a movement code
    std::function<void()> Idle_Hook = [] {};
    std::function<void(uint8_t&)> Key_Hook = [](uint8_t&) {};
    uint8_t Screen_Rows = 25;
};

extern Unit_State<Windows_Layer, Input_Keys_State> Input_Keys;

// Start-up step of the mouse unit, then the one that records Screen_Rows.
void Start_Mouse();
void Start_Screen_Rows();

// Blocks until a key or a mouse event and returns its code.
uint8_t Get_Input_Key();

// The code of an extended key's scan code; -1 when the key is not returned.
int Extended_Key_Code(uint8_t scan_code);
// The movement code for a pointer at (column, row) in text cells counted
// from 0, or the button event when it does not move far enough; 0 for none.
uint8_t Mouse_Movement_Code(int column, int row, int16_t sensitivity, uint8_t button_event);

}  // namespace toolkit::windows
