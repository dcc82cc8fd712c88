// What korafind prints: one line per hit, the topics' texts, or JSON.
// Database bytes are code page 437; they go out as UTF-8, or as ASCII
// stand-ins where the locale is not UTF-8, as the viewer draws them on a
// terminal. No byte of the database reaches the output as a control
// character: control bytes show as the PC's glyphs (☺ ♪ ← ...) in UTF-8
// and as ^X in ASCII; only a text's line ends stay line ends.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "common/help_index.h"
#include "finder/text_search.h"

namespace finder {

struct Output_Style {
    bool utf8 = true;     // UTF-8, else ASCII stand-ins
    bool colour = false;  // SGR colours
};

// Bytes of an index string (a title, an application, ...) as shown.
void Append_Shown(std::string& out, std::string_view bytes, bool utf8);

// A topic's text as shown: CR LF and LF end lines, a lone CR is shown like
// any other control byte; a text that does not end with a line end gets one.
std::string Shown_Text(std::string_view bytes, bool utf8);

// How Marked_Text marks a range: what opens and what closes it, and whether
// the shown characters are escaped for HTML (& < > ").
struct Text_Marking {
    std::string_view open;
    std::string_view close;
    bool html = false;
};

// The text as Shown_Text shows it, each range (in order, not overlapping)
// between the marking's open and close; a mark is closed before a line end
// and opened again after it, so that every line stands alone.
std::string Marked_Text(std::string_view bytes, bool utf8, std::span<const Text_Range> ranges,
                        const Text_Marking& marking);

// "NUMBER<tab>TITLE<tab>APPLICATIONS<tab>KEYWORDS" and a line end; the
// applications and keywords are the filled entries, separated by blanks.
std::string Hit_Line(long number, const helpdb::HelpNDX& record, const Output_Style& style);

// The line above each text when several are shown: "==> NUMBER: TITLE <==".
std::string Text_Heading(long number, const helpdb::HelpNDX& record, const Output_Style& style);

// One hit as a JSON object with every field of the record, and the text
// (shown as Shown_Text does in UTF-8, without the added line end) when
// given. The output is UTF-8, or pure ASCII with \u escapes when utf8 is
// false.
std::string Json_Hit(long number, const helpdb::HelpNDX& record, const std::string* text, bool utf8);

}  // namespace finder
