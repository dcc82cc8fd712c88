/*
 * Checks a dialog that asks a question above a row of answer words, reading the result from the
 * emulated display's memory as well as from the returned answer. A test first queues raw key words
 * or a headless script and then runs the dialog, which takes input until a key ends it. The
 * helpers that split the choices, find text, fill rows and sound the buzz are also tested on their
 * own. SetUp resets the emulated PC and the window layer, so a test starts without the colours,
 * text window or saved cells of the one before.
 */
#include "toolkit/windows/choice_bar.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/headless/headless.h"
#include "platform/keyboard.h"
#include "platform/program.h"
#include "platform/video.h"
#include "toolkit/windows/windows_layer.h"

namespace tw = toolkit::windows;

namespace {

// A key word holds the scan code in its high byte and the character in its low byte: Enter is scan
// 0x1C with character 0x0D. The arrows and function keys have no character, so their low byte is
// 0.
constexpr uint16_t Enter = 0x1C0D, Esc = 0x011B, Left = 0x4B00, Right = 0x4D00, Up = 0x4800, Down = 0x5000, F1 = 0x3B00,
                   F10 = 0x4400, Alt_D = 0x2000, Space = 0x3920, Letter_Y = 0x1579, Digit_1 = 0x0231;

class Choice_Bar_Test : public ::testing::Test {
protected:
    void SetUp() override {
        pc::headless::Reset_Pc();
        tw::Reset_Layer();
    }

    static void Keys(std::initializer_list<uint16_t> words) {
        for (uint16_t w : words) pc::Push_Key(w);
    }

    static uint8_t* Screen() { return pc::Display_Memory(); }
    // Columns and rows count from 1; a cell is two bytes, character then attribute, in rows of 160
    // bytes. Cell (36, 14) is at 13 * 160 + 35 * 2 = 2150, its attribute at 2151. The range is not
    // checked, and row 0 would give a negative offset.
    static uint8_t Char_At(int col, int row) { return Screen()[(row - 1) * 160 + (col - 1) * 2]; }
    static uint8_t Attr_At(int col, int row) { return Screen()[(row - 1) * 160 + (col - 1) * 2 + 1]; }
    static std::string Text_At(int col, int row, int length) {
        std::string text;
        for (int i = 0; i < length; ++i) text += static_cast<char>(Char_At(col + i, row));
        return text;
    }

