// Fields driven by key scripts through the headless world: what a user sees
// while typing, including the timed error boxes and the abort question.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "field_test_support.h"
#include "platform/headless/headless.h"
#include "toolkit/entry/date_field.h"

namespace {

using namespace field_test;
namespace entry = toolkit::entry;
namespace scr = toolkit::screen;
namespace hl = pc::headless;

// The headless world, also keeping the screen as it stood during each pause
// (timed boxes are only visible then).
class Watching_Backend : public hl::Headless_Backend {
public:
    using Headless_Backend::Headless_Backend;
    std::vector<hl::Screen_Image> during_pauses;
    void Sleep(unsigned ms) override {
        during_pauses.push_back(hl::Capture_Screen());
        Headless_Backend::Sleep(ms);
    }
    const hl::Screen_Image* Pause_Showing(const std::string& text) const {
        for (const auto& s : during_pauses)
            if (s.Contains(text)) return &s;
        return nullptr;
    }
};

class Field_Scenario : public Field_Test {
protected:
    static constexpr int Row = 10, Column = 30;
    std::string value;

    // A five-digit number field with a prompt, as a form would describe it.
    void Describe_Number_Field() {
        entry::Reset_Field_Params();
        entry::Field_Params.Picture = std::string{31, 5, 4};
        entry::Field_Params.Row = Row;
        entry::Field_Params.Column = Column;
        entry::Field_Params.Prompt = "Enter a number";
        entry::Field_Params.Normal_Attr = 0x70;
        entry::Field_Params.Edit_Attr = 0x0A;
    }
    // Runs Edit_Text under the script; false if the script ran out first.
    bool Edit_With(Watching_Backend& backend) {
        pc::Set_Backend(&backend);
        return Run([&] { entry::Edit_Text(value); });
    }
};

TEST_F(Field_Scenario, IllegalCharacterBoxBeepsPausesAndGoes) {
    Describe_Number_Field();
    Watching_Backend backend(R"(snapshot start "12" snapshot typed "a3" Enter)");
    value = "";
    ASSERT_TRUE(Edit_With(backend));

    const hl::Snapshot* start = backend.Find_Snapshot("start");
    ASSERT_NE(start, nullptr);
    EXPECT_EQ(start->screen.Row_Text(25), std::string(33, ' ') + "Enter a number");
    EXPECT_EQ(start->screen.Text_At(Column, Row, 5), "     ");
    EXPECT_EQ(start->screen.Attr_At(Column, Row), 0x0A);
    EXPECT_EQ(start->screen.Cursor_Kind(), "block") << "overwrite mode";

    // 'a' was typed with the cursor on position 3: the box opens one row
    // below the cursor, at its column, 24 cells wide.
    const hl::Screen_Image* box = backend.Pause_Showing("Illegal Character !");
    ASSERT_NE(box, nullptr);
    int col = 0, row = 0;
    ASSERT_TRUE(box->Find("Illegal Character !", col, row));
    EXPECT_EQ(row, Row + 2);
    EXPECT_EQ(box->Text_At(Column + 2, Row + 1, 1), "┌");
    EXPECT_EQ(box->Text_At(Column + 2 + 23, Row + 3, 1), "┘");
    EXPECT_EQ(box->Text_At(Column, Row, 5), "12   ");

    // An 80 ms beep, then 50 ms per byte of the 22-byte message, plus 1.
    const std::vector<hl::Tone_Span> tones = backend.Tones();
    ASSERT_FALSE(tones.empty());
    EXPECT_EQ(tones[0].hz, 80u);
    EXPECT_EQ(tones[0].length_ms, 80u);
    const std::vector<unsigned> sleeps = backend.Sleeps();
    EXPECT_NE(std::find(sleeps.begin(), sleeps.end(), 1101u), sleeps.end()) << backend.Sound_Log_Text();

    const hl::Screen_Image end = hl::Capture_Screen();
    EXPECT_FALSE(end.Contains("Illegal"));
    EXPECT_EQ(end.Text_At(Column, Row, 5), "123  ");
    EXPECT_EQ(end.Attr_At(Column, Row), 0x70);
    EXPECT_EQ(value, "123");
    EXPECT_EQ(Key_Code(), 30);
}

TEST_F(Field_Scenario, IncompleteThenAbortQuestionAnsweredNoThenYes) {
    Describe_Number_Field();
    entry::Field_Params.Blank_Allowed = false;
    Watching_Backend backend(R"(F6 Enter F10 snapshot asked "n" snapshot answered F10 "y")");
    value = "42";
    ASSERT_TRUE(Edit_With(backend));

    EXPECT_NE(backend.Pause_Showing("Incomplete"), nullptr);
    const hl::Snapshot* asked = backend.Find_Snapshot("asked");
    ASSERT_NE(asked, nullptr);
    int col = 0, row = 0;
    ASSERT_TRUE(asked->screen.Find("Abort (Y/N)?", col, row));
    EXPECT_TRUE(asked->screen.Contains("Verify"));
    EXPECT_EQ(row, Row + 2) << "one row below the cursor";
    EXPECT_EQ(asked->screen.Text_At(Column, Row, 5), "     ") << "the cleared field under the question";

    const hl::Snapshot* answered = backend.Find_Snapshot("answered");
    ASSERT_NE(answered, nullptr);
    EXPECT_FALSE(answered->screen.Contains("Abort"));
    EXPECT_FALSE(answered->screen.Contains("Verify"));

    EXPECT_EQ(Key_Code(), 1);
    EXPECT_EQ(value, "42");
    EXPECT_EQ(hl::Capture_Screen().Text_At(Column, Row, 5), "42   ");
}

TEST_F(Field_Scenario, InvalidDateBoxAndCorrection) {
    entry::Field_Params.Row = 12;
    entry::Field_Params.Column = 22;
    Watching_Backend backend(R"("4" Right "31" "91" Enter snapshot again Right Right "30" Enter)");
    value = "";
    pc::Set_Backend(&backend);
    ASSERT_TRUE(Run([&] { entry::Edit_Date(value); }));
    EXPECT_NE(backend.Pause_Showing("Invalid Date!"), nullptr);
    const hl::Snapshot* again = backend.Find_Snapshot("again");
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->screen.Text_At(22, 12, 8), " 4/31/91") << "the user's text stays for correcting";
    EXPECT_EQ(value, " 43091");
    EXPECT_EQ(hl::Capture_Screen().Text_At(22, 12, 8), " 4/30/91");
}

}  // namespace
