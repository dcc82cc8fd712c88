/*
 * Drives one on-screen entry field whose shape comes from a picture, a string mixing
 * character-class codes with literal characters. The picture is split into subfields, the value is
 * justified or padded to fit them and drawn, and then one subfield at a time is edited until a key
 * code ends the field. The value holds no literals; they are merged in only for drawing. Callers
 * fill Field_Params first and read the outcome from Key_Code and from the value, which can be
 * changed in place even when the field is only displayed.
 */
#include "toolkit/entry/entry_fields.h"

#include <algorithm>

#include "platform/console.h"
#include "platform/program.h"
#include "toolkit/entry/line_editor.h"
#include "toolkit/screen/coded_strings.h"
#include "toolkit/screen/form_view.h"
#include "toolkit/screen/key_reader.h"
#include "toolkit/screen/messages.h"

namespace toolkit::entry {

namespace scr = toolkit::screen;

// Shared with the other field types: Edit_Field reads Hide_Literals and Blank_Or_Full from here
// but leaves Field_Changed for its callers to set.
Unit_State<Entry_Layer, Entry_Field_State> Entry_Fields;

// Each run of one repeated class code becomes a subfield; a literal or a different code ends the
// run. Start counts from 1 within the value, Cell_Offset from 0 within the picture. The date
// picture, three pairs of digits split by '/', gives starts 1, 3, 5, offsets 0, 3, 6 and a
// Total_Width of 6. On false, Layout holds only the subfields found so far.
bool Parse_Picture(const std::string& Picture, Picture_Layout& Layout) {
    Layout = Picture_Layout{};
    const int cells = static_cast<int>(Picture.size());
    for (int i = 0; i < cells;) {
        const auto code = static_cast<uint8_t>(Picture[i]);
        if (!Is_Class_Code(code)) {
            ++i;
            continue;
        }
        if (static_cast<int>(Layout.Subfields.size()) == Max_Number_of_Subfields) return false;
        int run = 1;
        while (i + run < cells && static_cast<uint8_t>(Picture[i + run]) == code) ++run;
        Layout.Subfields.push_back({code, Layout.Total_Width + 1, run, i});
        Layout.Total_Width += run;
        i += run;
    }
    return true;
}

// The short form is byte 31, a repeat count, then the character to repeat: a count of 20 yields 20
// copies. The count is read as unsigned and capped at Max_Field_Text; anything else is returned as
// it came.
std::string Expand_Picture(const std::string& Picture) {
    if (Picture.size() != 3 || static_cast<uint8_t>(Picture[0]) != 31) return Picture;
    const int copies = std::min<int>(static_cast<uint8_t>(Picture[1]), Max_Field_Text);
    return std::string(static_cast<std::size_t>(copies), Picture[2]);
}

// Places the text between the first and last non-blank of S by Mode: 0 keeps its leading blanks, 1
// moves it left, 2 right, others centre it. A real Fill also forces the result to Width, so "7" in
// mode 2 with Fill '0' and Width 2 becomes "07". Blanks inside the text are kept.
void Justify(std::string& S, char Fill, int Width, int Mode) {
    const std::size_t first_pos = S.find_first_not_of(' ');
    const bool any = first_pos != std::string::npos;
    const int f = any ? static_cast<int>(first_pos) + 1 : 0;
    const int l = any ? static_cast<int>(S.find_last_not_of(' ')) + 1 : 0;
    const int n = any ? l - f + 1 : 0;
    int lead = 0;
    int length = 0;
    switch (Mode) {
        case 0:
            lead = f - 1;
            length = l;
            break;
        case 1:
            lead = 0;
            length = n;
            break;
        case 2:
            lead = Width - n;
            length = Width;
            break;
        default:
            // The last position less the first is one below the text's length, so an odd spare
            // cell goes to the left: 5 characters in a Width of 10 get a lead of 3.
            lead = (Width - (l - f)) / 2;
            length = n + lead;
            break;
    }
    if (Fill == No_Fill)
        Fill = ' ';
    else
        length = Width;
    // The lead is negative for blank text in mode 0 (-1) and for right-justified text wider than
    // Width.
    lead = std::max(lead, 0);
    length = std::max(length, 0);
    std::string result(static_cast<std::size_t>(length), Fill);
    // Text that would reach past the result's length is cut there.
    for (int k = 0; k < n && lead + k < length; ++k) result[lead + k] = S[f - 1 + k];
    S = result;
}

void Blank_Field() {
    pc::Con().Text_Attr = Field_Params.Blank_Attr;
    if (scr::Field_Output.Output_Mode == 0) pc::Con().GotoXY(Field_Params.Column, Field_Params.Row);
    scr::Write_Plain(std::string(static_cast<std::size_t>(std::max<int>(Field_Params.Width, 0)), ' '),
                     Field_Params.Column);
}

// Maps a form row to its screen row, or 0 when it is scrolled out of view. With First_Row 5, form
// row 7 lands on View_Top + 2.
int Field_Row(int First_Row, int Form_Row) {
    const int r = Form_Row - First_Row;
    return (r >= 0 && r < scr::View.View_Rows) ? scr::View.View_Top + r : 0;
}

namespace {

// Codes that leave the field unchanged as its exit code, but only once the value validates. Enter
// and the cursor keys are handled apart because they are translated first.
bool Is_Validated_Exit(uint8_t code) {
    return code == scr::Code_Exit || code == scr::Code_Caught || code == scr::Code_Grey_Minus ||
           code == scr::Code_Grey_Plus || scr::Is_Move_Code(code);
}

bool All_Blank(const std::string& s) { return s.find_first_not_of(' ') == std::string::npos; }

// One call of the field driver.
class Field_Edit {
public:
    Field_Edit(std::string& value, bool confirm, bool clear_on_type)
        : value_(value), confirm_(confirm), clear_on_type_(clear_on_type) {}

