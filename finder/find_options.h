// korafind's command line: the database, the query and how the hits are
// printed.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "finder/text_search.h"
#include "finder/topic_filter.h"

namespace finder {

enum class Colour_Mode { Auto, Always, Never };

struct Find_Options {
    std::string database;  // NAME of NAME.NDX and NAME.HLP, as typed
    Topic_Filter filter;   // the query, and the one record of --show N
    Text_Query text;       // words to find in the titles and texts
    bool list = false;     // every topic, whatever the query
    bool show = false;     // the texts instead of one line per hit
    bool json = false;
    bool html = false;  // one HTML page of the topics found
    Colour_Mode colour = Colour_Mode::Auto;
    bool help = false;
    bool version = false;
    // The databases on the search path instead of a search.
    bool databases = false;
};

struct Parsed_Command_Line {
    Find_Options options;
    std::string error;  // a usage error, one sentence; empty when none
};

// The arguments after the program's name. Options may stand anywhere; the
// first other argument is the database name, the rest are keywords; "--"
// makes every argument after it a keyword.
Parsed_Command_Line Parse_Command_Line(const std::vector<std::string>& arguments);

// The words of one argument as the query form would deliver them: split at
// blanks, each cut to 16 characters, letters a to z in capitals, UTF-8
// characters as their code page 437 bytes (a character the PC lacks is
// dropped, as the viewer drops it when typed; bytes that are not UTF-8 are
// taken as code page 437 bytes already).
std::vector<std::string> Query_Words(std::string_view argument);

// The text of --help.
const char* Help_Text();

}  // namespace finder
