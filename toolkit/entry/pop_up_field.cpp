/*
 * Draws, blanks or edits a field whose value is an index into a list of choices. Edit_Choice picks
 * the path by Display_Mode. Unless the area is only blanked, Get_Choices first fills the shared
 * Pop_Up.Choices, which drawing, menu and letter lookup then read. For editing, Choice_Edit loops:
 * each turn draws the choice, takes one key code from the open menu or straight from the keyboard,
 * and lets Act_On_Key decide whether the field is left. Both sources report through
 * scr::Keys.Key_Code, which on leaving is also the exit code.
 */
#include "toolkit/entry/pop_up_field.h"

#include <algorithm>

#include "platform/console.h"
#include "toolkit/entry/entry_fields.h"
#include "toolkit/entry/field_params.h"
#include "toolkit/entry/line_editor.h"
#include "toolkit/entry/menu_engine.h"
#include "toolkit/screen/coded_strings.h"
#include "toolkit/screen/key_reader.h"
#include "toolkit/screen/messages.h"
#include "toolkit/screen/video_access.h"

namespace toolkit::entry {

namespace scr = toolkit::screen;

Unit_State<Entry_Layer, Pop_Up_State> Pop_Up;

namespace {

constexpr char Blank_First_Choice[] = " \\";

// Splits the list at each backslash; false when it holds more choices than
// Max_Pop_Up_Entries.
bool Parse_Choices(const std::string& list, std::vector<std::string>& choices) {
    choices.clear();
    std::size_t start = 0;
    for (;;) {
        // Tested before each choice is stored, so 44 choices pass and a 45th fails. An empty list
        // still gives one empty choice, and so does the text after a trailing backslash.
        if (static_cast<int>(choices.size()) == Max_Pop_Up_Entries) return false;
        const std::size_t end = list.find(Choice_Separator, start);
        const std::size_t length = (end == std::string::npos ? list.size() : end) - start;
        choices.push_back(list.substr(start, std::min<std::size_t>(length, Max_Choice_Length)));
        if (end == std::string::npos) return true;
        start = end + 1;
    }
}

// The working data of one Edit_Choice call in Display_Mode 0.
struct Choice_Edit {
    // Refers to the caller's variable, so each step is visible there at once; entry_value is the
    // copy that abort and restore go back to.
    uint16_t& index;
    int entry_value;
    bool prompt_defaulted = false;
    bool menu_open = false;
    Menu_Place place;
    bool done = false;