    void Run() {
        // Set before the switch because Blank_Field takes its width from here.
        Field_Params.Width = static_cast<int16_t>(Field_Params.Picture.size());
        const scr::Field_Display_Mode mode = scr::Field_Output.Display_Mode;
        switch (mode) {
            case scr::Display_Blank_Area: Blank_Field(); return;
            case scr::Display_Normal: pc::Con().Text_Attr = Field_Params.Normal_Attr; break;
            case scr::Display_Blank_Attr: pc::Con().Text_Attr = Field_Params.Blank_Attr; break;
            default: pc::Con().Text_Attr = Field_Params.Edit_Attr; break;
        }
        if (!Parse_Picture(Field_Params.Picture, layout_)) {
            scr::Messages.Message = "Too many subfields. Read about _Max_Number_of_Subfields.";
            scr::Display_Message(scr::Msg_Notice);
            pc::Halt(0);
        }
        Shape_Value();
        // Copied after shaping, so Abort and Restore bring back the justified or padded text.
        entry_value_ = value_;
        blanks_.assign(static_cast<std::size_t>(layout_.Total_Width), ' ');
        Draw(mode == scr::Display_Edit);
        // A picture of literals only has nothing to edit.
        if (mode == scr::Display_Edit && !layout_.Subfields.empty()) {
            Edit_Subfields();
            pc::Con().Text_Attr = Field_Params.Normal_Attr;
            Draw(false);
        }
        // Undoes the temporary blank fill from Shape_Value, so the caller finds its own setting
        // again and an untouched blank field comes back empty rather than as a row of spaces.
        if (fill_was_n_) {
            Field_Params.Fill_Char = No_Fill;
            if (value_ == blanks_) value_.clear();
        }
    }

private:
    bool Several() const { return layout_.Subfields.size() > 1; }
    int Last() const { return static_cast<int>(layout_.Subfields.size()); }
    // Subfields are numbered from 1 throughout this class.
    const Subfield_Layout& Sub(int j) const { return layout_.Subfields[j - 1]; }

    std::string Subfield_Text(int j) const {
        const Subfield_Layout& s = Sub(j);
        return static_cast<int>(value_.size()) >= s.Start ? value_.substr(s.Start - 1, s.Width) : std::string();
    }

