#include "compiler/staged_database.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>

#include "common/help_index.h"
#include "platform/escaped_text.h"
#include "platform/program.h"

namespace compiler {
namespace {

constexpr std::size_t Path_Capacity = 4096;
constexpr int Ending_Signals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
constexpr int Signal_Count = sizeof Ending_Signals / sizeof Ending_Signals[0];
constexpr int Lock_Tries_Before_Saying = 10;  // of 50 ms each
constexpr std::size_t Unique_Part = 6;        // the XXXXXX of the temporary names

struct Staged_File {
    std::string final_name;
    std::string temp_name;  // empty until created
    // The same name for the signal handler, which may not touch a string.
    char signal_copy[Path_Capacity] = {};
    volatile sig_atomic_t ready = 0;
};

struct Staging {
    bool active = false;
    int folder_fd = -1;  // holds the lock
    Staged_File index, text;
    struct sigaction saved[Signal_Count] = {};
    bool taken[Signal_Count] = {};
};

Staging& State() {
    static Staging staging;
    return staging;
}

std::string Folder_Of(const std::string& name) {
    const std::size_t slash = name.rfind('/');
    return slash == std::string::npos ? "" : name.substr(0, slash + 1);
}

std::string Base_Of(const std::string& name) { return name.substr(Folder_Of(name).size()); }

// The start of the temporary name of one of the database's files ("DB.NDX"
// in the folder "dir/" becomes "dir/.DB.NDX-", then six characters).
std::string Staging_Prefix(const std::string& file_name) {
    return Folder_Of(file_name) + "." + Base_Of(file_name) + "-";
}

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
    const std::string folder = Folder_Of(database);
    const std::string prefixes[] = {Base_Of(Staging_Prefix(helpdb::Index_File_Name(database))),
                                    Base_Of(Staging_Prefix(helpdb::Text_File_Name(database)))};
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

// The database's own file must be replaceable as writing it would require:
// an existing file that cannot be opened for writing, or a directory, is
// the run-time error that writing it meets. A link or a special file is
// simply replaced.
void Check_Replaceable(const std::string& name) {
    struct stat info {};
    if (::lstat(name.c_str(), &info) != 0) return;
    if (S_ISDIR(info.st_mode)) pc::Run_Time_Error(5);
    if (!S_ISREG(info.st_mode)) return;
    const int fd = ::open(name.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) pc::Run_Time_Error(pc::Error_Number_From_Errno(errno));
    ::close(fd);
}

// The old file's permissions carry over; a new file gets the usual ones.
mode_t Mode_For(const std::string& name) {
    struct stat info {};
    if (::lstat(name.c_str(), &info) == 0 && S_ISREG(info.st_mode)) return info.st_mode & 07777;
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

[[noreturn]] void Creation_Failed(int err, const std::string& folder) {
    struct stat info {};
    const bool folder_missing = !folder.empty() && (::stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode));
    pc::Run_Time_Error(err == ENOENT && folder_missing ? 3 : pc::Error_Number_From_Errno(err));
}

const std::string& Created(Staged_File& file) {
    if (!file.temp_name.empty()) return file.temp_name;
    Check_Replaceable(file.final_name);
    std::string name = Staging_Prefix(file.final_name) + std::string(Unique_Part, 'X');
    if (name.size() >= Path_Capacity) pc::Run_Time_Error(3);
    const int fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0) Creation_Failed(errno, Folder_Of(name));
    ::fchmod(fd, Mode_For(file.final_name));
    ::close(fd);
    std::memcpy(file.signal_copy, name.c_str(), name.size() + 1);
    file.ready = 1;
    file.temp_name = std::move(name);
    return file.temp_name;
}

void Sync(const std::string& name) {
    const int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
    const bool synced = fd >= 0 && ::fsync(fd) == 0;
    if (fd >= 0) ::close(fd);
    if (!synced) pc::Run_Time_Error(101);
}

void Put_In_Place(Staged_File& file) {
    if (file.temp_name.empty()) return;
    if (::rename(file.temp_name.c_str(), file.final_name.c_str()) != 0)
        pc::Run_Time_Error(pc::Error_Number_From_Errno(errno));
    file.ready = 0;
    file.temp_name.clear();
}

void Forget(Staged_File& file) {
    if (file.ready) ::unlink(file.signal_copy);
    file.ready = 0;
    file.temp_name.clear();
}

}  // namespace

void Begin_Staging(const std::string& database) {
    Abandon_Staging();
    auto& staging = State();
    staging.active = true;
    staging.index.final_name = helpdb::Index_File_Name(database);
    staging.text.final_name = helpdb::Text_File_Name(database);
    Take_Signals();
    Lock_Folder(Folder_Of(database));
    Remove_Stale_Files(database);
    pc::Push_Exit_Step([] { Abandon_Staging(); });
}

const std::string& Staged_Index() { return Created(State().index); }
const std::string& Staged_Text() { return Created(State().text); }

void Commit_Staging() {
    auto& staging = State();
    for (Staged_File* file : {&staging.text, &staging.index})
        if (!file->temp_name.empty()) Sync(file->temp_name);
    Put_In_Place(staging.text);
    Put_In_Place(staging.index);
    if (staging.folder_fd >= 0) ::fsync(staging.folder_fd);  // the renames, on disk too
    Abandon_Staging();
}

void Abandon_Staging() {
    auto& staging = State();
    if (!staging.active) return;
    Forget(staging.index);
    Forget(staging.text);
    Give_Back_Signals();
    if (staging.folder_fd >= 0) ::close(staging.folder_fd);  // and with it the lock
    staging.folder_fd = -1;
    staging.active = false;
}

}  // namespace compiler
