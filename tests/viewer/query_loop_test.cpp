// The whole program, koralook SAMPLE, run headless from a key script:
// banner, form, search and results, the quit question, and the way out.
#include <gtest/gtest.h>

#include "koralook_world.h"
#include "viewer/viewer_startup.h"

namespace {

using namespace viewer_test;

constexpr const char* Question = "Quit to DOS?";

// Keys of a query that finds the one WRITER topic about SPELLING, which
// opens at once; a key closes it and the question follows.
const std::string Spelling_Query = "\"writer\" Down Down \"spelling\" Esc \"x\" ";
const std::string Yes = "Right Enter ";

class Query_Loop_Test : public Koralook_World {
protected:
    // The banner's key first.
    int Run_Session(const std::string& keys) { return Run_Koralook("Enter " + keys); }
};

// The step by step query: the list of two titles, Enter on one shows its
// topic, a key brings the list back, Esc leaves it for the question, and
// YES ends the program with exit code 0 without reading further keys.
TEST_F(Query_Loop_Test, TypicalQueryEndsOnYes) {
    const int code = Run_Session(
        "\"editor\" Down Down \"print\" Esc snapshot list Down Enter snapshot topic \"x\" "
        "snapshot back Esc snapshot question " +
        Yes + "\"more\"");
    EXPECT_EQ(code, 0);
    EXPECT_FALSE(backend->Script_Finished()) << "keys were read after YES";

    EXPECT_TRUE(Shot("list").Contains("Titles selected : 2"));
    EXPECT_TRUE(Shot("list").Contains("Printing a file"));
    EXPECT_TRUE(Shot("list").Contains("Choosing a printer"));
    EXPECT_TRUE(Shot("topic").Contains("Printers."));
    EXPECT_TRUE(Shot("back").Contains("Choosing a printer"));
    EXPECT_FALSE(Shot("back").Contains("Printers."));
    const auto& question = Shot("question");
    EXPECT_TRUE(question.Contains(Question));
    EXPECT_TRUE(question.Contains("NO   YES"));
    EXPECT_EQ(viewer::Viewer.Search_Count, 1);
}

// Esc on the empty first form ends the program at once: no search, no
// question, exit code 0, and nothing more is read.
TEST_F(Query_Loop_Test, EscOnTheFirstFormEndsWithoutTheQuestion) {
    EXPECT_EQ(Run_Session("Esc \"more\""), 0);
    EXPECT_FALSE(backend->Script_Finished());
    EXPECT_FALSE(Ever_Shown(Question));
    EXPECT_FALSE(Ever_Shown("Titles selected"));
    EXPECT_EQ(viewer::Viewer.Search_Count, 0);
}

// NO and Esc at the question both bring the form back with the last
// entries (the banner is not shown again); emptying both application
// fields then ends the program without a further search or question.
TEST_F(Query_Loop_Test, NoAndEscAtTheQuestionReturnToTheForm) {
    for (const char* answer : {"Enter", "Esc"}) {
        const int code =
            Run_Session(Spelling_Query + "snapshot question " + answer + " snapshot again F6 Esc \"more\"");
        EXPECT_EQ(code, 0) << answer;
        EXPECT_FALSE(backend->Script_Finished()) << answer;
        EXPECT_TRUE(Shot("question").Contains(Question)) << answer;
        const auto& again = Shot("again");
        EXPECT_EQ(Field_Text(again, Application_Row_1), "WRITER") << answer;
        EXPECT_EQ(Field_Text(again, Keyword_Row_1), "SPELLING") << answer;
        EXPECT_EQ(again.cursor_row, Application_Row_1) << answer;
        EXPECT_FALSE(again.Contains("DATABASE CONTAINS")) << answer;
        EXPECT_FALSE(again.Contains(Question)) << answer;
        EXPECT_EQ(viewer::Viewer.Search_Count, 1) << answer << ": one search only";
    }
}

// A query with entries searches and asks each time; the second run of the
// same query finds the topic again.
TEST_F(Query_Loop_Test, EveryAnsweredQuestionCountsASearch) {
    EXPECT_EQ(Run_Session(Spelling_Query + "Enter Esc snapshot second \"x\" " + Yes), 0);
    EXPECT_TRUE(backend->Script_Finished());
    EXPECT_TRUE(Shot("second").Contains("Spelling text."));
    EXPECT_EQ(viewer::Viewer.Search_Count, 2);
}

// Searches that find nothing still lead to the question: applications
// without keywords, and a database name whose files do not exist.
TEST_F(Query_Loop_Test, SearchesThatFindNothingAskTheQuestion) {
    const struct {
        const char* what;
        std::string keys;
    } cases[] = {
        {"no keywords", "\"editor\" Esc snapshot question " + Yes},
        {"a renamed database", Spelling_Query +
                                   "Enter Up End Backspace*6 \"other\" Enter Esc "
                                   "snapshot question " +
                                   Yes},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Run_Session(c.keys), 0) << c.what;
        EXPECT_TRUE(backend->Script_Finished()) << c.what;
        const auto& question = Shot("question");
        EXPECT_TRUE(question.Contains(Question)) << c.what;
        EXPECT_TRUE(Ever_Shown("SORRY, NO MATCHES")) << c.what;
    }
    EXPECT_EQ(viewer::Viewer.Database_Name, "OTHER");
}

}  // namespace
