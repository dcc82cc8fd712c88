#include "toolkit/entry/line_editor.h"

#include <algorithm>

#include "platform/console.h"
#include "platform/keyboard.h"
#include "toolkit/screen/coded_strings.h"
#include "toolkit/screen/key_reader.h"
#include "toolkit/screen/messages.h"
#include "toolkit/screen/video_access.h"

namespace toolkit::entry {

namespace scr = toolkit::screen;

Unit_State<Entry_Layer, Line_Editor_State> Line_Editor;

// N is clamped, so -3 gives an empty string and 300 gives 255 characters.
void Fill_String(std::string& S, int N, char Ch) { S.assign(static_cast<std::size_t>(std::clamp(N, 0, 255)), Ch); }

void Set_Edit_Cursor() {
    scr::Set_Cursor(Line_Editor.Insert_Mode ? scr::Screen.Normal_Cursor : scr::Screen.Block_Cursor);
}

void Show_Prompt() {
    if (!scr::Messages.Message_Line_On) return;
    if (scr::Keys.Key_Code == scr::Code_Bottom_Line && Line_Editor.Bottom_Line_Cycle)
        Line_Editor.Bottom_Line = scr::Messages.Label_Next.at(Line_Editor.Bottom_Line % 5);
    if (Line_Editor.Bottom_Line == 0) {
        const std::string& prompt = Field_Params.Prompt;
        scr::Messages.Message = prompt == std::string(1, No_Fill) ? std::string() : prompt;
        scr::Show_Status();
    } else {
        const auto& row = scr::Messages.Label_Rows.at(Line_Editor.Bottom_Line % 5);
        scr::Move_Block(row.data(), scr::Screen_Cell(25, 1), static_cast<uint16_t>(row.size()));
    }
}

bool Confirm_Abort() {
    scr::Messages.Message = "Abort";
    scr::Display_Message(scr::Msg_Verify);
    // Any answer other than a capital Y means editing goes on.
    return scr::Messages.Answer_Char == 'Y';
}

namespace {

char Upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }
char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Asked only for codes Act does not handle itself; a code that fails here is ignored and the loop
// reads another key.
bool Is_Leaving_Code(uint8_t code) {
    using namespace toolkit::screen;
    switch (code) {
        case Code_Abort:
        case Code_Clear:
        case Code_Restore:
        case Code_Exit:
        case Code_Caught:
        case Code_Enter:
        case Code_Grey_Minus:
        case Code_Grey_Plus: return true;
        default: return Is_Move_Code(code);
    }
}

// One visit of a subfield: the text, the cursor position (1-based) and the
// screen place it is drawn at.
class Line_Edit {
public:
    Line_Edit(int row, int column, int width, bool clear_on_type, Subfield_Record& subfield)
        : row_(row),
          column_(column),
          width_(std::clamp(width, 1, Max_Field_Text)),
          clear_on_type_(clear_on_type),
          sub_(subfield),
          text_(subfield.Text) {
        // Together with the cut in Put this keeps the text within width_, which the cursor
        // arithmetic relies on.
        if (static_cast<int>(text_.size()) > width_) text_.resize(width_);
    }

    void Run() {
        pos_ = sub_.Start_At_End ? End_Position() : 1;
        bool first = true;
        while (!leave_) {
            pc::Con().GotoXY(column_ + pos_ - 1, row_);
            if (Line_Editor.Retype_Pending) {
                Line_Editor.Retype_Pending = false;
                scr::Keys.Key_Code = scr::Code_Character;
                first = false;
            } else {
                scr::Get_Key();
            }
            Act(scr::Keys.Key_Code, first);
            first = first && stepped_over_literal_;
            stepped_over_literal_ = false;
        }
        sub_.Text = text_;
    }

private:
    int Length() const { return static_cast<int>(text_.size()); }
    // One past the text, or the last cell when the text is full: with width 5, "abc" gives 4 and
    // "abcde" gives 5.
    int End_Position() const { return Length() < width_ ? Length() + 1 : width_; }
    char At(int p) const { return p >= 1 && p <= Length() ? text_[p - 1] : ' '; }

