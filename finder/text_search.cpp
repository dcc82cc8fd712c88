/*
 * Looks for words and phrases in code page 437 bytes. The constructor cuts each query word at its
 * blanks into a pattern of parts, passing it through the same case folding that the searched text
 * gets later, so matching is a plain byte comparison. Folding keeps every byte at its position, so
 * the ranges found in the folded copy hold for the caller's bytes too. The const searches write
 * into buffers the object owns, so two threads must not share one object.
 */
#include "finder/text_search.h"

#include <string.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>

#include "platform/cp437.h"

namespace finder {

namespace {

using Fold_Table = std::array<uint8_t, 256>;

// Capitals to small letters: ASCII, and the pairs code page 437 has
// (Ç ç, Ü ü, É é, Ä ä, Å å, Æ æ, Ö ö, Ñ ñ, Σ σ, Φ φ); the small letters
// without a capital there stay as they are.
constexpr Fold_Table Either_Case = [] {
    Fold_Table table{};
    for (int b = 0; b < 256; ++b) table[b] = static_cast<uint8_t>(b);
    for (int b = 'A'; b <= 'Z'; ++b) table[b] = static_cast<uint8_t>(b + ('a' - 'A'));
    constexpr std::array<std::array<uint8_t, 2>, 10> Pairs = {{{0x80, 0x87},
                                                               {0x9A, 0x81},
                                                               {0x90, 0x82},
                                                               {0x8E, 0x84},
                                                               {0x8F, 0x86},
                                                               {0x92, 0x91},
                                                               {0x99, 0x94},
                                                               {0xA5, 0xA4},
                                                               {0xE4, 0xE5},
                                                               {0xE8, 0xED}}};
    // Must follow the identity fill, whose entries it replaces: 0x80 then gives 0x87, while 0x87
    // still gives itself.
    for (const auto& [capital, small] : Pairs) table[capital] = small;
    return table;
}();

// Blanks of a word, and what a gap of a phrase matches in a text.
bool White(uint8_t byte) { return byte == ' ' || byte == '\t' || byte == '\r' || byte == '\n'; }

// The cast keeps bytes from 0x80 up from turning negative where char is signed. The index is not
// checked; callers test it first.
uint8_t At(std::string_view bytes, std::size_t i) { return static_cast<uint8_t>(bytes[i]); }

}  // namespace

std::string Text_Word(std::string_view argument) {
    std::string bytes;
    std::size_t pos = 0;
    while (pos < argument.size()) {
        const std::size_t start = pos;
        const char32_t character = pc::Decode_Utf8(argument, pos);
        int byte = pc::Utf8_To_Cp437(character);
        // Malformed input advances one byte, a real U+FFFD in the text three, so the distance
        // tells them apart: a lone 0x81 is kept as byte 0x81.
        if (character == U'\uFFFD' && pos == start + 1) byte = At(argument, start);
        if (byte >= 0) bytes += static_cast<char>(byte);
    }
    return bytes;
}

bool Blank_Word(std::string_view word) {
    return std::all_of(word.begin(), word.end(), [](char c) { return White(static_cast<uint8_t>(c)); });
}

Text_Search::Text_Search(const Text_Query& query) : any_(query.any), match_case_(query.match_case) {
    for (const std::string& word : query.words) {
        // An empty word counts as blank too, so the first and last byte read below exist.
        if (Blank_Word(word)) continue;
        Pattern pattern;
        pattern.gap_before = White(At(word, 0));
        pattern.gap_after = White(At(word, word.size() - 1));
        std::string compared_buffer;
        const std::string_view compared = Compared(word, compared_buffer);
        std::string part;
        for (char c : compared) {
            if (!White(static_cast<uint8_t>(c))) {
                part += c;
            } else if (!part.empty()) {
                pattern.parts.push_back(std::move(part));
                // A moved-from string has no specified content, so it is emptied before the next
                // part.
                part.clear();
            }
        }
        // A word that is not blank leaves at least one part, which Find and Match_Rest rely on. "
        // Big  dog" gives "big" and "dog" with gap_before set.
        if (!part.empty()) pattern.parts.push_back(std::move(part));
        patterns_.push_back(std::move(pattern));
    }
}

// ASCII letters eight bytes at a time (each byte of a word: its low seven
// bits at least 'A' and at most 'Z', and its top bit clear, gets 0x20); the
// PC's own capitals only in a text that has bytes above ASCII.
std::string_view Text_Search::Compared(std::string_view bytes, std::string& buffer) const {
    if (match_case_) return bytes;
    buffer.resize(bytes.size());
    constexpr uint64_t Ones = 0x0101010101010101, Tops = 0x8080808080808080;
    uint64_t high = 0;
    std::size_t i = 0;
    for (; i + 8 <= bytes.size(); i += 8) {
        uint64_t word;
        std::memcpy(&word, bytes.data() + i, 8);
        const uint64_t low = word & ~Tops;
        // Bit 7 of each sum answers one comparison: 'A' + 0x3F is 0x80, and below 'Z' + 0x25 is
        // 0x7F but '[' + 0x25 is 0x80. The largest sum is 0xBE, so nothing carries into the next
        // byte.
        const uint64_t from_a = low + Ones * (0x80 - 'A');
        const uint64_t past_z = low + Ones * (0x80 - 'Z' - 1);
        word |= (from_a & ~past_z & ~word & Tops) >> 2;
        high |= word;
        std::memcpy(buffer.data() + i, &word, 8);
    }
    for (; i < bytes.size(); ++i) {
        const auto b = At(bytes, i);
        buffer[i] = static_cast<char>(b + (static_cast<uint8_t>(b - 'A') < 26 ? 'a' - 'A' : 0));
        high |= b;
    }
    if (high & Tops)
        for (char& c : buffer) c = static_cast<char>(Either_Case[static_cast<uint8_t>(c)]);
    // The view points into buffer and lasts until that buffer is used again.
    return buffer;
}

std::size_t Text_Search::Match_Rest(const Pattern& pattern, std::string_view bytes, std::size_t start) {
    std::size_t at = start + pattern.parts.front().size();
    for (std::size_t p = 1; p < pattern.parts.size(); ++p) {
        if (at >= bytes.size() || !White(At(bytes, at))) return std::string_view::npos;
        while (at < bytes.size() && White(At(bytes, at))) ++at;
        const std::string& part = pattern.parts[p];
        // Near the end compare sees a shorter piece, which cannot be equal; at never exceeds the
        // size, so it does not throw.
        if (bytes.compare(at, part.size(), part) != 0) return std::string_view::npos;
        at += part.size();
    }
    // The closing blank is tested but left out of the range, so it can still serve as the gap
    // before the next match: " a " is found twice in " a a ".
    if (pattern.gap_after && (at >= bytes.size() || !White(At(bytes, at)))) return std::string_view::npos;
    return at;
}

// The first part is looked for with memmem, the rest checked where it is.
bool Text_Search::Find(const Pattern& pattern, std::string_view bytes, std::size_t from, Text_Range& found) {
    const std::string& first = pattern.parts.front();
    // After a failed candidate the search resumes one byte later: "aa b" in "aaa b" fails at 0 and
    // matches at 1.
    for (std::size_t pos = from; pos < bytes.size(); ++pos) {
        const void* hit = ::memmem(bytes.data() + pos, bytes.size() - pos, first.data(), first.size());
        if (hit == nullptr) return false;
        pos = static_cast<std::size_t>(static_cast<const char*>(hit) - bytes.data());
        if (pattern.gap_before && (pos == 0 || !White(At(bytes, pos - 1)))) continue;
        const std::size_t end = Match_Rest(pattern, bytes, pos);
        if (end == std::string_view::npos) continue;
        found = {pos, end};
        return true;
    }
    return false;
}

bool Text_Search::Passes(std::string_view title, const std::function<std::string_view()>& text) const {
    const std::string_view compared_title = Compared(title, title_buffer_);
    std::optional<std::string_view> body;
    for (const Pattern& pattern : patterns_) {
        Text_Range range;
        bool found = Find(pattern, compared_title, 0, range);
        if (!found) {
            // The title's view is still needed for later patterns, hence the separate buffer here.
            if (!body) body = Compared(text(), text_buffer_);
            found = Find(pattern, *body, 0, range);
        }
        // With any_ the first hit decides, otherwise the first miss. Without patterns the result
        // is !any_.
        if (found == any_) return any_;
    }
    return !any_;
}

std::vector<Text_Range> Text_Search::Marks(std::string_view bytes) const {
    const std::string_view compared = Compared(bytes, text_buffer_);
    std::vector<Text_Range> found;
    for (const Pattern& pattern : patterns_) {
        Text_Range range;
        // A match is never empty, so from moves forward each time and the loop ends.
        for (std::size_t from = 0; Find(pattern, compared, from, range); from = range.end) found.push_back(range);
    }
    std::sort(found.begin(), found.end(), [](const Text_Range& a, const Text_Range& b) { return a.begin < b.begin; });
    std::vector<Text_Range> joined;
    for (const Text_Range& range : found) {
        // Sorted by begin, a range can only meet the last joined one: [0,3) and [3,5) become
        // [0,5), and [2,4) inside [0,6) changes nothing.
        if (!joined.empty() && range.begin <= joined.back().end) {
            joined.back().end = std::max(joined.back().end, range.end);
        } else {
            joined.push_back(range);
        }
    }
    return joined;
}

}  // namespace finder
