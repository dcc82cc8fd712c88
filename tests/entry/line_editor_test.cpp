/*
 * Runs the one-line editor on scripted keys and compares the text, the leaving code, the cursor
 * and the screen with what is expected. The main test is driven by a table: a row fills a subfield
 * record, the subfield is drawn as the field driver would draw it, and the editor runs until a key
 * makes it leave. The tests after it cover state that outlives one call, such as insert mode, the
 * bottom line and a character waiting to be taken again, and then the prompt, the abort question,
 * the character classes and the parameter defaults. Those built on the fixture start from reset
 * toolkit units; the plain ones at the end run without it.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "field_test_support.h"

namespace {

using namespace field_test;
namespace entry = toolkit::entry;
namespace scr = toolkit::screen;

// Both are 1-based. Cursor positions in the table count from Column, so screen column 10 is
// position 1.
constexpr int Row = 5, Column = 10;

// One run of the editor. Rows are filled by position, so a row spells out the options up to the
// last one it changes and leaves the rest at their defaults; a new field belongs at the end, or
// the longer rows shift.
struct Line_Case {
    const char* name;
    std::string text;
    int width;
    uint8_t class_code;
    std::vector<uint16_t> keys;
    // Compared unpadded, so a trailing blank counts: deleting the last word of "ABC DEF" leaves
    // "ABC " with its blank.
    std::string expected_text;
    // Code of the key that ended the edit: 50 for Enter, 45 when a typed character fills the last
    // cell and the subfield is left when full.
    uint8_t expected_code;
    int expected_position;  // cursor position when the last key was read
    bool clear_on_type = false;
    bool insert_mode = false;
    bool leave_when_full = false;
    bool start_at_end = false;
    int subfield_number = 1;
    bool several = false;
};

// GoogleTest finds this by argument lookup and prints the case name in a failure instead of the
// raw bytes of the struct.
void PrintTo(const Line_Case& c, std::ostream* os) { *os << c.name; }

class Edit_Line_Keys : public Field_Test, public ::testing::WithParamInterface<Line_Case> {};

TEST_P(Edit_Line_Keys, TextCodeCursorAndScreen) {
    const Line_Case& c = GetParam();
    // Insert mode belongs to the editor and not to the record, so it has to be set before the
    // call.
    entry::Line_Editor.Insert_Mode = c.insert_mode;
    entry::Subfield_Record rec;
    rec.Text = c.text;
    rec.Class_Set = entry::Class_Set(c.class_code);
    rec.Leave_When_Full = c.leave_when_full;
    rec.Start_At_End = c.start_at_end;
    rec.Subfield_Number = static_cast<int16_t>(c.subfield_number);
    rec.Several_Subfields = c.several;
    // The field driver has drawn the subfield before the editor starts.
    std::string shown = c.text;
    shown.resize(c.width, ' ');
    // Column comes before Row here, the reverse of the order Edit_Line takes.
    scr::Write_Field_Text(shown, Column, Row);
    world.keys.assign(c.keys.begin(), c.keys.end());

    // Returns when a key makes the editor leave. Should it still wait once the script is used up,
    // the world halts the program instead of delivering a key; the check for an empty queue below
    // catches the opposite case.
    entry::Edit_Line(Row, Column, c.width, c.clear_on_type, rec);

    EXPECT_EQ(rec.Text, c.expected_text);
    EXPECT_EQ(Key_Code(), c.expected_code);
    EXPECT_EQ(Cursor_Column() - Column + 1, c.expected_position);
    // Deleted characters must also vanish from the screen: clearing "ABCDE" from its third cell in
    // a width of 8 has to show "AB" and six blanks.
    std::string expected_screen = c.expected_text;
    expected_screen.resize(c.width, ' ');
    EXPECT_EQ(Screen_Text(Row, Column, c.width), expected_screen);
    EXPECT_TRUE(world.keys.empty()) << "editor left before the script ended";
}

// Lower-case keys arrive as capitals because Upper_Case is on by default. An illegal first key
// uses up the chance to clear: with "123", 'a' is refused and '5' then overwrites, giving "523"
// and not "5". With several subfields the first key leaves the text alone and returns 3, the code
// F6 gives, so that the caller can clear them all. F3 switches the insert mode, while Ins puts in
// a blank.
const Line_Case line_cases[] = {
    // First-key rule.
    {"FirstKeyClears", "HELLO", 10, 0, {Ch('x'), Enter}, "X", 50, 2, true},
    {"FirstKeyRightKeepsText", "HELLO", 10, 0, {Right, Ch('x'), Enter}, "HXLLO", 50, 3, true},
    {"FirstKeyInsertsAfterMove", "HELLO", 10, 0, {Right, Ch('x'), Enter}, "HXELLO", 50, 3, true, true},
    {"IllegalFirstKeyDoesNotClear", "123", 5, 4, {Ch('a'), Ch('5'), Enter}, "523", 50, 2, true},
    {"NoClearWithoutClearOnType", "HELLO", 10, 0, {Ch('x'), Enter}, "XELLO", 50, 2},
    {"NoClearInLaterSubfield", "HELLO", 10, 0, {Ch('x'), Enter}, "XELLO", 50, 2, true, false, false, false, 2, true},
    {"FirstKeyOfSeveralAsksDriverToClear", "12", 2, 4, {Ch('7')}, "12", 3, 1, true, false, true, false, 1, true},
    // Blanks: Tab and Ins insert one and the cursor stays.
    {"TabInsertsBlank", "ABC", 6, 0, {Right, Tab, Enter}, "A BC", 50, 2},
    {"InsInsertsBlank", "ABC", 6, 0, {Ins, Enter}, " ABC", 50, 1},
    {"BlankRefusedByDigits", "12", 4, 4, {Tab, Enter}, "12", 50, 1},
    // In the last cell they do not leave even when filling it would: the
    // next character overwrites the blank.
    {"TabInLastCellStaysWhenFull", "ABC", 4, 0, {End, Tab, Ch('x')}, "ABCX", 45, 4, false, false, true},
    {"InsInFullLastCellPushesLastOut", "ABCD", 4, 0, {End, Ins, Enter}, "ABC ", 50, 4, false, false, true},
    // Insert and overwrite.
    {"InsertIntoFullDropsLast", "ABCDE", 5, 0, {Ch('X'), Enter}, "XABCD", 50, 2, false, true},
    {"OverwriteAppendsAtLast", "AB", 3, 0, {Ch('C'), Ch('D'), Enter}, "ABD", 50, 3, false, false, false, true},
    {"OverwriteAtLastLeavesWhenFull", "AB", 3, 0, {Ch('C')}, "ABC", 45, 3, false, false, true, true},
    {"TypingLowerBecomesCapital", "", 5, 1, {Ch('a'), Ch('b'), Enter}, "AB", 50, 3},
    {"InsToggleSwitchesMode", "AB", 5, 0, {F3, Ch('X'), Enter}, "XAB", 50, 2},
    // Case toggle.
    {"CaseToggleLower", "abc", 5, 0, {F9, Enter}, "Abc", 50, 2},
    {"CaseToggleCapitalStaysWithUpperCase", "ABC", 5, 0, {F9, Enter}, "ABC", 50, 2},
    {"CaseToggleBehindTextDoesNothing", "AB", 5, 0, {End, F9, Enter}, "AB", 50, 3},
    {"CaseToggleAtLastLeavesWhenFull", "ab", 2, 0, {Right, F9}, "aB", 2, 2, false, false, true},
    // Deleting.
    {"DeleteChar", "ABCDE", 8, 0, {Right, Right, Del, Enter}, "ABDE", 50, 3},
    {"ClearToEnd", "ABCDE", 8, 0, {Right, Right, F5, Enter}, "AB", 50, 3},
    {"ClearToEndOfFullField", "ABCDE", 5, 0, {Right, Right, F5, Enter}, "AB", 50, 3},
    {"BackspaceInText", "ABC", 5, 0, {End, Backspace, Enter}, "AB", 50, 3},
    {"BackspaceAtStartOfFirstSubfield", "ABC", 5, 0, {Backspace, Enter}, "ABC", 50, 1},
    {"BackspaceAtStartOfSecondSubfieldLeaves",
     "ABC",
     5,
     0,
     {Backspace},
     "ABC",
     49,
     1,
     false,
     false,
     false,
     false,
     2,
     true},
    {"DelWordInsideWord", "ABC DEF", 10, 0, {Right, F4, Enter}, "ADEF", 50, 2},
    {"DelWordOnLastWordDeletesToEnd", "ABC DEF", 10, 0, {Ctrl_Right, F4, Enter}, "ABC ", 50, 5},
    {"DelWordOnLastWordOfFullSubfield", "ABC DEF", 7, 0, {Ctrl_Right, F4, Enter}, "ABC ", 50, 5},
    {"DelWordFromBlanks", "AB   CD", 10, 0, {Right, Right, F4, Enter}, "ABCD", 50, 3},
    // Moving.
    {"HomeAndEnd", "ABC", 6, 0, {End, Enter}, "ABC", 50, 4},
    {"EndOfFullSubfieldIsLastCell", "ABC", 3, 0, {End, Home, End, Enter}, "ABC", 50, 3},
    {"RightStopsOneBehindText", "AB", 6, 0, {Right, Right, Right, Right, Enter}, "AB", 50, 3},
    {"WordRight", "ABC DEF", 10, 0, {Ctrl_Right, Enter}, "ABC DEF", 50, 5},
    {"WordRightFromLastWordGoesBehindText", "ABC DEF", 10, 0, {Ctrl_Right, Ctrl_Right, Enter}, "ABC DEF", 50, 8},
    {"WordLeftFromSecondWordStart", "ABC DEF", 10, 0, {Ctrl_Right, Ctrl_Left, Enter}, "ABC DEF", 50, 1},
    {"WordLeftFromInsideWord", "ABC DEF", 10, 0, {Ctrl_Right, Right, Ctrl_Left, Enter}, "ABC DEF", 50, 5},
    {"WordLeftFromBehindText", "ABC DEF", 10, 0, {End, Ctrl_Left, Enter}, "ABC DEF", 50, 5},
    {"WordLeftAtStartDoesNothing", "ABC", 10, 0, {Ctrl_Left, Enter}, "ABC", 50, 1},
    {"StartAtEnd", "AB", 5, 0, {Enter}, "AB", 50, 3, false, false, false, true},
    {"LeftAtStartLeaves", "AB", 5, 0, {Left}, "AB", 54, 1},
    {"RightAtLastLeaves", "ABC", 3, 0, {End, Right}, "ABC", 55, 3},
    // Keys that leave at once, and keys the editor ignores.
    {"EscLeaves", "AB", 5, 0, {Esc}, "AB", 11, 1},
    {"UpLeaves", "AB", 5, 0, {Up}, "AB", 22, 1},
    {"AbortLeaves", "AB", 5, 0, {F10}, "AB", 1, 1},
    {"RestoreLeaves", "AB", 5, 0, {F7}, "AB", 8, 1},
    {"ClearLeaves", "AB", 5, 0, {F6}, "AB", 3, 1},
    {"IgnoredKeys", "AB", 5, 0, {Ext(0x42), Ext(0x3B), Ch('\x05'), Enter}, "AB", 50, 1},
};

INSTANTIATE_TEST_SUITE_P(Keys, Edit_Line_Keys, ::testing::ValuesIn(line_cases),
                         [](const ::testing::TestParamInfo<Line_Case>& param_info) {
                             // The name becomes part of the test's name, so it must be unique in
                             // the table and made of letters, digits and underscores.
                             return std::string(param_info.param.name);
                         });

class Line_Editor_Test : public Field_Test {};

// With Arrow_Mode 0 an arrow ends the edit wherever the cursor stands, and with codes 37 to 40. In
// the table above Left leaves from the start alone, with 54, and Up gives 22.
TEST_F(Line_Editor_Test, ArrowModeZeroLeavesAtOnceWithArrowCodes) {
    scr::Keys.Arrow_Mode = 0;
    // The first pair fixes the element type, which lets the others be bare braces.
    for (const auto& [key, code] : {std::pair{Left, 39}, {Right, 40}, {Up, 37}, {Down, 38}}) {
        entry::Subfield_Record rec;
        rec.Text = "ABC DEF";
        rec.Class_Set = entry::Class_Set(0);
        // Ctrl_Right moves to the D of "DEF", position 5, and the arrow must leave the cursor
        // there.
        Script({Ctrl_Right, key});  // in the middle of the text, not at an end
        entry::Edit_Line(Row, Column, 10, false, rec);
        EXPECT_EQ(Key_Code(), code);
        EXPECT_EQ(Cursor_Column() - Column + 1, 5);
    }
}

// The pending character comes from Key_Char and not from the script, which holds just Enter.
// Although clear_on_type is true, 'q' overwrites the A and gives "QB"; a normal first key would
// have left "Q".
TEST_F(Line_Editor_Test, RetypePendingTakesTheCharacterAgainWithoutClearing) {
    entry::Line_Editor.Retype_Pending = true;
    scr::Keys.Key_Char = 'q';
    entry::Subfield_Record rec;
    rec.Text = "AB";
    rec.Class_Set = entry::Class_Set(0);
    Script({Enter});
    entry::Edit_Line(Row, Column, 5, true, rec);
    EXPECT_FALSE(entry::Line_Editor.Retype_Pending);
    EXPECT_EQ(rec.Text, "QB");
}

// F3 changes Insert_Mode for good, so it is still on after the editor returns, whereas the cursor
// shape from before the call is put back.
TEST_F(Line_Editor_Test, CursorShapeMarksInsertModeAndIsGivenBack) {
    scr::Set_Cursor(0x2000);
    entry::Subfield_Record rec;
    rec.Class_Set = entry::Class_Set(0);
    Script({F3, Enter});
    entry::Edit_Line(Row, Column, 5, false, rec);
    // Waiting for the first key the cursor is a block (overwrite), for the
    // second an underline (insert).
    ASSERT_GE(world.shapes.size(), 2u);
    EXPECT_EQ(world.shapes[0], scr::Screen.Block_Cursor);
    EXPECT_EQ(world.shapes[1], scr::Screen.Normal_Cursor);
    EXPECT_TRUE(entry::Line_Editor.Insert_Mode);
    EXPECT_EQ(pc::Video().cursor_shape, 0x2000);
    // Set_Edit_Cursor chooses the shape from Insert_Mode alone: normal for insert, block for
    // overwrite.
    entry::Set_Edit_Cursor();
    EXPECT_EQ(scr::Screen.Current_Cursor, scr::Screen.Normal_Cursor);
    entry::Line_Editor.Insert_Mode = false;
    entry::Set_Edit_Cursor();
    EXPECT_EQ(scr::Screen.Current_Cursor, scr::Screen.Block_Cursor);
}

TEST_F(Line_Editor_Test, IllegalCharacterShowsTimedBoxAndScreenComesBack) {
    entry::Subfield_Record rec;
    rec.Text = "12";
    rec.Class_Set = entry::Class_Set(entry::Class_Digits);
    scr::Write_Field_Text("12   ", Column, Row);
    // Holds characters without attributes, so the comparison at the end does not notice a changed
    // colour. The padded text is written first because the field's blanks are part of it.
    const std::string before = Whole_Screen();
    Script({Ch('a'), Enter});
    entry::Edit_Line(Row, Column, 5, false, rec);
    EXPECT_TRUE(world.Ever_Showed("Illegal Character !"));
    EXPECT_FALSE(world.delays.empty()) << "a timed box pauses";
    EXPECT_EQ(rec.Text, "12");
    EXPECT_EQ(Whole_Screen(), before);
}

class Prompt_Test : public Field_Test {};

TEST_F(Prompt_Test, PromptIsCentredAndNMeansEmptyLine) {
    entry::Field_Params.Prompt = "Type here";
    entry::Show_Prompt();
    const std::string row = Screen_Text(25);
    // Nine characters on 80 columns start at offset 35, which is screen column 36.
    EXPECT_EQ(row.find("Type here"), (80u - 9u) / 2u);
    entry::Field_Params.Prompt = "N";
    entry::Show_Prompt();
    EXPECT_EQ(Screen_Text(25), std::string(80, ' '));
}

// Bottom_Line is 0 for the prompt and 1 for the row of key labels. Edit_Line does not reset it, so
// the choice made with F2 carries over to the next field.
TEST_F(Prompt_Test, BottomLineCyclesToLabelRowAndBackAndStaysForNextField) {
    scr::Build_Key_Rows({2, 3, 4});
    entry::Field_Params.Prompt = "First field";
    entry::Subfield_Record rec;
    rec.Class_Set = entry::Class_Set(0);
    Script({F2, Enter});
    entry::Edit_Line(Row, Column, 5, false, rec);
    EXPECT_EQ(entry::Line_Editor.Bottom_Line, 1);
    EXPECT_NE(Screen_Text(25).find("Help"), std::string::npos);
    EXPECT_EQ(Screen_Text(25).find("First field"), std::string::npos);

    entry::Field_Params.Prompt = "Second field";  // the label row stays
    Script({Enter});
    entry::Edit_Line(Row, Column, 5, false, rec);
    EXPECT_NE(Screen_Text(25).find("Help"), std::string::npos);

    // From the label row F2 returns to the prompt, and it is the current field's prompt that
    // appears, not the one that was hidden first.
    Script({F2, Enter});
    entry::Edit_Line(Row, Column, 5, false, rec);
    EXPECT_EQ(entry::Line_Editor.Bottom_Line, 0);
    EXPECT_NE(Screen_Text(25).find("Second field"), std::string::npos);
}

TEST_F(Prompt_Test, NothingShownWhenMessageLineIsOff) {
    scr::Messages.Message_Line_On = false;
    entry::Field_Params.Prompt = "Hidden";
    entry::Show_Prompt();
    EXPECT_EQ(Screen_Text(25).find("Hidden"), std::string::npos);
}

class Confirm_Abort_Test : public Field_Test {};

// Esc and 'x' are no answer: the question keeps waiting until 'y' comes, so the last case uses up
// three keys.
TEST_F(Confirm_Abort_Test, YesOnlyForY) {
    struct {
        std::vector<uint16_t> keys;
        bool yes;
    } cases[] = {{{Ch('y')}, true}, {{Ch('Y')}, true}, {{Ch('n')}, false}, {{Esc, Ch('x'), Ch('y')}, true}};
    for (const auto& c : cases) {
        world.keys.assign(c.keys.begin(), c.keys.end());
        // Without this, the question shown in an earlier case would satisfy the check below.
        world.snapshots.clear();
        EXPECT_EQ(entry::Confirm_Abort(), c.yes);
        EXPECT_TRUE(world.Ever_Showed("Abort (Y/N)?"));
        EXPECT_TRUE(world.keys.empty());
    }
}

// Samples from the edges of each class: characters of in must be accepted, those of out refused.
TEST(Character_Classes, AcceptExactlyTheirCharacters) {
    struct {
        uint8_t cls;
        const char* in;
        const char* out;
    } cases[] = {
        {1, "AZaz", "09_ @["}, {2, "Az9_", " -."},  {3, " ~A!", "\x1f\x7f"}, {4, "09", " +a"}, {5, " 09", "+-"},
        {6, " +-9", ".e"},     {7, " +-.9", "eE,"}, {8, "09AFaf", "Gg "},    {9, "07", "89 "}, {10, "YNyn", "Xx "},
    };
    for (const auto& c : cases) {
        for (const char* p = c.in; *p; ++p) EXPECT_TRUE(entry::Class_Set(c.cls).test(uint8_t(*p))) << int(c.cls) << *p;
        for (const char* p = c.out; *p; ++p)
            EXPECT_FALSE(entry::Class_Set(c.cls).test(uint8_t(*p))) << int(c.cls) << *p;
    }
    // The counts close the gaps between the samples: 52 is 26 capitals and 26 small letters, 95 is
    // the range from blank to '~'. A number past the last class accepts nothing.
    EXPECT_EQ(entry::Class_Set(0).count(), 256u);
    EXPECT_EQ(entry::Class_Set(1).count(), 52u);
    EXPECT_EQ(entry::Class_Set(3).count(), 95u);
    EXPECT_TRUE(entry::Class_Set(11).none());
}

// Width and Edit_Attr are not touched beforehand, so they pin the defaults themselves.
TEST(Field_Params_Defaults, ResetUndoesEveryOption) {
    entry::Field_Params.Picture = "xx";
    entry::Field_Params.Fill_Char = '_';
    entry::Field_Params.Auto_Exit = true;
    entry::Field_Params.Upper_Case = false;
    entry::Reset_Field_Params();
    EXPECT_TRUE(entry::Field_Params.Picture.empty());
    EXPECT_EQ(entry::Field_Params.Fill_Char, 'N');
    EXPECT_FALSE(entry::Field_Params.Auto_Exit);
    EXPECT_TRUE(entry::Field_Params.Upper_Case);
    EXPECT_EQ(entry::Field_Params.Edit_Attr, 0x4F);
    EXPECT_EQ(entry::Field_Params.Width, 3);
}

// The old content is replaced, not extended, and a count of 0 empties the string.
TEST(Fill_String, MakesNCopies) {
    std::string s = "old";
    entry::Fill_String(s, 4, '-');
    EXPECT_EQ(s, "----");
    entry::Fill_String(s, 0, '-');
    EXPECT_EQ(s, "");
}

}  // namespace
