/*
 * Opens a database's index and text files, keeps the decoded index records in memory and reads a
 * topic's text from disk when asked. Open must succeed before Read_Text is called, since it fills
 * the records, the text descriptor and the text size that Read_Text works from. The index
 * descriptor is closed again within Open; the text descriptor stays open until the object is
 * destroyed.
 */
#include "finder/database_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace finder {

namespace {

constexpr char Ctrl_Z = 26;

// The line for a file of the pair that did not open.
std::string Open_Failure(const std::string& name, int error) {
    // Not_Regular is the pair's own code and gets its own words; other values are taken as errno
    // numbers.
    return name + ": " + (error == helpdb::Database_Pair::Not_Regular ? "not a regular file" : std::strerror(error));
}

// Reads count bytes at offset; the number read, or -1.
long Read_At(int fd, char* buffer, std::size_t count, int64_t offset) {
    // pread may deliver less than asked, so the loop goes on from what it has. A result below
    // count means the file ended first. On -1 errno still holds the reason.
    std::size_t done = 0;
    while (done < count) {
        const ssize_t n = ::pread(fd, buffer + done, count - done, static_cast<off_t>(offset + done));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return -1;
        if (n == 0) break;
        done += static_cast<std::size_t>(n);
    }
    return static_cast<long>(done);
}

}  // namespace

Database::~Database() {
    if (text_fd_ >= 0) ::close(text_fd_);
}

bool Database::Open(const std::string& name, std::string& error) {
    index_name_ = helpdb::Index_File_Name(name);
    text_name_ = helpdb::Text_File_Name(name);
    helpdb::Database_Pair pair;
    pair.Open(name);
    if (pair.Index_Fd() < 0) {
        error = Open_Failure(index_name_, pair.Index_Error());
        return false;
    }
    // From here on this function owns the index descriptor, so each way out below must close it.
    // The text descriptor stays with the pair until Release_Text.
    const int index_fd = pair.Release_Index();
    struct stat info {};
    if (::fstat(index_fd, &info) != 0) {
        error = index_name_ + ": " + std::strerror(errno);
        ::close(index_fd);
        return false;
    }
    const int64_t index_size = info.st_size;
    // Record 0 and one record for each of at most 255 topics (what koramake
    // compiles); anything larger is refused before it is read into memory.
    constexpr int64_t Max_Topics = 255;
    constexpr int64_t Largest_Index = int64_t{helpdb::Record_Size} * (Max_Topics + 1);
    if (index_size > Largest_Index) {
        ::close(index_fd);
        error = index_name_ + ": damaged: " + std::to_string(index_size) + " bytes is more than the " +
                std::to_string(Largest_Index) + " of an index of " + std::to_string(Max_Topics) + " topics";
        return false;
    }
    std::string bytes(static_cast<std::size_t>(index_size), '\0');
    const long got = Read_At(index_fd, bytes.data(), bytes.size(), 0);
    // Saved at once, because close may overwrite errno.
    const int read_errno = errno;
    ::close(index_fd);
    if (got < 0) {
        error = index_name_ + ": " + std::strerror(read_errno);
        return false;
    }
    // Fewer bytes than fstat reported: the file became shorter in between.
    if (got != index_size) {
        error = index_name_ + ": changed while it was read";
        return false;
    }
    if (index_size % helpdb::Record_Size != 0) {
        error = index_name_ + ": damaged: " + std::to_string(index_size) + " bytes is not a whole number of " +
                std::to_string(helpdb::Record_Size) + "-byte records";
        return false;
    }
    if (pair.Text_Fd() < 0) {
        error = Open_Failure(text_name_, pair.Text_Error());
        return false;
    }
    text_fd_ = pair.Release_Text();
    if (::fstat(text_fd_, &info) != 0) {
        error = text_name_ + ": " + std::strerror(errno);
        return false;
    }
    text_size_ = info.st_size;
    // Record 0 is the gap before the first topic.
    const auto* record_bytes = reinterpret_cast<const uint8_t*>(bytes.data());
    // Starts at the second record, so an index of three records gives two topics. An empty index
    // passes the checks above and gives none.
    for (std::size_t at = helpdb::Record_Size; at < bytes.size(); at += helpdb::Record_Size)
        records_.push_back(helpdb::Decode_Record(record_bytes + at));
    return true;
}

bool Database::Read_Text(long number, std::string& text, std::string& error) const {
    // Record numbers start at 1. A number outside the index makes at() throw instead of reading
    // past the vector.
    const helpdb::HelpNDX& record = records_.at(static_cast<std::size_t>(number - 1));
    text.clear();
    if (record.CharQty == 0) return true;
    const int64_t first = int64_t{record.StartingAt} - 1;
    const int64_t end = first + record.CharQty;
    // Keeps the part of the range inside the file. With StartingAt 101, CharQty 50 and a file of
    // 120 bytes, first is 100 and end 150, so 20 bytes are read from offset 100 and the call
    // returns false with the error set.
    const int64_t from = std::max<int64_t>(first, 0);
    const int64_t to = std::min(end, text_size_);
    if (from < to) {
        text.resize(static_cast<std::size_t>(to - from));
        const long got = Read_At(text_fd_, text.data(), text.size(), from);
        if (got < 0) {
            text.clear();
            error = text_name_ + ": " + std::strerror(errno);
            return false;
        }
        text.resize(static_cast<std::size_t>(got));
    }
    // Without a Ctrl-Z, find gives npos, which erase would reject by throwing; min turns it into
    // the size, and nothing is erased.
    text.erase(std::min(text.find(Ctrl_Z), text.size()));
    if (first >= 0 && end <= text_size_) return true;
    error = text_name_ + ": damaged: the text of record " + std::to_string(number) + " (" +
            std::to_string(record.CharQty) + " bytes from byte " + std::to_string(record.StartingAt) +
            ") lies outside the file's " + std::to_string(text_size_) + " bytes";
    return false;
}

}  // namespace finder
