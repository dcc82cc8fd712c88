// The whole program in-process: exit statuses, the messages, and when
// colours are used.
#include "finder/korafind.h"

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "common/test_support.h"

namespace {

using test_support::Read_File;
using test_support::Write_File;

// DB: record 1 with a whole text, record 2 with a text past the file's end.
void Write_Fixture() {
    // A block of zeros one record long comes first, so the two records appended below are numbered
    // 1 and 2. The message "no record 3 (it holds 2)" in the cases depends on that block not being
    // counted.
    std::string index(helpdb::Record_Size, '\0');
    helpdb::HelpNDX record;
    record.Application[0] = "TOOL";
    record.Keywords[0] = "KEYS";
    record.Title = "Keys";
    record.StartingAt = 1;
    record.CharQty = 5;
    // Both records claim five bytes and differ just in where their text starts. From byte 1 the
    // text covers bytes 1 to 5 of "Hello"; from byte 3 it would need bytes 3 to 7, two more than
    // the file has.
    for (int32_t start : {1, 3}) {
        record.StartingAt = start;
        helpdb::Record_Bytes bytes{};
        helpdb::Encode_Record(record, bytes.data());
        index.append(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    }
    Write_File("DB.NDX", index);
    Write_File("DB.HLP", "Hello");
}

struct Run_Case {
    const char* what;
    std::vector<std::string> arguments;
    finder::Environment environment;
    // 0 when something was found or shown, 1 when the query found nothing, 2 for an error, as grep
    // does.
    int status;
    bool coloured;       // standard output holds SGR sequences
    const char* errors;  // standard error, exactly
};

void PrintTo(const Run_Case& c, std::ostream* os) { *os << c.what; }

class Run_Cases : public testing::TestWithParam<Run_Case> {};

// Of the three flags, the first tells a terminal from a pipe and the third stands for NO_COLOR;
// the second is the same in all three constants.
constexpr finder::Environment Terminal{true, true, false};
constexpr finder::Environment Terminal_No_Color{true, true, true};
constexpr finder::Environment Pipe{false, true, false};

TEST_P(Run_Cases, ExitAsGrepAndColourOnlyWhereWanted) {
    const Run_Case& c = GetParam();
    test_support::Temp_Dir dir;
    Write_Fixture();
    const int out = ::open("out", O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int err = ::open("err", O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // A failed open stops the test here, before -1 could be passed on as a descriptor.
    ASSERT_GE(out, 0);
    ASSERT_GE(err, 0);
    const int status = finder::Run_Find(finder::Parse_Command_Line(c.arguments), out, err, c.environment);
    ::close(out);
    ::close(err);
    EXPECT_EQ(status, c.status);
    EXPECT_EQ(Read_File("out").find('\x1b') != std::string::npos, c.coloured) << Read_File("out");
    // Compared whole, so the runs with an empty string also prove that success, and a search
    // without hits, print no message.
    EXPECT_EQ(Read_File("err"), c.errors);
}

INSTANTIATE_TEST_SUITE_P(
    Runs, Run_Cases,
    testing::Values(
        Run_Case{"found, on a terminal", {"DB", "keys"}, Terminal, 0, true, ""},
        Run_Case{"NO_COLOR", {"DB", "keys"}, Terminal_No_Color, 0, false, ""},
        Run_Case{"a pipe", {"DB", "keys"}, Pipe, 0, false, ""},
        Run_Case{"--color=always on a pipe", {"DB", "--color=always"}, Pipe, 0, true, ""},
        Run_Case{"--color never on a terminal", {"DB", "--color", "never"}, Terminal, 0, false, ""},
        Run_Case{"JSON has no colours", {"DB", "--json", "--color=always"}, Terminal, 0, false, ""},
        Run_Case{"nothing found", {"DB", "-a", "TOOL", "KEYSX"}, Terminal, 1, false, ""},
        Run_Case{"the whole text", {"DB", "--show", "1"}, Pipe, 0, false, ""},
        Run_Case{"a text past the file's end",
                 {"DB", "--show"},
                 Pipe,
                 2,
                 false,
                 "korafind: DB.HLP: damaged: the text of record 2 (5 bytes from byte 3) lies outside the "
                 "file's 5 bytes\n"},
        Run_Case{"a record the index does not hold",
                 {"DB", "--show", "3"},
                 Pipe,
                 2,
                 false,
                 "korafind: DB.NDX: no record 3 (it holds 2)\n"},
        Run_Case{
            "a missing database", {"NONE", "KEYS"}, Pipe, 2, false, "korafind: NONE.NDX: No such file or directory\n"},
        Run_Case{"a usage error",
                 {"DB", "--bad"},
                 Pipe,
                 2,
                 false,
                 "korafind: unknown option '--bad'; a database named --bad is written ./--bad (korafind --help tells the usage)\n"}));

TEST(Run_Find, ShowsSeveralTextsUnderHeadings) {
    test_support::Temp_Dir dir;
    Write_Fixture();
    // Replaces the fixture's five bytes with twelve, so record 2 now fits: its bytes 3 to 7 are
    // "llo" and the CR LF.
    Write_File("DB.HLP", "Hello\r\nthere");
    const int out = ::open("out", O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int err = ::open("/dev/null", O_WRONLY);
    EXPECT_EQ(finder::Run_Find(finder::Parse_Command_Line({"DB", "-s"}), out, err, Pipe), 0);
    ::close(out);
    ::close(err);
    // Record 1 ends without a line end and gets one, while the CR LF of record 2 comes out as a
    // single LF. A blank line parts the two texts.
    EXPECT_EQ(Read_File("out"), "==> 1: Keys <==\nHello\n\n==> 2: Keys <==\nllo\n");
}

}  // namespace
