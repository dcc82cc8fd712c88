// DOS-style files: files of fixed-size records, buffered text files, erase,
// and the directory search. Opening reports an error number (0 = success)
// that the caller acts on; every other failure is a run-time error
// (Run_Time_Error) that ends the program.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace pc {

enum class File_Mode : uint8_t { Closed, Reading, Writing };

// ---- Files of fixed-size records ------------------------------------------

struct Record_File {
    std::string name;
    int handle = -1;
    unsigned record_size = 0;
};

// Opens an existing file for reading and writing (falling back to reading
// only is NOT done: a read-only file fails with 5). Returns the error number.
int Open_Records(Record_File& file, const std::string& name, unsigned record_size);
// Creates (or empties) the file for reading and writing.
int Create_Records(Record_File& file, const std::string& name, unsigned record_size);
void Seek_Record(Record_File& file, long record);
long Record_Count(Record_File& file);  // whole records: size div record size
// At or past the file's last byte. A partial last record is not at the
// end, so reading it fails with error 100 instead of being skipped.
bool Records_End(Record_File& file);
// A short read is run-time error 100, a failed write 101.
void Read_Record(Record_File& file, uint8_t* buffer);
void Write_Record(Record_File& file, const uint8_t* buffer);
// Reads up to max_records whole records from the current position in one
// go, for readers that go through a file from start to end. Returns how
// many; a partial record at the end of the file is run-time error 100,
// raised only once the whole records before it have been returned.
long Read_Records(Record_File& file, uint8_t* buffer, long max_records);
void Close_Records(Record_File& file);

// Removes a file; returns the error number (2 when it does not exist).
int Erase_File(const std::string& name);
// The size of a file in bytes; 0 when it cannot be found.
int64_t File_Size(const std::string& name);

// ---- Buffered text files ---------------------------------------------------

struct Text_File {
    std::string name;
    int handle = -1;
    File_Mode mode = File_Mode::Closed;
    uint8_t* buffer = nullptr;  // the file's buffer (own_buffer unless set)
    uint16_t buffer_size = 0;
    uint16_t buffer_pos = 0;                // next byte to hand out or to fill
    uint16_t buffer_end = 0;                // valid bytes in the buffer (reading)
    std::shared_ptr<uint8_t[]> own_buffer;  // not zero-filled: it is always read or written first
};

void Assign_Text(Text_File& file, const std::string& name);
// Use a caller's buffer instead of the file's own (before opening).
void Set_Text_Buffer(Text_File& file, uint8_t* buffer, uint16_t size);
int Reset_Text(Text_File& file);    // open for reading
int Rewrite_Text(Text_File& file);  // create or empty, for writing
int Append_Text(Text_File& file);   // open for writing at the end
// Takes over a descriptor that is already open (for reading, or for writing
// at its current position) instead of opening the name again, so that a
// file whose name was replaced meanwhile is still the one read or written.
// Close_Text_File closes the descriptor.
void Attach_Text(Text_File& file, int handle, File_Mode mode);
// Next byte; at the end of the file 26 (Ctrl-Z), without advancing.
uint8_t Read_Text_Char(Text_File& file);
// True at the physical end or when the next byte is Ctrl-Z (26).
bool Text_Eof(Text_File& file);
// Reading: refills the buffer when all of it was handed out; true while
// bytes wait at buffer[buffer_pos..buffer_end). Lets a reader take whole
// spans of the buffer instead of one character at a time.
bool Fill_Text_Buffer(Text_File& file);
void Write_Text(Text_File& file, const uint8_t* bytes, std::size_t count);
void Flush_Text(Text_File& file);
void Close_Text_File(Text_File& file);
// The operating system's move-file-pointer (method 0 start, 1 current,
// 2 end); true when the move succeeded.
bool Move_File_Pointer(Text_File& file, int32_t offset, int method);

// ---- Closing on unwind -----------------------------------------------------

// Closes the file if it is still open when the scope is left, as when a
// run-time error unwinds a program run in-process (tests, fuzzers); bytes
// still in a text file's buffer are dropped, not written.
struct Record_File_Guard {
    Record_File& file;
    ~Record_File_Guard();
};
struct Text_File_Guard {
    Text_File& file;
    ~Text_File_Guard();
};

// ---- Directory search -----------------------------------------------------

// Regular files of the current directory whose names end in the suffix,
// compared without regard to case; hidden files and directories skipped;
// sorted by the upper-cased name, ties in byte order.
std::vector<std::string> Find_Files_With_Suffix(const std::string& suffix);

}  // namespace pc