    void Shape_Value() {
        if (!Several()) {
            const int width = layout_.Subfields.empty() ? 0 : Sub(1).Width;
            value_.resize(std::min<std::size_t>(value_.size(), width));
            Justify(value_, Field_Params.Fill_Char, width, Field_Params.Justify_Mode);
            return;
        }
        // Several subfields sit at fixed positions in the value, so each must keep its full width.
        // A blank fill makes Justify pad to that width, which No_Fill would not.
        if (Field_Params.Fill_Char == No_Fill) {
            fill_was_n_ = true;
            Field_Params.Fill_Char = ' ';
        }
        value_.resize(static_cast<std::size_t>(layout_.Total_Width), ' ');
    }

    // Justifies a subfield's text and puts it back into the value.
    void Store(int j, std::string text) {
        const Subfield_Layout& s = Sub(j);
        Justify(text, Field_Params.Fill_Char, s.Width, Field_Params.Justify_Mode);
        if (!Several()) {
            value_ = text;
            return;
        }
        text.resize(static_cast<std::size_t>(s.Width), ' ');
        value_.replace(static_cast<std::size_t>(s.Start - 1), static_cast<std::size_t>(s.Width), text);
    }

    void Draw(bool editing) const {
        const std::string& picture = Field_Params.Picture;
        // Literals stay visible during editing, even over a blank value.
        const bool hide = !editing && Entry_Fields.Hide_Literals && All_Blank(value_);
        std::string image(picture.size(), ' ');
        for (std::size_t i = 0; i < picture.size(); ++i)
            if (!Is_Class_Code(static_cast<uint8_t>(picture[i])) && !hide) image[i] = picture[i];
        for (int j = 1; j <= Last(); ++j) {
            std::string text = Subfield_Text(j);
            text.resize(static_cast<std::size_t>(Sub(j).Width), ' ');
            image.replace(static_cast<std::size_t>(Sub(j).Cell_Offset), text.size(), text);
        }
        scr::Write_Field_Text(image, Field_Params.Column, Field_Params.Row);
    }

    // A text without blanks passes. With Blank_Or_Full set, a wholly blank subfield passes and a
    // partly blank one fails; otherwise blanks pass only if the class itself admits them.
    bool Subfield_Fails(int j) const {
        const std::string text = Several() ? Subfield_Text(j) : value_;
        if (text.find(' ') == std::string::npos) return false;
        if (Entry_Fields.Blank_Or_Full.at(j)) return !All_Blank(text);
        return !Class_Set(Sub(j).Class_Code).test(' ');
    }

    bool Valid() {
        bool valid = true;
        // An empty or all-blank value never compares greater than blanks_, so Blank_Allowed alone
        // decides it.
        if (!(value_ > blanks_)) {
            valid = Field_Params.Blank_Allowed;
        } else {
            for (int j = 1; j <= Last() && valid; ++j) {
                // Justifies again before checking, since a subfield the user never visited has
                // only been padded so far.
                Store(j, Several() ? Subfield_Text(j) : value_);
                valid = !Subfield_Fails(j);
            }
        }
        if (!valid) {
            scr::Messages.Message = "Incomplete";
            scr::Display_Message(scr::Msg_Timed);
        }
        return valid;
    }

    // Ends the field with code when it validates; otherwise editing goes on
    // in the same subfield from its first position.
    bool Finish_If_Valid(uint8_t code) {
        if (!Valid()) {
            scr::Keys.Key_Code = scr::Code_None;
            return false;
        }
        scr::Keys.Key_Code = code;
        return true;
    }

