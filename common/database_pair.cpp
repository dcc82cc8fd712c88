#include "common/database_pair.h"

#include <fcntl.h>
#include <linux/capability.h>
#include <sys/file.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>
#include <utility>

#include "common/help_index.h"
#include "platform/escaped_text.h"

namespace helpdb {
namespace {

constexpr std::size_t Unique_Part = 6;  // the XXXXXX of staged names
constexpr std::size_t Record_Limit = 4096;
constexpr const char* Record_Head = "kora commit 1";
constexpr auto Wait_Step = std::chrono::milliseconds(2);
constexpr auto Say_After = std::chrono::milliseconds(200);
constexpr auto Patience = std::chrono::milliseconds(1500);

enum class Record_Kind { None, Commit, Undo };

std::string Base_Of(const std::string& name) { return name.substr(Folder_Of(name).size()); }

std::string Folder_Path(const std::string& database) {
    const std::string folder = Folder_Of(database);
    return folder.empty() ? "." : folder;
}

// A staged name of the given file: its prefix and six characters, no slash.
bool Is_Staged_Name(const std::string& name, const std::string& file_name) {
    const std::string prefix = Base_Of(Staging_Prefix(file_name));
    return name.size() == prefix.size() + Unique_Part && name.compare(0, prefix.size(), prefix) == 0 &&
           name.find('/') == std::string::npos;
}

bool Exists(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0;
}

std::string Record_Text(const Commit_Record& record) {
    return std::string(Record_Head) + "\nindex " + record.index + "\ntext " + record.text + "\nkept " + record.kept +
           "\nend\n";
}

// Reads the record under name into record; false when it is missing, cut
// short (written only in part when the machine stopped) or not a record.
bool Load_Record(const std::string& name, Commit_Record& record, struct stat& info) {
    const int fd = ::open(name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    char bytes[Record_Limit];
    ssize_t got = -1;
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size < static_cast<off_t>(Record_Limit)) {
        do got = ::pread(fd, bytes, sizeof bytes, 0);
        while (got < 0 && errno == EINTR);
    }
    ::close(fd);
    if (got <= 0) return false;
    const std::string text(bytes, static_cast<std::size_t>(got));
    std::size_t at = 0;
    auto line = [&](const std::string& key, std::string* value) {
        const std::size_t end = text.find('\n', at);
        if (end == std::string::npos) return false;
        const std::string whole = text.substr(at, end - at);
        at = end + 1;
        if (value == nullptr) return whole == key;
        if (whole.compare(0, key.size() + 1, key + " ") != 0) return false;
        *value = whole.substr(key.size() + 1);
        return true;
    };
    return line(Record_Head, nullptr) && line("index", &record.index) && line("text", &record.text) &&
           line("kept", &record.kept) && line("end", nullptr) && at == text.size();
}

// A record this process acts on: its names are staged names of this
// database, and it and the files it names belong to owners this process
// trusts with the database (root, this user, the folder's owner or the
// index's), so that a record planted by another user of a shared folder
// never makes this process move that user's files over its own.
bool Trusted(const std::string& database, const Commit_Record& record, const struct stat& info) {
    const std::string index_name = Index_File_Name(database), text_name = Text_File_Name(database);
    if (!Is_Staged_Name(record.index, index_name)) return false;
    if (!record.text.empty() && !Is_Staged_Name(record.text, text_name)) return false;
    if (!record.kept.empty() && !Is_Staged_Name(record.kept, text_name)) return false;
    struct stat folder {};
    struct stat index {};
    const bool have_folder = ::stat(Folder_Path(database).c_str(), &folder) == 0;
    const bool have_index = ::lstat(index_name.c_str(), &index) == 0 && S_ISREG(index.st_mode);
    auto trusted = [&](uid_t owner) {
        return owner == 0 || owner == ::geteuid() || (have_folder && owner == folder.st_uid) ||
               (have_index && owner == index.st_uid);
    };
    if (!trusted(info.st_uid)) return false;
    const std::string folder_name = Folder_Of(database);
    for (const std::string* name : {&record.index, &record.text, &record.kept}) {
        struct stat other {};
        if (name->empty() || ::lstat((folder_name + *name).c_str(), &other) != 0) continue;
        if (!S_ISREG(other.st_mode) || !trusted(other.st_uid)) return false;
    }
    return true;
}

// The record left in the folder, if any, and which kind it is. With
// trusted_only, a record this process does not act on counts as none.
Record_Kind Find_Record(const std::string& database, Commit_Record& record, bool trusted_only) {
    const std::pair<std::string, Record_Kind> names[] = {{Commit_Record_Name(database), Record_Kind::Commit},
                                                         {Undo_Record_Name(database), Record_Kind::Undo}};
    for (const auto& [name, kind] : names) {
        struct stat info {};
        record = Commit_Record{};
        if (!Exists(name)) continue;
        if (!trusted_only) return kind;
        if (Load_Record(name, record, info) && Trusted(database, record, info)) return kind;
    }
    return Record_Kind::None;
}

void Sync_Folder(const std::string& database) {
    const int fd = ::open(Folder_Path(database).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

bool Has_Fowner() {
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3] = {};
    if (::syscall(SYS_capget, &header, data) != 0) return ::geteuid() == 0;
    return (data[CAP_FOWNER / 32].effective & (1u << (CAP_FOWNER % 32))) != 0;
}

// Whether this process may rename and remove what the replacement touches.
bool May_Replace(const std::string& database, const struct stat& record_info) {
    const std::string folder = Folder_Path(database);
    struct stat info {};
    if (::faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) != 0 || ::stat(folder.c_str(), &info) != 0)
        return false;
    if (Sticky_Folder_Refuses(info, record_info.st_uid)) return false;
    for (const std::string& name : {Index_File_Name(database), Text_File_Name(database)}) {
        struct stat target {};
        if (::lstat(name.c_str(), &target) == 0 && Sticky_Folder_Refuses(info, target.st_uid)) return false;
    }
    return true;
}

void Remove(const std::string& folder, const std::string& name) {
    if (!name.empty()) ::unlink((folder + name).c_str());
}

}  // namespace

bool Undo_Replacement(const std::string& database, const Commit_Record& record) {
    const std::string folder = Folder_Of(database);
    if (!record.kept.empty() && Exists(folder + record.kept) &&
        ::rename((folder + record.kept).c_str(), Text_File_Name(database).c_str()) != 0)
        return false;
    Remove(folder, record.index);
    Remove(folder, record.text);
    Sync_Folder(database);
    ::unlink(Undo_Record_Name(database).c_str());
    return true;
}

namespace {

// Finishes the renames in the order koramake makes them: the text file,
// then the index. An index that will not go in puts the old text back.
bool Roll_Forward(const std::string& database, const Commit_Record& record) {
    const std::string folder = Folder_Of(database);
    if (!record.text.empty() && Exists(folder + record.text) &&
        ::rename((folder + record.text).c_str(), Text_File_Name(database).c_str()) != 0)
        return false;
    if (Exists(folder + record.index) &&
        ::rename((folder + record.index).c_str(), Index_File_Name(database).c_str()) != 0) {
        if (::rename(Commit_Record_Name(database).c_str(), Undo_Record_Name(database).c_str()) != 0) return false;
        return Undo_Replacement(database, record);
    }
    Sync_Folder(database);
    Remove(folder, record.kept);
    ::unlink(Commit_Record_Name(database).c_str());
    return true;
}

// Opens a regular file for reading without waiting on a FIFO.
int Open_Regular(const std::string& name, int& error) {
    const int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        error = errno;
        return -1;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        error = Database_Pair::Not_Regular;
        return -1;
    }
    error = 0;  // O_NONBLOCK stays: on a regular file it changes nothing
    return fd;
}

// The staged file while it is there, the database's own file once it has
// been renamed (or when there is none).
int Open_Staged_Or(const std::string& folder, const std::string& staged, const std::string& name, int& error) {
    if (!staged.empty()) {
        const int fd = Open_Regular(folder + staged, error);
        if (fd >= 0 || error != ENOENT) return fd;
    }
    return Open_Regular(name, error);
}

// The name still leads to the file that was opened.
bool Same_File(const std::string& name, int fd) {
    struct stat by_name {};
    struct stat opened {};
    return ::stat(name.c_str(), &by_name) == 0 && ::fstat(fd, &opened) == 0 && by_name.st_dev == opened.st_dev &&
           by_name.st_ino == opened.st_ino;
}

}  // namespace

