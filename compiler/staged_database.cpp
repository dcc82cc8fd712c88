#include "compiler/staged_database.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>

#include "common/database_pair.h"
#include "platform/escaped_text.h"
#include "platform/program.h"

namespace compiler {
namespace {

constexpr std::size_t Path_Capacity = 4096;
constexpr int Ending_Signals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
constexpr int Signal_Count = sizeof Ending_Signals / sizeof Ending_Signals[0];
constexpr int Lock_Tries_Before_Saying = 10;  // of 50 ms each
constexpr std::size_t Unique_Part = 6;        // the XXXXXX of the temporary names
constexpr int64_t Writeback_Step = 1 << 20;

struct Staged_File {
    std::string final_name;
    std::string temp_name;  // empty until created
    pc::Text_File file;     // the descriptor that created it
    // The same name for the signal handler, which may not touch a string.
    char signal_copy[Path_Capacity] = {};
    volatile sig_atomic_t ready = 0;
};

struct Staging {
    bool active = false;
    std::string database;
    int folder_fd = -1;  // holds the lock
    bool checked = false;
    Staged_File index, text;
    // Whose the new files are, and their mode: the old index's.
    uid_t owner = 0;
    gid_t group = 0;
    mode_t index_mode = 0;
    int64_t written_back = 0;  // text bytes whose writing to disk has begun
    struct sigaction saved[Signal_Count] = {};
    bool taken[Signal_Count] = {};
    bool blocking = false;
    sigset_t old_mask{};
};

Staging& State() {
    static Staging staging;
    return staging;
}

std::string Base_Of(const std::string& name) { return name.substr(helpdb::Folder_Of(name).size()); }

// A signal that ends the run takes the staged files with it, then ends the
// program as it would have.
void Remove_And_End(int sig) {
    for (Staged_File* file : {&State().index, &State().text})
        if (file->ready) ::unlink(file->signal_copy);
    ::signal(sig, SIG_DFL);
    ::raise(sig);
}

// Only signals at their default action: one the caller ignores (nohup)
// stays ignored.
void Take_Signals() {
    auto& staging = State();
    for (int i = 0; i < Signal_Count; ++i) {
        struct sigaction current {};
        ::sigaction(Ending_Signals[i], nullptr, &current);
        staging.taken[i] = current.sa_handler == SIG_DFL;
        if (!staging.taken[i]) continue;
        struct sigaction action {};
        action.sa_handler = Remove_And_End;
        sigemptyset(&action.sa_mask);
        ::sigaction(Ending_Signals[i], &action, &staging.saved[i]);
    }
}

void Give_Back_Signals() {
    auto& staging = State();
    for (int i = 0; i < Signal_Count; ++i)
        if (staging.taken[i]) ::sigaction(Ending_Signals[i], &staging.saved[i], nullptr);
    std::memset(staging.taken, 0, sizeof staging.taken);
}

// From the commit record to its removal no ending signal is taken: the
// renames run to their end, and a signal sent meanwhile ends the program
// after them.
void Block_Signals() {
    sigset_t set;
    sigemptyset(&set);
    for (int sig : Ending_Signals) sigaddset(&set, sig);
    ::sigprocmask(SIG_BLOCK, &set, &State().old_mask);
    State().blocking = true;
}

void Unblock_Signals() {
    if (!State().blocking) return;
    State().blocking = false;
    ::sigprocmask(SIG_SETMASK, &State().old_mask, nullptr);
}

void Lock_Folder(const std::string& folder) {
    auto& staging = State();
    staging.folder_fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (staging.folder_fd < 0) return;  // a missing folder fails when the first file is made
    for (int tries = 0; ::flock(staging.folder_fd, LOCK_EX | LOCK_NB) != 0; ++tries) {
        if (errno != EWOULDBLOCK && errno != EINTR) return;  // no locks here: go on without
        if (tries == Lock_Tries_Before_Saying) {
            std::fprintf(stderr, "KORAMAKE: waiting for another koramake run in %s to end\n",
                         folder.empty() ? "this folder" : pc::Escape_Controls(folder).c_str());
            std::fflush(stderr);
            while (::flock(staging.folder_fd, LOCK_EX) != 0 && errno == EINTR) {
            }
            return;
        }
        ::usleep(50 * 1000);
    }
}

// Temporary files of this database that an ended run left: with the lock
// held, no other run is writing them.
void Remove_Stale_Files(const std::string& database) {
    const std::string folder = helpdb::Folder_Of(database);
    const std::string prefixes[] = {Base_Of(helpdb::Staging_Prefix(helpdb::Index_File_Name(database))),
                                    Base_Of(helpdb::Staging_Prefix(helpdb::Text_File_Name(database)))};
    DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
    if (dir == nullptr) return;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        for (const std::string& prefix : prefixes) {
            if (name.size() != prefix.size() + Unique_Part || name.compare(0, prefix.size(), prefix) != 0) continue;
            struct stat info {};
            const std::string path = folder + name;
            if (::lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode)) ::unlink(path.c_str());
        }
    }
    ::closedir(dir);
}

