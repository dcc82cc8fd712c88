// The help database: the index file NAME.NDX of 315-byte HelpNDX records
// (record 0 is a gap, topics from record 1) and the text file NAME.HLP, the
// topics' texts one after another.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "common/database_pair.h"
#include "platform/files.h"

namespace helpdb {

constexpr unsigned Record_Size = 315;
constexpr int Max_Applications = 5;
constexpr int Max_Keywords = 10;
constexpr std::size_t Word_Capacity = 16;
constexpr std::size_t Title_Capacity = 40;
constexpr std::size_t Added_Capacity = 6;

// One topic's index record. Strings hold code page 437 bytes; on writing
// each is cut to its field's capacity.
struct HelpNDX {
    std::array<std::string, Max_Applications> Application;
    std::array<std::string, Max_Keywords> Keywords;
    std::string Title;
    uint16_t CharQty = 0;    // text bytes shown for the topic
    std::string Added;       // MMDDYY by convention, never interpreted
    int32_t StartingAt = 0;  // 1-based position of the first text byte
    int32_t EndingAt = 0;    // 1-based position of the last text byte
    uint16_t TimesAccd = 0;  // always 0
};

using Record_Bytes = std::array<uint8_t, Record_Size>;

// Field by field, little-endian. Bytes after a string's value are written
// as zeros.
void Encode_Record(const HelpNDX& record, uint8_t* bytes);
// A length byte above the field's capacity reads as the capacity, so a
// damaged file never makes a reader run past a field.
HelpNDX Decode_Record(const uint8_t* bytes);
// Every string emptied, every number 0.
void Reset_Record(HelpNDX& record);

std::string Index_File_Name(const std::string& database);  // database + ".NDX"
std::string Text_File_Name(const std::string& database);   // database + ".HLP"

// ---- Writing (the compiler) -----------------------------------------------

// Removes the index file when it can be opened; a missing file is no error.
// A file that exists but cannot be removed is a run-time error.
void Delete_Index(const std::string& database);

// Opens the index file (creating it, and leaving the record 0 gap, when it
// cannot be opened), writes the record at its end and closes it.
void Append_Record(const std::string& database, const HelpNDX& record);
// The same for an index file named in full (an empty file gets the gap too).
void Append_Record_To(const std::string& index_file, const HelpNDX& record);

// ---- Reading (the dump and the viewer) ------------------------------------

// Opens the index file for 315-byte records; returns the error number
// (0 = opened).
int Open_Index(pc::Record_File& file, const std::string& database);
long Count_Records(pc::Record_File& file);  // file size div 315, record 0 included
// Reads the record at the file position (a short read is run-time error 100).
void Read_Next_Record(pc::Record_File& file, HelpNDX& record);
void Read_Record_At(pc::Record_File& file, long number, HelpNDX& record);

// The index of a pair opened together with its text file, as a file of
// 315-byte records on a descriptor of its own, so that closing it leaves
// the pair open. Returns the error number of the pair's open (0 = opened).
int Open_Index(pc::Record_File& file, const Database_Pair& pair);
// The run-time error number of a failed open of the pair's files.
int Open_Error_Number(int pair_error);

// Reads records 1 to the end in order and hands each to visit with its
// number. Returns the open's error number; nothing is visited when it is
// not 0. The file is closed again either way. The index is opened as one
// of a pair (common/database_pair.h).
int Scan_Records(const std::string& database, const std::function<void(long number, const HelpNDX& record)>& visit);
// The same on an index already open; the file is left open.
void Scan_Records(pc::Record_File& file, const std::function<void(long number, const HelpNDX& record)>& visit);

}  // namespace helpdb
