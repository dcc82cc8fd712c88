/*
 * Cuts the words off the front of the line one by one until max are stored or only blanks remain.
 */
#include "common/split_words.h"

#include <algorithm>

#include "common/help_index.h"

namespace helpdb {

Split_Result Split_Words(std::string_view line, int max) {
    Split_Result result;
    max = std::clamp(max, 1, 255);
    result.words.assign(static_cast<std::size_t>(max), std::string());
    std::string_view rest = line.substr(0, 255);  // the line is a short string
    while (result.count < max) {
        std::size_t start = rest.find_first_not_of(' ');
        if (start == std::string_view::npos) break;
        rest.remove_prefix(start);
        // For the last word find gives npos, which min turns into the remaining length, so
        // remove_prefix stays within the line.
        std::size_t end = std::min(rest.find(' '), rest.size());
        std::string_view word = rest.substr(0, end);
        if (word.empty()) result.fault = true;
        result.words[result.count++] = std::string(word.substr(0, Word_Capacity));
        rest.remove_prefix(end);
    }
    return result;
}

}  // namespace helpdb
