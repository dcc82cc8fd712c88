// The warnings koramake gives, after its transcript, about what the viewer
// will not show or find as the writer of a topic meant, each with what to
// do. They name the file and never change what is compiled.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "common/help_index.h"
#include "compiler/text_checks.h"

namespace compiler {

// What the compile of one source file saw on its way that the record and
// the text do not show.
struct Source_Facts {
    // The keyword of the first line, read as a keyword line only without
    // the UTF-8 byte-order mark before it; empty when there was none.
    std::string_view Keyword_Behind_Mark;
    bool Cr_Cr_Lf = false;
    std::size_t Title_Length = 0;  // of the title line the record keeps, before it was cut
};

// Adds "KORAMAKE: name: text" to the warnings.
void Warn(const std::string& name, const std::string& text);

// The name as one word of a shell command line, so that a mending command
// can be pasted as it stands; a name beginning with "-" gets "./" first.
std::string Shell_Word(const std::string& name);

// The text's line ends, letters and length.
void Warn_About_Text(const std::string& file_name, const Text_Checks& checks);

// The record as the file gave it: a byte-order mark or CR CR LF line ends
// that lost values, a title cut short, words a search in capitals misses,
// no application or keyword.
void Warn_About_Source(const std::string& file_name, const helpdb::HelpNDX& record, const Source_Facts& facts);

// A name longer than the viewer keeps.
void Warn_About_Database_Name(const std::string& database);

}  // namespace compiler
