// The viewer's start-up: the units' start-up steps, the database name, the
// check that both database files exist, and the banner.
#pragma once

#include <cstdint>
#include <string>

#include "viewer/viewer_layer.h"

namespace viewer {

struct Viewer_State {
    std::string Database_Name;  // first parameter, cut to 8 characters
    uint16_t Search_Count = 0;
    uint16_t Application_Choice = 2;  // AND/OR of the query form; 2 is AND
    uint16_t Keyword_Choice = 2;
};

extern Unit_State<Viewer_Layer, Viewer_State> Viewer;

// Returns after the banner; ends the program when a database file is missing.
void Start_Viewer();

// The warning for missing database files, then a line on standard error
// naming the files tried and why they would not open; ends the program
// with code 1.
[[noreturn]] void Show_Attention_Box();

// The banner with the number of topics; returns after a key, which is
// discarded with every other key waiting.
void Show_Database_Banner(const std::string& database_name);

// True when the name is not empty and the file opens for reading and
// writing and closes again.
bool File_Exists(const std::string& name);

}  // namespace viewer
