/*
 * Turns index records and topic texts into the strings that are printed, and writes nothing
 * itself. Append_Byte gives the shown form of a byte; Walk_Text and Marked_Text take line ends out
 * before that, so a line feed that reaches it becomes visible characters. Lines, headings and
 * marks add their framing around the converted text, while JSON first converts to UTF-8 and then
 * escapes the result.
 */
#include "finder/find_output.h"

#include "platform/cp437.h"
#include "platform/stream_console.h"

namespace finder {

namespace {

// The PC colours of the parts of a hit line.
constexpr uint8_t Number_Attr = 0x0E;    // yellow
constexpr uint8_t Title_Attr = 0x0F;     // white: the terminal's bold
constexpr uint8_t Apps_Attr = 0x03;      // cyan
constexpr uint8_t Keywords_Attr = 0x02;  // green
constexpr uint8_t Plain_Attr = 0x07;     // the terminal's default colours

bool Is_Control(uint8_t byte) { return byte < 32 || byte == 127; }

void Append_Byte(std::string& out, uint8_t byte, bool utf8) {
    if (utf8) {
        out += pc::Cp437_To_Utf8(byte);
    } else if (Is_Control(byte)) {
        // Flipping bit 6 gives the caret letter: a tab, 0x09, becomes 0x49 and shows as ^I, and
        // 0x7F becomes 0x3F and shows as ^?.
        out += '^';
        out += static_cast<char>(byte ^ 0x40);
    } else {
        out += pc::Cp437_To_Ascii(byte);
    }
}

// Calls line_end for each CR LF or LF of a text and byte for every other byte.
template <typename Line_End, typename Byte>
void Walk_Text(std::string_view bytes, Line_End line_end, Byte byte) {
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const auto b = static_cast<uint8_t>(bytes[i]);
        // Only a CR directly before an LF is dropped, and the LF then reports the line end, so CR
        // LF counts once. In CR CR LF the first CR still goes to byte, as does a CR at the very
        // end.
        if (b == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') continue;
        if (b == '\n') {
            line_end();
        } else {
            byte(b);
        }
    }
}

std::string Filled_Entries(const auto& entries, bool utf8) {
    std::string out;
    for (const std::string& entry : entries) {
        if (entry.empty()) continue;
        if (!out.empty()) out += ' ';
        Append_Shown(out, entry, utf8);
    }
    return out;
}

void Append_Coloured(std::string& out, uint8_t attribute, const std::string& shown, const Output_Style& style) {
    if (!style.colour) {
        out += shown;
        return;
    }
    out += pc::Sgr_For_Attribute(attribute);
    out += shown;
    // Going back to the plain colour here keeps the tabs and line ends that callers add next out
    // of the coloured part.
    out += pc::Sgr_For_Attribute(Plain_Attr);
}

// \uXXXX; every character of code page 437 lies in the basic plane.
void Append_Json_Escape(std::string& out, char32_t c) {
    static constexpr char Hex[] = "0123456789abcdef";
    out += "\\u";
    for (int shift = 12; shift >= 0; shift -= 4) out += Hex[(c >> shift) & 0xF];
}

// Appends UTF-8 text as the inside of a JSON string.
void Append_Json_Chars(std::string& out, std::string_view utf8_text, bool utf8) {
    std::size_t pos = 0;
    while (pos < utf8_text.size()) {
        const std::size_t start = pos;
        const char32_t c = pc::Decode_Utf8(utf8_text, pos);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c == '\n') {
            out += "\\n";
        } else if (c >= 0x20 && (c < 0x80 || utf8)) {
            out.append(utf8_text.substr(start, pos - start));
        } else {
            Append_Json_Escape(out, c);
        }
    }
}

void Append_Json_String(std::string& out, std::string_view bytes, bool utf8) {
    std::string shown;
    Append_Shown(shown, bytes, true);
    out += '"';
    Append_Json_Chars(out, shown, utf8);
    out += '"';
}

void Append_Json_List(std::string& out, const auto& entries, bool utf8) {
    out += '[';
    bool first = true;
    for (const std::string& entry : entries) {
        if (entry.empty()) continue;
        if (!first) out += ',';
        first = false;
        Append_Json_String(out, entry, utf8);
    }
    out += ']';
}

}  // namespace

void Append_Shown(std::string& out, std::string_view bytes, bool utf8) {
    for (char ch : bytes) Append_Byte(out, static_cast<uint8_t>(ch), utf8);
}

std::string Shown_Text(std::string_view bytes, bool utf8) {
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 4);
    Walk_Text(
        bytes, [&] { out += '\n'; }, [&](uint8_t b) { Append_Byte(out, b, utf8); });
    if (!out.empty() && out.back() != '\n') out += '\n';
    return out;
}

