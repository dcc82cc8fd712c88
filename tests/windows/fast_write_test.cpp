/*
 * Checks the writers that put text, attributes, boxes and cleared areas straight into the screen
 * buffer, past the console's window and cursor. Start_Fast_Write picks the buffer and the retrace
 * waiting from the video state, so the tests call it again after each change of mode or adapter.
 * Results are read back from the displayed page or, in mode 7, from the monochrome segment. The
 * arithmetic tests need no emulated screen and so do without the fixture.
 */
#include "toolkit/windows/fast_write.h"

#include "headless_pc.h"
#include "platform/console.h"
#include "platform/video.h"

namespace {

using namespace toolkit::windows;
using windows_test::Pc_Test;

class Fast_Write_Test : public Pc_Test {
protected:
    // The base class goes first: it resets the video state that Start_Fast_Write then reads.
    void SetUp() override {
        Pc_Test::SetUp();
        Start_Fast_Write();
    }
};

// A background of 16 would need a ninth bit and is lost, so 3 on 16 gives 0x03. Backgrounds 8-15
// keep the top bit: 14 on 9 is 0x9E.
TEST(Fast_Write_Arithmetic, MakeAttrPutsBackgroundInTheHighNibble) {
    const struct {
        uint8_t fg, bg, attr;
    } cases[] = {
        {7, 1, 0x17}, {15, 4, 0x4F}, {0, 0, 0x00}, {14, 9, 0x9E}, {15, 15, 0xFF}, {3, 16, 0x03},
    };
    for (auto c : cases) EXPECT_EQ(Make_Attr(c.fg, c.bg), c.attr) << int(c.fg) << "," << int(c.bg);
}

TEST(Fast_Write_Arithmetic, RepeatCharGivesOneCharacterAboveEighty) {
    const struct {
        uint8_t count;
        std::size_t length;
    } cases[] = {
        {0, 0}, {1, 1}, {80, 80}, {81, 1}, {255, 1},
    };
    for (auto c : cases) {
        const std::string text = Repeat_Char(c.count, '*');
        EXPECT_EQ(text, std::string(c.length, '*')) << int(c.count);
    }
}

TEST_F(Fast_Write_Test, WritesContinueOnTheNextRowWithoutTouchingTheConsole) {
    pc::Con().Window(10, 10, 20, 12);
    // Three letters fit in columns 78-80 and the other two go on at column 1 of row 4, although
    // the console window covers only columns 10-20.
    Fast_Write(78, 3, 0x4F, "HELLO");
    EXPECT_EQ(Text_At(3, 78, 80), "HEL");
    EXPECT_EQ(Text_At(4, 1, 2), "LO");
    EXPECT_EQ(Attr_At(80, 3), 0x4F);
    EXPECT_EQ(Attr_At(2, 4), 0x4F);
    EXPECT_EQ(Attr_At(3, 4), 0x07);
    EXPECT_EQ(pc::Con().Window_Left(), 10);
    EXPECT_EQ(pc::Video().cursor_col, 9);  // the console's cursor stays home

    // Changes characters only, so the L of HELLO and the old 0x4F stay.
    Fast_Write_Chars(78, 3, "ab");
    EXPECT_EQ(Text_At(3, 78, 80), "abL");
    EXPECT_EQ(Attr_At(78, 3), 0x4F);
    // The reverse case: three attributes change, the characters under them do not.
    Fast_Write_Attrs(1, 4, 0x70, 3);
    EXPECT_EQ(Text_At(4, 1, 3), "LO ");
    EXPECT_EQ(Attr_At(3, 4), 0x70);
    EXPECT_EQ(Attr_At(4, 4), 0x07);
}

TEST_F(Fast_Write_Test, ClearAreaStopsAtColumnEighty) {
    Fill_Pattern();
    const uint8_t left_of_area = Char_At(69, 6);
    // Without the cut at column 80, the ten columns 81-90 of row 7 would fall on the start of row
    // 8. The pattern has a letter there, so a blank would show.
    const uint8_t next_row = Char_At(1, 8);
    Clear_Area(70, 5, 90, 7, 7, 1);
    for (int row = 5; row <= 7; ++row) {
        EXPECT_EQ(Text_At(row, 70, 80), std::string(11, ' '));
        EXPECT_EQ(Attr_At(80, row), 0x17);
    }
    EXPECT_EQ(Char_At(69, 6), left_of_area);
    EXPECT_EQ(Char_At(1, 8), next_row);
}

// Styles 1 to 4 are line sets and 0 draws blanks. Another value serves as the character itself, so
// 219 gives a box of 0xDB.
TEST_F(Fast_Write_Test, BoxStylesAndSides) {
    const struct {
        int style;
        std::string top, middle, bottom;
    } cases[] = {
        {1, "\xDA\xC4\xC4\xBF", "\xB3  \xB3", "\xC0\xC4\xC4\xD9"},
        {2, "\xC9\xCD\xCD\xBB", "\xBA  \xBA", "\xC8\xCD\xCD\xBC"},
        {3, "\xD6\xC4\xC4\xB7", "\xBA  \xBA", "\xD3\xC4\xC4\xBD"},
        {4, "\xD5\xCD\xCD\xB8", "\xB3  \xB3", "\xD4\xCD\xCD\xBE"},
        {0, "    ", "    ", "    "},
        {219, "\xDB\xDB\xDB\xDB", "\xDB  \xDB", "\xDB\xDB\xDB\xDB"},
    };
    for (const auto& c : cases) {
        // Gives the inside attribute 0x07, which the last check of the loop expects to find
        // unchanged.
        Clear_Area(1, 1, 80, 25, 7, 0);
        Draw_Box(5, 2, 8, 5, 14, 1, c.style);
        EXPECT_EQ(Text_At(2, 5, 8), c.top) << c.style;
        EXPECT_EQ(Text_At(3, 5, 8), c.middle) << c.style;
        EXPECT_EQ(Text_At(4, 5, 8), c.middle) << c.style;
        EXPECT_EQ(Text_At(5, 5, 8), c.bottom) << c.style;
        EXPECT_EQ(Attr_At(5, 2), 0x1E);
        EXPECT_EQ(Attr_At(6, 3), 0x07) << "the inside is not touched";
    }

    // Unlike Draw_Box, Draw_Side does not take an unknown style as a character: 9 falls back to
    // the single line, 179.
    const struct { uint8_t style, side; } sides[] = {{1, 179}, {2, 186}, {3, 186}, {4, 179}, {9, 179}};
    for (auto s : sides) {
        Draw_Side(30, 9, 6, 14, 1, s.style);  // rows given the wrong way round
        for (int row = 6; row <= 9; ++row) EXPECT_EQ(Char_At(30, row), s.side) << int(s.style);
        EXPECT_EQ(Char_At(30, 5), ' ');
        EXPECT_EQ(Char_At(30, 10), ' ');
    }
}

TEST_F(Fast_Write_Test, ModeSevenUsesTheMonochromeBufferAndOldAdaptersWaitForRetrace) {
    pc::Video().mode = pc::Mode_Mono;
    Start_Fast_Write();
    EXPECT_TRUE(Fast_Write_Monochrome());
    EXPECT_FALSE(Fast_Writes.Snow_Check);
    Fast_Write(1, 1, 0x70, "M");
    EXPECT_EQ(pc::Segment_Memory(pc::Mono_Segment)[0], 'M');
    EXPECT_EQ(pc::Segment_Memory(pc::Mono_Segment)[1], 0x70);

    pc::Video().mode = pc::Mode_CO80;
    pc::Video().ega_vga_present = false;
    Start_Fast_Write();
    EXPECT_FALSE(Fast_Write_Monochrome());
    EXPECT_TRUE(Fast_Writes.Snow_Check);
    // Only the difference counts, as the status port may have been read before.
    const uint32_t reads = pc::Video().status_reads;
    Fast_Write(1, 1, 0x07, "SNOW");
    EXPECT_GE(pc::Video().status_reads - reads, 4u);  // at least one test per cell
    EXPECT_EQ(Text_At(1, 1, 4), "SNOW");
}

TEST_F(Fast_Write_Test, WritesOffTheBufferAreDropped) {
    const auto before = Snapshot();
    Fast_Write(0, 0, 0x07, "X");  // offset -162
    // Cell (255, 255) is at offset 254 * 160 + 254 * 2 = 41148, far beyond the 4000 bytes of the
    // screen.
    Fast_Write(255, 255, 0x07, std::string(200, 'X'));
    EXPECT_EQ(Snapshot(), before);
}

}  // namespace
