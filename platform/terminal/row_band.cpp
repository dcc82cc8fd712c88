// The band rule: pure, so that a table of screens tests it.
#include "platform/terminal/row_band.h"

#include <algorithm>
#include <string>

namespace pc::terminal {

namespace {

constexpr int Width = 80;
constexpr int Height = 25;

// The first and last row that are not uniform; first > last when every row is.
struct Span {
    int first = Height;
    int last = -1;
    bool Empty() const { return first > last; }
    void Add(int row) {
        first = std::min(first, row);
        last = std::max(last, row);
    }
};

Span Rows_That_Matter(const uint8_t* cells) {
    Span span;
    for (int row = 0; row < Height; ++row)
        if (!Uniform_Row(cells, row)) span.Add(row);
    return span;
}

// No band of rows rows holds the span: the one that holds the cursor and the
// most of the span, the current one when it does.
int Fallback_Top(const Span& matter, int rows, int cursor_row, int current_top) {
    // The tops whose band holds the most of the span.
    const int inside = matter.last - rows + 1;
    const int cover_low = std::clamp(std::min(matter.first, inside), 0, Height - rows);
    const int cover_high = std::clamp(std::max(matter.first, inside), 0, Height - rows);
    // The tops whose band holds the cursor.
    int low = 0, high = Height - rows;
    if (cursor_row >= 0) {
        low = std::max(low, cursor_row - rows + 1);
        high = std::min(high, cursor_row);
    }
    // Into the best cover first, then to the nearest band that holds the
    // cursor: a point of one range moved into another that meets it stays
    // in both.
    return std::clamp(std::clamp(current_top, cover_low, cover_high), low, high);
}

}  // namespace

bool Uniform_Row(const uint8_t* cells, int row) {
    const uint8_t* first = cells + row * Width * 2;
    for (int col = 1; col < Width; ++col)
        if (first[col * 2] != first[0] || first[col * 2 + 1] != first[1]) return false;
    return true;
}

Row_Band Choose_Band(const Band_Request& request) {
    const int room = request.terminal_rows - (request.narrow ? 1 : 0);
    if (room >= Height) return {0, Height, request.narrow};
    if (room <= 0) return {0, 0, true};
    const Span matter = Rows_That_Matter(request.cells);
    const int cursor_row = request.cursor_row >= 0 && request.cursor_row < Height ? request.cursor_row : -1;
    Span held = matter;
    if (cursor_row >= 0) held.Add(cursor_row);
    if (held.Empty()) return {std::clamp(request.current_top, 0, Height - room), room, request.narrow};
    if (held.last - held.first + 1 <= room) {
        const int low = std::max(0, held.last - room + 1);
        const int high = std::min(held.first, Height - room);
        const bool stays = request.current_top >= low && request.current_top <= high;
        return {stays ? request.current_top : low, room, request.narrow};
    }
    const int rows = request.narrow ? room : room - 1;
    if (rows <= 0) return {0, 0, true};
    return {Fallback_Top(matter, rows, cursor_row, request.current_top), rows, true};
}

// The longest wording that fits the terminal's width; the shortest, cut,
// when none does.
std::string Size_Notice_Text(int cols, int rows) {
    const std::string size = std::to_string(cols) + "x" + std::to_string(rows);
    const std::string wordings[] = {"Terminal is " + size + ": enlarge it to 80x25 to see the whole screen",
                                    "Terminal is " + size + ": enlarge it to 80x25", size + ": enlarge to 80x25"};
    for (const std::string& text : wordings)
        if (static_cast<int>(text.size()) <= cols) return text;
    return wordings[2].substr(0, static_cast<std::size_t>(std::max(cols, 0)));
}

}  // namespace pc::terminal
