#include <algorithm>
#include <string>
#include <vector>

#include "platform/headless/headless.h"
#include "screen_fixture.h"

namespace screen_test {
namespace {

using namespace std::string_literals;
namespace hl = pc::headless;

const std::string Ph = "\0\0"s;  // colour placeholder

// Message boxes as a user sees them: the headless backend supplies the keys
// from a script, snapshots the screen while a box waits, and logs tones and
// pauses on its virtual clock.
class Message_Test : public Screen_Test {
protected:
    void Run_Script(std::string_view script) {
        headless = std::make_unique<hl::Headless_Backend>(script);
        headless->on_script_end = [] { throw Out_Of_Keys(); };
        pc::Set_Backend(headless.get());
    }
    void Put_Cursor(int col, int row) { pc::Set_Cursor_Position(col - 1, row - 1); }
    // A screen with text on every row, so that restoring it can be seen.
    void Fill_Screen() {
        for (int row = 1; row <= 25; ++row)
            for (int col = 1; col <= 80; ++col) {
                uint8_t* cell = ts::Screen_Cell(row, col);
                cell[0] = static_cast<uint8_t>('a' + (row + col) % 26);
                cell[1] = 0x07;
            }
    }
    std::vector<uint8_t> Screen_Bytes() const {
        return {ts::Screen_Address(), ts::Screen_Address() + pc::Screen_Bytes};
    }
    const hl::Screen_Image& Snapshot(std::string_view name) const {
        const hl::Snapshot* shot = headless->Find_Snapshot(name);
        EXPECT_NE(shot, nullptr) << name;
        static const hl::Screen_Image none{};
        return shot ? shot->screen : none;
    }
    uint8_t Palette(int entry) const { return ts::Screen.Palette[entry]; }

