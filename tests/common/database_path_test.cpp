/*
 * Checks how a database name is turned into the name to open, and how the databases of a folder
 * are listed. The first test feeds the lookup a made-up set of existing databases through a
 * callback, so it needs no disk; the others build real folders and use the check that looks at the
 * files themselves. A lookup that finds nothing must hand back the name as typed.
 */
#include "common/database_path.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <set>
#include <string>

#include "common/test_support.h"

namespace {

namespace fs = std::filesystem;
using test_support::Write_File;

// Which name opens the database, for a made-up set of places that hold it.
TEST(Database_Path, LooksInTheCurrentFolderThenThePathInOrder) {
    const struct {
        const char* what;
        std::string name;
        std::string search_path;
        std::set<std::string> present;  // databases that exist, as names to open
        std::string expected;
    } cases[] = {
        {"no path", "HELP", "", {"/a/HELP"}, "HELP"},
        {"the current folder first", "HELP", "/a", {"HELP", "/a/HELP"}, "HELP"},
        {"the first folder holding it", "HELP", "/a:/b:/c", {"/b/HELP", "/c/HELP"}, "/b/HELP"},
        {"a missing folder is passed over", "HELP", "/gone:/b", {"/b/HELP"}, "/b/HELP"},
        {"empty entries are left out", "HELP", "::/b:", {"/b/HELP"}, "/b/HELP"},
        {"trailing slashes", "HELP", "/a//:/", {"/a/HELP"}, "/a/HELP"},
        {"the root folder", "HELP", "/a:/", {"/HELP"}, "/HELP"},
        {"a relative folder", "HELP", "db", {"db/HELP"}, "db/HELP"},
        {"found nowhere: the name as typed", "HELP", "/a:/b", {"/c/HELP"}, "HELP"},
        {"a slash: never looked up", "db/HELP", "/a", {"/a/db/HELP"}, "db/HELP"},
        {"./NAME is the current folder only", "./HELP", "/a", {"/a/HELP"}, "./HELP"},
        {"no name", "", "/a", {"/a/"}, ""},
        {"the viewer's cut name", "MYDATABA", "/a", {"/a/MYDATABASE", "/a/MYDATABA"}, "/a/MYDATABA"},
    };
    for (const auto& c : cases) {
        // Stands in for the check on disk: a database exists exactly when its name is in the
        // case's set. The set may therefore hold decoys, such as /a/db/HELP, which would be found
        // if a name with a slash were looked up along the path.
        const auto present = [&](const std::string& database) { return c.present.count(database) > 0; };
        EXPECT_EQ(helpdb::Locate_Database(c.name, c.search_path, present), c.expected) << c.what;
    }
}

// On disk: a folder holds a database only when both of its files are
// regular files there.
TEST(Database_Path, AFolderHoldsADatabaseOnlyWithBothFiles) {
    test_support::Temp_Dir dir;
    for (const char* folder : {"index_only", "text_only", "text_is_folder", "fifo", "whole", "later"})
        fs::create_directory(folder);
    Write_File("index_only/HELP.NDX", "");
    Write_File("text_only/HELP.HLP", "");
    Write_File("text_is_folder/HELP.NDX", "");
    fs::create_directory("text_is_folder/HELP.HLP");
    Write_File("fifo/HELP.NDX", "");
    // A named pipe has the right name but is no regular file. Opening one for reading normally
    // blocks until a writer comes, so a check that did so would hang here.
    ASSERT_EQ(::mkfifo("fifo/HELP.HLP", 0600), 0);
    Write_File("whole/HELP.NDX", "");
    Write_File("whole/HELP.HLP", "");
    Write_File("later/HELP.NDX", "");
    Write_File("later/HELP.HLP", "");
    Write_File("HELP.NDX", "");  // half a database here does not hide the path's

    EXPECT_EQ(helpdb::Locate_Database("HELP", "index_only:text_only:text_is_folder:fifo:whole:later",
                                      helpdb::Database_Present),
              "whole/HELP");
    // With no whole database on the path the typed name comes back, even though only half of it
    // exists in the current folder.
    EXPECT_EQ(helpdb::Locate_Database("HELP", "index_only:fifo", helpdb::Database_Present), "HELP");
}

TEST(Database_Path, ListsTheFoldersOnceAndTheirWholeDatabases) {
    test_support::Temp_Dir dir;
    fs::create_directory("db");
    // Only ALPHA and ZED qualify: HALF has no text file, the others are hidden, in lower case, or
    // have nothing before the extension. ZED is written first so that the sorted result shows.
    for (const char* file : {"db/ZED.NDX", "db/ZED.HLP", "db/ALPHA.NDX", "db/ALPHA.HLP", "db/HALF.NDX",
                             "db/.HIDDEN.NDX", "db/.HIDDEN.HLP", "db/lower.ndx", "db/lower.hlp", "db/.NDX", "db/.HLP"})
        Write_File(file, "");
    fs::create_directory("db/DIR.NDX");
    Write_File("db/DIR.HLP", "");

    EXPECT_EQ(helpdb::Databases_In("db"), (std::vector<std::string>{"ALPHA", "ZED"}));
    EXPECT_TRUE(helpdb::Databases_In("gone").empty());

    // The current folder by its full name and "." are the current folder
    // again; a missing folder stays (it simply holds nothing).
    const std::string here = dir.Path().string();
    // The full path turns into ".", "db/" loses its slash, the second "." and the last "db" are
    // repeats, and the empty entry is dropped; the first appearance decides the order.
    EXPECT_EQ(helpdb::Database_Folders(here + ":db/:.:gone::db"), (std::vector<std::string>{".", "db", "gone"}));
}

}  // namespace
