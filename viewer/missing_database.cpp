/*
 * Explains on standard error, in a single line, why the two files of a database could not be
 * opened. The work runs in stages: Read_Entries collects facts from the disk,
 * Diagnose_Missing_Database sorts them into a Missing_Database, Add_Search_Path widens that with
 * the KORAPATH folders, and Missing_Database_Line puts it into words. Diagnosis and wording touch
 * no files themselves and depend only on the values handed to them. Paths are compared as plain
 * strings throughout, so a folder has to stay spelled as it was typed from one stage to the next.
 */
#include "viewer/missing_database.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "common/database_path.h"
#include "common/help_index.h"
#include "platform/escaped_text.h"

namespace viewer {

namespace {

// Measured against the whole name as typed, folder included; only the advice to change folder
// first measures the last part alone.
constexpr std::size_t Kept_Length = 8;

struct Split_Path {
    std::string folder;  // as written, with its '/'; empty for the current folder
    std::string leaf;
};

// Cuts after the last slash, so folder + leaf always gives the path back: "db/SAMPLE.NDX" becomes
// "db/" and "SAMPLE.NDX".
Split_Path Split(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return {"", path};
    return {path.substr(0, slash + 1), path.substr(slash + 1)};
}

// Folds only A to Z, whatever the locale; other bytes must match exactly. The sizes are compared
// first because std::equal reads as many characters from b as a has.
bool Same_But_Case(const std::string& a, const std::string& b) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) { return lower(x) == lower(y); });
}

// The result points into entries, so it holds only while that vector is unchanged; nullptr means
// no entry has this path.
const Folder_Entry* Find_Exact(const std::vector<Folder_Entry>& entries, const std::string& path) {
    const auto found =
        std::find_if(entries.begin(), entries.end(), [&](const Folder_Entry& e) { return e.path == path; });
    return found == entries.end() ? nullptr : &*found;
}

// Entries in the folder of path whose names differ from its name only in case.
std::vector<std::string> Case_Variants(const std::vector<Folder_Entry>& entries, const std::string& path) {
    const Split_Path wanted = Split(path);
    std::vector<std::string> variants;
    for (const Folder_Entry& entry : entries) {
        const Split_Path have = Split(entry.path);
        // Only the last part may differ in case. The folder must match exactly, and the path
        // itself is not its own variant.
        if (entry.path != path && have.folder == wanted.folder && Same_But_Case(have.leaf, wanted.leaf))
            variants.push_back(entry.path);
    }
    return variants;
}

std::string Joined(const std::vector<std::string>& parts, const char* between) {
    std::string text;
    for (const std::string& part : parts) text += (text.empty() ? "" : between) + part;
    return text;
}

// Regular shares the fallback words, but the diagnosis never lists a regular file among the
// special ones.
const char* Kind_Name(Entry_Kind kind) {
    switch (kind) {
        case Entry_Kind::Directory: return "a directory";
        case Entry_Kind::Fifo: return "a FIFO";
        case Entry_Kind::Device: return "a device";
        case Entry_Kind::Socket: return "a socket";
        case Entry_Kind::Regular:
        case Entry_Kind::Other: break;
    }
    return "a special file";
}

// The name that opens the case variants, when they are NAME.NDX and
// NAME.HLP of one NAME (as long as the name tried, so the viewer keeps it).
std::string Name_Of_Variants(const std::vector<std::string>& variants) {
    // Relies on the order in which the diagnosis collects variants: those of the index file first,
    // then those of the text file. SAMPLE.NDX and SAMPLE.HLP give SAMPLE; a third variant,
    // lower-case extensions or two different names give an empty string.
    if (variants.size() != 2) return "";
    const std::string index = variants[0], text = variants[1];
    if (!index.ends_with(".NDX") || !text.ends_with(".HLP")) return "";
    const std::string name = index.substr(0, index.size() - 4);
    if (name != text.substr(0, text.size() - 4)) return "";
    return name;
}

