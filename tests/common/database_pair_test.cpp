/*
 * Checks what opening a database makes of the files an interrupted replacement left behind. Each
 * case lays out old and new files under their final or hidden names in a fresh folder, adds a
 * record, opens the pair, and compares the bytes behind both descriptors and the hidden names that
 * remain. A complete commit record must give the new pair, an undo record the old one; a record
 * that is cut short or names another folder changes nothing. A second test covers files that are
 * missing or not regular.
 */
#include "common/database_pair.h"

#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include <gtest/gtest.h>

#include "common/test_support.h"

namespace {

using test_support::Read_File;
using test_support::Write_File;

const std::string Old_Index = "old index", Old_Text = "old text";
const std::string New_Index = "new index", New_Text = "new text";

// The last line tells a whole record from a partial one, so a case passes "en" as the end to build
// a record whose writing was cut off.
std::string Record(const std::string& index, const std::string& text, const std::string& kept,
                   const std::string& end = "end\n") {
    return "kora commit 1\nindex " + index + "\ntext " + text + "\nkept " + kept + "\n" + end;
}

// Reads at offset 0 with pread, so the descriptor's own position does not matter or move. 64 bytes
// are plenty for the short test contents; a failed read gives an empty string, which then differs
// from the expected one.
std::string Read_Fd(int fd) {
    std::string bytes(64, '\0');
    const ssize_t got = ::pread(fd, bytes.data(), bytes.size(), 0);
    bytes.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
    return bytes;
}

// Sorted because a directory is listed in no fixed order; the expected lists must be written in
// that same order.
std::vector<std::string> Hidden_Files() {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator("."))
        if (entry.path().filename().string()[0] == '.') names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// What a run stopped during its replacement leaves, and what the next
// reader must make of it: the database whole, old or new, and the folder
// clean.
struct Left_Behind {
    const char* what;
    bool text_renamed;  // the new text file already in place
    const char* record_name;
    std::string record;
    std::string index_seen, text_seen;
    std::vector<std::string> left;
};

TEST(Database_Pair, OpeningCompletesWhatAStoppedReplacementLeft) {
    const std::vector<Left_Behind> cases = {
        {"stopped before the first rename",
         false,
         ".DB.commit",
         Record(".DB.NDX-aaaaaa", ".DB.HLP-bbbbbb", ".DB.HLP-cccccc"),
         New_Index,
         New_Text,
         {}},
        {"stopped between the renames",
         true,
         ".DB.commit",
         Record(".DB.NDX-aaaaaa", ".DB.HLP-bbbbbb", ".DB.HLP-cccccc"),
         New_Index,
         New_Text,
         {}},
        {"an undo cut short",
         true,
         ".DB.undo",
         Record(".DB.NDX-aaaaaa", ".DB.HLP-bbbbbb", ".DB.HLP-cccccc"),
         Old_Index,
         Old_Text,
         {}},
        // Written only in part when the machine stopped: the renames never began.
        {"a record cut short",
         false,
         ".DB.commit",
         Record(".DB.NDX-aaaaaa", ".DB.HLP-bbbbbb", ".DB.HLP-cccccc", "en"),
         Old_Index,
         Old_Text,
         {".DB.HLP-bbbbbb", ".DB.HLP-cccccc", ".DB.NDX-aaaaaa", ".DB.commit"}},
        {"a record naming a file of another folder",
         false,
         ".DB.commit",
         Record("../DB.NDX-aaaaaa", ".DB.HLP-bbbbbb", ".DB.HLP-cccccc"),
         Old_Index,
         Old_Text,
         {".DB.HLP-bbbbbb", ".DB.HLP-cccccc", ".DB.NDX-aaaaaa", ".DB.commit"}},
    };
    for (const Left_Behind& c : cases) {
        SCOPED_TRACE(c.what);
        test_support::Temp_Dir dir;
        Write_File("DB.NDX", Old_Index);
        Write_File(".DB.NDX-aaaaaa", New_Index);
        Write_File(c.text_renamed ? "DB.HLP" : ".DB.HLP-bbbbbb", New_Text);
        // Before the text rename the old text has two names, DB.HLP and the hidden kept one, so a
        // hard link is added below. After the rename DB.HLP is the new text and only the kept name
        // still holds the old one.
        Write_File(c.text_renamed ? ".DB.HLP-cccccc" : "DB.HLP", Old_Text);
        if (!c.text_renamed) {
            ASSERT_EQ(::link("DB.HLP", ".DB.HLP-cccccc"), 0);
        }
        Write_File(c.record_name, c.record);

        helpdb::Database_Pair pair;
        ASSERT_TRUE(pair.Open("DB"));
        EXPECT_EQ(Read_Fd(pair.Index_Fd()), c.index_seen);
        EXPECT_EQ(Read_Fd(pair.Text_Fd()), c.text_seen);
        if (c.left.empty()) {
            EXPECT_EQ(Read_File("DB.NDX"), c.index_seen);
            EXPECT_EQ(Read_File("DB.HLP"), c.text_seen);
        }
        EXPECT_EQ(Hidden_Files(), c.left);
    }
}

TEST(Database_Pair, MissingFilesGiveTheirErrors) {
    test_support::Temp_Dir dir;
    Write_File("DB.NDX", Old_Index);
    std::filesystem::create_directory("DB.HLP");
    helpdb::Database_Pair pair;
    EXPECT_FALSE(pair.Open("DB"));
    // One half failing does not close the other: the index stays open although the text is a
    // folder, and each half reports its own error.
    EXPECT_GE(pair.Index_Fd(), 0);
    EXPECT_EQ(pair.Text_Error(), helpdb::Database_Pair::Not_Regular);
    EXPECT_FALSE(pair.Open("NONE", true));
    EXPECT_EQ(pair.Index_Error(), ENOENT);
}

}  // namespace
