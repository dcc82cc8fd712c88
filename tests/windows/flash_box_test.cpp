/*
 * Checks the message box that shows for a moment, the border drawing under it and the cursor shape
 * calls. The display time is read from the sleeps the backend records. Start_Border_Frames chooses
 * the border colours from the equipment word, so it has to run again after that word changes.
 */
#include "toolkit/windows/flash_box.h"

#include "headless_pc.h"
#include "platform/console.h"
#include "platform/video.h"

namespace {

using namespace toolkit::windows;
using windows_test::Pc_Test;

class Flash_Box_Test : public Pc_Test {
protected:
    void SetUp() override {
        Pc_Test::SetUp();
        Start_Border_Frames();
    }
};

// The frame starts at 37 - length / 2, here 37 - 8 = 29, and is 6 wider than the 17 characters.
// The text begins 3 columns in, at 32.
TEST_F(Flash_Box_Test, SorryNoMatchesGeometryAndTime) {
    pc::Con().Text_Attr = 0x30;  // the caller's background: cyan
    Flash_Message("SORRY, NO MATCHES");

    // Backdrop rows 8-15, columns 25-55, light green on the caller's background.
    for (int row : {8, 9, 13, 14, 15}) {
        EXPECT_EQ(Text_At(row, 25, 27), "\xB0\xB0\xB0") << row;
        // Background 3 is taken from the caller's 0x30 and the foreground is 10, light green.
        EXPECT_EQ(Attr_At(25, row), 0x3A) << row;
    }
    EXPECT_EQ(Char_At(24, 8), ' ');
    EXPECT_EQ(Char_At(56, 8), ' ');
    EXPECT_EQ(Char_At(55, 15), 0xB0);
    EXPECT_EQ(Char_At(40, 16), ' ');

    // Frame rows 10-12, columns 29-51, in yellow on blue.
    EXPECT_EQ(Text_At(10, 29, 51), "\xDA" + std::string(21, '\xC4') + "\xBF");
    EXPECT_EQ(Text_At(12, 29, 51), "\xC0" + std::string(21, '\xC4') + "\xD9");
    EXPECT_EQ(Attr_At(29, 10), 0x1E);
    EXPECT_EQ(Text_At(11, 29, 51), "\xB3  SORRY, NO MATCHES  \xB3");
    EXPECT_EQ(Char_At(32, 11), 'S');
    EXPECT_EQ(Attr_At(32, 11), 0x1E);

    // Shadow in black on black: row 13 from column 28, column 28 up to row 11.
    EXPECT_EQ(Text_At(13, 28, 50), std::string(23, ' '));
    EXPECT_EQ(Attr_At(28, 13), 0x00);
    EXPECT_EQ(Attr_At(50, 13), 0x00);
    EXPECT_EQ(Attr_At(51, 13), 0x3A);
    EXPECT_EQ(Attr_At(28, 11), 0x00);
    EXPECT_EQ(Attr_At(28, 10), 0x3A);

    // 17 characters at 60 ms each.
    EXPECT_EQ(Sleeps(), std::vector<unsigned>{1020});
    EXPECT_EQ(pc::Video().cursor_shape & pc::Hidden_Cursor_Bit, pc::Hidden_Cursor_Bit);
    EXPECT_EQ(pc::Con().Window_Top(), 11);
    EXPECT_EQ(pc::Con().Window_Bottom(), 11);
    EXPECT_EQ(pc::Con().Window_Left(), 30);
    EXPECT_EQ(pc::Con().Window_Right(), 50);
}

// From 10 characters on the time is 60 ms per character, below that a flat 500 ms. A final bang is
// not shown and skips the sleep.
TEST_F(Flash_Box_Test, DisplayTimeGrowsWithLengthAndABangReturnsAtOnce) {
    const struct {
        std::string text, shown;
        std::vector<unsigned> sleeps;
    } cases[] = {
        {"123456789", "123456789", {500}},
        {"1234567890", "1234567890", {600}},
        {"", "", {500}},
        {"SAVED!", "SAVED", {}},
        {"!", "", {}},
    };
    for (const auto& c : cases) {
        // The backend keeps the sleeps of earlier cases, so only those after this count belong to
        // the message.
        const std::size_t earlier = backend.Sleeps().size();
        Flash_Message(c.text);
        EXPECT_EQ(Sleeps(earlier), c.sleeps) << c.text;
        // Uses the length with the bang: SAVED! has 6 characters, so the frame starts at 34 and
        // the text at 37. The extra cell read after the text proves the bang was not drawn.
        const int left = 37 - int(c.text.size()) / 2;
        EXPECT_EQ(Text_At(11, left + 3, left + 2 + int(c.shown.size()) + 1), c.shown + " ") << c.text;
    }
}

TEST_F(Flash_Box_Test, BorderStylesAndAnUnknownStyleKeepsThePreviousSet) {
    // Draw_Border takes rows before columns: top, left, bottom, right. Its style 3 is the block
    // set, unlike style 3 of Draw_Box.
    Draw_Border(3, 10, 6, 14, 3);
    EXPECT_EQ(Text_At(3, 10, 14), "\xDB\xDF\xDF\xDF\xDB");
    EXPECT_EQ(Text_At(4, 10, 14), "\xDB   \xDB");
    EXPECT_EQ(Text_At(6, 10, 14), "\xDB\xDC\xDC\xDC\xDB");
    EXPECT_EQ(Attr_At(12, 4), 0x1E);  // the inside cleared in the border colours
    EXPECT_EQ(pc::Con().Text_Attr, 0x1E);

    // Depends on the call before it, which left the block set in place; changing the order changes
    // the expected border.
    Draw_Border(3, 20, 6, 24, 9);  // no such style: the block set stays
    EXPECT_EQ(Text_At(3, 20, 24), "\xDB\xDF\xDF\xDF\xDB");
    Draw_Border(3, 30, 6, 34, 2);
    EXPECT_EQ(Text_At(3, 30, 34), "\xC9\xCD\xCD\xCD\xBB");
    Draw_Border(3, 40, 6, 44, 0);
    EXPECT_EQ(Text_At(3, 40, 44), "     ");
}

TEST_F(Flash_Box_Test, MonochromeByTheEquipmentWord) {
    // Bits 4 and 5 of the BIOS equipment word give the initial video mode: both set means
    // monochrome, 0x0020 means 80-column colour.
    pc::Video().equipment = 0x0030;
    Start_Border_Frames();
    EXPECT_EQ(Border_Frames.Border_Attr, 0x70);
    Flash_Message("MONO!");
    EXPECT_EQ(Attr_At(35, 10), 0x70);  // frame, columns 35-45
    EXPECT_EQ(Char_At(38, 11), 'M');
    EXPECT_EQ(Attr_At(38, 11), 0x70);  // message: black on light grey

    pc::Video().equipment = 0x0020;
    Start_Border_Frames();
    EXPECT_EQ(Border_Frames.Border_Attr, 0x1E);
}

// The start line goes in the high byte and the end line in the low byte, so 6 and 7 give 0x0607.
// The pair 0, 0 hides the cursor instead, as does a start of 0 in Set_Cursor_Start.
TEST_F(Flash_Box_Test, CursorShapes) {
    const struct {
        int16_t start, end;
        uint16_t shape;
    } lines[] = {
        {0, 0, 0x2000},
        {6, 7, 0x0607},
        {0, 13, 0x000D},
        {12, 13, 0x0C0D},
    };
    for (auto c : lines) {
        Set_Cursor_Lines(c.start, c.end);
        EXPECT_EQ(pc::Video().cursor_shape, c.shape) << c.start << "-" << c.end;
    }
    Set_Cursor_Start(0);
    EXPECT_TRUE(pc::Video().cursor_shape & pc::Hidden_Cursor_Bit);
    Set_Cursor_Start(11);
    EXPECT_EQ(pc::Video().cursor_shape, 0x0B0D);
}

}  // namespace
