// Video memory and the video BIOS state of the emulated PC.
//
// The buffers are plain arrays (no constructors or destructors), so they stay
// valid while the program's last exit steps and the headless backend's final
// snapshot read them.
#include "platform/video.h"

#include <algorithm>
#include <cstring>

namespace pc {

namespace {

uint8_t color_memory[Color_Buffer_Size];
uint8_t mono_memory[Mono_Buffer_Size];
Video_Bios bios_state;

constexpr uint16_t Equipment_Video_Bits = 0x0030;
constexpr uint16_t Equipment_Colour_80 = 0x0020;
constexpr uint16_t Equipment_Mono = 0x0030;

// A blank cell is a space on light grey, as the BIOS leaves the screen.
void Fill_Blank(uint8_t* memory, std::size_t size) {
    for (std::size_t i = 0; i + 1 < size; i += 2) {
        memory[i] = ' ';
        memory[i + 1] = 0x07;
    }
}

bool Is_Mono(uint16_t mode) { return (mode & 0xFF) == Mode_Mono; }

// BIOS default cursor of a mode: scan lines 6-7 of the colour adapters'
// 8-line cell, lines 11-12 of the monochrome adapter's 14-line cell.
uint16_t Default_Cursor(uint16_t mode) { return Is_Mono(mode) ? 0x0B0C : 0x0607; }

uint8_t Columns_Of(uint16_t mode) {
    const uint8_t bios_mode = mode & 0xFF;
    return (bios_mode == Mode_BW40 || bios_mode == Mode_CO40) ? 40 : 80;
}

// Memory the cursor's cell lives in; screen offsets always use 160 bytes a
// row, the layout every direct write of the system assumes.
uint8_t* Cell_Under_Cursor() {
    const int col = std::min<int>(bios_state.cursor_col, Screen_Width - 1);
    const int row = std::min<int>(bios_state.cursor_row, Screen_Height - 1);
    return Display_Memory() + row * Row_Bytes + col * 2;
}

}  // namespace

Video_Bios& Video() { return bios_state; }

uint8_t* Segment_Memory(uint16_t segment) {
    if (segment == Color_Segment) return color_memory;
    if (segment == Mono_Segment) return mono_memory;
    return nullptr;
}

uint16_t Display_Segment() { return Is_Mono(bios_state.mode) ? Mono_Segment : Color_Segment; }

uint8_t* Display_Memory() { return Segment_Memory(Display_Segment()); }

std::size_t Segment_Size(uint16_t segment) {
    if (segment == Color_Segment) return Color_Buffer_Size;
    if (segment == Mono_Segment) return Mono_Buffer_Size;
    return 0;
}

bool Points_Into(const void* p, uint16_t segment) {
    const uint8_t* base = Segment_Memory(segment);
    if (base == nullptr || p == nullptr) return false;
    const std::size_t size = Segment_Size(segment);
    // Compare as integers: relational operators on pointers into different
    // arrays are unspecified.
    const auto address = reinterpret_cast<std::uintptr_t>(p);
    const auto first = reinterpret_cast<std::uintptr_t>(base);
    return address >= first && address < first + size;
}

void Set_Video_Mode(uint16_t mode) {
    bios_state.mode = mode;
    bios_state.columns = Columns_Of(mode);
    // The emulated screen keeps 25 rows; the 8x8-font marker is remembered in
    // the mode word so that a program can restore the mode it found.
    bios_state.rows = Screen_Height;
    bios_state.equipment = static_cast<uint16_t>((bios_state.equipment & ~Equipment_Video_Bits) |
                                                 (Is_Mono(mode) ? Equipment_Mono : Equipment_Colour_80));
    if (Is_Mono(mode)) {
        Fill_Blank(mono_memory, Mono_Buffer_Size);
    } else {
        Fill_Blank(color_memory, Color_Buffer_Size);
    }
    bios_state.cursor_col = 0;
    bios_state.cursor_row = 0;
    bios_state.cursor_shape = Default_Cursor(mode);
}

void Set_Cursor_Position(int col0, int row0) {
    // Kept on the screen so that the cell under the cursor is always in memory.
    bios_state.cursor_col = static_cast<uint8_t>(std::clamp(col0, 0, Screen_Width - 1));
    bios_state.cursor_row = static_cast<uint8_t>(std::clamp(row0, 0, Screen_Height - 1));
}

void Set_Cursor_Shape(uint16_t shape) { bios_state.cursor_shape = shape; }

uint8_t Attribute_Under_Cursor() { return Cell_Under_Cursor()[1]; }

uint8_t Read_Status_Port() {
    ++bios_state.status_reads;
    // Bit 3 vertical retrace, bit 0 display enable: both flip on every read,
    // so any wait for either edge ends after a read or two.
    return (bios_state.status_reads & 1) ? 0x09 : 0x00;
}

void Reset_Video() {
    bios_state = Video_Bios{};
    Fill_Blank(color_memory, Color_Buffer_Size);
    Fill_Blank(mono_memory, Mono_Buffer_Size);
}

namespace {
// Power-on state before main: blank buffers (the arrays start as zeros).
struct Power_On {
    Power_On() { Reset_Video(); }
} power_on;
}  // namespace

}  // namespace pc
