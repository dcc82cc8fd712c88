/*
 * Checks the two word tests of a search on their own, without running a scan. A case writes one
 * record into the shared viewer::Topic_Search.Record, pads the query to its full length and
 * compares the verdict with the expected one. Match_Applications returns its verdict, while
 * Match_Keywords stores it in a flag that the caller passes in. Both take the record from the
 * shared state, so the slots have to be filled before the call.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/console.h"
#include "viewer/topic_search.h"

namespace {

using viewer::Search_Logic;
using Words = std::vector<std::string>;
constexpr Search_Logic AND = Search_Logic::AND;
constexpr Search_Logic OR = Search_Logic::OR;

class Search_Matching_Test : public ::testing::Test {
protected:
    // The record under test is global and outlives the test object, so the console and viewer
    // state are reset before each test.
    void SetUp() override {
        pc::Set_Backend(nullptr);
        pc::Reset_Console();
        viewer::Reset_Layer();
    }

    // Writes every slot, not just the given ones: {"DOS"} puts "DOS" in slot 0 and blanks the
    // rest. Otherwise an entry left by the previous case could match in the next one. Entries
    // beyond the last slot are dropped.
    static void Set_Applications(const Words& entries) {
        auto& record = viewer::Topic_Search.Record;
        for (std::size_t i = 0; i < record.Application.size(); ++i)
            record.Application[i] = i < entries.size() ? entries[i] : "";
    }
    static void Set_Keywords(const Words& entries) {
        auto& record = viewer::Topic_Search.Record;
        for (std::size_t i = 0; i < record.Keywords.size(); ++i)
            record.Keywords[i] = i < entries.size() ? entries[i] : "";
    }
    // The query's word list as the splitter gives it: 15 entries, unused
    // ones empty.
    static Words Query(const Words& words) {
        Words list = words;
        list.resize(viewer::Max_Query_Words);
        return list;
    }
};

TEST_F(Search_Matching_Test, ApplicationsMustBeEqualByteForByte) {
    struct Case {
        const char* what;
        Words entries;
        Words words;
        Search_Logic logic;
        bool passes;
    };
    // With no words, AND passes because no word is missing, and OR fails because no word was
    // found.
    const Case cases[] = {
        {"equal", {"DOS"}, {"DOS"}, AND, true},
        {"longer entry", {"DOSX"}, {"DOS"}, AND, false},
        {"shorter entry", {"DO"}, {"DOS"}, AND, false},
        {"case counts", {"dos"}, {"DOS"}, AND, false},
        {"both words in any slots", {"EDITOR", "WORD", "", "DOS"}, {"DOS", "EDITOR"}, AND, true},
        {"one of two words missing", {"DOS"}, {"DOS", "EDITOR"}, AND, false},
        {"last slot counts", {"A", "B", "C", "D", "DOS"}, {"DOS"}, AND, true},
        {"OR with one word found", {"DOS"}, {"EDITOR", "DOS"}, OR, true},
        {"OR with none found", {"DOSX", "EDIT"}, {"DOS", "EDITOR"}, OR, false},
        {"AND without words", {"DOS"}, {}, AND, true},
        {"AND without words, no entries", {}, {}, AND, true},
        {"OR without words", {"DOS"}, {}, OR, false},
        {"no entries, AND", {}, {"DOS"}, AND, false},
        {"no entries, OR", {}, {"DOS"}, OR, false},
    };
    for (const Case& c : cases) {
        Set_Applications(c.entries);
        const Words words = Query(c.words);
        // The count comes from the unpadded list, because the padded one has the same length in
        // every case.
        EXPECT_EQ(viewer::Match_Applications(words, uint8_t(c.words.size()), c.logic), c.passes) << c.what;
    }
}

TEST_F(Search_Matching_Test, OnlyTheCountedWordsTakePart) {
    Set_Applications({"DOS"});
    const Words words = Query({"DOS", "EDITOR"});
    EXPECT_TRUE(viewer::Match_Applications(words, 1, AND));
    EXPECT_FALSE(viewer::Match_Applications(words, 2, AND));

    Set_Keywords({"PRINTER"});
    // The flag starts false and has to become true, then has to go back to false, so both calls
    // are seen to write it.
    bool passed = false;
    viewer::Match_Keywords(Query({"PRINT", "DISK"}), 1, AND, passed);
    EXPECT_TRUE(passed);
    viewer::Match_Keywords(Query({"PRINT", "DISK"}), 2, AND, passed);
    EXPECT_FALSE(passed);
}

TEST_F(Search_Matching_Test, KeywordsMatchByPrefix) {
    struct Case {
        const char* what;
        Words entries;
        Words words;
        Search_Logic logic;
        bool passes;
    };
    // A word has to match from the first character of an entry, so PRINT finds PRINTER but not
    // REPRINT. In the ten-entry case DISK sits in the third slot and PRINTER in the tenth.
    const Case cases[] = {
        {"equal", {"PRINT"}, {"PRINT"}, AND, true},
        {"prefix of PRINTER", {"PRINTER"}, {"PRINT"}, AND, true},
        {"prefix of PRINTING", {"DISK", "PRINTING"}, {"PRINT"}, AND, true},
        {"inside REPRINT", {"REPRINT"}, {"PRINT"}, AND, false},
        {"word longer than entry", {"PRINT"}, {"PRINTER"}, AND, false},
        {"lower-case entry", {"printer"}, {"PRINT"}, AND, false},
        {"lower-case word", {"PRINTER"}, {"print"}, AND, false},
        {"prefix of two entries counts once", {"PRINTER", "PRINTING"}, {"PRINT"}, AND, true},
        {"two words in any slots",
         {"A", "B", "DISK", "C", "D", "E", "F", "G", "H", "PRINTER"},
         {"PRINT", "DISK"},
         AND,
         true},
        {"one of two words missing", {"PRINTER"}, {"PRINT", "DISK"}, AND, false},
        {"OR with one word found", {"PRINTER"}, {"DISK", "PRINT"}, OR, true},
        {"OR with none found", {"REPRINT", "DIS"}, {"PRINT", "DISK"}, OR, false},
        {"no entries", {}, {"PRINT"}, OR, false},
    };
    for (const Case& c : cases) {
        Set_Keywords(c.entries);
        // Starting from both values shows that, once there are words, the result replaces the flag
        // and does not combine with it.
        for (bool before : {false, true}) {
            bool passed = before;
            viewer::Match_Keywords(Query(c.words), uint8_t(c.words.size()), c.logic, passed);
            EXPECT_EQ(passed, c.passes) << c.what << ", flag before " << before;
        }
    }
}

// With a count of 0 the flag keeps its value under both logics, unlike Match_Applications, which
// then answers true for AND and false for OR. The caller therefore has to give the flag a value
// first.
TEST_F(Search_Matching_Test, NoKeywordWordsLeaveTheFlagAsItWas) {
    Set_Keywords({"PRINT"});
    for (Search_Logic logic : {AND, OR})
        for (bool before : {false, true}) {
            bool passed = before;
            viewer::Match_Keywords(Query({}), 0, logic, passed);
            EXPECT_EQ(passed, before);
        }
}

}  // namespace
