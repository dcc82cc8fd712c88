#include "finder/database_listing.h"

#include "common/database_path.h"
#include "finder/database_files.h"

namespace finder {

namespace {

void Append_Name(std::string& line, std::string_view name) {
    for (const char c : name) line += (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) ? '?' : c;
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
