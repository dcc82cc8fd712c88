// Code page 437 and UTF-8: every byte has a distinct character that maps
// back, the PC glyphs of the control bytes, and UTF-8 decoding limits.
#include "platform/cp437.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

TEST(Cp437, EveryByteRoundTripsThroughUnicode) {
    std::set<std::string> seen;
    // Starts at 1 because byte 0 shows as the same blank as byte 20 hex and would fail the check
    // for distinct characters. The counter is an int, since a uint8_t could not reach 256.
    for (int byte = 1; byte < 256; ++byte) {
        const std::string utf8 = pc::Cp437_To_Utf8(static_cast<uint8_t>(byte));
        std::size_t pos = 0;
        const char32_t cp = pc::Decode_Utf8(utf8, pos);
        // Decode_Utf8 moves pos past what it read, so ending at the size proves that the string
        // held exactly one character.
        EXPECT_EQ(pos, utf8.size()) << "one character for byte " << byte;
        EXPECT_EQ(pc::Utf8_To_Cp437(cp), byte) << "byte " << byte;
        // insert reports false in second when the string is already in the set, which means that
        // two bytes share a character.
        EXPECT_TRUE(seen.insert(utf8).second) << "byte " << byte << " shares " << utf8;
    }
    EXPECT_STREQ(pc::Cp437_To_Utf8(0), " ") << "byte 0 shows as a blank";
}

TEST(Cp437, KnownCharacters) {
    struct Case {
        uint8_t byte;
        const char* utf8;
    };
    // Byte FF is a no-break space rather than a plain one; that keeps it apart from byte 20 hex,
    // so it can map back.
    for (const Case& c :
         {Case{0x01, "☺"}, Case{0x03, "♥"}, Case{0x0F, "☼"},     Case{0x10, "►"}, Case{0x1B, "←"}, Case{0x1F, "▼"},
          Case{0x41, "A"}, Case{0x7F, "⌂"}, Case{0x80, "Ç"},     Case{0x9E, "₧"}, Case{0xB0, "░"}, Case{0xBA, "║"},
          Case{0xC4, "─"}, Case{0xC9, "╔"}, Case{0xDB, "█"},     Case{0xE1, "ß"}, Case{0xE6, "µ"}, Case{0xF9, "∙"},
          Case{0xFA, "·"}, Case{0xFE, "■"}, Case{0xFF, "\u00A0"}}) {
        // Cast to int because a uint8_t would be printed as a raw character.
        EXPECT_STREQ(pc::Cp437_To_Utf8(c.byte), c.utf8) << int(c.byte);
    }
}

// Several characters may lead to one byte: both U+0007 and the bullet that stands for it give 07,
// and both ß and Greek beta give E1. -1 means that the code page has no such character.
TEST(Cp437, ReverseLookUps) {
    EXPECT_EQ(pc::Utf8_To_Cp437(U'\x07'), 0x07) << "ASCII controls map to themselves";
    EXPECT_EQ(pc::Utf8_To_Cp437(U'\u03B2'), 0xE1) << "Greek beta as the PC's sharp s";
    EXPECT_EQ(pc::Utf8_To_Cp437(U'\u03BC'), 0xE6);
    EXPECT_EQ(pc::Utf8_To_Cp437(U'\u20AC'), -1) << "no euro sign on the PC";
    EXPECT_EQ(pc::Utf8_To_Cp437(U'\U0001F600'), -1);
}

TEST(Cp437, StringsBothWays) {
    // The length 7 keeps the NUL and the "b" after it in the string; the NUL comes out as a blank.
    EXPECT_EQ(pc::Cp437_String_To_Utf8(std::string("\xC9\xCD\xBB a\0b", 7)), "╔═╗ a b");
    // The expected bytes are split before the "e" because it is a hex digit and would otherwise
    // join the escape E1. The euro sign has no byte and becomes the default, a question mark.
    EXPECT_EQ(pc::Utf8_String_To_Cp437("╔═╗ Grüße €"),
              "\xC9\xCD\xBB Gr\x81\xE1"
              "e ?");
    // Malformed: a lone continuation byte, a truncated sequence, an overlong
    // slash and an encoded surrogate each become one `missing` per bad byte.
    EXPECT_EQ(pc::Utf8_String_To_Cp437("a\x80z", '#'), "a#z");
    // The sequence needs a third byte that is not there, so both bytes present are replaced one by
    // one and decoding goes on after them.
    EXPECT_EQ(pc::Utf8_String_To_Cp437("a\xE2\x96", '#'), "a##");
    EXPECT_EQ(pc::Utf8_String_To_Cp437("\xC0\xAF", '#'), "##");
    EXPECT_EQ(pc::Utf8_String_To_Cp437("\xED\xA0\x80", '#'), "###");
    std::string out;
    pc::Append_Utf8(out, U'\U0001F600');
    EXPECT_EQ(out, "\xF0\x9F\x98\x80");
}

