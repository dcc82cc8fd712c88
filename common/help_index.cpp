/*
 * Translates index entries between HelpNDX and their fixed 315-byte form on disk, and reads,
 * appends and scans them through pc record files. Strings are stored as a length byte followed by
 * zero-filled characters, numbers with the low byte first. Entries are numbered from 1: appending
 * never writes record 0, and scanning starts after it. Open_Index and Scan_Records by name hand an
 * open error back as a number, while appending and deleting pass theirs to Run_Time_Error.
 */
#include "common/help_index.h"

#include <fcntl.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "platform/program.h"

namespace helpdb {
namespace {

// Field offsets of the 315-byte record.
constexpr std::size_t Application_At = 0;
// Each offset is the one before plus the size of the field there, so resizing a field moves all
// that follow and makes existing index files unreadable. The title with its length byte fills the
// 41 bytes from 255 to 296, and the last number, 2 bytes at 313, ends the record at 315.
constexpr std::size_t Keywords_At = 85;
constexpr std::size_t Title_At = 255;
constexpr std::size_t CharQty_At = 296;
constexpr std::size_t Added_At = 298;
constexpr std::size_t StartingAt_At = 305;
constexpr std::size_t EndingAt_At = 309;
constexpr std::size_t TimesAccd_At = 313;
constexpr std::size_t Word_Field = Word_Capacity + 1;

// Writes capacity + 1 bytes whatever the value's length. A longer value is cut without notice, and
// the unused tail is zeroed so that no earlier bytes remain: "ab" with capacity 4 becomes 2, 'a',
// 'b', 0, 0. The capacity must not exceed 255, the most the length byte can hold.
void Put_String(uint8_t* field, std::size_t capacity, const std::string& value) {
    std::size_t length = std::min(value.size(), capacity);
    field[0] = static_cast<uint8_t>(length);
    std::memcpy(field + 1, value.data(), length);
    std::memset(field + 1 + length, 0, capacity - length);
}

std::string Get_String(const uint8_t* field, std::size_t capacity) {
    // The length byte comes from the file, so it is held to the capacity; a damaged value of 200
    // in a 40-character field reads 40 characters, not the fields behind it.
    std::size_t length = std::min<std::size_t>(field[0], capacity);
    return std::string(reinterpret_cast<const char*>(field + 1), length);
}

void Put_U16(uint8_t* at, uint16_t value) {
    at[0] = static_cast<uint8_t>(value);
    at[1] = static_cast<uint8_t>(value >> 8);
}

void Put_I32(uint8_t* at, int32_t value) {
    // Shifting the unsigned copy keeps negative values exact: -2 is stored as FE FF FF FF.
    auto bits = static_cast<uint32_t>(value);
    for (int i = 0; i < 4; ++i) at[i] = static_cast<uint8_t>(bits >> (8 * i));
}

uint16_t Get_U16(const uint8_t* at) { return static_cast<uint16_t>(at[0] | (at[1] << 8)); }

int32_t Get_I32(const uint8_t* at) {
    uint32_t bits = 0;
    // Runs from the highest byte down, so at[0] is shifted in last and ends up lowest, undoing
    // Put_I32.
    for (int i = 3; i >= 0; --i) bits = (bits << 8) | at[i];
    return static_cast<int32_t>(bits);
}

}  // namespace

// The caller provides Record_Size bytes. Decode_Record must read the same fields at the same
// offsets; a round trip changes only strings longer than their capacity.
void Encode_Record(const HelpNDX& record, uint8_t* bytes) {
    for (int i = 0; i < Max_Applications; ++i)
        Put_String(bytes + Application_At + Word_Field * i, Word_Capacity, record.Application[i]);
    for (int i = 0; i < Max_Keywords; ++i)
        Put_String(bytes + Keywords_At + Word_Field * i, Word_Capacity, record.Keywords[i]);
    Put_String(bytes + Title_At, Title_Capacity, record.Title);
    Put_U16(bytes + CharQty_At, record.CharQty);
    Put_String(bytes + Added_At, Added_Capacity, record.Added);
    Put_I32(bytes + StartingAt_At, record.StartingAt);
    Put_I32(bytes + EndingAt_At, record.EndingAt);
    Put_U16(bytes + TimesAccd_At, record.TimesAccd);
}

HelpNDX Decode_Record(const uint8_t* bytes) {
    HelpNDX record;
    for (int i = 0; i < Max_Applications; ++i)
        record.Application[i] = Get_String(bytes + Application_At + Word_Field * i, Word_Capacity);
    for (int i = 0; i < Max_Keywords; ++i)
        record.Keywords[i] = Get_String(bytes + Keywords_At + Word_Field * i, Word_Capacity);
    record.Title = Get_String(bytes + Title_At, Title_Capacity);
    record.CharQty = Get_U16(bytes + CharQty_At);
    record.Added = Get_String(bytes + Added_At, Added_Capacity);
    record.StartingAt = Get_I32(bytes + StartingAt_At);
    record.EndingAt = Get_I32(bytes + EndingAt_At);
    record.TimesAccd = Get_U16(bytes + TimesAccd_At);
    return record;
}

void Reset_Record(HelpNDX& record) { record = HelpNDX{}; }

std::string Index_File_Name(const std::string& database) { return database + ".NDX"; }
std::string Text_File_Name(const std::string& database) { return database + ".HLP"; }

void Delete_Index(const std::string& database) {
    pc::Record_File file;
    // Opening doubles as the test for an index to delete: when it fails, for whatever reason,
    // nothing is erased or reported. The text file is left alone.
    if (Open_Index(file, database) != 0) return;
    pc::Close_Records(file);
    if (int error = pc::Erase_File(Index_File_Name(database)); error != 0) pc::Run_Time_Error(error);
}

void Append_Record(const std::string& database, const HelpNDX& record) {
    Append_Record_To(Index_File_Name(database), record);
}

void Append_Record_To(const std::string& index_file, const HelpNDX& record) {
    pc::Record_File file;
    pc::Record_File_Guard guard{file};
    if (pc::Open_Records(file, index_file, Record_Size) == 0) {
        // An empty file still keeps the record 0 gap.
        pc::Seek_Record(file, std::max(pc::Record_Count(file), 1L));
    } else {
        if (int error = pc::Create_Records(file, index_file, Record_Size); error != 0) pc::Run_Time_Error(error);
        // Leaves record 0 as a gap, so the first entry gets number 1, where Scan_Records begins.
        pc::Seek_Record(file, 1);
    }
    Record_Bytes bytes{};
    Encode_Record(record, bytes.data());
    pc::Write_Record(file, bytes.data());
    pc::Close_Records(file);
}

int Open_Index(pc::Record_File& file, const std::string& database) {
    return pc::Open_Records(file, Index_File_Name(database), Record_Size);
}

long Count_Records(pc::Record_File& file) { return pc::Record_Count(file); }

void Read_Next_Record(pc::Record_File& file, HelpNDX& record) {
    Record_Bytes bytes{};
    pc::Read_Record(file, bytes.data());
    record = Decode_Record(bytes.data());
}

void Read_Record_At(pc::Record_File& file, long number, HelpNDX& record) {
    pc::Seek_Record(file, number);
    Read_Next_Record(file, record);
}

int Open_Error_Number(int pair_error) {
    // Not_Regular is -1 and no errno value, so it must be caught before the errno conversion.
    return pair_error == Database_Pair::Not_Regular ? 2 : pc::Error_Number_From_Errno(pair_error);
}

int Open_Index(pc::Record_File& file, const Database_Pair& pair) {
    file = pc::Record_File{};
    if (pair.Index_Fd() < 0) return Open_Error_Number(pair.Index_Error());
    // The duplicate lets the file and the pair be closed independently. Both descriptors still
    // share one file offset, so a seek through either moves the other.
    file.handle = ::fcntl(pair.Index_Fd(), F_DUPFD_CLOEXEC, 0);
    if (file.handle < 0) return pc::Error_Number_From_Errno(errno);
    file.record_size = Record_Size;
    return 0;
}

int Scan_Records(const std::string& database, const std::function<void(long number, const HelpNDX& record)>& visit) {
    Database_Pair pair;
    if (!pair.Open(database, true)) return Open_Error_Number(pair.Index_Error());
    pc::Record_File file;
    pc::Record_File_Guard guard{file};
    file.name = Index_File_Name(database);
    file.record_size = Record_Size;
    // Releasing leaves -1 in the pair, whose destructor then does not close the descriptor a
    // second time.
    file.handle = pair.Release_Index();
    Scan_Records(file, visit);
    pc::Close_Records(file);
    return 0;
}

void Scan_Records(pc::Record_File& file, const std::function<void(long number, const HelpNDX& record)>& visit) {
    pc::Seek_Record(file, 1);
    // Records are read in blocks; each is decoded and visited in turn.
    constexpr long Block_Records = 64;
    std::vector<uint8_t> block(Block_Records * Record_Size);
    long number = 1;
    for (;;) {
        const long count = pc::Read_Records(file, block.data(), Block_Records);
        // The record is a temporary that lives only for this call, so a visitor must copy what it
        // wants to keep. The number runs on across blocks.
        for (long i = 0; i < count; ++i, ++number) visit(number, Decode_Record(block.data() + i * Record_Size));
        // A short block does not end the scan, only an empty one does: counts of 64, 64 and 22 are
        // followed by one more read that returns 0, after numbers 1 to 150 were visited.
        if (count == 0) break;  // the end, or a partial record read alone next
    }
}

}  // namespace helpdb
