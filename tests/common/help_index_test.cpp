/*
 * Pins down the byte layout of index records and the behaviour of the index file built from them.
 * The record tests encode and decode in memory, checking offsets, byte order and how strings are
 * cut to their capacity. The file tests work in a fresh folder and go through append, scan, count,
 * read and delete, including the unused record zero at the start and a file that ends inside a
 * record.
 */
#include "common/help_index.h"

#include <gtest/gtest.h>

#include "common/test_support.h"
#include "platform/program.h"

namespace {

using helpdb::HelpNDX;
using helpdb::Record_Bytes;

// The numbers are picked to expose mistakes: CharQty and StartingAt have different bytes so a
// swapped order shows, EndingAt is negative to check the sign, and the tenth keyword fills the
// last slot.
HelpNDX Sample_Record() {
    HelpNDX record;
    record.Application = {"EDITOR", "DOS", "", "", "FIFTH"};
    record.Keywords[0] = "print";
    record.Keywords[9] = "last";
    record.Title = "Printing a file";
    record.CharQty = 0xABCD;
    record.Added = "010590";
    record.StartingAt = 0x01020304;
    record.EndingAt = -2;
    return record;
}

TEST(Help_Record, EncodesEveryFieldAtItsOffsetLittleEndian) {
    Record_Bytes bytes{};
    // A filler other than zero makes a byte the encoder forgets to write visible, for instance in
    // the zero padding after a short string or in the last two bytes.
    bytes.fill(0xEE);
    helpdb::Encode_Record(Sample_Record(), bytes.data());
    struct Expected_Bytes {
        std::size_t offset;
        std::vector<uint8_t> bytes;
    };
    // A string is a length byte followed by a fixed number of character bytes. Words hold 16, so
    // they lie 17 apart: five applications end at 85 and ten keywords at 255. The title takes 41
    // bytes up to 296, the size 2, the date 7, the two positions 4 each and the access count 2,
    // which makes 315 in all.
    const Expected_Bytes expected[] = {
        {0, {6, 'E', 'D', 'I', 'T', 'O', 'R', 0}},
        {17, {3, 'D', 'O', 'S', 0}},
        {34, {0, 0}},
        {68, {5, 'F', 'I', 'F', 'T', 'H'}},
        {85, {5, 'p', 'r', 'i', 'n', 't'}},
        {85 + 17 * 9, {4, 'l', 'a', 's', 't'}},
        {255, {15, 'P', 'r', 'i'}},
        {295, {0}},  // the title's last character byte
        {296, {0xCD, 0xAB}},
        {298, {6, '0', '1', '0', '5', '9', '0'}},
        {305, {0x04, 0x03, 0x02, 0x01}},
        {309, {0xFE, 0xFF, 0xFF, 0xFF}},
        {313, {0, 0}},
    };
    for (const auto& e : expected)
        for (std::size_t i = 0; i < e.bytes.size(); ++i)
            EXPECT_EQ(bytes[e.offset + i], e.bytes[i]) << "offset " << e.offset + i;
}

TEST(Help_Record, DecodeReadsBackWhatWasEncoded) {
    Record_Bytes bytes{};
    const HelpNDX original = Sample_Record();
    helpdb::Encode_Record(original, bytes.data());
    const HelpNDX decoded = helpdb::Decode_Record(bytes.data());
    EXPECT_EQ(decoded.Application, original.Application);
    EXPECT_EQ(decoded.Keywords, original.Keywords);
    EXPECT_EQ(decoded.Title, original.Title);
    EXPECT_EQ(decoded.CharQty, original.CharQty);
    EXPECT_EQ(decoded.Added, original.Added);
    EXPECT_EQ(decoded.StartingAt, original.StartingAt);
    EXPECT_EQ(decoded.EndingAt, original.EndingAt);
    EXPECT_EQ(decoded.TimesAccd, 0);
}

TEST(Help_Record, EncodingCutsStringsToTheirCapacity) {
    HelpNDX record;
    record.Application[0] = std::string(20, 'a');
    record.Title = std::string(50, 't');
    record.Added = "12345678";
    Record_Bytes bytes{};
    helpdb::Encode_Record(record, bytes.data());
    EXPECT_EQ(bytes[0], 16);
    EXPECT_EQ(bytes[17], 0);  // the next entry is untouched by the long word
    EXPECT_EQ(bytes[255], 40);
    EXPECT_EQ(bytes[298], 6);
    EXPECT_EQ(helpdb::Decode_Record(bytes.data()).Added, "123456");
}

TEST(Help_Record, LengthBytesAboveCapacityReadAsTheCapacity) {
    Record_Bytes bytes{};
    bytes.fill('x');
    // A length of 255 goes far beyond each field, so a decoder that trusted it would return the
    // bytes of the fields that follow. These offsets are the length bytes of the first
    // application, the first keyword, the title and the date.
    for (std::size_t field : {0u, 85u, 255u, 298u}) bytes[field] = 0xFF;
    const HelpNDX record = helpdb::Decode_Record(bytes.data());
    EXPECT_EQ(record.Application[0], std::string(16, 'x'));
    EXPECT_EQ(record.Keywords[0], std::string(16, 'x'));
    EXPECT_EQ(record.Title, std::string(40, 'x'));
    EXPECT_EQ(record.Added, std::string(6, 'x'));
}

class Database_Files : public testing::Test {
protected:
    void SetUp() override { pc::Reset_Program(); }
    test_support::Temp_Dir dir;
};

TEST_F(Database_Files, AppendCreatesTheFileWithTheRecordZeroGap) {
    HelpNDX first = Sample_Record(), second;
    second.Title = "Second";
    helpdb::Append_Record("DB", first);
    // 630 is two records of 315 bytes: the zero-filled record zero, written when the file is
    // created, and the first real one. The next append adds only 315.
    EXPECT_EQ(std::filesystem::file_size("DB.NDX"), 630u);
    EXPECT_EQ(test_support::Read_File("DB.NDX").substr(0, 315), std::string(315, '\0'));
    helpdb::Append_Record("DB", second);
    EXPECT_EQ(std::filesystem::file_size("DB.NDX"), 945u);

    std::vector<std::pair<long, std::string>> seen;
    int error = helpdb::Scan_Records("DB", [&](long n, const HelpNDX& r) { seen.emplace_back(n, r.Title); });
    EXPECT_EQ(error, 0);
    // A scan skips record zero and numbers the records from 1, while Count_Records below includes
    // it and so gives 3 for two topics.
    EXPECT_EQ(seen, (std::vector<std::pair<long, std::string>>{{1, "Printing a file"}, {2, "Second"}}));

    pc::Record_File file;
    ASSERT_EQ(helpdb::Open_Index(file, "DB"), 0);
    EXPECT_EQ(helpdb::Count_Records(file), 3);
    HelpNDX record;
    helpdb::Read_Record_At(file, 2, record);
    EXPECT_EQ(record.Title, "Second");
    pc::Close_Records(file);
}

TEST_F(Database_Files, DeleteRemovesTheIndexAndIgnoresAMissingOne) {
    helpdb::Delete_Index("DB");  // nothing there: no error
    helpdb::Append_Record("DB", HelpNDX{});
    helpdb::Delete_Index("DB");
    EXPECT_FALSE(std::filesystem::exists("DB.NDX"));
}

TEST_F(Database_Files, ScanOfAMissingIndexReportsTheOpenError) {
    int visits = 0;
    EXPECT_EQ(helpdb::Scan_Records("NONE", [&](long, const HelpNDX&) { ++visits; }), 2);
    EXPECT_EQ(visits, 0);
}

TEST_F(Database_Files, APartialLastRecordIsAReadError) {
    helpdb::Append_Record("DB", Sample_Record());
    // The file becomes 730 bytes: record zero, one whole record and 100 bytes of another. The scan
    // delivers the whole one before it fails on the rest.
    test_support::Write_File("DB.NDX", test_support::Read_File("DB.NDX") + std::string(100, 'z'));
    int visits = 0;
    const std::size_t descriptors = test_support::Open_Descriptors();
    // The read error ends the program instead of being returned, so the scan runs as a program
    // body whose exit code and error output can be checked.
    auto run =
        test_support::Run_With_Params({}, [&] { helpdb::Scan_Records("DB", [&](long, const HelpNDX&) { ++visits; }); });
    EXPECT_EQ(visits, 1);
    EXPECT_EQ(run.code, 100);
    EXPECT_EQ(run.err, "Runtime error 100: disk read error\n");
    EXPECT_EQ(test_support::Open_Descriptors(), descriptors);  // the index was closed on the way out
}

}  // namespace
