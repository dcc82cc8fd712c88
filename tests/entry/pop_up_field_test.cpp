/*
 * Runs Edit_Choice, the editor of a field whose value is an index into a list of choices separated
 * by backslashes, against scripted keys. A test fills the shared Field_Params and Pop_Up settings,
 * then Edit_With installs the script and makes the call. The results are read from the returned
 * index, the exit code left in Key_Code, the named snapshots taken between keys and the screen as
 * it stands afterwards. Settings are global, so a test with several runs calls SetUp again before
 * each new group of settings, and sets its own values only after that.
 */
#include "toolkit/entry/pop_up_field.h"

#include <gtest/gtest.h>

#include <string>

#include "menu_test_support.h"

namespace {

using namespace menu_test;

// Screen positions are 1-based. A menu under the field starts at row 18, so two choices and their
// frame end at row 21, well clear of the help line in row 25.
constexpr int Row = 17, Column = 37;
// The two attributes differ so that a test can tell a field being edited from one that is merely
// drawn.
constexpr uint8_t Normal = 0x70, Edit = 0x0A;

class Choice_Test : public Menu_Fixture {
protected:
    void SetUp() override {
        Menu_Fixture::SetUp();
        // Two choices, AND as index 0 and OR as index 1. The shorter one is padded, so the three
        // cells read "OR " when it is shown.
        Describe("AND\\OR");
    }
    static void Describe(const std::string& picture) {
        // The reset comes first, so Describe has to precede a test's own Prompt, Blank_Allowed or
        // similar setting.
        entry::Reset_Field_Params();
        entry::Field_Params.Picture = picture;
        entry::Field_Params.Row = Row;
        entry::Field_Params.Column = Column;
        entry::Field_Params.Normal_Attr = Normal;
        entry::Field_Params.Edit_Attr = Edit;
    }
    // Edit_Choice changes the index it is given, here the local copy, which is then returned. The
    // script must contain a key that leaves the field, and it has to be installed before the call
    // that reads it.
    uint16_t Edit_With(std::string_view script, uint16_t index = 0) {
        Script(script);
        entry::Edit_Choice(index);
        return index;
    }
    // Reads the live screen after the call, column before row; Snap gives the screen at a moment
    // during it.
    static std::string Field_Text() { return pc::headless::Text_At(Column, Row, 3); }
    // 0xDA is the upper left corner of a single-line frame in the PC character set, so one cell
    // tells whether a menu is open.
    static bool Box_Below_Field(const Screen_Image& s) { return s.Char_At(Column, Row + 1) == 0xDA; }
};

TEST_F(Choice_Test, SpaceStepsThroughTheChoices) {
    const uint16_t index = Edit_With("snapshot s0 Space snapshot s1 Space snapshot s2 Enter");
    EXPECT_EQ(Snap("s0").Text_At(Column, Row, 3), "AND");
    EXPECT_EQ(Snap("s0").Attr_At(Column, Row), Edit);
    EXPECT_EQ(Snap("s1").Text_At(Column, Row, 3), "OR ");
    EXPECT_EQ(Snap("s1").Attr_At(Column + 2, Row), Edit);
    EXPECT_EQ(Snap("s2").Text_At(Column, Row, 3), "AND");
    EXPECT_TRUE(Snap("s0").Cursor_Hidden());
    EXPECT_EQ(Snap("s0").cursor_col, Column + 2);  // on the field's last cell
    EXPECT_EQ(index, 0);
    EXPECT_EQ(Code(), 30);
    // Changed means a different value at the end, not that keys were pressed: two Spaces go 0, 1,
    // 0 and leave it false.
    EXPECT_FALSE(entry::Entry_Fields.Field_Changed);
    EXPECT_EQ(Field_Text(), "AND");
    // Leaving redraws the field in its normal attribute and brings back the block cursor that was
    // hidden during editing.
    EXPECT_EQ(pc::headless::Attr_At(Column, Row), Normal);
    EXPECT_EQ(pc::Video().cursor_shape, scr::Screen.Block_Cursor);
}

TEST_F(Choice_Test, HelpLineWhenThereIsNoPrompt) {
    Edit_With("snapshot s Enter");
    const Screen_Image& s = Snap("s");
    const std::string help = " Space Bar-Next item    Alt-M-Automatic menus";
    int col = 0, row = 0;
    ASSERT_TRUE(s.Find(help, col, row));
    EXPECT_EQ(row, 25);
    // The help text is 45 characters long and centred: (80 - 45) / 2 + 1 puts its leading space in
    // column 18. The offsets 1, 10 and 24 below count from there to the first character of each
    // differently coloured part.
    EXPECT_EQ(col, (80 - static_cast<int>(help.size())) / 2 + 1);
    EXPECT_EQ(s.Attr_At(col + 1, 25), scr::View.Status_Hilite_Attr);   // "Space Bar"
    EXPECT_EQ(s.Attr_At(col + 10, 25), scr::View.Status_Attr);         // "-Next item"
    EXPECT_EQ(s.Attr_At(col + 24, 25), scr::View.Status_Hilite_Attr);  // "Alt-M"

    // Starts over with default settings; the prompt must follow, because SetUp resets the field
    // parameters.
    SetUp();
    entry::Field_Params.Prompt = "Pick a logic";
    Edit_With("snapshot s Enter");
    EXPECT_TRUE(Snap("s").Contains("Pick a logic"));
    EXPECT_FALSE(Snap("s").Contains("Space Bar"));
}

// One scripted call: the settings and value going in, and the value, exit code and changed flag
// expected to come out.
struct Choice_Case {
    const char* name;
    bool auto_menus;
    const char* script;
    uint16_t index_in;
    uint16_t index_out;
    uint8_t code;
    bool changed;
};

// Lets googletest print the case name in a failure message instead of the raw bytes of the struct.
void PrintTo(const Choice_Case& c, std::ostream* os) { *os << c.name; }

// WithParamInterface adds only the parameter. TestWithParam would bring in a second Test base,
// since Choice_Test already has one.
class Choice_Keys : public Choice_Test, public ::testing::WithParamInterface<Choice_Case> {};

TEST_P(Choice_Keys, IndexAndExitCode) {
    const Choice_Case& c = GetParam();
    entry::Pop_Up.Auto_Menus = c.auto_menus;
    EXPECT_EQ(Edit_With(c.script, c.index_in), c.index_out);
    EXPECT_EQ(Code(), c.code);
    EXPECT_EQ(entry::Entry_Fields.Field_Changed, c.changed);
}

// Enter, Down and Right leave with 30, Up and Left with 22, PgDn with 44, Esc with 11 and a
// confirmed abort with 1. An index past the end wraps without counting as a change: 5 modulo 2 is
// 1. Esc in the bare field keeps the stepped value, while an abort goes back to the entry value.
// In a menu, Left and Right take the highlighted choice, but the first Esc only closes the box and
// drops the highlight. The case names become test names, so they must be unique and purely
// alphanumeric.
INSTANTIATE_TEST_SUITE_P(
    Scripts, Choice_Keys,
    ::testing::Values(Choice_Case{"SpaceThenEnter", false, "Space Enter", 0, 1, 30, true},
                      Choice_Case{"ValueTakenModulo", false, "Enter", 5, 1, 30, false},
                      Choice_Case{"UpLeaves", false, "Up", 0, 0, 22, false},
                      Choice_Case{"DownLeaves", false, "Down", 0, 0, 30, false},
                      Choice_Case{"LeftLeavesAsPrevious", false, "Space Left", 0, 1, 22, true},
                      Choice_Case{"RightLeavesAsNext", false, "Right", 0, 0, 30, false},
                      Choice_Case{"PgDnLeaves", false, "PgDn", 0, 0, 44, false},
                      Choice_Case{"EscLeaves", false, "Space Esc", 0, 1, 11, true},
                      Choice_Case{"RestoreTakesEntryValue", false, "Space F7 Enter", 0, 0, 30, false},
                      Choice_Case{"AbortConfirmed", false, "Space F10 \"y\"", 0, 0, 1, false},
                      Choice_Case{"AbortDeclined", false, "Space F10 \"n\" Enter", 0, 1, 30, true},
                      Choice_Case{"LettersIgnoredWithoutList", false, "\"o\" Enter", 0, 0, 30, false},
                      Choice_Case{"MenuDownEnter", true, "Down Enter", 0, 1, 30, true},
                      Choice_Case{"MenuLeftTakesHighlight", true, "Down Left", 0, 1, 22, true},
                      Choice_Case{"MenuRightTakesHighlight", true, "Right", 0, 0, 30, false},
                      Choice_Case{"MenuEscClosesThenEscLeaves", true, "Down Esc Esc", 0, 0, 11, false},
                      Choice_Case{"MenuEscClosesThenSpace", true, "Esc Space Enter", 0, 1, 30, true},
                      Choice_Case{"MenuAbortConfirmed", true, "Down F10 \"y\"", 1, 1, 1, false},
                      Choice_Case{"MenuSpaceMovesBar", true, "Space Enter", 0, 1, 30, true}),
    [](const auto& test_info) { return std::string(test_info.param.name); });

// The box is the widest choice plus a space and a frame on each side, 3 + 2 + 2 = 7 columns.
// palette[38] colours the frame, palette[39] the plain choices and palette[40] the bar.
TEST_F(Choice_Test, AutomaticMenuOpensUnderTheField) {
    entry::Pop_Up.Auto_Menus = true;
    Edit_With("snapshot open Down snapshot moved Enter");
    const Screen_Image& open = Snap("open");
    // Two entries and the frame: rows 18-21 from the field's column.
    EXPECT_EQ(open.Text_At(Column, 18, 7), "┌─────┐");
    EXPECT_EQ(open.Text_At(Column, 19, 7), "│ AND │");
    EXPECT_EQ(open.Text_At(Column, 20, 7), "│ OR  │");
    EXPECT_EQ(open.Text_At(Column, 21, 7), "└─────┘");
    const auto& palette = scr::Screen.Palette;
    EXPECT_EQ(open.Attr_At(Column, 18), palette[38]);
    EXPECT_EQ(open.Attr_At(Column + 1, 19), palette[40]);  // the bar on AND
    EXPECT_EQ(open.Attr_At(Column + 1, 20), palette[39]);
    EXPECT_EQ(open.Text_At(Column, Row, 3), "AND");
    EXPECT_TRUE(open.Row_Text(25).find("-Move bar") != std::string::npos);  // the menu's hint
    EXPECT_EQ(Snap("moved").Attr_At(Column + 1, 20), palette[40]);
    // The box is gone and the field shows the choice.
    EXPECT_EQ(pc::headless::Text_At(Column, 18, 7), std::string(7, ' '));
    EXPECT_EQ(Field_Text(), "OR ");
}

// Alt-M flips Auto_Menus itself, and the setting outlives the call, unlike the list settings that
// are reset after it. Two presses therefore leave it as it was, whether it started on or off.
TEST_F(Choice_Test, AltMSwitchesAutomaticMenus) {
    entry::Pop_Up.Auto_Menus = true;
    Edit_With("snapshot open Alt-M snapshot closed Alt-M snapshot reopened Enter");
    EXPECT_TRUE(Box_Below_Field(Snap("open")));
    EXPECT_FALSE(Box_Below_Field(Snap("closed")));
    EXPECT_TRUE(Box_Below_Field(Snap("reopened")));
    EXPECT_TRUE(entry::Pop_Up.Auto_Menus);

    SetUp();
    Edit_With("Alt-M snapshot open Alt-M snapshot closed Enter");
    EXPECT_TRUE(Box_Below_Field(Snap("open")));
    EXPECT_FALSE(Box_Below_Field(Snap("closed")));
    EXPECT_FALSE(entry::Pop_Up.Auto_Menus);

    // Esc closes the menu for the call; Alt-M then opens it again.
    SetUp();
    entry::Pop_Up.Auto_Menus = true;
    Edit_With("Esc snapshot closed Alt-M snapshot reopened Down Enter");
    EXPECT_FALSE(Box_Below_Field(Snap("closed")));
    EXPECT_TRUE(Box_Below_Field(Snap("reopened")));
    EXPECT_EQ(Code(), 30);
}

// The nth letter picks the nth choice regardless of case and leaves at once with code 30, without
// Enter. Letters that pick nothing are ignored: with "ABC" and two choices, "c" does nothing and
// the Space after it steps to 1.
TEST_F(Choice_Test, SelectionLetters) {
    struct Case {
        const char* letters;
        const char* script;
        uint16_t index;
        uint8_t code;
    } cases[] = {
        {"AO", "\"o\"", 1, 30},
        {"AO", "Space \"a\"", 0, 30},
        {"AO", "\"x\" Enter", 0, 30},
        {"ABC", "\"c\" Space Enter", 1, 30},  // a letter past the last choice picks nothing
    };
    for (const Case& c : cases) {
        SetUp();
        entry::Pop_Up.Pop_Up_Letters = c.letters;
        EXPECT_EQ(Edit_With(c.script), c.index) << c.script;
        EXPECT_EQ(Code(), c.code) << c.script;
    }
}

// With Space_Returns one Space both steps to the next choice and leaves, so the script needs no
// Enter.
TEST_F(Choice_Test, SpaceReturnsGivesCode47) {
    entry::Field_Params.Space_Returns = true;
    EXPECT_EQ(Edit_With("Space"), 1);
    EXPECT_EQ(Code(), 47);
}

// Index 0 is the blank, 1 is Yes and 2 is No. When blanks are not allowed the blank drops out of
// the stepping, but the remaining indexes keep their numbers, so a caller's stored value keeps its
// meaning.
TEST_F(Choice_Test, BlankFirstChoice) {
    struct Case {
        bool blank_allowed;
        uint16_t index_in;
        const char* script;
        uint16_t index_out;
    } cases[] = {
        {false, 2, "Enter", 2},
        {false, 2, "Space Enter", 1},  // Yes, No, Yes: never the blank
        {false, 2, "Space Space Enter", 2},
        {false, 0, "Enter", 0},  // a blank value keeps the blank choice
        {false, 0, "Space Enter", 1},
        {true, 2, "Space Enter", 0},  // allowed: three choices
    };
    for (const Case& c : cases) {
        SetUp();
        Describe(" \\Yes\\No");
        entry::Field_Params.Blank_Allowed = c.blank_allowed;
        EXPECT_EQ(Edit_With(c.script, c.index_in), c.index_out)
            << c.blank_allowed << " " << c.index_in << " " << c.script;
    }

    SetUp();
    Describe(" \\Yes\\No");
    entry::Field_Params.Blank_Allowed = false;
    entry::Pop_Up.Auto_Menus = true;
    // The menu lists only Yes and No, with the bar starting on No in row 20 for value 2. Up moves
    // it to Yes, which is returned as 1, not as its place 0 in the shortened menu.
    EXPECT_EQ(Edit_With("snapshot open Up Enter", 2), 1);
    const Screen_Image& open = Snap("open");
    EXPECT_EQ(open.Text_At(Column, 19, 7), "│ Yes │");
    EXPECT_EQ(open.Text_At(Column, 20, 7), "│ No  │");
    EXPECT_EQ(open.Text_At(Column, 21, 7), "└─────┘");
    EXPECT_EQ(open.Attr_At(Column + 1, 20), scr::Screen.Palette[40]);

    // The blank is taken out for one call only: a caller's list kept for the
    // next call still has it, so the same value shows the same choice again.
    SetUp();
    entry::Field_Params.Blank_Allowed = false;
    entry::Pop_Up.Keep_Pop_Up = true;
    entry::Pop_Up.Pop_Up_Source = 1;
    entry::Pop_Up.Pop_Up_List = " \\Yes\\No";
    for (int call = 1; call <= 2; ++call) {
        EXPECT_EQ(Edit_With("Enter", 2), 2) << "call " << call;
        EXPECT_EQ(Field_Text(), "No ") << "call " << call;
    }
    EXPECT_EQ(entry::Pop_Up.Pop_Up_List, " \\Yes\\No");
}

// With 45 choices the call shows a notice and draws the field blank. The value 3 comes back
// untouched, and the code is 30 even though Esc was the key that dismissed the notice.
TEST_F(Choice_Test, TooManyChoicesGiveTheNotice) {
    std::string list = "C1";
    for (int i = 2; i <= 45; ++i) list += "\\C" + std::to_string(i);
    Describe(list);
    EXPECT_EQ(Edit_With("snapshot notice Esc", 3), 3);
    EXPECT_EQ(Code(), 30);
    EXPECT_TRUE(Snap("notice").Contains("You must increase Max_Pop_Up_Entries in s-M"));
    EXPECT_EQ(Snap("notice").Text_At(Column, Row, 3), "   ");
    EXPECT_EQ(Field_Text(), "   ");

    // 44 choices are fine.
    SetUp();
    // Cuts the list at its last backslash, which drops C45 and leaves exactly the largest accepted
    // number of choices.
    Describe(list.substr(0, list.rfind('\\')));
    scr::Field_Output.Display_Mode = scr::Display_Normal;
    uint16_t index = 43;
    Script("");
    entry::Edit_Choice(index);
    EXPECT_EQ(Field_Text(), "C44");
}

// A display mode makes the call draw the field and return without waiting, so an empty script is
// enough. The index still wraps, 5 modulo 2 giving OR.
TEST_F(Choice_Test, DisplayModesDrawWithoutKeys) {
    struct Case {
        scr::Field_Display_Mode mode;
        uint16_t index;
        std::string text;
        uint8_t attr;
    } cases[] = {{scr::Display_Normal, 5, "OR ", Normal},
                 {scr::Display_Blank_Attr, 0, "AND", 0x1E},
                 {scr::Display_Blank_Area, 1, "   ", 0x1E}};
    for (const Case& c : cases) {
        SetUp();
        scr::Field_Output.Display_Mode = c.mode;
        // A marker no key produces here; finding it afterwards shows that drawing leaves the exit
        // code alone.
        scr::Keys.Key_Code = 99;
        uint16_t index = c.index;
        Script("");
        entry::Edit_Choice(index);
        EXPECT_EQ(Field_Text(), c.text) << int(c.mode);
        EXPECT_EQ(pc::headless::Attr_At(Column + 2, Row), c.attr) << int(c.mode);
        EXPECT_EQ(Code(), 99) << int(c.mode);
    }
}

TEST_F(Choice_Test, ListSourcesAndSettingsReset) {
    entry::Pop_Up.Pop_Up_Source = 1;
    entry::Pop_Up.Pop_Up_List = "ONE\\TWO\\THREE";
    entry::Pop_Up.Pop_Up_Letters = "OTH";
    entry::Pop_Up.Pop_Up_Columns = 2;
    entry::Pop_Up.Pop_Up_Style = 3;
    // "h" is the third letter of "OTH" and picks index 2, THREE. Field_Text reads only three
    // cells, hence "THR".
    EXPECT_EQ(Edit_With("\"h\""), 2);
    EXPECT_EQ(Field_Text(), "THR");
    // Reset after the call.
    EXPECT_EQ(entry::Pop_Up.Pop_Up_Source, 0);
    EXPECT_TRUE(entry::Pop_Up.Pop_Up_Letters.empty());
    EXPECT_EQ(entry::Pop_Up.Pop_Up_Columns, 1);
    EXPECT_EQ(entry::Pop_Up.Pop_Up_Style, 0);

    // Source 2 uses the choices parsed last time, not the picture.
    entry::Pop_Up.Pop_Up_Source = 2;
    EXPECT_EQ(Edit_With("Space Space Enter", 0), 2);
    EXPECT_EQ(Field_Text(), "THR");

    // Keep_Pop_Up: the settings stay, and Esc in the menu leaves the field.
    entry::Pop_Up.Keep_Pop_Up = true;
    entry::Pop_Up.Auto_Menus = true;
    entry::Pop_Up.Pop_Up_Letters = "AO";
    // The previous call reset the source to 0, so the list is AND and OR from the picture again.
    // Down moves the bar to OR, yet Esc discards that and returns 0.
    EXPECT_EQ(Edit_With("Down Esc", 0), 0);
    EXPECT_EQ(Code(), 11);
    EXPECT_EQ(entry::Pop_Up.Pop_Up_Letters, "AO");
}

}  // namespace