// One plain character stands for each PC glyph, so box corners and junctions all become plus signs
// whatever their line style. This differs from Append_Shown, which writes control bytes as caret
// pairs: 1B is < here and ^[ there.
TEST(Cp437, AsciiStandIns) {
    struct Case {
        uint8_t byte;
        char ascii;
    };
    // clang-format off
    const Case cases[] = {
        // corners and junctions, single and double
        {0xDA, '+'}, {0xBF, '+'}, {0xC0, '+'}, {0xD9, '+'}, {0xC9, '+'}, {0xBB, '+'}, {0xC8, '+'}, {0xBC, '+'},
        {0xD5, '+'}, {0xB7, '+'}, {0xC3, '+'}, {0xB4, '+'}, {0xC2, '+'}, {0xC1, '+'}, {0xC5, '+'}, {0xCE, '+'},
        {0xCC, '+'}, {0xB9, '+'}, {0xCB, '+'}, {0xCA, '+'}, {0xD8, '+'}, {0xD7, '+'},
        // lines
        {0xC4, '-'}, {0xCD, '-'}, {0xB3, '|'}, {0xBA, '|'},
        // shades and blocks
        {0xB0, '#'}, {0xB1, '#'}, {0xB2, '#'}, {0xDB, '#'}, {0xDC, '#'}, {0xDF, '#'},
        // arrows and triangles
        {0x18, '^'}, {0x19, 'v'}, {0x1A, '>'}, {0x1B, '<'}, {0x1E, '^'}, {0x1F, 'v'}, {0x10, '>'}, {0x11, '<'},
        // bullets, the triple bar
        {0x07, '*'}, {0xF9, '*'}, {0xFA, '*'}, {0xF0, '='},
        // accented letters
        {0x80, 'C'}, {0x81, 'u'}, {0x82, 'e'}, {0x85, 'a'}, {0x8E, 'A'}, {0x8F, 'A'}, {0x90, 'E'}, {0x94, 'o'},
        {0x99, 'O'}, {0x9A, 'U'}, {0x98, 'y'}, {0xA0, 'a'}, {0xA1, 'i'}, {0xA2, 'o'}, {0xA3, 'u'}, {0xA4, 'n'},
        {0xA5, 'N'},
        // the control glyphs and other signs without an ASCII form
        {0x01, '?'}, {0x02, '?'}, {0x03, '?'}, {0x06, '?'}, {0x0D, '?'}, {0x7F, '?'}, {0xE0, '?'}, {0xE3, '?'},
        {0xEC, '?'}, {0x9C, '?'},
        // blanks
        {0x00, ' '}, {0x20, ' '}, {0xFF, ' '},
    };
    // clang-format on
    for (const Case& c : cases) EXPECT_EQ(pc::Cp437_To_Ascii(c.byte), c.ascii) << "byte 0x" << std::hex << int(c.byte);
}

// Sweeps all 256 bytes, so a table entry missed above still cannot yield a control character or a
// byte beyond ASCII.
TEST(Cp437, AsciiStandInsArePrintableAndKeepAscii) {
    for (int byte = 0; byte < 256; ++byte) {
        const char ascii = pc::Cp437_To_Ascii(static_cast<uint8_t>(byte));
        EXPECT_GE(ascii, 32) << "byte " << byte;
        EXPECT_LE(ascii, 126) << "byte " << byte;
        if (byte >= 32 && byte <= 126) {
            EXPECT_EQ(ascii, static_cast<char>(byte)) << "printable ASCII stays itself";
        }
    }
}

}  // namespace
