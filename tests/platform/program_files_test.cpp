// The program environment and the DOS-style files the three programs use.
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>

#include <gtest/gtest.h>

#include "common/test_support.h"
#include "platform/files.h"
#include "platform/program.h"

namespace {

using test_support::Run_With_Params;

class Program_Environment : public testing::Test {
protected:
    // Keeps parameters and exit steps of an earlier test out of this one.
    void SetUp() override { pc::Reset_Program(); }
};

TEST_F(Program_Environment, ParametersArePositionalAndEmptyWhenAbsent) {
    std::vector<std::string> seen;
    auto run = Run_With_Params({"MYDB", "/r"}, [&] {
        // Runs one index beyond the last parameter. Index 0 and the index after the end both give
        // an empty string, so a program can ask for a parameter without checking the count first.
        for (int i = 0; i <= pc::Param_Count() + 1; ++i) seen.push_back(pc::Param_Str(i));
    });
    EXPECT_EQ(run.code, 0);
    EXPECT_EQ(seen, (std::vector<std::string>{"", "MYDB", "/r", ""}));
}

TEST_F(Program_Environment, ExitChainRunsNewestFirstExactlyOnce) {
    struct Ending {
        const char* name;
        std::function<void()> end;
        int code;
    };
    // The three ways a program can end; each must run the same exit chain.
    const Ending endings[] = {{"normal end", [] {}, 0},
                              {"halt", [] { pc::Halt(7); }, 7},
                              {"run-time error", [] { pc::Run_Time_Error(101); }, 101}};
    for (const Ending& ending : endings) {
        std::string order;
        auto run = Run_With_Params({}, [&] {
            pc::Push_Exit_Step([&] { order += "1"; });
            pc::Push_Exit_Step([&] { order += "2"; });
            ending.end();
        });
        EXPECT_EQ(run.code, ending.code) << ending.name;
        // "21" proves both the order and the single run: a step run twice would add another digit.
        EXPECT_EQ(order, "21") << ending.name;
        // A second program starts with an empty chain.
        order.clear();
        // A step left over from the first program would write to order again, so an order that
        // stays empty shows that the chain was used up.
        Run_With_Params({}, [] {});
        EXPECT_EQ(order, "") << ending.name;
    }
}

// A step that fails at the end (the dump's last flush onto a full disk)
// decides the exit code; the steps after it still run.
TEST_F(Program_Environment, AnExitStepThatFailsGivesTheExitCode) {
    struct Ending {
        const char* name;
        std::function<void()> end;
    };
    const Ending endings[] = {{"normal end", [] {}}, {"halt 0", [] { pc::Halt(0); }}};
    for (const Ending& ending : endings) {
        std::string order;
        auto run = Run_With_Params({}, [&] {
            // Pushed first, so it runs last, after the failing step.
            pc::Push_Exit_Step([&] { order += "1"; });
            pc::Push_Exit_Step([] { pc::Run_Time_Error(101); });
            ending.end();
        });
        // The program itself ended with 0 in both cases, so the 101 can only come from the exit
        // step.
        EXPECT_EQ(run.code, 101) << ending.name;
        EXPECT_EQ(run.err, "Runtime error 101: disk write error\n") << ending.name;
        EXPECT_EQ(order, "1") << ending.name;
    }
}

TEST_F(Program_Environment, RunTimeErrorReportsAfterTheExitChain) {
    struct Report {
        int number;
        const char* text;
    };
    // The number is also the exit code. One without a known text, such as 150, is reported as the
    // bare number.
    const Report reports[] = {
        {2, "Runtime error 2: file not found\n"},       {3, "Runtime error 3: path not found\n"},
        {5, "Runtime error 5: access denied\n"},        {100, "Runtime error 100: disk read error\n"},
        {101, "Runtime error 101: disk write error\n"}, {150, "Runtime error 150\n"}};
    for (const Report& report : reports) {
        auto run = Run_With_Params({}, [&] {
            // The terminal's restore step would run here; it writes before the report.
            pc::Push_Exit_Step([] { std::fputs("restored\n", stderr); });
            pc::Run_Time_Error(report.number);
        });
        EXPECT_EQ(run.code, report.number);
        // The step's line comes first: the report has to wait until the chain has put the terminal
        // back, or it could be lost with the old screen.
        EXPECT_EQ(run.err, std::string("restored\n") + report.text);
    }
}

TEST(Error_Numbers, ErrnoValuesMapToTheRunTimesNumbers) {
    // Several errno values share a number. EISDIR maps to 5 here, although opening a folder by
    // name reports 2.
    const std::pair<int, int> cases[] = {{ENOENT, 2}, {ENOTDIR, 3}, {EACCES, 5}, {EROFS, 5},
                                         {EISDIR, 5}, {EMFILE, 4},  {EIO, 100},  {ENOSPC, 101}};
    for (auto [err, number] : cases) EXPECT_EQ(pc::Error_Number_From_Errno(err), number) << err;
}

class Files : public testing::Test {
protected:
    void SetUp() override { pc::Reset_Program(); }
    test_support::Temp_Dir dir;
};

// Only a regular file opens: a directory, a FIFO or a device counts as
// missing, and none of them makes the open wait.
TEST_F(Files, OpenFailuresGiveTheirErrorNumbers) {
    std::filesystem::create_directory("folder");
    // Opening a FIFO for reading normally blocks until a writer comes, so an open without a check
    // of the file type would hang this test.
    ASSERT_EQ(::mkfifo("fifo", 0600), 0);
    struct Open_Case {
        const char* name;
        bool create;
        int error;
    };
    // A missing last name gives 2, a missing folder on the way to it gives 3, also when creating.
    const Open_Case cases[] = {{"missing.dat", false, 2},
                               {"nofolder/x.dat", false, 3},
                               {"nofolder/x.dat", true, 3},
                               {"folder", false, 2},
                               {"fifo", false, 2},
                               {"/dev/zero", false, 2},
                               {"", false, 2}};
    for (const Open_Case& c : cases) {
        pc::Record_File file;
        int error = c.create ? pc::Create_Records(file, c.name, 315) : pc::Open_Records(file, c.name, 315);
        EXPECT_EQ(error, c.error) << c.name;
        // A failed open must leave the handle at -1, so that the record file doesn't look open.
        EXPECT_EQ(file.handle, -1) << c.name;
        pc::Text_File text;
        pc::Assign_Text(text, c.name);
        // Assigning only ties the name to the file; a bad name shows up when the file is opened.
        EXPECT_EQ(pc::Reset_Text(text), c.error) << c.name << " read as text";
    }
}

TEST_F(Files, RecordsArePositionedCountedAndReadWhole) {
    pc::Record_File file;
    ASSERT_EQ(pc::Create_Records(file, "r.dat", 4), 0);
    // Seeking past the end of the empty file is allowed. Record 0 is never written and becomes
    // four zero bytes, so the file holds 3 records in 12 bytes.
    pc::Seek_Record(file, 1);
    pc::Write_Record(file, reinterpret_cast<const uint8_t*>("abcd"));
    // Each write moves on by one record, so this one lands in record 2.
    pc::Write_Record(file, reinterpret_cast<const uint8_t*>("efgh"));
    EXPECT_EQ(pc::Record_Count(file), 3);
    pc::Seek_Record(file, 2);
    uint8_t buffer[4];
    pc::Read_Record(file, buffer);
    // The length is given because the record has no terminating zero.
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), 4), "efgh");
    // Reading record 2 moved the position to 3, which equals the record count.
    EXPECT_TRUE(pc::Records_End(file));
    pc::Close_Records(file);
    EXPECT_EQ(test_support::Read_File("r.dat"), std::string(4, '\0') + "abcdefgh");
    EXPECT_EQ(pc::Erase_File("r.dat"), 0);
    // The file is already gone, so the second call reports file not found.
    EXPECT_EQ(pc::Erase_File("r.dat"), 2);
}

