/*
 * Builds text boxes as images in memory and checks their characters, attributes and computed
 * sizes, then checks where a box is placed next to a field. Build passes its arguments to
 * Build_Box_Image and returns a Built_Box, which holds the image together with the width and size
 * the call left behind. Row and Attr read that image with rows counted from 1, and both depend on
 * the final width to find a row. The placement test needs no image, just heights, widths and
 * positions.
 */
#include <string>
#include <vector>

#include "screen_fixture.h"

namespace screen_test {
namespace {

using namespace std::string_literals;

struct Built_Box {
    // Room for 27 rows of 80 two-byte cells. The 0xEE filling makes bytes that the builder did not
    // write recognisable.
    std::vector<uint8_t> image = std::vector<uint8_t>(2 * 80 * 27, 0xEE);
    int16_t width = 0;
    uint16_t size = 0;

    std::string Row(int row) const {
        std::string s;
        for (int c = 0; c < width; ++c)
            s += static_cast<char>(image[static_cast<std::size_t>(2 * ((row - 1) * width + c))]);
        return s;
    }
    // Row and column count from 1, and the attribute follows its character. With width 13, row 2
    // column 13 is byte 2 * (13 + 12) + 1 = 51.
    uint8_t Attr(int row, int col) const {
        return image[static_cast<std::size_t>(2 * ((row - 1) * width + col - 1) + 1)];
    }
};

Built_Box Build(std::vector<std::string> lines, uint8_t style, std::string top = "", std::string bottom = "",
                int16_t width = 0, uint8_t custom = ' ') {
    Built_Box box;
    box.width = width;
    // The width goes in as a request and comes back as the result: 0 lets the box size itself,
    // while 20 stays 20. The attributes are 0x1F for the frame, 0x17 for the text, 0x4E for the
    // top title and 0x2A for the bottom one.
    ts::Build_Box_Image(lines, style, custom, 0x1F, 0x17, top, bottom, 0x4E, 0x2A, box.width, box.size,
                        box.image.data());
    return box;
}

TEST_F(Screen_Test, FramedBoxSizesItselfAroundItsLine) {
    const auto box = Build({"123456789"}, 1);
    // Nine characters plus a border and a blank on each side make 13 columns. Three rows of 13
    // cells at two bytes each make 78 bytes.
    EXPECT_EQ(box.width, 13);
    EXPECT_EQ(box.size, 78);
    EXPECT_EQ(box.Row(1), "\xDA" + std::string(11, '\xC4') + "\xBF");
    EXPECT_EQ(box.Row(2), "\xB3 123456789 \xB3");
    EXPECT_EQ(box.Row(3), "\xC0" + std::string(11, '\xC4') + "\xD9");
    EXPECT_EQ(box.Attr(1, 1), 0x1F);
    EXPECT_EQ(box.Attr(2, 13), 0x1F);
    for (int col = 2; col <= 12; ++col) EXPECT_EQ(box.Attr(2, col), 0x17) << col;
    EXPECT_EQ(box.image[78], 0xEE);  // nothing written past Size
}

TEST_F(Screen_Test, TitlesAreCentredOnTheBordersWhenTheyFit) {
    auto box = Build({"123456789"}, 1, "Notice");
    EXPECT_EQ(box.width, 13);
    // The title with a blank on each side takes 8 of the 11 cells between the corners. Of the 3
    // left over, one goes to the left and the odd one to the right.
    EXPECT_EQ(box.Row(1), "\xDA\xC4 Notice \xC4\xC4\xBF");
    EXPECT_EQ(box.Attr(1, 2), 0x1F);
    // The blanks around the title carry the title's attribute too, hence columns 3 to 10 for a
    // six-letter word.
    for (int col = 3; col <= 10; ++col) EXPECT_EQ(box.Attr(1, col), 0x4E) << col;
    EXPECT_EQ(box.Attr(1, 11), 0x1F);

    box = Build({"123456789"}, 2, "", "Bottom");
    EXPECT_EQ(box.Row(3), "\xC8\xCD Bottom \xCD\xCD\xBC");
    EXPECT_EQ(box.Attr(3, 4), 0x2A);

    // Ten characters do not fit a box of width 13.
    box = Build({"123456789"}, 1, "0123456789", "", 13);
    // With its two blanks the title would need 12 cells where 11 are free. It is left out whole,
    // not shortened, and the border is drawn through.
    EXPECT_EQ(box.Row(1), "\xDA" + std::string(11, '\xC4') + "\xBF");
}

TEST_F(Screen_Test, TitleWidensASizedBox) {
    const auto box = Build({"ab"}, 2, "Verify");
    EXPECT_EQ(box.width, 12);  // title 6 + 2, then the frame's 4
    EXPECT_EQ(box.Row(1), "\xC9\xCD Verify \xCD\xBB");
}

TEST_F(Screen_Test, FrameStylesDrawTheirCharacters) {
    // Styles 3 and 4 mix line types in opposite ways: 3 has double sides with single top and
    // bottom, 4 the reverse.
    const struct {
        uint8_t style;
        std::string top, middle, bottom;
    } cases[] = {
        {1, "\xDA\xC4\xC4\xC4\xC4\xBF", "\xB3 ab \xB3", "\xC0\xC4\xC4\xC4\xC4\xD9"},
        {2, "\xC9\xCD\xCD\xCD\xCD\xBB", "\xBA ab \xBA", "\xC8\xCD\xCD\xCD\xCD\xBC"},
        {3, "\xD6\xC4\xC4\xC4\xC4\xB7", "\xBA ab \xBA", "\xD3\xC4\xC4\xC4\xC4\xBD"},
        {4, "\xD5\xCD\xCD\xCD\xCD\xB8", "\xB3 ab \xB3", "\xD4\xCD\xCD\xCD\xCD\xBE"},
    };
    for (const auto& c : cases) {
        const auto box = Build({"ab", "ab"}, c.style);
        EXPECT_EQ(box.Row(1), c.top) << int(c.style);
        EXPECT_EQ(box.Row(2), c.middle) << int(c.style);
        EXPECT_EQ(box.Row(3), c.middle) << int(c.style);
        EXPECT_EQ(box.Row(4), c.bottom) << int(c.style);
    }
}

TEST_F(Screen_Test, CustomFrameCharacterStaysInTheTable) {
    // An empty title still counts as two cells, so the box is 2 + 4 wide.
    auto box = Build({"x"}, 5, "", "", 0, '*');
    EXPECT_EQ(box.Row(1), "******");
    EXPECT_EQ(box.Row(2), "* x  *");
    EXPECT_EQ(box.Row(3), "******");
    box = Build({"x"}, 5, "", "", 0, '#');
    EXPECT_EQ(box.Row(2), "# x  #");
    // The custom character is stored in the shared frame table, so it outlasts the call until
    // Reset_Layer puts the blank back. A test that relies on entry 5 has to reset first.
    EXPECT_EQ(ts::Boxes.Frame_Chars[5][0], '#');
    ts::Reset_Layer();
    EXPECT_EQ(ts::Boxes.Frame_Chars[5][0], ' ');
}

TEST_F(Screen_Test, UnframedBoxFillsEachLineToTheWidth) {
    const auto box = Build({"a", "bcd"}, 0);
    // Without a frame no border or blank is added, so the longest line sets the width: 3 cells by
    // 2 rows by 2 bytes is 12.
    EXPECT_EQ(box.width, 3);
    EXPECT_EQ(box.size, 12);
    EXPECT_EQ(box.Row(1), "a  ");
    EXPECT_EQ(box.Row(2), "bcd");
    for (int col = 1; col <= 3; ++col) EXPECT_EQ(box.Attr(1, col), 0x17);
}

TEST_F(Screen_Test, FixedWidthIsKeptAndLineColoursCarryToTheirPadding) {
    const auto box = Build({"\0\x4F"
                            "ab"s,
                            "c"},
                           1, "", "", 20);
    EXPECT_EQ(box.width, 20);
    EXPECT_EQ(box.size, 2 * 20 * 4);
    // The escape takes no cell, so the line counts as two characters: border, blank, "ab", 15
    // blanks and border make 20.
    EXPECT_EQ(box.Row(2), "\xB3 ab" + std::string(15, ' ') + "\xB3");
    EXPECT_EQ(box.Attr(2, 2), 0x17);  // the leading blank, before the escape
    EXPECT_EQ(box.Attr(2, 3), 0x4F);
    EXPECT_EQ(box.Attr(2, 19), 0x4F);
    // The colour set in the first line ends with that line; the next one starts again in the text
    // attribute 0x17.
    EXPECT_EQ(box.Attr(3, 19), 0x17);
}

TEST_F(Screen_Test, RecordsOfAnItemListAreShortStrings) {
    // Two records of 8 bytes; the second's length byte claims more than it holds.
    uint8_t items[16] = {3, 'o', 'n', 'e', 'x', 'x', 'x', 'x', 200, 't', 'w', 'o', '!', '!', '!', '!'};
    Built_Box box;
    // This form takes raw records: 8 bytes each, two of them, style 0. The length byte leaves 7
    // bytes for text, so the claimed 200 is cut to 7, and that also sets the width.
    ts::Build_Box_Image(items, 8, 2, 0, ' ', 0, 0x17, "", "", 0, 0, box.width, box.size, box.image.data());
    EXPECT_EQ(box.width, 7);
    EXPECT_EQ(box.Row(1), "one    ");
    EXPECT_EQ(box.Row(2), "two!!!!");
}

TEST_F(Screen_Test, PlaceBoxBelowAboveOrBeside) {
    // Below is preferred, at row + 1. From row 23 a box of 3 rows would end at 26, past 25, so it
    // goes above at 23 - 3 = 20. A column too far right is pulled back: 80 - 20 + 1 = 61. Beside
    // the field, the box starts at 5 + 8 = 13 or ends just before it, 70 - 10 = 60. If neither
    // side has room it keeps the field's column.
    const struct {
        const char* what;
        int height, width, area_height, area_top, row, column, field_width;
        int box_row, box_col;
    } cases[] = {
        {"below", 3, 20, 25, 1, 10, 5, 1, 11, 5},
        {"below, pushed left", 3, 20, 25, 1, 21, 70, 1, 22, 61},
        {"above", 3, 20, 25, 1, 23, 5, 1, 20, 5},
        {"74 visible characters at column 30", 3, 78, 25, 1, 5, 30, 1, 6, 3},
        {"beside, right of the field", 20, 10, 24, 1, 12, 5, 8, 3, 13},
        {"beside, left of the field", 20, 10, 24, 1, 12, 70, 8, 3, 60},
        {"beside, no room either side", 20, 70, 24, 1, 12, 5, 8, 3, 5},
        {"beside, as tall as the area", 24, 10, 24, 1, 12, 5, 8, 1, 13},
        {"beside, taller than 22", 23, 10, 23, 1, 12, 5, 8, 1, 13},
        {"beside, 22 rows in a 20-row area", 22, 10, 20, 1, 12, 5, 8, 2, 13},
    };
    for (const auto& c : cases) {
        int box_row = 0, box_col = 0;
        ts::Place_Box(c.height, c.width, c.area_height, 80, c.area_top, 1, c.row, c.column, c.field_width, box_row,
                      box_col);
        EXPECT_EQ(box_row, c.box_row) << c.what;
        EXPECT_EQ(box_col, c.box_col) << c.what;
    }
}

}  // namespace
}  // namespace screen_test
