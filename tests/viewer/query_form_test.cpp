// The query form run on its own after the viewer's start-up: what it shows,
// where the cursor is, and what it returns for the keys typed.
#include <gtest/gtest.h>

#include "koralook_world.h"
#include "toolkit/entry/pop_up_field.h"
#include "toolkit/screen/coded_strings.h"
#include "toolkit/screen/form_view.h"
#include "viewer/query_form.h"
#include "viewer/viewer_startup.h"

namespace {

using viewer::Search_Logic;
using namespace viewer_test;

struct Form_Result {
    std::string database_name;
    std::string application_line, keyword_line, date, title;
    Search_Logic application_logic = Search_Logic::AND, keyword_logic = Search_Logic::AND;
};

class Query_Form_Test : public Koralook_World {
protected:
    // The banner's key, then one run of the form with the script's keys.
    Form_Result Run_Form(const std::string& keys) {
        Form_Result result;
        const int code = Run_Viewer("Enter " + keys, [&] {
            viewer::Start_Viewer();
            viewer::Viewer.Search_Count = search_count;
            viewer::Query_Form = old_entries;
            result.date = old_date;
            result.title = old_title;
            viewer::Run_Query_Form(viewer::Viewer.Database_Name, result.application_line, result.keyword_line,
                                   result.date, result.title, result.application_logic, result.keyword_logic);
            result.database_name = viewer::Viewer.Database_Name;
        });
        EXPECT_EQ(code, 0);
        EXPECT_TRUE(backend->Script_Finished()) << "the form ended before the script: " << keys;
        return result;
    }

