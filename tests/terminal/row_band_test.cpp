// The band of PC rows a short terminal shows, on screens shaped like the
// viewer's: which rows count as uniform, where the band goes, when it
// stays, and when the notice is needed.
#include "platform/terminal/row_band.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace {

using pc::terminal::Band_Request;
using pc::terminal::Choose_Band;
using pc::terminal::Row_Band;
using pc::terminal::Uniform_Row;

struct Screen {
    std::array<uint8_t, 4000> cells{};
    explicit Screen(uint8_t ch = ' ', uint8_t attr = 0x07) {
        for (int row = 0; row < 25; ++row) Row(row, ch, attr);
    }
    Screen& Row(int row, uint8_t ch, uint8_t attr) {
        for (int col = 0; col < 80; ++col) Set(row, col, ch, attr);
        return *this;
    }
    Screen& Set(int row, int col, uint8_t ch, uint8_t attr) {
        EXPECT_LT(col, 80) << "a fixture wider than the screen";
        if (col >= 80) return *this;
        cells[static_cast<std::size_t>((row * 80 + col) * 2)] = ch;
        cells[static_cast<std::size_t>((row * 80 + col) * 2 + 1)] = attr;
        return *this;
    }
    Screen& Text(int row, int col, const std::string& text, uint8_t attr = 0x1F) {
        for (char ch : text) Set(row, col++, static_cast<uint8_t>(ch), attr);
        return *this;
    }
    // A frame of single lines from row top to row bottom, its sides at
    // columns left and right.
    Screen& Box(int top, int bottom, int left, int right, uint8_t attr = 0x1F) {
        for (int row = top; row <= bottom; ++row) {
            const bool edge = row == top || row == bottom;
            Set(row, left, edge ? 0xDA : 0xB3, attr);
            for (int col = left + 1; col < right; ++col) Set(row, col, edge ? 0xC4 : ' ', attr);
            Set(row, right, edge ? 0xBF : 0xB3, attr);
        }
        return *this;
    }
};

// The query form: rows 1 and 2 blank, the framed fields, the line under
// them and, in row 25, the field's prompt (or F2's function-key row).
Screen Form(const std::string& last_row) {
    Screen screen;
    screen.Box(2, 18, 5, 64).Text(3, 9, "DATABASE FILE TO SEARCH");
    screen.Text(21, 16, "Press ESC to when you are finished", 0x0E);
    screen.Text(24, 0, last_row, 0x70);
    return screen;
}

Screen Title_List() {
    Screen screen;
    screen.Text(0, 0, "Titles selected : 4", 0x0F);
    return screen.Box(6, 11, 23, 53);
}

// The topic window: the count in row 1, the frame over rows 2 to 24.
Screen Topic_Window() {
    Screen screen;
    screen.Text(0, 0, "Titles selected : 1", 0x0F);
    return screen.Box(1, 23, 1, 78, 0x4E);
}

// The quit question: a box over full rows of shading.
Screen Choice_Bar() {
    Screen screen(0xB0, 0x17);
    return screen.Box(8, 15, 28, 50, 0x70).Text(10, 32, "Quit to DOS?", 0x70);
}

Screen Banner() { return Screen().Box(9, 13, 19, 59).Text(11, 23, "DATABASE CONTAINS 15 ITEMS"); }

Screen Every_Row() {
    Screen screen;
    for (int row = 0; row < 25; ++row) screen.Text(row, 0, "row " + std::to_string(row + 1));
    return screen;
}

TEST(RowBand, UniformRowsHoldOneCharacterInOneAttribute) {
    Screen screen(0xB0, 0x17);
    screen.Row(1, ' ', 0x07);
    screen.Set(2, 79, 0xB0, 0x1F);  // the same character in another colour
    screen.Set(3, 0, ' ', 0x17);    // another character in the same colour
    EXPECT_TRUE(Uniform_Row(screen.cells.data(), 0)) << "shading";
    EXPECT_TRUE(Uniform_Row(screen.cells.data(), 1)) << "blanks";
    EXPECT_FALSE(Uniform_Row(screen.cells.data(), 2));
    EXPECT_FALSE(Uniform_Row(screen.cells.data(), 3));
}

