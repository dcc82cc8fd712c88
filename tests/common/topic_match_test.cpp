/*
 * Checks Match_Topic against a table of small records and queries. Each row's word lists pass
 * through Record into a HelpNDX, which goes with the row's query to Match_Topic, and the two
 * separate answers are compared with the row's. The combined hit has no column of its own but is
 * worked out from the other two. Rows share no state, so their order does not matter.
 */
#include "common/topic_match.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using helpdb::Search_Logic;
using Words = std::vector<std::string>;
constexpr Search_Logic AND = Search_Logic::AND;
constexpr Search_Logic OR = Search_Logic::OR;

// The two tests are independent, so each case checks one application
// situation and one keyword situation of the same record.
struct Match_Case {
    const char* what;
    Words applications;  // the record's entries, the rest left empty
    Words keywords;
    // Filled in the order application words, keyword words, application logic, keyword logic. The
    // last row, OR then AND, fails if the two logics are swapped.
    helpdb::Topic_Query query;
    bool applications_pass;
    bool keywords_pass;
};

// The copies do not check lengths, so a row may give no more words than the field has slots; the
// longest row uses five applications and ten keywords. Slots past the list stay as the new record
// has them.
helpdb::HelpNDX Record(const Words& applications, const Words& keywords) {
    helpdb::HelpNDX record;
    std::copy(applications.begin(), applications.end(), record.Application.begin());
    std::copy(keywords.begin(), keywords.end(), record.Keywords.begin());
    return record;
}

class Topic_Match_Cases : public testing::TestWithParam<Match_Case> {};

TEST_P(Topic_Match_Cases, ReportsEachTestAndTheHit) {
    const Match_Case& c = GetParam();
    const helpdb::HelpNDX record = Record(c.applications, c.keywords);
    const helpdb::Topic_Match match = helpdb::Match_Topic(c.query, record);
    EXPECT_EQ(match.Applications, c.applications_pass);
    EXPECT_EQ(match.Keywords, c.keywords_pass);
    // A hit needs both tests to pass, so a row with true and false expects none.
    EXPECT_EQ(match.Matches(), c.applications_pass && c.keywords_pass);
}

// In the OR row without a match, DOSX begins with DOS but is not equal to it, REPRINT holds PRINT
// but not at its start, and DIS is shorter than DISK. With no words at all and AND, the two tests
// differ on purpose: applications pass, keywords fail.
INSTANTIATE_TEST_SUITE_P(
    Queries, Topic_Match_Cases,
    testing::Values(
        Match_Case{"AND: every word in any slot; prefixes of two entries",
                   {"EDITOR", "WORD", "", "DOS"},
                   {"DISK", "PRINTER"},
                   {{"DOS", "EDITOR"}, {"PRINT", "DISK"}, AND, AND},
                   true,
                   true},
        Match_Case{"AND: one word missing in each test",
                   {"DOS"},
                   {"PRINTER"},
                   {{"DOS", "EDITOR"}, {"PRINT", "DISK"}, AND, AND},
                   false,
                   false},
        Match_Case{"OR: one word found in each test",
                   {"DOS"},
                   {"PRINTER"},
                   {{"EDITOR", "DOS"}, {"DISK", "PRINT"}, OR, OR},
                   true,
                   true},
        Match_Case{"OR: no word found",
                   {"DOSX", "EDIT"},
                   {"REPRINT", "DIS"},
                   {{"DOS", "EDITOR"}, {"PRINT", "DISK"}, OR, OR},
                   false,
                   false},
        Match_Case{"applications must be equal, keywords begin with the word",
                   {"DOSX"},
                   {"PRINTING"},
                   {{"DOS"}, {"PRINT"}, AND, AND},
                   false,
                   true},
        Match_Case{"an entry shorter than the word", {"DO"}, {"PRINT"}, {{"DOS"}, {"PRINTER"}, AND, AND}, false, false},
        Match_Case{
            "a keyword inside an entry is no match", {"DOS"}, {"REPRINT"}, {{"DOS"}, {"PRINT"}, AND, AND}, true, false},
        Match_Case{"the last slot of each field counts",
                   {"A", "B", "C", "D", "DOS"},
                   {"A", "B", "C", "D", "E", "F", "G", "H", "I", "PRINT"},
                   {{"DOS"}, {"PRINT"}, AND, AND},
                   true,
                   true},
        Match_Case{"case counts: lower-case entries", {"dos"}, {"printer"}, {{"DOS"}, {"PRINT"}, OR, OR}, false, false},
        Match_Case{"case counts: lower-case words", {"DOS"}, {"PRINTER"}, {{"dos"}, {"print"}, OR, OR}, false, false},
        Match_Case{"empty entries never match, not even an empty word", {}, {}, {{""}, {""}, OR, OR}, false, false},
        Match_Case{"no words with AND: every application test passes, no keyword test",
                   {},
                   {"PRINT"},
                   {{}, {}, AND, AND},
                   true,
                   false},
        Match_Case{"no words with OR: neither test passes", {"DOS"}, {"PRINT"}, {{}, {}, OR, OR}, false, false},
        Match_Case{"each test has its own logic",
                   {"DOS"},
                   {"PRINTER"},
                   {{"DOS", "EDITOR"}, {"PRINT", "DISK"}, OR, AND},
                   true,
                   false}));

}  // namespace
