/*
 * Shows the text in Messages.Message on the message line or in a three-row box, and builds the
 * rows of function-key labels. Display_Message hides the cursor, picks the way by type and brings
 * the cursor back. Both ways work on the message itself, adding colours and perhaps a suffix, so
 * it should be set afresh before the next call. A box covers part of the screen until its delay
 * ends or an answer is in Messages.Answer_Char, then the covered rows return. Colours come from
 * Screen.Palette, which Show_Status changes for the length of one call.
 */
#include "toolkit/screen/messages.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "platform/console.h"
#include "platform/keyboard.h"
#include "platform/sound.h"
#include "platform/video.h"
#include "toolkit/screen/box_images.h"
#include "toolkit/screen/coded_strings.h"
#include "toolkit/screen/form_view.h"
#include "toolkit/screen/key_reader.h"
#include "toolkit/screen/settings_block.h"
#include "toolkit/screen/video_access.h"

namespace toolkit::screen {

namespace {

using namespace std::string_literals;

constexpr int Line_Limit = 80;
// The frame and its blanks add 4 columns, so 76 visible characters make a box 80 wide, the most
// that the image in Show_Box can hold.
constexpr int Box_Limit = 76;
constexpr std::size_t Cut_Length = 39;
constexpr int Box_Rows = 3;
constexpr unsigned Beep_Hz = 80;
constexpr uint8_t Notice_Attr = 0x4F;

// An escape with attribute 0, marking where the colour is to change. It takes no cell, so a text
// measures the same before and after the colours are filled in.
const std::string Placeholder = "\0\0"s;
const std::string Yes_No_Suffix =
    " ("s + Placeholder + "Y" + Placeholder + "/" + Placeholder + "N" + Placeholder + ")?";
const std::string Esc_Hint = " Press "s + Placeholder + "ESC" + Placeholder;

// The four entries are indexes into Screen.Palette, looked up when the message is shown, so a
// palette change takes effect at the next message.
struct Message_Type {
    const std::string* suffix;
    uint8_t style;
    const char* title;
    int frame_entry, text_entry, title_entry, hilite_entry;
    bool accepts_esc;
};

// Types 1..6; type 0 is the message line.
const Message_Type Box_Types[7] = {
    {nullptr, 0, "", 0, Message_Text_Entry, 0, Message_Hilite_Entry, false},
    {nullptr, 1, "", 2, 3, 2, 2, false},
    {&Yes_No_Suffix, 1, "Verify", 10, 11, 12, 13, false},
    {&Yes_No_Suffix, 1, "Verify", 10, 11, 12, 13, true},
    {&Esc_Hint, 2, "Notice", 5, 6, 7, 8, true},
    {nullptr, 2, "Select", 15, 16, 17, 18, false},
    {nullptr, 2, "Select", 15, 16, 17, 18, true},
};

// first_scan is the scan code of key 1; the other nine follow it directly. The prefix stands in
// front of the digit 1 only.
struct Key_Row_Kind {
    int first_scan;
    char prefix;
    int number_entry, label_entry;
};

const Key_Row_Kind Key_Rows[5] = {
    {0, ' ', 0, 0}, {59, ' ', 24, 25}, {84, 'S', 26, 27}, {94, 'C', 28, 29}, {104, 'A', 30, 31},
};

std::string& Text() { return Messages.Message; }

void Cut_To_Capacity() {
    // Counts bytes, escapes included, and can therefore cut an escape in half.
    if (Text().size() > Message_Capacity) Text().resize(Message_Capacity);
}

// An escape byte with no attribute after it shows nothing, but TextLen
// then counts every byte of the text as visible, which would size a box
// wider than the screen. Drops it when the text ends in one.
void Drop_Lone_Escape() {
    std::size_t at = 0;
    while (at < Text().size()) at += Text()[at] == '\0' ? 2 : 1;
    // The walk takes two bytes for an escape and one for a character, so it oversteps the end only
    // if the last byte is a lone escape: "A", 0 goes from 0 to 1 to 3.
    if (at > Text().size()) Text().pop_back();
}

// A message too long to show is reported on the console's first line,
// then shown cut.
void Check_Length(int limit) {
    if (TextLen(Text()) <= limit) return;
    pc::Console& con = pc::Con();
    con.GotoXY(1, 1);
    con.ClrEol();
    con.Text_Attr = Notice_Attr;
    con.Write("String in _Message is too long for proc Display_Message. Hit any key.");
    Keys.Key_Char = static_cast<uint8_t>(pc::Read_Key_Word() & 0xFF);
    // The cut counts bytes and takes the end of the text, including a suffix already added. An
    // escape split here is removed by Drop_Lone_Escape afterwards.
    if (Text().size() > Cut_Length) Text().resize(Cut_Length);
}

// Starts the text in the type's colour; placeholders switch between the
// highlight and the text colour, highlight first.
void Fill_Placeholders(const Message_Type& type) {
    const uint8_t text_attr = Screen.Palette[type.text_entry];
    const uint8_t hilite_attr = Screen.Palette[type.hilite_entry];
    Text().insert(0, {'\0', static_cast<char>(text_attr)});
    // The two bytes just inserted can push the text over its capacity. The cut may leave half an
    // escape, so the order of these two calls matters.
    Cut_To_Capacity();
    Drop_Lone_Escape();
    // A colour of 0 is replaced, because writing 0 would leave the placeholder as it was and the
    // search below would find it again without end.
    const char normal = static_cast<char>(text_attr != 0 ? text_attr : 0x07);
    const char hilite = static_cast<char>(hilite_attr != 0 ? hilite_attr : 0x0F);
    bool on = false;
    for (std::size_t at = Text().find(Placeholder); at != std::string::npos; at = Text().find(Placeholder)) {
        on = !on;
        Text()[at + 1] = on ? hilite : normal;
    }
}

void Show_Line() {
    if (!Messages.Message_Line_On) return;
    Check_Length(Line_Limit);
    Fill_Placeholders(Box_Types[Msg_Line]);
    // Padding to 80 wipes what an earlier, longer message left on the row.
    Write_Coded(Screen_Address(), 80, Messages.Message_Row, 1, 80, Text());
}

void Pause_For_Reading() {
    Beep();
    const double length = static_cast<double>(Text().size());
    // The pause grows with the length in bytes, escapes included: 40 bytes wait Message_Ms() + 1
    // and 80 bytes twice Message_Ms() + 1.
    pc::Delay(static_cast<unsigned>(length / 80 * 2 * Message_Ms() + 1));
}

void Wait_For_Answer(const Message_Type& type) {
    // Get_Key overwrites Key_Code, and the caller may still need the code it had before the box.
    // Key_Char is not put back.
    const uint8_t kept_code = Keys.Key_Code;
    // Only the first five letters fit the answer set.
    const std::string answers = Messages.Answer_Keys.substr(0, Answer_Keys_Capacity);
    for (;;) {
        Get_Key();
        // Typed letters are compared as capitals, so Answer_Keys must hold capitals. If it is
        // empty, only an accepted Esc ends the wait.
        Messages.Answer_Char = static_cast<uint8_t>(std::toupper(Keys.Key_Char));
        if (Keys.Key_Code == Code_Exit && type.accepts_esc) {
            Messages.Answer_Char = 0;
            break;
        }
        // The code is tested because Key_Char may be a scan code: Shift-F6 has 59h, which is also
        // the letter "Y".
        if (Keys.Key_Code == Code_Character &&
            answers.find(static_cast<char>(Messages.Answer_Char)) != std::string::npos)
            break;
    }
    Keys.Key_Code = kept_code;
}

void Show_Box(int type_number) {
    const Message_Type& type = Box_Types[type_number];
    // A timed box refuses the key just read. When that key came in a paste
    // or a burst, the rest of it goes: each of its keys would cost a box of
    // its own. Keys typed on their own stay for after the box.
    if (type_number == Msg_Timed) pc::Drop_Key_Batch();
    // The suffix goes on before the length check and the colouring, so that it counts towards the
    // width and its placeholders are filled too.
    if (type.suffix) Text() += *type.suffix;
    Cut_To_Capacity();
    Check_Length(Box_Limit);
    Fill_Placeholders(type);

    const std::string lines[1] = {Text()};
    uint8_t image[2 * 80 * Box_Rows];
    int16_t width = 0;
    uint16_t size = 0;
    Build_Box_Image(lines, type.style, ' ', Screen.Palette[type.frame_entry], Screen.Palette[type.text_entry],
                    type.title, "", Screen.Palette[type.title_entry], 0, width, size, image);

    // The platform counts the cursor from 0, Place_Box from 1.
    const int cursor_col = pc::Video().cursor_col + 1;
    const int cursor_row = pc::Video().cursor_row + 1;
    int box_row = 0, box_col = 0;
    // With three rows, the box goes under the cursor down to cursor row 21 (rows 22 to 24) and
    // above it from row 22 on (rows 19 to 21).
    Place_Box(Box_Rows, width, 25, 80, 1, 1, cursor_row, cursor_col, 1, box_row, box_col);

    uint8_t saved_rows[Box_Rows * pc::Row_Bytes];
    // Saves full screen rows, so putting them back does not depend on the box's column or width.
    Move_Block(Screen_Cell(box_row, 1), saved_rows, sizeof saved_rows);
    Move_Rect(image, width, 1, 1, Box_Rows, width, Screen_Address(), 80, box_row, box_col);

    // Replaces the caller's answer set, and "YN" stays there after the box is gone.
    if (type_number == Msg_Verify || type_number == Msg_Verify_Esc) Messages.Answer_Keys = "YN";
    if (type_number == Msg_Timed)
        Pause_For_Reading();
    else
        Wait_For_Answer(type);
    Move_Block(saved_rows, Screen_Cell(box_row, 1), sizeof saved_rows);
}

std::string Key_Row_Text(const Key_Row_Kind& kind, bool& has_keys) {
    const auto colour = [](int entry) { return "\0"s + static_cast<char>(Screen.Palette[entry]); };
    std::string text;
    has_keys = false;
    for (int j = 1; j <= 10; ++j) {
        const uint8_t code = Scan_Key_Map[static_cast<std::size_t>(kind.first_scan + j - 1)];
        // A key that has a code but no label still makes the row count as used.
        if (code != 0) has_keys = true;
        text += colour(kind.number_entry);
        // Two characters for the number and six for the label, ten times over, fill the 80 cells.
        text += j == 10 ? "10"s : std::string{j == 1 ? kind.prefix : ' ', static_cast<char>('0' + j)};
        text += colour(kind.label_entry);
        text += code < Labelled_Codes ? std::string(Key_Labels[code]) : std::string(6, ' ');
    }
    return text;
}

}  // namespace

Unit_State<Screen_Layer, Message_State> Messages;

// A type outside 0 to 6 shows nothing.
void Display_Message(int type) {
    const uint16_t kept_cursor = Screen.Current_Cursor;
    Set_Cursor(Hidden_Cursor);
    if (type == Msg_Line)
        Show_Line();
    else if (type >= Msg_Timed && type <= Msg_Select_Esc)
        Show_Box(type);
    Set_Cursor(kept_cursor);
}

void Show_Status() {
    const uint8_t kept_text = Screen.Palette[Message_Text_Entry];
    const uint8_t kept_hilite = Screen.Palette[Message_Hilite_Entry];
    // Show_Line takes its colours from these two palette entries, so the status colours stand in
    // for them during the call. The old values must be put back, or later messages would appear in
    // the status colours.
    Screen.Palette[Message_Text_Entry] = View.Status_Attr;
    Screen.Palette[Message_Hilite_Entry] = View.Status_Hilite_Attr;
    // A text of 20 visible characters gets 30 blanks in front; one of 79 or more gets none.
    const int blanks = (80 - TextLen(Text())) / 2;
    if (blanks > 0) Text().insert(0, static_cast<std::size_t>(blanks), ' ');
    Cut_To_Capacity();
    Display_Message(Msg_Line);
    Screen.Palette[Message_Text_Entry] = kept_text;
    Screen.Palette[Message_Hilite_Entry] = kept_hilite;
}

void Please_Wait() {
    Text() = " Please wait ...";
    Display_Message(Msg_Line);
}

void Beep() {
    pc::Sound(Beep_Hz);
    pc::Ring_Bell();
    pc::Delay(Beep_Ms());
    pc::No_Sound();
}

// Label_Next is a chain through the rows that have keys, starting at entry 0 and ended by a 0. If
// rows 1 and 3 have keys, entry 0 holds 1, entry 1 holds 3 and entry 3 holds 0.
void Build_Key_Rows(std::initializer_list<int> excluded) {
    int previous = 0;
    for (int k = 1; k <= 4; ++k) {
        // An excluded row keeps its old cells and is left out of the chain.
        if (std::find(excluded.begin(), excluded.end(), k) != excluded.end()) continue;
        bool has_keys = false;
        const std::string text = Key_Row_Text(Key_Rows[k], has_keys);
        // A row without keys is still written, but the chain passes it by.
        Write_Coded(Messages.Label_Rows[static_cast<std::size_t>(k)].data(), 80, 1, 1, 0, text);
        if (has_keys) {
            Messages.Label_Next[static_cast<std::size_t>(previous)] = static_cast<uint8_t>(k);
            previous = k;
        }
    }
    // Ends the chain at the last row with keys; with none, entry 0 itself becomes 0.
    Messages.Label_Next[static_cast<std::size_t>(previous)] = 0;
}

}  // namespace toolkit::screen
