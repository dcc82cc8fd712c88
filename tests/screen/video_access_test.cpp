/*
 * Tests the layer that works on video memory directly: choosing the mode at the start and going
 * back at the end, cursor shape, attribute lookup, block and rectangle copies, and row and screen
 * fills. Most checks write cells or call one routine and then read the emulated screen back
 * through Screen_Cell, which counts rows and columns from 1. The fixture resets the emulated PC
 * and the layer before each test, so the tests may change settings such as the snow guard without
 * putting them back.
 */
#include <numeric>
#include <utility>
#include <vector>

#include "screen_fixture.h"

namespace screen_test {
namespace {

// One start situation and what Video_Setup must make of it: start_mode and preferred are the
// input, the other fields the expected results.
struct Setup_Case {
    uint16_t start_mode;
    uint8_t preferred;
    uint8_t mode;
    uint16_t segment;
    uint16_t normal, block;
    ts::Palette_Table palette;
};

class Video_Setup_Test : public Screen_Test, public ::testing::WithParamInterface<Setup_Case> {};

TEST_P(Video_Setup_Test, ChoosesModeSegmentCursorsAndPalette) {
    const Setup_Case c = GetParam();
    // The start mode, the preference and the guard must all be in place before Video_Setup, which
    // reads them. The guard is switched on here so that mode 7 can be seen to switch it off.
    pc::Set_Video_Mode(c.start_mode);
    ts::Set_Preferred_Mode(c.preferred);
    ts::Set_Snow_Guard(true);
    ts::Video_Setup();

    EXPECT_EQ(ts::Screen.Start_Mode, c.start_mode);
    EXPECT_EQ(ts::Screen.Video_Mode, c.mode);
    EXPECT_EQ(ts::Screen.Video_Seg, c.segment);
    EXPECT_EQ(ts::Screen.Screen_Seg, c.segment);
    EXPECT_EQ(ts::Screen.Screen_Ofs, 0);
    EXPECT_EQ(ts::Screen.Normal_Cursor, c.normal);
    EXPECT_EQ(ts::Screen.Block_Cursor, c.block);
    // The console runs in the chosen mode, switched only when it differed.
    EXPECT_EQ(pc::Video().mode, c.mode);
    EXPECT_EQ(ts::Snow_Guard(), c.mode != 7);
    EXPECT_EQ(pc::Con().Check_Snow, c.mode != 7);
    // Palette entries are counted from 1; ASSERT stops at the first wrong one instead of reporting
    // up to 128.
    for (int entry = 1; entry <= 128; ++entry)
        ASSERT_EQ(ts::Screen.Palette[entry], ts::Palette_Table_Entry(c.palette, entry)) << entry;

    // At the end the console goes back to the mode it was started in.
    ts::Video_Restore();
    EXPECT_EQ(pc::Video().mode, c.start_mode);
}

using ts::Palette_Table;
// With a preference of 255 the start mode decides: 1 becomes 3, while 2, 3 and 7 stay. Mode 7 also
// stays when 3 is preferred. A preference of 2 turns start mode 3 into 2, but start mode 4 becomes
// 3 in spite of it. The row with the 8x8 font bit runs in plain 3 and must get its bit back from
// Video_Restore.
INSTANTIATE_TEST_SUITE_P(StartModes, Video_Setup_Test,
                         ::testing::Values(Setup_Case{7, 255, 7, 0xB000, 0x0C0D, 0x000D, Palette_Table::Mono},
                                           Setup_Case{7, 3, 7, 0xB000, 0x0C0D, 0x000D, Palette_Table::Mono},
                                           Setup_Case{1, 255, 3, 0xB800, 0x0607, 0x0007, Palette_Table::Color},
                                           Setup_Case{3, 255, 3, 0xB800, 0x0607, 0x0007, Palette_Table::Color},
                                           Setup_Case{3, 2, 2, 0xB800, 0x0607, 0x0007, Palette_Table::BW},
                                           Setup_Case{2, 255, 2, 0xB800, 0x0607, 0x0007, Palette_Table::BW},
                                           Setup_Case{0, 3, 3, 0xB800, 0x0607, 0x0007, Palette_Table::Color},
                                           Setup_Case{pc::Mode_Font8x8 | 3, 255, 3, 0xB800, 0x0607, 0x0007,
                                                      Palette_Table::Color},
                                           Setup_Case{4, 2, 3, 0xB800, 0x0607, 0x0007, Palette_Table::Color}));

// Sets the start values by hand instead of calling Video_Setup, with start and current mode both
// 3, so the clearing is tested where no change of mode is needed.
TEST_F(Screen_Test, VideoRestoreClearsInTheStartColoursAndGivesBackTheCursor) {
    ts::Screen.Start_Mode = 3;
    ts::Screen.Video_Mode = 3;
    ts::Screen.Start_Attr = 0x1E;
    ts::Screen.Start_Cursor = 0x0506;
    // A window still open when the program ends does not limit the clearing.
    pc::Con().Window(5, 5, 20, 12);
    *ts::Screen_Cell(10, 10) = 'X';
    *ts::Screen_Cell(1, 1) = 'Y';
    *ts::Screen_Cell(25, 80) = 'Z';
    ts::Video_Restore();
    // Cell (10, 10) lies inside the window of columns 5 to 20 and rows 5 to 12; the other two are
    // opposite corners of the screen outside it.
    for (const auto& [row, col] : {std::pair{10, 10}, {1, 1}, {25, 80}}) {
        EXPECT_EQ(Screen_Text(row, col, col), " ") << row << "," << col;
        EXPECT_EQ(Screen_Attr(row, col), 0x1E) << row << "," << col;
    }
    EXPECT_EQ(pc::Video().cursor_shape, 0x0506);
    EXPECT_EQ(ts::Screen.Current_Cursor, 0x0506);
}

TEST_F(Screen_Test, CursorShapeAndAttributeUnderCursor) {
    ts::Set_Cursor(ts::Hidden_Cursor);
    EXPECT_EQ(ts::Screen.Current_Cursor, ts::Hidden_Cursor);
    uint16_t shape = 0;
    ts::Get_Cursor_Shape(shape);
    EXPECT_EQ(shape, ts::Hidden_Cursor);

    // This call takes column then row, counted from 0, so (4, 2) is the cell that Screen_Cell
    // names as row 3, column 5.
    pc::Set_Cursor_Position(4, 2);
    ts::Screen_Cell(3, 5)[1] = 0x5A;
    uint8_t attr = 0;
    ts::Read_Cell_Attr(attr);
    EXPECT_EQ(attr, 0x5A);
}

// Attributes of 80h and above come back unchanged without a lookup. 41h is below the limit but
// comes back unchanged too, because its entry in the map was not altered here.
TEST_F(Screen_Test, MapAttrLooksUpOnlyAttributesBelow128) {
    ts::View.Attr_Map[0x7F] = 0x21;
    ts::View.Attr_Map[0x00] = 0x22;
    EXPECT_EQ(ts::Map_Attr(0x7F), 0x21);
    EXPECT_EQ(ts::Map_Attr(0x00), 0x22);
    EXPECT_EQ(ts::Map_Attr(0x80), 0x80);
    EXPECT_EQ(ts::Map_Attr(0xCE), 0xCE);
    EXPECT_EQ(ts::Map_Attr(0x41), 0x41);
}

// pieces lists the sizes the observer must report, in order; it is empty where the copy is not
// cut.
struct Guard_Case {
    const char* what;
    bool guard;
    bool to_screen;
    std::vector<uint16_t> pieces;
};

TEST_F(Screen_Test, MoveBlockCutsGuardedScreenCopiesIntoPieces) {
    // The guarded case moves 1000 bytes in steps of at most 320: 3 * 320 = 960, and the last piece
    // takes the remaining 40.
    const Guard_Case cases[] = {
        {"guarded, to the screen", true, true, {320, 320, 320, 40}},
        {"guarded, memory to memory", true, false, {}},
        {"unguarded, to the screen", false, true, {}},
    };
    std::vector<uint8_t> source(1000);
    std::iota(source.begin(), source.end(), uint8_t{1});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint16_t> pieces;
        ts::Set_Move_Piece_Observer([&](uint16_t bytes) { pieces.push_back(bytes); });
        ts::Set_Snow_Guard(c.guard);
        std::vector<uint8_t> memory(1000);
        uint8_t* dest = c.to_screen ? ts::Screen_Address() : memory.data();
        // The counter runs on through all the cases, so each compares with its own starting value.
        // The four guarded pieces need at least 8 status reads, and a copy without pieces must
        // make none.
        const uint32_t reads_before = pc::Video().status_reads;

        ts::Move_Block(source.data(), dest, 1000);

        EXPECT_EQ(pieces, c.pieces);
        EXPECT_TRUE(std::equal(source.begin(), source.end(), dest));
        // Each piece waits for the retrace bit to clear and then to set.
        EXPECT_GE(pc::Video().status_reads - reads_before, 2 * c.pieces.size());
        if (c.pieces.empty()) {
            EXPECT_EQ(pc::Video().status_reads, reads_before);
        }
    }
}

// Shifts of -2 and 2 need opposite copying directions. A shift of 322 is larger than one 320-byte
// piece, so pieces copied in the wrong order would overwrite source bytes not yet read.
TEST_F(Screen_Test, MoveBlockCopiesOverlappingAreasWithOrWithoutGuard) {
    for (bool guard : {false, true}) {
        for (int shift : {-2, 2, 322}) {
            SCOPED_TRACE(testing::Message() << "guard " << guard << " shift " << shift);
            ts::Set_Snow_Guard(guard);
            // Starting 1000 bytes in leaves room on both sides: the furthest copy ends at 1000 +
            // 322 + 700 = 2022 of the 4000 bytes of the screen.
            uint8_t* base = ts::Screen_Address() + 1000;
            for (int i = 0; i < 700; ++i) base[i] = static_cast<uint8_t>(i * 7);
            // The expected bytes are saved first, since the copy overwrites part of its own
            // source.
            std::vector<uint8_t> original(base, base + 700);
            ts::Move_Block(base, base + shift, 700);
            EXPECT_TRUE(std::equal(original.begin(), original.end(), base + shift));
        }
    }
}

TEST_F(Screen_Test, MoveBlockOfZeroBytesCopiesNothing) {
    std::vector<uint16_t> pieces;
    ts::Set_Move_Piece_Observer([&](uint16_t bytes) { pieces.push_back(bytes); });
    ts::Set_Snow_Guard(true);
    uint8_t source = 'Q';
    ts::Move_Block(&source, ts::Screen_Address(), 0);
    // The cell still holds the blank from the reset; had even one byte been copied it would be Q.
    EXPECT_EQ(*ts::Screen_Address(), ' ');
    EXPECT_TRUE(pieces.empty());
}

TEST_F(Screen_Test, MoveRectCopiesRowsBetweenBuffersOfDifferentWidths) {
    // A 5 x 4 image; copy its 2 x 3 corner from (2, 2) to screen (10, 70).
    std::vector<uint8_t> image(2 * 5 * 4);
    // Each cell is a character and an attribute, so i / 2 is the cell number. Row 2, column 2 is
    // cell 1 * 5 + 1 = 6, the letter g, and each further row starts 5 letters later: l, then q.
    for (std::size_t i = 0; i < image.size(); i += 2) {
        image[i] = static_cast<uint8_t>('a' + i / 2);
        image[i + 1] = 0x30;
    }
    // Both areas are given as buffer, width in cells, row and column; the size between them is
    // rows, then columns. The checks read one cell more on every side to catch a copy that is too
    // large.
    ts::Move_Rect(image.data(), 5, 2, 2, 3, 2, ts::Screen_Address(), 80, 10, 70);
    EXPECT_EQ(Screen_Text(9, 69, 72), "    ");
    EXPECT_EQ(Screen_Text(10, 69, 72), " gh ");
    EXPECT_EQ(Screen_Text(11, 69, 72), " lm ");
    EXPECT_EQ(Screen_Text(12, 69, 72), " qr ");
    EXPECT_EQ(Screen_Text(13, 69, 72), "    ");
    EXPECT_EQ(Screen_Attr(11, 70), 0x30);

    // Zero rows: nothing may be copied, even though the width of 5 is valid.
    ts::Move_Rect(image.data(), 5, 1, 1, 0, 5, ts::Screen_Address(), 80, 1, 1);
    EXPECT_EQ(Screen_Text(1, 1, 5), "     ");
}

TEST_F(Screen_Test, FillRowAttrChangesColoursAndKeepsText) {
    pc::Con().GotoXY(1, 25);
    pc::Con().Write("bottom line");
    ts::Fill_Row_Attr(25, 1, 80, 0x70);
    EXPECT_EQ(Screen_Text(25, 1, 11), "bottom line");
    for (int col = 1; col <= 80; ++col) ASSERT_EQ(Screen_Attr(25, col), 0x70) << col;
    EXPECT_EQ(Screen_Attr(24, 80), 0x07);

    // Three cells from column 78 end exactly at column 80; the cell before them and the first one
    // of the next row must keep 07h.
    ts::Fill_Row_Attr(3, 78, 3, 0x4F);
    EXPECT_EQ(Screen_Attr(3, 77), 0x07);
    EXPECT_EQ(Screen_Attr(3, 78), 0x4F);
    EXPECT_EQ(Screen_Attr(3, 80), 0x4F);
    EXPECT_EQ(Screen_Attr(4, 1), 0x07);

    // A count beyond the 80 cells of a row goes no further than 80 cells,
    // and a negative count changes nothing.
    ts::Fill_Row_Attr(10, 1, 200, 0x1E);
    EXPECT_EQ(Screen_Attr(10, 80), 0x1E);
    EXPECT_EQ(Screen_Attr(11, 1), 0x07);
    ts::Fill_Row_Attr(12, 1, -3, 0x1E);
    EXPECT_EQ(Screen_Attr(12, 1), 0x07);
}

TEST_F(Screen_Test, ClearScreenFillsTheConsoleWindowInTheAttribute) {
    *ts::Screen_Cell(5, 5) = 'Z';
    ts::Clear_Screen(0x1F);
    EXPECT_EQ(pc::Con().Text_Attr, 0x1F);
    EXPECT_EQ(Screen_Text(5, 5, 5), " ");
    EXPECT_EQ(Screen_Attr(25, 80), 0x1F);
}

}  // namespace
}  // namespace screen_test
