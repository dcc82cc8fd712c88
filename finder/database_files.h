// The help database as korafind reads it: both files opened for reading
// only, the whole index read at once, and every fault a sentence naming
// the file, so that a damaged database ends the program with one clear line
// instead of a run-time error.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "common/help_index.h"

namespace finder {

class Database {
public:
    Database() = default;
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // Opens NAME.NDX and NAME.HLP (only regular files count) and reads the
    // index. False when either is missing or cannot be read, or when the
    // index is not a whole number of records; error then holds one line.
    bool Open(const std::string& name, std::string& error);

    // Records 1 to the end; Records()[0] is record 1.
    const std::vector<helpdb::HelpNDX>& Records() const { return records_; }
    const std::string& Index_Name() const { return index_name_; }

    // The topic's text as the viewer reads it: CharQty bytes from byte
    // StartingAt of the text file, up to (not including) a Ctrl-Z. False
    // when the positions reach outside the text file (error names the
    // file and the record); text then holds the part inside it.
    bool Read_Text(long number, std::string& text, std::string& error) const;

private:
    std::string index_name_;
    std::string text_name_;
    std::vector<helpdb::HelpNDX> records_;
    int text_fd_ = -1;
    int64_t text_size_ = 0;
};

}  // namespace finder
