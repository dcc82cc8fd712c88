/*
 * Reads a topic source straight out of the text file's buffer, as cut lines and then as one run of
 * text. Span shows the unread bytes and Consume moves past them, so line reads and the text copy
 * share one position and can follow each other. Once ended_ is set it stays set, and later reads
 * yield nothing.
 */
#include "compiler/source_reader.h"

#include <algorithm>
#include <cstring>

namespace compiler {
namespace {

constexpr uint8_t Ctrl_Z = 26;

}  // namespace

const uint8_t* Source_Reader::Span(std::size_t& length) {
    length = 0;
    if (ended_) return nullptr;
    if (file_.buffer_pos == file_.buffer_end) {
        if (!pc::Fill_Text_Buffer(file_)) {
            ended_ = true;  // the physical end: no more reads
            return nullptr;
        }
        // Where this buffer's text stops: its first Ctrl-Z, found once per fill.
        const uint8_t* start = file_.buffer + file_.buffer_pos;
        const void* stop = std::memchr(start, Ctrl_Z, file_.buffer_end - file_.buffer_pos);
        limit_ = stop ? static_cast<uint16_t>(file_.buffer_pos + (static_cast<const uint8_t*>(stop) - start))
                      : file_.buffer_end;
    }
    // The call that meets the Ctrl-Z returns a pointer with length 0, later calls return null;
    // loops must stop on both.
    if (file_.buffer_pos >= limit_) ended_ = true;  // at the Ctrl-Z
    length = ended_ ? 0 : limit_ - file_.buffer_pos;
    return file_.buffer + file_.buffer_pos;
}

bool Source_Reader::At_End() {
    std::size_t length = 0;
    Span(length);
    return length == 0;
}

std::string Source_Reader::Read_Line(std::size_t limit) {
    std::string line;
    line_length_ = 0;
    std::size_t length = 0;
    while (const uint8_t* span = Span(length)) {
        if (length == 0) break;  // Ctrl-Z ends the line and the file
        const uint8_t* end = std::find_if(span, span + length, [](uint8_t c) { return c == '\r' || c == '\n'; });
        const std::size_t taken = static_cast<std::size_t>(end - span);
        // With limit 40, a 50-byte line arriving as spans of 30 and 20 stores 30 + 10, while
        // line_length_ reaches 50.
        if (line.size() < limit) line.append(reinterpret_cast<const char*>(span), std::min(taken, limit - line.size()));
        line_length_ += taken;
        Consume(taken);
        if (end == span + length) continue;  // the line goes on in the next buffer
        // Read before the Span call below, which may refill the buffer end points into.
        const bool cr = *end == '\r';
        bool lf = !cr;
        Consume(1);
        if (cr) {
            // A CR can be the buffer's last byte; Span then refills, so its LF is still found.
            const uint8_t* next = Span(length);
            lf = length > 0 && next[0] == '\n';
            if (lf) Consume(1);
        }
        if (cr && lf && line_length_ == 0 && after_bare_cr_) cr_cr_lf_ = true;
        after_bare_cr_ = cr && !lf;
        return line;
    }
    after_bare_cr_ = false;
    return line;
}

int64_t Source_Reader::Copy_Text(pc::Text_File& out, const std::function<void(int64_t)>& progress,
                                 Text_Checks& checks) {
    int64_t written = 0;
    std::size_t length = 0;
    while (const uint8_t* span = Span(length)) {
        if (length == 0) break;
        checks.Scan(span, length);
        pc::Write_Text(out, span, length);
        written += static_cast<int64_t>(length);
        Consume(length);
        progress(written);
    }
    return written;
}

int64_t Source_Reader::Count_Text() {
    int64_t counted = 0;
    std::size_t length = 0;
    // Stops where Copy_Text would, so the count equals the bytes a copy writes.
    while (Span(length) != nullptr && length > 0) {
        counted += static_cast<int64_t>(length);
        Consume(length);
    }
    return counted;
}

}  // namespace compiler
