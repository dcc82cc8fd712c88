#include "viewer/topic_search.h"

#include <algorithm>
#include <span>

#include "platform/console.h"
#include "platform/sound.h"
#include "toolkit/windows/flash_box.h"
#include "viewer/result_display.h"
#include "viewer/search_pacing.h"

namespace viewer {

namespace {

// The words the count says are in use.
std::span<const std::string> Used_Words(const std::vector<std::string>& words, uint8_t count) {
    // A count above the vector's size is cut to it. The span borrows the words and must not
    // outlive them.
    return {words.data(), std::min<std::size_t>(count, words.size())};
}

std::vector<std::string> Copy_Used_Words(const std::vector<std::string>& words, uint8_t count) {
    const std::span<const std::string> used = Used_Words(words, count);
    return {used.begin(), used.end()};
}

// What the user notices of a record passing the application test: with AND
// one short click, with OR "OR EXIT" and a one-second pause; without the
// pacing, only the "OR EXIT" line.
void Mark_Application_Pass(Search_Logic logic) {
    if (logic == Search_Logic::AND) {
        if (!Search_Pacing.Paced) return;
        pc::Sound(2000);
        pc::Delay(5);
        pc::No_Sound();
        pc::Delay(50);
    } else {
        pc::Con().Write_Line("OR EXIT");
        if (Search_Pacing.Paced) pc::Delay(1000);
    }
}

void Show_Count_Line() {
    pc::Console& con = pc::Con();
    con.Text_Color(0);
    con.Text_Background(7);
    con.ClrScr();
    con.Write("Titles selected : ");
    con.Write(std::to_string(Topic_Search.Passed_Count));
    // Passed_Count goes on past the limit: 130 matches print "130 (first 100 listed)".
    if (Topic_Search.Passed_Count > Max_Hits) con.Write(" (first " + std::to_string(Max_Hits) + " listed)");
    con.Write_Line("");
}

void Show_No_Matches() {
    pc::Console& con = pc::Con();
    con.Text_Color(7);
    con.Text_Background(0);
    con.ClrScr();
    toolkit::windows::Flash_Message("SORRY, NO MATCHES");
}

void Note_Passing_Record(long number) {
    ++Topic_Search.Passed_Count;
    if (Topic_Search.Hits.count < Max_Hits) Topic_Search.Hits.records[Topic_Search.Hits.count++] = uint16_t(number);
}

}  // namespace

Unit_State<Viewer_Layer, Topic_Search_State> Topic_Search;

bool Match_Applications(const std::vector<std::string>& words, uint8_t count, Search_Logic logic) {
    const bool passed = helpdb::Applications_Match(Used_Words(words, count), logic, Topic_Search.Record);
    if (passed) Mark_Application_Pass(logic);
    return passed;
}

// With no words in use passed keeps the value it came in with, so the caller has to set it
// beforehand.
void Match_Keywords(const std::vector<std::string>& words, uint8_t count, Search_Logic logic, bool& passed) {
    const std::span<const std::string> used = Used_Words(words, count);
    if (!used.empty()) passed = helpdb::Keywords_Match(used, logic, Topic_Search.Record);
}

void Search_Topics(const std::string& database_name, const std::vector<std::string>& application_words,
                   uint8_t application_count, const std::vector<std::string>& keyword_words, uint8_t keyword_count,
                   const std::string& /*title*/, Search_Logic application_logic, Search_Logic keyword_logic) {
    pc::Con().ClrScr();
    Topic_Search.Hits = Hit_List{};
    Topic_Search.Passed_Count = 0;
    const helpdb::Topic_Query query{Copy_Used_Words(application_words, application_count),
                                    Copy_Used_Words(keyword_words, keyword_count), application_logic, keyword_logic};

    // The files searched stay open until the results have been shown, so
    // that a database replaced meanwhile cannot change what they show.
    helpdb::Database_Pair database;
    database.Open(database_name);
    pc::Record_File index;
    pc::Record_File_Guard guard{index};
    // A missing index file scans nothing and so reports no matches. Without
    // keyword words no record is a hit, whatever its applications.
    if (helpdb::Open_Index(index, database) == 0) {
        helpdb::Scan_Records(index, [&](long number, const helpdb::HelpNDX& record) {
            Topic_Search.Record = record;
            const helpdb::Topic_Match match = helpdb::Match_Topic(query, record);
            if (!match.Applications) return;
            Mark_Application_Pass(application_logic);
            if (match.Keywords) Note_Passing_Record(number);
        });
        pc::Close_Records(index);
    }

    Show_Count_Line();
    if (Topic_Search.Hits.count >= 2)
        Show_Result_List(database, Topic_Search.Hits.records, uint8_t(Topic_Search.Hits.count));
    else if (Topic_Search.Hits.count == 1)
        Show_Topic(database, Topic_Search.Hits.records[0]);
    else
        Show_No_Matches();
}

}  // namespace viewer
