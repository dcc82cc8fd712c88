/*
 * Turns control characters and malformed UTF-8 bytes into printable escapes, in one pass that
 * decodes a character at a time and then copies its original bytes or writes them out as escapes.
 */
#include "platform/escaped_text.h"

#include <cstdint>

#include "platform/cp437.h"

namespace pc {

namespace {

void Append_Hex(std::string& out, uint8_t byte) {
    static constexpr char Digits[] = "0123456789abcdef";
    out += "\\x";
    out += Digits[byte >> 4];
    out += Digits[byte & 0x0F];
}

}  // namespace

std::string Escape_Controls(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::size_t start = pos;
        const char32_t character = Decode_Utf8(text, pos);
        // A genuine U+FFFD takes three bytes in UTF-8 (EF BF BD), so one that consumed a single
        // byte stands for a bad byte.
        const bool malformed = character == U'\uFFFD' && pos == start + 1;
        if (character == 0x1B) {
            out += "\\e";
        } else if (character < 0x20 || (character >= 0x7F && character <= 0x9F) || malformed) {
            for (std::size_t i = start; i < pos; ++i) Append_Hex(out, static_cast<uint8_t>(text[i]));
        } else {
            out.append(text.substr(start, pos - start));
        }
    }
    return out;
}

}  // namespace pc
