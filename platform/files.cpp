/*
 * Implements record files, buffered text files and a directory search on POSIX descriptors,
 * reporting failures as DOS-style error numbers. Record files go straight to the descriptor, whose
 * own offset is the current record position. Text files pass through one buffer that serves either
 * reading or writing, as the mode says, so written bytes reach the file only on a flush, a full
 * buffer or a close. A text file must be assigned a name before it is opened by name.
 */
#include "platform/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/program.h"

namespace pc {
namespace {

// Big enough that a compile of megabytes costs few system calls.
constexpr uint16_t Default_Text_Buffer = 0xFE00;
constexpr std::size_t Direct_Write_Bytes = 16384;

// ENOENT means "path not found" when the folder the name lies in is missing.
int Open_Error(const std::string& name) {
    // errno is taken first because the stat below may overwrite it. For "a/b.txt" a missing "a"
    // gives 3, while an existing "a" leaves 2; a name directly under the root, such as "/b.txt",
    // skips the test.
    int error = Error_Number_From_Errno(errno);
    std::size_t slash = name.rfind('/');
    if (error == 2 && slash != std::string::npos && slash > 0) {
        struct stat info {};
        if (::stat(name.substr(0, slash).c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) error = 3;
    }
    return error;
}

// Opens name with flags. Only a regular file is a file here: a directory,
// a FIFO, a device or a socket counts as missing, and the open never waits
// (a FIFO without a writer would hold a reader for good).
int Open_File(const std::string& name, int flags, int& handle) {
    if (name.empty()) return 2;
    int fd = ::open(name.c_str(), flags | O_CLOEXEC | O_NONBLOCK, 0666);
    // ENXIO: a FIFO with no reader; EISDIR: a directory opened for writing.
    if (fd < 0) return errno == ENXIO || errno == EISDIR ? 2 : Open_Error(name);
    struct stat info {};
    // The check is made on the open descriptor, not on the name, so it describes the very file
    // that will be used even if the name is replaced meanwhile.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return 2;
    }
    // O_NONBLOCK stays: on a regular file it changes nothing.
    handle = fd;
    return 0;
}

// Reads up to count bytes, retrying interrupted and partial reads.
long Read_Fully(int fd, uint8_t* buffer, std::size_t count) {
    // A result smaller than count means the end of the file was reached; -1 means a read failed,
    // even if earlier reads in the loop had already filled part of the buffer.
    std::size_t done = 0;
    while (done < count) {
        ssize_t n = ::read(fd, buffer + done, count - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return -1;
        }
        if (n == 0) break;
        done += static_cast<std::size_t>(n);
    }
    return static_cast<long>(done);
}

// Continues after partial and interrupted writes until all bytes are out. On false, some of the
// bytes may already be in the file.
bool Write_Fully(int fd, const uint8_t* bytes, std::size_t count) {
    while (count > 0) {
        ssize_t n = ::write(fd, bytes, count);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes += n;
        count -= static_cast<std::size_t>(n);
    }
    return true;
}

void Require_Open(int handle) {
    if (handle < 0) Run_Time_Error(103);
}

}  // namespace

// ---- Files of fixed-size records ------------------------------------------

int Open_Records(Record_File& file, const std::string& name, unsigned record_size) {
    file.name = name;
    file.record_size = record_size;
    file.handle = -1;
    return Open_File(name, O_RDWR, file.handle);
}

int Create_Records(Record_File& file, const std::string& name, unsigned record_size) {
    file.name = name;
    file.record_size = record_size;
    file.handle = -1;
    return Open_File(name, O_RDWR | O_CREAT | O_TRUNC, file.handle);
}

void Seek_Record(Record_File& file, long record) {
    Require_Open(file.handle);
    // The record number is widened before the multiplication, so the product is computed as a file
    // offset: record 3 of 128 bytes starts at 384. Seeking beyond the end succeeds, which lets a
    // following write extend the file.
    off_t offset = static_cast<off_t>(record) * file.record_size;
    if (record < 0 || ::lseek(file.handle, offset, SEEK_SET) < 0) Run_Time_Error(100);
}

long Record_Count(Record_File& file) {
    Require_Open(file.handle);
    struct stat info {};
    if (::fstat(file.handle, &info) != 0) Run_Time_Error(100);
    // The division drops a partial tail: 1000 bytes in records of 128 count as 7. The record size
    // must not be zero.
    return static_cast<long>(info.st_size / file.record_size);
}

bool Records_End(Record_File& file) {
    Require_Open(file.handle);
    off_t offset = ::lseek(file.handle, 0, SEEK_CUR);
    struct stat info {};
    if (offset < 0 || ::fstat(file.handle, &info) != 0) Run_Time_Error(100);
    return offset >= info.st_size;
}

void Read_Record(Record_File& file, uint8_t* buffer) {
    Require_Open(file.handle);
    if (Read_Fully(file.handle, buffer, file.record_size) != static_cast<long>(file.record_size)) Run_Time_Error(100);
}

long Read_Records(Record_File& file, uint8_t* buffer, long max_records) {
    Require_Open(file.handle);
    const long size = static_cast<long>(file.record_size);
    const long got = Read_Fully(file.handle, buffer, static_cast<std::size_t>(max_records * size));
    if (got < 0) Run_Time_Error(100);
    // With 128-byte records and 1000 bytes left, a call for 10 records gets 1000 bytes and returns
    // 7 after stepping back 104. The next call reads just those 104 bytes, finds no whole record
    // and raises error 100. A clean end returns 0.
    const long whole = got / size;
    if (whole == 0 && got > 0) Run_Time_Error(100);
    // Step back over a partial tail so that the next call meets it alone.
    if (got % size != 0 && ::lseek(file.handle, -(got % size), SEEK_CUR) < 0) Run_Time_Error(100);
    return whole;
}

void Write_Record(Record_File& file, const uint8_t* buffer) {
    Require_Open(file.handle);
    if (!Write_Fully(file.handle, buffer, file.record_size)) Run_Time_Error(101);
}

// Resetting the handle makes a second close do nothing, so a guard may follow an explicit close.
void Close_Records(Record_File& file) {
    if (file.handle >= 0) ::close(file.handle);
    file.handle = -1;
}

int Erase_File(const std::string& name) {
    if (name.empty()) return 2;
    if (::unlink(name.c_str()) != 0) return Open_Error(name);
    return 0;
}

int64_t File_Size(const std::string& name) {
    struct stat info {};
    // The result 0 stands for an empty file as well as for a failed stat, so it does not prove
    // that the file is missing.
    return ::stat(name.c_str(), &info) == 0 ? static_cast<int64_t>(info.st_size) : 0;
}

// ---- Buffered text files ---------------------------------------------------

void Assign_Text(Text_File& file, const std::string& name) {
    // Forgets any caller's buffer, so Set_Text_Buffer has to come after this call. It closes
    // nothing: a file that is still open must be closed first. own_buffer is kept and reused by
    // the next open.
    file.name = name;
    file.handle = -1;
    file.mode = File_Mode::Closed;
    file.buffer = nullptr;
    file.buffer_size = 0;
    file.buffer_pos = 0;
    file.buffer_end = 0;
}

void Set_Text_Buffer(Text_File& file, uint8_t* buffer, uint16_t size) {
    file.buffer = buffer;
    file.buffer_size = size;
}

namespace {

// The caller's buffer when one was set, the file's own otherwise.
void Provide_Buffer(Text_File& file) {
    // A null buffer or a size of 0 both select the file's own buffer, which is allocated once, at
    // the first open that needs it.
    if (file.buffer == nullptr || file.buffer_size == 0) {
        if (!file.own_buffer) file.own_buffer = std::make_shared_for_overwrite<uint8_t[]>(Default_Text_Buffer);
        file.buffer = file.own_buffer.get();
        file.buffer_size = Default_Text_Buffer;
    }
}

int Open_Text_File(Text_File& file, int flags, File_Mode mode) {
    Provide_Buffer(file);
    file.buffer_pos = 0;
    file.buffer_end = 0;
    file.handle = -1;
    // The mode stays Closed unless the open succeeds, so reading or writing after a failed open
    // raises error 103 instead of using a bad descriptor.
    file.mode = File_Mode::Closed;
    int error = Open_File(file.name, flags, file.handle);
    if (error == 0) file.mode = mode;
    return error;
}

}  // namespace

void Attach_Text(Text_File& file, int handle, File_Mode mode) {
    Provide_Buffer(file);
    file.buffer_pos = 0;
    file.buffer_end = 0;
    file.handle = handle;
    file.mode = handle >= 0 ? mode : File_Mode::Closed;
}

int Reset_Text(Text_File& file) { return Open_Text_File(file, O_RDONLY, File_Mode::Reading); }

int Rewrite_Text(Text_File& file) { return Open_Text_File(file, O_WRONLY | O_CREAT | O_TRUNC, File_Mode::Writing); }

int Append_Text(Text_File& file) {
    int error = Open_Text_File(file, O_WRONLY, File_Mode::Writing);
    // The offset is moved to the end once, here; later writes simply continue from it.
    if (error == 0 && ::lseek(file.handle, 0, SEEK_END) < 0) Run_Time_Error(100);
    return error;
}

bool Fill_Text_Buffer(Text_File& file) {
    if (file.mode != File_Mode::Reading) Run_Time_Error(103);
    if (file.buffer_pos < file.buffer_end) return true;
    // One read: whatever it gives fills the buffer, and 0 is the end.
    ssize_t n;
    do n = ::read(file.handle, file.buffer, file.buffer_size);
    while (n < 0 && errno == EINTR);
    if (n < 0) Run_Time_Error(100);
    file.buffer_pos = 0;
    // The cast cannot lose anything, since a read returns at most buffer_size bytes and that is
    // itself 16 bits wide.
    file.buffer_end = static_cast<uint16_t>(n);
    return n > 0;
}

uint8_t Read_Text_Char(Text_File& file) {
    if (!Fill_Text_Buffer(file)) return 26;
    return file.buffer[file.buffer_pos++];
}

bool Text_Eof(Text_File& file) {
    if (!Fill_Text_Buffer(file)) return true;
    // Only peeks: the Ctrl-Z stays in the buffer, and Read_Text_Char would still hand it out and
    // advance past it.
    return file.buffer[file.buffer_pos] == 26;
}

void Flush_Text(Text_File& file) {
    // While reading, buffer_pos counts bytes already handed out, so resetting it here would hand
    // them out again; hence only a file in writing mode is flushed.
    if (file.mode != File_Mode::Writing || file.buffer_pos == 0) return;
    if (!Write_Fully(file.handle, file.buffer, file.buffer_pos)) Run_Time_Error(101);
    file.buffer_pos = 0;
}

void Write_Text(Text_File& file, const uint8_t* bytes, std::size_t count) {
    if (file.mode != File_Mode::Writing) Run_Time_Error(103);
    while (count > 0) {
        // Going around the buffer is allowed only when it is empty, or these bytes would overtake
        // those still waiting. With 100 bytes in a 65024-byte buffer, a write of 70000 first
        // copies 64924, flushes, and then buffers the remaining 5076.
        if (file.buffer_pos == 0 && count >= Direct_Write_Bytes) {
            // A large block goes straight out instead of through the buffer.
            if (!Write_Fully(file.handle, bytes, count)) Run_Time_Error(101);
            return;
        }
        std::size_t room = file.buffer_size - file.buffer_pos;
        std::size_t n = std::min(room, count);
        std::memcpy(file.buffer + file.buffer_pos, bytes, n);
        file.buffer_pos = static_cast<uint16_t>(file.buffer_pos + n);
        bytes += n;
        count -= n;
        // Flushing as soon as the buffer is full keeps room above zero on the next pass, so the
        // loop makes progress.
        if (file.buffer_pos == file.buffer_size) Flush_Text(file);
    }
}

void Close_Text_File(Text_File& file) {
    if (file.mode == File_Mode::Closed) return;
    // The flush needs the handle and the writing mode, so it comes before both are reset. If it
    // raises error 101, the handle is still set and a Text_File_Guard can close it.
    Flush_Text(file);
    ::close(file.handle);
    file.handle = -1;
    file.mode = File_Mode::Closed;
    file.buffer_pos = 0;
    file.buffer_end = 0;
}

// Moves only the descriptor's offset and leaves the buffer alone. When reading, that offset is
// already past the bytes waiting in the buffer; when writing, unflushed bytes land at the new
// position, so call Flush_Text first if they belong at the old one.
bool Move_File_Pointer(Text_File& file, int32_t offset, int method) {
    if (file.handle < 0 || method < 0 || method > 2) return false;
    static constexpr int whence[] = {SEEK_SET, SEEK_CUR, SEEK_END};
    return ::lseek(file.handle, offset, whence[method]) >= 0;
}

// ---- Closing on unwind -----------------------------------------------------

Record_File_Guard::~Record_File_Guard() { Close_Records(file); }

// Does not go through Close_Text_File, because its flush could raise another run-time error inside
// a destructor.
Text_File_Guard::~Text_File_Guard() {
    if (file.handle >= 0) ::close(file.handle);
    file.handle = -1;
    file.mode = File_Mode::Closed;
}

// ---- Directory search -----------------------------------------------------

namespace {

// Changes only the letters a to z, so the bytes of UTF-8 letters stay as they are and the result
// does not depend on the locale.
std::string Upper_Ascii(std::string text) {
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return text;
}

bool Ends_With_No_Case(const std::string& name, const std::string& suffix) {
    // Without this test the subtraction below would wrap around for a name shorter than the
    // suffix. An empty suffix matches every name.
    if (name.size() < suffix.size()) return false;
    return Upper_Ascii(name.substr(name.size() - suffix.size())) == Upper_Ascii(suffix);
}

}  // namespace

std::vector<std::string> Find_Files_With_Suffix(const std::string& suffix) {
    std::vector<std::string> names;
    DIR* dir = ::opendir(".");
    if (dir == nullptr) return names;
    while (const dirent* entry = ::readdir(dir)) {
        std::string name = entry->d_name;
        if (name.empty() || name[0] == '.' || !Ends_With_No_Case(name, suffix)) continue;
        // The entry's type saves a stat call; links and unknown types are followed.
        if (entry->d_type != DT_REG) {
            struct stat info {};
            if (entry->d_type != DT_LNK && entry->d_type != DT_UNKNOWN) continue;
            if (::stat(name.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) continue;
        }
        names.push_back(std::move(name));
    }
    ::closedir(dir);
    // Names that differ only in case fall back to byte order, so "Abc" comes before "abc" and the
    // result does not depend on the order in which the directory lists them.
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        std::string ua = Upper_Ascii(a), ub = Upper_Ascii(b);
        return ua != ub ? ua < ub : a < b;
    });
    return names;
}

}  // namespace pc
