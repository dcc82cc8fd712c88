// Video memory and BIOS state: mode switches, the equipment word, the
// cursor services, the status port and the default backend.
#include <vector>

#include "platform/backend.h"
#include "platform/program.h"
#include "platform/sound.h"
#include "platform/video.h"
#include "platform_fixture.h"

namespace {

using Video_Test = Platform_Test;

TEST_F(Video_Test, ModeSwitchFollowsTheMode) {
    struct Case {
        uint16_t mode;
        uint16_t segment;
        uint16_t equipment_bits;
        uint8_t columns;
    };
    for (const Case& c :
         {Case{pc::Mode_Mono, pc::Mono_Segment, 0x30, 80}, Case{pc::Mode_CO80, pc::Color_Segment, 0x20, 80},
          Case{pc::Mode_BW80, pc::Color_Segment, 0x20, 80}, Case{pc::Mode_CO40, pc::Color_Segment, 0x20, 40},
          Case{pc::Mode_CO80 | pc::Mode_Font8x8, pc::Color_Segment, 0x20, 80}}) {
        // Dirties the first cell and the page's last attribute byte, so the blanks found
        // afterwards show that the mode switch cleared both ends.
        uint8_t* memory = pc::Segment_Memory(c.segment);
        memory[0] = 'x';
        memory[1] = 0x4F;
        memory[pc::Screen_Bytes - 1] = 0x1E;
        // 0xFFCF has each bit set except the two of 0x30. The monochrome case must end at 0xFFFF
        // and the colour cases at 0xFFEF, which fails if the switch overwrites the word instead of
        // changing its display bits.
        pc::Video().equipment = 0xFFCF;  // other bits set: they must stay
        pc::Set_Cursor_Position(10, 10);
        pc::Set_Video_Mode(c.mode);
        EXPECT_EQ(pc::Video().mode, c.mode);
        EXPECT_EQ(pc::Display_Segment(), c.segment);
        EXPECT_EQ(pc::Display_Memory(), memory);
        EXPECT_EQ(pc::Video().equipment, 0xFFCF | c.equipment_bits) << c.mode;
        EXPECT_EQ(pc::Video().columns, c.columns);
        EXPECT_EQ(memory[0], ' ') << "cleared to blanks";
        EXPECT_EQ(memory[1], 0x07);
        EXPECT_EQ(memory[pc::Screen_Bytes - 1], 0x07);
        EXPECT_EQ(pc::Video().cursor_col, 0) << "cursor home";
        EXPECT_EQ(pc::Video().cursor_row, 0);
    }
    // The last case of the loop was a colour mode, so this is the colour cursor. Switching to
    // monochrome must replace the shape as well as the segment.
    EXPECT_EQ(pc::Video().cursor_shape, 0x0607);
    pc::Set_Video_Mode(pc::Mode_Mono);
    EXPECT_EQ(pc::Video().cursor_shape, 0x0B0C) << "the monochrome adapter's underline";
}

TEST_F(Video_Test, SegmentsAndTheSameSegmentTest) {
    uint8_t* colour = pc::Segment_Memory(pc::Color_Segment);
    uint8_t* mono = pc::Segment_Memory(pc::Mono_Segment);
    ASSERT_NE(colour, nullptr);
    ASSERT_NE(mono, nullptr);
    EXPECT_EQ(pc::Segment_Memory(0xA000), nullptr);
    uint8_t off_screen[16] = {};
    EXPECT_TRUE(pc::Points_Into(colour, pc::Color_Segment));
    // The range is half open: the byte at size - 1 still belongs to the segment, the address one
    // past it does not.
    EXPECT_TRUE(pc::Points_Into(colour + pc::Color_Buffer_Size - 1, pc::Color_Segment));
    EXPECT_FALSE(pc::Points_Into(colour + pc::Color_Buffer_Size, pc::Color_Segment));
    EXPECT_FALSE(pc::Points_Into(mono, pc::Color_Segment));
    EXPECT_TRUE(pc::Points_Into(mono + 100, pc::Mono_Segment));
    EXPECT_FALSE(pc::Points_Into(off_screen, pc::Color_Segment));
    EXPECT_FALSE(pc::Points_Into(colour, 0xA000));
    EXPECT_GE(pc::Color_Buffer_Size, 4000u + 8000u) << "a screen save beyond page 0 fits";
}

TEST_F(Video_Test, CursorServicesAndTheAttributeUnderIt) {
    uint8_t* memory = pc::Display_Memory();
    // Cursor positions count from 0 here, column first. Column 9 of row 4 is cell 4 * 80 + 9 =
    // 329, so its character is byte 658 and its attribute byte 659.
    memory[(4 * 80 + 9) * 2 + 1] = 0x5E;
    pc::Set_Cursor_Position(9, 4);
    EXPECT_EQ(pc::Attribute_Under_Cursor(), 0x5E);
    pc::Set_Cursor_Position(200, -1);  // kept on the screen
    EXPECT_EQ(pc::Video().cursor_col, 79);
    EXPECT_EQ(pc::Video().cursor_row, 0);
    pc::Set_Cursor_Shape(0x2607);
    EXPECT_EQ(pc::Video().cursor_shape, 0x2607);
    EXPECT_TRUE(pc::Video().cursor_shape & pc::Hidden_Cursor_Bit);
}

TEST_F(Video_Test, StatusPortRetraceBitAlternatesAndReadsAreCounted) {
    // Both halves of a retrace wait end: "while set" and "until set".
    int reads_while_set = 0;
    while (pc::Read_Status_Port() & 0x08) ++reads_while_set;
    int reads_until_set = 0;
    while (!(pc::Read_Status_Port() & 0x08)) ++reads_until_set;
    // The bit flips on each read, so whichever phase earlier reads left behind, a loop runs its
    // body once at most. A bit that stood still would hang one of the loops above rather than fail
    // here.
    EXPECT_LE(reads_while_set, 1);
    EXPECT_LE(reads_until_set, 1);
    const uint32_t before = pc::Video().status_reads;
    // Four reads in a row must give a pattern such as 1, 0, 1, 0. The first value depends on the
    // reads before, so the checks compare neighbours and not fixed values.
    std::vector<bool> bits;
    for (int i = 0; i < 4; ++i) bits.push_back(pc::Read_Status_Port() & 0x08);
    EXPECT_EQ(pc::Video().status_reads, before + 4);
    EXPECT_NE(bits[0], bits[1]);
    EXPECT_EQ(bits[0], bits[2]);
    EXPECT_NE(bits[2], bits[3]);
}

TEST_F(Video_Test, ResetGivesThePowerOnState) {
    pc::Set_Video_Mode(pc::Mode_Mono);
    // Offset 5000 lies beyond the 4000 bytes of one 80 by 25 page, so a reset that blanked page 0
    // alone would leave the 'q' behind.
    pc::Segment_Memory(pc::Color_Segment)[5000] = 'q';
    pc::Set_Cursor_Shape(0x2000);
    pc::Reset_Video();
    EXPECT_EQ(pc::Video().mode, pc::Mode_CO80);
    // Masked with 0x30 because the test fixes just the display bits of the power-on equipment
    // word.
    EXPECT_EQ(pc::Video().equipment & 0x30, 0x20);
    EXPECT_EQ(pc::Video().cursor_shape, 0x0607);
    EXPECT_TRUE(pc::Video().ega_vga_present);
    EXPECT_EQ(pc::Segment_Memory(pc::Color_Segment)[5000], ' ');
}

TEST_F(Video_Test, DefaultBackendEndsAnUntimedWaitAndKeepsTime) {
    pc::Backend& quiet = pc::Current_Backend();
    bool after_wait = false;
    EXPECT_EQ(pc::Run_Program(0, nullptr,
                              [&] {
                                  quiet.Wait_Input(10);  // a timed wait just returns
                                  // The endless wait ends the program from inside the call:
                                  // control does not come back to the lambda, after_wait stays
                                  // false, and Run_Program returns 0 to the test.
                                  quiet.Wait_Input(-1);  // no input will ever come
                                  after_wait = true;
                              }),
              0);
    EXPECT_FALSE(after_wait);
    const uint64_t first = pc::Now_Ms();
    pc::Delay(0);
    // Equal times are accepted, since a delay of 0 may finish within the same millisecond.
    EXPECT_GE(pc::Now_Ms(), first);
    pc::Reset_Program();
}

}  // namespace
