// What the writer takes from a terminfo entry: tables of entries as the
// terminfo library gives them, and entries compiled with tic and read back.
#include "platform/terminal/terminal_capabilities.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

namespace {

using pc::terminal::Capabilities;
using pc::terminal::Capabilities_Of;

// Stands in for one terminfo entry, keyed by capability name. A name left out of its map is a
// capability the entry lacks, so a case lists just what it is about.
struct Entry {
    std::map<std::string, int> flags, numbers;
    std::map<std::string, std::string> strings;
};

Capabilities Of(const Entry& e) {
    // An absent name gets the answer terminfo gives: 0 for a flag, -1 for a number, null for a
    // string. The strings are pointers into e, so e has to outlive the call.
    return Capabilities_Of({[&](const char* n) { return e.flags.count(n) ? e.flags.at(n) : 0; },
                            [&](const char* n) { return e.numbers.count(n) ? e.numbers.at(n) : -1; },
                            [&](const char* n) { return e.strings.count(n) ? e.strings.at(n).c_str() : nullptr; }});
}

TEST(TerminalCapabilities, AnEntryGivesWhatItPromisesAndNothingElse) {
    // rep prints the character once and then asks for one repeat less than the count: for x and 5
    // it yields x, then ESC [ 4 b.
    const Entry xterm{{{"bce", 1}},
                      {{"colors", 256}},
                      {{"rep", "%p1%c\x1b[%p2%{1}%-%db"},
                       {"indn", "\x1b[%p1%dS"},
                       {"rin", "\x1b[%p1%dT"},
                       {"Ss", "\x1b[%p1%d q"},
                       {"Se", "\x1b[2 q"}}};
    const Capabilities full = Of(xterm);
    EXPECT_TRUE(full.entry);
    EXPECT_TRUE(full.background_erase);
    EXPECT_TRUE(full.repeat);
    EXPECT_TRUE(full.scroll_count);
    EXPECT_EQ(full.colours, 256);
    EXPECT_TRUE(full.cursor_shapes);
    EXPECT_EQ(full.cursor_reset, "\x1b[2 q");

    // An entry with none of them (as kitty's has no bce, vt100's no colours).
    const Capabilities bare = Of(Entry{});
    EXPECT_TRUE(bare.entry);
    EXPECT_FALSE(bare.background_erase);
    EXPECT_FALSE(bare.repeat);
    EXPECT_FALSE(bare.scroll_count);
    // The lookup answers -1 for the missing number, but the result must read 0 and not a negative
    // count.
    EXPECT_EQ(bare.colours, 0);
    EXPECT_FALSE(bare.cursor_shapes);
    // Without Se the reset falls back to cursor style 0.
    EXPECT_EQ(bare.cursor_reset, "\x1b[0 q");

    // Forms the writer does not send are no promise of the ones it does.
    struct Case {
        const char* what;
        Entry entry;
        bool repeat, scroll_count;
        std::string reset;
    };
    // Scrolling needs both indn and rin, each without padding; rep has to use CSI b; and a Se that
    // still has a parameter to fill in can't be sent as it stands, so the fallback reset is
    // expected.
    const Case cases[] = {
        {"indn without rin", {{}, {}, {{"indn", "\x1b[%p1%dS"}}}, false, false, "\x1b[0 q"},
        {"scrolls with padding",
         {{}, {}, {{"indn", "\x1b[%p1%dS$<5>"}, {"rin", "\x1b[%p1%dT"}}},
         false,
         false,
         "\x1b[0 q"},
        // Padding inside the sequence: the writer would send CSI n T without it.
        {"rin with padding before its final byte",
         {{}, {}, {{"indn", "\x1b[%p1%dS"}, {"rin", "\x1b[%p1%d$<5>T"}}},
         false,
         false,
         "\x1b[0 q"},
        {"indn with padding before its final byte",
         {{}, {}, {{"indn", "\x1b[%p1%d$<5>S"}, {"rin", "\x1b[%p1%dT"}}},
         false,
         false,
         "\x1b[0 q"},
        {"rin as a padded reverse index",
         {{}, {}, {{"indn", "\x1b[%p1%dS"}, {"rin", "\x1bM$<5>"}}},
         false,
         false,
         "\x1b[0 q"},
        {"a repeat that is no CSI b", {{}, {}, {{"rep", "%p1%c\x1b[%p2%dR"}}}, false, false, "\x1b[0 q"},
        {"a reset with a parameter", {{}, {}, {{"Se", "\x1b[%p1%d q"}}}, false, false, "\x1b[0 q"},
    };
    for (const Case& c : cases) {
        const Capabilities caps = Of(c.entry);
        EXPECT_EQ(caps.repeat, c.repeat) << c.what;
        EXPECT_EQ(caps.scroll_count, c.scroll_count) << c.what;
        EXPECT_EQ(caps.cursor_reset, c.reset) << c.what;
    }
}

// Entries compiled into a folder of their own and read through the terminfo
// library, as the program reads TERM's.
TEST(TerminalCapabilities, TheTerminfoLibraryReadsTheEntry) {
    // The shell returns non-zero when tic isn't found, and the skip leaves the test before
    // anything is written.
    if (std::system("command -v tic >/dev/null 2>&1") != 0) GTEST_SKIP() << "no tic here";
    // The process id keeps test programs that run at the same time out of each other's folder.
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("kora-terminfo-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    {
        // The block closes the stream, so the source is on disk in full before tic reads it.
        std::ofstream source(folder / "entries.src");
        source << "kora-full|every capability the writer uses,\n"
                  "\tbce, colors#256, cr=\\r, rep=%p1%c\\E[%p2%{1}%-%db,\n"
                  "\tindn=\\E[%p1%dS, rin=\\E[%p1%dT, Ss=\\E[%p1%d q, Se=\\E[2 q,\n"
                  "kora-bare|none of them,\n"
                  "\tcr=\\r,\n";
    }
    // -x makes tic keep names outside its standard set, Ss and Se among them.
    const std::string compile = "tic -x -o '" + folder.string() + "' '" + (folder / "entries.src").string() + "'";
    ASSERT_EQ(std::system(compile.c_str()), 0);
    // TERMINFO sends the library to this folder, so it has to be set before the reads.
    setenv("TERMINFO", folder.c_str(), 1);
    const Capabilities full = pc::terminal::Read_Capabilities("kora-full", -1);
    const Capabilities bare = pc::terminal::Read_Capabilities("kora-bare", -1);
    const Capabilities none = pc::terminal::Read_Capabilities("kora-no-such-terminal", -1);
    unsetenv("TERMINFO");
    std::filesystem::remove_all(folder);

    EXPECT_TRUE(full.entry && full.background_erase && full.repeat && full.scroll_count && full.cursor_shapes);
    EXPECT_EQ(full.colours, 256);
    EXPECT_EQ(full.cursor_reset, "\x1b[2 q");
    EXPECT_TRUE(bare.entry);
    EXPECT_FALSE(bare.background_erase || bare.repeat || bare.scroll_count || bare.cursor_shapes);
    // No entry: the safe defaults.
    const Capabilities defaults;
    // An unknown name differs from kora-bare here: that one is a real entry that promises nothing.
    EXPECT_FALSE(none.entry);
    EXPECT_EQ(none.background_erase, defaults.background_erase);
    EXPECT_EQ(none.repeat, defaults.repeat);
    EXPECT_EQ(none.colours, defaults.colours);
    EXPECT_EQ(none.cursor_reset, defaults.cursor_reset);
}

}  // namespace
