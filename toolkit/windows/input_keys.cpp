/*
 * Waits for a key or a mouse event and turns it into one byte. Get_Input_Key centres the pointer,
 * then repeats the idle hook, the mouse poll and the keyboard test until there is an event or a
 * key; drift from the centre, a button or a translated key gives the code, which passes through
 * Key_Hook last. Start_Mouse decides whether the mouse is polled.
 */
#include "toolkit/windows/input_keys.h"

#include "platform/console.h"
#include "platform/keyboard.h"
#include "platform/mouse.h"
#include "platform/sound.h"

namespace toolkit::windows {

namespace {

constexpr int Centre_Column = 40;
constexpr int Centre_Row = 13;

// A button press: its event, once the 200 ms have passed and the driver's
// count of presses is used up, so a held button repeats slowly.
uint8_t Button_Event(int button, uint8_t event) {
    pc::Delay(200);
    while (pc::Mouse_Press_Count(button) != 0) {
    }
    return event;
}

uint8_t Poll_Mouse() {
    uint8_t buttons = 0;
    int x = 0, y = 0;
    pc::Mouse_Status(buttons, x, y);
    uint8_t event = 0;
    // An exact match, so both buttons held together count as neither.
    if (buttons == pc::Left_Button)
        event = Button_Event(0, Key_Mouse_Left_Button);
    else if (buttons == pc::Right_Button)
        event = Button_Event(1, Key_Mouse_Right_Button);
    return Mouse_Movement_Code(x / 8, y / 8, Input_Keys.Sensitivity, event);
}

uint8_t Read_Mapped_Key() {
    for (;;) {
        const uint8_t first = pc::Read_Key();
        // A zero byte announces an extended key, whose scan code follows. Pairs without a code are
        // swallowed and the wait goes on.
        if (first != 0) return first;
        const int code = Extended_Key_Code(pc::Read_Key());
        if (code >= 0) return uint8_t(code);
    }
}

}  // namespace

Unit_State<Windows_Layer, Input_Keys_State> Input_Keys;

void Start_Mouse() {
    Input_Keys.Mouse_Present = pc::Mouse_Vector_Installed() && pc::Mouse_Reset() != 0;
    if (Input_Keys.Mouse_Present) Input_Keys.Sensitivity = 1;
}

// The console's bottom row is counted from 1 here, so it is already the
// number of rows.
void Start_Screen_Rows() { Input_Keys.Screen_Rows = uint8_t(pc::Con().Window_Bottom()); }

int Extended_Key_Code(uint8_t scan) {
    const bool shifted = scan == 15 || (scan >= 16 && scan <= 25) || (scan >= 30 && scan <= 38) ||
                         (scan >= 44 && scan <= 50) || (scan >= 59 && scan <= 68) || (scan >= 71 && scan <= 73) ||
                         scan == 75 || scan == 77 || (scan >= 79 && scan <= 127);
    if (shifted) return scan + 128;
    // Adding 128 here would overflow a byte. Adding 6 starts these codes at 134, just above the
    // mouse codes.
    if (scan >= 128 && scan <= 140) return scan + 6;
    return -1;
}

uint8_t Mouse_Movement_Code(int column, int row, int16_t sensitivity, uint8_t button_event) {
    if (row - Centre_Row > 1) return Key_Mouse_Down;
    if (Centre_Row - row > 1) return Key_Mouse_Up;
    if (column - Centre_Column > sensitivity) return Key_Mouse_Right;
    if (Centre_Column - column > sensitivity) return Key_Mouse_Left;
    return button_event;
}

uint8_t Get_Input_Key() {
    // The pointer lands at 319, 103, which is cell 39, 12. That is within one cell of the centre
    // on both axes, so with sensitivity 1 a mouse at rest gives no code.
    if (Input_Keys.Mouse_Present) pc::Mouse_Set_Position(Centre_Column * 8 - 1, Centre_Row * 8 - 1);
    uint8_t event = 0;
    for (;;) {
        Input_Keys.Idle_Hook();
        if (Input_Keys.Mouse_Present) event = Poll_Mouse();
        if (event != 0 || pc::Key_Pressed()) break;
    }
    // A mouse event wins; a key waiting at the same time is left unread.
    uint8_t code = event != 0 ? event : Read_Mapped_Key();
    Input_Keys.Key_Hook(code);
    return code;
}

}  // namespace toolkit::windows
