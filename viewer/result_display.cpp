#include "viewer/result_display.h"

#include <fcntl.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "common/help_index.h"
#include "platform/console.h"
#include "platform/files.h"
#include "toolkit/windows/flash_box.h"
#include "toolkit/windows/framed_windows.h"
#include "toolkit/windows/pick_list.h"
#include "toolkit/windows/text_reader.h"
#include "viewer/viewer_screen.h"

namespace viewer {

namespace {

constexpr uint8_t Esc_Key = 27;

// The topic window covers the screen but keeps off its last cell, so that
// writing the bottom frame line never scrolls the screen.
constexpr uint8_t Topic_Left = 2, Topic_Top = 2, Topic_Right = 79, Topic_Bottom = 24;
constexpr uint8_t Double_Frame = 2;

// The first 24 characters of each hit's title; left empty when the index
// file cannot be opened.
std::vector<std::string> Listed_Titles(const helpdb::Database_Pair& database, const Hit_Numbers& hit_list,
                                       uint8_t count) {
    std::vector<std::string> titles(count);
    pc::Record_File index;
    pc::Record_File_Guard guard{index};
    if (helpdb::Open_Index(index, database) != 0) {
        pc::Con().Write("SHIT!! File is gone??");
        return titles;
    }
    helpdb::HelpNDX record;
    for (uint8_t i = 0; i < count; ++i) {
        helpdb::Read_Record_At(index, hit_list[i], record);
        titles[i] = record.Title.substr(0, Listed_Title_Length);
    }
    pc::Close_Records(index);
    return titles;
}

// Writes the topic's bytes through the console: line ends, bells and
// backspaces act, every other byte is drawn as its character. Past the end
// of the file the reader gives Ctrl-Z bytes, which are drawn like any other.
void Write_Topic_Text(pc::Text_File& text, const helpdb::HelpNDX& record) {
    namespace tw = toolkit::windows;
    // 32-bit arithmetic as the record's field has it: the lowest position
    // wraps round instead of overflowing.
    const auto offset = static_cast<int32_t>(static_cast<uint32_t>(record.StartingAt) - 1u);
    tw::Seek_Text(text, offset, 1);
    pc::Console& con = pc::Con();
    for (unsigned i = 0; i < record.CharQty; ++i) con.Write_Char(pc::Read_Text_Char(text));
}

}  // namespace

void Show_Result_List(const std::string& database_name, Hit_Numbers hit_list, uint8_t count) {
    helpdb::Database_Pair database;
    database.Open(database_name);
    Show_Result_List(database, hit_list, count);
}

void Show_Topic(const std::string& database_name, uint16_t record_number) {
    helpdb::Database_Pair database;
    database.Open(database_name);
    Show_Topic(database, record_number);
}

void Show_Result_List(const helpdb::Database_Pair& database, Hit_Numbers hit_list, uint8_t count) {
    namespace tw = toolkit::windows;
    // The list holds only as many titles as the hit list has record numbers.
    count = uint8_t(std::min<std::size_t>(count, hit_list.size()));
    tw::Set_Cursor_Start(0);
    const std::vector<uint8_t> items = tw::Pack_Items(Listed_Titles(database, hit_list, count), Listed_Title_Length);
    const tw::Pick_List_State& pick = tw::Pick_Lists;
    do {
        tw::Pick_List(items.data(), Listed_Title_Length, count);
        // Enter, and also the right mouse button, show the current title's topic.
        if (pick.Pick_Last_Key != Esc_Key) Show_Topic(database, hit_list[pick.Pick_Choice - 1]);
    } while (pick.Pick_Last_Key != Esc_Key);
}

void Show_Topic(const helpdb::Database_Pair& database, uint16_t record_number) {
    namespace tw = toolkit::windows;
    // A file removed since the search is missing, as it would be to an open.
    if (!database.Names_Present()) return;
    helpdb::HelpNDX record;
    pc::Record_File index;
    pc::Record_File_Guard guard{index};
    if (helpdb::Open_Index(index, database) != 0) return;
    helpdb::Read_Record_At(index, record_number, record);
    pc::Close_Records(index);

    pc::Text_File text;
    const int text_fd = database.Text_Fd() < 0 ? -1 : ::fcntl(database.Text_Fd(), F_DUPFD_CLOEXEC, 0);
    if (!tw::Open_Text_Handle(text, "", text_fd, tw::Shared_Text_Buffer_Size)) return;
    tw::Open_Window(Topic_Left, Topic_Top, Topic_Right, Topic_Bottom, Double_Frame, Yellow_On_Red, record.Title);
    pc::Console& con = pc::Con();
    con.Text_Color(7);
    con.Text_Background(0);
    con.ClrScr();
    Write_Topic_Text(text, record);
    tw::Close_Text(text);

    Take_Any_Key();  // any key closes the window
    tw::Close_Window();
}

}  // namespace viewer
