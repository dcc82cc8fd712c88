// Where a database is: the current folder first, then the folders of
// KORAPATH in order. A database is in a folder when both NAME.NDX and
// NAME.HLP are regular files there. A NAME holding a slash names its own
// folder and is never looked up; an empty entry of KORAPATH is left out
// (it does not stand for the current folder, which always comes first).
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace helpdb {

// The folders of a colon-separated search path in order, empty entries left
// out, trailing slashes dropped (a lone "/" stays).
std::vector<std::string> Path_Folders(std::string_view search_path);

// FOLDER/NAME, or NAME for the current folder ".".
std::string In_Folder(const std::string& folder, const std::string& name);

// True when the database (a name to open, with its folder if any) has both
// of its files.
using Database_Test = std::function<bool(const std::string& database)>;

// The name to open the database NAME by: NAME itself when it is empty, holds
// a slash, or is in the current folder; else the first folder of the search
// path that holds it, joined to NAME; NAME itself again when none does, so
// that a missing database is reported by the name typed.
std::string Locate_Database(const std::string& name, std::string_view search_path, const Database_Test& is_database);

// NAME.NDX and NAME.HLP are regular files (symbolic links followed).
bool Database_Present(const std::string& database);

// Locate_Database with KORAPATH from the environment and the files on disk.
std::string Locate_Database(const std::string& name);

// The folders a database is looked for in: "." first, then those of the
// search path; a folder met before (the same folder by another name) is left
// out.
std::vector<std::string> Database_Folders(std::string_view search_path);

// The databases of one folder: the names of its NAME.NDX files whose
// NAME.HLP is there too, in byte order; hidden names (beginning with a dot)
// are left out. None for a folder that cannot be
// read.
std::vector<std::string> Databases_In(const std::string& folder);

}  // namespace helpdb
