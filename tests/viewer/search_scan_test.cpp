/*
 * Runs the whole search over small databases on disk and judges it by its effects: the tones and
 * pauses the headless backend logs, the screen, and the hits left in viewer::Topic_Search. A
 * record that passes the application words clicks under AND or pauses under OR, whatever its
 * keywords say, and the keywords then decide whether it is a hit. One hit opens its topic at once,
 * several give a list, and none flashes a message. Scripted keys drive the topic and the list.
 * Tests that loop over cases restart the units for each case, so that no state carries over.
 */
#include <fstream>

#include "search_fixture.h"

namespace {

using search_test::Topic;
using search_test::Words;
using viewer::Search_Logic;

constexpr Search_Logic AND = Search_Logic::AND;
constexpr Search_Logic OR = Search_Logic::OR;

// The query as the splitter gives it: 15 entries, unused ones empty.
Words Query(Words words) {
    words.resize(viewer::Max_Query_Words);
    return words;
}

class Search_Scan_Test : public search_test::Search_World {
protected:
    // The base set-up has to come first: it enters the scratch directory where the database is
    // then written. Hits are numbered from 1 in the order of these topics.
    void SetUp() override {
        Search_World::SetUp();
        Write_Database("HELP", {
                                   {{"EDITOR", "DOS"}, {"PRINTER"}, "Printing a file", "line one\r\n"},
                                   {{"DOS"}, {"PRINT"}, "Printing from DOS", "dos\r\n"},
                                   {{"EDITOR"}, {"DISK"}, "Saving to disk", "disk\r\n"},
                               });
    }