    int Count() const { return static_cast<int>(Pop_Up.Choices.size()); }
    std::bitset<64> Menu_Exits() const;
    void Run_Menu();
    void Read_Key();
    void Take_Character();
    void Act_On_Key();
    void Run();
};

// Codes that the menu hands back to Act_On_Key instead of handling them itself. Left and Right are
// among them only with one column; with more they are needed to move within the grid. Each code
// must be below 64, or set() throws.
std::bitset<64> Choice_Edit::Menu_Exits() const {
    std::bitset<64> exits;
    for (int code : {scr::Code_Abort, scr::Code_Next_Field, scr::Code_Auto_Pop_Up})
        exits.set(static_cast<std::size_t>(code));
    for (int code = scr::Code_Previous_Field; code <= scr::Code_Move_Down; ++code)
        exits.set(static_cast<std::size_t>(code));
    if (Pop_Up.Pop_Up_Columns == 1) {
        exits.set(scr::Code_Left);
        exits.set(scr::Code_Right);
    }
    return exits;
}

void Choice_Edit::Run_Menu() {
    const auto& palette = scr::Screen.Palette;
    Menu_Request request;
    request.Entries = Pop_Up.Choices;
    request.Cols = Pop_Up.Pop_Up_Columns;
    request.Hot_Style = Pop_Up.Pop_Up_Style;
    request.Frame_Attr = palette[38];
    request.Text_Attr = palette[39];
    request.Bar_Attr = palette[40];
    request.Hot_Attr = palette[41];
    request.Footer_Attr = palette[38];
    request.Row = Field_Params.Row;
    request.Column = Field_Params.Column;
    request.Width = Field_Params.Width;
    request.Exits = Menu_Exits();
    // The page indicator is wanted only when the choices overflow one page: with one column 22
    // choices fit and 23 do not. With two columns even the full 44 fit.
    request.Footer = Pop_Up.Pop_Up_Columns * Menu_Page_Rows < Count() ? Page_Indicator_Footer : "";
    request.Hint_Mode = prompt_defaulted ? 1 : 0;
    // The menu counts entries from 1 and index counts from 0, hence the +1 here and the -1 when
    // the selection is taken back.
    place.Selection = index + 1;
    Menu_Engine(request, place);

    uint8_t& code = scr::Keys.Key_Code;
    // These come back only from a one-column menu. Arrow_Map turns them into the code that the
    // current Arrow_Mode gives them; its columns count from Code_Up.
    if (code == scr::Code_Left || code == scr::Code_Right)
        code = scr::Arrow_Map[static_cast<std::size_t>(scr::Keys.Arrow_Mode)][code - scr::Code_Up];
    // Esc closes just the menu here. Clearing the code keeps Act_On_Key from seeing Code_Exit and
    // leaving the field, and the next turn reads keys directly. Auto_Menus stays on, so the menu
    // opens again at the next field.
    if (code == scr::Code_Exit && !Pop_Up.Keep_Pop_Up) {
        menu_open = false;
        code = scr::Code_None;
        Show_Prompt();
    }
    // Other codes take over the highlighted entry, even when a move key ended the menu. After the
    // codes listed here the highlight is dropped and index stays as it was.
    if (code != scr::Code_None && code != scr::Code_Abort && code != scr::Code_Exit && code != scr::Code_Auto_Pop_Up)
        index = static_cast<uint16_t>(place.Selection - 1);
}

void Choice_Edit::Read_Key() {
    pc::Con().GotoXY(Field_Params.Column + Field_Params.Width - 1, Field_Params.Row);
    scr::Get_Key();
}

// Space steps to the next choice; a selection letter picks its choice and
// leaves the field.
void Choice_Edit::Take_Character() {
    uint8_t& code = scr::Keys.Key_Code;
    const uint8_t typed = scr::Capital(scr::Keys.Key_Char);
    scr::Keys.Key_Char = typed;
    if (typed == ' ') {
        // Wraps from the last choice to the first: with 3 choices, index 2 gives (2 + 1) % 3 = 0.
        // Count() is not 0 here, since Edit_Choice starts no edit on an empty list.
        index = static_cast<uint16_t>((index + 1) % Count());
        if (Field_Params.Space_Returns) {
            code = scr::Code_Same_Field;
            done = true;
        }
        return;
    }
    // The position in Pop_Up_Letters is the index: with "YN", N is found at 1 and picks the second
    // choice. If a letter occurs twice, the first place counts.
    const std::size_t place_in_letters = Pop_Up.Pop_Up_Letters.find(static_cast<char>(typed));
    // A letter beyond the last choice picks nothing.
    if (place_in_letters != std::string::npos && static_cast<int>(place_in_letters) < Count()) {
        index = static_cast<uint16_t>(place_in_letters);
        code = scr::Code_Next_Field;
        done = true;
    }
}

void Choice_Edit::Act_On_Key() {
    uint8_t& code = scr::Keys.Key_Code;
    switch (code) {
        case scr::Code_Character: Take_Character(); break;
        case scr::Code_Auto_Pop_Up:
            // With the menu closed, Alt-M always opens it, even if Auto_Menus is still on because
            // Esc had closed the menu. With it open, Alt-M switches automatic menus off and brings
            // the field's prompt back.
            if (!menu_open) {
                Pop_Up.Auto_Menus = true;
            } else {
                Pop_Up.Auto_Menus = !Pop_Up.Auto_Menus;
                Show_Prompt();
            }
            menu_open = Pop_Up.Auto_Menus;
            break;
        case scr::Code_Cursor_Left:
            code = scr::Code_Previous_Field;
            done = true;
            break;
        case scr::Code_Cursor_Right:
            code = scr::Code_Next_Field;
            done = true;
            break;
        case scr::Code_Abort:
            // If the user declines, done stays false and editing goes on with the current index.
            if (Confirm_Abort()) {
                index = static_cast<uint16_t>(entry_value);
                done = true;
            }
            break;
        case scr::Code_Restore: index = static_cast<uint16_t>(entry_value); break;
        case scr::Code_Bottom_Line: Show_Prompt(); break;
        case scr::Code_Enter:
            code = scr::Code_Next_Field;
            done = true;
            break;
        case scr::Code_Exit:
        case scr::Code_Caught: done = true; break;
        default: done = scr::Is_Move_Code(code); break;
    }
}

void Choice_Edit::Run() {
    if (Field_Params.Prompt.empty()) {
        Field_Params.Prompt = Choice_Help_Line();
        prompt_defaulted = true;
    }
    scr::Set_Cursor(scr::Hidden_Cursor);
    // Skipped when the menu opens at once and the prompt is the default one, because Run_Menu then
    // asks the menu for its own hint line.
    if (!(Pop_Up.Auto_Menus && prompt_defaulted)) Show_Prompt();
    menu_open = Pop_Up.Auto_Menus;
    while (!done) {
        Show_Choice(index, Field_Params.Edit_Attr);
        if (menu_open)
            Run_Menu();
        else
            Read_Key();
        Act_On_Key();
    }
    // Compares values, not keystrokes: stepping right round the list back to the start counts as
    // unchanged.
    Entry_Fields.Field_Changed = index != entry_value;
    Show_Choice(index, Field_Params.Normal_Attr);
    scr::Set_Cursor(scr::Screen.Block_Cursor);
}

// Gets the choices for this call from the picture, Pop_Up_List or the last
// call; a blank first choice is taken out when the field may not be blank
// and the index is past it.
// False after the too-many notice.
bool Get_Choices(uint16_t& index, bool& blank_taken_out) {
    // Source 2 uses Pop_Up.Choices as the last successful parse left it, with no blank choice
    // taken out.
    if (Pop_Up.Pop_Up_Source == 2) return true;
    if (Pop_Up.Pop_Up_Source == 0) Pop_Up.Pop_Up_List = Field_Params.Picture;
    if (Pop_Up.Pop_Up_List.size() > Max_Pop_Up_List) Pop_Up.Pop_Up_List.resize(Max_Pop_Up_List);
    std::string list = Pop_Up.Pop_Up_List;
    // Index 0 means the blank choice is the current value, so it has to stay in the list to be
    // shown.
    const bool strip = list.starts_with(Blank_First_Choice) && !Field_Params.Blank_Allowed && index > 0;
    if (strip) list.erase(0, list.find(Choice_Separator) + 1);
    // Parsed into a local list first, so that a list with too many choices leaves Pop_Up.Choices
    // untouched.
    std::vector<std::string> choices;
    if (!Parse_Choices(list, choices)) {
        scr::Messages.Message = "You must increase Max_Pop_Up_Entries in s-M";
        scr::Display_Message(scr::Msg_Notice);
        scr::Keys.Key_Code = scr::Code_Next_Field;
        return false;
    }
    // Pop_Up_List keeps its blank first choice: it is taken out for this
    // call only, and a caller that keeps the list must find it whole.
    Pop_Up.Choices = std::move(choices);
    if (strip) {
        // Keeps index on the same choice: in " \AND\OR" OR is 2, in "AND\OR" it is 1. Edit_Choice
        // adds the 1 again at the end.
        index -= 1;
        blank_taken_out = true;
    }
    return true;
}

}  // namespace

void Reset_Pop_Up() {
    Pop_Up.Pop_Up_Source = 0;
    Pop_Up.Pop_Up_Letters.clear();
    Pop_Up.Pop_Up_Columns = 1;
    Pop_Up.Pop_Up_Style = 0;
}

std::string Choice_Help_Line() {
    // Byte 0 with attribute 0, an escape that takes no cell. It is built by count because a plain
    // literal would end at its first zero byte.
    const std::string mark(2, '\0');
    return " " + mark + "Space Bar" + mark + "-Next item    " + mark + "Alt-M" + mark + "-Automatic menus";
}

void Show_Choice(int Index, uint8_t Attr) {
    const int width = std::max<int>(0, Field_Params.Width);
    std::string text;
    // An index outside the list draws a blank field.
    if (Index >= 0 && Index < static_cast<int>(Pop_Up.Choices.size()))
        text = Pop_Up.Choices[static_cast<std::size_t>(Index)];
    text.resize(static_cast<std::size_t>(width), ' ');
    pc::Con().Text_Attr = Attr;
    scr::Write_Field_Text(text, Field_Params.Column, Field_Params.Row);
}

void Edit_Choice(uint16_t& Index) {
    const scr::Field_Display_Mode mode = scr::Field_Output.Display_Mode;
    if (mode == scr::Display_Blank_Area) {
        Blank_Field();
    } else {
        bool blank_taken_out = false;
        if (Get_Choices(Index, blank_taken_out) && !Pop_Up.Choices.empty()) {
            // Brings an index past the end into range, for example 5 with 3 choices becomes 2. The
            // test for an empty list must come first, as it prevents a division by zero.
            Index = static_cast<uint16_t>(Index % Pop_Up.Choices.size());
            if (mode == scr::Display_Normal || mode == scr::Display_Blank_Attr) {
                Show_Choice(Index, mode == scr::Display_Normal ? Field_Params.Normal_Attr : Field_Params.Blank_Attr);
            } else {
                Choice_Edit edit{Index, Index};
                edit.Run();
            }
            if (blank_taken_out) Index += 1;
        }
    }
    // Runs in each display mode and after the too-many notice too, so settings made for one field
    // do not reach the next unless Keep_Pop_Up is set.
    if (!Pop_Up.Keep_Pop_Up) Reset_Pop_Up();
}

}  // namespace toolkit::entry
