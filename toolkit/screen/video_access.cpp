/*
 * Chooses the text mode and its video segment at start-up, puts the first mode back at the end,
 * and does the cell copies in between. Video_Setup records its choice in Screen; Screen_Address
 * and Move_Block read the segments from there, so it has to run before cells are written on a
 * monochrome display. Move_Rect and Fill_Row_Attr hand their bytes to Move_Block, which picks a
 * plain memmove or the retrace-paced Guarded_Move. Video_Restore needs the Start_Mode that
 * Video_Setup stored.
 */
#include "toolkit/screen/video_access.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "platform/console.h"
#include "platform/video.h"
#include "toolkit/screen/form_view.h"

namespace toolkit::screen {

namespace {

constexpr uint16_t Guarded_Piece = 320;  // two screen rows between retrace waits
constexpr uint8_t Retrace_Bit = 0x08;

// Empty after a layer reset, so an observer set by one test does not reach the next.
Unit_State<Screen_Layer, std::function<void(uint16_t)>> Piece_Observer;

void Load_Palette(Screen_State& state, Palette_Table table) {
    for (int entry = 1; entry <= Palette_Entries; ++entry) state.Palette[entry] = Palette_Table_Entry(table, entry);
}

// Runs again on each layer reset, so a palette that Video_Setup loaded for mode 2 or 7 gives way
// to the colour one.
Screen_State Initial_Screen() {
    Screen_State state;
    Load_Palette(state, Palette_Table::Color);
    return state;
}

// The first loop lets a retrace already under way run out; the second waits for the next to begin.
// Without the first, a copy could start near the end of a retrace and run on into the visible
// picture.
void Wait_For_Retrace() {
    while (pc::Read_Status_Port() & Retrace_Bit) {
    }
    while (!(pc::Read_Status_Port() & Retrace_Bit)) {
    }
}

// Copies in pieces, each after a retrace wait. An overlapping copy towards
// higher addresses goes from the end so that no piece overwrites bytes a
// later piece still has to read.
void Guarded_Move(const uint8_t* source, uint8_t* dest, uint16_t count) {
    // With dest 160 bytes above source and count 480, the copy goes backwards: first 320 bytes at
    // offset 160, then 160 bytes at offset 0. Going forwards, the first piece would overwrite
    // source bytes 320 to 479 before they were read.
    const bool backwards = dest > source && dest < source + count;
    uint16_t done = 0;
    while (done < count) {
        const uint16_t piece = std::min<uint16_t>(Guarded_Piece, count - done);
        const uint16_t at = backwards ? count - done - piece : done;
        Wait_For_Retrace();
        std::memmove(dest + at, source + at, piece);
        if (Piece_Observer) Piece_Observer(piece);
        done += piece;
    }
}

// A 40-column start mode also yields 2 or 3, so Video_Setup then switches to 80 columns. A
// preference counts only when it names the other 80-column mode; 255 leaves the start mode's own
// kind.
uint8_t Choose_Mode(uint16_t start_mode, uint8_t current) {
    switch (start_mode) {
        case pc::Mode_BW40:
        case pc::Mode_BW80: return Preferred_Mode() == 3 ? 3 : 2;
        case pc::Mode_CO40:
        case pc::Mode_CO80: return Preferred_Mode() == 2 ? 2 : 3;
        case pc::Mode_Mono: return 7;
        default: return current;  // graphics and 43/50-line modes: 25-line colour
    }
}

}  // namespace

Unit_State<Screen_Layer, Screen_State> Screen{Initial_Screen};

// Filled at compile time, so static initialisers in other files can already read it.
constinit const std::array<uint8_t, 128> Identity_Map = [] {
    std::array<uint8_t, 128> map{};
    for (int i = 0; i < 128; ++i) map[i] = static_cast<uint8_t>(i);
    return map;
}();

uint8_t* Screen_Address() { return pc::Segment_Memory(Screen.Screen_Seg) + Screen.Screen_Ofs; }

// Row 2, column 3 lies 160 + 4 = 164 bytes after the start; the character comes first, its
// attribute in the next byte.
uint8_t* Screen_Cell(int row, int col) { return Screen_Address() + (row - 1) * pc::Row_Bytes + (col - 1) * 2; }

void Set_Cursor(uint16_t shape) {
    pc::Set_Cursor_Shape(shape);
    Screen.Current_Cursor = shape;
}

void Get_Cursor_Shape(uint16_t& shape) { shape = pc::Video().cursor_shape; }

void Read_Cell_Attr(uint8_t& attr) { attr = pc::Attribute_Under_Cursor(); }

// Attributes of 128 and up pass through unchanged, as the map is indexed by 0 to 127.
uint8_t Map_Attr(uint8_t attr) { return attr < 128 ? View.Attr_Map[attr] : attr; }

void Move_Block(const uint8_t* source, uint8_t* dest, uint16_t count) {
    if (count == 0) return;
    // A copy between two buffers in ordinary memory needs no pacing, even with the guard on. Both
    // branches cope with overlapping blocks.
    const bool on_video = pc::Points_Into(source, Screen.Video_Seg) || pc::Points_Into(dest, Screen.Video_Seg);
    if (Snow_Guard() && on_video)
        Guarded_Move(source, dest, count);
    else
        std::memmove(dest, source, count);
}

void Move_Rect(const uint8_t* source, int source_width, int source_row, int source_col, int rows, int cols,
               uint8_t* dest, int dest_width, int dest_row, int dest_col) {
    for (int i = 1; i <= rows; ++i) {
        // Widths count cells and positions start at 1: for width 80, row 2 and column 5, the first
        // row starts at 160 + 8 = 168.
        const long from = (source_row - 1L + i - 1) * 2 * source_width + (source_col - 1L) * 2;
        const long to = (dest_row - 1L + i - 1) * 2 * dest_width + (dest_col - 1L) * 2;
        Move_Block(source + from, dest + to, static_cast<uint16_t>(2 * cols));
    }
}

void Fill_Row_Attr(int row, int col, int count, uint8_t attr) {
    uint8_t cells[pc::Row_Bytes];
    // The row buffer holds one row: a larger count must not run past it.
    count = std::clamp(count, 0, pc::Row_Bytes / 2);
    uint8_t* target = Screen_Cell(row, col);
    const auto bytes = static_cast<uint16_t>(2 * count);
    // The cells are read, changed in the buffer and written back, so the characters survive and
    // both transfers get the snow guard.
    Move_Block(target, cells, bytes);
    for (int i = 0; i < count; ++i) cells[2 * i + 1] = attr;
    Move_Block(cells, target, bytes);
}

void Clear_Screen(uint8_t attr) {
    pc::Con().Text_Attr = attr;
    pc::Con().ClrScr();
}

void Video_Setup() {
    Screen.Start_Mode = pc::Con().Last_Mode();
    Screen.Video_Seg = pc::Color_Segment;
    uint16_t underline = 0x0607;
    uint16_t block = 0x0007;

    Screen.Video_Mode = Choose_Mode(Screen.Start_Mode, Screen.Video_Mode);
    if (Screen.Video_Mode == 7) {
        Screen.Video_Seg = pc::Mono_Segment;
        underline = 0x0C0D;
        block = 0x000D;
        Set_Snow_Guard(false);
    }

    Screen.Screen_Seg = Screen.Video_Seg;
    Screen.Screen_Ofs = 0;
    if (Screen.Video_Mode != Screen.Start_Mode) pc::Con().Text_Mode(Screen.Video_Mode);

    // Mode 3 loads nothing here; it relies on the colour table that Initial_Screen put in.
    if (Screen.Video_Mode == 2) Load_Palette(Screen, Palette_Table::BW);
    if (Screen.Video_Mode == 7) Load_Palette(Screen, Palette_Table::Mono);

    pc::Con().Check_Snow = Snow_Guard();
    Screen.Normal_Cursor = underline;
    Screen.Block_Cursor = block;
}

void Video_Restore() {
    // Set before the screen is cleared, because ClrScr clears with the current attribute, as
    // Clear_Screen also relies on.
    pc::Con().Text_Attr = Screen.Start_Attr;
    if (Screen.Video_Mode != Screen.Start_Mode) {
        pc::Con().Text_Mode(Screen.Start_Mode);
    } else {
        // The whole screen, also when a window was still open at the end.
        pc::Con().Window(1, 1, pc::Screen_Width, pc::Screen_Height);
        pc::Con().ClrScr();
    }
    Set_Cursor(Screen.Start_Cursor);
}

void Set_Move_Piece_Observer(std::function<void(uint16_t bytes)> observer) { Piece_Observer = std::move(observer); }

}  // namespace toolkit::screen
