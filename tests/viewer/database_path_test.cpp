// The viewer finds a database named on its command line or on the form in
// the folders of KORAPATH, and keeps showing the name as it was given.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "koralook_world.h"
#include "viewer/viewer_startup.h"

namespace {

using namespace viewer_test;

class Database_Path_Test : public Koralook_World {
protected:
    void SetUp() override {
        Koralook_World::SetUp();
        std::filesystem::create_directory("shelf");
        Write_Database("shelf/MYDATABA", {
                                             {{"TOOL"}, {"KEYS"}, "Keys of the tool", "Press a key.\r\n"},
                                             {{"TOOL"}, {"FILES"}, "Files of the tool", "Open one.\r\n"},
                                         });
        Write_Database("shelf/SAMPLE", {{{"WRITER"}, {"SPELLING"}, "The shelf's spelling", "Not this.\r\n"}});
        ::setenv("KORAPATH", "gone:shelf", 1);
    }
    void TearDown() override {
        ::unsetenv("KORAPATH");
        Koralook_World::TearDown();
    }
};

// The name is cut to 8 characters, then found on the path: the banner
// counts that database's topics and the search reads it.
TEST_F(Database_Path_Test, TheCutNameOpensFromThePath) {
    const int code =
        Run_Viewer("snapshot banner Enter \"tool\" Down Down \"keys\" Esc snapshot topic \"x\" Right Enter",
                   [] { viewer::Koralook_Main(); }, {"MYDATABASE"});
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(Shot("banner").Contains("DATABASE CONTAINS 2 ITEMS"));
    EXPECT_TRUE(Shot("topic").Contains("Press a key."));
    EXPECT_EQ(viewer::Viewer.Database_Name, "MYDATABA");
}

// A name typed into the form is looked for on the path too, while the
// current folder's database of a name comes first.
TEST_F(Database_Path_Test, TheFormsNameOpensFromThePath) {
    const int code = Run_Viewer(
        "Enter \"writer\" Down Down \"spelling\" Esc snapshot here \"x\" Enter "
        "Up End Backspace*6 \"mydataba\" \"tool\" Down Down \"files\" Esc snapshot there \"x\" Right Enter",
        [] { viewer::Koralook_Main(); });
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(Shot("here").Contains("Spelling text."));
    EXPECT_TRUE(Shot("there").Contains("Open one."));
    EXPECT_EQ(viewer::Viewer.Database_Name, "MYDATABA");
}

// A folder of the path may be longer than the file names the viewer
// takes: only the file's own name counts against that limit.
TEST_F(Database_Path_Test, ALongFolderOnThePathCounts) {
    const std::string folder(90, 'f');
    std::filesystem::create_directory(folder);
    Write_Database(folder + "/LONG", {{{"TOOL"}, {"KEYS"}, "Far away", "Found.\r\n"}});
    ::setenv("KORAPATH", folder.c_str(), 1);
    EXPECT_EQ(Run_Viewer("snapshot banner Enter Esc", [] { viewer::Koralook_Main(); }, {"LONG"}), 0);
    EXPECT_TRUE(Shot("banner").Contains("DATABASE CONTAINS 1 ITEMS"));
}

}  // namespace