std::string Folder_Of(const std::string& database) {
    const std::size_t slash = database.rfind('/');
    return slash == std::string::npos ? "" : database.substr(0, slash + 1);
}

std::string Staging_Prefix(const std::string& file_name) {
    return Folder_Of(file_name) + "." + Base_Of(file_name) + "-";
}

std::string Commit_Record_Name(const std::string& database) {
    return Folder_Of(database) + "." + Base_Of(database) + ".commit";
}

std::string Undo_Record_Name(const std::string& database) {
    return Folder_Of(database) + "." + Base_Of(database) + ".undo";
}

int Try_Lock_Folder(const std::string& database) {
    const int fd = ::open(Folder_Path(database).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return -1;
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return fd;
    ::close(fd);
    return -1;
}

bool Sticky_Folder_Refuses(const struct stat& folder, uid_t file_owner) {
    if ((folder.st_mode & S_ISVTX) == 0) return false;
    const uid_t me = ::geteuid();
    if (file_owner == me || folder.st_uid == me) return false;
    return !Has_Fowner();
}

bool Write_Commit_Record(const std::string& record_name, const Commit_Record& record, mode_t mode, uid_t owner,
                         gid_t group, int folder_fd) {
    const int fd = ::open(record_name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd < 0) return false;
    const std::string text = Record_Text(record);
    bool written = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    if (written && ::geteuid() == 0) ::fchown(fd, owner, group);
    written = written && ::fchmod(fd, mode) == 0 && ::fsync(fd) == 0;
    const int saved = errno;
    ::close(fd);
    if (written && (folder_fd < 0 || ::fsync(folder_fd) == 0)) return true;
    ::unlink(record_name.c_str());
    errno = saved;
    return false;
}

bool Complete_Replacement(const std::string& database, bool forget) {
    for (int round = 0; round < 2; ++round) {
        Commit_Record record;
        const Record_Kind kind = Find_Record(database, record, true);
        if (kind == Record_Kind::None) break;
        struct stat info {};
        const std::string name =
            kind == Record_Kind::Commit ? Commit_Record_Name(database) : Undo_Record_Name(database);
        if (::lstat(name.c_str(), &info) != 0) continue;
        if (!May_Replace(database, info)) return false;
        if (!(kind == Record_Kind::Commit ? Roll_Forward(database, record) : Undo_Replacement(database, record)))
            return false;
    }
    Commit_Record untrusted;
    if (Find_Record(database, untrusted, false) == Record_Kind::None) return true;
    if (!forget) return false;
    ::unlink(Commit_Record_Name(database).c_str());
    ::unlink(Undo_Record_Name(database).c_str());
    return Find_Record(database, untrusted, false) == Record_Kind::None;
}

void Settle_Database(const std::string& database) {
    Database_Pair pair;
    pair.Open(database, true);
}

// ---- Database_Pair ------------------------------------------------------------

Database_Pair::~Database_Pair() { Close(); }

Database_Pair::Database_Pair(Database_Pair&& other) noexcept { *this = std::move(other); }

Database_Pair& Database_Pair::operator=(Database_Pair&& other) noexcept {
    if (this == &other) return *this;
    Close();
    index_fd_ = std::exchange(other.index_fd_, -1);
    text_fd_ = std::exchange(other.text_fd_, -1);
    index_error_ = other.index_error_;
    text_error_ = other.text_error_;
    index_name_ = std::move(other.index_name_);
    text_name_ = std::move(other.text_name_);
    return *this;
}

void Database_Pair::Close() {
    if (index_fd_ >= 0) ::close(index_fd_);
    if (text_fd_ >= 0) ::close(text_fd_);
    index_fd_ = text_fd_ = -1;
    index_error_ = text_error_ = 0;
}

bool Database_Pair::Names_Present() const {
    return (index_fd_ < 0 || ::access(index_name_.c_str(), F_OK) == 0) &&
           (text_fd_ < 0 || ::access(text_name_.c_str(), F_OK) == 0);
}

int Database_Pair::Release_Index() { return std::exchange(index_fd_, -1); }
int Database_Pair::Release_Text() { return std::exchange(text_fd_, -1); }

namespace {

// What a reader does about a commit record it met: look again (the
// replacement was completed), read the pair the record names, or wait for
// the koramake that holds the folder.
enum class Record_Step { Again, Read_Named, Wait };

Record_Step Step_For_Record(const std::string& database, std::chrono::steady_clock::duration waited) {
    const int lock = Try_Lock_Folder(database);
    if (lock < 0) return waited >= Patience ? Record_Step::Read_Named : Record_Step::Wait;
    const bool completed = Complete_Replacement(database);
    ::close(lock);
    return completed ? Record_Step::Again : Record_Step::Read_Named;
}

void Say_Waiting(const std::string& database) {
    std::fprintf(stderr, "%s: waiting for koramake to finish replacing %s\n", program_invocation_short_name,
                 pc::Escape_Controls(database).c_str());
    std::fflush(stderr);
}

}  // namespace

bool Database_Pair::Open(const std::string& database, bool index_only) {
    Close();
    index_name_ = Index_File_Name(database);
    text_name_ = Text_File_Name(database);
    const auto start = std::chrono::steady_clock::now();
    for (bool said = false;;) {
        const auto waited = std::chrono::steady_clock::now() - start;
        Commit_Record record;
        const Record_Kind kind = Find_Record(database, record, true);
        if (kind == Record_Kind::None) {
            if (Open_Settled(database, index_only) || std::chrono::steady_clock::now() - start >= Patience)
                return Opened(index_only);
            Close();
            continue;
        }
        switch (Step_For_Record(database, waited)) {
            case Record_Step::Again: continue;
            case Record_Step::Read_Named:
                Open_Named(Folder_Of(database), record, kind == Record_Kind::Undo, index_only);
                return Opened(index_only);
            case Record_Step::Wait: break;
        }
        if (!said && waited >= Say_After) {
            Say_Waiting(database);
            said = true;
        }
        std::this_thread::sleep_for(Wait_Step);
    }
}

bool Database_Pair::Open_Settled(const std::string& database, bool index_only) {
    index_fd_ = Open_Regular(index_name_, index_error_);
    if (!index_only) text_fd_ = Open_Regular(text_name_, text_error_);
    // Neither name may have gone to another file meanwhile, and no commit
    // may have begun: then the two files are of one compile.
    Commit_Record record;
    return Find_Record(database, record, true) == Record_Kind::None &&
           (index_fd_ < 0 || Same_File(index_name_, index_fd_)) && (text_fd_ < 0 || Same_File(text_name_, text_fd_));
}

// The pair the record names: both its files were complete before it was
// written (an undo record names the old text file, and the index stays).
void Database_Pair::Open_Named(const std::string& folder, const Commit_Record& record, bool undo, bool index_only) {
    index_fd_ = Open_Staged_Or(folder, undo ? "" : record.index, index_name_, index_error_);
    if (!index_only) text_fd_ = Open_Staged_Or(folder, undo ? record.kept : record.text, text_name_, text_error_);
}

bool Database_Pair::Opened(bool index_only) const { return index_fd_ >= 0 && (index_only || text_fd_ >= 0); }

}  // namespace helpdb