TEST_F(Files, TextReadsStopAtTheEndAndRepeatCtrlZ) {
    test_support::Write_File("t.txt", "ab");
    pc::Text_File file;
    pc::Assign_Text(file, "t.txt");
    uint8_t small[1];
    // The file works in the caller's array, which must live as long as the file is in use. With
    // one byte of room, every character needs a refill.
    pc::Set_Text_Buffer(file, small, sizeof small);  // refills across the buffer's edge
    ASSERT_EQ(pc::Reset_Text(file), 0);
    EXPECT_EQ(pc::Read_Text_Char(file), 'a');
    // Asking for the end must not consume 'b', which the next read still returns.
    EXPECT_FALSE(pc::Text_Eof(file));
    EXPECT_EQ(pc::Read_Text_Char(file), 'b');
    EXPECT_TRUE(pc::Text_Eof(file));
    // Past the end a read gives 26, the Ctrl-Z character, as often as it is called, and raises no
    // error.
    EXPECT_EQ(pc::Read_Text_Char(file), 26);
    EXPECT_EQ(pc::Read_Text_Char(file), 26);
    ASSERT_TRUE(pc::Move_File_Pointer(file, 1, 0));
    // Moving the pointer doesn't touch what is buffered. Equal positions mark the buffer as empty,
    // so the next read fetches from offset 1, which is 'b'.
    file.buffer_pos = file.buffer_end = 0;
    EXPECT_EQ(pc::Read_Text_Char(file), 'b');
    // A position before the start of the file is refused.
    EXPECT_FALSE(pc::Move_File_Pointer(file, -5, 0));
    pc::Close_Text_File(file);
}

