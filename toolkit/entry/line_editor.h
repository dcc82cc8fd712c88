// The line editor that edits one subfield in place on the screen, and the
// small routines every field type shares: the prompt on the bottom line,
// the abort question, string filling and the insert/overwrite cursor.
#pragma once

#include <cstdint>
#include <string>

#include "toolkit/entry/entry_layer.h"
#include "toolkit/entry/field_params.h"

namespace toolkit::entry {

// Editing state that persists across fields and calls.
struct Line_Editor_State {
    bool Insert_Mode = false;       // typed characters are inserted, else overwrite
    bool Retype_Pending = false;    // take Key_Char again as a freshly typed key
    uint8_t Bottom_Line = 0;        // 0 the prompt, k > 0 key-label row k
    bool Bottom_Line_Cycle = true;  // key code 9 steps Bottom_Line along Label_Next
};

extern Unit_State<Entry_Layer, Line_Editor_State> Line_Editor;

// Edits Subfield.Text in place at (Row, Column), Width cells wide (1..80).
// Clear_On_Type enables the first-key rule: a valid first character typed
// into subfield 1 clears the field. On return Key_Code holds the code that
// ended the editing.
void Edit_Line(int Row, int Column, int Width, bool Clear_On_Type, Subfield_Record& Subfield);

// Refreshes the bottom screen line: the field's prompt or a key-label row;
// on key code 9 steps to the next row first.
void Show_Prompt();

// Asks "Abort (Y/N)?"; true when the answer is Y.
bool Confirm_Abort();

// S := N copies of Ch.
void Fill_String(std::string& S, int N, char Ch);

// Underline cursor in insert mode, block cursor in overwrite mode.
void Set_Edit_Cursor();

}  // namespace toolkit::entry