TEST(RowBand, TheBandHoldsWhatMattersAndTheNoticeOnlyWhenNothingElseWill) {
    const Screen form = Form("         Enter up to 10 application/program names or GENERAL if unknown");
    const Screen form_f2 = Form(" 1 Help  2BotmLn 3Ins/Ov 4DelWrd 5ClrEOF 6Clear  7Restor 8 Print 9 Case 10Abort");
    const Screen list = Title_List(), topic = Topic_Window(), choice = Choice_Bar(), banner = Banner(),
                 every = Every_Row();
    struct Case {
        const char* what;
        const Screen& screen;
        int rows;
        bool narrow;
        int cursor_row;  // -1: hidden
        int current_top;
        Row_Band band;
    };
    const Case cases[] = {
        // Rows 3 to 25 matter.
        {"form at 24 rows", form, 24, false, 4, 0, {1, 24, false}},
        {"form with F2's row at 24 rows", form_f2, 24, false, 4, 0, {1, 24, false}},
        {"form at 24 rows, 40 columns wide", form, 24, true, 4, 0, {2, 23, true}},
        // Too high for 20 rows: the band holds the cursor and starts at the
        // form's first row, not on the blank rows above it.
        {"form at 20 rows", form, 20, false, 4, 0, {2, 19, true}},
        {"form at 20 rows, the cursor low", form, 20, false, 17, 0, {2, 19, true}},
        {"form at 20 rows, the cursor in row 25", form, 20, false, 24, 0, {6, 19, true}},
        {"form at 20 rows, where the band was", form, 20, false, 4, 3, {3, 19, true}},
        {"title list at 24 rows", list, 24, false, -1, 0, {0, 24, false}},
        {"title list after the form", list, 24, false, -1, 1, {0, 24, false}},
        {"title list at 12 rows", list, 12, false, -1, 0, {0, 12, false}},
        {"title list at 10 rows", list, 10, false, -1, 0, {0, 9, true}},
        {"topic window at 24 rows", topic, 24, false, -1, 1, {0, 24, false}},
        {"choice bar at 24 rows", choice, 24, false, -1, 1, {1, 24, false}},
        {"choice bar at 20 rows", choice, 20, false, -1, 0, {0, 20, false}},
        {"choice bar at 20 rows, where the band was", choice, 20, false, -1, 5, {5, 20, false}},
        {"choice bar at 8 rows", choice, 8, false, -1, 0, {8, 8, false}},
        {"banner at 5 rows", banner, 5, false, -1, 0, {9, 5, false}},
        {"banner at 20 rows, the cursor in row 25", banner, 20, false, 24, 0, {5, 20, false}},
        {"banner at 20 rows, the cursor hidden", banner, 20, false, -1, 0, {0, 20, false}},
        {"every row used, the cursor in the middle", every, 24, false, 12, 0, {0, 23, true}},
        {"every row used, the cursor in row 25", every, 24, false, 24, 0, {2, 23, true}},
        {"every row used, the cursor hidden", every, 24, false, -1, 1, {1, 23, true}},
        {"every row used, 25 rows", every, 25, false, 24, 0, {0, 25, false}},
        {"every row used, 25 rows, 40 columns wide", every, 25, true, 24, 0, {1, 24, true}},
        {"every row used, a tall terminal", every, 60, false, 24, 0, {0, 25, false}},
        {"every row used, one row", every, 1, false, 12, 0, {0, 0, true}},
        {"a blank screen keeps its band", Screen(), 20, false, -1, 4, {4, 20, false}},
    };
    for (const Case& c : cases) {
        const Row_Band band =
            Choose_Band(Band_Request{c.screen.cells.data(), c.rows, c.narrow, c.cursor_row, c.current_top});
        EXPECT_EQ(band.top, c.band.top) << c.what;
        EXPECT_EQ(band.rows, c.band.rows) << c.what;
        EXPECT_EQ(band.notice, c.band.notice) << c.what;
    }
}

}  // namespace
