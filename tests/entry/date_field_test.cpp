/*
 * Checks the conversion of typed text to numbers, the test of six-character dates, and the editor
 * for a date field. The first three tests run tables through plain functions. The rest queue keys,
 * run Edit_Date and read the value, exit code, shared Field_Params and screen. Value and settings
 * last between edits within a test, so a second edit starts from what the first left. The paste
 * tests feed terminal reads through their own backend.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "field_test_support.h"
#include "toolkit/entry/date_field.h"

namespace {

using namespace field_test;
namespace entry = toolkit::entry;
namespace scr = toolkit::screen;

// Characters that cannot belong to a number are passed over: "4x2" gives 42, and "1.2.3" loses its
// second point and gives 1.23. Text without a number reads as 0 with no error, but 1e999 overflows
// and sets the flag.
TEST(Str_To_Real, RepairsAndReads) {
    struct {
        const char* in;
        double r;
        bool err;
    } cases[] = {
        {"12.", 12, false},   {".5", 0.5, false},      {"-.5", -0.5, false}, {"1 2", 12, false},     {"", 0, false},
        {"  ", 0, false},     {"  42", 42, false},     {"4x2", 42, false},   {".", 0, false},        {"-.", 0, false},
        {"1e3", 1000, false}, {"2.5e-1", 0.25, false}, {"1,5", 15, false},   {"1.2.3", 1.23, false}, {"+7", 7, false},
        {"1e", 0, false},     {"abc", 0, false},       {"1e999", 0, true},
    };
    for (const auto& c : cases) {
        // No row expects -99, so r must be written even for empty text; err starts true, so
        // success must clear it.
        double r = -99;
        bool err = true;
        entry::Str_To_Real(c.in, r, err);
        EXPECT_DOUBLE_EQ(r, c.r) << '"' << c.in << '"';
        EXPECT_EQ(err, c.err) << '"' << c.in << '"';
    }
}

TEST(Str_To_Int, TruncatesAndKeepsNOnError) {
    struct {
        const char* in;
        int16_t n;
        bool err;
    } cases[] = {
        {" 1", 1, false}, {"01", 1, false}, {"9.9", 9, false}, {"-2.7", -2, false}, {"", 0, false}, {"1e999", 77, true},
    };
    for (const auto& c : cases) {
        // The overflow row expects this 77 back, because n is left alone on error, while empty
        // text overwrites it with 0.
        int16_t n = 77;
        bool err = false;
        entry::Str_To_Int(c.in, n, err);
        EXPECT_EQ(n, c.n) << c.in;
        EXPECT_EQ(err, c.err) << c.in;
    }
}

// Two characters each for month, day and year, with a blank allowed for a leading zero. February
// 29 passes in 92 but fails in 91 and in 00. A blank year fails, yet a wholly empty string passes,
// so a field may be left blank.
TEST(Date_Check, GoodAndBadDates) {
    struct {
        const char* value;
        bool good;
    } cases[] = {
        {"", true},        {" 22992", true},  {" 22991", false}, {" 22900", false}, {" 229  ", false},
        {" 22891", true},  {" 43191", false}, {" 43091", true},  {"13 191", false}, {" 0 591", false},
        {"123199", true},  {"010591", true},  {" 1 591", true},  {" 1 091", false}, {" 13291", false},
        {"113191", false}, {"123191", true},  {" 63091", true},  {" 93191", false},
    };
    for (const auto& c : cases) EXPECT_EQ(entry::Date_Is_Good(c.value), c.good) << '"' << c.value << '"';
}

class Date_Field_Test : public Field_Test {
protected:
    static constexpr int Row = 12, Column = 22;
    std::string value;

    void SetUp() override {
        Field_Test::SetUp();
        entry::Field_Params.Row = Row;
        entry::Field_Params.Column = Column;
    }
    bool Edit(std::initializer_list<uint16_t> keys) {
        Script(keys);
        return Run([&] { entry::Edit_Date(value); });
    }
};

// A single digit followed by Right moves to the right of its two cells, giving " 1 591". Two
// digits fill a part and move on without Right, and typed zeros stay, giving "010591".
TEST_F(Date_Field_Test, PartsAreRightAlignedAsTyped) {
    ASSERT_TRUE(Edit({Ch('1'), Right, Ch('5'), Right, Ch('9'), Ch('1'), Enter}));
    EXPECT_EQ(value, " 1 591");
    EXPECT_EQ(Key_Code(), 30);
    EXPECT_TRUE(entry::Entry_Fields.Field_Changed);
    EXPECT_EQ(Screen_Text(Row, Column, 8), " 1/ 5/91");
    value = "";
    ASSERT_TRUE(Edit({Ch('0'), Ch('1'), Ch('0'), Ch('5'), Ch('9'), Ch('1'), Enter}));
    EXPECT_EQ(value, "010591");
}

TEST_F(Date_Field_Test, SetsItsPictureOptionsAndPrompt) {
    value = "";
    ASSERT_TRUE(Edit({Enter}));
    EXPECT_EQ(entry::Field_Params.Picture, std::string("\5\5/\5\5/\5\5"));
    EXPECT_EQ(entry::Field_Params.Fill_Char, 'N');
    EXPECT_EQ(entry::Field_Params.Justify_Mode, 2);
    EXPECT_EQ(entry::Field_Params.Prompt, " Month/Day/Year");
    EXPECT_TRUE(world.Ever_Showed("Month/Day/Year"));
    entry::Field_Params.Prompt = "Own prompt";
    ASSERT_TRUE(Edit({Enter}));
    EXPECT_EQ(entry::Field_Params.Prompt, "Own prompt");
}

TEST_F(Date_Field_Test, BlankDateIsEmptyAndAllowedByDefault) {
    value = " 1 591";
    ASSERT_TRUE(Edit({F6, Enter}));
    EXPECT_EQ(value, "");
    EXPECT_EQ(Key_Code(), 30);
    entry::Field_Params.Blank_Allowed = false;
    ASSERT_TRUE(Edit({Enter, F10, Ch('y')}));
    EXPECT_TRUE(world.Ever_Showed("Incomplete"));
    EXPECT_EQ(Key_Code(), 1);
}

TEST_F(Date_Field_Test, BadDateIsRefusedUntilCorrectedOrAborted) {
    value = " 1 591";
    // 2/29/91 typed over the old date: refused; then the year made 92.
    ASSERT_TRUE(Edit({Ch('2'), Right, Ch('2'), Ch('9'), Ch('9'), Ch('1'), Enter, Right, Right, Right, Right, Ch('9'),
                      Ch('2'), Enter}));
    // After the refusal the cursor is back on the first month cell: two Rights cross the month and
    // two the day, so 9 and 2 land in the year.
    EXPECT_TRUE(world.Ever_Showed("Invalid Date!"));
    EXPECT_EQ(value, " 22992");
    EXPECT_EQ(Key_Code(), 30);

    // Ever_Showed searches the snapshots kept so far, so the first edit's box has to go before the
    // second is checked.
    world.snapshots.clear();
    value = " 1 591";
    // Esc does not get round the check: April 31 is refused, and only the confirmed abort ends the
    // edit.
    ASSERT_TRUE(Edit({Ch('4'), Right, Ch('3'), Ch('1'), Esc, F10, Ch('y')}));
    EXPECT_TRUE(world.Ever_Showed("Invalid Date!"));
    EXPECT_EQ(Key_Code(), 1);
    EXPECT_EQ(value, " 1 591") << "Abort brings back the date the field had";
    EXPECT_FALSE(entry::Entry_Fields.Field_Changed);
}

TEST_F(Date_Field_Test, ArrowsNeverLeaveInModeZeroButUpLeavesInModeTwo) {
    value = "123199";
    scr::Keys.Arrow_Mode = 0;
    ASSERT_TRUE(Edit({Up, Down, Left, Right, Enter}));
    EXPECT_EQ(Key_Code(), 30);
    // Down could also leave with 30, so the code alone proves little; an empty queue shows that
    // the arrows were read and Enter ended the edit.
    EXPECT_TRUE(world.keys.empty());
    scr::Keys.Arrow_Mode = 2;
    ASSERT_TRUE(Edit({Up}));
    EXPECT_EQ(Key_Code(), 22);
    ASSERT_TRUE(Edit({Down}));
    EXPECT_EQ(Key_Code(), 30);
}

TEST_F(Date_Field_Test, DisplayOnlyDrawsAndReturns) {
    scr::Field_Output.Display_Mode = scr::Display_Normal;
    value = "";
    // With no keys queued, this returns normally only if the editor never asks for one.
    ASSERT_TRUE(Edit({}));
    EXPECT_EQ(Screen_Text(Row, Column, 8), std::string(8, ' ')) << "an empty date hides its slashes";
    EXPECT_EQ(entry::Field_Params.Prompt, "") << "no prompt is set when only drawing";
    value = "123199";
    ASSERT_TRUE(Edit({}));
    EXPECT_EQ(Screen_Text(Row, Column, 8), "12/31/99");
}

// ---- Pastes -------------------------------------------------------------------

struct Paste_Case {
    const char* name;
    std::string script;  // terminal reads, as the headless backend's script takes them
    // Refusal boxes expected, counted through the terminal's bells, one for each box.
    unsigned boxes;
    const char* value = "010591";
};

void PrintTo(const Paste_Case& c, std::ostream* out) { *out << c.name; }

const std::string Letters(500, 'X');

// Text said count times: Backspaces at the start of a field do nothing, so
// many of them make a burst of keys without changing the field.
std::string Repeated(const std::string& item, int count) {
    std::string items;
    for (int i = 0; i < count; ++i) items += item;
    return items;
}

class Date_Field_Paste_Test : public Date_Field_Test, public ::testing::WithParamInterface<Paste_Case> {};

// A refused key takes the rest of its paste or burst with it (digits
// included), so the date typed afterwards is all the field gets; keys typed
// on their own are each refused or taken. A paste steps over the slashes
// where the picture has them.
TEST_P(Date_Field_Paste_Test, Pastes) {
    // Has to outlive the checks below, since the backend is set by pointer and Key_Waiting comes
    // last.
    pc::headless::Headless_Backend terminal(GetParam().script);
    pc::Set_Backend(&terminal);
    ASSERT_TRUE(Run([&] { entry::Edit_Date(value); }));
    EXPECT_EQ(value, GetParam().value);
    EXPECT_EQ(terminal.Bells(), GetParam().boxes);
    EXPECT_FALSE(pc::Key_Waiting());
}

// Each terminal string is one read; \e[200~ and \e[201~ mark the start and end of a bracketed
// paste. In SecondSlashRefused, 12 and one slash are taken, the next slash opens the box and 31/99
// is dropped with it, so the later 3199 completes 123199.
INSTANTIATE_TEST_SUITE_P(
    Reads, Date_Field_Paste_Test,
    ::testing::Values(
        Paste_Case{"BracketedPaste", "terminal \"\\e[200~" + Letters + "1231\\e[201~\" terminal \"010591\\r\"", 1},
        Paste_Case{"PasteOverSeveralReads",
                   "terminal \"\\e[200~XY\" terminal \"Z1231\" terminal \"99\\e[201~010591\\r\"", 1},
        // The rest of a burst still arriving during the box is dropped with it.
        Paste_Case{"Burst", "terminal \"" + Letters + "\" terminal \"1231\" wait 500 terminal \"010591\\r\"", 1},
        Paste_Case{"TypedOneByOne",
                   "terminal \"X\" terminal \"Y\" terminal \"0\" terminal \"1\" terminal \"0\" terminal \"5\" "
                   "terminal \"9\" terminal \"1\" terminal \"\\r\"",
                   2},
        Paste_Case{"LetterThenDigitTypedQuickly", "terminal \"X0\" terminal \"10591\\r\"", 1},
        Paste_Case{"PasteThatFits", "terminal \"\\e[200~010591\\r\\e[201~\"", 0},
        Paste_Case{"PastedDateWithSlashes", "terminal \"\\e[200~12/31/99\\r\\e[201~\"", 0, "123199"},
        Paste_Case{"BurstDateWithSlashes", "terminal \"" + Repeated("\\x7f", 40) + "12/31/99\\r\"", 0, "123199"},
        // Typed key by key, each slash is refused as ever.
        Paste_Case{"SlashesTypedOneByOne",
                   "terminal \"1\" terminal \"2\" terminal \"/\" terminal \"3\" terminal \"1\" terminal \"/\" "
                   "terminal \"9\" terminal \"9\" terminal \"\\r\"",
                   2, "123199"},
        // Only the slash where the picture has one: a second is refused and
        // drops the rest of the paste.
        Paste_Case{"SecondSlashRefused", "terminal \"\\e[200~12//31/99\\e[201~\" terminal \"3199\\r\"", 1, "123199"},
        Paste_Case{"SlashInsideAPartRefused", "terminal \"\\e[200~1/231/99\\e[201~\" terminal \"\\x7f\\x7f010591\\r\"", 1}),
    [](const ::testing::TestParamInfo<Paste_Case>& tested) { return std::string(tested.param.name); });

}  // namespace
