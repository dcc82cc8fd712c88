/*
 * Copies a window of a larger image to the text screen and checks which image row lands on which
 * screen row. The tests fill the fields of ts::View first, since Show_View takes just the starting
 * body row as its argument and reads position, size and image from there. Numbered_Image gives
 * each row its own letter and each column its own attribute, so a misplaced cell shows where it
 * came from. Cyclic stepping and the view's reset values are checked as well.
 */
#include <vector>

#include "screen_fixture.h"

namespace screen_test {
namespace {

// An image whose cells tell their image row and column: the character is
// 'A' + row, the attribute the column.
std::vector<uint8_t> Numbered_Image(int width, int rows) {
    std::vector<uint8_t> image(static_cast<std::size_t>(2 * width * rows));
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < width; ++c) {
            image[static_cast<std::size_t>(2 * (r * width + c))] = static_cast<uint8_t>('A' + r);
            image[static_cast<std::size_t>(2 * (r * width + c) + 1)] = static_cast<uint8_t>(c + 1);
        }
    return image;
}

TEST_F(Screen_Test, ShowViewOfTheQueryFormFillsRows3To22Columns6To67) {
    auto image = Numbered_Image(62, 20);
    ts::View.View_Top = 3;
    ts::View.View_Left = 6;
    ts::View.Image_Width = 62;
    ts::View.View_Rows = 20;
    ts::View.Body_Lines = 20;
    ts::View.Image_Seg = image.data();
    ts::View.Body_Ofs = 0;
    ts::Show_View(1);
    EXPECT_EQ(Screen_Text(2), std::string(80, ' '));
    for (int row = 3; row <= 22; ++row) {
        SCOPED_TRACE(row);
        EXPECT_EQ(Screen_Text(row, 1, 5), "     ");
        EXPECT_EQ(Screen_Text(row, 6, 67), std::string(62, static_cast<char>('A' + row - 3)));
        EXPECT_EQ(Screen_Attr(row, 6), 1);
        EXPECT_EQ(Screen_Attr(row, 67), 62);
        EXPECT_EQ(Screen_Text(row, 68, 80), std::string(13, ' '));
    }
    EXPECT_EQ(Screen_Text(23), std::string(80, ' '));
}

TEST_F(Screen_Test, ViewRowsCountFromTheFirstBodyRowPastTheHeadRows) {
    // Two head rows (A, B) before five body rows (C..G), shown three at a time.
    auto image = Numbered_Image(4, 7);
    ts::View.View_Top = 10;
    // Four columns from 77 end exactly at column 80, the right edge of the screen.
    ts::View.View_Left = 77;
    ts::View.Image_Width = 4;
    ts::View.View_Rows = 3;
    ts::View.Head_Rows = 2;
    ts::View.Body_Lines = 5;
    ts::View.Image_Seg = image.data();
    // Two head rows of 4 cells at 2 bytes put the body at byte 16. Row n then starts at 16 + (n -
    // 1) * 8, so row 3 is at 32 and row 0 at 8, the last head row.
    ts::View.Body_Ofs = 2 * 2 * 4;
    EXPECT_EQ(ts::Image_Row_Ofs(1), 16);
    EXPECT_EQ(ts::Image_Row_Ofs(3), 32);
    EXPECT_EQ(ts::Image_Row_Ofs(0), 8);

    ts::Show_View(3);
    EXPECT_EQ(Screen_Text(10, 77, 80), "EEEE");
    EXPECT_EQ(Screen_Text(12, 77, 80), "GGGG");
    // Row 0 is accepted and brings the head row B into view above the body rows C and D.
    ts::Show_View(0);
    EXPECT_EQ(Screen_Text(10, 77, 80), "BBBB");
    EXPECT_EQ(Screen_Text(12, 77, 80), "DDDD");
}

TEST_F(Screen_Test, CyclicStepsWrapAtBothEnds) {
    // The 0 case lies outside 1..max: stepping forward gives 1 and stepping back gives max. With a
    // single entry both directions stay on 1.
    const struct {
        int n, max, next, prev;
    } cases[] = {{9, 9, 1, 8}, {3, 9, 4, 2}, {1, 9, 2, 9}, {0, 9, 1, 9}, {1, 1, 1, 1}};
    for (const auto& c : cases) {
        EXPECT_EQ(ts::Next_Cyclic(c.n, c.max), c.next) << c.n << " of " << c.max;
        EXPECT_EQ(ts::Prev_Cyclic(c.n, c.max), c.prev) << c.n << " of " << c.max;
    }
}

TEST_F(Screen_Test, ViewBlockStartsWithIdentityMapAndStatusColours) {
    // Spoils one entry first, so the comparison proves that Reset_Layer restores the map.
    ts::View.Attr_Map[5] = 0x77;
    ts::Reset_Layer();
    EXPECT_EQ(ts::View.Attr_Map, ts::Identity_Map);
    EXPECT_EQ(ts::View.Status_Attr, 0x0E);
    EXPECT_EQ(ts::View.Status_Hilite_Attr, 0x0A);
}

}  // namespace
}  // namespace screen_test
