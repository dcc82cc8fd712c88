/*
 * Resolves a database name to a path and lists the databases that can be reached. Path_Folders
 * splits the search path for both jobs: Locate_Database joins each folder to the name until its
 * test accepts one, and Database_Folders drops repeats from the same list. Databases_In then lists
 * one folder with the same two-file test that the lookup on disk uses. Nothing is cached, so each
 * call looks at the disk afresh.
 */
#include "common/database_path.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "common/help_index.h"

namespace helpdb {

namespace {

constexpr std::string_view Index_Ending = ".NDX";

bool Regular_File(const std::string& name) {
    struct stat info {};
    return ::stat(name.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

}  // namespace

std::vector<std::string> Path_Folders(std::string_view search_path) {
    std::vector<std::string> folders;
    std::size_t start = 0;
    while (start <= search_path.size()) {
        // The clamp to size() matters on the last entry: npos + 1 would wrap to 0 and start the
        // split over. For "a::b/" the starts are 0, 2 and 3, the empty entry at 2 is dropped, and
        // start then becomes 6, past the size of 5.
        const std::size_t colon = std::min(search_path.find(':', start), search_path.size());
        std::string folder(search_path.substr(start, colon - start));
        while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
        if (!folder.empty()) folders.push_back(std::move(folder));
        start = colon + 1;
    }
    return folders;
}

std::string In_Folder(const std::string& folder, const std::string& name) {
    if (folder == ".") return name;
    return folder == "/" ? folder + name : folder + "/" + name;
}

std::string Locate_Database(const std::string& name, std::string_view search_path, const Database_Test& is_database) {
    if (name.empty() || name.find('/') != std::string::npos || is_database(name)) return name;
    for (const std::string& folder : Path_Folders(search_path)) {
        const std::string database = In_Folder(folder, name);
        if (is_database(database)) return database;
    }
    return name;
}

bool Database_Present(const std::string& database) {
    return Regular_File(Index_File_Name(database)) && Regular_File(Text_File_Name(database));
}

std::string Locate_Database(const std::string& name) {
    const char* search_path = std::getenv("KORAPATH");
    // A string_view cannot be made from a null pointer, so an unset KORAPATH becomes an empty
    // path, which has no folders.
    return Locate_Database(name, search_path != nullptr ? search_path : "", Database_Present);
}

std::vector<std::string> Database_Folders(std::string_view search_path) {
    std::vector<std::string> folders{"."};
    for (std::string& folder : Path_Folders(search_path)) folders.push_back(std::move(folder));
    // The same folder twice (".", or the current folder by its full name)
    // would list its databases twice.
    std::vector<std::pair<dev_t, ino_t>> seen;
    std::vector<std::string> kept;
    for (std::string& folder : folders) {
        struct stat info {};
        if (::stat(folder.c_str(), &info) == 0) {
            const std::pair<dev_t, ino_t> identity{info.st_dev, info.st_ino};
            // The first spelling met wins, so "." stays and its full name is dropped.
            if (std::find(seen.begin(), seen.end(), identity) != seen.end()) continue;
            seen.push_back(identity);
        }
        // A folder that stat cannot reach has no identity to compare and is kept, even when
        // repeated.
        kept.push_back(std::move(folder));
    }
    return kept;
}

std::vector<std::string> Databases_In(const std::string& folder) {
    std::vector<std::string> names;
    DIR* directory = ::opendir(folder.c_str());
    if (directory == nullptr) return names;
    while (const dirent* entry = ::readdir(directory)) {
        const std::string_view file = entry->d_name;
        if (file.size() <= Index_Ending.size() || file.front() == '.' || !file.ends_with(Index_Ending)) continue;
        // Copied out here because file points into the entry, which the next readdir may
        // overwrite.
        std::string name(file.substr(0, file.size() - Index_Ending.size()));
        if (Database_Present(In_Folder(folder, name))) names.push_back(std::move(name));
    }
    ::closedir(directory);
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace helpdb
