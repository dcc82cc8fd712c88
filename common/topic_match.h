// Matching one index record against a query: the application test (a word
// equals an entry) and the keyword test (a word begins an entry), each with
// its own AND/OR logic. Empty entries never match. Nothing here touches the
// screen, the speaker or a file, so every search of the database can share
// it.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "common/help_index.h"

namespace helpdb {

// One logic for each of the two tests of a record.
enum class Search_Logic : uint8_t { AND = 1, OR = 2 };

// The words are compared byte for byte: case counts.
struct Topic_Query {
    std::vector<std::string> Application_Words;
    std::vector<std::string> Keyword_Words;
    Search_Logic Application_Logic = Search_Logic::AND;
    Search_Logic Keyword_Logic = Search_Logic::AND;
};

// Which of the two tests a record passed, each on its own; the record is a
// hit when it passes both.
struct Topic_Match {
    bool Applications = false;
    bool Keywords = false;
    bool Matches() const { return Applications && Keywords; }
};

// Only the record's five Application entries take part; a word matches an
// entry equal to it. AND passes when every word matches, OR when one does.
// With no words AND passes every record and OR none.
bool Applications_Match(std::span<const std::string> words, Search_Logic logic, const HelpNDX& record);

// Only the record's ten Keywords entries take part; a word matches an entry
// that begins with it. With no words no record passes.
bool Keywords_Match(std::span<const std::string> words, Search_Logic logic, const HelpNDX& record);

Topic_Match Match_Topic(const Topic_Query& query, const HelpNDX& record);

}  // namespace helpdb
