/*
 * Runs the search form: unpacks a cell image, draws the current values into it, shows it and then
 * edits one field at a time on the screen. Run_Query_Form collects pointers to the strings and
 * choices, so the field editors work directly on the caller's variables and the kept Query_Form
 * lines. Describe_Field passes a field's settings through the shared te::Field_Params, so it has
 * to come before Run_Field. The key code in ts::Keys then decides which field follows or whether
 * the form ends. The joined lines and the logic are worked out after that, whichever key ended it.
 */
#include "viewer/query_form.h"

#include <array>
#include <string_view>

#include "toolkit/entry/date_field.h"
#include "toolkit/entry/entry_fields.h"
#include "toolkit/entry/field_params.h"
#include "toolkit/entry/pop_up_field.h"
#include "toolkit/saved_block.h"
#include "toolkit/screen/coded_strings.h"
#include "toolkit/screen/form_view.h"
#include "toolkit/screen/key_reader.h"
#include "toolkit/screen/messages.h"
#include "toolkit/screen/video_access.h"
#include "viewer/viewer_startup.h"

namespace viewer {

namespace ts = toolkit::screen;
namespace te = toolkit::entry;

namespace {

// The packed image; tools/pack_form_image.py writes it from the cell layout.
const std::vector<uint8_t> Packed_Form = {
#include "viewer/query_form_image.inc"
};

enum class Field_Kind : uint8_t { Text, Date, Choice };

struct Form_Field {
    int form_row;  // body row of the image
    int column;    // screen column of the first cell
    Field_Kind kind;
    // Read only for text fields; the date and choice rows hold 0.
    int cells;  // cells of a text field's picture
    bool auto_exit;
    std::string_view prompt;
};

constexpr uint8_t Field_Normal_Attr = 0x70;
constexpr uint8_t Field_Edit_Attr = 0x0A;
constexpr uint8_t Name_Normal_Attr = 0x1E;
constexpr uint8_t Name_Edit_Attr = 0x0F;
constexpr uint8_t Around_Form_Attr = 30;  // yellow on blue
constexpr std::string_view Choice_Picture = "AND\\OR";
constexpr int Name_Field = 1;               // the database name, in colours of its own
constexpr int Application_Logic_Field = 8;  // field 9 is the keyword logic

// Field number n is entry n - 1, and the next-field key moves in this order. Run_Field finds its
// target by the same number, so moving or adding a row also means changing the target list in
// Run_Query_Form and the field number constants above.
const std::array<Form_Field, Form_Fields> Fields = {{
    {2, 35, Field_Kind::Text, 8, true, "Enter the name of the .NDX file from which to search  (ALL=BLANK)"},
    {4, 22, Field_Kind::Text, 40, true, "Enter up to 10 application/program names or GENERAL if unknown"},
    {5, 22, Field_Kind::Text, 40, true, "Enter up to 10 application names"},
    {7, 22, Field_Kind::Text, 40, true, "Enter up to 10 different keywords or SHOWKEYS for a list of all available."},
    {8, 22, Field_Kind::Text, 40, true, "Enter up to 10 different keywords"},
    {10, 22, Field_Kind::Date, 0, true, "Enter a date to show all topics from this date to present.  (ALL=Blank)"},
    {13, 22, Field_Kind::Text, 40, true, "Enter any portion of the title if known.  Otherwise, leave it blank"},
    {15, 37, Field_Kind::Choice, 0, false, "AND means all application words must be found.  OR requires only one."},
    {15, 53, Field_Kind::Choice, 0, false, "AND means all keywords must be found.  OR requires only one."},
}};

// What the fields edit, by field number 1..9 (index 0 unused).
struct Field_Targets {
    // Entries 8 and 9 stay null as well: they are choice fields, for which Run_Field uses the two
    // pointers below.
    std::array<std::string*, Form_Fields + 1> text{};
    uint16_t* application_choice = nullptr;
    uint16_t* keyword_choice = nullptr;
};

// The compact picture "N cells of class 0": any character in every cell.
std::string Plain_Picture(int cells) { return std::string{char(31), char(cells), char(0)}; }

// The number indexes the table directly and must be 1 to 9: 2 takes Fields[1], at image row 4 and
// screen column 22 with 40 cells. The reset comes first because the date field sets no picture and
// would otherwise inherit that of the field before it.
void Describe_Field(int number) {
    const Form_Field& field = Fields[number - 1];
    te::Reset_Field_Params();
    te::Field_Params_Record& params = te::Field_Params;
    params.Row = static_cast<int16_t>(te::Field_Row(1, field.form_row));
    params.Column = static_cast<int16_t>(field.column);
    params.Normal_Attr = number == Name_Field ? Name_Normal_Attr : Field_Normal_Attr;
    params.Edit_Attr = number == Name_Field ? Name_Edit_Attr : Field_Edit_Attr;
    params.Auto_Exit = field.auto_exit;
    params.Prompt = std::string(field.prompt);
    if (field.kind == Field_Kind::Text) params.Picture = Plain_Picture(field.cells);
    if (field.kind == Field_Kind::Choice) params.Picture = std::string(Choice_Picture);
    ts::View.Field_Image_Ofs = ts::Image_Row_Ofs(field.form_row);
}

// Serves both for drawing a value and for editing it; the modes the caller puts in
// ts::Field_Output beforehand tell the two apart.
void Run_Field(int number, const Field_Targets& targets) {
    switch (Fields[number - 1].kind) {
        case Field_Kind::Text: te::Edit_Text(*targets.text[number]); break;
        case Field_Kind::Date: te::Edit_Date(*targets.text[number]); break;
        case Field_Kind::Choice:
            te::Edit_Choice(number == Application_Logic_Field ? *targets.application_choice : *targets.keyword_choice);
            break;
    }
}

// Copies the edited field's cells from the screen back into its image row.
void Field_To_Image(int form_row) {
    const te::Field_Params_Record& params = te::Field_Params;
    // Both sides count columns from 1, but the image starts at screen column 6, so screen column
    // 22 becomes image column 22 - 6 + 1 = 17.
    ts::Move_Rect(ts::Screen_Address(), 80, params.Row, params.Column, 1, params.Width,
                  ts::View.Image_Seg + ts::View.Body_Ofs, ts::View.Image_Width, form_row,
                  params.Column - ts::View.View_Left + 1);
}

// The view keeps a bare pointer, so the image must live as long as the view is in use. With no
// head or foot rows the body begins at offset 0 and its 20 lines fill the view exactly.
void Set_Up_View(uint8_t* image) {
    ts::View.View_Top = Form_Top;
    ts::View.View_Left = Form_Left;
    ts::View.Image_Width = Form_Width;
    ts::View.View_Rows = Form_Height;
    ts::View.Head_Rows = 0;
    ts::View.Foot_Rows = 0;
    ts::View.View_Shadow = false;
    ts::View.Image_Seg = image;
    ts::View.Body_Ofs = 0;
    ts::View.Body_Lines = Form_Height;
    ts::View.Status_Attr = 7;
    ts::View.Status_Hilite_Attr = 15;
    ts::View.Attr_Map = ts::Identity_Map;
}

// Paints every field's value into the image.
void Draw_Values_Into_Image(const Field_Targets& targets) {
    for (int number = 1; number <= Form_Fields; ++number) {
        Describe_Field(number);
        ts::Field_Output.Display_Mode = ts::Display_Normal;
        ts::Field_Output.Output_Mode = 3;
        Run_Field(number, targets);
        ts::Reset_Output();
    }
}

// A loop driven by the shared key code: the move cases only change the field number and set
// Code_Same_Field, and the next pass edits that field. The code found after the editor returns
// selects the pass that follows.
void Edit_Fields(const Field_Targets& targets) {
    int current = 1;
    uint8_t& code = ts::Keys.Key_Code;
    // Starting from field 1 with a move to the next one opens the form on field 2, the first
    // application line, rather than on the database name.
    code = ts::Code_Next_Field;
    for (;;) {
        switch (code) {
            case ts::Code_Same_Field:
                Describe_Field(current);
                ts::Field_Output.Display_Mode = ts::Display_Edit;
                ts::Field_Output.Output_Mode = 0;
                Run_Field(current, targets);
                // Must run before the next Describe_Field, which resets the row, column and width
                // it reads.
                Field_To_Image(Fields[current - 1].form_row);
                ts::Reset_Output();
                break;
            case ts::Code_Abort:
            case ts::Code_Exit:
            // All three codes end the form alike; nothing is restored here, so the targets keep
            // what the editors left in them.
            case ts::Code_Caught: return;
            case ts::Code_Next_Field:
                current = ts::Next_Cyclic(current, Form_Fields);
                code = ts::Code_Same_Field;
                break;
            case ts::Code_Previous_Field:
                current = ts::Prev_Cyclic(current, Form_Fields);
                code = ts::Code_Same_Field;
                break;
            default: code = ts::Code_Same_Field; break;
        }
    }
}

void Run_Form(const Field_Targets& targets) {
    // Has to be taken before Set_Up_View overwrites the shared view with this form's settings and
    // a pointer to the local image.
    const toolkit::Saved_Block saved_view(ts::View);
    // Two bytes for each cell: 62 * 20 * 2 = 2480.
    std::array<uint8_t, Form_Width * Form_Height * 2> image{};
    Set_Up_View(image.data());
    ts::Unpack_Image(Packed_Form.data(), image.data(), static_cast<int>(Packed_Form.size()));
    ts::Please_Wait();
    // Needs the unpacked image, and comes before Show_View so that the form appears with its
    // values already filled in.
    Draw_Values_Into_Image(targets);
    ts::Clear_Screen(Around_Form_Attr);
    ts::Show_View(1);
    Edit_Fields(targets);
    ts::Reset_Output();
}

// The blank keeps the last word of one line apart from the first word of the next. Two empty lines
// give " ", which the query loop tests for; two full lines of 40 give 81 characters, cut to 80.
std::string Joined_Lines(const std::string& first, const std::string& second) {
    return (first + " " + second).substr(0, 80);
}

Search_Logic Logic_Of(uint16_t choice) { return choice == 1 ? Search_Logic::OR : Search_Logic::AND; }

}  // namespace

const std::vector<uint8_t>& Query_Form_Image() { return Packed_Form; }

Unit_State<Viewer_Layer, Query_Form_Values> Query_Form;

void Run_Query_Form(std::string& database_name, std::string& application_line, std::string& keyword_line,
                    std::string& date, std::string& title, Search_Logic& application_logic,
                    Search_Logic& keyword_logic) {
    // Only the first query starts with empty lines, date and title. The database name and the two
    // choices are left alone, and later queries reopen with the earlier entries.
    if (Viewer.Search_Count == 0) {
        Query_Form = Query_Form_Values{};
        date.clear();
        title.clear();
    }
    Field_Targets targets;
    targets.text = {nullptr,
                    &database_name,
                    &Query_Form.Application_Line_1,
                    &Query_Form.Application_Line_2,
                    &Query_Form.Keyword_Line_1,
                    &Query_Form.Keyword_Line_2,
                    &date,
                    &title,
                    nullptr,
                    nullptr};
    targets.application_choice = &Viewer.Application_Choice;
    targets.keyword_choice = &Viewer.Keyword_Choice;
    Run_Form(targets);
    application_line = Joined_Lines(Query_Form.Application_Line_1, Query_Form.Application_Line_2);
    keyword_line = Joined_Lines(Query_Form.Keyword_Line_1, Query_Form.Keyword_Line_2);
    application_logic = Logic_Of(Viewer.Application_Choice);
    keyword_logic = Logic_Of(Viewer.Keyword_Choice);
}

}  // namespace viewer
