// Why a database would not open: the diagnosis from a folder's entries
// (names that differ in case, the 8-character cut, files the viewer may not
// write, special files), the entries read from a real folder, and the line.
#include "viewer/missing_database.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "common/test_support.h"

namespace {

using viewer::Entry_Kind;
using viewer::Folder_Entry;
using Names = std::vector<std::string>;

// These helpers fill a Folder_Entry by position: path, kind, may_read_and_write, then a last flag
// that only Unreadable turns off. The order of the struct's members therefore matters here.
Folder_Entry Regular(const char* path) { return {path, Entry_Kind::Regular, true}; }
Folder_Entry Read_Only(const char* path) { return {path, Entry_Kind::Regular, false}; }
// Both flags are false, so this entry could pass for a read-only one too. The diagnosis has to
// list it under unreadable and keep it out of unwritable.
Folder_Entry Unreadable(const char* path) { return {path, Entry_Kind::Regular, false, false}; }
Folder_Entry Kind(const char* path, Entry_Kind kind) { return {path, kind, true}; }

// One row of the table: the input of the diagnosis, then what it must find. Rows are filled by
// position, so the members with defaults have to stay last; many rows stop after variants_name.
struct Diagnosis_Case {
    const char* what;
    // The name as typed and what the cut leaves of it. The cut counts the folder as well:
    // "../db/HELP" has ten characters and keeps eight, "../db/HE".
    std::string typed, kept;
    std::vector<Folder_Entry> entries;
    // Compared as whole vectors, so order counts: the .NDX name comes before the .HLP name even
    // where a row hands its entries over the other way round.
    Names missing, special, unwritable, longer, case_variants;
    // The name that would open the case variants, with its folder, as in "db/HELP". It is empty
    // when there are none, and also when variants exist but no name opens them, as with DB.ndx.
    std::string variants_name;
    std::string command = "";  // a command the line must offer, if any
    Names unreadable = {};
    std::string not_offered = "";  // a command the line must not offer
};

// The table itself plays the folder, so no files are created. Each row goes through
// Diagnose_Missing_Database, and its result through Missing_Database_Line, which checks the
// findings and their wording together.
TEST(Missing_Database, NamesTheLikelyCause) {
    const Diagnosis_Case cases[] = {
        {"nothing there", "NOSUCH", "NOSUCH", {Regular("OTHER.NDX")}, {"NOSUCH.NDX", "NOSUCH.HLP"}, {}, {}, {}, {}, ""},
        {"the text file alone is missing", "HALF", "HALF", {Regular("HALF.NDX")}, {"HALF.HLP"}, {}, {}, {}, {}, ""},
        {"names in another case",
         "sample",
         "sample",
         {Regular("SAMPLE.HLP"), Regular("SAMPLE.NDX"), Regular("sample.RAW")},
         {"sample.NDX", "sample.HLP"},
         {},
         {},
         {},
         {"SAMPLE.NDX", "SAMPLE.HLP"},
         "SAMPLE"},
        {"an extension in lower case opens under no name",
         "DB",
         "DB",
         {Regular("DB.ndx"), Regular("DB.HLP")},
         {"DB.NDX"},
         {},
         {},
         {},
         {"DB.ndx"},
         ""},
        {"a case variant in a folder",
         "db/help",
         "db/help",
         {Regular("db/HELP.NDX"), Regular("db/HELP.HLP"), Regular("HELP.NDX")},
         {"db/help.NDX", "db/help.HLP"},
         {},
         {},
         {},
         {"db/HELP.NDX", "db/HELP.HLP"},
         "db/HELP"},
        {"the 8-character cut",
         "MYDATABASE",
         "MYDATABA",
         {Regular("MYDATABASE.NDX"), Regular("MYDATABASE.HLP")},
         {"MYDATABA.NDX", "MYDATABA.HLP"},
         {},
         {},
         {"MYDATABASE.NDX", "MYDATABASE.HLP"},
         {},
         ""},
        {"the cut inside a folder",
         "../db/HELP",
         "../db/HE",
         {Regular("../db/HELP.NDX"), Regular("../db/HELP.HLP")},
         {"../db/HE.NDX", "../db/HE.HLP"},
         {},
         {},
         {"../db/HELP.NDX", "../db/HELP.HLP"},
         {},
         "",
         "cd ../db/ && koralook HELP"},
        {"a long name inside a folder",
         "db/MYDATABASE",
         "db/MYDAT",
         {Regular("db/MYDATABASE.NDX"), Regular("db/MYDATABASE.HLP")},
         {"db/MYDAT.NDX", "db/MYDAT.HLP"},
         {},
         {},
         {"db/MYDATABASE.NDX", "db/MYDATABASE.HLP"},
         {},
         "",
         "cd db/"},
        {"the index's file name for the database's",
         "SAMPLE.NDX",
         "SAMPLE.N",
         {Regular("SAMPLE.NDX"), Regular("SAMPLE.HLP")},
         {"SAMPLE.N.NDX", "SAMPLE.N.HLP"},
         {},
         {},
         {},
         {},
         "",
         "koralook SAMPLE"},
        {"the text file's, in lower case",
         "HELP.hlp",
         "HELP.hlp",
         {Regular("HELP.NDX"), Regular("HELP.HLP")},
         {"HELP.hlp.NDX", "HELP.hlp.HLP"},
         {},
         {},
         {},
         {},
         "",
         "koralook HELP"},
        {"read-only files",
         "RO",
         "RO",
         {Read_Only("RO.NDX"), Read_Only("RO.HLP")},
         {},
         {},
         {"RO.NDX", "RO.HLP"},
         {},
         {},
         "",
         "korafind RO"},
        {"a file that may not even be read, which korafind cannot read either",
         "NR",
         "NR",
         {Unreadable("NR.NDX"), Read_Only("NR.HLP")},
         {},
         {},
         {"NR.HLP"},
         {},
         {},
         "",
         "",
         {"NR.NDX"},
         "korafind"},
        {"special files",
         "SPECIAL",
         "SPECIAL",
         {Kind("SPECIAL.NDX", Entry_Kind::Directory), Kind("SPECIAL.HLP", Entry_Kind::Fifo)},
         {},
         {"SPECIAL.NDX", "SPECIAL.HLP"},
         {},
         {},
         {},
         ""},
        {"one of each",
         "MIX",
         "MIX",
         {Kind("MIX.NDX", Entry_Kind::Device), Read_Only("MIX.HLP")},
         {},
         {"MIX.NDX"},
         {"MIX.HLP"},
         {},
         {},
         ""},
    };
    for (const Diagnosis_Case& c : cases) {
        const viewer::Missing_Database found = viewer::Diagnose_Missing_Database(c.typed, c.kept, c.entries);
        // Every row types a name, so this flag stays false; the empty name is checked after the
        // loop.
        EXPECT_FALSE(found.no_name) << c.what;
        EXPECT_EQ(found.missing, c.missing) << c.what;
        EXPECT_EQ(found.special, c.special) << c.what;
        EXPECT_EQ(found.unwritable, c.unwritable) << c.what;
        EXPECT_EQ(found.unreadable, c.unreadable) << c.what;
        EXPECT_EQ(found.longer, c.longer) << c.what;
        EXPECT_EQ(found.case_variants, c.case_variants) << c.what;
        EXPECT_EQ(found.variants_name, c.variants_name) << c.what;
        // The line names the files tried and every file the diagnosis found.
        const std::string line = viewer::Missing_Database_Line(found);
        // The missing, special and unwritable files of every row are among these two names, so
        // only the lists that can hold other names, or that need naming for their own sake, are
        // added.
        Names named = {c.kept + ".NDX", c.kept + ".HLP"};
        for (const Names* list : {&c.longer, &c.case_variants, &c.unreadable})
            named.insert(named.end(), list->begin(), list->end());
        for (const std::string& name : named) EXPECT_NE(line.find(name), std::string::npos) << c.what << ": " << line;
        // The message has to stay a single line, without even a newline at its end.
        EXPECT_EQ(line.find('\n'), std::string::npos) << c.what;
        if (!c.command.empty()) {
            EXPECT_NE(line.find(c.command), std::string::npos) << c.what << ": " << line;
        }
        // The guard is needed: searching for an empty string succeeds at position 0, so a row that
        // forbids nothing would fail here.
        if (!c.not_offered.empty()) {
            EXPECT_EQ(line.find(c.not_offered), std::string::npos) << c.what << ": " << line;
        }
    }
    EXPECT_TRUE(viewer::Diagnose_Missing_Database("", "", {}).no_name);
}

// Only the entries that differ from the names tried in case, from both the
// cut name's folder and the whole name's, with their kinds.
TEST(Missing_Database, ReadsTheEntriesThatMatter) {
    // The paths below are relative, and the entries must come back with the same "sub/" in front.
    test_support::Temp_Dir dir;
    ::mkdir("sub", 0755);
    test_support::Write_File("sub/LONGNAME.NDX", "");
    test_support::Write_File("sub/longname.hlp", "");
    test_support::Write_File("sub/LONGNAME.RAW", "");
    test_support::Write_File("sub/OTHER.NDX", "");
    // A FIFO blocks whoever opens it for reading until a writer comes, so its kind has to be found
    // without such an open. The assertion stops the test if the FIFO was not made, since the kind
    // check depends on it.
    ASSERT_EQ(::mkfifo("sub/LONGN.NDX", 0644), 0);
    // Written first, because the chmod that follows takes the write permission away.
    test_support::Write_File("sub/LONGN.HLP", "");
    ::chmod("sub/LONGN.HLP", 0444);
    const std::vector<Folder_Entry> entries = viewer::Read_Entries("sub/LONGNAME", "sub/LONGN");
    Names paths;
    for (const Folder_Entry& entry : entries) paths.push_back(entry.path);
    // The expected order is by byte value, whatever order the folder is read in: '.' sorts before
    // 'N', and capitals before small letters. Both names share one folder, yet each file appears
    // once; the .RAW file and OTHER.NDX are left out.
    EXPECT_EQ(paths, (Names{"sub/LONGN.HLP", "sub/LONGN.NDX", "sub/LONGNAME.NDX", "sub/longname.hlp"}));
    // A typed NAME.NDX brings NAME's files in.
    Names typed_file;
    // Adding extensions to either argument gives names such as sub/LONGN.NDX.NDX, which do not
    // exist. The two files are found only by dropping the typed extension.
    for (const Folder_Entry& entry : viewer::Read_Entries("sub/LONGN.NDX", "sub/LONGN."))
        typed_file.push_back(entry.path);
    EXPECT_EQ(typed_file, (Names{"sub/LONGN.HLP", "sub/LONGN.NDX"}));
    // Fatal, unlike the comparison above, because the checks below index into the list in its
    // sorted order.
    ASSERT_EQ(entries.size(), 4u);
    EXPECT_EQ(entries[1].kind, Entry_Kind::Fifo);
    EXPECT_EQ(entries[2].kind, Entry_Kind::Regular);
    EXPECT_TRUE(entries[2].may_read_and_write);
    // Root may write a file whatever its mode bits say, so the read-only check holds only for
    // other users.
    if (::geteuid() != 0) {
        EXPECT_FALSE(entries[0].may_read_and_write) << "a read-only file";
    }
}

// A NAME without a slash found nowhere: the search path's folders were looked
// in too, and a database there whose name differs only in case is named with
// the name the path opens it by.
TEST(Missing_Database, LooksInTheSearchPathToo) {
    test_support::Temp_Dir dir;
    ::mkdir("shelf", 0755);
    test_support::Write_File("shelf/SAMPLE.NDX", "");
    test_support::Write_File("shelf/SAMPLE.HLP", "");
    // The current folder holds nothing but shelf, so the diagnosis starts without case variants,
    // and those checked below come from Add_Search_Path.
    viewer::Missing_Database found =
        viewer::Diagnose_Missing_Database("sample", "sample", viewer::Read_Entries("sample", "sample"));
    // Four items: "gone" does not exist but is still reported as looked in, the empty one is
    // skipped, "shelf/" loses its slash, and "." is not listed. That leaves gone and shelf.
    viewer::Add_Search_Path(found, "sample", "sample", "gone::shelf/:.");
    EXPECT_EQ(found.case_variants, (Names{"shelf/SAMPLE.NDX", "shelf/SAMPLE.HLP"}));
    // No folder here, unlike "db/HELP" in the table above, since the search path supplies it.
    EXPECT_EQ(found.variants_name, "SAMPLE");
    EXPECT_EQ(found.path_folders, (Names{"gone", "shelf"}));
    const std::string line = viewer::Missing_Database_Line(found);
    for (const char* named : {"shelf/SAMPLE.NDX", "koralook SAMPLE", "gone", "shelf"})
        EXPECT_NE(line.find(named), std::string::npos) << named << ": " << line;
    // With a database found under another case, the line must not bring up koramake.
    EXPECT_EQ(line.find("koramake"), std::string::npos) << line;

    // A name with a folder is never looked up.
    viewer::Missing_Database with_folder = viewer::Diagnose_Missing_Database("./sample", "./sample", {});
    // Even "./" counts as a folder. The shelf still holds SAMPLE's files, so a lookup made by
    // mistake would fill both lists checked below.
    viewer::Add_Search_Path(with_folder, "./sample", "./sample", "shelf");
    EXPECT_TRUE(with_folder.path_folders.empty());
    EXPECT_TRUE(with_folder.case_variants.empty());
}

}  // namespace