// Before anything is written: a sticky folder (such as the system's
// temporary folder) lets this run rename over the database's files only
// when they are its own or the folder's owner's. Writing them in place
// could not replace the pair as one, so such a database is refused.
void Check_Sticky_Folder() {
    auto& staging = State();
    struct stat folder {};
    if (staging.folder_fd < 0 || ::fstat(staging.folder_fd, &folder) != 0) return;
    for (const Staged_File* file : {&staging.index, &staging.text}) {
        struct stat info {};
        if (::lstat(file->final_name.c_str(), &info) == 0 && helpdb::Sticky_Folder_Refuses(folder, info.st_uid))
            pc::Run_Time_Error(5);
    }
}

// The database's own file must be replaceable as writing it would require:
// an existing file that cannot be opened for writing, or a directory, is
// the run-time error that writing it meets. A link or a special file is
// simply replaced.
void Check_Replaceable(const std::string& name) {
    struct stat info {};
    if (::lstat(name.c_str(), &info) != 0) return;
    if (S_ISDIR(info.st_mode)) pc::Run_Time_Error(5);
    if (!S_ISREG(info.st_mode)) return;
    const int fd = ::open(name.c_str(), O_WRONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) pc::Run_Time_Error(pc::Error_Number_From_Errno(errno));
    ::close(fd);
}

// The old file's permissions carry over, and, when root replaces another
// user's database, its owner and group; a new file gets the usual ones.
// Returns the mode given; owner and group are those the file now has.
mode_t Carry_Over(int fd, const std::string& name, uid_t& owner, gid_t& group) {
    struct stat info {};
    mode_t mode;
    if (::lstat(name.c_str(), &info) == 0 && S_ISREG(info.st_mode)) {
        mode = info.st_mode & 07777;
        if (::geteuid() == 0 && (info.st_uid != 0 || info.st_gid != 0)) {
            if (::fchown(fd, info.st_uid, info.st_gid) != 0) pc::Run_Time_Error(pc::Error_Number_From_Errno(errno));
            owner = info.st_uid;
            group = info.st_gid;
        }
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    ::fchmod(fd, mode);  // after the owner, which clears set-id bits
    return mode;
}

[[noreturn]] void Creation_Failed(int err, const std::string& folder) {
    struct stat info {};
    const bool folder_missing = !folder.empty() && (::stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode));
    pc::Run_Time_Error(err == ENOENT && folder_missing ? 3 : pc::Error_Number_From_Errno(err));
}

Staged_File& Created(Staged_File& file) {
    if (!file.temp_name.empty()) return file;
    auto& staging = State();
    if (!staging.checked) {
        Check_Sticky_Folder();
        Check_Replaceable(staging.index.final_name);
        staging.checked = true;
    }
    Check_Replaceable(file.final_name);
    std::string name = helpdb::Staging_Prefix(file.final_name) + std::string(Unique_Part, 'X');
    if (name.size() >= Path_Capacity) pc::Run_Time_Error(3);
    const int fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0) Creation_Failed(errno, helpdb::Folder_Of(name));
    std::memcpy(file.signal_copy, name.c_str(), name.size() + 1);
    file.ready = 1;
    file.temp_name = std::move(name);
    pc::Assign_Text(file.file, file.temp_name);
    pc::Attach_Text(file.file, fd, pc::File_Mode::Writing);
    uid_t owner = ::geteuid();
    gid_t group = ::getegid();
    const mode_t mode = Carry_Over(fd, file.final_name, owner, group);
    if (&file == &staging.index) {
        // The commit record is the index's: readers of the one read the other.
        staging.index_mode = mode;
        staging.owner = owner;
        staging.group = group;
        const uint8_t gap[helpdb::Record_Size] = {};  // record 0
        pc::Write_Text(file.file, gap, sizeof gap);
    }
    return file;
}

void Flush_To_Disk(Staged_File& file) {
    if (file.temp_name.empty()) return;
    pc::Flush_Text(file.file);
    if (::fsync(file.file.handle) != 0) pc::Run_Time_Error(101);
}

