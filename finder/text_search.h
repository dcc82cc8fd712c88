// korafind's search inside the topics: words and phrases (-t) looked for in
// a topic's title and text as they are stored, in code page 437. A word is
// found anywhere, also inside a longer word; letters match in either case
// unless the case is asked to count. In a phrase, each run of blanks
// matches any run of blanks, tabs and line ends of the text, so a phrase is
// found where a line end breaks it.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace finder {

struct Text_Query {
    std::vector<std::string> words;  // code page 437 bytes, a word or a phrase each
    bool any = false;                // one word is enough (OR); default every word (AND)
    bool match_case = false;
};

// Bytes [begin, end) of a text.
struct Text_Range {
    std::size_t begin = 0;
    std::size_t end = 0;
    bool operator==(const Text_Range&) const = default;
};

// The code page 437 bytes of a -t argument, taken from the locale as the
// other words are (UTF-8 characters as their byte; a character the PC lacks
// is dropped; bytes that are not UTF-8 are code page 437 already), but
// neither put in capitals, cut nor split.
std::string Text_Word(std::string_view argument);

// Whether a word holds nothing but blanks (it could find nothing).
bool Blank_Word(std::string_view word);

class Text_Search {
public:
    explicit Text_Search(const Text_Query& query);

    bool Empty() const { return patterns_.empty(); }

    // Whether the topic passes: every word found in its title or in its
    // text, or one word with `any`. text is called at most once, and only
    // when the title does not decide.
    bool Passes(std::string_view title, const std::function<std::string_view()>& text) const;

    // Where the words are found in bytes, in order; ranges that overlap or
    // touch are joined.
    std::vector<Text_Range> Marks(std::string_view bytes) const;

private:
    // A word as parts of non-blank bytes (in the compared case) with a gap
    // of blanks between each two, and maybe one before the first or after
    // the last.
    struct Pattern {
        std::vector<std::string> parts;
        bool gap_before = false;
        bool gap_after = false;
    };

    // The bytes as they are compared: as they are, or with every letter
    // made small in buffer.
    std::string_view Compared(std::string_view bytes, std::string& buffer) const;
    // The first match of the pattern in compared bytes at or after from:
    // true with its range.
    static bool Find(const Pattern& pattern, std::string_view bytes, std::size_t from, Text_Range& found);
    // The end of a match whose first part begins at start, or npos.
    static std::size_t Match_Rest(const Pattern& pattern, std::string_view bytes, std::size_t start);

    std::vector<Pattern> patterns_;
    bool any_ = false;
    bool match_case_ = false;
    mutable std::string title_buffer_, text_buffer_;
};

}  // namespace finder
