/*
 * Feeds key words into the keyboard queue and checks how Get_Key translates them. A word holds the
 * scan code in its high byte and the character in its low byte; the results appear in ts::Keys as
 * Key_Code and Key_Char. Arrow_Mode and Exit_Keys, in the same block, must be set before the call
 * because they change the outcome. Some keys are prefixes, so one call may take two words from the
 * queue.
 */
#include <vector>

#include "screen_fixture.h"

namespace screen_test {
namespace {

// One row of the table: the words to queue in order, the arrow mode, and the two results expected
// from a single Get_Key. For a key without a character, the expected character is its scan code.
struct Key_Case {
    const char* what;
    std::vector<uint16_t> keys;
    int arrow_mode;
    uint8_t code;
    uint8_t character;
};

TEST_F(Screen_Test, GetKeyTurnsKeysIntoCodes) {
    const uint16_t ctrl_s = 0x1F13, ctrl_d = 0x2004, upper_s = 0x1F53;
    // After Ctrl-Q, a letter in either case and its control form mean the same: S and Ctrl-S both
    // give 32. Ctrl-F1 makes the next key plain input, so Esc then gives 45 with character 27
    // instead of code 11. A second key that does not fit gives code 0 but is still used up.
    const Key_Case cases[] = {
        {"F1 is help", {key::F1}, 2, 6, 0x3B},
        {"F10 aborts", {key::F10}, 2, 1, 0x44},
        {"Up in mode 2", {key::Up}, 2, 22, 0x48},
        {"Up in mode 0", {key::Up}, 0, 37, 0x48},
        {"Down in mode 1", {key::Down}, 1, 28, 0x50},
        {"Left in mode 2", {key::Left}, 2, 54, 0x4B},
        {"Left in mode 3", {key::Left}, 3, 22, 0x4B},
        {"Right in mode 3", {key::Right}, 3, 30, 0x4D},
        {"grey plus", {key::Grey_Plus}, 2, 53, '+'},
        {"grey minus", {key::Grey_Minus}, 2, 52, '-'},
        {"main plus", {key::Plus}, 2, 45, '+'},
        {"main minus", {key::Minus}, 2, 45, '-'},
        {"letter", {key::Char('x')}, 2, 45, 'x'},
        {"character 255", {0x00FF}, 2, 45, 0xFF},
        {"Esc", {key::Esc}, 2, 11, 27},
        {"Enter", {key::Enter}, 2, 50, 13},
        {"Alt-M", {0x3200}, 2, 56, 0x32},
        {"Ctrl-Left", {0x7300}, 2, 35, 0x73},
        {"scan code 0xB4", {0xB400}, 2, 26, 0xB4},
        {"scan code above 186", {0xBB00}, 2, 0, 0xBB},
        {"unlisted extended key", {0x5400}, 2, 0, 0x54},
        {"Ctrl-Q d", {key::Ctrl_Q, key::Char('d')}, 2, 33, 'd'},
        {"Ctrl-Q Ctrl-S", {key::Ctrl_Q, ctrl_s}, 2, 32, 19},
        {"Ctrl-Q S", {key::Ctrl_Q, upper_s}, 2, 32, 'S'},
        {"Ctrl-Q Y", {key::Ctrl_Q, key::Char('Y')}, 2, 4, 'Y'},
        {"Ctrl-Q l", {key::Ctrl_Q, key::Char('l')}, 2, 8, 'l'},
        {"Ctrl-Q Ctrl-D", {key::Ctrl_Q, ctrl_d}, 2, 33, 4},
        {"Ctrl-Q x", {key::Ctrl_Q, key::Char('x')}, 2, 0, 'x'},
        {"Ctrl-Q arrow", {key::Ctrl_Q, key::Up}, 2, 0, 0x48},
        {"Ctrl-F1 Ctrl-A", {key::Ctrl_F1, key::Ctrl_A}, 2, 45, 1},
        {"Ctrl-F1 x", {key::Ctrl_F1, key::Char('x')}, 2, 0, 'x'},
        {"Ctrl-F1 2", {key::Ctrl_F1, key::Char('2')}, 2, 45, 0},
        {"Ctrl-F1 @", {key::Ctrl_F1, key::Char('@')}, 2, 45, 0},
        {"Ctrl-F1 Ctrl-2", {key::Ctrl_F1, 0x0300}, 2, 45, 0},
        {"Ctrl-F1 F1", {key::Ctrl_F1, key::F1}, 2, 0, 0x3B},
        {"Ctrl-F1 Esc", {key::Ctrl_F1, key::Esc}, 2, 45, 27},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Empties the queue, so that a key left over from a failed case cannot shift the results
        // of the next.
        pc::Reset_Keyboard();
        for (uint16_t word : c.keys) pc::Push_Key(word);
        // The same key gives different codes by mode: Up is 22 in mode 2 but 37 in mode 0.
        ts::Keys.Arrow_Mode = static_cast<int8_t>(c.arrow_mode);
        ts::Get_Key();
        EXPECT_EQ(ts::Keys.Key_Code, c.code);
        EXPECT_EQ(ts::Keys.Key_Char, c.character);
        // Every key of the case is consumed whole: the next read waits anew.
        EXPECT_FALSE(pc::Key_Waiting());
    }
}

TEST_F(Screen_Test, ControlCharactersFollowTheControlKeyMap) {
    // Expected code of each control character 1..31 (17 is the Ctrl-Q prefix).
    const uint8_t expected[32] = {0,  35, 8,  44, 55, 0, 36, 31, 49, 51, 6,  0,  0, 50, 0, 22,
                                  10, 0,  43, 54, 5,  1, 7,  41, 0,  3,  42, 11, 0, 0,  0, 0};
    // The table is indexed by the character itself: entry 13 holds 50, the code of Enter, and
    // entry 27 holds 11, the code of Esc.
    for (int ch = 1; ch < 32; ++ch) {
        // Ctrl-Q takes a second key, and none is queued here.
        if (ch == 17) continue;
        pc::Push_Key(static_cast<uint16_t>(ch));
        ts::Get_Key();
        EXPECT_EQ(ts::Keys.Key_Code, expected[ch]) << "control character " << ch;
        EXPECT_EQ(ts::Keys.Key_Char, ch);
    }
}

TEST_F(Screen_Test, ExtendedKeysFollowTheScanCodeMap) {
    const struct {
        uint8_t scan, code;
    } keys[] = {{0x3B, 6},  {0x3C, 9},  {0x3D, 7},  {0x3E, 5},  {0x3F, 4},  {0x40, 3},  {0x41, 8},
                {0x42, 10}, {0x43, 2},  {0x44, 1},  {0x47, 32}, {0x49, 43}, {0x4F, 33}, {0x51, 44},
                {0x52, 51}, {0x53, 31}, {0x74, 36}, {0xAE, 23}, {0xAF, 27}, {0xB2, 25}, {0xB6, 24},
                {0xB7, 28}, {0x00, 52}, {0x04, 53}, {0x4A, 0},  {0x4E, 0},  {0x45, 0}};
    ts::Keys.Arrow_Mode = 0;
    for (const auto& k : keys) {
        // A low byte of 0 marks an extended key, so 0x3B becomes the word 0x3B00. Scan code 0
        // makes the whole word 0, which still has to count as a key and give 52.
        pc::Push_Key(static_cast<uint16_t>(k.scan << 8));
        ts::Get_Key();
        EXPECT_EQ(ts::Keys.Key_Code, k.code) << "scan code " << int(k.scan);
    }
}

TEST_F(Screen_Test, ExitKeysAreCaughtBeforeHelpAndLiteralHandling) {
    // Exit_Keys is a set of key codes, not of characters. A code found in it is reported as 48,
    // and the code the key would have given, such as 11 for Esc, moves to Caught_Key.
    ts::Keys.Exit_Keys.set(ts::Code_Exit);
    ts::Keys.Exit_Keys.set(ts::Code_Literal_Next);
    Push_Keys({key::Esc, key::Ctrl_F1, key::Char('x')});
    ts::Get_Key();
    EXPECT_EQ(ts::Keys.Key_Code, 48);
    EXPECT_EQ(ts::Keys.Caught_Key, 11);
    // Caught, Ctrl-F1 does not take the next key literally.
    ts::Get_Key();
    EXPECT_EQ(ts::Keys.Key_Code, 48);
    EXPECT_EQ(ts::Keys.Caught_Key, 34);
    ts::Get_Key();
    EXPECT_EQ(ts::Keys.Key_Code, 45);
    EXPECT_EQ(ts::Keys.Key_Char, 'x');
}

TEST_F(Screen_Test, HelpKeyChangesNothingVisible) {
    Push_Keys({key::F1, 0x240A});  // F1, Ctrl-J
    ts::Set_Cursor(0x0007);
    pc::Con().GotoXY(10, 5);
    // Code 3 is not what these keys produce, so they are not caught; the entry is there to show
    // that handling help leaves the set alone.
    ts::Keys.Exit_Keys.set(3);
    // Screen_Address points at live screen memory, so the state before the keys has to be copied.
    const auto before = std::vector<uint8_t>(ts::Screen_Address(), ts::Screen_Address() + pc::Screen_Bytes);
    for (int i = 0; i < 2; ++i) {
        ts::Get_Key();
        EXPECT_EQ(ts::Keys.Key_Code, 6);
    }
    EXPECT_TRUE(std::equal(before.begin(), before.end(), ts::Screen_Address()));
    EXPECT_EQ(pc::Video().cursor_shape, 0x0007);
    EXPECT_EQ(pc::Con().WhereX(), 10);
    EXPECT_EQ(ts::Keys.Exit_Keys.count(), 1u);
}

TEST_F(Screen_Test, KeyLabelsAreSixCharactersEach) {
    // Labels are indexed by key code and padded with blanks to one width. Entry 11 is what Esc
    // yields, and entry 22 what Up yields in arrow mode 2.
    for (std::size_t code = 0; code < ts::Key_Labels.size(); ++code) EXPECT_EQ(ts::Key_Labels[code].size(), 6u) << code;
    EXPECT_EQ(ts::Key_Labels[0], " None ");
    EXPECT_EQ(ts::Key_Labels[11], " Exit ");
    EXPECT_EQ(ts::Key_Labels[15], "      ");
    EXPECT_EQ(ts::Key_Labels[22], "PrvFld");
}

}  // namespace
}  // namespace screen_test
