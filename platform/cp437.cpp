// Code page 437 to Unicode and back.
#include "platform/cp437.h"

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

namespace pc {

namespace {

// The index is the byte, so the order of the entries is the mapping, and Build_Reverse_Table
// derives the way back from it. Each entry holds exactly one character, and the literals must be
// stored as UTF-8 because they are decoded again there.
constexpr std::array<const char*, 256> Cp437_Table = {
    " ", "☺", "☻",  "♥", "♦", "♣", "♠", "•", "◘", "○", "◙", "♂", "♀",  "♪", "♫", "☼",       // 00
    "►", "◄", "↕",  "‼", "¶", "§", "▬", "↨", "↑", "↓", "→", "←", "∟",  "↔", "▲", "▼",       // 10
    " ", "!", "\"", "#", "$", "%", "&", "'", "(", ")", "*", "+", ",",  "-", ".", "/",       // 20
    "0", "1", "2",  "3", "4", "5", "6", "7", "8", "9", ":", ";", "<",  "=", ">", "?",       // 30
    "@", "A", "B",  "C", "D", "E", "F", "G", "H", "I", "J", "K", "L",  "M", "N", "O",       // 40
    "P", "Q", "R",  "S", "T", "U", "V", "W", "X", "Y", "Z", "[", "\\", "]", "^", "_",       // 50
    "`", "a", "b",  "c", "d", "e", "f", "g", "h", "i", "j", "k", "l",  "m", "n", "o",       // 60
    "p", "q", "r",  "s", "t", "u", "v", "w", "x", "y", "z", "{", "|",  "}", "~", "⌂",       // 70
    "Ç", "ü", "é",  "â", "ä", "à", "å", "ç", "ê", "ë", "è", "ï", "î",  "ì", "Ä", "Å",       // 80
    "É", "æ", "Æ",  "ô", "ö", "ò", "û", "ù", "ÿ", "Ö", "Ü", "¢", "£",  "¥", "₧", "ƒ",       // 90
    "á", "í", "ó",  "ú", "ñ", "Ñ", "ª", "º", "¿", "⌐", "¬", "½", "¼",  "¡", "«", "»",       // A0
    "░", "▒", "▓",  "│", "┤", "╡", "╢", "╖", "╕", "╣", "║", "╗", "╝",  "╜", "╛", "┐",       // B0
    "└", "┴", "┬",  "├", "─", "┼", "╞", "╟", "╚", "╔", "╩", "╦", "╠",  "═", "╬", "╧",       // C0
    "╨", "╤", "╥",  "╙", "╘", "╒", "╓", "╫", "╪", "┘", "┌", "█", "▄",  "▌", "▐", "▀",       // D0
    "α", "ß", "Γ",  "π", "Σ", "σ", "µ", "τ", "Φ", "Θ", "Ω", "δ", "∞",  "φ", "ε", "∩",       // E0
    "≡", "±", "≥",  "≤", "⌠", "⌡", "÷", "≈", "°", "∙", "·", "√", "ⁿ",  "²", "■", "\u00A0",  // F0
};

// The ASCII stand-ins, laid out as the table above.
constexpr std::array<char, 256> Ascii_Table = {
    ' ', '?', '?', '?', '?', '?', '?', '*',  '?', 'o', '?', '?', '?',  '?', '?', '?',  // 00
    '>', '<', '|', '!', '?', '?', '-', '|',  '^', 'v', '>', '<', '+',  '-', '^', 'v',  // 10
    ' ', '!', '"', '#', '$', '%', '&', '\'', '(', ')', '*', '+', ',',  '-', '.', '/',  // 20
    '0', '1', '2', '3', '4', '5', '6', '7',  '8', '9', ':', ';', '<',  '=', '>', '?',  // 30
    '@', 'A', 'B', 'C', 'D', 'E', 'F', 'G',  'H', 'I', 'J', 'K', 'L',  'M', 'N', 'O',  // 40
    'P', 'Q', 'R', 'S', 'T', 'U', 'V', 'W',  'X', 'Y', 'Z', '[', '\\', ']', '^', '_',  // 50
    '`', 'a', 'b', 'c', 'd', 'e', 'f', 'g',  'h', 'i', 'j', 'k', 'l',  'm', 'n', 'o',  // 60
    'p', 'q', 'r', 's', 't', 'u', 'v', 'w',  'x', 'y', 'z', '{', '|',  '}', '~', '?',  // 70
    'C', 'u', 'e', 'a', 'a', 'a', 'a', 'c',  'e', 'e', 'e', 'i', 'i',  'i', 'A', 'A',  // 80
    'E', '?', '?', 'o', 'o', 'o', 'u', 'u',  'y', 'O', 'U', '?', '?',  '?', '?', 'f',  // 90
    'a', 'i', 'o', 'u', 'n', 'N', 'a', 'o',  '?', '-', '-', '?', '?',  '!', '<', '>',  // A0
    '#', '#', '#', '|', '+', '+', '+', '+',  '+', '+', '|', '+', '+',  '+', '+', '+',  // B0
    '+', '+', '+', '+', '-', '+', '+', '+',  '+', '+', '+', '+', '+',  '-', '+', '+',  // C0
    '+', '+', '+', '+', '+', '+', '+', '+',  '+', '+', '+', '#', '#',  '#', '#', '#',  // D0
    '?', '?', '?', '?', '?', '?', '?', '?',  '?', '?', '?', '?', '?',  '?', '?', '?',  // E0
    '=', '?', '>', '<', '?', '?', '?', '~',  '?', '*', '*', '?', 'n',  '2', '#', ' ',  // F0
};

// The PC glyphs and characters 128-255 with their bytes, sorted by code
// point for the reverse look-up; built once.
using Reverse_Entry = std::pair<char32_t, uint8_t>;

// Turns Cp437_Table round by decoding each entry to its code point. Byte 0 is left out because it
// shows the same blank as byte 32.
std::vector<Reverse_Entry> Build_Reverse_Table() {
    std::vector<Reverse_Entry> entries;
    for (int byte = 1; byte < 256; ++byte) {
        // 127 is not skipped: its table entry is the house, not the ASCII control code, and so
        // needs a way back like the glyphs of 1-31.
        if (byte >= 32 && byte < 127) continue;  // ASCII maps to itself
        std::size_t pos = 0;
        entries.emplace_back(Decode_Utf8(Cp437_Table[byte], pos), static_cast<uint8_t>(byte));
    }
    // Look-alikes that other character sets use for the same PC characters.
    const Reverse_Entry look_alikes[] = {
        {U'\u03B2', 0xE1},  // Greek small beta, drawn as the PC's sharp s
        {U'\u03BC', 0xE6},  // Greek small mu, the PC's micro sign
        {U'\u2126', 0xEA},  // ohm sign, the PC's capital omega
        {U'\u2208', 0xEE},  // element of, the PC's epsilon
        {U'\u03D5', 0xED},  // phi symbol
        {U'\u2205', 0xED},  // empty set
    };
    // These work in one direction only: Greek beta is read as E1h, but E1h is still written as the
    // sharp s. Several code points may share a byte, as the last two share EDh, but a code point
    // should occur once.
    entries.insert(entries.end(), std::begin(look_alikes), std::end(look_alikes));
    // Pairs sort by code point first, the order that the binary search in Utf8_To_Cp437 depends
    // on.
    std::sort(entries.begin(), entries.end());
    return entries;
}

}  // namespace

// The lead byte tells the length and holds the top bits, and each following byte carries six more.
// U+00E9 gives C0h | 3 = C3h, then 80h | 29h = A9h. The value is not checked, so the caller passes
// a valid code point.
void Append_Utf8(std::string& out, char32_t code_point) {
    const char32_t cp = code_point;
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// The pointer is to a constant literal, so it stays valid for the whole run and is not to be
// freed. A uint8_t cannot index past the 256 entries.
const char* Cp437_To_Utf8(uint8_t byte) { return Cp437_Table[byte]; }

char Cp437_To_Ascii(uint8_t byte) { return Ascii_Table[byte]; }

int Utf8_To_Cp437(char32_t code_point) {
    // Control codes pass through here as well, so U+0001 and the smiley U+263A both give byte 1.
    if (code_point < 0x80) return static_cast<int>(code_point);
    // Built on the first character beyond ASCII; later calls share the finished table.
    static const std::vector<Reverse_Entry> reverse = Build_Reverse_Table();
    // The 0 is the lowest possible byte, so the search cannot land behind the wanted code point.
    // For U+00E9 it stops at the pair with byte 82h.
    const auto it = std::lower_bound(reverse.begin(), reverse.end(), Reverse_Entry{code_point, 0});
    // When the code point is absent, the search stops at the next larger one or at the end, so
    // both cases are tested, the end first.
    if (it == reverse.end() || it->first != code_point) return -1;
    return it->second;
}

// Needs pos < text.size(), as the lead byte is read unchecked. Every path moves pos on by at least
// one, so a loop over a text ends whatever bytes it holds.
char32_t Decode_Utf8(std::string_view text, std::size_t& pos) {
    const auto byte_at = [&](std::size_t i) { return static_cast<uint8_t>(text[i]); };
    const uint8_t lead = byte_at(pos);
    int length = 0;
    char32_t cp = 0;
    if (lead < 0x80) {
        ++pos;
        return lead;
    } else if ((lead & 0xE0) == 0xC0) {
        length = 2;
        cp = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        cp = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        cp = lead & 0x07;
    } else {
        // Reached by a continuation byte without a lead (80h-BFh) and by F8h-FFh, which start no
        // character.
        ++pos;
        return U'\uFFFD';
    }
    // Tested before the following bytes are read, so the loop below stays inside the text. A text
    // ending in E2h 94h yields U+FFFD twice: once for the cut-off lead, once for the stray
    // continuation byte.
    if (pos + length > text.size()) {
        ++pos;
        return U'\uFFFD';
    }
    for (int i = 1; i < length; ++i) {
        const uint8_t next = byte_at(pos + i);
        if ((next & 0xC0) != 0x80) {
            // Only the lead is given up, so a good character after it survives: C3h 41h gives
            // U+FFFD and then A.
            ++pos;
            return U'\uFFFD';
        }
        // Each step makes room for six more bits: C3h A9h starts with 3 and ends as (3 << 6) | 29h
        // = E9h.
        cp = (cp << 6) | (next & 0x3F);
    }
    // Overlong forms, surrogates and values past U+10FFFF are not characters.
    static constexpr char32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    // The table is indexed by length, so its first two entries are never used. C0h 80h decodes to
    // 0, below the 80h that two bytes must reach, and is refused.
    if (cp < smallest[length] || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) {
        ++pos;
        return U'\uFFFD';
    }
    pos += length;
    return cp;
}

std::string Cp437_String_To_Utf8(std::string_view bytes) {
    std::string out;
    // A lower bound only: box-drawing characters take three bytes each, so the string may still
    // grow.
    out.reserve(bytes.size());
    // Control codes turn into their glyphs here, so a line feed comes out as a picture character
    // and not as a line break.
    for (char ch : bytes) out += Cp437_To_Utf8(static_cast<uint8_t>(ch));
    return out;
}

std::string Utf8_String_To_Cp437(std::string_view utf8, char missing) {
    std::string out;
    std::size_t pos = 0;
    while (pos < utf8.size()) {
        // Decode_Utf8 moves pos on. Its U+FFFD has no entry in the reverse table, so malformed
        // input takes the same -1 path as an unknown character, and a broken sequence can give
        // several `missing` characters. Of the bytes written by Cp437_String_To_Utf8, only 0 comes
        // back changed, as 32.
        const int byte = Utf8_To_Cp437(Decode_Utf8(utf8, pos));
        out += byte < 0 ? missing : static_cast<char>(byte);
    }
    return out;
}

}  // namespace pc
