// The viewer's full-screen search form: nine fields edited in place over a
// packed screen image, returning the joined application and keyword lines
// and the AND/OR logic of each.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "viewer/topic_search.h"
#include "viewer/viewer_layer.h"

namespace viewer {

constexpr int Form_Width = 62;   // image columns
constexpr int Form_Height = 20;  // image rows
constexpr int Form_Top = 3;      // screen row of image row 1
constexpr int Form_Left = 6;     // screen column of image column 1
constexpr int Form_Fields = 9;

// The packed image of the form (62 x 20 cells).
const std::vector<uint8_t>& Query_Form_Image();

// The values of the search fields that live from one query to the next.
struct Query_Form_Values {
    std::string Application_Line_1, Application_Line_2;
    std::string Keyword_Line_1, Keyword_Line_2;
};

extern Unit_State<Viewer_Layer, Query_Form_Values> Query_Form;

// Shows the form and edits it until Esc, a confirmed Abort or a caught exit
// key. The database name, the date, the title and the two choices are the
// caller's and are edited in place.
void Run_Query_Form(std::string& database_name, std::string& application_line, std::string& keyword_line,
                    std::string& date, std::string& title, Search_Logic& application_logic,
                    Search_Logic& keyword_logic);

}  // namespace viewer