// NAME of NAME.NDX or NAME.HLP (the extension in any case), else empty.
std::string Without_Extension(const std::string& typed) {
    // Four characters or fewer leave no name before the extension, so ".NDX" alone gives an empty
    // string.
    if (typed.size() <= 4) return "";
    const std::string ending = typed.substr(typed.size() - 4);
    if (!Same_But_Case(ending, ".NDX") && !Same_But_Case(ending, ".HLP")) return "";
    return typed.substr(0, typed.size() - 4);
}

}  // namespace

// Each of the two files lands in at most one of missing, special, unreadable and unwritable; a
// regular file that may be read and written lands in none. An empty typed name returns early with
// only kept and no_name set.
Missing_Database Diagnose_Missing_Database(const std::string& typed, const std::string& kept,
                                           const std::vector<Folder_Entry>& entries) {
    Missing_Database found;
    found.kept = kept;
    found.no_name = typed.empty();
    if (found.no_name) return found;
    // Both arrays hold the index file at 0 and the text file at 1, so whole[i] is the uncut
    // counterpart of tried[i]. Name_Of_Variants depends on this order as well.
    const std::string tried[2] = {helpdb::Index_File_Name(kept), helpdb::Text_File_Name(kept)};
    const std::string whole[2] = {helpdb::Index_File_Name(typed), helpdb::Text_File_Name(typed)};
    for (int i = 0; i < 2; ++i) {
        const std::string& file = tried[i];
        const Folder_Entry* entry = Find_Exact(entries, file);
        if (entry == nullptr) {
            found.missing.push_back(file);
            for (std::string& variant : Case_Variants(entries, file)) found.case_variants.push_back(std::move(variant));
            // With LONGDATABASE typed and LONGDATA kept, a missing LONGDATA.NDX is explained by
            // LONGDATABASE.NDX being there.
            if (typed != kept && Find_Exact(entries, whole[i]) != nullptr) found.longer.push_back(whole[i]);
        } else if (entry->kind != Entry_Kind::Regular) {
            // The two lists grow together, since the wording reads both with the same index.
            found.special.push_back(file);
            found.special_kinds.push_back(entry->kind);
        } else if (!entry->may_read) {
            // Tested before write access: a file that may not be read fails the combined test too
            // and would otherwise be reported as merely unwritable.
            found.unreadable.push_back(file);
        } else if (!entry->may_read_and_write) {
            found.unwritable.push_back(file);
        }
    }
    found.variants_name = Name_Of_Variants(found.case_variants);
    // A file's name typed for the database's (koralook SAMPLE.NDX), with a
    // NAME that the 8-character cut keeps.
    const std::string base = Without_Extension(typed);
    // When no extension was typed, base is empty and the lookups still run; the test below then
    // discards their result.
    const Folder_Entry* index = Find_Exact(entries, helpdb::Index_File_Name(base));
    const Folder_Entry* text = Find_Exact(entries, helpdb::Text_File_Name(base));
    if (!base.empty() && base.size() <= Kept_Length && index != nullptr && text != nullptr &&
        index->kind == Entry_Kind::Regular && text->kind == Entry_Kind::Regular)
        found.without_extension = base;
    return found;
}

