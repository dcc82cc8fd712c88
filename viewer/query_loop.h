// The viewer's main loop: query form, search and results, then "Quit to
// DOS?", until the user answers YES or leaves the form with no application.
#pragma once

#include <cstdint>
#include <string>

#include "viewer/topic_search.h"

namespace viewer {

struct Query_Loop_State {
    std::string Application_Line;  // as the form joined them, at most 80 characters
    std::string Keyword_Line;
    std::string Date;  // the form's date and title; the search does not use them
    std::string Title;
    Search_Logic Application_Logic = Search_Logic::AND;
    Search_Logic Keyword_Logic = Search_Logic::AND;
    uint8_t Answer = 2;  // of the quit question: 0 Esc, 1 NO, 2 YES
};

void Run_Query_Loop();

// The program: start-up and banner, the query loop, exit code 0.
void Koralook_Main();

}  // namespace viewer
