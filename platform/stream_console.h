// The stream console: the text console written to a file descriptor
// (standard output) instead of video memory, for the compiler's transcript.
//
// On a terminal the current attribute becomes SGR colour sequences (unless
// colours are off) and cursor moves on the current row become CSI moves.
// Anywhere else nothing but the characters goes out: no escape sequences,
// a CR LF line end becomes LF, and cursor moves, BEL and BS write nothing.
// Characters are code page 437 bytes and go out as UTF-8.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

#include "platform/console.h"

namespace pc {

class Stream_Console final : public Console {
public:
    // Decides from the descriptor and the environment: a terminal when
    // isatty(fd), colours when a terminal and NO_COLOR is unset.
    explicit Stream_Console(int fd);
    Stream_Console(int fd, bool terminal, bool colour);
    ~Stream_Console() override;

    bool Is_Terminal() const { return terminal_; }

    // Writes what is buffered. Finish also returns the terminal to its
    // default colours and ends a line left open; call it as the program ends.
    // On a terminal, lines are flushed at most every 20 ms, and at once
    // after a cursor move on the row (an in-place update).
    void Flush();
    void Finish();

    void Window(int x1, int y1, int x2, int y2) override;
    void GotoXY(int x, int y) override;
    int WhereX() override { return column_; }
    int WhereY() override { return row_; }
    void Write_Char(uint8_t ch) override;
    void ClrScr() override;
    void ClrEol() override;
    void Text_Mode(uint16_t mode) override { mode_ = mode; }
    uint16_t Last_Mode() override { return mode_; }

private:
    void Put(const char* bytes, std::size_t count);
    void Put(const std::string& bytes) { Put(bytes.data(), bytes.size()); }
    void Show_Attribute();
    void Flush_Now_And_Then();
    void Release_Pending_Cr();
    void Next_Row();

    int fd_;
    bool terminal_;
    bool colour_;
    std::string out_;
    uint8_t shown_attr_ = 0x07;  // the terminal's default colours stand for 7 on 0
    bool pending_cr_ = false;    // a CR whose LF may follow (not a terminal)
    int column_ = 1;
    int row_ = 1;
    uint16_t mode_ = 3;
    std::chrono::steady_clock::time_point last_flush_{};
};

// The SGR sequence that shows a PC text attribute. Light grey on black is
// the terminal's default colours, white on black its bold default, black on
// light grey reverse video, so the transcript reads on dark and light
// terminals alike; other colours are ANSI colours in PC order.
std::string Sgr_For_Attribute(uint8_t attribute);

}  // namespace pc
