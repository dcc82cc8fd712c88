#include "compiler/text_checks.h"

#include <algorithm>
#include <cstring>

namespace compiler {
namespace {

// Whether [from, end) holds a LF whose byte before is not CR; before is the
// byte before from. Lines are short and memchr is fast, so the search costs
// little beside the copy.
bool Has_Bare_Lf(const uint8_t* from, const uint8_t* end, uint8_t before) {
    for (const uint8_t* p = from; p < end; ++p) {
        p = static_cast<const uint8_t*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p)));
        if (p == nullptr) return false;
        if ((p == from ? before : p[-1]) != '\r') return true;
    }
    return false;
}

// Continuation bytes a lead byte asks for; -1 for a byte no UTF-8 letter
// begins with (a stray continuation byte, an overlong or too large lead).
int Continuations(uint8_t lead) {
    if (lead >= 0xC2 && lead <= 0xDF) return 1;
    if (lead >= 0xE0 && lead <= 0xEF) return 2;
    if (lead >= 0xF0 && lead <= 0xF4) return 3;
    return -1;
}

bool Is_Continuation(uint8_t byte) { return (byte & 0xC0) == 0x80; }

// Texts are mostly ASCII: eight bytes at a time until one has its top bit.
const uint8_t* Skip_Ascii(const uint8_t* p, const uint8_t* end) {
    constexpr uint64_t Top_Bits = 0x8080808080808080ull;
    while (end - p >= 8) {
        uint64_t word;
        std::memcpy(&word, p, sizeof word);
        if (word & Top_Bits) break;
        p += 8;
    }
    while (p < end && *p < 0x80) ++p;
    return p;
}

// The viewer shows at most this many bytes of a text.
constexpr std::size_t Shown_Limit = 0xFFFF;

// The first CR, LF, BS or BEL at or after p, or end. Every other byte is a
// character to the window; eight bytes at a time until one of them is
// below 14.
const uint8_t* Next_Control(const uint8_t* p, const uint8_t* end) {
    constexpr uint64_t Ones = 0x0101010101010101ull, Top_Bits = 0x8080808080808080ull;
    for (;;) {
        while (end - p >= 8) {
            uint64_t word;
            std::memcpy(&word, p, sizeof word);
            if ((word - 14 * Ones) & ~word & Top_Bits) break;
            p += 8;
        }
        const uint8_t* const stop = end - p >= 8 ? p + 8 : end;
        for (; p < stop; ++p)
            if (*p == '\r' || *p == '\n' || *p == '\b' || *p == '\a') return p;
        if (p == end) return end;
    }
}

}  // namespace

void Text_Checks::Scan(const uint8_t* span, std::size_t length) {
    if (length == 0 || !enabled_) return;
    if (!bare_lf_) bare_lf_ = Has_Bare_Lf(span, span + length, before_);
    if (!invalid_) Scan_Utf8(span, length);
    if (shown_ < Shown_Limit) Show(span, std::min(length, Shown_Limit - shown_));
    before_ = span[length - 1];
}

void Text_Checks::Show(const uint8_t* span, std::size_t length) {
    shown_ += length;
    const uint8_t* const end = span + length;
    for (const uint8_t* p = span; p < end; ++p) {
        const uint8_t* control = Next_Control(p, end);
        Characters(static_cast<std::size_t>(control - p));
        if (control == end) return;
        p = control;
        switch (*p) {
            case '\r':
                column_ = 1;
                after_cr_ = true;
                break;
            case '\n':
                ++row_;
                row_extent_ = 0;
                fresh_row_ = true;
                after_cr_ = false;
                break;
            case '\b':
                if (column_ > 1) --column_;
                break;
            default: break;  // the bell moves nothing
        }
    }
}

// count characters written from the cursor on, wrapping at the right edge.
void Text_Checks::Characters(std::size_t count) {
    if (count == 0) return;
    if (after_cr_ && column_ <= row_extent_) overprinting_ = true;
    after_cr_ = false;
    const int64_t written = column_ - 1 + static_cast<int64_t>(count);
    const int64_t wraps = written / Window_Columns;
    column_ = written % Window_Columns + 1;
    row_ += wraps;
    row_extent_ = wraps > 0 ? column_ - 1 : std::max(row_extent_, column_ - 1);
    fresh_row_ = wraps > 0 && column_ == 1;
}

void Text_Checks::Scan_Utf8(const uint8_t* span, std::size_t length) {
    const uint8_t* p = span;
    const uint8_t* const end = span + length;
    while (p < end && !invalid_) {
        if (pending_ > 0) {
            invalid_ = !Is_Continuation(*p++);
            --pending_;
            continue;
        }
        p = Skip_Ascii(p, end);
        if (p == end) break;
        pending_ = Continuations(*p++);
        invalid_ = pending_ < 0;
        multibyte_ = true;
    }
}

}  // namespace compiler
