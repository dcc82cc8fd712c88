// What the viewer says on standard error after the ATTENTION box: the
// database files it tried and the likely reason they would not open, such
// as names that differ only in case, a name longer than the 8 characters
// the viewer keeps, files it may not write, or special files.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace viewer {

enum class Entry_Kind { Regular, Directory, Fifo, Device, Socket, Other };

// One entry of a folder, named as the user would type it (the folder as
// written in the database name, then the entry's own name).
struct Folder_Entry {
    std::string path;
    Entry_Kind kind = Entry_Kind::Regular;
    bool may_read_and_write = true;
    bool may_read = true;
};

// What was found of the database. Paths as in Folder_Entry.
struct Missing_Database {
    bool no_name = false;                    // no name at all: the usage line
    std::string kept;                        // the name the viewer used
    std::vector<std::string> missing;        // of NAME.NDX and NAME.HLP
    std::vector<std::string> special;        // there, but no regular file
    std::vector<Entry_Kind> special_kinds;   // of each special one
    std::vector<std::string> unwritable;     // regular, but not to be opened for writing
    std::vector<std::string> unreadable;     // regular, but not even to be read
    std::vector<std::string> longer;         // the whole name's files, lost to the 8-character cut
    std::vector<std::string> case_variants;  // names that differ from a missing one only in case
    std::string variants_name;               // the name that opens the case variants, if one does
    std::vector<std::string> path_folders;   // the folders of KORAPATH looked in as well
    std::string without_extension;           // NAME of a typed NAME.NDX or NAME.HLP whose files are there
};

// typed is the name as given, kept the name the viewer uses (typed cut to
// 8 characters); entries are those of the folders the two names lie in.
Missing_Database Diagnose_Missing_Database(const std::string& typed, const std::string& kept,
                                           const std::vector<Folder_Entry>& entries);

// The diagnosis as one line, without its line end.
std::string Missing_Database_Line(const Missing_Database& found);

// The entries that matter to the line: those of the names' folders whose
// names equal NAME.NDX or NAME.HLP of either name but for the letter case.
std::vector<Folder_Entry> Read_Entries(const std::string& typed, const std::string& kept);

// For a NAME without a slash that no folder held: the folders of the search
// path, looked in as well, go into the diagnosis with the names there that
// differ only in case (and the name that opens them).
void Add_Search_Path(Missing_Database& found, const std::string& typed, const std::string& kept,
                     std::string_view search_path);

// Writes the line on standard error, its control bytes written out.
void Report_Missing_Database(const std::string& typed, const std::string& kept);

}  // namespace viewer