namespace {

// One shown byte of a marked text: HTML's own characters escaped where the
// marking is for a page.
void Append_Marked_Byte(std::string& out, uint8_t b, bool utf8, bool html) {
    // Without HTML the switch sees 0, which matches no case, so the default takes the byte; it
    // passes on b itself and not the 0.
    switch (html ? b : 0) {
        case '&': out += "&amp;"; return;
        case '<': out += "&lt;"; return;
        case '>': out += "&gt;"; return;
        case '"': out += "&quot;"; return;
        default: Append_Byte(out, b, utf8);
    }
}

// Opens and closes the marks as the bytes go by.
class Mark_Writer {
public:
    Mark_Writer(std::string& out, const Text_Marking& marking) : out_(out), marking_(marking) {}
    void Set(bool inside) {
        // A call that changes nothing writes nothing, so Marked_Text can call Set for each byte
        // and still get one mark around a whole run.
        if (inside == open_) return;
        out_ += inside ? marking_.open : marking_.close;
        open_ = inside;
    }

private:
    // Both are references, so the output and the marking must outlive the writer.
    std::string& out_;
    const Text_Marking& marking_;
    bool open_ = false;
};

}  // namespace

// Walks the bytes and the ranges side by side, which is why the ranges must be sorted; begin is
// inclusive and end exclusive, in offsets of the raw bytes. With [ and ] as marks, "a b", LF, "c
// d" and the range 2 to 5 give "a [b]", LF, "[c] d", LF.
std::string Marked_Text(std::string_view bytes, bool utf8, std::span<const Text_Range> ranges,
                        const Text_Marking& marking) {
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 4);
    Mark_Writer mark(out, marking);
    std::size_t next = 0;  // the first range that does not end at or before the byte shown
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        while (next < ranges.size() && ranges[next].end <= i) ++next;
        const auto b = static_cast<uint8_t>(bytes[i]);
        const bool line_end = b == '\n' || (b == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n');
        if (line_end) {
            // Both bytes of a CR LF come through here; the CR closes the mark and writes nothing,
            // the LF writes the line end.
            mark.Set(false);
            if (b == '\n') out += '\n';
            continue;
        }
        mark.Set(next < ranges.size() && ranges[next].begin <= i);
        Append_Marked_Byte(out, b, utf8, marking.html);
    }
    mark.Set(false);
    if (!out.empty() && out.back() != '\n') out += '\n';
    return out;
}

// The tabs can serve as separators because a tab inside a title or entry is converted by
// Append_Shown. An empty field still gets its tab, so the columns keep their places.
std::string Hit_Line(long number, const helpdb::HelpNDX& record, const Output_Style& style) {
    std::string title;
    Append_Shown(title, record.Title, style.utf8);
    std::string line;
    Append_Coloured(line, Number_Attr, std::to_string(number), style);
    line += '\t';
    Append_Coloured(line, Title_Attr, title, style);
    line += '\t';
    Append_Coloured(line, Apps_Attr, Filled_Entries(record.Application, style.utf8), style);
    line += '\t';
    Append_Coloured(line, Keywords_Attr, Filled_Entries(record.Keywords, style.utf8), style);
    line += '\n';
    return line;
}

std::string Text_Heading(long number, const helpdb::HelpNDX& record, const Output_Style& style) {
    std::string heading = "==> " + std::to_string(number) + ": ";
    Append_Shown(heading, record.Title, style.utf8);
    heading += " <==";
    std::string line;
    Append_Coloured(line, Title_Attr, heading, style);
    return line + '\n';
}

std::string Json_Hit(long number, const helpdb::HelpNDX& record, const std::string* text, bool utf8) {
    std::string out = "{\"record\":" + std::to_string(number) + ",\"title\":";
    Append_Json_String(out, record.Title, utf8);
    out += ",\"applications\":";
    Append_Json_List(out, record.Application, utf8);
    out += ",\"keywords\":";
    Append_Json_List(out, record.Keywords, utf8);
    out += ",\"size\":" + std::to_string(record.CharQty) + ",\"added\":";
    Append_Json_String(out, record.Added, utf8);
    out += ",\"starting_at\":" + std::to_string(record.StartingAt) +
           ",\"ending_at\":" + std::to_string(record.EndingAt) +
           ",\"times_accessed\":" + std::to_string(record.TimesAccd);
    // A null text leaves the field out, while an empty one gives "text":"".
    if (text != nullptr) {
        std::string shown;
        Walk_Text(
            *text, [&] { shown += '\n'; }, [&](uint8_t b) { Append_Byte(shown, b, true); });
        out += ",\"text\":\"";
        Append_Json_Chars(out, shown, utf8);
        out += '"';
    }
    return out + '}';
}

}  // namespace finder