TEST_F(Files, TextWritesLargerThanTheBufferArriveInOrder) {
    pc::Text_File file;
    pc::Assign_Text(file, "w.txt");
    uint8_t buffer[8];
    pc::Set_Text_Buffer(file, buffer, sizeof buffer);
    ASSERT_EQ(pc::Rewrite_Text(file), 0);
    std::string expected;
    // The pieces have 3, 13, 1 and 13 bytes against a buffer of 8. The second arrives when 3 bytes
    // are already waiting and is itself longer than the buffer, so the waiting bytes must go out
    // before it.
    for (const std::string piece : {"abc", "defghijklmnop", "q", "rstuvwxyz0123"}) {
        pc::Write_Text(file, reinterpret_cast<const uint8_t*>(piece.data()), piece.size());
        expected += piece;
    }
    // Closing writes out what is still in the buffer; without it the end of the text would be
    // missing.
    pc::Close_Text_File(file);
    EXPECT_EQ(test_support::Read_File("w.txt"), expected);
    // The name assigned above still holds after the close, so the file can be reopened to write at
    // its end.
    ASSERT_EQ(pc::Append_Text(file), 0);
    pc::Write_Text(file, reinterpret_cast<const uint8_t*>("!"), 1);
    pc::Close_Text_File(file);
    EXPECT_EQ(test_support::Read_File("w.txt"), expected + "!");
}

TEST_F(Files, WriteFailureIsRunTimeError101) {
    auto run = Run_With_Params({}, [] {
        pc::Text_File file;
        pc::Assign_Text(file, "full.txt");
        ASSERT_EQ(pc::Rewrite_Text(file), 0);
        // Room for the captured report, not for the file's bytes.
        test_support::File_Size_Limit full_disk(4096);
        // Twice the limit, so the bytes can't all fit. Whether the write or the close meets the
        // limit first, the program ends with error 101.
        const std::string bytes(8192, 'x');
        pc::Write_Text(file, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
        pc::Close_Text_File(file);
    });
    EXPECT_EQ(run.code, 101);
    EXPECT_EQ(run.err, "Runtime error 101: disk write error\n");
}

TEST_F(Files, DirectorySearchMatchesTheSuffixWithoutCaseAndSortsUpperCased) {
    // Three names don't match: in "c.RAW.txt" the suffix isn't at the end, ".hidden.RAW" starts
    // with a dot, and "RAW" lacks the suffix's dot.
    for (const char* name : {"b.raw", "A.RAW", "a.Raw", "c.RAW.txt", ".hidden.RAW", "RAW", "_x.RAW"})
        test_support::Write_File(name, "");
    // A folder and a link that leads nowhere have matching names, but neither is a file that could
    // be read, so both are left out.
    std::filesystem::create_directory("dir.RAW");
    std::filesystem::create_symlink("nowhere", "dangling.RAW");
    // Upper-casing decides the order: '_' (0x5F) comes after 'B' (0x42) but before 'b' (0x62), so
    // a plain byte sort would put "_x.RAW" ahead of "b.raw". The names are returned in their own
    // spelling.
    EXPECT_EQ(pc::Find_Files_With_Suffix(".RAW"), (std::vector<std::string>{"A.RAW", "a.Raw", "b.raw", "_x.RAW"}));
}

}  // namespace
