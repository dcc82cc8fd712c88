#include "platform/stream_console.h"

#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>

#include "platform/ansi_colours.h"
#include "platform/cp437.h"

namespace pc {
namespace {

// Enough to hold a page of transcript; written out in one call.
constexpr std::size_t Flush_Threshold = 1 << 15;
// Lines reach a terminal at most this long after they were written.
constexpr auto Terminal_Flush_Interval = std::chrono::milliseconds(20);

}  // namespace

// Each sequence starts with 0, a full reset, so it does not depend on the colours shown before.
// Attribute 0x8F, for instance, splits into foreground 15, background 0 and blink, giving
// ESC[0;1;5m.
std::string Sgr_For_Attribute(uint8_t attribute) {
    const int foreground = attribute & 0x0F;
    const int background = (attribute >> 4) & 0x07;
    const bool blink = (attribute & 0x80) != 0;
    std::string sgr = "\x1b[0";
    if (background == 0 && foreground == 15) {
        sgr += ";1";
    } else if (background == 7 && foreground == 0) {
        sgr += ";7";
    } else if (!(background == 0 && foreground == 7)) {
        sgr += ";" + std::to_string(Sgr_Colour(foreground, false));
        if (background != 0) sgr += ";" + std::to_string(Sgr_Colour(background, true));
    }
    if (blink) sgr += ";5";
    return sgr + "m";
}

Stream_Console::Stream_Console(int fd)
    : Stream_Console(fd, ::isatty(fd) == 1, ::isatty(fd) == 1 && std::getenv("NO_COLOR") == nullptr) {}

Stream_Console::Stream_Console(int fd, bool terminal, bool colour)
    : fd_(fd), terminal_(terminal), colour_(terminal && colour) {
    out_.reserve(Flush_Threshold * 2);
}

Stream_Console::~Stream_Console() { Flush(); }

void Stream_Console::Put(const char* bytes, std::size_t count) {
    out_.append(bytes, count);
    if (out_.size() >= Flush_Threshold) Flush();
}

void Stream_Console::Flush() {
    Release_Pending_Cr();
    const char* data = out_.data();
    std::size_t left = out_.size();
    while (left > 0) {
        ssize_t n = ::write(fd_, data, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            break;  // a closed pipe or a full disk: the transcript is lost, not the compile
        }
        data += n;
        left -= static_cast<std::size_t>(n);
    }
    out_.clear();
    last_flush_ = std::chrono::steady_clock::now();
}

void Stream_Console::Flush_Now_And_Then() {
    const auto now = std::chrono::steady_clock::now();
    // No timer backs this up: a line held back here waits in out_ until a later call flushes.
    if (now - last_flush_ < Terminal_Flush_Interval) return;
    Flush();
}

void Stream_Console::Finish() {
    if (colour_ && shown_attr_ != 0x07) {
        Put(Sgr_For_Attribute(0x07));
        shown_attr_ = 0x07;
    }
    // A transcript that ends inside a line ("No .RAW files were available.")
    // gets its line end on a terminal, so the shell's prompt starts a line of
    // its own; a file or a pipe gets the bytes as written.
    if (terminal_ && column_ != 1) {
        Put("\r\n", 2);
        column_ = 1;
        Next_Row();
    }
    Flush();
}

void Stream_Console::Show_Attribute() {
    if (!colour_ || Text_Attr == shown_attr_) return;
    Put(Sgr_For_Attribute(Text_Attr));
    shown_attr_ = Text_Attr;
}

void Stream_Console::Release_Pending_Cr() {
    if (!pending_cr_) return;
    pending_cr_ = false;
    // Flush calls this before it takes the buffer's address and size, so the CR is appended
    // directly and not through Put, which could flush again.
    out_ += '\r';
}

void Stream_Console::Next_Row() {
    // At the bottom the row stays put, as the text scrolls: in a 25-row window it stops at 25.
    if (row_ < win_y2 - win_y1 + 1) ++row_;
}

void Stream_Console::Write_Char(uint8_t ch) {
    switch (ch) {
        case '\r':
            Release_Pending_Cr();
            if (terminal_)
                Put("\r", 1);
            else
                pending_cr_ = true;
            column_ = 1;
            return;
        case '\n':
            // Cleared before Put, because a Put that fills the buffer calls Flush, which would
            // write the held CR.
            pending_cr_ = false;  // CR LF leaves as one LF
            Put("\n", 1);
            Next_Row();
            if (terminal_) Flush_Now_And_Then();  // a person watches the transcript grow
            return;
        case 7:
            if (terminal_) Put("\a", 1);
            return;
        case 8:
            if (column_ > 1) {
                --column_;
                if (terminal_) Put("\b", 1);
            }
            return;
        default: break;
    }
    Release_Pending_Cr();
    Show_Attribute();
    const char* glyph = Cp437_To_Utf8(ch);
    Put(glyph, std::strlen(glyph));
    // The wrap is only counted, no line end is written: with 80 columns the 80th character takes
    // column_ to 81, so it becomes 1 on the next row.
    if (++column_ > win_x2 - win_x1 + 1) {
        column_ = 1;
        Next_Row();
    }
}

void Stream_Console::GotoXY(int x, int y) {
    const int width = win_x2 - win_x1 + 1;
    if (x < 1 || x > width || y != row_ || x == column_) return;  // a stream moves along its row only
    if (terminal_) {
        // From column 10 to column 4 the distance is 6 and ESC[6D goes out.
        const int distance = x > column_ ? x - column_ : column_ - x;
        Put("\x1b[" + std::to_string(distance) + (x > column_ ? "C" : "D"));
        Flush_Now_And_Then();  // an in-place update: shown soon, not a write per update
    }
    column_ = x;
}

void Stream_Console::Window(int x1, int y1, int x2, int y2) {
    if (x1 < 1 || y1 < 1 || x1 > x2 || y1 > y2 || x2 > 80 || y2 > 25) return;
    win_x1 = x1;
    win_y1 = y1;
    win_x2 = x2;
    win_y2 = y2;
    column_ = 1;
    row_ = 1;
}

void Stream_Console::ClrScr() {
    if (terminal_) {
        // Many terminals fill erased cells with the current background, so the attribute has to be
        // sent first.
        Show_Attribute();
        Put(std::string("\x1b[H\x1b[2J"));
    }
    column_ = 1;
    row_ = 1;
}

void Stream_Console::ClrEol() {
    if (terminal_) {
        Show_Attribute();
        Put(std::string("\x1b[K"));
    }
}

}  // namespace pc
