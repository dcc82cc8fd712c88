/*
 * Checks how the finder turns bytes of the PC character set into output, as UTF-8 or as plain
 * ASCII. Append_Shown converts single characters, Shown_Text adds the handling of line ends, and
 * Marked_Text puts marks around ranges of such a text. Hit_Line and Json_Hit format a whole index
 * record, and both are tested on the one from Sample_Record.
 */
#include "finder/find_output.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

struct Shown_Case {
    const char* what;
    // A std::string rather than a C string, so that a case can hold a NUL byte by giving its
    // length.
    std::string bytes;
    std::string utf8;   // shown in a UTF-8 locale
    std::string ascii;  // shown elsewhere
};

void PrintTo(const Shown_Case& c, std::ostream* os) { *os << c.what; }

class Shown_Cases : public testing::TestWithParam<Shown_Case> {};

TEST_P(Shown_Cases, NeverLetAControlByteThrough) {
    const Shown_Case& c = GetParam();
    std::string utf8, ascii;
    finder::Append_Shown(utf8, c.bytes, true);
    finder::Append_Shown(ascii, c.bytes, false);
    EXPECT_EQ(utf8, c.utf8);
    EXPECT_EQ(ascii, c.ascii);
}

// UTF-8 output uses the PC's own pictures for control bytes, with NUL as a space. ASCII output
// uses caret notation, where ESC, 0x1B, plus 0x40 gives "[" and so "^[". Bytes above 0x7F fall
// back to a similar ASCII character, or to "?" as for Θ.
INSTANTIATE_TEST_SUITE_P(
    Index_Strings, Shown_Cases,
    testing::Values(Shown_Case{"an escape sequence in a title", "Esc\x1b[2J", "Esc←[2J", "Esc^[[2J"},
                    Shown_Case{"bell, backspace, DEL and NUL", std::string("\x07\x08\x7f\x00", 4), "•◘⌂ ", "^G^H^?^@"},
                    Shown_Case{"UTF-8 bytes are two PC characters", "caf\xc3\xa9", "caf├⌐", "caf+-"},
                    Shown_Case{"the PC's own letters and signs", "\x82t\xe9\xb3", "étΘ│", "et?|"}));

struct Shown_Text_Case {
    const char* what;
    std::string bytes;
    std::string utf8;
    std::string ascii;
};

void PrintTo(const Shown_Text_Case& c, std::ostream* os) { *os << c.what; }

class Shown_Text_Cases : public testing::TestWithParam<Shown_Text_Case> {};

TEST_P(Shown_Text_Cases, EndLinesWithLf) {
    const Shown_Text_Case& c = GetParam();
    EXPECT_EQ(finder::Shown_Text(c.bytes, true), c.utf8);
    EXPECT_EQ(finder::Shown_Text(c.bytes, false), c.ascii);
}

// Only a CR directly before LF belongs to the line end, so in "a\r\r\n" the first CR is shown and
// the second vanishes. A missing final LF is added, except to an empty text.
INSTANTIATE_TEST_SUITE_P(
    Texts, Shown_Text_Cases,
    testing::Values(Shown_Text_Case{"CR LF", "one\r\ntwo\r\n", "one\ntwo\n", "one\ntwo\n"},
                    Shown_Text_Case{"LF, and a line end added at the end", "one\ntwo", "one\ntwo\n", "one\ntwo\n"},
                    Shown_Text_Case{"a lone CR and a tab are shown", "a\rb\tc\r\n", "a♪b○c\n", "a^Mb^Ic\n"},
                    Shown_Text_Case{"CR before CR LF", "a\r\r\n", "a♪\n", "a^M\n"},
                    Shown_Text_Case{"an empty text stays empty", "", "", ""}));

