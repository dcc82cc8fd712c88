/*
 * Holds the shared field description and decides which characters a picture's class codes accept.
 * The sets are built once, on the first Class_Set call, and later calls return references into
 * that table.
 */
#include "toolkit/entry/field_params.h"

#include <array>

namespace toolkit::entry {

const Field_Params_Record Default_Field_Params{};

Unit_State<Entry_Layer, Field_Params_Record> Field_Params{[] { return Default_Field_Params; }};

void Reset_Field_Params() { Field_Params = Default_Field_Params; }

// Character values from 11 up are therefore literals in a picture.
bool Is_Class_Code(uint8_t picture_char) { return picture_char < Class_Count; }

namespace {

Char_Set Range(char first, char last) {
    Char_Set set;
    // The counter is an int, so a range ending at 255 would still terminate.
    for (int c = static_cast<uint8_t>(first); c <= static_cast<uint8_t>(last); ++c) set.set(c);
    return set;
}

Char_Set Chars(const char* list) {
    Char_Set set;
    for (; *list != '\0'; ++list) set.set(static_cast<uint8_t>(*list));
    return set;
}

std::array<Char_Set, Class_Count + 1> Build_Class_Sets() {
    const Char_Set letters = Range('A', 'Z') | Range('a', 'z');
    const Char_Set digits = Range('0', '9');
    std::array<Char_Set, Class_Count + 1> sets;
    sets[Class_Any].set();
    sets[Class_Letters] = letters;
    sets[Class_Identifier] = letters | digits | Chars("_");
    sets[Class_Printable] = Range(' ', '~');
    sets[Class_Digits] = digits;
    // Accepting a blank also lets a partly filled subfield pass the field driver's validation,
    // unless Blank_Or_Full forbids it.
    sets[Class_Blank_Digits] = digits | Chars(" ");
    sets[Class_Signed] = digits | Chars(" +-");
    sets[Class_Decimal] = digits | Chars(" +-.");
    sets[Class_Hex] = digits | Range('A', 'F') | Range('a', 'f');
    sets[Class_Octal] = Range('0', '7');
    sets[Class_Yes_No] = Chars("YNyn");
    // The last entry stays empty: the set of a code that is no class.
    return sets;
}

}  // namespace

const Char_Set& Class_Set(uint8_t class_code) {
    static const std::array<Char_Set, Class_Count + 1> sets = Build_Class_Sets();
    // Codes of 11 and above share the empty last entry, which keeps the index in bounds.
    return sets[Is_Class_Code(class_code) ? class_code : Class_Count];
}

}  // namespace toolkit::entry