    // The keys must be queued before this call, which returns once one of them ends the choice.
    // The four zeros select the default colours. The answer starts at 99, a value no test expects,
    // so an answer left unwritten fails the comparison.
    static uint8_t Ask(std::string_view question, std::string_view choices, bool save = false) {
        uint8_t answer = 99;
        tw::Choice_Bar(question, choices, 0, 0, 0, 0, save, answer);
        return answer;
    }
};

TEST_F(Choice_Bar_Test, QuitQuestionGeometryOnColourDisplay) {
    Keys({Enter});
    ASSERT_EQ(Ask("Quit to DOS?", "NO   YES"), 1);

    // Backdrop on every row outside the dialog, light red on black.
    for (int row : {1, 8, 17, 25}) {
        EXPECT_EQ(Char_At(1, row), 176) << row;
        EXPECT_EQ(Attr_At(80, row), 0x0C) << row;
    }
    // Columns 28 and 52 are the nearest ones outside the dialog area, so this pins its width from
    // both sides.
    EXPECT_EQ(Char_At(28, 12), 176);
    EXPECT_EQ(Char_At(52, 12), 176);
    // Dialog area columns 29-51, yellow on blue; double frame columns 30-50, rows 9-16.
    EXPECT_EQ(Char_At(29, 12), ' ');
    EXPECT_EQ(Attr_At(29, 12), 0x1E);
    EXPECT_EQ(Attr_At(51, 12), 0x1E);
    EXPECT_EQ(Char_At(30, 9), 201);
    EXPECT_EQ(Char_At(50, 9), 187);
    EXPECT_EQ(Char_At(30, 16), 200);
    EXPECT_EQ(Char_At(50, 16), 188);
    EXPECT_EQ(Char_At(40, 9), 205);
    EXPECT_EQ(Char_At(40, 16), 205);
    EXPECT_EQ(Char_At(30, 12), 186);
    EXPECT_EQ(Char_At(50, 12), 186);
    // Twelve characters centred on 80 columns start at column 34, with 33 columns before them and
    // 35 after. The eight characters of the choices start at column 36 by the same rule.
    EXPECT_EQ(Text_At(34, 11, 12), "Quit to DOS?");
    EXPECT_EQ(Char_At(33, 11), ' ');
    EXPECT_EQ(Text_At(36, 14, 8), "NO   YES");
    // NO carries the highlight (black on light grey), YES the choices colour.
    EXPECT_EQ(Attr_At(36, 14), 0x70);
    EXPECT_EQ(Attr_At(37, 14), 0x70);
    EXPECT_EQ(Attr_At(41, 14), 0x1E);

    // Without a screen save: full-screen window, visible cursor, grey on black.
    EXPECT_EQ(pc::Con().Window_Left(), 1);
    EXPECT_EQ(pc::Con().Window_Bottom(), 25);
    EXPECT_EQ(pc::Video().cursor_shape, 0x000D);
    EXPECT_EQ(pc::Con().Text_Attr, 0x07);
}

TEST_F(Choice_Bar_Test, WordsAreFoundWhereTheDialogPutThem) {
    Keys({Right});  // the highlight moves to YES before the next key is read
    pc::Push_Key(Esc);
    Ask("Quit to DOS?", "NO   YES");
    // NO is back in the choices colour, and the highlight covers exactly the three letters of YES,
    // columns 41 to 43.
    EXPECT_EQ(Attr_At(36, 14), 0x1E);
    EXPECT_EQ(Attr_At(41, 14), 0x70);
    EXPECT_EQ(Attr_At(43, 14), 0x70);
    EXPECT_EQ(Attr_At(44, 14), 0x1E);
    int column = 0, row = 0;
    tw::Find_On_Screen("yes", false, column, row);
    EXPECT_EQ(column, 41);
    EXPECT_EQ(row, 14);
}

// One row of the answer table; the name becomes part of the test's name, so it must be unique and
// made of letters, digits or underscores.
struct Answer_Case {
    const char* name;
    std::vector<uint16_t> keys;
    uint8_t answer;
};

class Choice_Bar_Answers : public Choice_Bar_Test, public ::testing::WithParamInterface<Answer_Case> {};

TEST_P(Choice_Bar_Answers, KeysGiveTheAnswer) {
    for (uint16_t w : GetParam().keys) pc::Push_Key(w);
    EXPECT_EQ(Ask("Quit to DOS?", "NO   YES"), GetParam().answer);
    // An empty queue shows that the last key, and not an earlier one, ended the choice.
    EXPECT_FALSE(pc::Key_Waiting()) << "the choice ended before its last key";
}

// Answers count the words from 1, and 0 means Esc, even after the highlight has moved. With two
// words, Left from NO wraps to YES (2), and Right twice comes back to NO (1).
INSTANTIATE_TEST_SUITE_P(
    Keys, Choice_Bar_Answers,
    ::testing::Values(Answer_Case{"EnterOnNo", {Enter}, 1}, Answer_Case{"EnterOnYes", {Right, Enter}, 2},
                      Answer_Case{"EscAfterMoving", {Right, Esc}, 0}, Answer_Case{"LeftWrapsToLast", {Left, Enter}, 2},
                      Answer_Case{"RightWrapsToFirst", {Right, Right, Enter}, 1},
                      Answer_Case{"AltDConfirms", {Right, Alt_D}, 2},
                      Answer_Case{"PlainKeysRefused", {Space, Letter_Y, Digit_1, Enter}, 1},
                      Answer_Case{"OtherExtendedKeysIgnored", {Up, Down, F1, F10, Right, Enter}, 2}),
    [](const auto& test_info) { return std::string(test_info.param.name); });

TEST_F(Choice_Bar_Test, ErrorBuzzTonePattern) {
    pc::headless::Headless_Backend world;
    // Declared after the backend it refers to, so it is destroyed first and the backend outlives
    // its installation.
    pc::headless::Scoped_Backend installed(world);
    tw::Error_Buzz();
    EXPECT_EQ(world.Bells(), 1u);
    const std::vector<pc::headless::Tone_Span> tones = world.Tones();
    ASSERT_EQ(tones.size(), 30u);
    for (int cycle = 0; cycle < 10; ++cycle) {
        // A cycle lasts 1 + 1 + 2 = 4 ms, so cycle 3 starts at 12 ms and its tones at 12, 13 and
        // 14 ms. Ten cycles of three tones make the 30 spans.
        const uint64_t start = cycle * 4u;
        const pc::headless::Tone_Span expected[] = {{12000, start, 1}, {850, start + 1, 1}, {1000, start + 2, 2}};
        for (int i = 0; i < 3; ++i) {
            const pc::headless::Tone_Span& got = tones[cycle * 3 + i];
            EXPECT_EQ(got.hz, expected[i].hz) << cycle << "/" << i;
            EXPECT_EQ(got.start_ms, expected[i].start_ms) << cycle << "/" << i;
            EXPECT_EQ(got.length_ms, expected[i].length_ms) << cycle << "/" << i;
        }
    }
    // Silence at 40 ms, then the 100 ms pause.
    EXPECT_EQ(world.Clock(), 140u);
    EXPECT_EQ(world.Sleeps().back(), 100u);
}

TEST_F(Choice_Bar_Test, RefusedKeysBuzzAndIgnoredKeysDoNot) {
    struct Case {
        const char* script;
        unsigned bells;
        uint8_t answer;
    } cases[] = {
        {"Space \"y\" \"7\" Enter", 3, 1},
        {"Up Down F1 F10 Right Enter", 0, 2},
        {"Enter", 0, 1},
    };
    for (const Case& c : cases) {
        // The fixture's reset runs once per test, so it is repeated here to give each script a
        // fresh screen and window layer.
        SetUp();
        pc::headless::Headless_Backend world(c.script);
        pc::headless::Scoped_Backend installed(world);
        EXPECT_EQ(Ask("Quit to DOS?", "NO   YES"), c.answer) << c.script;
        EXPECT_EQ(world.Bells(), c.bells) << c.script;
        // One refused key sounds the whole buzz of 30 tones, so the three refused keys of the
        // first script give 90.
        EXPECT_EQ(world.Tones().size(), c.bells * 30u) << c.script;
    }
}

// Words are cut to ten characters, and words after the tenth are dropped.
TEST_F(Choice_Bar_Test, SplitChoicesTable) {
    struct Case {
        const char* text;
        std::vector<std::string> words;
    } cases[] = {
        {"NO   YES", {"NO", "YES"}},
        {"   A  B   ", {"A", "B"}},
        {"", {}},
        {"     ", {}},
        {"ABCDEFGHIJKLM X", {"ABCDEFGHIJ", "X"}},
        {"A\tB C", {"A\tB", "C"}},  // only the blank separates
        {"1 2 3 4 5 6 7 8 9 10 11 12", {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}},
    };
    for (const Case& c : cases) {
        tw::Choice_Words words;
        // A stale count, so that the function has to set it itself, also to 0 for a text without
        // words.
        words.count = 77;
        tw::Split_Choices(c.text, words);
        // Stops the test on a wrong count, because the loop below uses that count to index the
        // expected words.
        ASSERT_EQ(words.count, static_cast<int>(c.words.size())) << c.text;
        for (int i = 0; i < words.count; ++i) EXPECT_EQ(words.word[i], c.words[i]) << c.text;
    }
}

TEST_F(Choice_Bar_Test, FindOnScreenRowsCaseAndStart) {
    const std::string line = "alpha Beta";
    // Offset 4 * 160 + 10 is row 5, column 6, so "alpha" starts at column 6 and "Beta" at 12. The
    // second text is at row 21, column 1, in capitals, which lets the exact search tell the two
    // apart.
    for (std::size_t i = 0; i < line.size(); ++i) Screen()[4 * 160 + 10 + i * 2] = line[i];
    Screen()[20 * 160 + 0] = 'B';
    Screen()[20 * 160 + 2] = 'E';
    Screen()[20 * 160 + 4] = 'T';
    Screen()[20 * 160 + 6] = 'A';
    struct Case {
        const char* text;
        bool exact;
        int start_row;
        int column, row;
    } cases[] = {
        {"BETA", false, 0, 12, 5}, {"BETA", true, 0, 1, 21},   {"Beta", true, 1, 12, 5}, {"beta", false, 6, 1, 21},
        {"ALPHA", true, 0, 0, 0},  {"alpha", false, 5, 6, 5},  {"", false, 0, 0, 0},     {"BETA", false, 22, 0, 0},
        {"BETA", false, 26, 0, 0}, {"BETA", false, -4, 12, 5},  // a row before the screen searches from row 1
    };
    for (const Case& c : cases) {
        // The row goes in as the first row to search and comes out as the row found. Both results
        // become 0 when nothing matches, so 55 would reveal a column left unwritten.
        int column = 55, row = c.start_row;
        tw::Find_On_Screen(c.text, c.exact, column, row);
        EXPECT_EQ(column, c.column) << c.text << " from " << c.start_row;
        EXPECT_EQ(row, c.row) << c.text << " from " << c.start_row;
    }
}

TEST_F(Choice_Bar_Test, MonochromeDisplayColoursAndBuffer) {
    pc::Set_Video_Mode(pc::Mode_Mono);
    Keys({Enter});
    ASSERT_EQ(Ask("Quit to DOS?", "NO   YES"), 1);
    // Reads the monochrome segment directly, which proves that the dialog was drawn into that
    // buffer.
    uint8_t* mono = pc::Segment_Memory(pc::Mono_Segment);
    const auto attr = [mono](int col, int row) { return mono[(row - 1) * 160 + (col - 1) * 2 + 1]; };
    EXPECT_EQ(mono[0], 176);
    EXPECT_EQ(attr(1, 1), 0x07);
    EXPECT_EQ(attr(29, 12), 0x70);  // box: black on light grey
    EXPECT_EQ(attr(36, 14), 0x0F);  // highlight: white on black
    EXPECT_EQ(attr(41, 14), 0x70);
}

TEST_F(Choice_Bar_Test, OverrideColours) {
    Keys({Enter});
    uint8_t answer = 0;
    // The first three colours arrive as whole attributes for the box, the question and the
    // choices. The fourth becomes the highlight's background: 6 * 16 = 0x60, with black text.
    tw::Choice_Bar("Quit to DOS?", "NO   YES", 2, 3, 5, 6, false, answer);
    EXPECT_EQ(Attr_At(29, 12), 0x02);
    EXPECT_EQ(Attr_At(34, 11), 0x03);
    EXPECT_EQ(Attr_At(41, 14), 0x05);
    EXPECT_EQ(Attr_At(36, 14), 0x60);
}

TEST_F(Choice_Bar_Test, BackdropStopsAtTheWindowInForce) {
    for (int i = 0; i < 4000; i += 2) Screen()[i] = 'x';
    // Set after the reset and before the dialog, since the backdrop takes its last row, 20, from
    // the window in force.
    pc::Con().Window(1, 1, 80, 20);
    Keys({Enter});
    Ask("Quit to DOS?", "NO   YES");
    EXPECT_EQ(Char_At(1, 20), 176);
    EXPECT_EQ(Char_At(1, 21), 'x');
    EXPECT_EQ(Char_At(80, 25), 'x');
}

TEST_F(Choice_Bar_Test, FillRowsStaysOnTheScreen) {
    for (int i = 0; i < 4000; i += 2) Screen()[i] = 'x';
    // These rows count from 0: of -3 to 1, rows 0 and 1 remain, which are screen rows 1 and 2.
    tw::Fill_Rows(-3, 1, '#', 0x07);  // rows before the screen are not written
    EXPECT_EQ(Char_At(1, 1), '#');
    EXPECT_EQ(Char_At(80, 2), '#');
    EXPECT_EQ(Char_At(1, 3), 'x');
}

TEST_F(Choice_Bar_Test, ScreenSaveRestoresCellsAndCursor) {
    for (int i = 0; i < 4000; i += 2) {
        // A row of 80 cells is three alphabets and two letters, so neighbouring rows differ and a
        // restore shifted by a row would show.
        Screen()[i] = static_cast<uint8_t>('a' + (i / 2) % 26);
        Screen()[i + 1] = 0x17;
    }
    const std::vector<uint8_t> before(Screen(), Screen() + 4000);
    pc::Con().GotoXY(7, 3);
    Keys({Right, Enter});
    EXPECT_EQ(Ask("Quit to DOS?", "NO   YES", true), 2);
    EXPECT_EQ(std::vector<uint8_t>(Screen(), Screen() + 4000), before);
    EXPECT_EQ(pc::Con().WhereX(), 7);
    EXPECT_EQ(pc::Con().WhereY(), 3);
    EXPECT_TRUE(tw::Choice_Bar_Data.Save_Area.empty());
}

TEST_F(Choice_Bar_Test, LongWordIsHighlightedInItsFirstTenCharacters) {
    Keys({Enter});
    Ask("Pick one", "ABCDEFGHIJKL NO");
    int column = 0, row = 1;
    tw::Find_On_Screen("ABCDEFGHIJKL", true, column, row);
    // The check must stop here if the word is not found, because row 0 would make the attribute
    // offsets below negative.
    ASSERT_EQ(row, 14);
    EXPECT_EQ(Attr_At(column + 9, row), 0x70);
    EXPECT_EQ(Attr_At(column + 10, row), 0x1E);
}

TEST_F(Choice_Bar_Test, LeadingBlanksShiftTheRewrittenLine) {
    Keys({Enter});
    // The dialog centres the whole text (length 10), then the line is rewritten
    // from the first word's column, so the words move right by two.
    Ask("Quit to DOS?", "  NO   YES");
    // Ten characters are centred from column 35, which puts NO at 37. Writing the line again from
    // 37 with its two blanks moves NO to 39.
    EXPECT_EQ(Text_At(37, 14, 2), "  ");
    EXPECT_EQ(Text_At(39, 14, 8), "NO   YES");
    EXPECT_EQ(Attr_At(39, 14), 0x70);
}

TEST_F(Choice_Bar_Test, NoChoiceWordEndsTheProgram) {
    // Choice_Bar ends the program when it has no word to highlight, so it runs inside Run_Program,
    // which turns that end into an exit code. The line after the call is reached only if it
    // returns.
    const int code = pc::Run_Program(0, nullptr, [] {
        uint8_t answer = 0;
        tw::Choice_Bar("Quit to DOS?", "   ", 0, 0, 0, 0, false, answer);
        ADD_FAILURE() << "Choice_Bar returned";
    });
    EXPECT_EQ(code, 0);
    EXPECT_EQ(Text_At(1, 1, 23), " not located on screen!");
    EXPECT_EQ(Attr_At(2, 1), 0x0F);
    EXPECT_EQ(Char_At(40, 12), ' ');  // the screen was cleared
    EXPECT_EQ(Attr_At(40, 12), 0x0F);
    EXPECT_EQ(pc::Video().cursor_shape, 0x000D);
}

}  // namespace
