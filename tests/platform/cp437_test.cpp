// Code page 437 and UTF-8: every byte has a distinct character that maps
// back, the PC glyphs of the control bytes, and UTF-8 decoding limits.
#include "platform/cp437.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

TEST(Cp437, EveryByteRoundTripsThroughUnicode) {
    std::set<std::string> seen;
    for (int byte = 1; byte < 256; ++byte) {
        const std::string utf8 = pc::Cp437_To_Utf8(static_cast<uint8_t>(byte));
        std::size_t pos = 0;
        const char32_t cp = pc::Decode_Utf8(utf8, pos);
        EXPECT_EQ(pos, utf8.size()) << "one character for byte " << byte;
        EXPECT_EQ(pc::Utf8_To_Cp437(cp), byte) << "byte " << byte;
        EXPECT_TRUE(seen.insert(utf8).second) << "byte " << byte << " shares " << utf8;
    }
    EXPECT_STREQ(pc::Cp437_To_Utf8(0), " ") << "byte 0 shows as a blank";
}

TEST(Cp437, KnownCharacters) {
    struct Case {
        uint8_t byte;
        const char* utf8;
    };
    for (const Case& c : {Case{0x01, "☺"}, Case{0x03, "♥"}, Case{0x0F, "☼"}, Case{0x10, "►"}, Case{0x1B, "←"},
                          Case{0x1F, "▼"}, Case{0x41, "A"}, Case{0x7F, "⌂"}, Case{0x80, "Ç"}, Case{0x9E, "₧"},
                          Case{0xB0, "░"}, Case{0xBA, "║"}, Case{0xC4, "─"}, Case{0xC9, "╔"}, Case{0xDB, "█"},
                          Case{0xE1, "ß"}, Case{0xE6, "µ"}, Case{0xF9, "∙"}, Case{0xFA, "·"}, Case{0xFE, "■"},
                          Case{0xFF, "\u00A0"}}) {
        EXPECT_STREQ(pc::Cp437_To_Utf8(c.byte), c.utf8) << int(c.byte);
    }
}

TEST(Cp437, ReverseLookUps) {
    EXPECT_EQ(pc::Utf8_To_Cp437(U'\x07'), 0x07) << "ASCII controls map to themselves";
    EXPECT_EQ(pc::Utf8_To_Cp437(U'\u03B2'), 0xE1) << "Greek beta as the PC's sharp s";
    EXPECT_EQ(pc::Utf8_To_Cp437(U'\u03BC'), 0xE6);
    EXPECT_EQ(pc::Utf8_To_Cp437(U'\u20AC'), -1) << "no euro sign on the PC";
    EXPECT_EQ(pc::Utf8_To_Cp437(U'\U0001F600'), -1);
}

TEST(Cp437, StringsBothWays) {
    EXPECT_EQ(pc::Cp437_String_To_Utf8(std::string("\xC9\xCD\xBB a\0b", 7)), "╔═╗ a b");
    EXPECT_EQ(pc::Utf8_String_To_Cp437("╔═╗ Grüße €"), "\xC9\xCD\xBB Gr\x81\xE1" "e ?");
    // Malformed: a lone continuation byte, a truncated sequence, an overlong
    // slash and an encoded surrogate each become one `missing` per bad byte.
    EXPECT_EQ(pc::Utf8_String_To_Cp437("a\x80z", '#'), "a#z");
    EXPECT_EQ(pc::Utf8_String_To_Cp437("a\xE2\x96", '#'), "a##");
    EXPECT_EQ(pc::Utf8_String_To_Cp437("\xC0\xAF", '#'), "##");
    EXPECT_EQ(pc::Utf8_String_To_Cp437("\xED\xA0\x80", '#'), "###");
    std::string out;
    pc::Append_Utf8(out, U'\U0001F600');
    EXPECT_EQ(out, "\xF0\x9F\x98\x80");
}

}  // namespace