// Several causes can hold at once, so each one found is added in a fixed order and all are joined
// with semicolons.
std::string Missing_Database_Line(const Missing_Database& found) {
    if (found.no_name) return "koralook: no database named; usage: koralook NAME (NAME.NDX and NAME.HLP)";
    const std::string& kept = found.kept;
    std::vector<std::string> causes;
    if (found.missing.size() == 2) {
        causes.push_back("neither is there");
    } else if (found.missing.size() == 1) {
        causes.push_back(found.missing[0] + " is not there");
    }
    for (std::size_t i = 0; i < found.special.size(); ++i)
        causes.push_back(found.special[i] + " is " + Kind_Name(found.special_kinds[i]) + ", not a regular file");
    if (!found.longer.empty()) {
        // The folder counts in the 8 characters; a name that fits opens from there.
        const Split_Path whole = Split(found.longer[0]);
        // One entry is enough here, because both files in longer come from the same typed name and
        // both extensions are four characters long.
        const std::string name = whole.leaf.substr(0, whole.leaf.size() - 4);  // without .NDX or .HLP
        // For data/SAMPLE, cut to data/SAM, the last part has 6 characters and fits, so the advice
        // is to cd to data/ and run koralook SAMPLE. If the last part is itself too long, renaming
        // is advised along with the change of folder.
        std::string remedy = "rename them, or run koramake again with a name of at most 8 characters";
        if (!whole.folder.empty())
            remedy = name.size() <= Kept_Length ? "the folder counts too: cd " + whole.folder + " && koralook " + name
                                                : remedy + ", and open it from its folder: cd " + whole.folder;
        causes.push_back("the viewer keeps the first " + std::to_string(Kept_Length) + " characters of a name, and " +
                         Joined(found.longer, " and ") + (found.longer.size() > 1 ? " have" : " has") + " more (" +
                         remedy + ")");
    }
    if (!found.case_variants.empty())
        causes.push_back("names that differ only in case: " + Joined(found.case_variants, ", ") +
                         (found.variants_name.empty() ? "" : " (koralook " + found.variants_name + ")"));
    // The korafind hint is dropped when the other file cannot be read, since reading is all that
    // hint offers.
    if (!found.unwritable.empty())
        causes.push_back(Joined(found.unwritable, " and ") + " may not be written, and the viewer opens " +
                         (found.unwritable.size() > 1 ? "them" : "it") + " for reading and writing" +
                         (found.unreadable.empty() ? " (korafind " + kept + " reads the database as it is)" : ""));
    if (!found.unreadable.empty())
        causes.push_back(Joined(found.unreadable, " and ") + " may not even be read (the owner can allow it)");
    if (!found.path_folders.empty()) causes.push_back("looked in KORAPATH too: " + Joined(found.path_folders, ", "));
    if (!found.without_extension.empty())
        causes.push_back("a database is named without .NDX or .HLP: koralook " + found.without_extension);
    // With both files missing, "neither is there" was the first cause added, so front() exists and
    // is the one extended. Building the database is suggested only when no near match explains the
    // failure.
    if (found.missing.size() == 2 && found.longer.empty() && found.case_variants.empty() &&
        found.without_extension.empty())
        causes.front() += " (koramake " + kept + " builds them from the .RAW files of the current folder)";
    // Reached when both files look regular, readable and writable, so no cause was found.
    if (causes.empty()) causes.push_back("they could not be opened for reading and writing");
    return "koralook: tried " + helpdb::Index_File_Name(kept) + " and " + helpdb::Text_File_Name(kept) + ": " +
           Joined(causes, "; ");
}

namespace {

// The names a diagnosis looks at: the index and text file of each name.
std::vector<std::string> Wanted_Files(const std::string& typed, const std::string& kept) {
    // When nothing was cut, kept equals typed and its files appear twice here; Read_Entries drops
    // the repeats.
    std::vector<std::string> wanted;
    for (const std::string& name : {kept, typed, Without_Extension(typed)}) {
        if (name.empty()) continue;
        wanted.push_back(helpdb::Index_File_Name(name));
        wanted.push_back(helpdb::Text_File_Name(name));
    }
    return wanted;
}

// The entries of the folder whose names equal one of the wanted files but
// for case (the wanted files' folder is the folder's own).
void Add_Case_Variants(const std::string& folder, const std::vector<std::string>& wanted,
                       std::vector<std::string>& paths) {
    // An empty folder is listed as ".", yet the paths stored below get no "./" in front, so they
    // still compare equal to the typed ones.
    DIR* listing = ::opendir(folder.empty() ? "." : folder.c_str());
    if (listing == nullptr) return;
    while (const dirent* entry = ::readdir(listing)) {
        const bool matters = std::any_of(wanted.begin(), wanted.end(), [&](const std::string& name) {
            return Split(name).folder == folder && Same_But_Case(Split(name).leaf, entry->d_name);
        });
        if (matters) paths.push_back(folder + entry->d_name);
    }
    ::closedir(listing);
}

Entry_Kind Kind_Of(mode_t mode) {
    if (S_ISREG(mode)) return Entry_Kind::Regular;
    if (S_ISDIR(mode)) return Entry_Kind::Directory;
    if (S_ISFIFO(mode)) return Entry_Kind::Fifo;
    if (S_ISCHR(mode) || S_ISBLK(mode)) return Entry_Kind::Device;
    if (S_ISSOCK(mode)) return Entry_Kind::Socket;
    return Entry_Kind::Other;
}

}  // namespace

