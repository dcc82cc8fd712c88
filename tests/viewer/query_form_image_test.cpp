// The packed form image must unpack to exactly the form's cell layout.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "toolkit/screen/coded_strings.h"
#include "toolkit/screen/screen_layer.h"
#include "toolkit/screen/video_access.h"
#include "viewer/query_form.h"

namespace {

using viewer::Form_Height;
using viewer::Form_Width;

// Character first, attribute second: the byte order in which the test reads each cell from the
// unpacked image.
struct Cell {
    uint8_t ch = ' ';
    uint8_t attr = 0;
    bool operator==(const Cell&) const = default;
};

using Grid = std::array<std::array<Cell, Form_Width + 1>, Form_Height + 1>;  // 1-based

// The layout written out row by row: runs of (first, last, char or text, attr).
class Layout {
public:
    Layout() {
        for (auto& row : grid) row.fill(Cell{' ', 0x70});
    }
    // Both ends are inclusive, and a later call overwrites an earlier one, so the order of calls
    // matters. Nothing checks the range: row and last must stay within Form_Height and Form_Width.
    Layout& Fill(int row, int first, int last, uint8_t attr, uint8_t ch = ' ') {
        for (int c = first; c <= last; ++c) grid[row][c] = {ch, attr};
        return *this;
    }
    // Writes only the text's own cells: the 23 letters and blanks of "DATABASE FILE TO SEARCH"
    // from column 5 end at column 27, just before the arrow cell at 28.
    Layout& Text(int row, int col, const std::string& text, uint8_t attr = 0x70) {
        for (std::size_t i = 0; i < text.size(); ++i) grid[row][col + int(i)] = {uint8_t(text[i]), attr};
        return *this;
    }
    Grid grid;
};

Grid Expected_Form() {
    Layout l;
    l.Fill(1, 1, 1, 0x70, 201).Fill(1, 2, 59, 0x70, 205).Fill(1, 60, 60, 0x70, 187).Fill(1, 61, 62, 0x1E);
    // The frame sides and the two shadow columns go in first because the lines below write labels
    // and fields over them; row 2 even gets another shadow attribute.
    for (int r = 2; r <= 16; ++r)
        l.Fill(r, 1, 1, 0x70, 186).Fill(r, 2, 59, 0x70).Fill(r, 60, 60, 0x70, 186).Fill(r, 61, 62, 0x07);
    l.Text(2, 5, "DATABASE FILE TO SEARCH").Fill(2, 28, 28, 0x70, 16).Fill(2, 30, 37, 0x1E).Fill(2, 61, 62, 0x03);
    l.Text(4, 5, "APPLICATION").Fill(4, 17, 56, 0x1E);
    l.Fill(5, 17, 56, 0x1E);
    l.Text(7, 5, "KEYWORDS").Fill(7, 17, 56, 0x1E);
    l.Fill(8, 17, 56, 0x1E);
    l.Text(10, 5, "DATE").Fill(10, 17, 24, 0x1E);
    l.Text(13, 5, "TITLE").Fill(13, 17, 56, 0x1E);
    l.Text(15, 5, "SEARCH LOGIC").Text(15, 20, "APPLICATION").Fill(15, 32, 34, 0x1E);
    l.Text(15, 39, "KEYWORDS").Fill(15, 48, 50, 0x1E);
    l.Fill(17, 1, 1, 0x70, 200).Fill(17, 2, 59, 0x70, 205).Fill(17, 60, 60, 0x70, 188).Fill(17, 61, 62, 0x07);
    l.Fill(18, 1, 3, 0x1E).Fill(18, 4, 62, 0x07);
    l.Fill(19, 1, 62, 0x1E);
    // The bar must be filled before its text, since Fill would blank it.
    l.Fill(20, 1, 62, 0x1E).Text(20, 12, "Press ESC to when you are finished", 0x1E);
    return l.grid;
}

TEST(QueryFormImage, UnpacksToEveryCellOfTheLayout) {
    toolkit::screen::Reset_Layer();
    const std::vector<uint8_t>& packed = viewer::Query_Form_Image();
    // 62 x 20 cells of two bytes take 2480 bytes. With 0xEE everywhere, a cell the unpacking skips
    // differs from the layout.
    std::vector<uint8_t> image(Form_Width * Form_Height * 2 + 64, 0xEE);  // guard bytes after
    toolkit::screen::Unpack_Image(packed.data(), image.data(), int(packed.size()));

    const Grid expected = Expected_Form();
    for (int r = 1; r <= Form_Height; ++r)
        for (int c = 1; c <= Form_Width; ++c) {
            // Row by row from zero: row 2, column 5 is at (62 + 4) * 2 = 132.
            const std::size_t at = std::size_t((r - 1) * Form_Width + (c - 1)) * 2;
            const Cell got{image[at], image[at + 1]};
            EXPECT_EQ(got, expected[r][c]) << "row " << r << " column " << c << ": got char " << int(got.ch) << " attr "
                                           << std::hex << int(got.attr);
        }
    // Byte 2480 is the first guard byte, the first one a write running on past the last cell would
    // change.
    EXPECT_EQ(image[Form_Width * Form_Height * 2], 0xEE) << "image wrote past its 1,240 cells";
    EXPECT_EQ(packed.front(), 0x70);
}

}  // namespace