    void Write(int from_pos, const std::string& s) const { scr::Write_Field_Text(s, column_ + from_pos - 1, row_); }

    void Act(uint8_t code, bool first) {
        using namespace toolkit::screen;
        switch (code) {
            case Code_Character: Type_Character(first); break;
            case Code_Case: Toggle_Case(); break;
            case Code_Insert_Blank: Put(' ', true, false); break;
            case Code_Delete_Char: Delete(1); break;
            case Code_Clear_To_End: Delete(width_ - pos_ + 1); break;
            case Code_Delete_Word: Delete_Word(); break;
            case Code_Home: pos_ = 1; break;
            case Code_End: pos_ = End_Position(); break;
            case Code_Word_Right: pos_ = Next_Word_Start(); break;
            case Code_Word_Left: pos_ = Previous_Word_Start(); break;
            case Code_Backspace: Backspace(); break;
            case Code_Cursor_Left:
                if (pos_ > 1)
                    --pos_;
                else
                    leave_ = true;
                break;
            case Code_Cursor_Right: Cursor_Right(); break;
            case Code_Insert_Toggle:
                Line_Editor.Insert_Mode = !Line_Editor.Insert_Mode;
                Set_Edit_Cursor();
                break;
            case Code_Bottom_Line: Show_Prompt(); break;
            default: leave_ = Is_Leaving_Code(code); break;
        }
    }

    void Type_Character(bool first) {
        uint8_t& ch = scr::Keys.Key_Char;
        if (Step_Over_Literal(static_cast<char>(ch))) return;
        if (Field_Params.Upper_Case) ch = static_cast<uint8_t>(Upper(static_cast<char>(ch)));
        if (first && clear_on_type_ && sub_.Subfield_Number == 1 && sub_.Class_Set.test(ch)) {
            if (sub_.Several_Subfields) {
                // The driver clears the whole field and comes back here,
                // where the same character is taken again.
                scr::Keys.Key_Code = scr::Code_Clear;
                Line_Editor.Retype_Pending = true;
                leave_ = true;
                return;
            }
            Delete(Length() - pos_ + 1);
        }
        Put(static_cast<char>(ch), Line_Editor.Insert_Mode, true);
    }

    // A pasted value holds the picture's literals where the picture has
    // them (12/31/99 in a date): the one the cursor stands behind, before
    // anything is typed into the subfield, is passed over without a word.
    // Keys typed on their own are refused as ever.
    bool Step_Over_Literal(char c) {
        const std::string& literals = sub_.Literals_Before;
        if (pos_ != 1 || typed_ || literals_passed_ >= literals.size() || c != literals[literals_passed_]) return false;
        if (pc::Last_Key_Batch() == 0) return false;
        ++literals_passed_;
        stepped_over_literal_ = true;
        return true;
    }

    // Under Upper_Case a capital stays as it is. Characters without case are rewritten unchanged,
    // and the cursor moves on either way.
    void Toggle_Case() {
        if (pos_ > Length()) return;
        char c = At(pos_);
        if (c >= 'a' && c <= 'z')
            c = Upper(c);
        else if (c >= 'A' && c <= 'Z' && !Field_Params.Upper_Case)
            c = Lower(c);
        Put(c, false, true);
    }

    // The common step of typing, case toggling and inserting a blank. Only a
    // key that advances can leave a full subfield: an inserted blank keeps
    // the cursor, and the editor, where they are, so the next character
    // typed goes on editing the text instead of starting the visit afresh.
    void Put(char c, bool inserting, bool advancing) {
        if (!sub_.Class_Set.test(static_cast<uint8_t>(c))) {
            scr::Messages.Message = " Illegal Character !";
            scr::Display_Message(scr::Msg_Timed);
            return;
        }
        if (Length() < pos_) {
            const int old_length = Length();
            text_ += c;
            Write(old_length + 1, std::string(1, c));
        } else if (inserting) {
            text_.insert(static_cast<std::size_t>(pos_ - 1), 1, c);
            if (Length() > width_) text_.resize(width_);  // the last character drops off
            Write(pos_, text_.substr(pos_ - 1));
        } else {
            text_[pos_ - 1] = c;
            Write(pos_, std::string(1, c));
        }
        typed_ = true;
        if (!advancing) return;
        if (pos_ < width_)
            ++pos_;
        else if (sub_.Leave_When_Full)
            leave_ = true;
    }

