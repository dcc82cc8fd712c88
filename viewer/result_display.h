// What a search found: a pick list of titles when there are several hits,
// and the topic's text in a framed window.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "common/database_pair.h"

namespace viewer {

// The record numbers of a search's hits, in index order.
constexpr std::size_t Max_Hits = 100;
using Hit_Numbers = std::array<uint16_t, Max_Hits>;

// The list shows this many characters of each title.
constexpr uint8_t Listed_Title_Length = 24;

// Lets the user pick titles and shows each chosen topic, until Esc.
// count is at least 2; one above Max_Hits lists the Max_Hits entries.
void Show_Result_List(const std::string& database_name, Hit_Numbers hit_list, uint8_t count);

// Shows the topic of the record in a full-screen framed window until a key
// is pressed. Returns at once when either database file cannot be opened.
void Show_Topic(const std::string& database_name, uint16_t record_number);

// The same on the database a search read, kept open from the search to the
// end of its display: a database replaced meanwhile changes neither the
// titles listed nor the topic a title shows.
void Show_Result_List(const helpdb::Database_Pair& database, Hit_Numbers hit_list, uint8_t count);
void Show_Topic(const helpdb::Database_Pair& database, uint16_t record_number);

}  // namespace viewer