// Ranges are half-open offsets into the original bytes, before any conversion: {2, 10} runs from
// the "l" of "lone" across CR LF to the "F", and {13, 14} is the "<".
TEST(Marked_Text, ClosesAMarkAtALineEndAndOpensItAgain) {
    const std::vector<finder::Text_Range> ranges{{2, 10}, {13, 14}};
    // "lone\r\nLF" is marked, then the "<".
    EXPECT_EQ(finder::Marked_Text("a lone\r\nLF b <c", true, ranges, {"[", "]"}), "a [lone]\n[LF] b [<]c\n");
    // The third member of the marks turns on HTML escaping, which applies to the text but not to
    // the marks themselves.
    EXPECT_EQ(finder::Marked_Text("a lone\r\nLF b <c", true, ranges, {"<m>", "</m>", true}),
              "a <m>lone</m>\n<m>LF</m> b <m>&lt;</m>c\n");
    EXPECT_EQ(finder::Marked_Text("\x1b&\"\x82", false, {}, {"[", "]", true}), "^[&amp;&quot;e\n");
    EXPECT_EQ(finder::Marked_Text("one\r\ntwo", true, {}, {}), finder::Shown_Text("one\r\ntwo", true));
}

// Holds the awkward input: empty slots between applications, a quote, a backslash and an ESC in
// the title, and é as the PC byte 0x82.
helpdb::HelpNDX Sample_Record() {
    helpdb::HelpNDX record;
    record.Application = {"EDIT", "", "DOS", "", ""};
    record.Keywords[0] = "PRINT";
    record.Keywords[1] = "caf\x82";
    record.Title = "Say \"hi\\\" \x1b[31m";
    record.CharQty = 12;
    record.Added = "010590";
    record.StartingAt = 5;
    record.EndingAt = 16;
    return record;
}

// The flags are UTF-8 and colour, in that order. Empty application slots leave no extra space.
// Each colour is reset before the tab, so the separators stay plain, and the title's own ESC
// remains a visible arrow even with colours on.
TEST(Hit_Line, HasTheFieldsBetweenTabsAndColoursOnlyWhenAsked) {
    const helpdb::HelpNDX record = Sample_Record();
    EXPECT_EQ(finder::Hit_Line(7, record, {true, false}), "7\tSay \"hi\\\" ←[31m\tEDIT DOS\tPRINT café\n");
    EXPECT_EQ(finder::Hit_Line(7, record, {false, false}), "7\tSay \"hi\\\" ^[[31m\tEDIT DOS\tPRINT cafe\n");
    EXPECT_EQ(finder::Hit_Line(7, record, {true, true}),
              "\x1b[0;93m7\x1b[0m\t\x1b[0;1mSay \"hi\\\" ←[31m\x1b[0m\t\x1b[0;36mEDIT DOS\x1b[0m\t"
              "\x1b[0;32mPRINT café\x1b[0m\n");
}

// The text's CR LF becomes a single \n, but no final line end is added, unlike in Shown_Text. A
// null text pointer leaves the "text" member out altogether.
TEST(Json_Hit, HoldsEveryFieldEscapedAndTheText) {
    const helpdb::HelpNDX record = Sample_Record();
    const std::string text = "a\r\nb\x1b\"";
    EXPECT_EQ(finder::Json_Hit(7, record, &text, true),
              R"({"record":7,"title":"Say \"hi\\\" ←[31m","applications":["EDIT","DOS"],)"
              R"("keywords":["PRINT","café"],"size":12,"added":"010590","starting_at":5,)"
              R"("ending_at":16,"times_accessed":0,"text":"a\nb←\""})");
    // Outside UTF-8 every character beyond ASCII is an escape.
    EXPECT_EQ(finder::Json_Hit(7, record, nullptr, false),
              R"({"record":7,"title":"Say \"hi\\\" \u2190[31m","applications":["EDIT","DOS"],)"
              R"("keywords":["PRINT","caf\u00e9"],"size":12,"added":"010590","starting_at":5,)"
              R"("ending_at":16,"times_accessed":0})");
}

}  // namespace
