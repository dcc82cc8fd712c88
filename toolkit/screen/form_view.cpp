/*
 * Copies a run of body rows from the off-screen form image to the screen rectangle held in View,
 * and steps numbers round a cycle from 1 to max.
 */
#include "toolkit/screen/form_view.h"

#include "toolkit/screen/messages.h"
#include "toolkit/screen/settings_block.h"
#include "toolkit/screen/video_access.h"

namespace toolkit::screen {

namespace {

View_Block Initial_View() {
    View_Block view;
    view.Attr_Map = Identity_Map;
    view.Status_Attr = Palette_Table_Entry(Palette_Table::Color, Message_Text_Entry);
    view.Status_Hilite_Attr = Palette_Table_Entry(Palette_Table::Color, Message_Hilite_Entry);
    return view;
}

}  // namespace

Unit_State<Screen_Layer, View_Block> View{Initial_View};

// Body rows count from 1: at 80 cells a row, row 3 starts 320 bytes after Body_Ofs.
uint16_t Image_Row_Ofs(int n) { return static_cast<uint16_t>(View.Body_Ofs + (n - 1) * 2 * View.Image_Width); }

void Show_View(int first) {
    // The first row is not checked against Body_Lines.
    Move_Rect(View.Image_Seg + View.Body_Ofs, View.Image_Width, first, 1, View.View_Rows, View.Image_Width,
              Screen_Address(), 80, View.View_Top, View.View_Left);
}

int Next_Cyclic(int n, int max) { return n < max ? n + 1 : 1; }

int Prev_Cyclic(int n, int max) { return n > 1 ? n - 1 : max; }

}  // namespace toolkit::screen
