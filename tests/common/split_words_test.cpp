/*
 * Runs one parameterised test over a table of lines, checking the words stored, their count and
 * the entries left over.
 */
#include "common/split_words.h"

#include <gtest/gtest.h>

namespace {

struct Split_Case {
    const char* line;
    int max;
    std::vector<std::string> expected;  // the words found, in order
};

class Split_Words_Cases : public testing::TestWithParam<Split_Case> {};

TEST_P(Split_Words_Cases, StoresTheWordsAndEmptiesTheRest) {
    const Split_Case& c = GetParam();
    helpdb::Split_Result result = helpdb::Split_Words(c.line, c.max);
    // Fatal on a mismatch, because the loop below indexes up to max.
    ASSERT_EQ(result.words.size(), static_cast<std::size_t>(c.max));
    // Counts the words stored, not those on the line: seven words with max 5 give 5.
    EXPECT_EQ(result.count, c.expected.size());
    EXPECT_FALSE(result.fault);
    for (int i = 0; i < c.max; ++i) {
        // Entries past the last word must exist and be empty.
        const std::string want = i < static_cast<int>(c.expected.size()) ? c.expected[i] : "";
        EXPECT_EQ(result.words[i], want) << "entry " << i + 1;
    }
}

// The 20-letter word is cut after P, its 16th letter, and QRST is dropped rather than starting a
// new word, so x comes second.
INSTANTIATE_TEST_SUITE_P(Lines, Split_Words_Cases,
                         testing::Values(Split_Case{"  ab   cd ", 5, {"ab", "cd"}}, Split_Case{"", 5, {}},
                                         Split_Case{"     ", 10, {}},
                                         Split_Case{"ABCDEFGHIJKLMNOPQRST x", 5, {"ABCDEFGHIJKLMNOP", "x"}},
                                         Split_Case{"a b c d e f g", 5, {"a", "b", "c", "d", "e"}},
                                         Split_Case{"Mixed CASE kept", 3, {"Mixed", "CASE", "kept"}},
                                         // Only the space separates: a tab belongs to the word.
                                         Split_Case{"a\tb c", 5, {"a\tb", "c"}}, Split_Case{"one", 1, {"one"}}));

}  // namespace