    uint16_t search_count = 0;
    viewer::Query_Form_Values old_entries;
    std::string old_date, old_title;
};

// The first query starts from empty search fields whatever was typed
// before; the name stays; both choices show AND; the cursor waits in the
// first application field with its prompt on the bottom line.
TEST_F(Query_Form_Test, FirstQueryIsEmptyWithAndAndTheCursorInTheFirstApplication) {
    old_entries = {"OLD", "LINES", "FROM", "BEFORE"};
    old_date = "010190";
    old_title = "TITLE";
    const Form_Result result = Run_Form("snapshot form Esc");
    const auto& form = Shot("form");

    EXPECT_EQ(Field_Text(form, Name_Row, Name_Column, 8), "SAMPLE");
    for (int row : {Application_Row_1, Application_Row_2, Keyword_Row_1, Keyword_Row_2, 12, 15})
        EXPECT_EQ(Field_Text(form, row), "") << "row " << row;
    EXPECT_EQ(form.Text_At(Application_Logic_Column, Logic_Row, 3), "AND");
    EXPECT_EQ(form.Text_At(Keyword_Logic_Column, Logic_Row, 3), "AND");
    EXPECT_EQ(form.cursor_col, Text_Column);
    EXPECT_EQ(form.cursor_row, Application_Row_1);
    EXPECT_EQ(form.Cursor_Kind(), "block") << "overwrite mode";
    EXPECT_NE(form.Row_Text(25).find("Enter up to 10 application/program names or GENERAL if unknown"),
              std::string::npos);

    // The colours: blue around the form, the grey frame with its shadow,
    // the name field in 1E, the field being edited in 0A, the others in 70.
    EXPECT_EQ(form.Attr_At(1, 1), 0x1E);
    EXPECT_EQ(form.Text_At(6, 3, 1), "\xE2\x95\x94");
    EXPECT_EQ(form.Attr_At(6, 3), 0x70);
    EXPECT_EQ(form.Text_At(10, 4, 23), "DATABASE FILE TO SEARCH");
    EXPECT_EQ(form.Attr_At(Name_Column, Name_Row), 0x1E);
    EXPECT_EQ(form.Attr_At(Text_Column, Application_Row_1), 0x0A);
    EXPECT_EQ(form.Attr_At(Text_Column + 39, Application_Row_1), 0x0A);
    EXPECT_EQ(form.Attr_At(Text_Column, Application_Row_2), 0x70);
    EXPECT_EQ(form.Attr_At(66, 4), 0x03);
    EXPECT_EQ(form.Attr_At(67, 10), 0x07);
    EXPECT_EQ(form.Attr_At(10, 20), 0x07);
    EXPECT_EQ(form.Text_At(17, 22, 34), "Press ESC to when you are finished");
    EXPECT_EQ(form.Attr_At(17, 22), 0x1E);

    // Leaving at once: one blank for each line, AND for each logic.
    EXPECT_EQ(result.application_line, " ");
    EXPECT_EQ(result.keyword_line, " ");
    EXPECT_EQ(result.date, "");
    EXPECT_EQ(result.title, "");
    EXPECT_EQ(result.database_name, "SAMPLE");
    EXPECT_EQ(result.application_logic, Search_Logic::AND);
    EXPECT_EQ(result.keyword_logic, Search_Logic::AND);
}

// A later query keeps every entry, and what was typed is shown in place.
TEST_F(Query_Form_Test, LaterQueryStartsFromThePreviousEntries) {
    old_entries = {"EDITOR", "WRITER", "PRINT", ""};
    old_title = "PRINTING";
    search_count = 1;
    const Form_Result result = Run_Form("snapshot form Esc");
    const auto& form = Shot("form");
    EXPECT_EQ(Field_Text(form, Application_Row_1), "EDITOR");
    EXPECT_EQ(Field_Text(form, Application_Row_2), "WRITER");
    EXPECT_EQ(Field_Text(form, Keyword_Row_1), "PRINT");
    EXPECT_EQ(Field_Text(form, 15), "PRINTING");
    EXPECT_EQ(result.application_line, "EDITOR WRITER");
    EXPECT_EQ(result.keyword_line, "PRINT ");
    EXPECT_EQ(result.title, "PRINTING");
}

// What the form returns for what is typed. The field order is 2, 3, ... 9,
// 1: Up from the first application field reaches the name, then field 9.
TEST_F(Query_Form_Test, ReturnsTheJoinedLinesAndLogicsOfWhatWasTyped) {
    const std::string a40(40, 'A'), b40(40, 'B');
    struct Case {
        const char* what;
        std::string keys;
        Form_Result want;
    };
    const Case cases[] = {
        {"lower case is stored as capitals",
         "\"editor\" Down \"vi\" Enter \"print\" Enter \"x\" Esc",
         {"SAMPLE", "EDITOR VI", "PRINT X", "", "", Search_Logic::AND, Search_Logic::AND}},
        // The first line's last cell moves on by itself; the 81st character is lost.
        {"two full application lines",
         "\"" + a40 + b40 + "\" Esc",
         {"SAMPLE", a40 + " " + std::string(39, 'B'), " ", "", "", Search_Logic::AND, Search_Logic::AND}},
        {"Space in the application choice gives OR",
         "Up Up Up Space Esc",
         {"SAMPLE", " ", " ", "", "", Search_Logic::OR, Search_Logic::AND}},
        {"Space in the keyword choice; twice is AND again",
         "Up Up Space Up Space Space Esc",
         {"SAMPLE", " ", " ", "", "", Search_Logic::AND, Search_Logic::OR}},
        {"the database name, and title in capitals",
         "Up \"other\" Enter Down*5 \"a title\" Esc",
         {"OTHER", " ", " ", "", "A TITLE", Search_Logic::AND, Search_Logic::AND}},
        {"after field 9 comes the name",
         "Down*8 End Backspace*6 \"new\" Down \"w\" Esc",
         {"NEW", "W ", " ", "", "", Search_Logic::AND, Search_Logic::AND}},
        {"a date", "Down*4 \"122024\" Esc", {"SAMPLE", " ", " ", "122024", "", Search_Logic::AND, Search_Logic::AND}},
        // F10 asks first; Y puts the aborted field back as it was on entry.
        {"a confirmed abort",
         "\"kept\" Down \"lost\" F10 \"Y\"",
         {"SAMPLE", "KEPT ", " ", "", "", Search_Logic::AND, Search_Logic::AND}},
    };
    for (const Case& c : cases) {
        const Form_Result got = Run_Form(c.keys);
        EXPECT_EQ(got.database_name, c.want.database_name) << c.what;
        EXPECT_EQ(got.application_line, c.want.application_line) << c.what;
        EXPECT_EQ(got.keyword_line, c.want.keyword_line) << c.what;
        EXPECT_EQ(got.date, c.want.date) << c.what;
        EXPECT_EQ(got.title, c.want.title) << c.what;
        EXPECT_EQ(got.application_logic, c.want.application_logic) << c.what;
        EXPECT_EQ(got.keyword_logic, c.want.keyword_logic) << c.what;
    }
}

// The fields are edited in place: a field left keeps its new value on the
// screen in its normal colour, and the cursor is where the field is.
TEST_F(Query_Form_Test, EditedFieldsStayDrawnInTheForm) {
    Run_Form("\"editor\" Down snapshot second Up Up snapshot name Up snapshot choice Esc");
    const auto& second = Shot("second");
    EXPECT_EQ(Field_Text(second, Application_Row_1), "EDITOR");
    EXPECT_EQ(second.Attr_At(Text_Column, Application_Row_1), 0x70);
    EXPECT_EQ(second.Attr_At(Text_Column, Application_Row_2), 0x0A);
    EXPECT_EQ(second.cursor_row, Application_Row_2);

    const auto& name = Shot("name");
    EXPECT_EQ(name.cursor_row, Name_Row);
    EXPECT_EQ(name.cursor_col, Name_Column);
    EXPECT_EQ(name.Attr_At(Name_Column, Name_Row), 0x0F);
    EXPECT_NE(name.Row_Text(25).find("Enter the name of the .NDX file from which to search"), std::string::npos);

    // Field 9, the keyword choice: highlighted, its own prompt, no text cursor.
    const auto& choice = Shot("choice");
    EXPECT_EQ(choice.Attr_At(Keyword_Logic_Column, Logic_Row), 0x0A);
    EXPECT_EQ(choice.Attr_At(Name_Column, Name_Row), 0x1E);
    EXPECT_TRUE(choice.Cursor_Hidden());
    EXPECT_NE(choice.Row_Text(25).find("AND means all keywords must be found."), std::string::npos);
}

// The form borrows the view, its status colours and the attribute map, and
// gives them back as it found them, with the field output reset.
TEST_F(Query_Form_Test, GivesBackTheViewItBorrowed) {
    namespace ts = toolkit::screen;
    ts::View_Block before;
    ts::View_Block after;
    uint8_t output_mode_after = 99;
    Run_Viewer("Enter \"editor\" Up Up Esc", [&] {
        viewer::Start_Viewer();
        ts::View.View_Top = 9;
        ts::View.View_Left = 4;
        ts::View.Image_Width = 17;
        ts::View.View_Rows = 5;
        ts::View.Head_Rows = 2;
        ts::View.Status_Attr = 0x33;
        ts::View.Status_Hilite_Attr = 0x44;
        ts::View.Attr_Map[5] = 77;
        before = ts::View;
        Form_Result r;
        viewer::Run_Query_Form(viewer::Viewer.Database_Name, r.application_line, r.keyword_line, r.date, r.title,
                               r.application_logic, r.keyword_logic);
        after = ts::View;
        output_mode_after = ts::Field_Output.Output_Mode;
    });
    EXPECT_TRUE(backend->Script_Finished());
    EXPECT_EQ(after.View_Top, before.View_Top);
    EXPECT_EQ(after.View_Left, before.View_Left);
    EXPECT_EQ(after.Image_Width, before.Image_Width);
    EXPECT_EQ(after.View_Rows, before.View_Rows);
    EXPECT_EQ(after.Head_Rows, before.Head_Rows);
    EXPECT_EQ(after.Image_Seg, before.Image_Seg) << "no pointer into the form's own image is left";
    EXPECT_EQ(after.Status_Attr, 0x33);
    EXPECT_EQ(after.Status_Hilite_Attr, 0x44);
    EXPECT_EQ(after.Attr_Map, before.Attr_Map);
    EXPECT_EQ(output_mode_after, 0);
}

// Alt-M on a choice field opens its menu of AND and OR under the field;
// Down and Enter take OR. Menus stay automatic: the next choice field opens
// its own, Esc closes it and a second Esc leaves the form.
TEST_F(Query_Form_Test, AltMOpensTheChoiceMenu) {
    const Form_Result result =
        Run_Form("Up Up Up Alt-M snapshot menu Down Enter snapshot next Esc snapshot closed Esc");
    const auto& menu = Shot("menu");
    EXPECT_EQ(menu.Text_At(38, 19, 5), " AND ");
    EXPECT_EQ(menu.Attr_At(39, 19), 0x4F);
    EXPECT_EQ(menu.Text_At(38, 20, 5), " OR  ");
    EXPECT_EQ(menu.Text_At(37, 21, 1), "\xE2\x94\x94");
    const auto& next = Shot("next");
    EXPECT_EQ(next.Text_At(Application_Logic_Column, Logic_Row, 3), "OR ");
    EXPECT_EQ(next.Text_At(54, 19, 5), " AND ");
    EXPECT_EQ(next.Text_At(37, 21, 1), " ") << "the first menu is gone";
    EXPECT_EQ(Shot("closed").Text_At(54, 19, 5), "\xE2\x95\x90\xE2\x95\x90\xE2\x95\x90\xE2\x95\x90\xE2\x95\x90")
        << "the frame under the menu is back";
    EXPECT_EQ(result.application_logic, Search_Logic::OR);
    EXPECT_TRUE(toolkit::entry::Pop_Up.Auto_Menus);
}

}  // namespace
