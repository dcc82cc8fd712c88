/*
 * Checks what the viewer does from program start up to the moment its banner closes, using
 * database files made only of zero bytes. Each test writes or leaves out an index and a text file
 * in a scratch directory, then runs the start-up as a headless program fed by a key script. It
 * judges the outcome from the exit code, named screen snapshots, the viewer's global state and
 * whether any scripted keys were left unread. That last check shows where the program stopped
 * reading, so several scripts hold more keys than the start-up should take.
 */
#include "viewer/viewer_startup.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/headless/headless.h"
#include "platform/keyboard.h"
#include "platform/program.h"
#include "toolkit/windows/framed_windows.h"

namespace {

namespace fs = std::filesystem;
using pc::headless::Headless_Backend;

// Each test runs in a directory of its own holding the database files.
class Startup_Test : public ::testing::Test {
protected:
    void SetUp() override {
        // The emulated PC and the viewer keep their state in globals, so both are reset or one
        // test's leftovers would reach the next.
        pc::headless::Reset_Pc();
        viewer::Reset_Layer();
        home = fs::current_path();
        // Process id plus test name keeps test processes running side by side out of each other's
        // files.
        dir = fs::temp_directory_path() / ("startup_" + std::to_string(::getpid()) + "_" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir);
        fs::current_path(dir);
    }
    void TearDown() override {
        // The directory must be left before it is deleted; otherwise the next SetUp would ask for
        // a current path that no longer exists.
        fs::current_path(home);
        fs::remove_all(dir);
    }

    // An existing file is replaced, and 0 bytes gives an empty file that still exists.
    static void Write_File(const std::string& name, std::size_t bytes) {
        std::ofstream out(name, std::ios::binary);
        out << std::string(bytes, '\0');
    }
    // A database whose index holds records records of 315 bytes.
    static void Database(const std::string& name, std::size_t records) {
        Write_File(name + ".NDX", records * 315);
        // The text file only has to be there for these tests; its length plays no part in the
        // banner's count.
        Write_File(name + ".HLP", 10);
    }

    // The caller owns the backend, so its snapshots can still be read after the program has ended.
    int Run(Headless_Backend& backend, const std::vector<std::string>& arguments) {
        return pc::headless::Run_Headless(
            backend, [] { viewer::Start_Viewer(); }, arguments);
    }