    // Removes up to n characters at the cursor and blanks the cells they
    // leave behind; the cursor stays.
    void Delete(int n) {
        if (n <= 0) return;
        if (pos_ <= Length()) text_.erase(static_cast<std::size_t>(pos_ - 1), static_cast<std::size_t>(n));
        const std::string rest = pos_ <= Length() ? text_.substr(pos_ - 1) : std::string();
        // The n extra blanks wipe the cells freed by the shift: deleting 2 at position 2 of "abcd"
        // writes "d" and two blanks over cells 2 to 4.
        Write(pos_, rest + std::string(static_cast<std::size_t>(n), ' '));
    }

    // Deletes up to the next word, blanks included: "ab cd" at 1 becomes "cd". An unmoved position
    // means there is no next place to go, so everything to the end is removed.
    void Delete_Word() {
        int w = Next_Word_Start();
        if (w == pos_) w = width_ + 1;
        Delete(w - pos_);
    }

    void Backspace() {
        if (pos_ > 1) {
            --pos_;
            Delete(1);
        } else if (sub_.Subfield_Number > 1) {
            leave_ = true;  // the driver deletes the previous subfield's last character
        }
    }

    // Only the last cell leads out of the subfield; behind a shorter text the cursor stops, so
    // "ab" in width 4 holds it at 3.
    void Cursor_Right() {
        if (pos_ >= width_)
            leave_ = true;
        else if (pos_ <= Length())
            ++pos_;
    }

    // First non-blank at or after p within the text, or none_found.
    int Non_Blank_From(int p, int none_found) const {
        for (int i = p; i <= Length(); ++i)
            if (At(i) != ' ') return i;
        return none_found;
    }

    // From a word it skips to the next one: "ab  cd" at 1 gives 5. If only blanks follow, it
    // returns the first of them. In the last word it gives the place behind the text, or stays
    // when the text fills the width.
    int Next_Word_Start() const {
        const int p = pos_;
        if (p > Length()) return p;
        if (At(p) == ' ') return Non_Blank_From(p, p);
        for (int q = p + 1; q <= Length(); ++q)
            if (At(q) == ' ') return Non_Blank_From(q + 1, q);
        return Length() < width_ ? Length() + 1 : p;
    }

    int Previous_Word_Start() const {
        int p = pos_;
        if (p <= 1) return p;
        // Standing on the first letter of a word, this step back is what carries the search into
        // the word before: in "ab cd", 4 leads to 1, while 5 leads to 4.
        if (At(p - 1) == ' ') --p;
        int q = p;
        while (At(q) == ' ' && q > 1) --q;
        if (q == 1) return 1;
        while (At(q) != ' ' && q > 1) --q;
        return At(q) == ' ' ? q + 1 : 1;
    }

    const int row_, column_, width_;
    const bool clear_on_type_;
    Subfield_Record& sub_;
    std::string text_;
    int pos_ = 1;
    bool leave_ = false;
    bool typed_ = false;                 // a character was put in this visit
    std::size_t literals_passed_ = 0;    // of Literals_Before, by a paste
    bool stepped_over_literal_ = false;  // the key just read was one of them
};

}  // namespace

// The caller's cursor shape is saved first and restored last, since both Set_Edit_Cursor and the
// insert key change it.
void Edit_Line(int Row, int Column, int Width, bool Clear_On_Type, Subfield_Record& Subfield) {
    uint16_t saved_shape = 0;
    scr::Get_Cursor_Shape(saved_shape);
    Set_Edit_Cursor();
    Show_Prompt();
    Line_Edit(Row, Column, Width, Clear_On_Type, Subfield).Run();
    scr::Set_Cursor(saved_shape);
}

}  // namespace toolkit::entry
