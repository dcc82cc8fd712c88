// The viewer's search: scans the index file from record 1 to the end, keeps
// the numbers of the records whose applications and keywords match the
// query, and hands them to the result display.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "common/help_index.h"
#include "common/topic_match.h"
#include "viewer/result_display.h"
#include "viewer/viewer_layer.h"

namespace viewer {

using helpdb::Search_Logic;

constexpr int Max_Query_Words = 15;

struct Hit_List {
    Hit_Numbers records{};  // record numbers in index order
    uint16_t count = 0;     // entries of records in use
};

struct Topic_Search_State {
    // The record the scan read last.
    helpdb::HelpNDX Record;
    Hit_List Hits;
    // Every record that passed, also those beyond the 100 kept in Hits.
    unsigned long Passed_Count = 0;
};

extern Unit_State<Viewer_Layer, Topic_Search_State> Topic_Search;

// Does the record buffer pass the application test (helpdb::Applications_Match)?
// AND clicks the speaker for a record that passes; OR shows "OR EXIT" and
// pauses one second.
bool Match_Applications(const std::vector<std::string>& words, uint8_t count, Search_Logic logic);

// The keyword test of the record buffer (helpdb::Keywords_Match). With no
// words, passed is left as it is.
void Match_Keywords(const std::vector<std::string>& words, uint8_t count, Search_Logic logic, bool& passed);

// One whole query: the scan, the "Titles selected : " screen, then the
// list (two or more hits), the topic (one) or "SORRY, NO MATCHES". The
// title takes no part in the search.
void Search_Topics(const std::string& database_name, const std::vector<std::string>& application_words,
                   uint8_t application_count, const std::vector<std::string>& keyword_words, uint8_t keyword_count,
                   const std::string& title, Search_Logic application_logic, Search_Logic keyword_logic);

}  // namespace viewer
