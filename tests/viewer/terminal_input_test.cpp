// The viewer fed raw terminal bytes (pastes, bursts, mouse reports) through
// the terminal's key decoder, headless: what a pseudo-terminal would send,
// without one.
#include <gtest/gtest.h>

#include <string>

#include "koralook_world.h"

namespace {

using namespace viewer_test;

constexpr int Date_Row = 12;

const std::string Letters(500, 'X');

// From the banner to the form's DATE field.
const std::string To_Date = "Enter Enter*4 ";

using Terminal_Input_Test = Koralook_World;

// 500 letters pasted or sent in a burst into DATE: one refusal box drops
// the rest of them, and the date typed afterwards is taken. Letters typed
// one by one are each refused.
TEST_F(Terminal_Input_Test, ARefusedPasteIntoTheDateFieldCostsOneBox) {
    const struct {
        const char* what;
        std::string reads;
        unsigned boxes;
    } cases[] = {
        {"bracketed paste", "terminal \"\\e[200~" + Letters + "\\e[201~\"", 1},
        {"burst", "terminal \"" + Letters + "\"", 1},
        {"burst in two reads", "terminal \"" + Letters + "\" terminal \"" + Letters + "\"", 1},
        {"typed", "terminal \"X\" wait 300 terminal \"Y\"", 2},
    };
    for (const auto& c : cases) {
        Run_Koralook(To_Date + c.reads + " wait 300 \"123199\" snapshot date");
        ASSERT_NE(backend->Find_Snapshot("date"), nullptr) << c.what;
        EXPECT_EQ(Field_Text(Shot("date"), Date_Row, Text_Column, 8), "12/31/99") << c.what;
        EXPECT_EQ(backend->Bells(), c.boxes) << c.what;
        EXPECT_TRUE(Ever_Shown("Illegal Character")) << c.what;
    }
}

// The right button opens the topic under the bar, also when its press and
// release come in one read; a left button held and let go leaves the list
// working, so Esc still leaves it.
TEST_F(Terminal_Input_Test, MouseReportsInThePickList) {
    const std::string to_list = "Enter \"editor\" Down Down \"print\" Esc ";
    const struct {
        const char* what;
        std::string reads;
        const char* shown;
    } cases[] = {
        {"right click in one read", "terminal \"\\e[<2;40;13M\\e[<2;40;13m\"", "How to print."},
        {"right click in two reads", "terminal \"\\e[<2;40;13M\" terminal \"\\e[<2;40;13m\"", "How to print."},
        {"left button held", "terminal \"\\e[<0;40;13M\" terminal \"\\e[<0;40;13m\" Esc", "Quit to DOS?"},
    };
    for (const auto& c : cases) {
        Run_Koralook(to_list + c.reads + " snapshot after");
        ASSERT_NE(backend->Find_Snapshot("after"), nullptr) << c.what;
        EXPECT_TRUE(Shot("after").Contains(c.shown)) << c.what << "\n" << Shot("after").Text();
    }
}

}  // namespace
