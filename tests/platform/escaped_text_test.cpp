// Messages show outside text with its control characters written out, and
// leave printable text, UTF-8 letters included, as it is.
#include "platform/escaped_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(Escape_Controls, WritesOutEveryControlCharacter) {
    struct Case {
        const char* what;
        std::string text;
        std::string shown;
    };
    // The text with the NUL gives its length, 9, because a plain literal would end at that byte.
    // C1 controls are C2 80 to C2 9F in UTF-8, so C2 A0 is the first pair to stay as it is. In C2
    // 7F the second byte cannot continue the first, and both are written out. Bytes that form no
    // valid UTF-8, such as a character cut off at the end, are escaped one by one.
    const Case cases[] = {
        {"plain text", "DB.RAW: a note", "DB.RAW: a note"},
        {"a title change and a screen clear", "\x1b]2;X\a\x1b[2J.RAW", "\\e]2;X\\x07\\e[2J.RAW"},
        {"line ends, tab, NUL and DEL", std::string("a\r\nb\tc\0d\x7f", 9), "a\\x0d\\x0ab\\x09c\\x00d\\x7f"},
        {"UTF-8 letters stay", "caf\xc3\xa9 \xe2\x94\x80 \xf0\x9f\x98\x80",
         "caf\xc3\xa9 \xe2\x94\x80 \xf0\x9f\x98\x80"},
        {"the last character before C1, and the first after", "\xc2\x7f\xc2\xa0", "\\xc2\\x7f\xc2\xa0"},
        {"C1 code points in UTF-8 (CSI, NEL)",
         "\xc2\x9b"
         "31m \xc2\x85",
         "\\xc2\\x9b31m \\xc2\\x85"},
        {"raw C1 bytes, not UTF-8",
         "\x9b"
         "31m\x85",
         "\\x9b31m\\x85"},
        {"code page 437 letters, not UTF-8", "CAF\x82", "CAF\\x82"},
        {"a cut UTF-8 character at the end", "ab\xe2\x94", "ab\\xe2\\x94"},
        {"an overlong ESC", "\xc0\x9b", "\\xc0\\x9b"},
        {"backslashes stay single", "s/$/\\r/", "s/$/\\r/"},
    };
    // A case that fails does not stop the loop, so one run reports all the wrong ones.
    for (const Case& c : cases) EXPECT_EQ(pc::Escape_Controls(c.text), c.shown) << c.what;
}

}  // namespace
