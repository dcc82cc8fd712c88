#include "compiler/source_reader.h"

#include <algorithm>
#include <cstring>

namespace compiler {
namespace {
constexpr uint8_t Ctrl_Z = 26;
}

const uint8_t* Source_Reader::Span(std::size_t& length) {
    length = 0;
    if (ended_) return nullptr;
    if (!pc::Fill_Text_Buffer(file_)) {
        ended_ = true;  // the physical end: no more reads
        return nullptr;
    }
    const uint8_t* start = file_.buffer + file_.buffer_pos;
    std::size_t available = file_.buffer_end - file_.buffer_pos;
    if (const void* stop = std::memchr(start, Ctrl_Z, available)) {
        available = static_cast<std::size_t>(static_cast<const uint8_t*>(stop) - start);
        if (available == 0) ended_ = true;
    }
    length = available;
    return start;
}

bool Source_Reader::At_End() {
    std::size_t length = 0;
    Span(length);
    return length == 0;
}

std::string Source_Reader::Read_Line(std::size_t limit) {
    std::string line;
    std::size_t length = 0;
    while (const uint8_t* span = Span(length)) {
        if (length == 0) return line;  // Ctrl-Z ends the line and the file
        const uint8_t* end = std::find_if(span, span + length, [](uint8_t c) { return c == '\r' || c == '\n'; });
        const std::size_t taken = static_cast<std::size_t>(end - span);
        if (line.size() < limit)
            line.append(reinterpret_cast<const char*>(span), std::min(taken, limit - line.size()));
        Consume(taken);
        if (end == span + length) continue;  // the line goes on in the next buffer
        const bool cr = *end == '\r';
        Consume(1);
        if (cr) {
            const uint8_t* next = Span(length);
            if (length > 0 && next[0] == '\n') Consume(1);
        }
        return line;
    }
    return line;
}

int64_t Source_Reader::Copy_Text(pc::Text_File& out, const std::function<void(int64_t)>& progress) {
    static const uint8_t Line_End[2] = {'\r', '\n'};
    int64_t written = 0;
    // The byte before the span, so a CR LF split across buffers stays one.
    uint8_t before = 0;
    std::size_t length = 0;
    while (const uint8_t* span = Span(length)) {
        if (length == 0) break;
        const uint8_t* end = span + length;
        const uint8_t* from = span;
        for (const uint8_t* lf = span; (lf = static_cast<const uint8_t*>(std::memchr(lf, '\n', end - lf)));
             ++lf) {
            const uint8_t previous = lf == span ? before : lf[-1];
            if (previous == '\r') continue;
            pc::Write_Text(out, from, static_cast<std::size_t>(lf - from));
            pc::Write_Text(out, Line_End, 2);
            written += (lf - from) + 2;
            from = lf + 1;
        }
        pc::Write_Text(out, from, static_cast<std::size_t>(end - from));
        written += end - from;
        before = end[-1];
        Consume(length);
        progress(written);
    }
    return written;
}

}  // namespace compiler
