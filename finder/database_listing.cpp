/*
 * Goes through the folders of the search path and opens each database found there, which checks
 * its index and counts its topics. One that fails to open adds a line to faults and the walk goes
 * on. Each Database lives for one round of the loop, so its text file is closed before the next is
 * opened.
 */
#include "finder/database_listing.h"

#include "common/database_path.h"
#include "finder/database_files.h"
#include "platform/cp437.h"

namespace finder {

namespace {

// A control character (C0, DEL, C1 in UTF-8) or a byte that is not UTF-8,
// such as a raw C1 byte, is one '?'.
void Append_Name(std::string& line, std::string_view name) {
    std::size_t pos = 0;
    while (pos < name.size()) {
        const std::size_t start = pos;
        const char32_t c = pc::Decode_Utf8(name, pos);
        // U+FFFD that used up one byte stands for a bad byte; a real U+FFFD in a name takes three
        // bytes and is kept.
        const bool malformed = c == U'\uFFFD' && pos == start + 1;
        if (c < 0x20 || (c >= 0x7F && c <= 0x9F) || malformed) {
            line += '?';
        } else {
            line.append(name.substr(start, pos - start));
        }
    }
}

}  // namespace

std::vector<Listed_Database> List_Databases(std::string_view search_path, std::vector<std::string>& faults) {
    std::vector<Listed_Database> listed;
    for (const std::string& folder : helpdb::Database_Folders(search_path)) {
        for (const std::string& name : helpdb::Databases_In(folder)) {
            Database database;
            std::string error;
            if (!database.Open(helpdb::In_Folder(folder, name), error)) {
                faults.push_back(error);
                continue;
            }
            listed.push_back({name, folder, database.Records().size()});
        }
    }
    return listed;
}

std::string Listing_Line(const Listed_Database& database) {
    std::string line;
    Append_Name(line, database.name);
    line += '\t';
    Append_Name(line, database.folder);
    line += '\t' + std::to_string(database.topics) + '\n';
    return line;
}

}  // namespace finder
