/*
 * Checks framed windows that are stacked over one another and put back what they covered when
 * closed. Opening a window saves the cells below it and the text window in force, draws the frame
 * and makes the inside the new text window; closing undoes this for the newest one. The tests
 * therefore compare whole-screen snapshots taken before opening with those after closing. The
 * fixture's headless backend records tones and sleeps, through which the opening and closing
 * sweeps are checked.
 */
#include "toolkit/windows/framed_windows.h"

#include <random>

#include "headless_pc.h"
#include "platform/console.h"
#include "platform/video.h"

namespace {

using namespace toolkit::windows;
using windows_test::Pc_Test;

class Framed_Windows_Test : public Pc_Test {
protected:
    void SetUp() override {
        Pc_Test::SetUp();
        Start_Framed_Windows();
        // Must follow Start_Framed_Windows, which switches the sounds on. With the order reversed,
        // each window would add tones and sleeps to the backend's record.
        Framed_Windows.Window_Sounds = false;
    }
};

TEST_F(Framed_Windows_Test, OpenDrawsFrameTitleAndBlankInsideInCallerColours) {
    // Set before opening, because the inside is cleared in the caller's attribute, which must
    // still be in force afterwards.
    pc::Con().Text_Attr = 0x1F;
    Open_Window(10, 5, 30, 9, 2, 78, "HELLO");

    // " HELLO " centred: column 10 + 21 div 2 - 7 div 2 = 17.
    EXPECT_EQ(Text_At(5, 10, 30), "\xC9" + std::string(6, '\xCD') + " HELLO " + std::string(6, '\xCD') + "\xBB");
    EXPECT_EQ(Text_At(7, 10, 30), "\xBA" + std::string(19, ' ') + "\xBA");
    EXPECT_EQ(Text_At(9, 10, 30), "\xC8" + std::string(19, '\xCD') + "\xBC");
    EXPECT_EQ(Attr_At(10, 5), 0x4E);  // frame: yellow on red
    EXPECT_EQ(Attr_At(30, 7), 0x4E);
    EXPECT_EQ(Attr_At(20, 5), 0x4E);  // title
    for (int row = 6; row <= 8; ++row)
        for (int col = 11; col <= 29; ++col) {
            EXPECT_EQ(Char_At(col, row), ' ');
            EXPECT_EQ(Attr_At(col, row), 0x1F) << col << "," << row;
        }
    pc::Console& con = pc::Con();
    EXPECT_EQ(con.Text_Attr, 0x1F);
    // The text window is the frame moved in by one cell on each side: columns 10-30 become 11-29
    // and rows 5-9 become 6-8. The cursor position is relative to it, so 1, 1 is cell (11, 6).
    EXPECT_EQ(con.Window_Left(), 11);
    EXPECT_EQ(con.Window_Top(), 6);
    EXPECT_EQ(con.Window_Right(), 29);
    EXPECT_EQ(con.Window_Bottom(), 8);
    EXPECT_EQ(con.WhereX(), 1);
    EXPECT_EQ(con.WhereY(), 1);
}

// The room for a title is right - left - 3, which leaves space for two corners and two blanks: 10
// - 1 - 3 = 6 letters. At 4 columns the room is 0 and the two blanks remain; at 3 it is negative
// and the line stays whole.
TEST_F(Framed_Windows_Test, TitleIsCutCentredOrLeftOut) {
    struct Case {
        int left, right;
        std::string title, top_row;
    };
    const Case cases[] = {
        {1, 10, "AB", "\xDA\xC4\xC4 AB \xC4\xC4\xBF"},
        {1, 10, "ABCDEFGHIJ", "\xDA ABCDEF \xBF"},  // cut to right - left - 3
        {1, 10, "", "\xDA\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xBF"},
        {1, 4, "X", "\xDA  \xBF"},                          // 4 wide: cut to nothing, brackets only
        {1, 3, "X", "\xDA\xC4\xBF"},                        // narrower: no title
        {1, 11, "AB", "\xDA\xC4\xC4 AB \xC4\xC4\xC4\xBF"},  // odd width: left of centre
    };
    for (const Case& c : cases) {
        Draw_Frame(uint8_t(c.left), 2, uint8_t(c.right), 6, 1, 0x17, c.title);
        EXPECT_EQ(Text_At(2, c.left, c.right), c.top_row) << c.title << " " << c.right;
    }
}

TEST_F(Framed_Windows_Test, StylesOutsideOneToFourDrawSingle) {
    struct Case {
        uint8_t style;
        std::string corners;  // TL TR BL BR, horizontal, vertical
    };
    const Case cases[] = {
        {1, "\xDA\xBF\xC0\xD9\xC4\xB3"},   {2, "\xC9\xBB\xC8\xBC\xCD\xBA"}, {3, "\xD6\xB7\xD3\xBD\xC4\xBA"},
        {4, "\xD5\xB8\xD4\xBE\xCD\xB3"},   {0, "\xDA\xBF\xC0\xD9\xC4\xB3"}, {5, "\xDA\xBF\xC0\xD9\xC4\xB3"},
        {200, "\xDA\xBF\xC0\xD9\xC4\xB3"},
    };
    for (const Case& c : cases) {
        Draw_Frame(20, 3, 25, 6, c.style, 0x17, "");
        // Collected in the order of the expected strings: four corners, then one cell of the top
        // edge and one of the left edge.
        std::string seen{char(Char_At(20, 3)), char(Char_At(25, 3)), char(Char_At(20, 6)),
                         char(Char_At(25, 6)), char(Char_At(21, 3)), char(Char_At(20, 4))};
        EXPECT_EQ(seen, c.corners) << int(c.style);
    }
}

TEST_F(Framed_Windows_Test, ColourNeverBlinksAndTakesBackgroundModuloEight) {
    // The low four bits are the foreground. For 0xCE the background is 12, and 12 mod 8 = 4 gives
    // 0x4E; for 0x107 it is 16, which gives 0. The blink bit thus stays clear.
    const std::pair<uint16_t, uint8_t> cases[] = {{78, 0x4E}, {0xCE, 0x4E}, {0xFF, 0x7F}, {0x107, 0x07}};
    for (auto [colour, attr] : cases) {
        Draw_Frame(1, 1, 5, 4, 1, colour, "");
        EXPECT_EQ(Attr_At(1, 1), attr) << colour;
    }
}

TEST_F(Framed_Windows_Test, NestedWindowsRestoreCellsAndTextWindows) {
    Fill_Pattern();
    const auto before = Snapshot();
    // A text window other than the full screen, so the last close has to bring back the caller's
    // own window and not a default.
    pc::Con().Window(3, 4, 70, 20);

    Open_Window(5, 5, 40, 15, 1, 78, "OUTER");
    pc::Con().Write("outer text");
    // Taken after the text is written, so closing the inner window must also restore what the
    // outer one contained.
    const auto with_outer = Snapshot();
    Open_Window(20, 8, 60, 18, 2, 0x1F, "INNER");
    pc::Con().Write("inner text");
    EXPECT_EQ(Framed_Windows.Window_Count, 2);

    Close_Window();
    EXPECT_EQ(Snapshot(), with_outer);
    EXPECT_EQ(pc::Con().Window_Left(), 6);
    EXPECT_EQ(pc::Con().Window_Top(), 6);
    EXPECT_EQ(pc::Con().Window_Right(), 39);
    EXPECT_EQ(pc::Con().Window_Bottom(), 14);

    Close_Window();
    EXPECT_EQ(Snapshot(), before);
    EXPECT_EQ(Framed_Windows.Window_Count, 0);
    EXPECT_EQ(pc::Con().Window_Left(), 3);
    EXPECT_EQ(pc::Con().Window_Top(), 4);
    EXPECT_EQ(pc::Con().Window_Right(), 70);
    EXPECT_EQ(pc::Con().Window_Bottom(), 20);
}

TEST_F(Framed_Windows_Test, FullScreenWindowSavesAndRestoresTheWholeScreen) {
    Fill_Pattern();
    const auto before = Snapshot();
    Open_Window(1, 1, 80, 25, 2, 78, "ALL");
    // The first open window is at index 1 of the stack. Its save area holds 80 * 25 cells of two
    // bytes, 4000 in all.
    EXPECT_EQ(Framed_Windows.Window_Stack[1].save_area.size(), 4000u);
    Close_Window();
    EXPECT_EQ(Snapshot(), before);
}

TEST_F(Framed_Windows_Test, HundredsOfNestedWindowsComeBackByteForByte) {
    Fill_Pattern();
    const auto before = Snapshot();
    // A fixed seed keeps the windows the same from run to run of one build.
    std::mt19937 random(7);
    auto pick = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    // More than 255, so a window count kept in one byte would fail.
    const int depth = 600;
    for (int i = 0; i < depth; ++i) {
        // Picked first because the other two edges depend on them. With left at most 70 and top at
        // most 20, left + 2 and top + 2 stay within the upper limits 79 and 24, and a window is at
        // least three cells wide and high.
        const int left = pick(1, 70), top = pick(1, 20);
        Open_Window(uint8_t(left), uint8_t(top), uint8_t(pick(left + 2, 79)), uint8_t(pick(top + 2, 24)),
                    uint8_t(pick(0, 5)), uint16_t(pick(0, 255)), "W" + std::to_string(i));
        pc::Con().Write("x");
    }
    EXPECT_EQ(Framed_Windows.Window_Count, depth);
    for (int i = 0; i < depth; ++i) Close_Window();
    EXPECT_EQ(Snapshot(), before);
    EXPECT_EQ(pc::Con().Window_Right(), 80);
    EXPECT_EQ(pc::Con().Window_Bottom(), 25);
}

TEST_F(Framed_Windows_Test, SweepsSoundOnlyWhenSwitchedOnAndNeverRing) {
    Open_Window(5, 5, 20, 10, 1, 78, "");
    Close_Window();
    EXPECT_TRUE(Tone_Hz().empty());

    Framed_Windows.Window_Sounds = true;
    Open_Window(5, 5, 20, 10, 1, 78, "");
    std::vector<unsigned> opening;
    for (unsigned hz = 60; hz <= 1960; hz += 100) opening.push_back(hz);
    EXPECT_EQ(Tone_Hz(), opening);
    // One 5 ms sleep for each of the 20 tones from 60 to 1960 Hz. The list is compared from the
    // first sleep on, so it also shows that the silent window above did not sleep.
    std::vector<unsigned> opening_sleeps(opening.size(), 5u);
    opening_sleeps.push_back(0);  // the pause after the sweep
    EXPECT_EQ(Sleeps(), opening_sleeps);

    // Marks where the closing tones begin in the backend's running record.
    const std::size_t opened = backend.Tones().size();
    Close_Window();
    std::vector<unsigned> closing;
    // A signed counter is needed: after 50 comes -100, which ends the loop, whereas an unsigned
    // one would wrap and go on.
    for (int hz = 2000; hz >= 50; hz -= 150) closing.push_back(unsigned(hz));
    closing.push_back(65436);  // one step past the end: -100 as an unsigned 16-bit value
    EXPECT_EQ(Tone_Hz(opened), closing);
    EXPECT_EQ(backend.Bells(), 0u);
}

TEST_F(Framed_Windows_Test, ModeDecidesTheScreenBufferAndAGraphicsModeIsFatal) {
    pc::Video().mode = 7;
    Start_Framed_Windows();
    EXPECT_EQ(Framed_Windows.Segment, pc::Mono_Segment);
    EXPECT_EQ(Framed_Windows.Window_Count, 0);
    EXPECT_TRUE(Framed_Windows.Window_Sounds);

    pc::Video().mode = pc::Mode_CO80;
    pc::Video().columns = 40;
    Start_Framed_Windows();
    EXPECT_EQ(Framed_Windows.Segment, pc::Color_Segment);
    EXPECT_EQ(Framed_Windows.Screen_Columns, 40);

    pc::Video().mode = 0x13;
    // A graphics mode ends the program, so the call goes through Run, which returns the exit code
    // and installs the backend again.
    EXPECT_EQ(Run([] { Start_Framed_Windows(); }), 1);
    EXPECT_EQ(Text_At(1, 1, 47), "Not in a text mode!- THEN HOW CAN I WRITE THIS?");
}

}  // namespace
