#include "compiler/text_checks.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// The bytes of the 16 at p that satisfy a test, one bit each (bit i for
// p[i]): with SSE2, which every x86-64 has, 16 bytes take a few
// instructions; elsewhere a plain loop gives the same bits.
template <typename Vector_Test, typename Byte_Test>
unsigned Block_Mask(const uint8_t* p, Vector_Test vector_test, Byte_Test byte_test) {
#if defined(__SSE2__)
    (void)byte_test;
    return static_cast<unsigned>(_mm_movemask_epi8(vector_test(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)))));
#else
    (void)vector_test;
    unsigned mask = 0;
    for (int i = 0; i < 16; ++i)
        if (byte_test(p[i])) mask |= 1u << i;
    return mask;
#endif
}

constexpr std::size_t Block = 16;

// The first byte at or after p that passes the test, or end: whole blocks
// of 16 tested at once, the rest one by one.
template <typename Vector_Test, typename Byte_Test>
const uint8_t* Find_Byte(const uint8_t* p, const uint8_t* end, Vector_Test vector_test, Byte_Test byte_test) {
    for (; end - p >= static_cast<std::ptrdiff_t>(Block); p += Block)
        if (const unsigned mask = Block_Mask(p, vector_test, byte_test); mask != 0) return p + __builtin_ctz(mask);
    while (p < end && !byte_test(*p)) ++p;
    return p;
}

// Texts are mostly ASCII: skipped 16 bytes at a time until one has its top bit.
const uint8_t* Skip_Ascii(const uint8_t* p, const uint8_t* end) {
    return Find_Byte(
        p, end,
#if defined(__SSE2__)
        [](__m128i v) { return v; },  // the top bits are the mask
#else
        [](int) { return 0; },
#endif
        [](uint8_t byte) { return byte >= 0x80; });
}

// The viewer shows at most this many bytes of a text.
constexpr std::size_t Shown_Limit = 0xFFFF;

// The first CR, LF, BS or BEL at or after p, or end. Every other byte is a
// character to the window. A block with no byte below 14 has none of them.
const uint8_t* Next_Control(const uint8_t* p, const uint8_t* end) {
    auto control = [](uint8_t byte) { return byte == '\r' || byte == '\n' || byte == '\b' || byte == '\a'; };
    for (;;) {
        p = Find_Byte(
            p, end,
#if defined(__SSE2__)
            [](__m128i v) { return _mm_cmpeq_epi8(_mm_min_epu8(v, _mm_set1_epi8(13)), v); },
#else
            [](int) { return 0; },
#endif
            [](uint8_t byte) { return byte < 14; });
        if (p == end || control(*p)) return p;
        ++p;  // a byte below 14 that moves nothing: a character like any other
    }
}

}  // namespace

void Text_Checks::Scan(const uint8_t* span, std::size_t length) {
    if (length == 0 || !enabled_) return;
    if (!invalid_) Scan_Utf8(span, length);
    // The shown part's line ends are met by Show; only the rest needs a search.
    const std::size_t shown = shown_ < Shown_Limit ? std::min(length, Shown_Limit - shown_) : 0;
    if (shown > 0) Show(span, shown);
    if (!bare_lf_ && shown < length)
        bare_lf_ = Has_Bare_Lf(span + shown, span + length, shown > 0 ? span[shown - 1] : before_);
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
                if ((p == span ? before_ : p[-1]) != '\r') bare_lf_ = true;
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
