// The screen console: sequential output into video memory inside a text
// window, with the cursor kept in the BIOS page-0 cursor position.
#include "platform/console.h"

#include <algorithm>

#include "platform/sound.h"
#include "platform/video.h"

namespace pc {

// ---- Helpers shared by every console ---------------------------------------

void Console::Write(std::string_view text) {
    // Goes through the virtual Write_Char one byte at a time, so CR, LF, BEL and BS inside the
    // text act as they do alone, in whichever console is in use. Empty text leaves the cursor
    // alone.
    for (char ch : text) Write_Char(static_cast<uint8_t>(ch));
}

void Console::Write_Line(std::string_view text) {
    Write(text);
    Write_Char('\r');
    Write_Char('\n');
}

void Console::Text_Color(int color) {
    // Bit 7 is rebuilt on each call, so a colour of 0-15 also ends an earlier blink. With
    // attribute 17h, colour 20 keeps background 10h, takes foreground 4 and adds 80h: 94h.
    const uint8_t blink = color > 15 ? 0x80 : 0x00;
    Text_Attr = static_cast<uint8_t>((Text_Attr & 0x70) | (color & 0x0F) | blink);
}

void Console::Text_Background(int color) {
    // Keeps blink and foreground (8Fh) and replaces bits 4-6. Colour 9 is cut to 1, so 07h becomes
    // 17h and the blink bit cannot be set by accident.
    Text_Attr = static_cast<uint8_t>((Text_Attr & 0x8F) | ((color & 0x07) << 4));
}

// ---- The screen console ----------------------------------------------------

namespace {

// Keeps no cursor of its own: each move and query goes through the BIOS position in Video(), so
// direct BIOS calls and console output see the same cursor.
class Screen_Console_Impl final : public Console {
public:
    void Window(int x1, int y1, int x2, int y2) override {
        // Both checks come before the first assignment, so a refused window leaves the old window
        // and the cursor as they were. A single cell (x1 = x2, y1 = y2) is accepted.
        if (x1 < 1 || y1 < 1 || x1 > x2 || y1 > y2) return;
        if (x2 > Screen_Columns() || y2 > Screen_Rows()) return;
        win_x1 = x1;
        win_y1 = y1;
        win_x2 = x2;
        win_y2 = y2;
        Home();
    }

    void GotoXY(int x, int y) override {
        if (x < 1 || y < 1) return;
        const int col = win_x1 + x - 1;
        const int row = win_y1 + y - 1;
        if (col > win_x2 || row > win_y2) return;
        Place(col, row);
    }

    // The BIOS column counts from 0 and the window from 1, hence the 2: BIOS column 9 in a window
    // starting at column 10 gives 9 + 2 - 10 = 1.
    int WhereX() override { return Video().cursor_col + 2 - win_x1; }
    int WhereY() override { return Video().cursor_row + 2 - win_y1; }

    void Write_Char(uint8_t ch) override {
        Keep_Cursor_In_Window();
        switch (ch) {
            case '\r': Place(win_x1, Cursor_Row()); break;
            case '\n': Line_Feed(); break;
            case 0x07: Ring_Bell(); break;
            case 0x08:
                // Stops at the window's left edge instead of going back a row, and leaves the
                // character it moves onto in place.
                if (Cursor_Col() > win_x1) Place(Cursor_Col() - 1, Cursor_Row());
                break;
            default:
                Put_Cell(Cursor_Col(), Cursor_Row(), ch);
                if (Cursor_Col() < win_x2) {
                    Place(Cursor_Col() + 1, Cursor_Row());
                } else {
                    // The column is set first because Line_Feed keeps it. The wrap happens at
                    // once, not with the next character: filling the bottom-right cell already
                    // scrolls the window.
                    Place(win_x1, Cursor_Row());
                    Line_Feed();
                }
                break;
        }
    }

    void ClrScr() override {
        for (int row = win_y1; row <= win_y2; ++row) Blank(row, win_x1, win_x2);
        Home();
    }

    void ClrEol() override {
        Keep_Cursor_In_Window();
        Blank(Cursor_Row(), Cursor_Col(), win_x2);
    }

    void Text_Mode(uint16_t mode) override {
        // The mode must be set first, since the window below is taken from the size that the new
        // mode reports.
        Set_Video_Mode(mode);
        win_x1 = 1;
        win_y1 = 1;
        win_x2 = Screen_Columns();
        win_y2 = Screen_Rows();
        ClrScr();
    }

    uint16_t Last_Mode() override { return Video().mode; }

    // Touches the console's own fields only; video memory and the BIOS cursor stay as they are.
    void Reset() {
        win_x1 = 1;
        win_y1 = 1;
        win_x2 = Screen_Width;
        win_y2 = Screen_Height;
        Text_Attr = 0x07;
        Check_Snow = false;
    }

private:
    // Positions here are 1-based screen coordinates.
    static int Screen_Columns() { return std::min<int>(Video().columns, Screen_Width); }
    static int Screen_Rows() { return std::min<int>(Video().rows, Screen_Height); }
    static int Cursor_Col() { return Video().cursor_col + 1; }
    static int Cursor_Row() { return Video().cursor_row + 1; }
    static void Place(int col, int row) { Set_Cursor_Position(col - 1, row - 1); }
    // A cell is two bytes, character then attribute, so column 3 of row 2 lies at Row_Bytes + 4.
    static uint8_t* Cell(int col, int row) { return Display_Memory() + (row - 1) * Row_Bytes + (col - 1) * 2; }

    void Home() { Place(win_x1, win_y1); }

    // The BIOS cursor may have been moved outside the window by a direct
    // BIOS call; output resumes at the nearest cell inside it.
    void Keep_Cursor_In_Window() {
        // std::clamp needs its low bound not above its high one, which the checks in Window
        // ensure.
        Place(std::clamp(Cursor_Col(), win_x1, win_x2), std::clamp(Cursor_Row(), win_y1, win_y2));
    }

    void Put_Cell(int col, int row, uint8_t ch) {
        uint8_t* cell = Cell(col, row);
        cell[0] = ch;
        cell[1] = Text_Attr;
    }

    void Blank(int row, int from_col, int to_col) {
        for (int col = from_col; col <= to_col; ++col) Put_Cell(col, row, ' ');
    }

    // Next row, same column; at the window's bottom the window scrolls.
    void Line_Feed() {
        if (Cursor_Row() < win_y2) {
            Place(Cursor_Col(), Cursor_Row() + 1);
        } else {
            Scroll_Up();
        }
    }

    void Scroll_Up() {
        const int width_bytes = (win_x2 - win_x1 + 1) * 2;
        // Runs from the top down so that each row is copied up before it is overwritten itself. A
        // window of one row skips the loop and is just blanked; columns beside the window are not
        // touched.
        for (int row = win_y1; row < win_y2; ++row) {
            std::copy_n(Cell(win_x1, row + 1), width_bytes, Cell(win_x1, row));
        }
        Blank(win_y2, win_x1, win_x2);
    }
};

Screen_Console_Impl screen_console;
Console* current_console = &screen_console;

}  // namespace

Console& Screen_Console() { return screen_console; }

Console& Con() { return *current_console; }

void Reset_Console() {
    screen_console.Reset();
    current_console = &screen_console;
}

// Stores the bare pointer without taking ownership, so an installed console must outlive its use
// or be replaced first.
void Set_Console(Console* console) { current_console = console != nullptr ? console : &screen_console; }

}  // namespace pc
