#include "finder/text_search.h"

#include <algorithm>
#include <array>
#include <optional>

#include "platform/cp437.h"

namespace finder {

namespace {

using Fold_Table = std::array<uint8_t, 256>;

constexpr Fold_Table Same_Case = [] {
    Fold_Table table{};
    for (int b = 0; b < 256; ++b) table[b] = static_cast<uint8_t>(b);
    return table;
}();

// Capitals to small letters: ASCII, and the pairs code page 437 has
// (Ç ç, Ü ü, É é, Ä ä, Å å, Æ æ, Ö ö, Ñ ñ, Σ σ, Φ φ); the small letters
// without a capital there stay as they are.
constexpr Fold_Table Either_Case = [] {
    Fold_Table table = Same_Case;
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
    for (const auto& [capital, small] : Pairs) table[capital] = small;
    return table;
}();

// Blanks of a word, and what a gap of a phrase matches in a text.
bool White(uint8_t byte) { return byte == ' ' || byte == '\t' || byte == '\r' || byte == '\n'; }

uint8_t At(std::string_view bytes, std::size_t i) { return static_cast<uint8_t>(bytes[i]); }

}  // namespace

std::string Text_Word(std::string_view argument) {
    std::string bytes;
    std::size_t pos = 0;
    while (pos < argument.size()) {
        const std::size_t start = pos;
        const char32_t character = pc::Decode_Utf8(argument, pos);
        int byte = pc::Utf8_To_Cp437(character);
        if (character == U'\uFFFD' && pos == start + 1) byte = At(argument, start);
        if (byte >= 0) bytes += static_cast<char>(byte);
    }
    return bytes;
}

bool Blank_Word(std::string_view word) {
    return std::all_of(word.begin(), word.end(), [](char c) { return White(static_cast<uint8_t>(c)); });
}

Text_Search::Text_Search(const Text_Query& query)
    : any_(query.any), fold_(query.match_case ? Same_Case.data() : Either_Case.data()) {
    for (const std::string& word : query.words) {
        if (Blank_Word(word)) continue;
        Pattern pattern;
        pattern.gap_before = White(At(word, 0));
        pattern.gap_after = White(At(word, word.size() - 1));
        std::string part;
        for (char c : word) {
            const auto byte = static_cast<uint8_t>(c);
            if (!White(byte)) {
                part += static_cast<char>(fold_[byte]);
            } else if (!part.empty()) {
                pattern.parts.push_back(std::move(part));
                part.clear();
            }
        }
        if (!part.empty()) pattern.parts.push_back(std::move(part));
        const std::string& first = pattern.parts.front();
        pattern.skip.assign(256, first.size());
        for (std::size_t i = 0; i + 1 < first.size(); ++i) pattern.skip[At(first, i)] = first.size() - 1 - i;
        patterns_.push_back(std::move(pattern));
    }
}

std::size_t Text_Search::Match_Rest(const Pattern& pattern, std::string_view bytes, std::size_t start) const {
    std::size_t at = start + pattern.parts.front().size();
    for (std::size_t p = 1; p < pattern.parts.size(); ++p) {
        if (at >= bytes.size() || !White(At(bytes, at))) return std::string_view::npos;
        while (at < bytes.size() && White(At(bytes, at))) ++at;
        const std::string& part = pattern.parts[p];
        if (bytes.size() - at < part.size()) return std::string_view::npos;
        for (std::size_t i = 0; i < part.size(); ++i)
            if (fold_[At(bytes, at + i)] != At(part, i)) return std::string_view::npos;
        at += part.size();
    }
    if (pattern.gap_after && (at >= bytes.size() || !White(At(bytes, at)))) return std::string_view::npos;
    return at;
}

// The first part is looked for with Boyer-Moore-Horspool over folded bytes,
// which looks at about one byte in the part's length; the rest is checked
// where it is found.
bool Text_Search::Find(const Pattern& pattern, std::string_view bytes, std::size_t from, Text_Range& found) const {
    const std::string& first = pattern.parts.front();
    const std::size_t last = first.size() - 1;
    for (std::size_t pos = from; pos < bytes.size() && bytes.size() - pos > last;
         pos += pattern.skip[fold_[At(bytes, pos + last)]]) {
        std::size_t k = last;
        while (fold_[At(bytes, pos + k)] == At(first, k) && k > 0) --k;
        if (k > 0 || fold_[At(bytes, pos)] != At(first, 0)) continue;
        if (pattern.gap_before && (pos == 0 || !White(At(bytes, pos - 1)))) continue;
        const std::size_t end = Match_Rest(pattern, bytes, pos);
        if (end == std::string_view::npos) continue;
        found = {pos, end};
        return true;
    }
    return false;
}

bool Text_Search::Passes(std::string_view title, const std::function<std::string_view()>& text) const {
    std::optional<std::string_view> body;
    for (const Pattern& pattern : patterns_) {
        Text_Range range;
        bool found = Find(pattern, title, 0, range);
        if (!found) {
            if (!body) body = text();
            found = Find(pattern, *body, 0, range);
        }
        if (found == any_) return any_;
    }
    return !any_;
}

std::vector<Text_Range> Text_Search::Marks(std::string_view bytes) const {
    std::vector<Text_Range> found;
    for (const Pattern& pattern : patterns_) {
        Text_Range range;
        for (std::size_t from = 0; Find(pattern, bytes, from, range); from = range.end) found.push_back(range);
    }
    std::sort(found.begin(), found.end(), [](const Text_Range& a, const Text_Range& b) { return a.begin < b.begin; });
    std::vector<Text_Range> joined;
    for (const Text_Range& range : found) {
        if (!joined.empty() && range.begin <= joined.back().end) {
            joined.back().end = std::max(joined.back().end, range.end);
        } else {
            joined.push_back(range);
        }
    }
    return joined;
}

}  // namespace finder
