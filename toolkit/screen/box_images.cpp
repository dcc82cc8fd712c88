/*
 * Lays lines of colour-coded text into a buffer of character and attribute pairs, with or without
 * a frame, and works out where such a box goes on an 80-column screen. The record form of
 * Build_Box_Image turns its records into strings and hands them to the string form, which settles
 * width and size, fills the buffer, draws the frame, sets the titles over it and writes the lines
 * last. Place_Box does no drawing; it needs the finished height and width. The frame characters
 * sit in the shared Boxes, and drawing in the custom style changes them.
 */
#include "toolkit/screen/box_images.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "toolkit/screen/coded_strings.h"

namespace toolkit::screen {

namespace {

enum Frame_Part { Horizontal, Top_Left, Top_Right, Bottom_Left, Bottom_Right, Vertical };

constexpr uint8_t Custom_Style = 5;

Box_State Initial_Boxes() {
    Box_State state;
    state.Frame_Chars = {{
        {' ', ' ', ' ', ' ', ' ', ' '},
        {0xC4, 0xDA, 0xBF, 0xC0, 0xD9, 0xB3},  // single line
        {0xCD, 0xC9, 0xBB, 0xC8, 0xBC, 0xBA},  // double line
        {0xC4, 0xD6, 0xB7, 0xD3, 0xBD, 0xBA},  // double sides, single top and bottom
        {0xCD, 0xD5, 0xB8, 0xD4, 0xBE, 0xB3},  // single sides, double top and bottom
        {' ', ' ', ' ', ' ', ' ', ' '},        // custom: the last character drawn
    }};
    return state;
}

struct Box_Image {
    uint8_t* image;
    int width;

    // Rows and columns count from 1 and a cell takes two bytes: in a box 20 wide, row 2, column 3
    // is at byte (20 + 2) * 2 = 44.
    void Put(int row, int col, uint8_t ch, uint8_t attr) {
        uint8_t* cell = image + ((row - 1) * width + (col - 1)) * 2;
        cell[0] = ch;
        cell[1] = attr;
    }
};

void Draw_Title(Box_Image box, int row, std::string_view title, uint8_t attr) {
    const int length = TextLen(title);
    // The four columns held back are the two corners and the blank on either side of the title.
    // "Verify" in a box 20 wide starts at column 7 with its blank, so the letters fill columns 8
    // to 13.
    if (length <= 0 || length > box.width - 4) return;
    std::string text{'\0', static_cast<char>(attr), ' '};
    text.append(title);
    text.push_back(' ');
    Write_Coded(box.image, box.width, row, (box.width - length) / 2, 0, text);
}

void Draw_Frame(Box_Image box, int height, uint8_t style, uint8_t custom_char, uint8_t attr) {
    // The style indexes the table unchecked, so it must be 0 to 5. For style 5 the row has to be
    // filled before it is read below.
    if (style == Custom_Style) Boxes.Frame_Chars[Custom_Style].fill(custom_char);
    const auto& chars = Boxes.Frame_Chars[style];
    box.Put(1, 1, chars[Top_Left], attr);
    box.Put(1, box.width, chars[Top_Right], attr);
    box.Put(height, 1, chars[Bottom_Left], attr);
    box.Put(height, box.width, chars[Bottom_Right], attr);
    for (int col = 2; col <= box.width - 1; ++col) {
        box.Put(1, col, chars[Horizontal], attr);
        box.Put(height, col, chars[Horizontal], attr);
    }
    for (int row = 2; row <= height - 1; ++row) {
        box.Put(row, 1, chars[Vertical], attr);
        box.Put(row, box.width, chars[Vertical], attr);
    }
}

}  // namespace

Unit_State<Screen_Layer, Box_State> Boxes{Initial_Boxes};

void Build_Box_Image(std::span<const std::string> lines, uint8_t style, uint8_t custom_char, uint8_t frame_attr,
                     uint8_t text_attr, std::string_view top_title, std::string_view bottom_title,
                     uint8_t top_title_attr, uint8_t bottom_title_attr, int16_t& width, uint16_t& size,
                     uint8_t* image) {
    const bool framed = style != 0;
    const int count = static_cast<int>(lines.size());
    // A width of 0 asks for the narrowest box that fits. A width given by the caller is kept, and
    // must have room for the lines because Write_Coded pads but does not cut to it.
    if (width == 0) {
        int widest = std::max({1, TextLen(top_title) + 2, TextLen(bottom_title) + 2});
        for (const auto& line : lines) widest = std::max(widest, TextLen(line));
        // A frame adds an edge and a blank on both sides: a widest line of 10 gives width 14, and
        // one such line gives height 3 and size 84.
        width = static_cast<int16_t>(widest + (framed ? 4 : 0));
    }
    const int height = framed ? count + 2 : count;
    size = static_cast<uint16_t>(2 * width * height);
    // The attribute bytes are what matter here, since Write_Coded starts in the colour it finds in
    // its first cell. The character bytes are replaced by the frame and the padded lines.
    std::memset(image, text_attr, size);

    Box_Image box{image, width};
    if (framed) {
        Draw_Frame(box, height, style, custom_char, frame_attr);
        Draw_Title(box, 1, top_title, top_title_attr);
        Draw_Title(box, height, bottom_title, bottom_title_attr);
    }
    for (int i = 1; i <= count; ++i) {
        const std::string& line = lines[static_cast<std::size_t>(i - 1)];
        if (framed)
            Write_Coded(image, width, i + 1, 2, width - 2, " " + line);
        else
            Write_Coded(image, width, i, 1, width, line);
    }
}

void Build_Box_Image(const uint8_t* items, int item_size, int count, uint8_t style, uint8_t custom_char,
                     uint8_t frame_attr, uint8_t text_attr, std::string_view top_title, std::string_view bottom_title,
                     uint8_t top_title_attr, uint8_t bottom_title_attr, int16_t& width, uint16_t& size,
                     uint8_t* image) {
    // A length byte larger than its record reads as the record's capacity.
    std::vector<std::string> lines;
    for (int i = 0; i < count; ++i) {
        const uint8_t* record = items + static_cast<std::ptrdiff_t>(i) * item_size;
        const int length = std::min<int>(record[0], item_size - 1);
        lines.emplace_back(reinterpret_cast<const char*>(record + 1), length);
    }
    Build_Box_Image(lines, style, custom_char, frame_attr, text_attr, top_title, bottom_title, top_title_attr,
                    bottom_title_attr, width, size, image);
}

void Place_Box(int height, int width, int area_height, [[maybe_unused]] int area_width, int area_top,
               [[maybe_unused]] int area_left, int row, int column, int field_width, int& box_row, int& box_col) {
    // Pulls the box left when it would pass column 80: column 70 with width 20 becomes 61.
    box_col = column + width <= 81 ? column : 81 - width;
    // Below the given row is preferred, ending at row 24 at the latest; next comes directly above
    // it. Height 10 goes to rows 13 to 22 for row 12, but to rows 10 to 19 for row 20.
    if (row + height <= 24) {
        box_row = row + 1;
    } else if (height < row) {
        box_row = row - height;
    } else {
        // The box fits neither below nor above, so it may overlap the row and is moved beside the
        // field instead, right first, then left. If neither side has room, the column chosen at
        // the top stands.
        if (height < area_height)
            box_row = area_top + (area_height - height) / 2;
        else if (height <= 22)
            box_row = (24 - height) / 2 + 1;
        else
            box_row = 1;
        if (column + field_width + width <= 81)
            box_col = column + field_width;
        else if (column > width)
            box_col = column - width;
    }
}

}  // namespace toolkit::screen
