/*
 * Runs Toolkit_Startup on a screen prepared like a user's and checks the cursor, colours and
 * defaults it sets, then what is put back at the end. SetUp installs a backend with an empty
 * script, as no test presses a key. The first test calls the startup directly; the others call it
 * inside Run_Program, whose exit steps run once the body returns, so running values are checked
 * inside the body and restored ones after it.
 */
#include "toolkit/entry/toolkit_startup.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "menu_test_support.h"

namespace {

using namespace menu_test;

class Toolkit_Startup_Test : public Menu_Fixture {
protected:
    void SetUp() override {
        Menu_Fixture::SetUp();
        Script("");
    }
    // The state a program finds: a cursor shape and an attribute under the cursor.
    static void User_Screen(uint16_t shape, uint8_t attr) {
        pc::Set_Cursor_Shape(shape);
        pc::Set_Cursor_Position(4, 6);
        // A row takes 160 bytes, two per cell, character first and attribute second. Row 6, column
        // 4, counted from 0, has its attribute at 960 + 8 + 1 = 969.
        pc::Display_Memory()[6 * 160 + 4 * 2 + 1] = attr;
    }
    static std::vector<uint8_t> Block_Bytes() {
        const volatile uint8_t* block = scr::Settings_Block();
        std::vector<uint8_t> bytes;
        // Reading through volatile fetches each byte from the block itself, not from a value known
        // at build time.
        for (std::size_t i = 0; i < scr::Settings_Block_Size; ++i) bytes.push_back(static_cast<uint8_t>(block[i]));
        return bytes;
    }
};

TEST_F(Toolkit_Startup_Test, LeavesABlockCursorAndTheDefaults) {
    User_Screen(0x0B0C, 0x1E);
    // These settings are put out of place on purpose, so that finding the defaults later proves a
    // reset.
    scr::Field_Output.Output_Mode = 3;
    entry::Pop_Up.Pop_Up_Letters = "XY";
    entry::Pop_Up.Pop_Up_Columns = 4;
    scr::Messages.Label_Next = {2, 3, 4, 1, 2};  // left over from elsewhere
    const std::vector<uint8_t> block_before = Block_Bytes();

    entry::Toolkit_Startup();

    EXPECT_EQ(scr::Screen.Start_Cursor, 0x0B0C);
    EXPECT_EQ(scr::Screen.Start_Attr, 0x1E);
    EXPECT_EQ(pc::Con().Text_Attr, 0x1E);
    EXPECT_EQ(pc::Video().cursor_shape, 0x0007);
    EXPECT_EQ(scr::Screen.Current_Cursor, 0x0007);
    EXPECT_EQ(scr::Field_Output.Output_Mode, 0);
    EXPECT_EQ(scr::View.Status_Attr, 0x0E);  // colour table entries 77 and 78
    EXPECT_EQ(scr::View.Status_Hilite_Attr, 0x0A);
    EXPECT_TRUE(entry::Pop_Up.Pop_Up_Letters.empty());
    EXPECT_EQ(entry::Pop_Up.Pop_Up_Columns, 1);
    // Startup reads the settings block but must not write to it.
    EXPECT_EQ(Block_Bytes(), block_before);

    // Only the plain function-key row is built: F2 steps between it and the prompt.
    std::string row;
    // Even offsets hold the characters and odd ones the attributes, so only every second byte is
    // text.
    for (int i = 0; i < 80; ++i) row += static_cast<char>(scr::Messages.Label_Rows[1][i * 2]);
    EXPECT_EQ(row.substr(0, 16), " 1 Help  2BotmLn");
    entry::Field_Params.Prompt = "The prompt";
    scr::Keys.Key_Code = 9;
    // Only 1 and 0 take turns; rows 2, 3 and 4 from the leftover Label_Next do not come up.
    for (int expected : {1, 0, 1, 0}) {
        entry::Show_Prompt();
        EXPECT_EQ(entry::Line_Editor.Bottom_Line, expected);
    }
}

TEST_F(Toolkit_Startup_Test, ScreenIsRestoredFirstWhenTheProgramEnds) {
    User_Screen(0x0B0C, 0x1E);
    uint16_t shape_seen_by_older_step = 0;
    uint8_t attr_seen_by_older_step = 0;
    const int code = pc::Run_Program(0, nullptr, [&] {
        // Exit steps run newest first. Pushed before the startup, this one runs after the
        // startup's own step and sees the restored screen.
        pc::Push_Exit_Step([&] {
            shape_seen_by_older_step = pc::Video().cursor_shape;
            // Row 12, column 20, counted from 0: a cell that neither User_Screen nor the written
            // text touches, so 1E here shows that the whole screen was cleared.
            attr_seen_by_older_step = pc::Display_Memory()[12 * 160 + 41];
        });
        entry::Toolkit_Startup();
        pc::Con().GotoXY(40, 12);
        pc::Con().Text_Attr = 0x4F;
        pc::Con().Write("drawn while running");
    });
    EXPECT_EQ(code, 0);
    // The older step ran after Video_Restore: start cursor, screen cleared in the start attribute.
    EXPECT_EQ(shape_seen_by_older_step, 0x0B0C);
    EXPECT_EQ(attr_seen_by_older_step, 0x1E);
    EXPECT_FALSE(pc::headless::Screen_Contains("drawn while running"));
}

// 255 keeps the kind of mode found at the start, while 2 or 3 overrides it between colour and
// black and white. A monochrome start stays in mode 7 even when 3 is preferred.
TEST_F(Toolkit_Startup_Test, PreferredModeFromTheSettingsBlock) {
    struct Case {
        uint16_t start_mode;
        uint8_t preferred;
        uint8_t video_mode;
        uint8_t entry_74, entry_77, entry_78;  // 74 tells all three tables apart
    } cases[] = {
        {pc::Mode_CO80, 255, 3, 0x74, 0x0E, 0x0A}, {pc::Mode_CO80, 2, 2, 0x07, 0x07, 0x0F},  // black-and-white table
        {pc::Mode_BW80, 3, 3, 0x74, 0x0E, 0x0A},   {pc::Mode_BW80, 255, 2, 0x07, 0x07, 0x0F},
        {pc::Mode_Mono, 3, 7, 0x01, 0x07, 0x0F},
    };
    for (const Case& c : cases) {
        SetUp();
        pc::Set_Video_Mode(c.start_mode);
        scr::Set_Preferred_Mode(c.preferred);
        const int code = pc::Run_Program(0, nullptr, [&] {
            entry::Toolkit_Startup();
            EXPECT_EQ(scr::Screen.Video_Mode, c.video_mode) << c.start_mode << "/" << int(c.preferred);
            EXPECT_EQ(pc::Video().mode & 0xFF, c.video_mode);
            EXPECT_EQ(scr::Screen.Palette[74], c.entry_74);
            EXPECT_EQ(scr::View.Status_Attr, c.entry_77);
            EXPECT_EQ(scr::View.Status_Hilite_Attr, c.entry_78);
        });
        EXPECT_EQ(code, 0);
        EXPECT_EQ(pc::Video().mode, c.start_mode) << "the start mode comes back at the end";
    }
}

}  // namespace
