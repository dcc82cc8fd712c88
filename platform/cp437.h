// The PC character set (code page 437) and Unicode.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace pc {

// UTF-8 text of a code page 437 byte: 0 shows as a blank, 1-31 and 127 as
// the PC's glyphs (smileys, card suits, arrows, house), 128-255 as the
// accented letters, box drawing, Greek and mathematical signs of the PC.
const char* Cp437_To_Utf8(uint8_t byte);

// The plain ASCII stand-in of a code page 437 byte, for terminals that cannot
// show UTF-8: always one printable byte (32-126). Printable ASCII stays
// itself and 0 is a blank; box-drawing corners and junctions become +,
// horizontal lines -, vertical lines |; shades and blocks #; arrows and
// triangles ^ v < >; bullets *; the triple bar =; accented letters their
// plain letter; glyphs without an ASCII form '?'.
char Cp437_To_Ascii(uint8_t byte);

// The code page 437 byte of a Unicode character, -1 when it has none.
// ASCII (0-127) maps to itself; the PC glyphs of 1-31 and 127 map back to
// their bytes; a few look-alikes (Greek beta and mu, ohm sign, element-of)
// map to the PC character drawn for them.
int Utf8_To_Cp437(char32_t code_point);

// Whole strings: bytes to UTF-8, and UTF-8 to bytes (characters without a
// code page 437 byte, and malformed UTF-8, become `missing`).
std::string Cp437_String_To_Utf8(std::string_view bytes);
std::string Utf8_String_To_Cp437(std::string_view utf8, char missing = '?');

// Decodes one UTF-8 character at text[pos] and advances pos past it.
// Malformed or truncated input yields U+FFFD and advances one byte.
char32_t Decode_Utf8(std::string_view text, std::size_t& pos);

// Appends the UTF-8 form of a code point.
void Append_Utf8(std::string& out, char32_t code_point);

}  // namespace pc
