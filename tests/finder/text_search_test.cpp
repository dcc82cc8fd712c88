// The search inside titles and texts: what a word or phrase finds, in
// which case, across line ends, with AND and OR, and where it marks.
#include "finder/text_search.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

using finder::Text_Range;

struct Match_Case {
    const char* what;
    std::vector<std::string> words;  // code page 437 bytes
    // False asks for all the words, each in the title or in the text; true is content with one of
    // them.
    bool any;
    bool match_case;
    std::string title;
    std::string text;
    bool passes;
};

// GoogleTest finds this by name and prints the description of a failing case instead of the raw
// bytes of the struct.
void PrintTo(const Match_Case& c, std::ostream* os) { *os << c.what; }

class Match_Cases : public testing::TestWithParam<Match_Case> {};

TEST_P(Match_Cases, FindWordsInTheTitleOrTheText) {
    const Match_Case& c = GetParam();
    const finder::Text_Search search({c.words, c.any, c.match_case});
    // The text goes in as a callable, so that a search can do without it. The view it returns
    // points into the case itself, which outlives the call.
    EXPECT_EQ(search.Passes(c.title, [&] { return std::string_view(c.text); }), c.passes);
}

// In "xaaab" the word "aab" fails at offset 1 and matches at 2, so a failed start may skip no more
// than one byte. In code page 437, 0x90 and 0x82 are the capital and small e acute, and 0xE4 and
// 0xE5 the two sigmas. "@" and "`" differ by 0x20 just as "A" and "a" do, yet must not match. In
// "0123456789XYZ ABC" the final C is byte 17, left over after two groups of eight; in the case
// with 16 plain letters the accented ones are the leftover.
INSTANTIATE_TEST_SUITE_P(
    Words, Match_Cases,
    testing::Values(
        Match_Case{"only in the text", {"staircase"}, false, false, "Line ends", "shows as a staircase.", true},
        Match_Case{"only in the title", {"ends"}, false, false, "Line ends", "nothing here", true},
        Match_Case{"in neither", {"tabs"}, false, false, "Line ends", "nothing here", false},
        Match_Case{"lower case finds capitals", {"koramake"}, false, false, "", "KORAMAKE warns", true},
        Match_Case{"capitals find lower case", {"WARNS"}, false, false, "", "KORAMAKE warns", true},
        Match_Case{"with the case asked, case counts", {"Warns"}, false, true, "", "KORAMAKE warns", false},
        Match_Case{"with the case asked, the same case", {"warns"}, false, true, "", "KORAMAKE warns", true},
        Match_Case{"inside a longer word", {"form"}, false, false, "", "the FORMAT of", true},
        Match_Case{"at the very end", {"end."}, false, false, "", "the end.", true},
        Match_Case{"a repeated start", {"aab"}, false, false, "", "xaaab", true},
        Match_Case{"longer than the text", {"staircases"}, false, false, "", "staircase", false},
        Match_Case{"a phrase across CR LF", {"lone lf"}, false, false, "", "A lone\r\nLF steps", true},
        Match_Case{"a phrase across a lone LF", {"lone lf"}, false, false, "", "A lone\nLF steps", true},
        Match_Case{"a blank matches blanks and tabs", {"two words"}, false, false, "", "two \t  words", true},
        Match_Case{"several blanks match one", {"two   words"}, false, false, "", "two words", true},
        Match_Case{"a phrase needs its blank", {"file name"}, false, false, "", "filename", false},
        Match_Case{"a phrase is found as a whole", {"lone lf"}, false, false, "", "lone CR, lf", false},
        Match_Case{"a leading blank needs one before", {" name"}, false, false, "", "filename", false},
        Match_Case{"a leading blank found", {" name"}, false, false, "", "file name", true},
        Match_Case{"a trailing blank at the end", {"name "}, false, false, "", "file name", false},
        Match_Case{"a phrase does not join title and text", {"lone lf"}, false, false, "lone", "LF", false},
        Match_Case{"an accented capital finds its small letter", {"\x90t\x82"}, false, false, "", "\x82T\x90", true},
        Match_Case{"Sigma and sigma", {"\xe4"}, false, false, "", "\xe5", true},
        Match_Case{"accents differ", {"\x82"}, false, false, "", "e", false},
        Match_Case{"an accented pair with the case asked", {"\x90"}, false, true, "", "\x82", false},
        // Letters are compared eight bytes at a time, the rest one by one.
        Match_Case{"capitals in whole words and the rest", {"xyz abc"}, false, false, "", "0123456789XYZ ABC", true},
        Match_Case{"@ and ` are no pair", {"`"}, false, false, "", "@@@@@@@@@@@@@@@@@@", false},
        Match_Case{"[ and { are no pair", {"{"}, false, false, "", "[[[[[[[[[[[[[[[[[[", false},
        Match_Case{"a PC capital after ASCII", {"\x82t\x82"}, false, false, "", "ABCDEFGHIJKLMNOP\x90T\x90", true},
        Match_Case{"AND: both, one in the title", {"line", "stair"}, false, false, "Line ends", "a staircase", true},
        Match_Case{"AND: one missing", {"line", "tabs"}, false, false, "Line ends", "a staircase", false},
        Match_Case{"OR: one is enough", {"tabs", "stair"}, true, false, "Line ends", "a staircase", true},
        Match_Case{"OR: none", {"tabs", "box"}, true, false, "Line ends", "a staircase", false}));

