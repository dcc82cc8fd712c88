/*
 * Alternates the query form, the search and the quit question until the user is done. The Loop
 * state carries the form's joined lines and logic to the search and keeps the date and title for
 * the next form. Start_Viewer has to run first, since it sets the database name, the choices and
 * the search count used here.
 */
#include "viewer/query_loop.h"

#include "common/database_path.h"
#include "common/split_words.h"
#include "toolkit/windows/choice_bar.h"
#include "viewer/query_form.h"
#include "viewer/viewer_layer.h"
#include "viewer/viewer_startup.h"

namespace viewer {

namespace {

Unit_State<Viewer_Layer, Query_Loop_State> Loop;

// Both application fields empty: the form joins them into one blank.
bool No_Application(const std::string& application_line) { return application_line == " "; }

void Search_And_Show() {
    const helpdb::Split_Result applications = helpdb::Split_Words(Loop.Application_Line, Max_Query_Words);
    const helpdb::Split_Result keywords = helpdb::Split_Words(Loop.Keyword_Line, Max_Query_Words);
    // The name on the form opens from the folder it is found in.
    Search_Topics(helpdb::Locate_Database(Viewer.Database_Name), applications.words, applications.count, keywords.words,
                  keywords.count, Loop.Title, Loop.Application_Logic, Loop.Keyword_Logic);
}

}  // namespace

void Run_Query_Loop() {
    do {
        Loop.Answer = 2;
        Run_Query_Form(Viewer.Database_Name, Loop.Application_Line, Loop.Keyword_Line, Loop.Date, Loop.Title,
                       Loop.Application_Logic, Loop.Keyword_Logic);
        // Keywords alone start no search: a blank application line ends the loop whatever the
        // keyword line holds.
        if (No_Application(Loop.Application_Line)) {
            Loop.Answer = 2;
            break;
        }
        Search_And_Show();
        toolkit::windows::Choice_Bar("Quit to DOS?", "NO   YES", 0, 0, 0, 0, false, Loop.Answer);
        // No longer 0, so the next form keeps its entries.
        ++Viewer.Search_Count;
    } while (Loop.Answer == 0 || Loop.Answer == 1);
}

void Koralook_Main() {
    Start_Viewer();
    Run_Query_Loop();
}

}  // namespace viewer
