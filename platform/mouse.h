// The PC mouse driver: presence, buttons and a pointer in virtual pixels
// (column x 8, row x 8, 640 x 200). A terminal reports absolute cells, so the
// driver keeps a virtual pointer that a report moves by the difference
// between this report's cell and the previous one's, times 8; the wheel moves
// it three rows.
#pragma once

#include <cstdint>

namespace pc {

constexpr uint8_t Left_Button = 1;
constexpr uint8_t Right_Button = 2;

// The offset word of interrupt vector 33h is not 0 (a driver is loaded).
bool Mouse_Vector_Installed();
// Function 0: non-zero status when a mouse is present; resets the driver.
uint16_t Mouse_Reset();
// Function 3: buttons down (bit 0 left, bit 1 right) and position.
void Mouse_Status(uint8_t& buttons, int& x, int& y);
// Function 4.
void Mouse_Set_Position(int x, int y);
// Function 5: presses of the button (0 left, 1 right) since the last call,
// then the count is cleared.
unsigned Mouse_Press_Count(int button);

// Backend side. col, row are 0-based terminal cells; wheel is -1 up,
// +1 down, 0 none.
void Mouse_Report(int col, int row, uint8_t buttons, int wheel);
void Set_Mouse_Installed(bool installed);

void Reset_Mouse();

}  // namespace pc
