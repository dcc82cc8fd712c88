// korafind: the viewer's query from the command line. Searches a help
// database with the viewer's matching and prints the hits as lines, texts
// or JSON; the exit status says whether anything matched, as grep's does.
#pragma once

#include <string_view>

#include "finder/find_options.h"

namespace finder {

// What korafind takes from where it runs.
struct Environment {
    bool terminal = false;  // standard output is a terminal
    bool utf8 = true;       // the locale's character set is UTF-8
    bool no_color = false;  // NO_COLOR asks for no colours
    // KORAPATH, the folders a NAME is looked for in; empty when unset.
    std::string_view search_path;
};

constexpr int Status_Found = 0;
constexpr int Status_None = 1;
constexpr int Status_Error = 2;

// Everything after the command line was read, except --version: usage
// errors, --help, the search and its output. Returns the exit status.
int Run_Find(const Parsed_Command_Line& command, int out_fd, int err_fd, const Environment& environment);

}  // namespace finder