    std::unique_ptr<hl::Headless_Backend> headless;
};

TEST_F(Message_Test, VerifyBoxAsksBelowTheCursorAndRestoresTheScreen) {
    Fill_Screen();
    const auto before = Screen_Bytes();
    Put_Cursor(10, 5);
    ts::Set_Cursor(0x0007);
    ts::Keys.Key_Code = 30;
    Run_Script("snapshot box  Esc \"x\" \"y\"");
    ts::Messages.Message = "Abort";
    ts::Display_Message(ts::Msg_Verify);

    const auto& box = Snapshot("box");
    EXPECT_EQ(box.Text_At(10, 6, 16), "┌─── Verify ───┐");
    EXPECT_EQ(box.Text_At(10, 7, 16), "│ Abort (Y/N)? │");
    EXPECT_EQ(box.Text_At(10, 8, 16), "└──────────────┘");
    EXPECT_EQ(box.Char_At(9, 7), before[6 * 160 + 8 * 2]);  // beside the box: untouched
    EXPECT_EQ(box.Attr_At(10, 6), Palette(10));             // frame
    EXPECT_EQ(box.Attr_At(14, 6), Palette(12));             // title
    EXPECT_EQ(box.Attr_At(12, 7), Palette(11));             // text
    EXPECT_EQ(box.Attr_At(19, 7), Palette(13));             // Y
    EXPECT_EQ(box.Attr_At(20, 7), Palette(11));             // /
    EXPECT_EQ(box.Attr_At(21, 7), Palette(13));             // N
    EXPECT_EQ(box.Attr_At(22, 7), Palette(11));             // )
    EXPECT_TRUE(box.Cursor_Hidden());

    // Esc and x were passed over; y answered.
    EXPECT_TRUE(headless->Script_Finished());
    EXPECT_EQ(ts::Messages.Answer_Char, 'Y');
    EXPECT_EQ(ts::Messages.Answer_Keys, "YN");
    EXPECT_EQ(ts::Keys.Key_Code, 30);
    EXPECT_EQ(Screen_Bytes(), before);
    EXPECT_EQ(pc::Video().cursor_shape, 0x0007);
}

TEST_F(Message_Test, NoticeBoxAboveACursorOnRow23ClosesWithEsc) {
    Put_Cursor(5, 23);
    Run_Script("snapshot box Esc");
    ts::Messages.Message = "Disk full";
    ts::Display_Message(ts::Msg_Notice);

    const auto& box = Snapshot("box");
    EXPECT_EQ(box.Row_Text(19), "");
    EXPECT_EQ(box.Text_At(5, 20, 23), "╔══════ Notice ═══════╗");
    EXPECT_EQ(box.Text_At(5, 21, 23), "║ Disk full Press ESC ║");
    EXPECT_EQ(box.Text_At(5, 22, 23), "╚═════════════════════╝");
    EXPECT_EQ(box.Row_Text(23), "");
    EXPECT_EQ(box.Attr_At(22, 21), Palette(6));
    EXPECT_EQ(box.Attr_At(23, 21), Palette(8));  // ESC highlighted
    EXPECT_EQ(box.Attr_At(27, 21), Palette(5));
    EXPECT_EQ(ts::Messages.Answer_Char, 0);
    EXPECT_EQ(hl::Row_Text(21), "");
}

TEST_F(Message_Test, SelectBoxWaitsForAnAnswerLetterAndPassesOverEsc) {
    Put_Cursor(30, 5);
    Run_Script("snapshot box Esc \"q\" \"b\"");
    ts::Messages.Message = std::string(74, 'm');
    ts::Messages.Answer_Keys = "AB";
    ts::Display_Message(ts::Msg_Select);
    const auto& box = Snapshot("box");
    // 74 visible characters make a box of 78 that would pass column 80.
    EXPECT_EQ(box.Text_At(3, 6, 4), "╔═══");
    EXPECT_EQ(box.Text_At(77, 6, 4), "═══╗");
    EXPECT_EQ(box.Text_At(3, 7, 78), "║ " + std::string(74, 'm') + " ║");
    EXPECT_EQ(box.Text_At(38, 6, 8), " Select ");
    EXPECT_TRUE(headless->Script_Finished());
    EXPECT_EQ(ts::Messages.Answer_Char, 'B');

    // Type 6 takes Esc as well.
    Run_Script("Esc");
    ts::Messages.Message = "Which?";
    ts::Display_Message(ts::Msg_Select_Esc);
    EXPECT_EQ(ts::Messages.Answer_Char, 0);

    // Answer_Keys holds five letters: a sixth one given does not answer.
    Run_Script("\"f\" \"e\"");
    ts::Messages.Message = "Which?";
    ts::Messages.Answer_Keys = "ABCDEF";
    ts::Display_Message(ts::Msg_Select);
    EXPECT_TRUE(headless->Script_Finished());
    EXPECT_EQ(ts::Messages.Answer_Char, 'E');
}

TEST_F(Message_Test, TimedMessageBeepsThenPausesWithoutWaitingForAKey) {
    Fill_Screen();
    const auto before = Screen_Bytes();
    Put_Cursor(1, 1);
    Run_Script("");
    ts::Messages.Message = "Illegal Character!";  // 18 bytes
    ASSERT_EQ(ts::Messages.Message.size(), 18u);
    ts::Display_Message(ts::Msg_Timed);

    const auto tones = headless->Tones();
    ASSERT_EQ(tones.size(), 1u);
    EXPECT_EQ(tones[0].hz, 80u);
    EXPECT_EQ(tones[0].start_ms, 0u);
    EXPECT_EQ(tones[0].length_ms, 80u);
    EXPECT_EQ(headless->Sleeps(), (std::vector<unsigned>{80, 1001}));
    EXPECT_EQ(headless->Bells(), 1u);
    EXPECT_EQ(headless->Clock(), 1081u);

    // The box was on the screen during the pause, one row below the cursor.
    const auto& shown = headless->Last_Presented();
    EXPECT_EQ(shown.Text_At(1, 2, 22), "┌────────────────────┐");
    EXPECT_EQ(shown.Text_At(1, 3, 22), "│ Illegal Character! │");
    EXPECT_EQ(shown.Attr_At(3, 3), Palette(3));
    EXPECT_EQ(shown.Attr_At(1, 3), Palette(2));
    EXPECT_EQ(Screen_Bytes(), before);
}

TEST_F(Message_Test, PauseGrowsWithTheMessageAndTheSettings) {
    Put_Cursor(1, 1);
    Run_Script("");
    ts::Set_Beep_Ms(10);
    ts::Set_Message_Ms(1000);
    ts::Messages.Message = std::string(38, 'x');  // 40 bytes with the escape
    ts::Display_Message(ts::Msg_Timed);
    EXPECT_EQ(headless->Sleeps(), (std::vector<unsigned>{10, 1001}));
}

TEST_F(Message_Test, MessageLineFillsRow25AndSwitchesAtPlaceholders) {
    ts::Set_Cursor(0x0607);
    ts::Messages.Message = "a" + Ph + "b" + Ph + "c" + Ph + "d";
    ts::Display_Message(ts::Msg_Line);
    EXPECT_EQ(hl::Row_Text(25), "abcd");
    EXPECT_EQ(hl::Attr_At(1, 25), Palette(77));
    EXPECT_EQ(hl::Attr_At(2, 25), Palette(78));
    EXPECT_EQ(hl::Attr_At(3, 25), Palette(77));
    EXPECT_EQ(hl::Attr_At(4, 25), Palette(78));
    EXPECT_EQ(hl::Attr_At(80, 25), Palette(78));
    EXPECT_EQ(pc::Video().cursor_shape, 0x0607);

    ts::Messages.Message_Row = 24;
    ts::Messages.Message = "moved";
    ts::Display_Message(ts::Msg_Line);
    EXPECT_EQ(hl::Row_Text(24), "moved");
}

TEST_F(Message_Test, PlaceholdersUseDefaultColoursForZeroEntries) {
    // With a text colour of 0 the leading escape is itself a pair 0, 0 and
    // takes the first turn: the text starts in the highlight default 0Fh and
    // the placeholders after it switch to 07h and back.
    ts::Screen.Palette[77] = 0;
    ts::Screen.Palette[78] = 0;
    ts::Messages.Message = "a" + Ph + "b" + Ph + "c";
    ts::Display_Message(ts::Msg_Line);
    EXPECT_EQ(hl::Attr_At(1, 25), 0x0F);
    EXPECT_EQ(hl::Attr_At(2, 25), 0x07);
    EXPECT_EQ(hl::Attr_At(3, 25), 0x0F);
}

TEST_F(Message_Test, MessageLineSwitchedOffShowsNothing) {
    Fill_Screen();
    const auto before = Screen_Bytes();
    ts::Set_Cursor(0x0007);
    ts::Messages.Message_Line_On = false;
    ts::Messages.Message = "hidden";
    ts::Display_Message(ts::Msg_Line);
    EXPECT_EQ(Screen_Bytes(), before);
    EXPECT_EQ(pc::Video().cursor_shape, 0x0007);
    EXPECT_EQ(ts::Screen.Current_Cursor, 0x0007);
}

TEST_F(Message_Test, TooLongMessageIsReportedThenShownCut) {
    Run_Script("snapshot notice \"k\"");
    const std::string text = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ" + std::string(45, '.');
    ASSERT_EQ(text.size(), 81u);
    ts::Messages.Message = text;
    ts::Display_Message(ts::Msg_Line);

    const std::string notice = "String in _Message is too long for proc Display_Message. Hit any key.";
    const auto& shot = Snapshot("notice");
    EXPECT_EQ(shot.Row_Text(1), notice);
    EXPECT_EQ(shot.Attr_At(1, 1), 0x4F);
    EXPECT_EQ(shot.Row_Text(25), "");  // nothing on the message line yet
    EXPECT_EQ(ts::Keys.Key_Char, 'k');
    EXPECT_EQ(hl::Row_Text(25), text.substr(0, 39));
    EXPECT_EQ(hl::Row_Text(1), notice);
    EXPECT_EQ(pc::Con().Text_Attr, 0x4F);
}

TEST_F(Message_Test, BoxMessageLimitCountsTheSuffix) {
    // 69 visible characters and the 7 of " (Y/N)?" are 76: shown whole.
    Put_Cursor(1, 1);
    Run_Script("snapshot box \"n\"");
    ts::Messages.Message = std::string(69, 'v');
    ts::Display_Message(ts::Msg_Verify);
    EXPECT_EQ(Snapshot("box").Text_At(3, 3, 76), std::string(69, 'v') + " (Y/N)?");
    EXPECT_EQ(ts::Messages.Answer_Char, 'N');

    // One more is too long: the notice, then the first 39 bytes, cut before
    // the suffix, in a box near where the notice left the cursor.
    Run_Script("\"k\" snapshot box \"n\"");
    ts::Messages.Message = std::string(70, 'v');
    ts::Display_Message(ts::Msg_Verify);
    EXPECT_EQ(pc::Video().cursor_row + 1, 1);
    EXPECT_EQ(pc::Video().cursor_col + 1, 70);
    EXPECT_EQ(Snapshot("box").Text_At(38, 3, 43), "│ " + std::string(39, 'v') + " │");
}

TEST_F(Message_Test, BoxStaysOnTheScreenWhenTheLeadingEscapeCutsTheLastOne) {
    // The escape put in front of the text can push the message past its
    // 160 bytes; the cut then splits the last escape in two. The box must
    // still be sized by what is shown.
    std::string escapes;
    for (int i = 0; i < 79; ++i) escapes += "\0\x1E"s;
    const struct {
        const char* what;
        std::string message;
        std::string shown;
    } cases[] = {
        {"160 bytes, escape cut at the end", "A" + escapes + "B", "A"},
        {"lone escape byte at the end", std::string(75, 'w') + "\0"s, std::string(75, 'w')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Fill_Screen();
        const auto before = Screen_Bytes();
        Put_Cursor(4, 5);
        Run_Script("snapshot box \"a\"");
        ts::Messages.Message = c.message;
        ts::Messages.Answer_Keys = "A";
        ts::Display_Message(ts::Msg_Select);

        const auto& box = Snapshot("box");
        const int width = std::max<int>(c.shown.size(), 8) + 4;
        const int left = std::min(4, 81 - width);
        EXPECT_EQ(box.Text_At(left, 7, width), "║ " + c.shown + std::string(width - 4 - c.shown.size(), ' ') + " ║");
        EXPECT_EQ(box.Text_At(left + width - 1, 6, 1), "╗");
        EXPECT_EQ(Screen_Bytes(), before);
    }
}

TEST_F(Message_Test, StatusLineIsCentredInTheStatusColours) {
    ts::View.Status_Attr = 0x1E;
    ts::View.Status_Hilite_Attr = 0x1F;
    ts::Messages.Message = "Titles " + Ph + "3" + Ph;
    ts::Show_Status();
    // 8 visible characters: 36 blanks in front.
    EXPECT_EQ(hl::Row_Text(25), std::string(36, ' ') + "Titles 3");
    EXPECT_EQ(hl::Attr_At(1, 25), 0x1E);
    EXPECT_EQ(hl::Attr_At(44, 25), 0x1F);
    EXPECT_EQ(hl::Attr_At(45, 25), 0x1E);
    EXPECT_EQ(Palette(77), 0x0E);
    EXPECT_EQ(Palette(78), 0x0A);

    ts::Please_Wait();
    EXPECT_EQ(hl::Row_Text(25), " Please wait ...");
    EXPECT_EQ(hl::Attr_At(2, 25), 0x0E);
}

TEST_F(Message_Test, FunctionKeyRowShowsNumbersAndLabels) {
    ts::Build_Key_Rows({2, 3, 4});
    const auto& row = ts::Messages.Label_Rows[1];
    std::string text;
    for (int c = 0; c < 80; ++c) text += static_cast<char>(row[static_cast<std::size_t>(2 * c)]);
    EXPECT_EQ(text, " 1 Help  2BotmLn 3Ins/Ov 4DelWrd 5ClrEOF 6Clear  7Restor 8 Print 9 Case 10Abort ");
    EXPECT_EQ(row[1], Palette(24));
    EXPECT_EQ(row[2 * 2 + 1], Palette(25));
    EXPECT_EQ(row[2 * 79 + 1], Palette(25));
    EXPECT_EQ(ts::Messages.Label_Next[0], 1);
    EXPECT_EQ(ts::Messages.Label_Next[1], 0);
}

TEST_F(Message_Test, KeyRowChainSkipsRowsWithoutKeys) {
    ts::Build_Key_Rows({});
    // Only Ctrl-F1 (take the next key literally) has a code among the
    // Shift, Ctrl and Alt rows.
    EXPECT_EQ(ts::Messages.Label_Next[0], 1);
    EXPECT_EQ(ts::Messages.Label_Next[1], 3);
    EXPECT_EQ(ts::Messages.Label_Next[3], 0);
    std::string ctrl, alt;
    for (int c = 0; c < 16; ++c) {
        ctrl += static_cast<char>(ts::Messages.Label_Rows[3][static_cast<std::size_t>(2 * c)]);
        alt += static_cast<char>(ts::Messages.Label_Rows[4][static_cast<std::size_t>(2 * c)]);
    }
    EXPECT_EQ(ctrl, "C1       2 None ");
    EXPECT_EQ(alt, "A1 None  2 None ");
    EXPECT_EQ(ts::Messages.Label_Rows[3][1], Palette(28));
    EXPECT_EQ(ts::Messages.Label_Rows[2][5], Palette(27));
}

}  // namespace
}  // namespace screen_test
