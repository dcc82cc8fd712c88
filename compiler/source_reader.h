// Reads a topic source file: lines for the sections, then the text section
// in whole buffer spans. The file ends at its physical end or at the first
// Ctrl-Z (26).
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "compiler/text_checks.h"
#include "platform/files.h"

namespace compiler {

class Source_Reader {
public:
    explicit Source_Reader(pc::Text_File& file) : file_(file) {}

    bool At_End();

    // The next line without its line end (CR LF, a bare LF or a bare CR),
    // cut to limit characters; the rest of the line is skipped.
    std::string Read_Line(std::size_t limit);
    // The length the last line read had before it was cut.
    std::size_t Last_Line_Length() const { return line_length_; }
    // Whether a line ended in CR CR LF, which reads as a line and an empty
    // one (a line ending in CR, then one ending in CR LF with nothing before).
    bool Cr_Cr_Lf() const { return cr_cr_lf_; }

    // Copies every byte up to the end to out unchanged, each span through
    // checks. progress(bytes) runs after each span with the bytes written so
    // far. Returns the bytes written.
    int64_t Copy_Text(pc::Text_File& out, const std::function<void(int64_t)>& progress, Text_Checks& checks);

    // Skips every byte up to the end; returns how many there were.
    int64_t Count_Text();

private:
    // The unread bytes of the buffer, cut at a Ctrl-Z; empty at the end.
    const uint8_t* Span(std::size_t& length);
    void Consume(std::size_t count) { file_.buffer_pos = static_cast<uint16_t>(file_.buffer_pos + count); }

    pc::Text_File& file_;
    bool ended_ = false;  // a Ctrl-Z or the physical end was met
    uint16_t limit_ = 0;  // buffer index of the first Ctrl-Z, or the buffer end
    std::size_t line_length_ = 0;
    bool after_bare_cr_ = false;  // the last line read ended in a CR alone
    bool cr_cr_lf_ = false;
};

}  // namespace compiler
