#include "toolkit/entry/toolkit_startup.h"

#include <cstddef>

#include "platform/console.h"
#include "platform/program.h"
#include "toolkit/entry/pop_up_field.h"
#include "toolkit/screen/coded_strings.h"
#include "toolkit/screen/form_view.h"
#include "toolkit/screen/messages.h"
#include "toolkit/screen/settings_block.h"
#include "toolkit/screen/video_access.h"

namespace toolkit::entry {

namespace scr = toolkit::screen;

namespace {

// Where the checksum goes; volatile so that the reads cannot be dropped.
volatile uint8_t Settings_Reference = 0;

// The parts of the block that no routine reads: both markers, the reserved
// byte, 32-bit value and four bytes, and the two reserved bytes.
struct Byte_Range {
    std::size_t offset;
    std::size_t size;
};
constexpr Byte_Range Unread_Parts[] = {
    {scr::Start_Marker_Offset, 16},
    {scr::Mono_Palette_Offset + scr::Palette_Size, 2},
    {scr::End_Marker_Offset, 7},
};

}  // namespace

uint8_t Refer_To_Settings_Block() {
    const volatile uint8_t* block = scr::Settings_Block();
    uint8_t sum = 0;
    for (const Byte_Range& part : Unread_Parts)
        for (std::size_t i = 0; i < part.size; ++i) sum = static_cast<uint8_t>(sum + block[part.offset + i]);
    Settings_Reference = sum;
    return sum;
}

void Toolkit_Startup() {
    pc::Push_Exit_Step(scr::Video_Restore);
    scr::Get_Cursor_Shape(scr::Screen.Start_Cursor);
    scr::Read_Cell_Attr(scr::Screen.Start_Attr);
    pc::Con().Text_Attr = scr::Screen.Start_Attr;
    scr::Reset_Output();
    scr::Video_Setup();
    scr::Set_Cursor(scr::Screen.Block_Cursor);
    scr::View.Status_Attr = scr::Screen.Palette[scr::Message_Text_Entry];
    scr::View.Status_Hilite_Attr = scr::Screen.Palette[scr::Message_Hilite_Entry];
    Reset_Pop_Up();
    scr::Build_Key_Rows({2, 3, 4});
    Refer_To_Settings_Block();
}

}  // namespace toolkit::entry
