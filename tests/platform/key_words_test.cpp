// PC key words of characters and of key names.
#include "platform/key_words.h"

#include <gtest/gtest.h>

namespace {

// A key word holds the scan code in its high byte and the character in its low byte, so 'a' and
// 'A' share scan code 0x1E and differ only below it: 0x1E61 and 0x1E41. Control characters sit on
// their letter's key, as 0x01 on 0x1E, unless a key of their own gives them, as Enter gives 0x0D.
// 0x84 is on no key and keeps scan code 0.
TEST(Key_Words, CharactersGiveTheirKeysScanCode) {
    struct Case {
        uint8_t character;
        uint16_t word;
    };
    for (const Case& c :
         {Case{'a', 0x1E61},  Case{'A', 0x1E41},  Case{'q', 0x1071},  Case{'m', 0x326D},  Case{'z', 0x2C7A},
          Case{'1', 0x0231},  Case{'!', 0x0221},  Case{'0', 0x0B30},  Case{')', 0x0B29},  Case{'-', 0x0C2D},
          Case{'+', 0x0D2B},  Case{'/', 0x352F},  Case{'?', 0x353F},  Case{' ', 0x3920},  Case{'~', 0x297E},
          Case{'\\', 0x2B5C}, Case{0x0D, 0x1C0D}, Case{0x1B, 0x011B}, Case{0x0A, 0x240A}, Case{0x01, 0x1E01},
          Case{0x11, 0x1011}, Case{0x00, 0x0300}, Case{0x84, 0x0084}}) {
        // The cast makes a failure print the character's number instead of the raw byte.
        EXPECT_EQ(pc::Key_Word_For_Char(c.character), c.word) << int(c.character);
    }
    // Every printable ASCII character sits on a key.
    for (int ch = 33; ch < 127; ++ch) EXPECT_NE(pc::Key_Word_For_Char(static_cast<uint8_t>(ch)) >> 8, 0) << ch;
}

TEST(Key_Words, NamesRoundTrip) {
    for (const char* name : {"Enter", "Esc", "F1", "Shift-F12", "Ctrl-F10", "Alt-F11", "Ctrl-Left", "Ctrl-PgUp",
                             "Alt-M", "Alt-0", "Ctrl-A", "Ctrl-Z", "Shift-Tab", "Grey-Minus", "Grey-Plus", "Del"}) {
        const auto word = pc::Key_Word_By_Name(name);
        // Stops here on an unknown name, because the next line dereferences the result.
        ASSERT_TRUE(word) << name;
        EXPECT_EQ(pc::Key_Word_Name(*word), name);
    }
    // Lookup ignores case. An Alt key carries no character, so the low byte is 0.
    EXPECT_EQ(pc::Key_Word_By_Name("alt-m"), 0x3200);
    EXPECT_FALSE(pc::Key_Word_By_Name("F13"));
    EXPECT_FALSE(pc::Key_Word_By_Name(""));
    EXPECT_EQ(pc::Key_Word_Name(0x1E61), "'a'");
    EXPECT_EQ(pc::Key_Word_Name(0x0061), "0061h") << "a character on the wrong key is shown raw";
    EXPECT_EQ(pc::Key_Word_Name(0xE00D), "E00Dh");
}

}  // namespace
