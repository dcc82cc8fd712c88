// The mouse driver: a virtual pointer in 640 x 200 virtual pixels that the
// backend's absolute cell reports move by their differences.
#include "platform/mouse.h"

#include <algorithm>

#include "platform/backend.h"

namespace pc {

namespace {

constexpr int Max_X = 639;
constexpr int Max_Y = 199;
constexpr int Cell_Pixels = 8;
constexpr int Wheel_Rows = 3;
constexpr int Button_Count = 2;

struct Mouse_State {
    bool installed = true;
    int x = 320;  // the driver's reset places the pointer at the centre
    int y = 100;
    uint8_t buttons = 0;
    unsigned presses[Button_Count] = {0, 0};
    bool have_report = false;  // the first report only records its cell
    int report_col = 0;
    int report_row = 0;
};

Mouse_State mouse;

void Move_Pointer(int dx, int dy) {
    mouse.x = std::clamp(mouse.x + dx, 0, Max_X);
    mouse.y = std::clamp(mouse.y + dy, 0, Max_Y);
}

void Track_Buttons(uint8_t buttons) {
    const uint8_t went_down = buttons & ~mouse.buttons;
    if (went_down & Left_Button) ++mouse.presses[0];
    if (went_down & Right_Button) ++mouse.presses[1];
    mouse.buttons = buttons & (Left_Button | Right_Button);
}

}  // namespace

bool Mouse_Vector_Installed() { return mouse.installed; }

uint16_t Mouse_Reset() {
    if (!mouse.installed) return 0;
    mouse.x = 320;
    mouse.y = 100;
    mouse.buttons = 0;
    mouse.presses[0] = mouse.presses[1] = 0;
    return 0xFFFF;
}

void Mouse_Status(uint8_t& buttons, int& x, int& y) {
    // A button let go while the program was busy (in a delay, say) counts
    // at once; otherwise a loop that repeats while a button is held would
    // never see it released.
    if (mouse.installed) Current_Backend().Poll_Input();
    buttons = mouse.installed ? mouse.buttons : 0;
    x = mouse.x;
    y = mouse.y;
}

void Mouse_Set_Position(int x, int y) {
    mouse.x = std::clamp(x, 0, Max_X);
    mouse.y = std::clamp(y, 0, Max_Y);
}

unsigned Mouse_Press_Count(int button) {
    if (button < 0 || button >= Button_Count) return 0;
    const unsigned count = mouse.presses[button];
    mouse.presses[button] = 0;
    return count;
}

void Mouse_Report(int col, int row, uint8_t buttons, int wheel) {
    if (!mouse.installed) return;
    if (mouse.have_report) {
        Move_Pointer((col - mouse.report_col) * Cell_Pixels, (row - mouse.report_row) * Cell_Pixels);
    }
    mouse.have_report = true;
    mouse.report_col = col;
    mouse.report_row = row;
    if (wheel != 0) Move_Pointer(0, (wheel < 0 ? -1 : 1) * Wheel_Rows * Cell_Pixels);
    Track_Buttons(buttons);
}

void Set_Mouse_Installed(bool installed) { mouse.installed = installed; }

void Reset_Mouse() { mouse = Mouse_State{}; }

}  // namespace pc
