// Video memory and the video BIOS state of the emulated PC.
//
// Cells are (character, attribute) byte pairs, 160 bytes a screen row, at
// offset 0 of the colour buffer (segment B800h) or the monochrome buffer
// (segment B000h). Parts that take an "address" take a byte pointer into one
// of these buffers or into an ordinary off-screen buffer.
#pragma once

#include <cstddef>
#include <cstdint>

namespace pc {

constexpr uint16_t Color_Segment = 0xB800;
constexpr uint16_t Mono_Segment = 0xB000;
constexpr std::size_t Color_Buffer_Size = 0x8000;  // 32 KiB: page 0 plus room for screen saves
// As large as the colour window: the PC's monochrome window at B000h is 32 KiB
// too, so a write that runs past the 4,000-byte screen lands in memory that
// is not shown instead of outside the buffer.
constexpr std::size_t Mono_Buffer_Size = 0x8000;
constexpr int Screen_Width = 80;
constexpr int Screen_Height = 25;
constexpr int Row_Bytes = Screen_Width * 2;
constexpr int Screen_Bytes = Row_Bytes * Screen_Height;  // 4,000

// Console mode words (the start-up mode word of the console).
constexpr uint16_t Mode_BW40 = 0, Mode_CO40 = 1, Mode_BW80 = 2, Mode_CO80 = 3, Mode_Mono = 7;
constexpr uint16_t Mode_Font8x8 = 0x0100;  // marker for 43/50-line modes

constexpr uint16_t Hidden_Cursor_Bit = 0x2000;

struct Video_Bios {
    uint16_t mode = Mode_CO80;  // current mode word (low byte: BIOS mode)
    uint8_t columns = 80;
    uint8_t rows = 25;
    uint8_t cursor_col = 0;  // page-0 cursor, 0-based
    uint8_t cursor_row = 0;
    uint16_t cursor_shape = 0x0607;  // start line << 8 | end line; bit 13 hides
    uint16_t equipment = 0x0020;     // bits 4-5: 10b colour 80x25, 11b monochrome
    bool ega_vga_present = true;     // so no snow
    uint32_t status_reads = 0;       // reads of the colour adapter's status port
};

Video_Bios& Video();

// Base of the buffer a segment names (B800h or B000h); nullptr for others.
uint8_t* Segment_Memory(uint16_t segment);
// The buffer the current mode displays (B000h in mode 7, B800h otherwise).
uint8_t* Display_Memory();
uint16_t Display_Segment();
// Bytes of the buffer a segment names; 0 for others.
std::size_t Segment_Size(uint16_t segment);
// True when p lies inside the buffer of that segment (the "same segment" test).
bool Points_Into(const void* p, uint16_t segment);

// BIOS set-mode: switches mode, clears the displayed page to blanks on
// attribute 07h, homes the cursor and sets the default cursor shape.
// The equipment word's video bits follow the mode.
void Set_Video_Mode(uint16_t mode);

// BIOS cursor services of page 0.
void Set_Cursor_Position(int col0, int row0);
void Set_Cursor_Shape(uint16_t shape);
// Attribute of the cell under the page-0 cursor.
uint8_t Attribute_Under_Cursor();

// Colour adapter status port 3DAh: bit 3 (vertical retrace) alternates on
// every read so that wait loops end at once; reads are counted.
uint8_t Read_Status_Port();

// Back to power-on state: mode 3, cleared buffers, cursor home.
void Reset_Video();

}  // namespace pc
