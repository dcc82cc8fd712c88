/*
 * Writes small help databases and checks which errors Database::Open reports and which text
 * Read_Text returns. Each test creates its Temp_Dir before writing DB.NDX and DB.HLP under
 * relative names. Write_Database builds both files from Topic records, and the tables of cases
 * vary the damage or the text position.
 */
#include "finder/database_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "common/test_support.h"

namespace {

using test_support::Write_File;

// StartingAt counts bytes of the text file from 1: start 1 with quantity 4 covers the first four
// bytes.
helpdb::HelpNDX Topic(int32_t start, uint16_t quantity) {
    helpdb::HelpNDX record;
    record.Title = "T";
    record.StartingAt = start;
    record.CharQty = quantity;
    return record;
}

// NAME.NDX with the record 0 gap and the records, NAME.HLP with the text.
void Write_Database(const std::string& name, const std::vector<helpdb::HelpNDX>& records, const std::string& text) {
    // Record 0 is a block of zero bytes, so record n starts at n times the record size and the
    // first topic is record 1.
    std::string index(helpdb::Record_Size, '\0');
    for (const helpdb::HelpNDX& record : records) {
        helpdb::Record_Bytes bytes{};
        helpdb::Encode_Record(record, bytes.data());
        index.append(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    }
    Write_File(name + ".NDX", index);
    Write_File(name + ".HLP", text);
}

struct Open_Case {
    const char* what;
    // A plain function pointer, so the lambdas in the table cannot capture. It runs only once the
    // temporary directory exists.
    void (*make)();
    const char* error;  // "" when the database opens
};

void PrintTo(const Open_Case& c, std::ostream* os) { *os << c.what; }

class Open_Cases : public testing::TestWithParam<Open_Case> {};

TEST_P(Open_Cases, NameTheFileAtFault) {
    test_support::Temp_Dir dir;
    GetParam().make();
    finder::Database database;
    std::string error;
    // Open must succeed exactly when no error is expected, and it must then leave the error text
    // empty.
    EXPECT_EQ(database.Open("DB", error), std::string(GetParam().error).empty());
    EXPECT_EQ(error, GetParam().error);
}

// 630 zero bytes are two whole records, so that index passes and the missing text file is named.
// The cut index had three records, 945 bytes, and keeps 730: two records and 100 bytes of the
// third. An index with only the gap opens without error.
INSTANTIATE_TEST_SUITE_P(
    Databases, Open_Cases,
    testing::Values(Open_Case{"missing", [] {}, "DB.NDX: No such file or directory"},
                    Open_Case{"no text file", [] { Write_File("DB.NDX", std::string(630, '\0')); },
                              "DB.HLP: No such file or directory"},
                    Open_Case{"an index that is a folder", [] { std::filesystem::create_directory("DB.NDX"); },
                              "DB.NDX: not a regular file"},
                    Open_Case{"an index cut inside a record",
                              [] {
                                  Write_Database("DB", {Topic(1, 1), Topic(1, 1)}, "x");
                                  std::filesystem::resize_file("DB.NDX", 315 * 2 + 100);
                              },
                              "DB.NDX: damaged: 730 bytes is not a whole number of 315-byte records"},
                    Open_Case{"an empty index holds no topic", [] { Write_Database("DB", {}, ""); }, ""}));

TEST(Database, ReadsEveryRecordAfterTheGap) {
    test_support::Temp_Dir dir;
    helpdb::HelpNDX second = Topic(3, 4);
    second.Title = "Second";
    Write_Database("DB", {Topic(1, 2), second}, "abcdef");
    finder::Database database;
    std::string error;
    ASSERT_TRUE(database.Open("DB", error)) << error;
    // The file holds three records, but the gap is not counted: Records()[0] is record 1.
    ASSERT_EQ(database.Records().size(), 2u);
    EXPECT_EQ(database.Records()[1].Title, "Second");
    EXPECT_EQ(database.Records()[1].CharQty, 4);
}

struct Text_Case {
    const char* what;
    int32_t start;
    uint16_t quantity;
    std::string text;
    bool whole;  // the positions lie inside the text file
};

void PrintTo(const Text_Case& c, std::ostream* os) { *os << c.what; }

class Text_Cases : public testing::TestWithParam<Text_Case> {};

TEST_P(Text_Cases, ReadUpToCtrlZAndReportPositionsOutsideTheFile) {
    const Text_Case& c = GetParam();
    test_support::Temp_Dir dir;
    // Fourteen bytes: the digits at positions 1 to 10, Ctrl-Z at 11 and XYZ at 12 to 14. The
    // hexadecimal escape ends before X, which is not a hexadecimal digit.
    Write_Database("DB", {Topic(c.start, c.quantity)}, "0123456789\x1aXYZ");
    finder::Database database;
    std::string error;
    ASSERT_TRUE(database.Open("DB", error)) << error;
    std::string text;
    // Read_Text takes the record number, which starts at 1, not an index into Records().
    EXPECT_EQ(database.Read_Text(1, text, error), c.whole);
    EXPECT_EQ(text, c.text);
    if (!c.whole) {
        // The fixed beginning is 38 characters long; the rest of the message is left unchecked.
        EXPECT_EQ(error.substr(0, 38), "DB.HLP: damaged: the text of record 1 ");
    }
}

// Start 9 with quantity 5 ends at 13, inside the file, so stopping at the Ctrl-Z still counts as
// whole. Start 12 with 5 would need byte 16 of 14: the three bytes there are returned, but the
// call reports failure. INT32_MAX plus 3 does not fit in int32_t, so the range check must not add
// them in that type.
INSTANTIATE_TEST_SUITE_P(Positions, Text_Cases,
                         testing::Values(Text_Case{"the first bytes", 1, 4, "0123", true},
                                         Text_Case{"the text ends at a Ctrl-Z", 9, 5, "89", true},
                                         Text_Case{"the last byte", 14, 1, "Z", true},
                                         Text_Case{"no text, no position", 0, 0, "", true},
                                         Text_Case{"past the end: the part inside", 12, 5, "XYZ", false},
                                         Text_Case{"before the start", -5, 3, "", false},
                                         Text_Case{"the lowest position", INT32_MIN, 3, "", false},
                                         Text_Case{"the highest position", INT32_MAX, 3, "", false}));

}  // namespace
