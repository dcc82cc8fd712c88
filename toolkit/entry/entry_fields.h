// Entry fields built from pictures of subfields: the field driver, the text
// field, justification, blanking and the form-row helper.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "toolkit/entry/entry_layer.h"
#include "toolkit/entry/field_params.h"

namespace toolkit::entry {

struct Entry_Field_State {
    bool Field_Changed = false;  // value on return differs from the value on entry
    bool Hide_Literals = true;   // a blank field not being edited hides its literals
    // Per subfield number 1..5 (entry 0 unused): a subfield holding a blank
    // must be entirely blank.
    std::array<bool, Max_Number_of_Subfields + 1> Blank_Or_Full{};
};

extern Unit_State<Entry_Layer, Entry_Field_State> Entry_Fields;

// One subfield of a parsed picture.
struct Subfield_Layout {
    uint8_t Class_Code = 0;
    int Start = 1;        // first value position, 1-based
    int Width = 0;        // cells
    int Cell_Offset = 0;  // offset of its first cell from Column, literals counted
};

// A picture divided into subfields; Total_Width is T, the value's length.
struct Picture_Layout {
    std::vector<Subfield_Layout> Subfields;
    int Total_Width = 0;
};

// Splits a picture into its subfields. Returns false when it has more than
// Max_Number_of_Subfields (Layout then holds the first five).
bool Parse_Picture(const std::string& Picture, Picture_Layout& Layout);

// The compact picture 31, N, C stands for N copies of C; any other picture
// is returned as it is.
std::string Expand_Picture(const std::string& Picture);

// Edits a text field described by Field_Params (compact pictures allowed).
// Leaves the exit code in Key_Code and sets Field_Changed.
void Edit_Text(std::string& Value);

// The field driver. Confirm: Abort asks Confirm_Abort first. Clear_On_Type:
// the first-key rule of Edit_Line.
void Edit_Field(std::string& Value, bool Confirm, bool Clear_On_Type);

// Trims S and places it within Width: Mode 0 as typed, 1 left, 2 right,
// 3 centred. Fill "N" pads with nothing; any other Fill pads to Width.
void Justify(std::string& S, char Fill, int Width, int Mode);

// Paints Width blanks in Blank_Attr at the field's place.
void Blank_Field();

// Screen row of a form row in the current view, 0 when it is not on view.
int Field_Row(int First_Row, int Form_Row);

}  // namespace toolkit::entry
