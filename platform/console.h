// The text console: a text window (1-based screen coordinates), a current
// attribute and a cursor, with sequential output. Two forms share this
// interface: the screen console writes into video memory (the viewer), the
// stream console writes to standard output (the compiler's transcript).
#pragma once

#include <cstdint>
#include <string_view>

namespace pc {

class Console {
public:
    virtual ~Console() = default;

    // Sets the text window; an empty rectangle or one not on the screen is
    // ignored. Puts the cursor at the window's top-left cell.
    virtual void Window(int x1, int y1, int x2, int y2) = 0;
    // Moves the cursor, relative to the window; a move outside it is ignored.
    virtual void GotoXY(int x, int y) = 0;
    virtual int WhereX() = 0;  // cursor column within the window, from 1
    virtual int WhereY() = 0;  // cursor row within the window, from 1

    // Writes one character at the cursor in Text_Attr and advances: CR, LF,
    // BEL and BS act; past the right edge output continues on the next row;
    // past the bottom row the window scrolls up one line.
    virtual void Write_Char(uint8_t ch) = 0;
    void Write(std::string_view text);
    void Write_Line(std::string_view text);  // text, then CR LF

    virtual void ClrScr() = 0;  // fill window with blanks in Text_Attr, cursor home
    virtual void ClrEol() = 0;  // blank the rest of the cursor's row

    // Text modes (Mode_CO80 and friends); switching clears the screen.
    virtual void Text_Mode(uint16_t mode) = 0;
    virtual uint16_t Last_Mode() = 0;

    // Foreground 0-15 (above 15 adds blink), background taken modulo 8.
    void Text_Color(int color);
    void Text_Background(int color);

    // The window in 1-based screen coordinates.
    int Window_Left() const { return win_x1; }
    int Window_Top() const { return win_y1; }
    int Window_Right() const { return win_x2; }
    int Window_Bottom() const { return win_y2; }

    uint8_t Text_Attr = 0x07;
    bool Check_Snow = false;

protected:
    int win_x1 = 1, win_y1 = 1, win_x2 = 80, win_y2 = 25;
};

// The console in use (the screen console unless a program installs another).
Console& Con();
void Set_Console(Console* console);  // nullptr restores the screen console

// The console that writes into video memory and moves the BIOS cursor.
Console& Screen_Console();

// Back to the start state: the screen console in use, its window the full
// screen, attribute 07h, no snow check.
void Reset_Console();

}  // namespace pc
