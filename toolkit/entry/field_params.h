// The description of the entry field being edited, the character classes a
// subfield may accept, and the subfield record the field driver hands to
// the line editor.
#pragma once

#include <bitset>
#include <cstdint>
#include <string>

#include "toolkit/entry/entry_layer.h"

namespace toolkit::entry {

// A field is divided into at most this many subfields.
inline constexpr int Max_Number_of_Subfields = 5;

// Capacity of Prompt, Picture and a subfield's text.
inline constexpr int Max_Field_Text = 80;

// "N" as Fill_Char: trim the value instead of filling it; "N" as Prompt:
// an empty bottom line.
inline constexpr char No_Fill = 'N';

struct Field_Params_Record {
    std::string Prompt;          // shown on the bottom line while editing
    std::string Picture;         // one character per cell: class codes and literals
    char Fill_Char = No_Fill;    // fills each subfield to its width
    uint8_t Normal_Attr = 0x74;  // field shown but not edited, and after it is left
    uint8_t Edit_Attr = 0x4F;    // field being edited
    uint8_t Blank_Attr = 0x1E;   // Display_Mode 2, and blanking the field's area
    bool Blank_Allowed = true;   // an entirely blank field passes validation
    int16_t Row = 0;             // screen row
    int16_t Column = 0;          // screen column of the first cell
    int16_t Width = 3;           // cells; Edit_Field sets it from Picture
    bool Auto_Exit = false;      // typing into the very last position ends the field
    bool Space_Returns = false;  // choice field only
    uint8_t Justify_Mode = 0;    // 0 as typed, 1 left, 2 right, 3 centred
    bool Upper_Case = true;      // typed letters become capitals
};

// The constant defaults; callers restore them before describing each field.
extern const Field_Params_Record Default_Field_Params;

// The one field description of the toolkit.
extern Unit_State<Entry_Layer, Field_Params_Record> Field_Params;

// Field_Params := Default_Field_Params.
void Reset_Field_Params();

// A set of characters 0..255.
using Char_Set = std::bitset<256>;

// Class codes 0..10 as written in a picture.
inline constexpr int Class_Count = 11;
enum Char_Class : uint8_t {
    Class_Any = 0,           // every character
    Class_Letters = 1,       // A..Z, a..z
    Class_Identifier = 2,    // letters, digits, "_"
    Class_Printable = 3,     // blank to "~"
    Class_Digits = 4,        // 0..9
    Class_Blank_Digits = 5,  // blank and digits
    Class_Signed = 6,        // blank, "+", "-", digits
    Class_Decimal = 7,       // blank, "+", "-", ".", digits
    Class_Hex = 8,           // digits, A..F, a..f
    Class_Octal = 9,         // 0..7
    Class_Yes_No = 10,       // Y, N, y, n
};

// True for a picture character that is a class code (0..10).
bool Is_Class_Code(uint8_t picture_char);

// The characters a class accepts; an empty set for a code that is no class.
const Char_Set& Class_Set(uint8_t class_code);

// What the field driver tells the line editor about one subfield.
struct Subfield_Record {
    bool Start_At_End = false;       // cursor starts just behind the text
    bool Leave_When_Full = false;    // typing or case toggling in the last cell leaves
    bool Several_Subfields = false;  // the field has more than one subfield
    int16_t Subfield_Number = 1;     // 1-based
    Char_Set Class_Set;              // characters the subfield accepts
    std::string Text;                // current contents, at most 80 characters
    // The picture's literals between the previous subfield and this one: a
    // paste that holds them where they stand in the picture steps over them.
    std::string Literals_Before;
};

}  // namespace toolkit::entry
