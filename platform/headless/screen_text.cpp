// Screens as text: code page 437 shown as UTF-8, attributes in hexadecimal.
#include <algorithm>
#include <cstdio>

#include "platform/cp437.h"
#include "platform/headless/headless.h"

namespace pc::headless {

namespace {

// Reads the text screen as character and attribute pairs and turns it into strings. Capture_Screen
// copies display memory and the cursor state into an image, and the text, search and rendering
// methods work on that copy, so later output does not alter it. Columns and rows count from 1
// throughout. Most free functions take a fresh capture for each call, while Char_At and Attr_At
// read display memory directly.
std::size_t Offset(int col, int row) {
    // Out-of-range positions are pulled to the nearest edge, so the result stays inside the
    // screen. Column 3 of row 1 gives (3 - 1) * 2 = 4, the character byte; its attribute follows
    // at 5.
    col = std::clamp(col, 1, Screen_Width);
    row = std::clamp(row, 1, Screen_Height);
    return static_cast<std::size_t>((row - 1) * Row_Bytes + (col - 1) * 2);
}

std::string Hex4(uint16_t value) {
    char text[8];
    std::snprintf(text, sizeof text, "%04X", value);
    return text;
}

}  // namespace

uint8_t Screen_Image::Char_At(int col, int row) const { return cells[Offset(col, row)]; }

uint8_t Screen_Image::Attr_At(int col, int row) const { return cells[Offset(col, row) + 1]; }

std::string Screen_Image::Text_At(int col, int row, int count) const {
    std::string text;
    for (int c = col; c < col + count && c <= Screen_Width; ++c) text += Cp437_To_Utf8(Char_At(c, row));
    return text;
}

std::string Screen_Image::Row_Text(int row) const {
    // Stops at 0 for a blank row, which then yields an empty string.
    int last = Screen_Width;
    // Byte 0 shows as a blank too.
    while (last > 0 && (Char_At(last, row) == ' ' || Char_At(last, row) == 0)) --last;
    return Text_At(1, row, last);
}

std::string Screen_Image::Text() const {
    std::string text;
    for (int row = 1; row <= Screen_Height; ++row) text += Row_Text(row) + '\n';
    return text;
}

std::string Screen_Image::Attr_Row(int row) const {
    std::string text;
    for (int col = 1; col <= Screen_Width; ++col) {
        char hex[4];
        std::snprintf(hex, sizeof hex, "%02X", Attr_At(col, row));
        text += hex;
    }
    return text;
}

// Returns the first match in reading order; a match never runs on into the next row. When nothing
// is found, col and row keep their old values.
bool Screen_Image::Find(std::string_view text, int& col, int& row) const {
    if (text.empty()) return false;
    for (int r = 1; r <= Screen_Height; ++r) {
        // Search cell by cell so the column found counts cells, not bytes.
        for (int c = 1; c <= Screen_Width; ++c) {
            std::string window;
            // One cell may add several UTF-8 bytes, so the window can grow longer than the text;
            // hence the prefix comparison below. Near the right edge it may stay shorter, and then
            // it cannot match.
            for (int k = c; k <= Screen_Width && window.size() < text.size(); ++k)
                window += Cp437_To_Utf8(Char_At(k, r));
            if (window.compare(0, text.size(), text) == 0) {
                col = c;
                row = r;
                return true;
            }
        }
    }
    return false;
}

bool Screen_Image::Contains(std::string_view text) const {
    int col = 0;
    int row = 0;
    return Find(text, col, row);
}

bool Screen_Image::Cursor_Hidden() const {
    const int start = (cursor_shape >> 8) & 0x1F;
    const int end = cursor_shape & 0x1F;
    return (cursor_shape & Hidden_Cursor_Bit) != 0 || start > end;
}

std::string Screen_Image::Cursor_Kind() const {
    if (Cursor_Hidden()) return "hidden";
    const int start = (cursor_shape >> 8) & 0x1F;
    const int end = cursor_shape & 0x1F;
    const int cell_lines = (mode & 0xFF) == Mode_Mono ? 14 : 8;
    // A cursor filling at least half the cell is a block. With 8 lines, 0407h gives 4 * 2 = 8, a
    // block; 0607h gives 2 * 2 = 4, an underline.
    return (end - start + 1) * 2 >= cell_lines ? "block" : "underline";
}

std::string Screen_Image::Render(std::string_view title) const {
    std::string out = "== " + std::string(title) + "; cursor " + std::to_string(cursor_col) + "," +
                      std::to_string(cursor_row) + " " + Cursor_Kind() + " (" + Hex4(cursor_shape) + "); mode " +
                      std::to_string(mode & 0xFF) + "\n";
    char number[8];
    for (int row = 1; row <= Screen_Height; ++row) {
        std::snprintf(number, sizeof number, "%2d", row);
        // Rows keep their trailing blanks here, unlike in Text, so the right border lines up.
        out += std::string(number) + "|" + Text_At(1, row, Screen_Width) + "|\n";
    }
    out += "-- attributes\n";
    for (int row = 1; row <= Screen_Height; ++row) {
        std::snprintf(number, sizeof number, "%2d", row);
        out += std::string(number) + " " + Attr_Row(row) + "\n";
    }
    return out;
}

Screen_Image Capture_Screen() {
    Screen_Image image;
    const uint8_t* memory = Display_Memory();
    std::copy_n(memory, Screen_Bytes, image.cells.begin());
    const Video_Bios& bios = Video();
    // The BIOS cursor counts from 0, the image from 1.
    image.cursor_col = bios.cursor_col + 1;
    image.cursor_row = bios.cursor_row + 1;
    image.cursor_shape = bios.cursor_shape;
    image.mode = bios.mode;
    return image;
}

std::string Screen_Text() { return Capture_Screen().Text(); }
std::string Row_Text(int row) { return Capture_Screen().Row_Text(row); }
std::string Text_At(int col, int row, int count) { return Capture_Screen().Text_At(col, row, count); }
uint8_t Char_At(int col, int row) { return Display_Memory()[Offset(col, row)]; }
uint8_t Attr_At(int col, int row) { return Display_Memory()[Offset(col, row) + 1]; }
bool Screen_Contains(std::string_view text) { return Capture_Screen().Contains(text); }

}  // namespace pc::headless
