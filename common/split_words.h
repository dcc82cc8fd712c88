// Splits a line at blanks into words of at most 16 characters; used for
// the source files' application and keyword lines and the viewer's query.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace helpdb {

struct Split_Result {
    std::vector<std::string> words;  // max entries; those after the last word are empty
    uint8_t count = 0;               // words found, at most max
    bool fault = false;              // set when an empty word would be stored (never)
};

// Only the space (32) separates words; tabs are ordinary characters. Words
// keep their case; longer words are cut to 16 characters; words after the
// max-th are dropped.
Split_Result Split_Words(std::string_view line, int max);

}  // namespace helpdb
