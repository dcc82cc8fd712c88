#include <filesystem>

#include "search_fixture.h"
#include "viewer/result_display.h"

namespace {

using search_test::Topic;
using search_test::Words;

const std::string Long_Title = "Printing a long file on the laser printer";  // 41: cut to 40

// The inside of the topic window (columns 3-78, rows 3-23), row r from 1,
// without trailing blanks.
std::string Inside_Row(const pc::headless::Screen_Image& screen, int r) {
    std::string text = screen.Text_At(3, r + 2, 76);
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

class Result_Display_Test : public search_test::Search_World {
protected:
    void SetUp() override {
        Search_World::SetUp();
        Write_Help_Database();
    }

    static void Write_Help_Database() {
        Write_Database("HELP", {
                                   {{"EDITOR"}, {"PRINT"}, "Printing a file", "first topic\r\n"},
                                   {{"EDITOR"}, {"PRINTER"}, Long_Title, "second topic\r\n"},
                                   {{"EDITOR"}, {"PRINTING"}, "Margins", "third topic\r\n"},
                               });
    }

    void Search_Editor_Print() {
        Words applications{"EDITOR"}, keywords{"PRINT"};
        applications.resize(viewer::Max_Query_Words);
        keywords.resize(viewer::Max_Query_Words);
        viewer::Search_Topics("HELP", applications, 1, keywords, 1, "", viewer::Search_Logic::AND,
                              viewer::Search_Logic::AND);
    }

    static viewer::Hit_Numbers Hits(std::initializer_list<uint16_t> numbers) {
        viewer::Hit_Numbers hits{};
        std::copy(numbers.begin(), numbers.end(), hits.begin());
        return hits;
    }
};

// Three hits: the list of titles; Enter on the second shows the second
// record, whose title is cut in the list and whole in the frame; any key
// brings the list back with the bar on the first title; Esc leaves it.
TEST_F(Result_Display_Test, EnterOnTheSecondTitleShowsTheSecondRecord) {
    const int code =
        Run("snapshot list Down Enter snapshot second Esc snapshot again Esc", [&] { Search_Editor_Print(); });
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(backend->Script_Finished());

    const auto& list = Shot("list");
    EXPECT_EQ(list.Row_Text(1), "Titles selected : 3");
    EXPECT_TRUE(list.Cursor_Hidden());
    // Box of 24 + 1 + 6 columns centred: items from column 28, rows 8 to 10.
    EXPECT_EQ(list.Text_At(25, 8, 29), "\u25BA  " + toolkit::windows::Fit_Text("Printing a file", 25, ' ') + "\u25C4");
    EXPECT_EQ(list.Text_At(28, 9, 25), Long_Title.substr(0, 24) + " ");
    EXPECT_EQ(list.Text_At(28, 10, 25), "Margins                  ");

    const auto& second = Shot("second");
    EXPECT_TRUE(second.Contains(" " + Long_Title.substr(0, 40) + " "));
    EXPECT_EQ(second.Attr_At(2, 2), 0x4E);
    EXPECT_EQ(second.Text_At(2, 2, 1), "\u2554");
    EXPECT_EQ(second.Text_At(79, 24, 1), "\u255D");
    EXPECT_EQ(Inside_Row(second, 1), "second topic");
    EXPECT_EQ(second.Attr_At(3, 3), 0x07);

    const auto& again = Shot("again");
    EXPECT_EQ(again.Row_Text(1), "Titles selected : 3");
    EXPECT_EQ(again.Text_At(25, 8, 3), "\u25BA  ");
    EXPECT_FALSE(again.Contains("second topic"));
    EXPECT_EQ(toolkit::windows::Framed_Windows.Window_Count, 0);
    EXPECT_EQ(toolkit::windows::Pick_Lists.Pick_Last_Key, 27);
}

// The key that closes the topic is taken whole: the scan code of Ctrl-PgUp
// (132, the list's right-button code) must not reach the list.
TEST_F(Result_Display_Test, AnExtendedKeyClosesTheTopicAndLeavesNothingBehind) {
    Run("Enter snapshot topic Ctrl-PgUp snapshot list Esc", [&] { Search_Editor_Print(); });
    EXPECT_TRUE(backend->Script_Finished());
    EXPECT_TRUE(Shot("topic").Contains("first topic"));
    EXPECT_FALSE(Shot("list").Contains("first topic"));
    EXPECT_TRUE(Shot("list").Contains("\u25BA  Printing a file"));
}

// The right mouse button ends the pick list like Esc, but the result list
// takes it as a choice: the topic under the bar opens and the list returns.
TEST_F(Result_Display_Test, RightButtonShowsTheTopicUnderTheBar) {
    Run("Down mouse 40 9 right mouse 40 9 none snapshot topic Enter snapshot list Esc", [&] { Search_Editor_Print(); });
    EXPECT_TRUE(backend->Script_Finished());
    EXPECT_TRUE(Shot("topic").Contains("second topic"));
    EXPECT_TRUE(Shot("list").Contains("\u25BA  Printing a file"));
    EXPECT_EQ(toolkit::windows::Pick_Lists.Pick_Last_Key, 27);
}

TEST_F(Result_Display_Test, EscLeavesTheListWithoutATopic) {
    Run("Esc", [&] { Search_Editor_Print(); });
    EXPECT_TRUE(backend->Script_Finished());
    EXPECT_EQ(pc::headless::Row_Text(1), "Titles selected : 3");
    EXPECT_TRUE(pc::headless::Screen_Contains("Margins"));
    EXPECT_FALSE(pc::headless::Screen_Contains("topic"));
}

// What a topic's bytes look like in the window, and that a key closes it
// and gives back the screen that was under it.
TEST_F(Result_Display_Test, TopicBytesGoThroughTheConsole) {
    auto lines = [](int count) {
        std::string text;
        for (int i = 1; i <= count; ++i) text += "Line " + std::to_string(i) + "\r\n";
        return text;
    };
    struct Case {
        const char* what;
        Topic topic;
        std::vector<std::pair<int, std::string>> rows;  // inside row, text
        int cursor_row;
    };
    const Case cases[] = {
        {"empty text", {{}, {}, "Empty", "abc", 1, 0}, {{1, ""}}, 1},
        {"20 lines fill the window", {{}, {}, "Twenty", lines(20)}, {{1, "Line 1"}, {20, "Line 20"}, {21, ""}}, 21},
        {"25 lines scroll the first 5 away",
         {{}, {}, "Long", lines(25)},
         {{1, "Line 6"}, {20, "Line 25"}, {21, ""}},
         21},
        {"CR, BS and wrap",
         {{}, {}, "Controls", "HELLO\rJ\r\nAB\bC\r\n" + std::string(80, 'x')},
         {{1, "JELLO"}, {2, "AC"}, {3, std::string(76, 'x')}, {4, "xxxx"}},
         4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Start_Units();
        Write_Database("ONE", {c.topic});
        pc::Con().Write_Line("under the window");
        const pc::headless::Screen_Image before = pc::headless::Capture_Screen();
        Run("snapshot topic Enter", [&] { viewer::Show_Topic("ONE", 1); });
        const auto& topic = Shot("topic");
        EXPECT_TRUE(topic.Contains(" " + c.topic.title + " "));
        for (const auto& [row, text] : c.rows) EXPECT_EQ(Inside_Row(topic, row), text) << row;
        EXPECT_EQ(topic.cursor_row - 2, c.cursor_row);
        // The frame is not scrolled with the text.
        EXPECT_EQ(topic.Text_At(2, 2, 1), "\u2554");
        EXPECT_EQ(topic.Text_At(2, 23, 1), "\u2551");
        EXPECT_EQ(topic.Text_At(2, 24, 1), "\u255A");
        EXPECT_TRUE(backend->Script_Finished());
        EXPECT_EQ(pc::headless::Capture_Screen().cells, before.cells);
    }
}

TEST_F(Result_Display_Test, BellSoundsAndIsNotDrawn) {
    Write_Database("ONE", {{{}, {}, "Bell", "A\aB"}});
    Run("snapshot topic Enter", [&] { viewer::Show_Topic("ONE", 1); });
    EXPECT_EQ(Inside_Row(Shot("topic"), 1), "AB");
    EXPECT_GE(backend->Bells(), 1u);
}

// Past the end of the text file the reader gives Ctrl-Z, drawn as byte 26.
TEST_F(Result_Display_Test, TextPastTheEndOfTheFileShowsCtrlZ) {
    Write_Database("ONE", {{{}, {}, "Short", "abc"}, {{}, {}, "Beyond", "", 3, 4}});
    Run("snapshot topic Enter", [&] { viewer::Show_Topic("ONE", 2); });
    const auto& topic = Shot("topic");
    EXPECT_EQ(topic.Text_At(3, 3, 5), "c\u2192\u2192\u2192 ");
    for (int col = 4; col <= 6; ++col) EXPECT_EQ(topic.Char_At(col, 3), 26);
}

// The database files may vanish after the search: the list then has empty
// titles, and a topic that cannot be read is not shown.
TEST_F(Result_Display_Test, IndexGoneBeforeTheListHasNoTitles) {
    std::filesystem::remove("HELP.NDX");
    pc::Con().GotoXY(1, 2);
    Run("snapshot list Enter snapshot after Esc", [&] { viewer::Show_Result_List("HELP", Hits({1, 2}), 2); });
    EXPECT_TRUE(backend->Script_Finished());
    const auto& list = Shot("list");
    EXPECT_EQ(list.Row_Text(2), "SHIT!! File is gone??");
    EXPECT_EQ(list.Text_At(37, 8, 5), "\u25BA   \u25C4");  // item width 1
    EXPECT_EQ(Shot("after").cells, list.cells);            // no window opened
}

TEST_F(Result_Display_Test, FileGoneWhileTheListIsShownShowsNoTopic) {
    for (const char* file : {"HELP.NDX", "HELP.HLP"}) {
        SCOPED_TRACE(file);
        Start_Units();
        Write_Help_Database();
        std::string removed = file;
        Run("snapshot list Enter snapshot after Esc", [&] {
            backend->on_snapshot = [&](const pc::headless::Snapshot& shot) {
                if (shot.name == "list") std::filesystem::remove(removed);
            };
            Search_Editor_Print();
        });
        EXPECT_TRUE(backend->Script_Finished());
        EXPECT_EQ(Shot("after").cells, Shot("list").cells);
        EXPECT_EQ(toolkit::windows::Framed_Windows.Window_Count, 0);
    }
}

// A count above the hit list's 100 entries lists only those 100: the last
// entry is the 100th record, and nothing past the list is read.
TEST_F(Result_Display_Test, CountAboveTheHitListListsOnlyItsEntries) {
    std::vector<Topic> topics;
    viewer::Hit_Numbers hits{};
    for (int i = 1; i <= int(viewer::Max_Hits); ++i) {
        char title[24];
        std::snprintf(title, sizeof title, "Topic %03d", i);
        topics.push_back({{"EDITOR"}, {"PRINT"}, title, std::string("text of ") + title});
        hits[std::size_t(i - 1)] = uint16_t(i);
    }
    Write_Database("MANY", topics);
    const int code =
        Run("End snapshot last Enter snapshot topic Esc Esc", [&] { viewer::Show_Result_List("MANY", hits, 150); });
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(backend->Script_Finished());
    EXPECT_TRUE(Shot("last").Contains("\u25BA  Topic 100"));
    EXPECT_TRUE(Shot("topic").Contains("text of Topic 100"));
}

// A topic that cannot be read returns at once, taking no key.
TEST_F(Result_Display_Test, ShowTopicWithAFileMissingReturnsAtOnce) {
    for (const char* file : {"HELP.NDX", "HELP.HLP"}) {
        SCOPED_TRACE(file);
        Start_Units();
        Write_Help_Database();
        std::filesystem::remove(file);
        const pc::headless::Screen_Image before = pc::headless::Capture_Screen();
        Run("Enter", [&] { viewer::Show_Topic("HELP", 1); });
        EXPECT_FALSE(backend->Script_Finished());
        EXPECT_EQ(pc::headless::Capture_Screen().cells, before.cells);
    }
}

}  // namespace
