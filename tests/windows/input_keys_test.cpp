#include "toolkit/windows/input_keys.h"

#include "headless_pc.h"
#include "platform/keyboard.h"
#include "platform/mouse.h"
#include "platform/video.h"

namespace {

using namespace toolkit::windows;
using windows_test::Pc_Test;

TEST(Input_Key_Mapping, ScanCodesMapByTheirRanges) {
    const struct {
        uint8_t scan;
        int code;
    } cases[] = {
        {0, -1},    {1, -1},    {14, -1},   {15, 143}, {16, 144}, {25, 153}, {26, -1},  {29, -1},
        {30, 158},  {38, 166},  {39, -1},   {43, -1},  {44, 172}, {50, 178}, {51, -1},  {58, -1},
        {59, 187},  {68, 196},  {69, -1},   {70, -1},  {71, 199}, {72, 200}, {73, 201}, {74, -1},
        {75, 203},  {76, -1},   {77, 205},  {78, -1},  {79, 207}, {80, 208}, {81, 209}, {127, 255},
        {128, 134}, {137, 143}, {140, 146}, {141, -1}, {255, -1},
    };
    for (auto c : cases) EXPECT_EQ(Extended_Key_Code(c.scan), c.code) << int(c.scan);
}

TEST(Input_Key_Mapping, MouseThresholdsFromTheCentre) {
    const struct {
        int column, row;
        uint8_t button, code;
    } cases[] = {
        {39, 12, 0, 0},                          // where the pointer is placed
        {39, 11, 0, 128},                        // one row up
        {39, 14, 0, 0},                          // two rows down: not yet
        {39, 15, 0, 129},                        // three rows down
        {38, 12, 0, 130},                        // one column left
        {41, 12, 0, 0},     {42, 12, 0, 131},    // three columns right
        {39, 12, 133, 133}, {39, 11, 133, 128},  // movement wins over a button
        {45, 20, 132, 129},                      // rows are tested before columns
    };
    for (auto c : cases)
        EXPECT_EQ(Mouse_Movement_Code(c.column, c.row, 1, c.button), c.code) << c.column << "," << c.row;
}

class Input_Keys_Test : public Pc_Test {
protected:
    // Runs Get_Input_Key over the script; the codes until the script ran out.
    std::vector<int> Codes(int count) {
        std::vector<int> codes;
        Run([&] {
            Start_Mouse();
            for (int i = 0; i < count; ++i) codes.push_back(Get_Input_Key());
        });
        return codes;
    }
};

TEST_F(Input_Keys_Test, KeysAreCharactersOrMappedScanCodesAndUnmappedOnesAreDropped) {
    pc::Set_Mouse_Installed(false);
    Keys("a");
    Extended(72);  // Up
    Extended(5);   // not returned
    Extended(137);
    Key(0x1C0D);  // Enter
    EXPECT_EQ(Codes(4), (std::vector<int>{'a', 200, 143, 13}));
    EXPECT_FALSE(Input_Keys.Mouse_Present);
}

TEST_F(Input_Keys_Test, TheVirtualPointerMovesByReportedDifferences) {
    Mouse(10, 10);  // first report: only its cell is taken
    Mouse(10, 9);   // one row up
    Mouse(10, 9);
    Mouse(10, 10);  // back to the centre row,
    Mouse(10, 11);  // then down one, two
    Mouse(10, 12);  // and three rows: Down
    Mouse(10, 12);
    Mouse(11, 12);  // one column right: within the drift
    Mouse(10, 12);
    Mouse(9, 12);  // one column left
    Wheel(+1);     // the wheel at the last cell, (9, 12): three rows down
    EXPECT_EQ(Codes(4), (std::vector<int>{128, 129, 130, 129}));
    EXPECT_TRUE(Input_Keys.Mouse_Present);
}

TEST_F(Input_Keys_Test, ButtonsWaitAndEmptyThePressCountAndAKeyWaitsForTheNextCall) {
    Mouse(5, 5, pc::Left_Button);
    Keys("x");
    std::vector<int> codes;
    Run([&] {
        Start_Mouse();
        codes.push_back(Get_Input_Key());
        EXPECT_EQ(pc::Mouse_Press_Count(0), 0u) << "the press count is emptied";
        codes.push_back(Get_Input_Key());  // held down: again, without new input
        pc::Mouse_Report(5, 5, pc::Right_Button, 0);
        codes.push_back(Get_Input_Key());
        pc::Mouse_Report(5, 5, pc::Left_Button | pc::Right_Button, 0);
        codes.push_back(Get_Input_Key());  // both down: no button event; the waiting key
        pc::Mouse_Report(5, 5, 0, 0);
        Mouse(5, 4, pc::Left_Button);  // a button down while moving up
        codes.push_back(Get_Input_Key());
        pc::Mouse_Report(5, 4, 0, 0);
        Keys("y");
        codes.push_back(Get_Input_Key());
    });
    EXPECT_EQ(codes, (std::vector<int>{133, 133, 132, 'x', 128, 'y'}));
    EXPECT_EQ(Sleeps(), (std::vector<unsigned>{200, 200, 200, 200}));
}

TEST_F(Input_Keys_Test, HooksSeeEveryPassAndCode) {
    int idle = 0;
    Input_Keys.Idle_Hook = [&] { ++idle; };
    Input_Keys.Key_Hook = [](uint8_t& code) { code = code == 'q' ? 27 : code; };
    Mouse(0, 0);
    Keys("q");
    EXPECT_EQ(Codes(1), std::vector<int>{27});
    EXPECT_EQ(idle, 2);  // one pass for the mouse report, one finding the key
}

TEST_F(Input_Keys_Test, ScreenRowsIsTheBottomRowOfTheFullScreen) {
    Start_Screen_Rows();
    EXPECT_EQ(Input_Keys.Screen_Rows, 25);
}

}  // namespace
