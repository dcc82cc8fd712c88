#include "viewer/viewer_startup.h"

#include "common/database_path.h"
#include "common/help_index.h"
#include "platform/console.h"
#include "platform/files.h"
#include "platform/keyboard.h"
#include "platform/program.h"
#include "toolkit/entry/toolkit_startup.h"
#include "toolkit/windows/fast_write.h"
#include "toolkit/windows/flash_box.h"
#include "toolkit/windows/framed_windows.h"
#include "toolkit/windows/input_keys.h"
#include "toolkit/windows/pick_list.h"
#include "toolkit/windows/text_reader.h"
#include "viewer/missing_database.h"
#include "viewer/search_pacing.h"
#include "viewer/viewer_screen.h"

namespace viewer {

namespace {

constexpr std::size_t Database_Name_Length = 8;
constexpr std::size_t File_Name_Length = 76;

// Every unit's start-up step, once, in the order the units depend on.
void Start_Units() {
    // The console needs no step of its own: the screen console is ready.
    toolkit::windows::Start_Fast_Write();
    toolkit::windows::Start_Mouse();
    toolkit::windows::Start_Screen_Rows();
    toolkit::windows::Start_Pick_List();
    toolkit::windows::Start_Text_Reader();
    toolkit::windows::Start_Framed_Windows();
    toolkit::windows::Start_Border_Frames();
    toolkit::entry::Toolkit_Startup();
}

}  // namespace

Unit_State<Viewer_Layer, Viewer_State> Viewer;

void Start_Viewer() {
    Start_Units();
    Viewer.Application_Choice = 2;
    Viewer.Keyword_Choice = 2;
    toolkit::windows::Framed_Windows.Window_Sounds = false;
    Viewer.Database_Name = pc::Param_Str(1).substr(0, Database_Name_Length);
    Viewer.Search_Count = 0;
    Read_Search_Pacing();
    // The files open from the folder the name is found in; the name stays.
    const std::string database = helpdb::Locate_Database(Viewer.Database_Name);
    helpdb::Settle_Database(database);  // a replacement cut short is completed first
    if (!File_Exists(helpdb::Index_File_Name(database)) || !File_Exists(helpdb::Text_File_Name(database)))
        Show_Attention_Box();
    Show_Database_Banner(database);
}

void Show_Attention_Box() {
    toolkit::windows::Open_Window(10, 10, 65, 15, 3, Yellow_On_Red, "A T T E N T I O N");
    pc::Console& con = pc::Con();
    con.Write_Line("    Yo bud.  You must have .NDX and .HLP files");
    con.Write_Line("    available in the default drive for this thing");
    con.Write_Line("    to work properly.  Please attend to this now.");
    con.Write("    Run KORAMAKE with no command line options");
    Take_Any_Key();
    toolkit::windows::Close_Window();
    // Held while the screen is up, the line shows once the terminal is back;
    // the status says that the viewer could not run. A database KORAPATH
    // found is diagnosed in its folder.
    const std::string located = helpdb::Locate_Database(Viewer.Database_Name);
    const std::string folder = located.substr(0, located.size() - Viewer.Database_Name.size());
    Report_Missing_Database(folder + pc::Param_Str(1), located);
    pc::Halt(1);
}

void Show_Database_Banner(const std::string& database_name) {
    helpdb::Database_Pair database;
    database.Open(database_name, true);
    pc::Record_File index;
    pc::Record_File_Guard guard{index};
    if (helpdb::Open_Index(index, database) != 0) return;
    // The first record is not a topic. An empty index shows 0 rather than
    // wrapping round to 65535.
    const long records = helpdb::Count_Records(index);
    const uint16_t items = uint16_t(records > 0 ? records - 1 : 0);
    pc::Close_Records(index);

    toolkit::windows::Open_Window(20, 10, 60, 14, 1, Yellow_On_Red, "ZELMORA");
    pc::Con().Write_Line("");
    pc::Con().Write("   DATABASE CONTAINS " + std::to_string(items) + " ITEMS");
    Wait_For_Key();
    pc::Flush_Keyboard();  // the key that ended the wait and every key before it
    toolkit::windows::Close_Window();
}

bool File_Exists(const std::string& name) {
    // The limit is the file's own name's: a folder in front of it is the one
    // KORAPATH found the database in.
    const std::size_t folder_length = name.rfind('/') + 1;  // 0 without a folder
    const std::string file_name = name.substr(0, folder_length + File_Name_Length);
    if (file_name.empty()) return false;
    pc::Record_File file;
    if (pc::Open_Records(file, file_name, 128) != 0) return false;
    pc::Close_Records(file);
    return true;
}

}  // namespace viewer