    fs::path home, dir;
};

// A missing snapshot yields plain text, so the caller's expectation fails with a readable message
// instead of a null dereference.
std::string Banner_Line(const pc::headless::Snapshot* shot) { return shot ? shot->screen.Row_Text(12) : "no snapshot"; }

TEST_F(Startup_Test, BannerCountsTheTopicsAfterTheFirstRecord) {
    const struct {
        std::size_t bytes;
        const char* count;
    } cases[] = {
        {2 * 315, "1"},  // one topic
        {8 * 315, "7"},
        {0, "0"},              // an empty index shows 0
        {3 * 315 + 100, "2"},  // a partial record does not count
    };
    // The expected count is whole records minus one, but not below zero: 1045 bytes hold 3 whole
    // records and show 2, while 0 bytes show 0, not -1.
    for (const auto& c : cases) {
        Write_File("DB.NDX", c.bytes);
        Write_File("DB.HLP", 10);
        Headless_Backend backend("snapshot banner Enter snapshot after");
        // After the banner, one more wait takes the second snapshot.
        EXPECT_EQ(pc::headless::Run_Headless(backend,
                                             [] {
                                                 viewer::Start_Viewer();
                                                 pc::Read_Key();
                                             },
                                             {"DB"}),
                  0);
        const auto* banner = backend.Find_Snapshot("banner");
        ASSERT_NE(banner, nullptr);
        // The row is 41 cells: a border, 39 inside, a border. For count 1 the text takes 28 cells,
        // so 11 blanks pad it.
        const std::string count_text = std::string("   DATABASE CONTAINS ") + c.count + " ITEMS";
        EXPECT_EQ(banner->screen.Text_At(20, 12, 41),
                  "\xE2\x94\x82" + count_text + std::string(39 - count_text.size(), ' ') + "\xE2\x94\x82");
        EXPECT_EQ(banner->screen.Text_At(20, 10, 1), "\xE2\x94\x8C");
        // The 9-cell title is centred in the 41-cell frame: (41 - 9) / 2 = 16 cells after column
        // 20.
        EXPECT_EQ(banner->screen.Text_At(36, 10, 9), " ZELMORA ");
        EXPECT_EQ(banner->screen.Attr_At(20, 10), 0x4E);
        // The banner's key closes it and the screen under it comes back.
        const auto* after = backend.Find_Snapshot("after");
        ASSERT_NE(after, nullptr);
        EXPECT_FALSE(after->screen.Contains("DATABASE"));
        EXPECT_EQ(toolkit::windows::Framed_Windows.Window_Count, 0);
        EXPECT_TRUE(backend.Tones().empty()) << "windows open and close silently";
    }
}

TEST_F(Startup_Test, KeysTypedDuringTheBannerAreDiscarded) {
    Database("DB", 3);
    // 99 is neither possible answer, so the check fails if the body never reaches the assignment.
    std::size_t waiting_after = 99;
    Headless_Backend backend("\"abc\" Enter");
    const int code = pc::headless::Run_Headless(backend,
                                                [&] {
                                                    // Keys already waiting when the banner opens close it at once.
                                                    pc::Push_Key(0x1E61);
                                                    // Each word has the scan code in the high byte and
                                                    // the character in the low one. The first key, "a",
                                                    // is enough to close the banner; this "b" would
                                                    // still be waiting afterwards if it were not
                                                    // discarded.
                                                    pc::Push_Key(0x3062);
                                                    viewer::Start_Viewer();
                                                    waiting_after = pc::Key_Waiting() ? 1 : 0;
                                                },
                                                {"DB"});
    EXPECT_EQ(code, 0);
    EXPECT_EQ(waiting_after, 0u);
    EXPECT_FALSE(backend.Script_Finished()) << "the scripted keys were never needed";
}

TEST_F(Startup_Test, MissingFilesShowTheAttentionBoxAndEndTheProgram) {
    struct Case {
        const char* what;
        std::vector<std::string> arguments;
        bool index, text;
    };
    const Case cases[] = {
        {"no parameter", {}, false, false},
        {"index missing", {"DB"}, false, true},
        {"text missing", {"DB"}, true, false},
    };
    for (const Case& c : cases) {
        // The cases share one directory, so both files go first and each case creates just what it
        // names.
        fs::remove("DB.NDX");
        fs::remove("DB.HLP");
        // 630 bytes are two whole records, so the absent text file is the only reason for the box.
        if (c.index) Write_File("DB.NDX", 630);
        if (c.text) Write_File("DB.HLP", 10);
        // Stays false because Start_Viewer ends the program itself with exit code 1 instead of
        // returning to its caller.
        bool returned = false;
        Headless_Backend backend("snapshot box Esc \"more\"");
        const int code = pc::headless::Run_Headless(
            backend,
            [&] {
                viewer::Start_Viewer();
                returned = true;
            },
            c.arguments);
        EXPECT_EQ(code, 1) << c.what;
        EXPECT_FALSE(returned) << c.what;
        const auto* box = backend.Find_Snapshot("box");
        ASSERT_NE(box, nullptr) << c.what;
        const auto& screen = box->screen;
        // The top edge is 56 cells: two corners, 18 dashes, the 19-cell title and 17 dashes. The
        // 35 dashes cannot be split evenly, and the odd one goes to the left.
        EXPECT_EQ(
            screen.Text_At(10, 10, 56), "\xE2\x95\x93" +
                                            [] {
                                                // A line-drawing character is three bytes in UTF-8,
                                                // so the string constructor that repeats a single
                                                // char cannot build the run.
                                                std::string s;
                                                for (int i = 0; i < 18; ++i) s += "\xE2\x94\x80";
                                                return s;
                                            }() +
                                            " A T T E N T I O N " +
                                            [] {
                                                std::string s;
                                                for (int i = 0; i < 17; ++i) s += "\xE2\x94\x80";
                                                return s;
                                            }() +
                                            "\xE2\x95\x96")
            << c.what;
        EXPECT_EQ(screen.Text_At(11, 11, 46), "    Yo bud.  You must have .NDX and .HLP files");
        EXPECT_EQ(screen.Text_At(11, 12, 49), "    available in the default drive for this thing");
        EXPECT_EQ(screen.Text_At(11, 13, 49), "    to work properly.  Please attend to this now.");
        EXPECT_EQ(screen.Text_At(11, 14, 45), "    Run KORAMAKE with no command line options");
        EXPECT_EQ(screen.Attr_At(10, 10), 0x4E);
        EXPECT_FALSE(screen.Contains("DATABASE"));
        // The box's key was read, the box closed, and nothing further was read.
        EXPECT_FALSE(backend.Script_Finished()) << c.what;
        // This looks at the live screen after the run, not at the snapshot taken while the box was
        // open.
        EXPECT_FALSE(pc::headless::Screen_Contains("Yo bud")) << c.what;
    }
}

TEST_F(Startup_Test, NameIsCutToEightCharactersAndIsOnlyEverAFileName) {
    const struct {
        const char* parameter;
        const char* base;
    } cases[] = {
        {"MYDATABASE", "MYDATABA"},
        {"A B;*", "A B;*"},
        {"x;rm *z", "x;rm *z"},
    };
    for (const auto& c : cases) {
        // The files carry the name as cut, so the banner can appear only if the viewer shortens
        // "MYDATABASE" the same way. The other two names are under eight characters and must
        // arrive unchanged, blanks and punctuation included.
        Database(c.base, 4);
        Headless_Backend backend("snapshot banner Enter");
        EXPECT_EQ(Run(backend, {c.parameter}), 0) << c.parameter;
        EXPECT_EQ(viewer::Viewer.Database_Name, c.base);
        EXPECT_NE(Banner_Line(backend.Find_Snapshot("banner")).find("CONTAINS 3 ITEMS"), std::string::npos)
            << c.parameter;
        fs::remove(std::string(c.base) + ".NDX");
        fs::remove(std::string(c.base) + ".HLP");
    }
    // Both files of every case were removed by their exact names, so any entry left here was
    // created by something else.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator{}), 0)
        << "nothing but the named files was touched";
}

TEST_F(Startup_Test, StartUpSetsTheDefaults) {
    Database("DB", 2);
    // Values other than the expected 0 and 2, so the checks below cannot pass merely on what
    // SetUp's reset left behind.
    viewer::Viewer.Search_Count = 9;
    viewer::Viewer.Application_Choice = 1;
    Headless_Backend backend("Enter");
    EXPECT_EQ(Run(backend, {"DB"}), 0);
    EXPECT_EQ(viewer::Viewer.Search_Count, 0);
    EXPECT_EQ(viewer::Viewer.Application_Choice, 2);
    EXPECT_EQ(viewer::Viewer.Keyword_Choice, 2);
    EXPECT_FALSE(toolkit::windows::Framed_Windows.Window_Sounds);
}

TEST_F(Startup_Test, FileExistsNeedsAFileThatOpensForReadingAndWriting) {
    Write_File("PLAIN.NDX", 5);
    Write_File("LOCKED.NDX", 5);
    ::chmod("LOCKED.NDX", 0444);
    // A directory exists on disk but cannot be opened for writing, so it must count as absent.
    fs::create_directory("FOLDER");
    const bool root = ::geteuid() == 0;  // root may write a read-only file
    const struct {
        std::string name;
        bool exists;
    } cases[] = {
        {"PLAIN.NDX", true},          {"", false},          {"NOPE.NDX", false}, {"FOLDER", false},
        {"NOWHERE/PLAIN.NDX", false}, {"LOCKED.NDX", root},
    };
    for (const auto& c : cases) EXPECT_EQ(viewer::File_Exists(c.name), c.exists) << c.name;

    // Only the first 76 characters of the name count.
    const std::string long_name = std::string(67, 'L') + "PLAIN.NDX";
    Write_File(long_name, 1);
    // 67 letters plus the 9 of "PLAIN.NDX" make exactly 76, so the seven added characters are cut
    // off and the existing file is found.
    EXPECT_TRUE(viewer::File_Exists(long_name + "IGNORED"));
}

TEST_F(Startup_Test, TheIndexVanishingBeforeTheBannerSkipsIt) {
    bool returned = false;
    Headless_Backend backend("Enter");
    const int code = pc::headless::Run_Headless(backend, [&] {
        // Called directly, because Start_Viewer would stop at the attention box when the index is
        // missing and never get to the banner.
        viewer::Show_Database_Banner("GONE");
        returned = true;
    });
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(returned);
    EXPECT_FALSE(backend.Script_Finished()) << "no banner waited for a key";
    EXPECT_EQ(toolkit::windows::Framed_Windows.Window_Count, 0);
}

}  // namespace
