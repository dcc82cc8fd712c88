/*
 * Checks coded strings, in which a 0 byte and the byte after it set the attribute of the text that
 * follows, and the routines that turn strings and packed images into character and attribute
 * cells. The first tests only measure and cut strings. Later ones write into a small buffer, the
 * emulated screen or a form image and compare the cells, often including some just past the
 * target. Settings in View, Field_Output and Text_Attr steer the output, so they are set before
 * the call.
 */
#include <string>
#include <vector>

#include "screen_fixture.h"

namespace screen_test {
namespace {

using namespace std::string_literals;

TEST_F(Screen_Test, TextLenCountsVisibleCharacters) {
    const struct {
        // The s suffix keeps 0 bytes in the string. A literal has to be split after a hex escape
        // when the next letter is itself a hex digit, as with 70h before b.
        std::string s;
        int length;
    } cases[] = {
        {"abc", 3},
        {"\0\x4F"s
         "HELLO",
         5},
        {"\0\0"s, 0},
        {""s, 0},
        {"ab\0"s, 3},  // ends inside an escape: every byte counts
        {"\0"s, 1},
        {"\0\0\0\x41x"s, 1},  // the second 0 is the first escape's attribute
        {"a\0\x70"
         "b\0\x1F"
         "c"s,
         3},
    };
    for (const auto& c : cases) EXPECT_EQ(ts::TextLen(c.s), c.length) << testing::PrintToString(c.s);
}

TEST(Coded_Strings, VisibleTextIndexAndCutStepOverEscapes) {
    const struct {
        std::string coded;
        std::string visible;
        std::size_t second;  // where the second visible character stands
        std::string first_two;
    } cases[] = {
        {"abc", "abc", 1, "ab"},
        {"\0\x4F"
         "ab\0\x70"
         "c"s,
         "abc", 3,
         "\0\x4F"
         "ab\0\x70"s},  // the escape before the cut stays
        {"\0\0\0\x41"
         "xy"s,
         "xy", 5,
         "\0\0\0\x41"
         "xy"s},  // a 0 as the attribute
        {"a"s, "a", std::string::npos, "a"},
        {"a\0"s, "a", std::string::npos, "a\0"s},  // ends inside an escape
    };
    for (const auto& c : cases) {
        const std::string shown = testing::PrintToString(c.coded);
        // A final 0 without its attribute is no visible text here, although TextLen counts it.
        EXPECT_EQ(ts::Visible_Text(c.coded), c.visible) << shown;
        // Indexes count from 0, so 1 asks for the second visible character: in 0, 4Fh, a, b that
        // is byte 3.
        EXPECT_EQ(ts::Coded_Index(c.coded, 1), c.second) << shown;
        EXPECT_EQ(ts::Cut_Visible(c.coded, 2), c.first_two) << shown;
    }
}

// The dots in 1Eh show which cells a write left alone.
class Coded_Test : public Screen_Test {
protected:
    // A 10-cell wide buffer of 2 rows, every cell '.' in attribute 1Eh.
    std::vector<uint8_t> buffer = std::vector<uint8_t>(2 * 10 * 2);
    void SetUp() override {
        Screen_Test::SetUp();
        for (std::size_t i = 0; i < buffer.size(); i += 2) {
            buffer[i] = '.';
            buffer[i + 1] = 0x1E;
        }
    }
    std::string Chars(int row) const {
        std::string s;
        for (int c = 0; c < 10; ++c) s += static_cast<char>(buffer[static_cast<std::size_t>(2 * ((row - 1) * 10 + c))]);
        return s;
    }
    uint8_t Attr(int row, int col) const {
        // Each cell is two bytes with the attribute second: row 2, column 3 is cell 12, so its
        // attribute is byte 25.
        return buffer[static_cast<std::size_t>(2 * ((row - 1) * 10 + col - 1) + 1)];
    }
};

TEST_F(Coded_Test, WriteCodedPadsInTheDestinationsAttribute) {
    // Width 5 leaves three blanks after the two characters, in columns 5 to 7.
    ts::Write_Coded(buffer.data(), 10, 2, 3, 5, "ab");
    EXPECT_EQ(Chars(1), "..........");
    EXPECT_EQ(Chars(2), "..ab   ...");
    for (int col = 3; col <= 7; ++col) EXPECT_EQ(Attr(2, col), 0x1E) << col;
}

TEST_F(Coded_Test, WriteCodedSwitchesAttributesAtEscapes) {
    // Width 0 asks for no padding, so the third cell keeps its dot.
    ts::Write_Coded(buffer.data(), 10, 1, 1, 0,
                    "\0\x4F"
                    "A\0\x70"
                    "B"s);
    EXPECT_EQ(Chars(1), "AB........");
    EXPECT_EQ(Attr(1, 1), 0x4F);
    EXPECT_EQ(Attr(1, 2), 0x70);
    EXPECT_EQ(Attr(1, 3), 0x1E);
    // Padding takes the last attribute of the text.
    ts::Write_Coded(buffer.data(), 10, 2, 1, 4,
                    "x\0\x31"
                    "y"s);
    EXPECT_EQ(Chars(2), "xy  ......");
    EXPECT_EQ(Attr(2, 1), 0x1E);
    EXPECT_EQ(Attr(2, 4), 0x31);
}

TEST_F(Screen_Test, WriteCodedOnTheScreenWritesAtMost80Cells) {
    // Without the limit the 81st character would land in row 25, column 1, which is why that cell
    // is checked.
    ts::Write_Coded(ts::Screen_Address(), 80, 24, 1, 200, "\0\x4F"s + std::string(100, 'x'));
    EXPECT_EQ(Screen_Text(24), std::string(80, 'x'));
    EXPECT_EQ(Screen_Attr(24, 80), 0x4F);
    EXPECT_EQ(Screen_Text(25, 1, 1), " ");
    EXPECT_EQ(Screen_Attr(25, 1), 0x07);
}

TEST_F(Screen_Test, UnpackImageWritesCellsRunsAndMappedAttributes) {
    // The first byte is an attribute, 0 introduces another one, and 255 a count and a character: A
    // in 07h, mapped to 17h, then three dashes in 70h. These 4 cells fill 8 bytes, and the
    // remaining 4 must keep EEh.
    const uint8_t image[] = {0x07, 0x41, 0, 0x70, 255, 3, 0x2D};
    ts::View.Attr_Map[0x07] = 0x17;
    std::vector<uint8_t> dest(12, 0xEE);
    ts::Unpack_Image(image, dest.data(), 7);
    EXPECT_EQ(dest, (std::vector<uint8_t>{'A', 0x17, '-', 0x70, '-', 0x70, '-', 0x70, 0xEE, 0xEE, 0xEE, 0xEE}));
}

TEST_F(Screen_Test, UnpackImageMapsOnlyAttributesBelow128) {
    // Run codes with count 1 carry the characters 0 and 255; a run of 0 writes nothing.
    const uint8_t image[] = {0x67, 'a', 0, 0xCE, 'b', 0, 0x67, 255, 1, 0, 255, 0, 'z', 255, 1, 255};
    ts::View.Attr_Map[0x67] = 0x1F;
    std::vector<uint8_t> dest(10, 0xEE);
    ts::Unpack_Image(image, dest.data(), static_cast<int>(sizeof image));
    EXPECT_EQ(dest, (std::vector<uint8_t>{'a', 0x1F, 'b', 0xCE, 0, 0x1F, 255, 0x1F, 0xEE, 0xEE}));

    std::vector<uint8_t> untouched(4, 0xEE);
    // One byte of image holds only the starting attribute, so no cell is written.
    ts::Unpack_Image(image, untouched.data(), 1);
    EXPECT_EQ(untouched, std::vector<uint8_t>(4, 0xEE));
}

TEST_F(Screen_Test, WriteFieldTextShowsControlsHighlighted) {
    pc::Con().Text_Attr = 0x1E;
    ts::Field_Output.Show_Controls = true;
    // A control character is shown as the one 40h above it: 01h as A, 1Bh as [. The column comes
    // before the row here, unlike in Screen_Text.
    ts::Write_Field_Text(
        "A\x01\x1b"
        "B",
        10, 4);
    EXPECT_EQ(Screen_Text(4, 10, 13), "AA[B");
    EXPECT_EQ(Screen_Attr(4, 10), 0x1E);
    EXPECT_EQ(Screen_Attr(4, 11), ts::Screen.Palette[79]);
    EXPECT_EQ(Screen_Attr(4, 12), ts::Screen.Palette[79]);
    EXPECT_EQ(Screen_Attr(4, 13), 0x1E);
    EXPECT_EQ(pc::Con().Text_Attr, 0x1E);

    // Drawn in its blank colour, a field keeps one attribute throughout.
    ts::Field_Output.Display_Mode = ts::Display_Blank_Attr;
    // 02h still becomes B; only the highlight is dropped.
    ts::Write_Field_Text("\x02z", 10, 5);
    EXPECT_EQ(Screen_Text(5, 10, 11), "Bz");
    EXPECT_EQ(Screen_Attr(5, 10), 0x1E);
}

TEST_F(Screen_Test, WriteFieldTextMasksAndCutsTo80) {
    pc::Con().Text_Attr = 0x70;
    ts::Field_Output.Mask_Text = true;
    ts::Write_Field_Text("abc", 5, 7);
    EXPECT_EQ(Screen_Text(7, 4, 8), " *** ");
    EXPECT_EQ(Screen_Attr(7, 5), 0x70);

    ts::Field_Output.Mask_Text = false;
    ts::Write_Field_Text(std::string(90, 'q'), 1, 8);
    EXPECT_EQ(Screen_Text(8), std::string(80, 'q'));
    EXPECT_EQ(Screen_Text(9, 1, 1), " ");
}

TEST_F(Screen_Test, FieldTextGoesIntoTheFormImageOutsideMode0) {
    std::vector<uint8_t> image(2 * 20 * 3, 0);
    ts::View.Image_Seg = image.data();
    ts::View.Image_Width = 20;
    ts::View.View_Left = 6;
    ts::View.Field_Image_Ofs = 2 * 20;  // image row 2
    ts::Field_Output.Output_Mode = 3;
    pc::Con().Text_Attr = 0x5F;
    // With the cursor in row 1, the check of that row catches text written at the cursor's row.
    pc::Con().GotoXY(1, 1);
    ts::Write_Field_Text("hi", 10, 12);
    // Column 10 of the screen is cell 5 of the image row; the screen is untouched.
    EXPECT_EQ(image[2 * 20 + 2 * 4], 'h');
    EXPECT_EQ(image[2 * 20 + 2 * 4 + 1], 0x5F);
    EXPECT_EQ(image[2 * 20 + 2 * 5], 'i');
    EXPECT_EQ(Screen_Text(12, 10, 11), "  ");
    EXPECT_EQ(Screen_Text(1, 10, 11), "  ");

    ts::Reset_Output();
    EXPECT_EQ(ts::Field_Output.Output_Mode, 0);
    ts::Write_Field_Text("hi", 10, 12);
    EXPECT_EQ(Screen_Text(12, 10, 11), "hi");
}

}  // namespace
}  // namespace screen_test
