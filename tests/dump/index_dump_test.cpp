/*
 * These tests pin the exact text of an index dump, both as a string built from one record and as
 * the output of a whole program run. Format_Record is called directly on records made in memory.
 * The Dump_Program fixture instead puts NDX files on disk, runs Dump_Main with its output sent to
 * a file, and compares that file, the exit code and, for a read error, the error text.
 */
#include "dump/index_dump.h"

#include <gtest/gtest.h>

#include "common/help_index.h"
#include "common/test_support.h"
#include "platform/program.h"

namespace {

using test_support::Read_File;
using test_support::Write_File;

helpdb::HelpNDX Example_Record() {
    helpdb::HelpNDX record;
    record.Application[0] = "EDITOR";
    record.Application[1] = "DOS";
    record.Keywords[0] = "print";
    record.Keywords[1] = "printer";
    record.Title = "Printing a file";
    record.CharQty = 20;
    record.Added = "010590";
    record.StartingAt = 1;
    record.EndingAt = 20;
    return record;
}

// The unused application and keyword slots still print their separators, which is why spaces
// trail: the APPS line holds six spaces whether two names are set or none.
const std::string Example_Lines =
    "1:Printing a file\r\n"
    "APPS= EDITOR DOS    \r\n"
    "KEYS= print printer         \r\n"
    "SIZE=20     ADD DATE 010590\r\n"
    "START POS=1   ENDS AT=20   ACCESSED=0\r\n"
    "\r\n";

TEST(Format_Record, PrintsTheSixLinesOfARecord) { EXPECT_EQ(dump::Format_Record(1, Example_Record()), Example_Lines); }

TEST(Format_Record, NumbersAreSignedOrUnsignedAsStored) {
    helpdb::HelpNDX record;
    // 65535 would come out as -1 if this field were read as a signed 16-bit number, while
    // StartingAt has to keep its minus sign.
    record.CharQty = 65535;
    record.StartingAt = -5;
    record.EndingAt = 2147483647;
    record.TimesAccd = 65535;
    record.Title = std::string("\x82\x1b", 2);  // raw bytes, as stored
    EXPECT_EQ(dump::Format_Record(300, record),
              "300:\x82\x1b\r\nAPPS=      \r\nKEYS=           \r\nSIZE=65535     ADD DATE \r\n"
              "START POS=-5   ENDS AT=2147483647   ACCESSED=65535\r\n\r\n");
}

// On a terminal, no stored byte reaches it as a control character: a title
// that would retitle and clear the screen, a C1 CSI in an application, a
// bell in a keyword and a line end in the date are written out.
TEST(Format_Record, ForATerminalWritesOutControlBytes) {
    helpdb::HelpNDX record = Example_Record();
    record.Title = "T\x1b]2;X\a\x1b[2J";
    // The literal is split because a hex escape takes in every hex digit that follows, so "\x9b2J"
    // would not end after 9b.
    record.Application[0] =
        "A\xc2\x9b"
        "2J";
    record.Keywords[0] = "K\a";
    record.Added = "01\r\n90";
    EXPECT_EQ(dump::Format_Record(1, record, true),
              "1:T\\e]2;X\\x07\\e[2J\r\n"
              "APPS= A\\xc2\\x9b2J DOS    \r\n"
              "KEYS= K\\x07 printer         \r\n"
              "SIZE=20     ADD DATE 01\\x0d\\x0a90\r\n"
              "START POS=1   ENDS AT=20   ACCESSED=0\r\n"
              "\r\n");
    // Plain printable text comes out the same with the terminal flag on.
    EXPECT_EQ(dump::Format_Record(1, Example_Record(), true), Example_Lines);
}

class Dump_Program : public testing::Test {
protected:
    // Runs once before each test, not before each Koradump call, so a test that loops over runs
    // does not reset in between.
    void SetUp() override { pc::Reset_Program(); }

    // Runs koradump with the parameters; its output lands in the file "out".
    test_support::Run_Result Koradump(const std::vector<std::string>& params) {
        // Dump_Main gets the bare descriptor, and the file is closed before it is read back. Each
        // call truncates "out" and replaces output, so check one run before starting the next.
        std::FILE* out = std::fopen("out", "wb");
        auto run = test_support::Run_With_Params(params, [out] { dump::Dump_Main(fileno(out)); });
        std::fclose(out);
        output = Read_File("out");
        return run;
    }

    test_support::Temp_Dir dir;
    std::string output;
};

TEST_F(Dump_Program, ListsEveryRecordInOrder) {
    helpdb::HelpNDX second;
    second.Title = "Second";
    helpdb::Append_Record("DB", Example_Record());
    helpdb::Append_Record("DB", second);
    auto run = Koradump({"DB"});
    EXPECT_EQ(run.code, 0);
    EXPECT_EQ(output, Example_Lines +
                          "2:Second\r\nAPPS=      \r\nKEYS=           \r\nSIZE=0     ADD DATE \r\n"
                          "START POS=0   ENDS AT=0   ACCESSED=0\r\n\r\n");
}

TEST_F(Dump_Program, MessagesForUsageAndAMissingIndex) {
    // DB.NDX must exist here: the "DB.NDX" case shows that the extension is added even when
    // already given, so the lookup misses a file that is there.
    helpdb::Append_Record("DB", Example_Record());
    Write_File("EMPTY.NDX", std::string(315, '\0'));
    struct Case {
        std::vector<std::string> params;
        int code;
        std::string output;
    };
    const Case cases[] = {
        {{}, 0, "USAGE:  KORADUMP NDXfile\r\nDo not include the .NDX"},
        {{"DB.NDX"}, 1, "DB.NDX.NDX file not found"},
        {{"nofolder/DB"}, 1, "nofolder/DB.NDX file not found"},
        {{"\x1b[2J\x9b"}, 1, "\\e[2J\\x9b.NDX file not found"},
        {{"EMPTY"}, 0, ""},  // only the record 0 gap
    };
    for (const Case& c : cases) {
        auto run = Koradump(c.params);
        EXPECT_EQ(run.code, c.code) << output;
        EXPECT_EQ(output, c.output);
    }
}

TEST_F(Dump_Program, APartialRecordEndsWithTheReadErrorAfterTheWholeOnes) {
    helpdb::Append_Record("DB", Example_Record());
    // One byte short of a 315-byte record, so record 1 is still listed before the read fails.
    Write_File("DB.NDX", Read_File("DB.NDX") + std::string(314, '\0'));
    auto run = Koradump({"DB"});
    EXPECT_EQ(run.code, 100);
    EXPECT_EQ(output, Example_Lines);
    EXPECT_EQ(run.err, "Runtime error 100: disk read error\n");
}

TEST_F(Dump_Program, DamagedLengthBytesNeverRunPastAField) {
    std::string record(315, 'Q');
    // Offsets count from the start of the record, which follows the 315-byte gap of record 0.
    // Length 200 is cut to the 40 bytes the title can hold, and 7 to the date's 6.
    record[255] = static_cast<char>(200);  // title length above 40
    record[298] = static_cast<char>(7);    // date length above 6
    Write_File("BAD.NDX", std::string(315, '\0') + record);
    Koradump({"BAD"});
    // 44 characters: "1:", the forty title bytes and the line end, which proves that nothing after
    // the title leaked in.
    EXPECT_EQ(output.substr(0, 2 + 40 + 2), "1:" + std::string(40, 'Q') + "\r\n");
    EXPECT_NE(output.find("ADD DATE QQQQQQ\r\n"), std::string::npos);
}

}  // namespace
