/*
 * Checks how a field's picture is split into subfields, how text is justified, and how the editor
 * turns keys into a value, an exit code and a screen. Plain functions are tested from tables. The
 * editor tests describe a field in the shared Field_Params, set options, queue keys and run the
 * editor on the fixture's value. Description and value remain after an edit, so several tests edit
 * again without describing the field anew, and clear the snapshots where an earlier box would
 * count.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "field_test_support.h"

namespace {

using namespace field_test;
namespace entry = toolkit::entry;
namespace scr = toolkit::screen;

// A picture from class codes and literal characters.
std::string Picture(std::initializer_list<int> cells) {
    std::string p;
    // Appending one character at a time keeps class code 0, which would end a string made from a C
    // literal.
    for (int c : cells) p += static_cast<char>(c);
    return p;
}
// Both classes take digits, but a pair of class 4 may not be left half filled, while one of class
// 5 may. The value leaves out the dash: "1234" is shown as "12-34".
const std::string Two_Digit_Pairs = Picture({4, 4, '-', 4, 4});
const std::string Two_Blank_Digit_Pairs = Picture({5, 5, '-', 5, 5});

// Mode 0 keeps leading blanks, 1 moves text left, 2 right and 3 to the centre, an odd spare cell
// going to the left: "AB" in 5 gives "__AB_". Fill 'N' means no filling, so trailing blanks are
// cut and a blank text becomes empty; another fill pads to the full width, also in place of
// leading blanks.
TEST(Justify, ModesWithAndWithoutFill) {
    struct {
        const char* in;
        char fill;
        int width;
        int mode;
        const char* out;
    } cases[] = {
        {"AB", '_', 6, 0, "AB____"},   {"AB", '_', 6, 2, "____AB"},   {"AB", 'N', 5, 3, "  AB"},
        {"AB", '_', 5, 3, "__AB_"},    {"  AB  ", 'N', 6, 0, "  AB"}, {"  AB  ", 'N', 6, 1, "AB"},
        {" AB", 'N', 5, 2, "   AB"},   {"A B", '_', 5, 1, "A B__"},   {" A B ", '_', 6, 0, "_A B__"},
        {"ABC", 'N', 5, 3, " ABC"},    {"", 'N', 4, 0, ""},           {"   ", 'N', 4, 1, ""},
        {"", '_', 4, 1, "____"},       {"1", ' ', 2, 0, "1 "},        {"1", ' ', 2, 2, " 1"},
        {"ABCDE", 'N', 5, 2, "ABCDE"},
    };
    for (const auto& c : cases) {
        std::string s = c.in;
        entry::Justify(s, c.fill, c.width, c.mode);
        EXPECT_EQ(s, c.out) << '"' << c.in << "\" fill " << c.fill << " width " << c.width << " mode " << c.mode;
    }
}

TEST(Picture_Layout, SubfieldsStartsWidthsAndOffsets) {
    entry::Picture_Layout layout;
    ASSERT_TRUE(entry::Parse_Picture(Picture({'(', 4, 4, 4, ')', 5, 5, 1}), layout));
    ASSERT_EQ(layout.Subfields.size(), 3u);
    EXPECT_EQ(layout.Total_Width, 6);
    // Start counts from 1 in the value, without literals; the offset counts from 0 in the picture,
    // with them. The class 5 pair thus starts at value position 4 and picture cell 5. The last
    // cell is a subfield of its own because its class changes, with no literal between.
    const int expected[3][4] = {{4, 1, 3, 1}, {5, 4, 2, 5}, {1, 6, 1, 7}};  // class, start, width, offset
    for (int j = 0; j < 3; ++j) {
        const auto& s = layout.Subfields[j];
        EXPECT_EQ(s.Class_Code, expected[j][0]);
        EXPECT_EQ(s.Start, expected[j][1]);
        EXPECT_EQ(s.Width, expected[j][2]);
        EXPECT_EQ(s.Cell_Offset, expected[j][3]);
    }
    // Five subfields are the most a picture may have; a sixth makes parsing fail.
    EXPECT_TRUE(entry::Parse_Picture(Picture({1, 2, 1, 2, 1}), layout));
    EXPECT_FALSE(entry::Parse_Picture(Picture({1, 2, 1, 2, 1, 2}), layout));
}

// Compact form is exactly three characters: 31, a count and a class code. With a fourth character,
// or another first one, the picture comes back as it was.
TEST(Picture_Layout, CompactFormExpands) {
    EXPECT_EQ(entry::Expand_Picture(Picture({31, 8, 0})), std::string(8, '\0'));
    EXPECT_EQ(entry::Expand_Picture(Picture({31, 40, 3})), std::string(40, '\3'));
    EXPECT_EQ(entry::Expand_Picture(Picture({31, 8, 0, 0})), Picture({31, 8, 0, 0}));
    EXPECT_EQ(entry::Expand_Picture(Picture({4, 8, 0})), Picture({4, 8, 0}));
}

// The screen row is View_Top plus the distance from the first form row shown, or 0 when that is
// outside the view. With top 3 and 20 rows, form row 20 lands on 22 and 21 is off.
TEST(Field_Row, RowsOnViewAndOff) {
    scr::Reset_Layer();
    scr::View.View_Top = 3;
    scr::View.View_Rows = 20;
    struct {
        int first, form, row;
    } cases[] = {{5, 5, 3}, {1, 2, 4}, {1, 20, 22}, {1, 21, 0}, {5, 4, 0}, {1, 1, 3}};
    for (const auto& c : cases) EXPECT_EQ(entry::Field_Row(c.first, c.form), c.row) << c.first << "," << c.form;
}

// A field at row 6, column 20, described as a caller would.
class Entry_Field_Test : public Field_Test {
protected:
    static constexpr int Row = 6, Column = 20;
    std::string value;

    // Starts from reset parameters, so a test has to set options such as Justify_Mode after this
    // call, or they are lost.
    void Describe(const std::string& picture) {
        entry::Reset_Field_Params();
        entry::Field_Params.Picture = picture;
        entry::Field_Params.Row = Row;
        entry::Field_Params.Column = Column;
    }
    bool Edit(std::initializer_list<uint16_t> keys) {
        Script(keys);
        return Run([&] { entry::Edit_Text(value); });
    }
    // The driver without the first-key rule.
    bool Edit_Keeping(std::initializer_list<uint16_t> keys) {
        Script(keys);
        return Run([&] { entry::Edit_Field(value, true, false); });
    }
    std::string Shown(int width) const { return Screen_Text(Row, Column, width); }
};

// The typed 'x' clears "ABC" and is stored as a capital, since class 0 raises letters. The editor
// works out the width of 8 from the picture.
TEST_F(Entry_Field_Test, TextFieldFirstKeyReplacesAndValueIsTrimmed) {
    Describe(Picture({31, 8, 0}));
    value = "ABC";
    ASSERT_TRUE(Edit({Ch('x'), Enter}));
    EXPECT_EQ(value, "X");
    EXPECT_EQ(Key_Code(), 30);
    EXPECT_TRUE(entry::Entry_Fields.Field_Changed);
    EXPECT_EQ(entry::Field_Params.Width, 8);
    EXPECT_EQ(Shown(8), "X       ");
    EXPECT_EQ(Screen_Attr(Row, Column), entry::Field_Params.Normal_Attr);
    // While it was edited it showed the old value in the edit colour.
    bool edit_colour_seen = false;
    for (const auto& snap : world.snapshots) edit_colour_seen |= snap.find("ABC     ") != std::string::npos;
    EXPECT_TRUE(edit_colour_seen);
}

TEST_F(Entry_Field_Test, UnchangedFieldReportsNoChange) {
    Describe(Picture({31, 8, 0}));
    value = "ABC";
    ASSERT_TRUE(Edit({Right, Enter}));
    EXPECT_EQ(value, "ABC");
    EXPECT_FALSE(entry::Entry_Fields.Field_Changed);
}

// Neither Enter nor Esc may leave an empty field here. F10 with 'n' returns to editing and F10
// with 'y' ends it; the empty queue shows that no earlier key did.
TEST_F(Entry_Field_Test, BlankNotAllowedSaysIncompleteUntilAborted) {
    Describe(Picture({31, 8, 0}));
    entry::Field_Params.Blank_Allowed = false;
    value = "";
    ASSERT_TRUE(Edit({Enter, Esc, F10, Ch('n'), F10, Ch('y')}));
    EXPECT_EQ(Key_Code(), 1);
    EXPECT_EQ(value, "");
    EXPECT_TRUE(world.Ever_Showed("Incomplete"));
    EXPECT_TRUE(world.Ever_Showed("Abort (Y/N)?"));
    EXPECT_TRUE(world.keys.empty());
}

TEST_F(Entry_Field_Test, AbortRestoresTheEntryValue) {
    Describe(Picture({31, 8, 0}));
    value = "OLD";
    ASSERT_TRUE(Edit({Ch('n'), Ch('e'), Ch('w'), F10, Ch('y')}));
    EXPECT_EQ(Key_Code(), 1);
    EXPECT_EQ(value, "OLD");
    EXPECT_EQ(Shown(8), "OLD     ");
}

TEST_F(Entry_Field_Test, RestoreAndClear) {
    Describe(Picture({31, 8, 0}));
    value = "AB";
    ASSERT_TRUE(Edit({Ch('x'), F7, Enter}));
    EXPECT_EQ(value, "AB");
    ASSERT_TRUE(Edit({F6, Enter}));
    EXPECT_EQ(value, "");
    Describe(Two_Blank_Digit_Pairs);
    value = "1234";
    ASSERT_TRUE(Edit({F6, Enter}));
    EXPECT_EQ(value, "") << "a cleared field of several subfields with fill N comes back empty";
}

TEST_F(Entry_Field_Test, ExitCodes) {
    struct {
        uint16_t key;
        int code;
    } cases[] = {
        {Esc, 11},       {Up, 22},        {Down, 30},   {Enter, 30},  {Left, 22},
        {Ext(0x51), 44}, {Ext(0x49), 43}, {0x4A2D, 52}, {0x4E2B, 53},
    };
    for (const auto& c : cases) {
        Describe(Picture({31, 4, 0}));
        value = "AB";
        ASSERT_TRUE(Edit({c.key}));
        EXPECT_EQ(Key_Code(), c.code) << std::hex << c.key;
    }
    Describe(Picture({31, 2, 0}));
    value = "AB";
    ASSERT_TRUE(Edit({End, Right}));
    EXPECT_EQ(Key_Code(), 30) << "Right at the last position of the last subfield";
    // Once code 11 is in Exit_Keys, Esc reports 48 instead, and its own code moves to Caught_Key.
    scr::Keys.Exit_Keys.set(11);
    ASSERT_TRUE(Edit({Esc}));
    EXPECT_EQ(Key_Code(), 48);
    EXPECT_EQ(scr::Keys.Caught_Key, 11);
}

TEST_F(Entry_Field_Test, TypingThroughTwoSubfieldsWithAutoExit) {
    Describe(Two_Digit_Pairs);
    entry::Field_Params.Auto_Exit = true;
    value = "";
    ASSERT_TRUE(Edit({Ch('1'), Ch('2'), Ch('3'), Ch('4')}));
    EXPECT_EQ(Key_Code(), 30);
    EXPECT_EQ(value, "1234");
    EXPECT_EQ(Shown(5), "12-34");
}

TEST_F(Entry_Field_Test, WithoutAutoExitTheCursorStaysOnTheLastPosition) {
    Describe(Two_Digit_Pairs);
    value = "";
    ASSERT_TRUE(Edit({Ch('1'), Ch('2'), Ch('3'), Ch('4'), Ch('5'), Enter}));
    EXPECT_EQ(value, "1235");
    EXPECT_EQ(Key_Code(), 30);
}

TEST_F(Entry_Field_Test, EnterInFirstSubfieldEndsTheWholeField) {
    Describe(Two_Blank_Digit_Pairs);
    value = "1234";
    // The first key clears the field; Enter then ends it from subfield 1.
    ASSERT_TRUE(Edit({Ch('9'), Enter}));
    EXPECT_EQ(Key_Code(), 30);
    // With several subfields the trailing blanks stay, so each part keeps its place in the value.
    EXPECT_EQ(value, "9   ");
    EXPECT_EQ(Shown(5), "9 -  ");
}

// The first-key rule has to be off, or the '7' typed back in subfield 1 would clear the whole
// field.
TEST_F(Entry_Field_Test, LeftAndRightCrossBetweenSubfields) {
    Describe(Two_Digit_Pairs);
    value = "1234";
    // Right, Right: into subfield 2 at its first position; '9' replaces 3.
    // Left, Left: back into subfield 1 at its last position; '7' replaces 2
    // and, filling subfield 1, moves on to subfield 2.
    ASSERT_TRUE(Edit_Keeping({Right, Right, Ch('9'), Left, Left, Ch('7'), Enter}));
    EXPECT_EQ(value, "1794");
    EXPECT_EQ(Key_Code(), 30);
}

// Left returns to the last cell of subfield 1, yet '7' ends up in the first, because the key
// clears all four cells before it is stored.
TEST_F(Entry_Field_Test, FirstKeyOfEveryVisitToSubfieldOneClearsTheField) {
    Describe(Two_Blank_Digit_Pairs);
    value = "1234";
    ASSERT_TRUE(Edit({Right, Right, Left, Ch('7'), Enter}));
    EXPECT_EQ(value, "7   ");
}

TEST_F(Entry_Field_Test, BlankInsertedIntoLastCellKeepsWhatWasTyped) {
    const std::string letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZABCDEFGHIJKLM";  // 39
    struct {
        const char* name;
        std::string picture;
        std::string value;
        std::vector<uint16_t> keys;
        std::string expected;
    } cases[] = {
        // A 40-cell line with auto exit: the blank fills the last cell, 'x'
        // replaces it and ends the field.
        {"text line", Picture({31, 40, 0}), "", {}, letters + "X"},
        // The last cell of subfield 1: the blank pushes '2' out and '7'
        // replaces it, moving on to subfield 2.
        {"first of two subfields", Two_Blank_Digit_Pairs, "1234", {Right, Ins, Ch('7'), Enter}, "1734"},
    };
    for (char c : letters) cases[0].keys.push_back(Ch(static_cast<char>(c - 'A' + 'a')));
    cases[0].keys.insert(cases[0].keys.end(), {Tab, Ch('x')});
    for (auto& c : cases) {
        Describe(c.picture);
        entry::Field_Params.Auto_Exit = true;
        value = c.value;
        // The keys are in a vector, so they go straight into the queue; Edit takes only a braced
        // list.
        world.keys.assign(c.keys.begin(), c.keys.end());
        EXPECT_TRUE(Run([&] { entry::Edit_Text(value); })) << c.name << ": waits for more keys";
        EXPECT_EQ(value, c.expected) << c.name;
        EXPECT_EQ(Key_Code(), 30) << c.name;
        EXPECT_TRUE(world.keys.empty()) << c.name;
    }
}

// Deleting 'B' leaves a blank and does not pull 'C' across the dash. The second edit starts from
// that "A CD" and puts 'Z' in the gap.
TEST_F(Entry_Field_Test, BackspaceAtStartOfSubfieldTwoDeletesLastOfSubfieldOne) {
    Describe(Picture({0, 0, '-', 0, 0}));
    value = "ABCD";
    ASSERT_TRUE(Edit({Right, Right, Backspace, Enter}));
    EXPECT_EQ(value, "A CD");
    // The cursor is on the last position of subfield 1.
    ASSERT_TRUE(Edit_Keeping({Right, Right, Backspace, Ch('Z'), Enter}));
    EXPECT_EQ(value, "AZCD");
}

// "1 34" has one digit in a pair of two. Class 4 refuses that whatever the justification, so the
// edit needs the abort to end; class 5 lets Enter through.
TEST_F(Entry_Field_Test, PartlyFilledDigitSubfieldIsIncompleteInEveryMode) {
    for (int mode = 0; mode <= 3; ++mode) {
        Describe(Two_Digit_Pairs);
        entry::Field_Params.Justify_Mode = static_cast<uint8_t>(mode);
        value = "1 34";
        world.snapshots.clear();
        ASSERT_TRUE(Edit({Enter, F10, Ch('y')}));
        EXPECT_TRUE(world.Ever_Showed("Incomplete")) << "mode " << mode;
        EXPECT_EQ(Key_Code(), 1);

        Describe(Two_Blank_Digit_Pairs);
        entry::Field_Params.Justify_Mode = static_cast<uint8_t>(mode);
        value = "1 34";
        world.snapshots.clear();
        ASSERT_TRUE(Edit({Enter}));
        EXPECT_FALSE(world.Ever_Showed("Incomplete")) << "mode " << mode;
        EXPECT_EQ(Key_Code(), 30);
    }
}

// Enter is pressed in subfield 1, but "3 " in subfield 2 is moved right as well.
TEST_F(Entry_Field_Test, ValidationJustifiesEverySubfield) {
    Describe(Two_Blank_Digit_Pairs);
    entry::Field_Params.Justify_Mode = 2;
    value = "1 3 ";
    ASSERT_TRUE(Edit({Enter}));
    EXPECT_EQ(value, " 1 3");
}

TEST_F(Entry_Field_Test, BlankOrFullSubfield) {
    Describe(Two_Blank_Digit_Pairs);
    // The index counts subfields from 1: this flag makes the half-filled "1 " incomplete, although
    // class 5 would accept it. Two blanks still pass in the second edit.
    entry::Entry_Fields.Blank_Or_Full[1] = true;
    value = "1 34";
    ASSERT_TRUE(Edit({Enter, F10, Ch('y')}));
    EXPECT_TRUE(world.Ever_Showed("Incomplete"));
    value = "  34";
    world.snapshots.clear();
    ASSERT_TRUE(Edit({Enter}));
    EXPECT_FALSE(world.Ever_Showed("Incomplete"));
    EXPECT_EQ(value, "  34");
}

TEST_F(Entry_Field_Test, FillCharacterIsShownAndReturned) {
    for (const auto& [mode, expected] : {std::pair{0, "AB____"}, {2, "____AB"}}) {
        Describe(Picture({31, 6, 0}));
        entry::Field_Params.Fill_Char = '_';
        entry::Field_Params.Justify_Mode = static_cast<uint8_t>(mode);
        value = "AB";
        ASSERT_TRUE(Edit({Enter}));
        EXPECT_EQ(value, expected);
        EXPECT_EQ(Shown(6), expected);
    }
}

// Literals vanish only when the value is empty and Hide_Literals is set. Display_Blank_Attr keeps
// them in the blank colour, while Display_Blank_Area wipes them together with the value.
TEST_F(Entry_Field_Test, DisplayModesDrawWithoutReadingKeys) {
    const std::string picture = Picture({'(', 4, 4, ')', 4, 4});
    struct {
        scr::Field_Display_Mode mode;
        const char* value;
        bool hide;
        const char* shown;
        uint8_t attr;
    } cases[] = {
        {scr::Display_Normal, "", true, "      ", 0x74},         {scr::Display_Normal, "", false, "(  )  ", 0x74},
        {scr::Display_Normal, "1234", true, "(12)34", 0x74},     {scr::Display_Blank_Attr, "", false, "(  )  ", 0x1E},
        {scr::Display_Blank_Area, "1234", true, "      ", 0x1E},
    };
    for (const auto& c : cases) {
        Describe(picture);
        // Old text under the field shows whether each of its cells is really repainted.
        scr::Write_Field_Text("XXXXXX", Column, Row);
        scr::Field_Output.Display_Mode = c.mode;
        entry::Entry_Fields.Hide_Literals = c.hide;
        // 42 is a marker that must survive, since drawing alone may not report an exit code.
        scr::Keys.Key_Code = 42;
        value = c.value;
        ASSERT_TRUE(Run([&] { entry::Edit_Text(value); })) << "no key is read";
        EXPECT_EQ(Shown(6), c.shown) << "mode " << int(c.mode) << " value " << c.value;
        EXPECT_EQ(Screen_Attr(Row, Column), c.attr);
        EXPECT_EQ(Key_Code(), 42);
        EXPECT_EQ(value, c.value);
    }
}

TEST_F(Entry_Field_Test, BeingEditedShowsLiterals) {
    Describe(Picture({'(', 4, 4, ')', 4, 4}));
    value = "";
    ASSERT_TRUE(Edit({Enter}));
    EXPECT_TRUE(world.Ever_Showed("(  )  "));
}

TEST_F(Entry_Field_Test, BlankFieldIntoTheViewImage) {
    // Two bytes a cell, character then attribute, in 20 rows of 62 cells. The offset selects the
    // fourth row, at byte 372; column 10 less View_Left 6 is cell 4, so writing starts at byte 380
    // and byte 386 must stay 0.
    std::vector<uint8_t> image(2 * 62 * 20, 0);
    scr::View.View_Left = 6;
    scr::View.Image_Seg = image.data();
    scr::View.Field_Image_Ofs = 2 * 62 * 3;
    scr::Field_Output.Output_Mode = 3;
    entry::Field_Params.Column = 10;
    entry::Field_Params.Width = 3;
    entry::Blank_Field();
    for (int i = 0; i < 3; ++i) {
        const std::size_t at = scr::View.Field_Image_Ofs + 2 * (10 - 6 + i);
        EXPECT_EQ(image[at], ' ');
        EXPECT_EQ(image[at + 1], 0x1E);
    }
    EXPECT_EQ(image[scr::View.Field_Image_Ofs + 2 * (10 - 6 + 3)], 0) << "only Width cells";
}

TEST_F(Entry_Field_Test, TooManySubfieldsEndsTheProgramAfterANotice) {
    Describe(Picture({1, 2, 1, 2, 1, 2}));
    value = "";
    // False is expected because the program ends inside the editor, which never returns to the
    // test.
    EXPECT_FALSE(Edit({Esc}));
    EXPECT_EQ(exit_code, 0);
    EXPECT_TRUE(world.Ever_Showed("Too many subfields. Read about _Max_Number_of_Subfields."));
}

}  // namespace
