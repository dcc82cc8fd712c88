// korafind --databases: every database that a NAME could open, the current
// folder's first, then those of each folder of the search path.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace finder {

struct Listed_Database {
    std::string name;
    std::string folder;  // "." for the current folder, else as the path gives it
    std::size_t topics = 0;
};

// The databases of every folder in turn, each folder's in byte order. A
// database that cannot be read is left out and its fault, one line naming
// the file, goes into faults.
std::vector<Listed_Database> List_Databases(std::string_view search_path, std::vector<std::string>& faults);

// "NAME<tab>FOLDER<tab>TOPICS" and a line end; control characters of a
// file name (C1 too) and bytes that are not UTF-8 show as '?', so that a
// name can neither reach the terminal as a control sequence nor break the
// line into fields it does not have.
std::string Listing_Line(const Listed_Database& database);

}  // namespace finder
