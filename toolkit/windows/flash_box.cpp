/*
 * Draws message boxes and bordered windows through the console, and sets the cursor shape.
 * Flash_Message hides the cursor, fills a backdrop, lets Draw_Border frame the box over it and
 * then writes its text in the window that Draw_Border leaves in force. The border colours come
 * from Border_Frames, set at start-up by display type, which also keeps the last set of border
 * characters.
 */
#include "toolkit/windows/flash_box.h"

#include "platform/console.h"
#include "platform/sound.h"
#include "platform/video.h"

namespace toolkit::windows {

namespace {

enum Border_Part { Top_Line, Bottom_Line, Side, Top_Left, Top_Right, Bottom_Left, Bottom_Right };

constexpr std::array<std::array<uint8_t, 7>, 4> Border_Sets{{
    {32, 32, 32, 32, 32, 32, 32},
    {196, 196, 179, 218, 191, 192, 217},
    {205, 205, 186, 201, 187, 200, 188},
    {223, 220, 219, 219, 219, 219, 219},
}};

constexpr uint16_t Hidden_Start = 32;  // bit 5 of the start line hides the cursor

void Put(int x, int y, uint8_t ch) {
    pc::Con().GotoXY(x, y);
    pc::Con().Write_Char(ch);
}

void Use_Border_Colours() {
    pc::Con().Text_Color(Border_Frames.Border_Attr & 0x0F);
    pc::Con().Text_Background(Border_Frames.Border_Attr >> 4);
}

}  // namespace

Unit_State<Windows_Layer, Border_State> Border_Frames;

bool Display_Is_Monochrome() { return (pc::Video().equipment & 0x30) == 0x30; }

void Start_Border_Frames() { Border_Frames.Border_Attr = Display_Is_Monochrome() ? 0x70 : 0x1E; }

void Set_Cursor_Start(uint8_t start) {
    // The start line goes into the high byte and the end line into the low one, so 0 becomes
    // 0x200D, hidden, and 6 becomes 0x060D.
    pc::Set_Cursor_Shape(uint16_t(((start == 0 ? Hidden_Start : start) << 8) | 13));
}

void Set_Cursor_Lines(int16_t start, int16_t end) {
    const uint8_t first = uint8_t(start), last = uint8_t(end);
    if (first == 0 && last == 0)
        pc::Set_Cursor_Shape(uint16_t(Hidden_Start << 8));
    else
        pc::Set_Cursor_Shape(uint16_t((first << 8) | last));
}

void Fill_Block(uint8_t top, uint8_t left, uint8_t bottom, uint8_t right, uint8_t character, uint8_t foreground) {
    pc::Console& con = pc::Con();
    // The full-screen window makes GotoXY take absolute screen positions. It stays in force
    // afterwards.
    con.Window(1, 1, 80, 25);
    con.Text_Color(foreground);
    for (int row = top; row <= bottom; ++row) {
        con.GotoXY(left, row);
        for (int column = left; column <= right; ++column) con.Write_Char(character);
    }
}

void Draw_Border(uint8_t top, uint8_t left, uint8_t bottom, uint8_t right, uint8_t style) {
    // A style above 3 leaves Chars alone, so the border repeats the characters of the last style
    // from 0 to 3, or blanks before the first.
    if (style <= 3) Border_Frames.Chars = Border_Sets[style];
    const auto& c = Border_Frames.Chars;
    pc::Console& con = pc::Con();
    con.Window(1, 1, 80, con.Window_Bottom());
    Use_Border_Colours();

    Put(left, top, c[Top_Left]);
    for (int i = 0; i < right - left - 1; ++i) con.Write_Char(c[Top_Line]);
    Put(right, top, c[Top_Right]);
    for (int row = top + 1; row <= bottom - 1; ++row) Put(right, row, c[Side]);
    Put(right, bottom, c[Bottom_Right]);
    // Runs on to the left edge, where the corner then replaces the last piece; a corner drawn
    // first would be lost.
    for (int column = right - 1; column >= left; --column) Put(column, bottom, c[Bottom_Line]);
    Put(left, bottom, c[Bottom_Left]);
    for (int row = bottom - 1; row >= top + 1; --row) Put(left, row, c[Side]);

    // The shadow, one column left of and one row below the frame.
    con.Text_Color(0);
    con.Text_Background(0);
    for (int column = left - 1; column <= right - 1; ++column) Put(column, bottom + 1, ' ');
    for (int row = bottom + 1; row >= top + 1; --row) Put(left - 1, row, ' ');

    con.Window(left + 1, top + 1, right - 1, bottom - 1);
    // The shadow left the colours black on black, so they must return before the clear, which
    // fills the inside with them.
    Use_Border_Colours();
    con.ClrScr();
}

void Flash_Message(const std::string& text) {
    Set_Cursor_Lines(0, 0);
    const int length = int(text.size());
    const int half = length / 2;
    // The text starts at column 3 of the inside. Length 10 gives half 5 and a frame from 32 to 48:
    // 15 columns inside, two blank before the text and three after it. An odd length gets two on
    // both sides.
    const int left = 37 - half, right = 43 + half;
    Fill_Block(8, uint8_t(left - 4), 15, uint8_t(right + 4), 176, 10);
    Draw_Border(10, uint8_t(left), 12, uint8_t(right), 1);

    pc::Console& con = pc::Con();
    if (Display_Is_Monochrome()) {
        con.Text_Color(0);
        con.Text_Background(7);
    } else {
        con.Text_Color(14);
        con.Text_Background(9);
    }
    con.ClrScr();
    con.GotoXY(3, 1);
    if (!text.empty() && text.back() == '!') {
        con.Write(std::string_view(text).substr(0, text.size() - 1));
        return;
    }
    con.Write(text);
    pc::Delay(length < 10 ? 500 : unsigned(length) * 60);
}

}  // namespace toolkit::windows
