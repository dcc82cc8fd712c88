// What a topic text holds that the viewer will not show as its writer
// meant: line ends without a carriage return (a staircase on the PC screen),
// carriage returns without a line feed (lines printed over each other),
// UTF-8 letters (shown as two or three code page 437 characters each) and
// more lines than the topic window holds. Fed the text span by span as it
// is copied, so a CR LF or a UTF-8 letter split across two spans is still
// seen whole.
#pragma once

#include <cstddef>
#include <cstdint>

namespace compiler {

// The topic window's inside: 76 columns by 21 rows. Text goes through it
// as console output does: CR to the left edge, LF one row down, BS one
// cell left, BEL nothing, every other byte a character that wraps at the
// right edge; a row below the last scrolls the first one out of sight.
constexpr int Window_Columns = 76;
constexpr int Window_Rows = 21;

class Text_Checks {
public:
    explicit Text_Checks(bool enabled = true) : enabled_(enabled) {}

    void Scan(const uint8_t* span, std::size_t length);

    bool Bare_Lf() const { return bare_lf_; }
    // A carriage return that sends the characters after it over those
    // already written on the row (a LF CR pair, or a CR at a row's start,
    // overwrites nothing).
    bool Overprinting() const { return overprinting_; }
    // At least one UTF-8 letter beyond ASCII and no byte that UTF-8 forbids
    // there: a PC text with box drawing or accents fails the second test.
    bool Utf8() const { return multibyte_ && !invalid_ && pending_ == 0; }
    // The rows the shown text fills, and how many of its first rows scroll
    // out of the window (0 when it fits).
    int64_t Lines() const { return row_ - (fresh_row_ ? 1 : 0); }
    int64_t Rows_Scrolled_Away() const { return row_ > Window_Rows ? row_ - Window_Rows : 0; }

private:
    void Scan_Utf8(const uint8_t* span, std::size_t length);
    void Show(const uint8_t* span, std::size_t length);
    void Characters(std::size_t count);

    bool enabled_;
    uint8_t before_ = 0;  // the last byte of the previous span
    bool bare_lf_ = false;
    bool multibyte_ = false;
    bool invalid_ = false;
    int pending_ = 0;  // continuation bytes still owed by a lead byte

    // The window's cursor as the viewer moves it over the shown bytes.
    std::size_t shown_ = 0;   // bytes gone through so far
    int64_t row_ = 1;         // may run far past the window's last row
    int64_t column_ = 1;      // 1..Window_Columns
    int64_t row_extent_ = 0;  // columns written on the cursor's row
    bool fresh_row_ = true;   // nothing written since the cursor came to its row
    bool after_cr_ = false;   // a CR moved the cursor and nothing was written since
    bool overprinting_ = false;
};

}  // namespace compiler
