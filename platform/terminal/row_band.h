// Which rows of the 80 x 25 PC screen a shorter terminal shows. Most screens
// leave rows blank or evenly shaded at the top or the bottom, so a band of
// consecutive rows as high as the terminal usually holds all that matters:
// the band shows in the terminal's first rows and the size notice is not
// needed. Only a screen whose rows that matter span more than the terminal
// gets the notice, in the terminal's last row, under a band that holds the
// cursor.
#pragma once

#include <cstdint>
#include <string>

namespace pc::terminal {

// PC rows [top, top + rows) show in the terminal's first rows (0-based);
// notice: the terminal's last row holds the size notice.
struct Row_Band {
    int top = 0;
    int rows = 25;
    bool notice = false;
    bool operator==(const Row_Band&) const = default;
};

// A row is uniform when its 80 cells hold the same character in the same
// attribute: a blank row, or a row of shading.
bool Uniform_Row(const uint8_t* cells, int row);

struct Band_Request {
    const uint8_t* cells = nullptr;  // 25 rows of 80 (character, attribute) pairs
    int terminal_rows = 25;
    bool narrow = false;  // narrower than the PC screen: the notice shows anyway
    int cursor_row = -1;  // 0-based; -1 when the cursor is hidden
    int current_top = 0;  // where the band is now
};

// The band for this screen. It holds every row that is not uniform and the
// cursor's row; the current band stays while it does, otherwise the
// topmost band that does is taken. When no band does, the notice takes the
// last row and the band holds the cursor and as many non-uniform rows as
// it can, moving as little as it must.
Row_Band Choose_Band(const Band_Request& request);

// The notice for a terminal of cols x rows cells: how large it must be,
// in as many words as its width has room for.
std::string Size_Notice_Text(int cols, int rows);

}  // namespace pc::terminal
