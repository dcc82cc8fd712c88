/*
 * Writes characters and attributes straight into text-screen memory, two bytes a cell on rows of
 * 80 cells. Start_Fast_Write puts the buffer and the snow check into Fast_Writes, where the later
 * writes read them, so it belongs before the first write. Coordinates count from 1 and become a
 * byte offset; boxes, sides and cleared areas are built as strings and go through Fast_Write,
 * which stores them cell by cell.
 */
#include "toolkit/windows/fast_write.h"

#include <algorithm>
#include <array>

#include "platform/video.h"
#include "toolkit/windows/retrace_wait.h"

namespace toolkit::windows {

namespace {

// The character sits at the even offset and its attribute right after it. Column 80 of row 25
// gives 24 * 160 + 79 * 2 = 3998; column 81 gives the first cell of the next row.
long Cell_Offset(int x, int y) { return long(y - 1) * 160 + long(x - 1) * 2; }

// On an adapter that snows, each cell is stored during a retrace.
void Cell_Ready() {
    if (Fast_Writes.Snow_Check) Wait_For_Retrace();
}

// Stores one byte of a cell; offsets outside the buffer are dropped.
void Store(long offset, uint8_t value) {
    if (offset < 0 || std::size_t(offset) >= pc::Segment_Size(Fast_Writes.Segment)) return;
    pc::Segment_Memory(Fast_Writes.Segment)[offset] = value;
}

struct Box_Chars {
    uint8_t top_left, top_right, bottom_left, bottom_right, horizontal, vertical;
};

Box_Chars Box_Style(int style) {
    static constexpr std::array<Box_Chars, 5> styles{{
        {32, 32, 32, 32, 32, 32},
        {218, 191, 192, 217, 196, 179},
        {201, 187, 200, 188, 205, 186},
        {214, 183, 211, 189, 196, 186},
        {213, 184, 212, 190, 205, 179},
    }};
    if (style >= 0 && style <= 4) return styles[std::size_t(style)];
    const uint8_t c = uint8_t(style);
    return {c, c, c, c, c, c};
}

std::string One(uint8_t ch) { return std::string(1, char(ch)); }

}  // namespace

Unit_State<Windows_Layer, Fast_Write_State> Fast_Writes;

void Start_Fast_Write() {
    const pc::Video_Bios& video = pc::Video();
    // The mode is compared by its low byte alone, so the high byte has no influence.
    if ((video.mode & 0xFF) == 7) {
        Fast_Writes.Segment = pc::Mono_Segment;
        Fast_Writes.Snow_Check = false;
    } else {
        Fast_Writes.Segment = pc::Color_Segment;
        Fast_Writes.Snow_Check = !video.ega_vga_present;
    }
}

bool Fast_Write_Monochrome() { return Fast_Writes.Segment == pc::Mono_Segment; }

// Foreground 14 on background 1 gives 14 | 16 = 0x1E. A foreground above 15 would spill into the
// background bits.
uint8_t Make_Attr(uint8_t foreground, uint8_t background) { return uint8_t(foreground | (background << 4)); }

std::string Repeat_Char(uint8_t count, uint8_t ch) {
    if (count > 80) return One(ch);
    return std::string(count, char(ch));
}

void Fast_Write(uint8_t x, uint8_t y, uint8_t attribute, const std::string& text) {
    long offset = Cell_Offset(x, y);
    for (char ch : text) {
        Cell_Ready();
        Store(offset, uint8_t(ch));
        Store(offset + 1, attribute);
        offset += 2;
    }
}

void Fast_Write_Chars(uint8_t x, uint8_t y, const std::string& text) {
    long offset = Cell_Offset(x, y);
    for (char ch : text) {
        Cell_Ready();
        Store(offset, uint8_t(ch));
        offset += 2;
    }
}

void Fast_Write_Attrs(uint8_t x, uint8_t y, uint8_t attribute, uint8_t count) {
    const long offset = Cell_Offset(x, y);
    for (int i = 0; i < count; ++i) {
        Cell_Ready();
        Store(offset + 2 * i + 1, attribute);
    }
}

void Clear_Area(int x1, int y1, int x2, int y2, uint8_t foreground, uint8_t background) {
    // Without this limit the blanks would run on into the next row, since Fast_Write does not clip
    // on the right.
    x2 = std::min(x2, 80);
    const uint8_t attr = Make_Attr(foreground, background);
    const std::string blanks = Repeat_Char(uint8_t(x2 - x1 + 1), ' ');
    for (int y = y1; y <= y2; ++y) Fast_Write(uint8_t(x1), uint8_t(y), attr, blanks);
}

void Draw_Box(int x1, int y1, int x2, int y2, uint8_t foreground, uint8_t background, int style) {
    const uint8_t a = Make_Attr(foreground, background);
    const Box_Chars box = Box_Style(style);
    // The corners are written separately, so the line is two shorter than the box: x1 = 10 and x2
    // = 20 give 9 characters, for columns 11 to 19.
    const std::string line = Repeat_Char(uint8_t(x2 - x1 - 1), box.horizontal);
    Fast_Write(uint8_t(x1), uint8_t(y1), a, One(box.top_left));
    Fast_Write(uint8_t(x1 + 1), uint8_t(y1), a, line);
    Fast_Write(uint8_t(x2), uint8_t(y1), a, One(box.top_right));
    for (int y = y1 + 1; y <= y2 - 1; ++y) {
        Fast_Write(uint8_t(x1), uint8_t(y), a, One(box.vertical));
        Fast_Write(uint8_t(x2), uint8_t(y), a, One(box.vertical));
    }
    Fast_Write(uint8_t(x1), uint8_t(y2), a, One(box.bottom_left));
    Fast_Write(uint8_t(x1 + 1), uint8_t(y2), a, line);
    Fast_Write(uint8_t(x2), uint8_t(y2), a, One(box.bottom_right));
}

void Draw_Side(uint8_t x, uint8_t y1, uint8_t y2, uint8_t foreground, uint8_t background, uint8_t style) {
    const uint8_t side = (style == 2 || style == 3) ? 186 : 179;
    const uint8_t a = Make_Attr(foreground, background);
    // The ends may come in either order. Counting in int lets the loop end even when the larger
    // one is 255.
    for (int y = std::min(y1, y2); y <= std::max(y1, y2); ++y) Fast_Write(x, uint8_t(y), a, One(side));
}

}  // namespace toolkit::windows
