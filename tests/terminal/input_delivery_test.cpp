// Decoded terminal input into the PC's mouse driver where the terminal
// shows only a band of the PC screen.
#include "platform/terminal/input_delivery.h"

#include <gtest/gtest.h>

#include "platform/headless/headless.h"
#include "platform/mouse.h"

namespace {

using Ms = pc::terminal::Input_Delivery::Ms;

// The band a short terminal shows follows the PC cursor: a report on the
// same terminal row after the band moved down is a PC row further down.
TEST(InputDelivery, MouseRowsFollowTheBandOfAShortTerminal) {
    pc::headless::Reset_Pc();
    pc::terminal::Input_Delivery input;
    pc::Mouse_Set_Position(80, 40);
    input.Feed("\x1b[<35;10;3M", Ms(0));  // a move, no button
    ASSERT_TRUE(input.Deliver(0));
    input.Feed("\x1b[<35;10;3M", Ms(0));
    ASSERT_TRUE(input.Deliver(5));
    uint8_t buttons = 0;
    int x = 0, y = 0;
    pc::Mouse_Status(buttons, x, y);
    EXPECT_EQ(x, 80);
    EXPECT_EQ(y, 40 + 5 * 8);
    pc::headless::Reset_Pc();
}

}  // namespace
