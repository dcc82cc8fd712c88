// The screen console: output control characters, wrap and scroll inside the
// window, window and cursor rules, colours and text modes.
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/console.h"
#include "platform/video.h"
#include "platform_fixture.h"

namespace {

using Console_Test = Platform_Test;

// A window, some output, and where the cursor must end up (relative to the
// window) plus expected rows of text (1-based screen row, from the window's
// left column).
struct Output_Case {
    // Also becomes the name of the test through the lambda below, so it must be unique and hold no
    // blanks or punctuation.
    const char* name;
    int x1, y1, x2, y2;
    std::string output;
    int where_x, where_y;
    std::vector<std::pair<int, std::string>> rows;
};

void PrintTo(const Output_Case& c, std::ostream* os) { *os << c.name; }

// Takes the parameter interface rather than TestWithParam, which would bring in a second
// testing::Test base beside that of the fixture.
class Console_Output : public Platform_Test, public ::testing::WithParamInterface<Output_Case> {};

TEST_P(Console_Output, WritesAndMovesTheCursor) {
    const Output_Case& c = GetParam();
    pc::Console& con = pc::Screen_Console();
    con.Window(c.x1, c.y1, c.x2, c.y2);
    con.Write(c.output);
    EXPECT_EQ(con.WhereX(), c.where_x);
    EXPECT_EQ(con.WhereY(), c.where_y);
    for (const auto& [row, text] : c.rows) {
        // Reads as many cells as the expected text has characters, so trailing blanks in a case
        // are checked too. The row and c.x1 count from the screen's corner, not the window's.
        EXPECT_EQ(Chars(c.x1, row, static_cast<int>(text.size())), text) << "row " << row;
    }
}

// Filling the last cell scrolls at once, not at the next character: in the window of 5 by 2,
// "12345abcde" leaves "abcde" in the upper row and the cursor at 1,2 of an empty lower row. In the
// full-screen case "top" and its line end lead to row 2, 23 line feeds reach row 25, and the 24th
// pushes "top" off the screen.
INSTANTIATE_TEST_SUITE_P(
    Cases, Console_Output,
    ::testing::Values(
        Output_Case{"CarriageReturnGoesToWindowLeft", 11, 3, 30, 8, "abc\rX", 2, 1, {{3, "Xbc"}}},
        Output_Case{"LineFeedKeepsTheColumn", 11, 3, 30, 8, "ab\ncd", 5, 2, {{3, "ab  "}, {4, "  cd"}}},
        Output_Case{"BackspaceMovesLeftWithoutErasing", 11, 3, 30, 8, "abc\bX", 4, 1, {{3, "abX"}}},
        Output_Case{"BackspaceStopsAtTheLeftEdge", 11, 3, 30, 8, "\b\bA", 2, 1, {{3, "A"}}},
        Output_Case{"BackspaceAtTheLeftEdgeStaysPut", 11, 3, 30, 8, "x\r\b", 1, 1, {{3, "x"}}},
        Output_Case{"WrapContinuesOnTheNextRow", 11, 3, 15, 8, "abcdefg", 3, 2, {{3, "abcde"}, {4, "fg"}}},
        Output_Case{"WritingTheLastCellScrolls", 11, 3, 15, 4, "12345abcde", 1, 2, {{3, "abcde"}, {4, "     "}}},
        Output_Case{"LineFeedAtBottomScrolls",
                    1,
                    1,
                    80,
                    25,
                    "top\r\n" + std::string(24, '\n') + "z",
                    2,
                    25,
                    {{1, "   "}, {24, "   "}, {25, "z"}}},
        Output_Case{"BellWritesNothing", 1, 1, 80, 25, "a\ab", 3, 1, {{1, "ab"}}}),
    [](const ::testing::TestParamInfo<Output_Case>& param_info) { return std::string(param_info.param.name); });

// A row of display memory is 160 bytes, a character and an attribute for each of 80 cells. The
// fill writes the character bytes alone, so cells outside the window keep attribute 07 for the
// last check.
TEST_F(Console_Test, ScrollStaysInsideTheWindow) {
    pc::Console& con = pc::Screen_Console();
    // Fill the screen with dots, then scroll a sub-window twice.
    for (int row = 1; row <= 25; ++row)
        for (int col = 1; col <= 80; ++col) pc::Display_Memory()[(row - 1) * 160 + (col - 1) * 2] = '.';
    con.Window(21, 6, 30, 8);
    con.Text_Attr = 0x1E;
    // Five lines in a window of three rows scroll it twice. "three" was written over the dots of
    // row 8 and takes the rest of them along to row 6, while "four" and "five" land on rows that
    // were scrolled in blank.
    con.Write("one\r\ntwo\r\nthree\r\nfour\r\nfive");
    EXPECT_EQ(Chars(21, 6, 10), "three.....");
    EXPECT_EQ(Chars(21, 7, 10), "four      ");
    EXPECT_EQ(Chars(21, 8, 10), "five      ");
    EXPECT_EQ(Attr_At(30, 8), 0x1E) << "scrolled-in line takes the text attribute";
    // Cells beside and around the window are untouched.
    EXPECT_EQ(Chars(20, 6, 1) + Chars(31, 6, 1), "..");
    EXPECT_EQ(Chars(21, 5, 10), "..........");
    EXPECT_EQ(Chars(21, 9, 10), "..........");
    EXPECT_EQ(Attr_At(31, 7), 0x07);
}

// The console keeps no cursor of its own. The BIOS cursor counts from 0 and the window from 1, so
// column 3 of a window at column 10 is 10 + 3 - 2 = 11. Moving the BIOS cursor to 20,10 reads back
// as 20 - 10 + 2 = 12 and 10 - 5 + 2 = 7.
TEST_F(Console_Test, CursorLivesInTheBiosCursor) {
    pc::Console& con = pc::Screen_Console();
    con.Window(10, 5, 40, 20);
    con.GotoXY(3, 4);
    EXPECT_EQ(pc::Video().cursor_col, 11);
    EXPECT_EQ(pc::Video().cursor_row, 7);
    pc::Set_Cursor_Position(20, 10);
    EXPECT_EQ(con.WhereX(), 12);
    EXPECT_EQ(con.WhereY(), 7);
}

TEST_F(Console_Test, RejectedWindowsAndMovesKeepTheOldState) {
    pc::Console& con = pc::Screen_Console();
    con.Window(10, 5, 40, 20);
    con.GotoXY(2, 2);
    struct Rect {
        int x1, y1, x2, y2;
    };
    // Right before left, bottom before top, then each edge one step off the screen, and last a
    // window wholly outside. Nothing is clipped to fit: the window and the cursor stay as they
    // were.
    for (const Rect& r : {Rect{5, 5, 4, 10}, Rect{5, 10, 10, 9}, Rect{0, 1, 10, 10}, Rect{1, 0, 10, 10},
                          Rect{1, 1, 81, 10}, Rect{1, 1, 10, 26}, Rect{90, 30, 95, 35}}) {
        con.Window(r.x1, r.y1, r.x2, r.y2);
        EXPECT_EQ(con.Window_Left(), 10);
        EXPECT_EQ(con.Window_Bottom(), 20);
        EXPECT_EQ(con.WhereX(), 2);
        EXPECT_EQ(con.WhereY(), 2);
    }
    struct Move {
        int x, y;
    };
    // The window is 40 - 10 + 1 = 31 columns by 20 - 5 + 1 = 16 rows, so 32 and 17 are the first
    // values outside.
    for (const Move& m : {Move{0, 1}, Move{1, 0}, Move{32, 1}, Move{1, 17}, Move{-1, -1}}) {
        con.GotoXY(m.x, m.y);
        EXPECT_EQ(con.WhereX(), 2) << m.x << "," << m.y;
        EXPECT_EQ(con.WhereY(), 2) << m.x << "," << m.y;
    }
    con.GotoXY(31, 16);  // the window's bottom-right cell is allowed
    EXPECT_EQ(con.WhereX(), 31);
    EXPECT_EQ(con.WhereY(), 16);
    con.Window(1, 1, 80, 25);  // a valid window homes the cursor
    EXPECT_EQ(con.WhereX(), 1);
    EXPECT_EQ(con.WhereY(), 1);
}

// The steps form a chain, each starting from the attribute the one before left, so their order
// matters. Colour 16 + 15 sets the low digit to F and the blink bit 80: 1E becomes 9F. Background
// 12 keeps that bit and uses its low three bits, 4, which gives CF. Colour 3 clears the blink bit,
// 43. Backgrounds 8 and -1 are cut the same way to 0 and 7.
TEST_F(Console_Test, ColoursBuildTheAttribute) {
    pc::Console& con = pc::Screen_Console();
    struct Step {
        bool foreground;
        int value;
        uint8_t attr;
    };
    con.Text_Attr = 0x07;
    for (const Step& s : {Step{true, 14, 0x0E}, Step{false, 1, 0x1E}, Step{true, 16 + 15, 0x9F}, Step{false, 12, 0xCF},
                          Step{true, 3, 0x43}, Step{false, 8, 0x03}, Step{false, -1, 0x73}}) {
        if (s.foreground) {
            con.Text_Color(s.value);
        } else {
            con.Text_Background(s.value);
        }
        EXPECT_EQ(con.Text_Attr, s.attr) << (s.foreground ? "colour " : "background ") << s.value;
    }
}

TEST_F(Console_Test, ClearingUsesTheTextAttribute) {
    pc::Console& con = pc::Screen_Console();
    // Written while the window is still the whole screen, so it lies in row 1, above the later
    // window, and must outlive ClrScr.
    con.Write("outside");
    con.Window(5, 2, 9, 3);
    con.Text_Attr = 0x4F;
    con.Write("abcdefgh");
    con.GotoXY(2, 1);
    // The window is 5 cells wide, so row 2 holds "abcde". Clearing from its second column leaves
    // the "a" and stops at column 9; column 10 keeps attribute 07.
    con.ClrEol();
    EXPECT_EQ(Chars(5, 2, 5), "a    ");
    EXPECT_EQ(Attr_At(9, 2), 0x4F);
    EXPECT_EQ(Attr_At(10, 2), 0x07);
    con.ClrScr();
    EXPECT_EQ(Chars(5, 3, 5), "     ");
    EXPECT_EQ(Chars(1, 1, 7), "outside");
    EXPECT_EQ(con.WhereX(), 1);
    EXPECT_EQ(con.WhereY(), 1);
}

TEST_F(Console_Test, TextModeSwitchesClearsAndResetsTheWindow) {
    pc::Console& con = pc::Screen_Console();
    con.Window(5, 5, 10, 10);
    con.Write("x");
    con.Text_Attr = 0x1F;
    // The switch takes effect in several places that must agree: the segment the console writes
    // to, the equipment bits 30, the window and the cleared cells.
    con.Text_Mode(pc::Mode_Mono);
    EXPECT_EQ(con.Last_Mode(), pc::Mode_Mono);
    EXPECT_EQ(pc::Display_Segment(), pc::Mono_Segment);
    EXPECT_EQ(pc::Video().equipment & 0x30, 0x30);
    EXPECT_EQ(con.Window_Left(), 1);
    EXPECT_EQ(con.Window_Bottom(), 25);
    EXPECT_EQ(Attr_At(80, 25), 0x1F) << "cleared in the text attribute";
    // Lands in the first cell of the mono segment, which shows that the cursor went home and that
    // output follows the new segment.
    con.Write("m");
    EXPECT_EQ(pc::Segment_Memory(pc::Mono_Segment)[0], 'm');
    con.Text_Mode(pc::Mode_CO80 | pc::Mode_Font8x8);
    // Last_Mode keeps the font bit, while the equipment bits depend on the mode below it.
    EXPECT_EQ(con.Last_Mode(), pc::Mode_CO80 | pc::Mode_Font8x8);
    EXPECT_EQ(pc::Video().equipment & 0x30, 0x20);
    EXPECT_EQ(pc::Display_Segment(), pc::Color_Segment);
}

TEST_F(Console_Test, SetConsoleSwapsAndNullRestores) {
    struct Recorder final : pc::Console {
        std::string text;
        void Window(int, int, int, int) override {}
        void GotoXY(int, int) override {}
        int WhereX() override { return 1; }
        int WhereY() override { return 1; }
        void Write_Char(uint8_t ch) override { text += static_cast<char>(ch); }
        void ClrScr() override {}
        void ClrEol() override {}
        void Text_Mode(uint16_t) override {}
        uint16_t Last_Mode() override { return 3; }
    } recorder;
    pc::Set_Console(&recorder);
    // Write_Line is not overridden, so the base class must bring the text and its CR LF to
    // Write_Char byte by byte.
    pc::Con().Write_Line("hi");
    EXPECT_EQ(recorder.text, "hi\r\n");
    EXPECT_EQ(Char_At(1, 1), ' ');
    // Must come before the recorder goes out of scope, or Con() would go on using a destroyed
    // object in later tests.
    pc::Set_Console(nullptr);
    EXPECT_EQ(&pc::Con(), &pc::Screen_Console());
}

}  // namespace
