#include "viewer/topic_search.h"

#include <algorithm>

#include "platform/console.h"
#include "platform/sound.h"
#include "toolkit/windows/flash_box.h"
#include "viewer/result_display.h"

namespace viewer {

namespace {

Topic_Search_State state;

bool Equal_Entry(const std::string& entry, const std::string& word) { return entry == word; }

bool Entry_Begins_With(const std::string& entry, const std::string& word) {
    return entry.compare(0, word.size(), word) == 0;
}

// Does the word match one of the record's entries? Empty entries never do.
template <std::size_t N, typename Rule>
bool Matches_An_Entry(const std::array<std::string, N>& entries, const std::string& word,
                      Rule rule) {
    return std::any_of(entries.begin(), entries.end(), [&](const std::string& entry) {
        return !entry.empty() && rule(entry, word);
    });
}

std::size_t Used_Words(const std::vector<std::string>& words, uint8_t count) {
    return std::min<std::size_t>(count, words.size());
}

// One short click for every record that passes the AND application test.
void Click() {
    pc::Sound(2000);
    pc::Delay(5);
    pc::No_Sound();
    pc::Delay(50);
}

void Show_Count_Line() {
    pc::Console& con = pc::Con();
    con.Text_Color(0);
    con.Text_Background(7);
    con.ClrScr();
    con.Write("Titles selected : ");
    con.Write(std::to_string(state.Passed_Count));
    if (state.Passed_Count > Max_Hits) con.Write(" (first " + std::to_string(Max_Hits) + " listed)");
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
    ++state.Passed_Count;
    if (state.Hits.count < Max_Hits) state.Hits.records[state.Hits.count++] = uint16_t(number);
}

}  // namespace

Topic_Search_State& Topic_Search() { return state; }

void Reset_Topic_Search() { state = Topic_Search_State{}; }

bool Match_Applications(const std::vector<std::string>& words, uint8_t count, Search_Logic logic) {
    const auto& entries = state.Record.Application;
    const std::size_t used = Used_Words(words, count);
    if (logic == Search_Logic::AND) {
        for (std::size_t i = 0; i < used; ++i)
            if (!Matches_An_Entry(entries, words[i], Equal_Entry)) return false;
        Click();
        return true;
    }
    for (std::size_t i = 0; i < used; ++i) {
        if (Matches_An_Entry(entries, words[i], Equal_Entry)) {
            pc::Con().Write_Line("OR EXIT");
            pc::Delay(1000);
            return true;
        }
    }
    return false;
}

void Match_Keywords(const std::vector<std::string>& words, uint8_t count, Search_Logic logic,
                    bool& passed) {
    const std::size_t used = Used_Words(words, count);
    if (used == 0) return;
    const auto& entries = state.Record.Keywords;
    auto matches = [&](const std::string& word) {
        return Matches_An_Entry(entries, word, Entry_Begins_With);
    };
    const auto first = words.begin(), last = words.begin() + long(used);
    passed = logic == Search_Logic::AND ? std::all_of(first, last, matches)
                                        : std::any_of(first, last, matches);
}

void Search_Topics(const std::string& database_name,
                   const std::vector<std::string>& application_words, uint8_t application_count,
                   const std::vector<std::string>& keyword_words, uint8_t keyword_count,
                   const std::string& /*title*/, Search_Logic application_logic,
                   Search_Logic keyword_logic) {
    pc::Con().ClrScr();
    state.Hits = Hit_List{};
    state.Passed_Count = 0;
    bool passed = false;  // set once: only the keyword test changes it

    // A missing index file scans nothing and so reports no matches.
    helpdb::Scan_Records(database_name, [&](long number, const helpdb::HelpNDX& record) {
        state.Record = record;
        if (!Match_Applications(application_words, application_count, application_logic)) return;
        Match_Keywords(keyword_words, keyword_count, keyword_logic, passed);
        if (passed) Note_Passing_Record(number);
    });

    Show_Count_Line();
    if (state.Hits.count >= 2)
        Show_Result_List(database_name, state.Hits.records, uint8_t(state.Hits.count));
    else if (state.Hits.count == 1)
        Show_Topic(database_name, state.Hits.records[0]);
    else
        Show_No_Matches();
}

}  // namespace viewer