    // The word counts are taken before padding, so empty entries of the 15 do not count as words.
    void Search(const Words& applications, Search_Logic application_logic, const Words& keywords,
                Search_Logic keyword_logic, const std::string& database = "HELP") {
        viewer::Search_Topics(database, Query(applications), uint8_t(applications.size()), Query(keywords),
                              uint8_t(keywords.size()), "", application_logic, keyword_logic);
    }
};

// Records 1 and 3 pass the application test and click, whatever their
// keywords; record 2 does not. Record 1 is the one hit, shown at once.
TEST_F(Search_Scan_Test, AndSearchClicksOncePerRecordPassingTheApplications) {
    const int code = Run("snapshot topic Enter", [&] { Search({"EDITOR"}, AND, {"PRINT"}, AND); });
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(backend->Script_Finished());
    // Two clicks of 5 ms tone and 50 ms silence: the second starts at 5 + 50 = 55 ms, when the
    // first one's pause is over.
    EXPECT_EQ(backend->Sound_Log_Text(),
              "0 ms: tone 2000 Hz\n"
              "0 ms: sleep 5 ms\n"
              "5 ms: tone off\n"
              "5 ms: sleep 50 ms\n"
              "55 ms: tone 2000 Hz\n"
              "55 ms: sleep 5 ms\n"
              "60 ms: tone off\n"
              "60 ms: sleep 50 ms\n");
    EXPECT_TRUE(Shot("topic").Row_Text(2).find(" Printing a file ") != std::string::npos);
    EXPECT_EQ(viewer::Topic_Search.Hits.count, 1);
    EXPECT_EQ(viewer::Topic_Search.Hits.records[0], 1);
}

// OR pauses a second for each record passing the application test, and
// never clicks; both passing records have a matching keyword.
TEST_F(Search_Scan_Test, OrSearchPausesOneSecondPerRecordPassingTheApplications) {
    // Two hits give a list instead of a topic, so the snapshot shows the list and Esc leaves it.
    Run("snapshot list Esc", [&] { Search({"WORD", "EDITOR"}, OR, {"PRINT", "DISK"}, OR); });
    EXPECT_EQ(backend->Sound_Log_Text(),
              "0 ms: sleep 1000 ms\n"
              "1000 ms: sleep 1000 ms\n");
    const auto& list = Shot("list");
    EXPECT_EQ(list.Row_Text(1), "Titles selected : 2");
    EXPECT_TRUE(list.Contains("Printing a file"));
    EXPECT_TRUE(list.Contains("Saving to disk"));
    EXPECT_FALSE(list.Contains("Printing from DOS"));
}

// The first matching word ends the test: one "OR EXIT" line, one pause.
TEST_F(Search_Scan_Test, OrWritesOrExitAndALineEndAtTheFirstMatch) {
    // Both query words are in the record, so a test that went on after the first match would write
    // a second line and pause again. The record is filled by hand because no scan runs here.
    auto& record = viewer::Topic_Search.Record;
    record.Application = {"EDITOR", "WORD", "", "", ""};
    bool passed = false;
    Run("", [&] { passed = viewer::Match_Applications(Query({"WORD", "EDITOR"}), 2, OR); });
    EXPECT_TRUE(passed);
    EXPECT_EQ(pc::headless::Row_Text(1), "OR EXIT");
    EXPECT_EQ(pc::headless::Row_Text(2), "");
    EXPECT_EQ(pc::Con().WhereX(), 1);
    EXPECT_EQ(pc::Con().WhereY(), 2);
    EXPECT_EQ(backend->Sleeps(), std::vector<unsigned>{1000});
    EXPECT_TRUE(backend->Tones().empty());
}

// "SORRY, NO MATCHES" on a cleared screen, for 17 x 60 ms.
void Expect_No_Matches_Flash(const pc::headless::Headless_Backend& backend) {
    using namespace pc::headless;
    EXPECT_EQ(Text_At(32, 11, 17), "SORRY, NO MATCHES");
    EXPECT_EQ(Attr_At(32, 11), 0x1E);
    EXPECT_EQ(Row_Text(1), "");
    EXPECT_EQ(Attr_At(1, 1), 0x07);
    EXPECT_FALSE(Screen_Contains("Titles selected"));
    // Calling back() on an empty vector is undefined. A failed ASSERT returns from this helper, so
    // the next line is then not reached.
    ASSERT_FALSE(backend.Sleeps().empty());
    EXPECT_EQ(backend.Sleeps().back(), 1020u);
}

TEST_F(Search_Scan_Test, NoMatchesFlashesTheMessage) {
    struct Case {
        const char* what;
        Words applications;
        Search_Logic application_logic;
        Words keywords;
        std::string database;
        std::size_t clicks;
    };
    // Clicks count the records that pass the application words under AND: EDITOR is in records 1
    // and 3, giving 2, and an empty AND line passes all 3. An empty OR line passes none.
    // Lower-case "editor" does not equal "EDITOR", so that case has no clicks either.
    const Case cases[] = {
        {"no keyword matches", {"EDITOR"}, AND, {"MOUSE"}, "HELP", 2},
        {"empty keyword line", {"EDITOR"}, AND, {}, "HELP", 2},
        {"empty lines, AND passes every application test", {}, AND, {}, "HELP", 3},
        {"no application words with OR", {}, OR, {"PRINT"}, "HELP", 0},
        {"lower-case words", {"editor"}, AND, {"print"}, "HELP", 0},
        {"no index file", {"EDITOR"}, AND, {"PRINT"}, "NONE", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // SetUp runs once for the whole test, so each case needs its own restart to begin with a
        // clear screen and state. The HELP files stay on disk.
        Start_Units();
        const int code = Run("", [&] { Search(c.applications, c.application_logic, c.keywords, AND, c.database); });
        EXPECT_EQ(code, 0);
        EXPECT_EQ(viewer::Topic_Search.Hits.count, 0);
        EXPECT_EQ(backend->Tones().size(), c.clicks);
        Expect_No_Matches_Flash(*backend);
    }
}

// A matching record in the record 0 gap is never read.
TEST_F(Search_Scan_Test, RecordZeroIsNeverTested) {
    helpdb::HelpNDX gap;
    gap.Application[0] = "GAP";
    gap.Keywords[0] = "GAP";
    helpdb::Record_Bytes bytes{};
    helpdb::Encode_Record(gap, bytes.data());
    {
        // Opening for both reading and writing keeps the file's contents, so the write replaces
        // just the first record's bytes. The block closes the stream, which flushes it before the
        // search opens the file.
        std::fstream index("HELP.NDX", std::ios::in | std::ios::out | std::ios::binary);
        index.write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    }
    Run("", [&] { Search({"GAP"}, AND, {"GAP"}, AND); });
    EXPECT_TRUE(backend->Tones().empty());
    Expect_No_Matches_Flash(*backend);
}

// A partial last record is a read failure: the run-time error ends the
// program before anything is shown.
TEST_F(Search_Scan_Test, PartialLastRecordEndsTheProgramWithReadError) {
    {
        std::ofstream index("HELP.NDX", std::ios::binary | std::ios::app);
        // Ten bytes are less than one record, so the three complete records are followed by a tail
        // that cannot be read as a fourth.
        index << std::string(10, 'x');
    }
    const int code = Run("", [&] { Search({"EDITOR"}, AND, {"PRINT"}, AND); });
    EXPECT_EQ(code, 100);
    EXPECT_FALSE(pc::headless::Screen_Contains("Titles selected"));
}

// Every passing record is counted; the first 100 are kept and listed.
TEST_F(Search_Scan_Test, MoreThanAHundredHitsListTheFirstHundred) {
    struct Case {
        int records;
        std::string count_line;
    };
    // The two sides of the limit: exactly 100 hits need no remark, while 105 show the full count
    // and say that the list is cut.
    const Case cases[] = {
        {100, "Titles selected : 100"},
        {105, "Titles selected : 105 (first 100 listed)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.records);
        Start_Units();
        std::vector<Topic> topics;
        for (int i = 1; i <= c.records; ++i) {
            char title[24];
            // Padding to three digits keeps one title from being part of another: an unpadded
            // "Topic 10" would also be found inside "Topic 100".
            std::snprintf(title, sizeof title, "Topic %03d", i);
            topics.push_back({{"EDITOR"}, {"PRINT"}, title, std::string("text of ") + title});
        }
        // Write_Database removes the old index first, so the second case has 105 records and not
        // 205.
        Write_Database("MANY", topics);
        // End moves the bar to the last entry and Enter opens it. The first Esc then leaves the
        // topic and the second leaves the list.
        Run("snapshot first End snapshot last Enter snapshot topic Esc Esc",
            [&] { Search({"EDITOR"}, AND, {"PRINT"}, AND, "MANY"); });
        EXPECT_TRUE(backend->Script_Finished());
        // One click per record shows that the scan goes on after the hit list is full.
        EXPECT_EQ(backend->Tones().size(), std::size_t(c.records));

        const auto& state = viewer::Topic_Search;
        // With 105 records this count reaches 105 while Hits.count stops at 100. The count is
        // asserted before the last kept entry, index 99, is read.
        EXPECT_EQ(state.Passed_Count, unsigned(c.records));
        ASSERT_EQ(state.Hits.count, 100);
        EXPECT_EQ(state.Hits.records[0], 1);
        EXPECT_EQ(state.Hits.records[99], 100);

        EXPECT_EQ(Shot("first").Row_Text(1), c.count_line);
        EXPECT_TRUE(Shot("first").Contains("\u25BA  Topic 001"));
        // The bar on the last entry: the 100th record, and no later one.
        EXPECT_TRUE(Shot("last").Contains("\u25BA  Topic 100"));
        EXPECT_FALSE(Shot("last").Contains("Topic 101"));
        EXPECT_TRUE(Shot("topic").Contains(" Topic 100 "));
        EXPECT_TRUE(Shot("topic").Contains("text of Topic 100"));
    }
}

}  // namespace
