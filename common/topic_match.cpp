/*
 * Tests a record's entries against the query's words. Both tests run through Words_Match, which
 * applies the AND or OR logic over the words and asks Matches_An_Entry about each; they differ
 * only in the entry list, the comparison rule and what an empty word list gives.
 */
#include "common/topic_match.h"

#include <algorithm>
#include <array>

namespace helpdb {

namespace {

bool Equal_Entry(const std::string& entry, const std::string& word) { return entry == word; }

// An entry shorter than the word fails: PRI finds PRINT, but PRINT does not find PRI.
bool Entry_Begins_With(const std::string& entry, const std::string& word) {
    return entry.compare(0, word.size(), word) == 0;
}

// Does the word match one of the record's entries? Empty entries never do.
template <std::size_t N, typename Rule>
bool Matches_An_Entry(const std::array<std::string, N>& entries, const std::string& word, Rule rule) {
    return std::any_of(entries.begin(), entries.end(),
                       [&](const std::string& entry) { return !entry.empty() && rule(entry, word); });
}

template <std::size_t N, typename Rule>
bool Words_Match(std::span<const std::string> words, Search_Logic logic, const std::array<std::string, N>& entries,
                 Rule rule) {
    auto matches = [&](const std::string& word) { return Matches_An_Entry(entries, word, rule); };
    return logic == Search_Logic::AND ? std::all_of(words.begin(), words.end(), matches)
                                      : std::any_of(words.begin(), words.end(), matches);
}

}  // namespace

bool Applications_Match(std::span<const std::string> words, Search_Logic logic, const HelpNDX& record) {
    return Words_Match(words, logic, record.Application, Equal_Entry);
}

bool Keywords_Match(std::span<const std::string> words, Search_Logic logic, const HelpNDX& record) {
    // The check for no words is needed because all_of is true for an empty list, so AND would
    // otherwise pass each record.
    return !words.empty() && Words_Match(words, logic, record.Keywords, Entry_Begins_With);
}

Topic_Match Match_Topic(const Topic_Query& query, const HelpNDX& record) {
    return {Applications_Match(query.Application_Words, query.Application_Logic, record),
            Keywords_Match(query.Keyword_Words, query.Keyword_Logic, record)};
}

}  // namespace helpdb
