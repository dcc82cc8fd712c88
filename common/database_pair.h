// A database's two files belong together. koramake replaces them as a pair
// under a commit record, and every reader opens them through this unit, so
// that it sees the old pair or the new one, never one of each.
//
// The commit record, ".NAME.commit" in the database's folder, names the
// staged index and text file and a hard link that keeps the old text file.
// koramake writes and flushes it once both staged files are on disk,
// renames them over NAME.HLP and NAME.NDX, and removes it; all of that
// while it holds the folder's lock. A record found while that lock is free
// was left by a run that ended during the renames: whoever comes next
// completes them before reading (both staged files were complete before
// the record was written). A rename refused half-way turns the record into
// ".NAME.undo", which puts the old text file back instead.
#pragma once

#include <sys/stat.h>

#include <string>

namespace helpdb {

struct Commit_Record {
    // Names inside the database's folder, without the folder.
    std::string index;  // the staged index
    std::string text;   // the staged text file; empty when the old one stays
    std::string kept;   // a link to the old text file; empty when there is none
};

std::string Folder_Of(const std::string& database);  // "dir/" of "dir/NAME", "" of "NAME"
// "dir/.NAME.NDX-" for "dir/NAME.NDX": what staged files' names begin with,
// followed by six characters.
std::string Staging_Prefix(const std::string& file_name);
std::string Commit_Record_Name(const std::string& database);
std::string Undo_Record_Name(const std::string& database);

// Opens the folder and takes its lock without waiting; -1 when it is held
// (or the folder cannot be opened). Closing the descriptor gives it up.
int Try_Lock_Folder(const std::string& database);

// True when the kernel would refuse to let this process rename over or
// remove a file of this owner in this folder: a sticky folder, the file
// owned neither by this process nor by the folder's owner, and no
// CAP_FOWNER.
bool Sticky_Folder_Refuses(const struct stat& folder, uid_t file_owner);

// Writes the record under the given name (never through a link, never over
// a file), with the mode and owner given, and flushes it and the folder.
// False with errno set when that failed; nothing is left then.
bool Write_Commit_Record(const std::string& record_name, const Commit_Record& record, mode_t mode, uid_t owner,
                         gid_t group, int folder_fd);

// Completes the replacement that an ended run left behind (an undo record
// puts the old text file back), the caller holding the folder's lock.
// True when no record is left. A record this process may not act on, or
// one that is not koramake's, is left alone (false); with forget set
// (koramake, which is about to write its own) it is removed instead.
bool Complete_Replacement(const std::string& database, bool forget = false);

// Completes a replacement cut short, or waits for one in progress, so that
// the database's names lead to a whole database.
void Settle_Database(const std::string& database);

// Carries out an undo record: puts the old text file back, removes the
// staged files and the record. True when all of that was done.
bool Undo_Replacement(const std::string& database, const Commit_Record& record);

// Both files of one database, opened for reading as a pair: no commit of a
// new database interleaves with the two opens. Moves, never copies.
class Database_Pair {
public:
    static constexpr int Not_Regular = -1;  // an error: the name is no regular file

    Database_Pair() = default;
    ~Database_Pair();
    Database_Pair(Database_Pair&& other) noexcept;
    Database_Pair& operator=(Database_Pair&& other) noexcept;
    Database_Pair(const Database_Pair&) = delete;
    Database_Pair& operator=(const Database_Pair&) = delete;

    // Opens NAME.NDX, and NAME.HLP too unless index_only. A replacement cut
    // short is completed first, or, where this process may not write the
    // folder, the pair its record names is read. Waits for a commit in
    // progress (saying so on standard error after a moment). Only regular
    // files open; no open waits on a FIFO. True when every file asked for
    // is open; otherwise Index_Error() / Text_Error() hold the errno of the
    // failed open (or Not_Regular).
    bool Open(const std::string& database, bool index_only = false);
    void Close();

    int Index_Fd() const { return index_fd_; }
    int Text_Fd() const { return text_fd_; }
    int Index_Error() const { return index_error_; }
    int Text_Error() const { return text_error_; }
    // Whether a file of each name opened is still there: one removed since
    // counts as missing, one replaced by a newer database does not.
    bool Names_Present() const;
    // Hands a descriptor over to the caller, who closes it.
    int Release_Index();
    int Release_Text();

private:
    // Opens the files by their names; true when no commit came between.
    bool Open_Settled(const std::string& database, bool index_only);
    void Open_Named(const std::string& folder, const Commit_Record& record, bool undo, bool index_only);
    bool Opened(bool index_only) const;

    int index_fd_ = -1, text_fd_ = -1;
    int index_error_ = 0, text_error_ = 0;
    std::string index_name_, text_name_;
};

}  // namespace helpdb
