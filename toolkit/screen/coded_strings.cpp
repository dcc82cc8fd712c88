/*
 * Turns text into screen cells, each a character byte followed by an attribute byte, and measures
 * or cuts strings that carry colour escapes. Write_Coded and Write_Plain collect a row in Cell_Row
 * and copy it in one move. Write_Field_Text prepares field text and passes it on to Write_Plain,
 * which takes its colour from the console's Text_Attr and its target from Output_Mode. Only the
 * coded-string routines and Unpack_Image treat byte 0 as an escape; in field text it is an
 * ordinary control character.
 */
#include "toolkit/screen/coded_strings.h"

#include <algorithm>
#include <cstring>

#include "platform/console.h"
#include "toolkit/screen/form_view.h"
#include "toolkit/screen/video_access.h"

namespace toolkit::screen {

namespace {

constexpr std::size_t Max_Cells = 80;
constexpr std::size_t Short_String_Capacity = 255;
constexpr uint8_t Escape = 0;
constexpr uint8_t Run_Code = 255;
constexpr int Control_Highlight_Entry = 79;

// One row of at most 80 cells, built up before it is copied in one move.
struct Cell_Row {
    uint8_t bytes[2 * Max_Cells];
    std::size_t cells = 0;

    void Add(uint8_t ch, uint8_t attr) {
        // Cells past the 80th are dropped, so a longer text cannot overrun bytes.
        if (cells == Max_Cells) return;
        bytes[2 * cells] = ch;
        bytes[2 * cells + 1] = attr;
        ++cells;
    }
    uint16_t Byte_Count() const { return static_cast<uint16_t>(2 * cells); }
};

bool Is_Control(uint8_t ch) { return ch < 32; }

}  // namespace

Unit_State<Screen_Layer, Field_Output_State> Field_Output;

int TextLen(std::string_view s) {
    // Each byte 0 and the byte after it form an escape that takes no cell.
    // A string that ends inside an escape counts every byte.
    const auto length = static_cast<int>(s.size());
    int escapes = 0;
    std::size_t from = 0;
    for (;;) {
        const std::size_t at = s.find('\0', from);
        if (at == std::string_view::npos) break;
        if (at + 1 == s.size()) return length;
        ++escapes;
        // Steps over the attribute as well, so an attribute of 0 is not taken for another escape.
        // The bytes 0, 7, 'A', 'B' give 4 - 2 = 2.
        from = at + 2;
    }
    return length - 2 * escapes;
}

std::string Visible_Text(std::string_view coded) {
    std::string visible;
    for (std::size_t i = 0; i < coded.size(); ++i) {
        if (coded[i] == '\0') {
            ++i;
            continue;
        }
        visible += coded[i];
    }
    return visible;
}

// Returns a byte offset, not a cell number: in the bytes 0, 7, 'A', 'B', n = 1 gives 3.
std::size_t Coded_Index(std::string_view coded, std::size_t n) {
    for (std::size_t i = 0; i < coded.size(); ++i) {
        if (coded[i] == '\0') {
            ++i;
            continue;
        }
        if (n-- == 0) return i;
    }
    return std::string_view::npos;
}

// Cuts just before visible character n, so escapes between the last kept character and that one
// stay in the result. A shorter string comes back whole.
std::string Cut_Visible(std::string_view coded, int n) {
    const std::size_t end = Coded_Index(coded, static_cast<std::size_t>(n));
    return std::string(end == std::string_view::npos ? coded : coded.substr(0, end));
}

void Write_Coded(uint8_t* dest, int width, int row, int col, int pad, std::string_view s) {
    std::string text(s);
    // The blanks go at the end and so take the last colour set in the string. With pad 10 and 4
    // visible characters, 6 are added.
    const int blanks = std::min(80, std::max(0, pad - TextLen(s)));
    text.append(static_cast<std::size_t>(blanks), ' ');
    if (text.size() > Short_String_Capacity) text.resize(Short_String_Capacity);

    // Rows and columns count from 1, and width is the cells per line: row 2, column 3 at width 80
    // is byte 160 + 4 = 164.
    uint8_t* target = dest + (row - 1L) * 2 * width + (col - 1L) * 2;
    uint8_t first_cell[2];
    Move_Block(target, first_cell, 2);
    // Text before the first escape keeps the colour already on the target's first cell.
    uint8_t attr = first_cell[1];

    Cell_Row cells;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<uint8_t>(text[i]);
        if (byte != Escape) {
            cells.Add(byte, attr);
        } else if (i + 1 < text.size()) {
            attr = static_cast<uint8_t>(text[++i]);
        }
    }
    Move_Block(cells.bytes, target, cells.Byte_Count());
}