// A link to the old text file, so that it can be put back when the index
// cannot follow the new text file in. Empty when there is none to keep or
// the link is refused (then the text file cannot be put back).
std::string Keep_Old_Text(const std::string& text_file) {
    struct stat info {};
    if (::lstat(text_file.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return "";
    static constexpr char Letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    for (int attempt = 0; attempt < 16; ++attempt) {
        unsigned char random[Unique_Part] = {};
        if (::getrandom(random, sizeof random, 0) != static_cast<ssize_t>(sizeof random)) return "";
        std::string name = helpdb::Staging_Prefix(text_file);
        for (unsigned char r : random) name += Letters[r % (sizeof Letters - 1)];
        if (::link(text_file.c_str(), name.c_str()) == 0) return Base_Of(name);
        if (errno != EEXIST) return "";
    }
    return "";
}

void Forget(Staged_File& file) {
    if (file.ready) ::unlink(file.signal_copy);
    file.ready = 0;
    file.temp_name.clear();
    if (file.file.handle >= 0) ::close(file.file.handle);  // unwritten bytes are dropped
    file.file.handle = -1;
    file.file.mode = pc::File_Mode::Closed;
}

// Renames the staged file over the database's; 0, or the errno. A staged
// name that no longer leads to the file written (another user of the
// folder swapped it) is refused: that file would go in instead.
int Put_In_Place(const Staged_File& file) {
    struct stat by_name {};
    struct stat written {};
    if (::lstat(file.temp_name.c_str(), &by_name) != 0) return errno;
    if (::fstat(file.file.handle, &written) != 0) return errno;
    if (by_name.st_dev != written.st_dev || by_name.st_ino != written.st_ino) return EACCES;
    return ::rename(file.temp_name.c_str(), file.final_name.c_str()) == 0 ? 0 : errno;
}

[[noreturn]] void Commit_Failed(int err) {
    Unblock_Signals();
    pc::Run_Time_Error(pc::Error_Number_From_Errno(err));
}

}  // namespace

void Begin_Staging(const std::string& database) {
    Abandon_Staging();
    auto& staging = State();
    staging.active = true;
    staging.checked = false;
    staging.written_back = 0;
    staging.database = database;
    staging.owner = ::geteuid();
    staging.group = ::getegid();
    staging.index.final_name = helpdb::Index_File_Name(database);
    staging.text.final_name = helpdb::Text_File_Name(database);
    Take_Signals();
    Lock_Folder(helpdb::Folder_Of(database));
    helpdb::Complete_Replacement(database, true);
    Remove_Stale_Files(database);
    pc::Push_Exit_Step([] { Abandon_Staging(); });
}

pc::Text_File& Staged_Text_File() { return Created(State().text).file; }

void Text_Written(int64_t bytes) {
    auto& staging = State();
    if (staging.text.file.handle < 0 || bytes - staging.written_back < Writeback_Step) return;
    // Only what has left the buffer; to the end of the file.
    ::sync_file_range(staging.text.file.handle, staging.written_back, 0, SYNC_FILE_RANGE_WRITE);
    staging.written_back = bytes - staging.text.file.buffer_pos;
}

void Stage_Record(const helpdb::HelpNDX& record) {
    helpdb::Record_Bytes bytes{};
    helpdb::Encode_Record(record, bytes.data());
    pc::Write_Text(Created(State().index).file, bytes.data(), bytes.size());
}

void Commit_Staging() {
    auto& staging = State();
    Created(staging.index);  // an index even with no record
    Flush_To_Disk(staging.text);
    Flush_To_Disk(staging.index);
    const bool with_text = !staging.text.temp_name.empty();
    helpdb::Commit_Record record{Base_Of(staging.index.temp_name), with_text ? Base_Of(staging.text.temp_name) : "",
                                 with_text ? Keep_Old_Text(staging.text.final_name) : ""};
    const std::string folder = helpdb::Folder_Of(staging.database);
    const std::string record_name = helpdb::Commit_Record_Name(staging.database);
    Block_Signals();
    if (!helpdb::Write_Commit_Record(record_name, record, staging.index_mode, staging.owner, staging.group,
                                     staging.folder_fd)) {
        const int err = errno;
        if (!record.kept.empty()) ::unlink((folder + record.kept).c_str());
        Commit_Failed(err == EEXIST ? EACCES : err);
    }
    if (with_text) {
        if (const int err = Put_In_Place(staging.text); err != 0) {
            ::unlink(record_name.c_str());
            if (!record.kept.empty()) ::unlink((folder + record.kept).c_str());
            Commit_Failed(err);
        }
        staging.text.ready = 0;
    }
    if (const int err = Put_In_Place(staging.index); err != 0) {
        // The old text file goes back: the database stays the old one.
        if (::rename(record_name.c_str(), helpdb::Undo_Record_Name(staging.database).c_str()) == 0)
            helpdb::Undo_Replacement(staging.database, record);
        staging.index.ready = 0;
        Commit_Failed(err);
    }
    staging.index.ready = 0;
    if (staging.folder_fd >= 0) ::fsync(staging.folder_fd);  // the renames, on disk too
    if (!record.kept.empty()) ::unlink((folder + record.kept).c_str());
    ::unlink(record_name.c_str());
    Abandon_Staging();
}

void Abandon_Staging() {
    auto& staging = State();
    if (!staging.active) return;
    Forget(staging.index);
    Forget(staging.text);
    Unblock_Signals();
    Give_Back_Signals();
    if (staging.folder_fd >= 0) ::close(staging.folder_fd);  // and with it the lock
    staging.folder_fd = -1;
    staging.active = false;
}

}  // namespace compiler
