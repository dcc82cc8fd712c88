#include "toolkit/windows/text_reader.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "toolkit/windows/windows_layer.h"

namespace {

using namespace toolkit::windows;

// A file whose byte at offset i is i mod 251, so a read names its offset.
class Text_Reader_Test : public ::testing::Test {
protected:
    void SetUp() override {
        Reset_Layer();
        Start_Text_Reader();
        // The process id and the test name keep tests that run at the same time out of each
        // other's directory.
        dir =
            std::filesystem::temp_directory_path() / ("text_reader_" + std::to_string(::getpid()) + "_" +
                                                      ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir);
        name = (dir / "DATA.HLP").string();
        std::ofstream out(name, std::ios::binary);
        for (int i = 0; i < Size; ++i) out.put(char(i % 251));
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    std::string Contents(const std::string& file) {
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    static constexpr int Size = 1000;
    std::filesystem::path dir;
    std::string name;
};

// Method 0 counts from the start, 1 from the current position and 2 from the end. Only method 1
// moves inside the buffer: offset 5 by method 0 goes to the file although the buffer holds it.
// After 300 reads with 256 bytes the buffer begins at offset 256, so going back 100 to 200 leaves
// it.
TEST_F(Text_Reader_Test, SeekPlacesTheNextReadAndKeepsTheBufferOnlyWhenItCan) {
    struct Case {
        const char* what;
        uint16_t buffer_size;
        int read_first;  // characters read before the move
        int32_t offset;
        uint8_t method;
        int next_byte;     // offset of the byte read next; -1 for end of file
        bool buffer_kept;  // moved inside the buffer, no file access
    };
    const Case cases[] = {
        {"fresh file, method 1", 256, 0, 300, 1, 300, false},
        {"forward inside the buffer", 100, 40, 30, 1, 70, true},
        {"target at the buffer end goes to the file", 100, 40, 60, 1, 100, false},
        {"back inside the buffer", 256, 40, -30, 1, 10, true},
        {"back before the buffer's first byte", 256, 300, -100, 1, 200, false},
        {"method 0", 256, 40, 5, 0, 5, false},
        {"method 2", 256, 40, -10, 2, Size - 10, false},
        {"past the end", 256, 10, 5000, 0, -1, false},
        {"failed move keeps reading where it was", 256, 40, -5, 0, 40, true},
    };
    for (const Case& c : cases) {
        pc::Text_File file;
        ASSERT_TRUE(Open_Text(file, name, false, c.buffer_size)) << c.what;
        for (int i = 0; i < c.read_first; ++i) pc::Read_Text_Char(file);
        const uint16_t end_before = file.buffer_end;
        Seek_Text(file, c.offset, c.method);
        // Must be checked before the next read, which may refill the buffer. An unchanged end
        // means the buffer was kept, except on a fresh file, where an end of 0 means nothing was
        // loaded.
        EXPECT_EQ(file.buffer_end == end_before && end_before != 0, c.buffer_kept) << c.what;
        const uint8_t next = pc::Read_Text_Char(file);
        // End of file reads as character 26. No case expects an offset whose own byte is 26, so
        // the two cannot be confused.
        EXPECT_EQ(int(next), c.next_byte < 0 ? 26 : c.next_byte % 251) << c.what;
        Close_Text(file);
    }
}

TEST_F(Text_Reader_Test, WritingMovesBackInsideTheBufferOrFlushesFirst) {
    const std::string out = (dir / "OUT.TXT").string();
    auto write = [](pc::Text_File& file, const std::string& text) {
        pc::Write_Text(file, reinterpret_cast<const uint8_t*>(text.data()), text.size());
    };
    pc::Text_File file;
    ASSERT_TRUE(Open_Text(file, out, true, 256));
    write(file, "ABCDEFGH");
    // Eight characters less three puts the position at 5, so xy replaces F and G, and H is lost.
    Seek_Text(file, -3, 1);  // back over bytes still in the buffer
    EXPECT_EQ(Contents(out), "");
    write(file, "xy");
    Close_Text(file);
    EXPECT_EQ(Contents(out), "ABCDExy");  // what lay after the position is dropped

    // Opening for writing empties the file: otherwise HELLO would leave the old xy behind it.
    ASSERT_TRUE(Open_Text(file, out, true, 256));
    write(file, "HELLO");
    Seek_Text(file, 1, 0);  // goes to the file: the buffer is written first
    EXPECT_EQ(Contents(out), "HELLO");
    // Here the text is already in the file, so only the byte at offset 1 changes and LLO stays.
    write(file, "A");
    Close_Text(file);
    EXPECT_EQ(Contents(out), "HALLO");
}

TEST_F(Text_Reader_Test, EveryFileSharesOneBufferAndAMissingFileFails) {
    pc::Text_File first, second;
    ASSERT_TRUE(Open_Text(first, name, false, 256));
    EXPECT_EQ(first.buffer, Text_Reader.Shared_Text_Buffer.data());
    EXPECT_EQ(first.buffer_size, 256);
    Close_Text(first);
    ASSERT_TRUE(Open_Text(second, name, false, 256));
    EXPECT_EQ(second.buffer, first.buffer);
    Close_Text(second);

    // A size above the shared buffer's capacity would let a read run past it.
    pc::Text_File oversized;
    ASSERT_TRUE(Open_Text(oversized, name, false, 1000));
    EXPECT_EQ(oversized.buffer_size, Shared_Text_Buffer_Size);
    // Bytes of value 26 at offsets 26 and 277 are read as data and do not end the file.
    for (int i = 0; i < 300; ++i) ASSERT_EQ(pc::Read_Text_Char(oversized), i % 251) << i;
    EXPECT_LE(oversized.buffer_end, Shared_Text_Buffer_Size);
    Close_Text(oversized);

    pc::Text_File missing;
    EXPECT_FALSE(Open_Text(missing, (dir / "NONE.HLP").string(), false, 256));
    // A failed open leaves the file closed, so it needs no Close_Text.
    EXPECT_EQ(missing.mode, pc::File_Mode::Closed);
}

// A file already open reads as one just opened: from its first byte, with
// the shared buffer, whatever its descriptor's position was; and it goes on
// reading the file it was, whatever now has its name.
TEST_F(Text_Reader_Test, AnOpenFileReadsFromItsStartWhateverItsNameNowHolds) {
    const int fd = ::open(name.c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::lseek(fd, 600, SEEK_SET), 600);
    std::filesystem::remove(name);
    std::ofstream(name, std::ios::binary) << "another file";
    pc::Text_File file;
    ASSERT_TRUE(Open_Text_Handle(file, name, fd, 256));
    EXPECT_EQ(file.buffer, Text_Reader.Shared_Text_Buffer.data());
    Seek_Text(file, 300, 1);
    for (int i = 300; i < 310; ++i) ASSERT_EQ(pc::Read_Text_Char(file), i % 251) << i;
    Close_Text(file);
    EXPECT_EQ(::fcntl(fd, F_GETFD), -1) << "the descriptor stays open";

    pc::Text_File none;
    EXPECT_FALSE(Open_Text_Handle(none, name, -1, 256));
    EXPECT_EQ(none.mode, pc::File_Mode::Closed);
}

}  // namespace