void Write_Plain(std::string_view s, int col) {
    Cell_Row cells;
    for (char ch : s) cells.Add(static_cast<uint8_t>(ch), pc::Con().Text_Attr);
    if (Field_Output.Output_Mode == 0) {
        // The row comes from the cursor, relative to the window: top 5 and WhereY 3 give row 7.
        // This is why Write_Field_Text moves the cursor before calling here.
        const int row = pc::Con().Window_Top() + pc::Con().WhereY() - 1;
        Move_Block(cells.bytes, Screen_Cell(row, col), cells.Byte_Count());
    } else {
        // Field_Image_Ofs must already point at the field's row, as only the column is added here.
        uint8_t* target = View.Image_Seg + View.Field_Image_Ofs + (col - View.View_Left) * 2;
        std::memcpy(target, cells.bytes, cells.Byte_Count());
    }
}

void Write_Field_Text(std::string_view s, int col, int row) {
    std::string text(s.substr(0, Max_Cells));
    // Masking comes before the split into runs, so control characters show as "*" too.
    if (Field_Output.Mask_Text) std::fill(text.begin(), text.end(), '*');
    const uint8_t attr = pc::Con().Text_Attr;
    if (Field_Output.Output_Mode == 0) pc::Con().GotoXY(col, row);
    if (!Field_Output.Show_Controls) {
        Write_Plain(text, col);
        return;
    }
    // Runs of control characters show as letters (1 as "A") in the
    // highlight colour, unless the field is only drawn in its blank colour.
    const bool highlight =
        Field_Output.Display_Mode != Display_Blank_Attr && Field_Output.Display_Mode != Display_Blank_Area;
    // Each pass writes one run of all control or all other characters at its own offset. "AB",
    // bytes 1 and 2, then "C" give runs at col, col + 2 and col + 4.
    std::size_t start = 0;
    while (start < text.size()) {
        const bool control = Is_Control(static_cast<uint8_t>(text[start]));
        std::size_t end = start;
        while (end < text.size() && Is_Control(static_cast<uint8_t>(text[end])) == control) ++end;
        std::string run = text.substr(start, end - start);
        if (control) {
            for (char& ch : run) ch = static_cast<char>(ch + 64);
            if (highlight) pc::Con().Text_Attr = Screen.Palette[Control_Highlight_Entry];
        }
        Write_Plain(run, col + static_cast<int>(start));
        // Puts the field's colour back for the next run and for the caller.
        pc::Con().Text_Attr = attr;
        start = end;
    }
}

// The first byte of source is the starting attribute, and n counts it too. The bytes 7, 'A', 255,
// 3, '-' with n = 5 unpack to "A---", 8 bytes in dest, which the caller must make large enough.
void Unpack_Image(const uint8_t* source, uint8_t* dest, int n) {
    if (n <= 1) return;
    uint8_t attr = Map_Attr(source[0]);
    int i = 1;
    std::size_t d = 0;
    auto store = [&](uint8_t ch) {
        dest[d] = ch;
        dest[d + 1] = attr;
        d += 2;
    };
    while (i <= n - 1) {
        const uint8_t code = source[i];
        // A code cut off by the end of the image unpacks nothing: its
        // attribute, count or character would lie past the image.
        const int operands = code == Escape ? 1 : code == Run_Code ? 2 : 0;
        if (i + operands > n - 1) break;
        if (code == Escape) {
            attr = Map_Attr(source[i + 1]);
            i += 2;
        } else if (code == Run_Code) {
            // The repeated byte is stored as it is, so a cell holding character 0 or 255 can be
            // packed as a run of one.
            for (int k = 0; k < source[i + 1]; ++k) store(source[i + 2]);
            i += 3;
        } else {
            store(code);
            i += 1;
        }
    }
}

void Reset_Output() { Field_Output.Output_Mode = 0; }

}  // namespace toolkit::screen
