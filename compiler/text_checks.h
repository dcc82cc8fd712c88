// What a topic text holds that the viewer will not show as its writer
// meant: line ends without a carriage return (a staircase on the PC screen)
// and UTF-8 letters (shown as two or three code page 437 characters each).
// Fed the text span by span as it is copied, so a CR LF or a UTF-8 letter
// split across two spans is still seen whole.
#pragma once

#include <cstddef>
#include <cstdint>

namespace compiler {

class Text_Checks {
public:
    void Scan(const uint8_t* span, std::size_t length);

    bool Bare_Lf() const { return bare_lf_; }
    // At least one UTF-8 letter beyond ASCII and no byte that UTF-8 forbids
    // there: a PC text with box drawing or accents fails the second test.
    bool Utf8() const { return multibyte_ && !invalid_ && pending_ == 0; }

private:
    void Scan_Utf8(const uint8_t* span, std::size_t length);

    uint8_t before_ = 0;  // the last byte of the previous span
    bool bare_lf_ = false;
    bool multibyte_ = false;
    bool invalid_ = false;
    int pending_ = 0;  // continuation bytes still owed by a lead byte
};

}  // namespace compiler