std::vector<Folder_Entry> Read_Entries(const std::string& typed, const std::string& kept) {
    const std::vector<std::string> wanted = Wanted_Files(typed, kept);
    std::vector<std::string> folders;
    // The cut can move a name to another folder: longfolder/X is kept as longfold, which lies in
    // the current one. Listing each folder once keeps a file from entering paths twice.
    for (const std::string& path : wanted)
        if (std::find(folders.begin(), folders.end(), Split(path).folder) == folders.end())
            folders.push_back(Split(path).folder);

    std::vector<std::string> paths;
    for (const std::string& folder : folders) Add_Case_Variants(folder, wanted, paths);
    // A folder that may not be listed may still hold the names themselves.
    for (const std::string& path : wanted)
        if (std::find(paths.begin(), paths.end(), path) == paths.end()) paths.push_back(path);
    // readdir promises no order; sorting makes the variants come out in the same order on every
    // run.
    std::sort(paths.begin(), paths.end());

    std::vector<Folder_Entry> entries;
    for (const std::string& path : paths) {
        struct stat info {};
        // stat follows symbolic links, so a link counts as what it points to, and a dangling one
        // is dropped and later reported as missing.
        if (::stat(path.c_str(), &info) != 0) continue;
        // AT_EACCESS checks with the effective user and group, the ones an open would use, instead
        // of the real ones.
        entries.push_back({path, Kind_Of(info.st_mode),
                           ::faccessat(AT_FDCWD, path.c_str(), R_OK | W_OK, AT_EACCESS) == 0,
                           ::faccessat(AT_FDCWD, path.c_str(), R_OK, AT_EACCESS) == 0});
    }
    return entries;
}

void Add_Search_Path(Missing_Database& found, const std::string& typed, const std::string& kept,
                     std::string_view search_path) {
    // A name with a slash already says where to look, so the search path does not apply to it.
    if (found.no_name || kept.find('/') != std::string::npos) return;
    std::vector<std::string> folders = helpdb::Database_Folders(search_path);
    // Needs Database_Folders to return at least one folder, with the current one first.
    folders.erase(folders.begin());  // the current folder, diagnosed already
    for (const std::string& folder : folders) {
        const std::string there_typed = helpdb::In_Folder(folder, typed), there_kept = helpdb::In_Folder(folder, kept);
        const Missing_Database there =
            Diagnose_Missing_Database(there_typed, there_kept, Read_Entries(there_typed, there_kept));
        // Only the case variants and their name are taken from each folder; what is missing or
        // unreadable there is not reported.
        found.case_variants.insert(found.case_variants.end(), there.case_variants.begin(), there.case_variants.end());
        // The first name found wins, so one from the initial diagnosis or an earlier folder is not
        // replaced.
        if (found.variants_name.empty() && !there.variants_name.empty())
            found.variants_name = Split(there.variants_name).leaf;  // the path finds it by that name
        found.path_folders.push_back(folder);
    }
}

void Report_Missing_Database(const std::string& typed, const std::string& kept) {
    Missing_Database found = Diagnose_Missing_Database(typed, kept, Read_Entries(typed, kept));
    const char* search_path = std::getenv("KORAPATH");
    // An unset KORAPATH is passed as an empty path, because a string_view must not be built from a
    // null pointer.
    Add_Search_Path(found, typed, kept, search_path != nullptr ? search_path : "");
    const std::string line = Missing_Database_Line(found);
    // The whole line is escaped at the end, as typed names and names read from folders can both
    // hold control bytes.
    std::fprintf(stderr, "%s\n", pc::Escape_Controls(line).c_str());
    std::fflush(stderr);
}

}  // namespace viewer