// Counts the calls of the callable, since a result alone would not show whether the text was
// fetched.
TEST(Text_Search, ReadsTheTextOnlyWhenTheTitleDoesNotDecide) {
    int reads = 0;
    const auto text = [&] {
        ++reads;
        return std::string_view("the text");
    };
    EXPECT_TRUE(finder::Text_Search({{"line"}, false, false}).Passes("Line ends", text));
    // With OR, "line" in the title settles it, although "tabs" is found nowhere.
    EXPECT_TRUE(finder::Text_Search({{"line", "tabs"}, true, false}).Passes("Line ends", text));
    EXPECT_EQ(reads, 0);
    // "line" is in the title, but "text" and "the" are not, so the text has to be read. One read
    // serves both words.
    EXPECT_TRUE(finder::Text_Search({{"line", "text", "the"}, false, false}).Passes("Line ends", text));
    EXPECT_EQ(reads, 1);
}

TEST(Text_Search, MarksEveryPlaceJoiningThoseThatMeet) {
    const finder::Text_Search search({{"lone lf", "here", "er"}, false, false});
    // Ranges are offsets with the end excluded. "er" at 9 to 11 disappears into "here" at 8 to 12,
    // while the blank at 7 keeps that range apart from the first. The last one runs over the CR
    // LF, two bytes matched by the one blank of the phrase.
    EXPECT_EQ(search.Marks("Lone LF here, a lone\r\nlf"), (std::vector<Text_Range>{{0, 7}, {8, 12}, {16, 24}}));
    // "abc" covers 1 to 4 and "bcd" 2 to 5; they overlap and become one range.
    EXPECT_EQ(finder::Text_Search({{"abc", "bcd"}, false, false}).Marks("xabcdx"), (std::vector<Text_Range>{{1, 5}}));
    // The search goes on behind each hit: 0 to 2, then 2 to 4, which touch and are joined. The
    // fifth letter has no partner left and stays unmarked.
    EXPECT_EQ(finder::Text_Search({{"aa"}, false, false}).Marks("aaaaa"), (std::vector<Text_Range>{{0, 4}}));
    EXPECT_TRUE(search.Marks("nothing").empty());
}

TEST(Text_Word, TakesTheLocalesCharactersAsTheyStand) {
    EXPECT_EQ(finder::Text_Word("Caf\xc3\xa9 au lait"), "Caf\x82 au lait");  // UTF-8 é, no capitals
    // The literal is split because a hex escape takes in all hex digits that follow, and the 5
    // would become part of it.
    EXPECT_EQ(finder::Text_Word("\xe2\x82\xac"
                                "5"),
              "5");                                          // the euro sign has no byte
    // 0x82 can only continue a UTF-8 character, not begin one, so the word is taken as code page
    // 437 already.
    EXPECT_EQ(finder::Text_Word("\x82t\x82"), "\x82t\x82");  // not UTF-8: bytes as they are
    EXPECT_TRUE(finder::Blank_Word(" \t "));
    // A single letter between blanks is enough to make a word that can be searched for.
    EXPECT_FALSE(finder::Blank_Word(" a "));
}

}  // namespace