    Subfield_Record Prepare(int j) const {
        // Still the code that ended the previous subfield, so moving back by Backspace or Cursor
        // Left puts the cursor at the end of the earlier subfield.
        const uint8_t previous = scr::Keys.Key_Code;
        const bool came_back = previous == scr::Code_Backspace || previous == scr::Code_Cursor_Left;
        Subfield_Record rec;
        if (!Several() || j == Last()) {
            rec.Leave_When_Full = Field_Params.Auto_Exit;
            rec.Start_At_End = false;
        } else {
            rec.Leave_When_Full = true;
            rec.Start_At_End = came_back;
        }
        rec.Several_Subfields = Several();
        rec.Subfield_Number = static_cast<int16_t>(j);
        rec.Class_Set = Class_Set(Sub(j).Class_Code);
        rec.Text = Subfield_Text(j);
        // Picks out the literals between the previous subfield and this one: for the date's second
        // subfield, one cell from offset 2, the "/".
        const int literals_from = j > 1 ? Sub(j - 1).Cell_Offset + Sub(j - 1).Width : 0;
        rec.Literals_Before = Field_Params.Picture.substr(static_cast<std::size_t>(literals_from),
                                                          static_cast<std::size_t>(Sub(j).Cell_Offset - literals_from));
        return rec;
    }

    void Edit_Subfields() {
        int j = 1;
        // A key left over from before the field would otherwise make Prepare start at the wrong
        // end.
        scr::Keys.Key_Code = scr::Code_None;
        for (bool done = false; !done;) {
            Subfield_Record rec = Prepare(j);
            Edit_Line(Field_Params.Row, Field_Params.Column + Sub(j).Cell_Offset, Sub(j).Width, clear_on_type_, rec);
            // Stored before the code is acted on, so validation and moves see the new text.
            Store(j, rec.Text);
            Draw(true);
            done = Act_On_Code(j);
        }
    }

    // Acts on the code that ended the line editor in subfield j, moving j
    // when editing goes on elsewhere; true when the field is done.
    bool Act_On_Code(int& j) {
        bool done = false;
        // A reference, so changes here are what the next Prepare or the caller sees.
        uint8_t& code = scr::Keys.Key_Code;
        // Typing filled the subfield: on to the next one, or out of the field
        // after the last.
        if (code == scr::Code_Character) {
            if (j < Last()) {
                ++j;
                code = scr::Code_None;
            } else {
                code = scr::Code_Next_Field;
            }
        }
        switch (code) {
            case scr::Code_Enter: done = Finish_If_Valid(scr::Code_Next_Field); break;
            case scr::Code_Cursor_Left:
                if (j > 1)
                    --j;
                else
                    done = Finish_If_Valid(scr::Code_Previous_Field);
                break;
            case scr::Code_Cursor_Right:
                if (j < Last())
                    ++j;
                else
                    done = Finish_If_Valid(scr::Code_Next_Field);
                break;
            case scr::Code_Backspace: {
                // Requires j above 1. Backing out of the date's second subfield erases index 1 + 2
                // - 2 = 1, the last character of the first.
                --j;
                value_[static_cast<std::size_t>(Sub(j).Start + Sub(j).Width - 2)] = ' ';
                Draw(true);
                break;
            }
            case scr::Code_Abort:
                if (!confirm_ || Confirm_Abort()) {
                    done = true;
                    value_ = entry_value_;
                }
                break;
            case scr::Code_Restore:
                value_ = entry_value_;
                Draw(true);
                j = 1;
                break;
            case scr::Code_Clear:
                // Several subfields need the full row of blanks to keep their positions; a single
                // one may be empty.
                value_ = Several() ? blanks_ : std::string();
                Draw(true);
                j = 1;
                break;
            default:
                if (Is_Validated_Exit(code)) done = Finish_If_Valid(code);
                break;
        }
        return done;
    }

    std::string& value_;
    const bool confirm_;
    const bool clear_on_type_;
    Picture_Layout layout_;
    std::string entry_value_;
    std::string blanks_;
    bool fill_was_n_ = false;
};

}  // namespace

void Edit_Field(std::string& Value, bool Confirm, bool Clear_On_Type) {
    Field_Edit(Value, Confirm, Clear_On_Type).Run();
}

void Edit_Text(std::string& Value) {
    // The expanded picture stays in Field_Params after the call.
    Field_Params.Picture = Expand_Picture(Field_Params.Picture);
    const std::string on_entry = Value;
    Edit_Field(Value, true, true);
    // Justification counts as a change too: "AB  " cut to "AB" sets this without any typing.
    Entry_Fields.Field_Changed = Value != on_entry;
}

}  // namespace toolkit::entry
