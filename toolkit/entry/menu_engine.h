// The menu engine: a framed pop-up box next to a field that shows a list of
// entries in a grid of one or more columns (filled row by row, up to 22 rows
// a page), with a highlight bar, hot letters, paging by rows and by pages and
// a page indicator in the box's bottom edge.
#pragma once

#include <bitset>
#include <cstdint>
#include <span>
#include <string>

namespace toolkit::entry {

inline constexpr int Menu_Page_Rows = 22;
inline constexpr int Max_Menu_Columns = 22;
inline constexpr char Page_Indicator_Footer[] = "PUD";

// Hot letters: 0 none; 1 the first capital A..Z (else the first character);
// 2 the first character; 3 labels '0', '1', ...; 4 labels 'A', 'B', ...;
// 5 no marks, a typed letter selects by first letter across the list.
enum Hot_Letter_Style : uint8_t {
    Hot_None = 0,
    Hot_First_Capital = 1,
    Hot_First_Char = 2,
    Hot_Digit_Labels = 3,
    Hot_Letter_Labels = 4,
    Hot_Letter_Search = 5,
};

// What the caller gives the engine.
struct Menu_Request {
    std::span<const std::string> Entries;  // at least one; color-coded strings
    int Cols = 1;                          // above 22 counts as 22
    uint8_t Hot_Style = Hot_None;
    uint8_t Frame_Attr = 0;
    uint8_t Text_Attr = 0;
    uint8_t Bar_Attr = 0;
    uint8_t Hot_Attr = 0;
    uint8_t Footer_Attr = 0;
    int Row = 0;  // the field the box belongs to
    int Column = 0;
    int Width = 0;
    std::bitset<64> Exits;  // codes that end the menu besides 11, 48 and 50
    std::string Footer;     // "PUD" asks for the page indicator
    int Hint_Mode = 0;      // 1: the key hint line on the message line
};

// What the engine reads and hands back; the caller keeps it to open the
// menu again at the same place.
struct Menu_Place {
    int Box_Row = 0;  // computed on the first page of a call
    int Box_Col = 0;
    int First = 0;      // first entry shown; 0: the page of the selection
    int Selection = 0;  // in: entry to highlight first; out: entry highlighted at the end
};

// Shows the menu and lets the user choose. Key_Code tells how it was left:
// 50 (Enter or a hot letter), 11 (Esc), 48 (a key in Exit_Keys) or one of
// the Exits. The view block, the cursor shape and the screen are restored.
void Menu_Engine(const Menu_Request& request, Menu_Place& place);

// A black drop shadow along the bottom and right edges of the current view.
void Draw_View_Shadow();

// Moves Cur one step in a grid of Rows x Cols filled row by row with Max
// items (key codes 37 up, 38 down, 39 left, 40 right; others stay), and
// gives its row and column after the move.
void Move_In_Grid(int Key, int Rows, int Cols, int Max, int& Cur, int& Row, int& Col);

// The key hint line a menu shows when Hint_Mode is 1.
std::string Menu_Hint_Line();

}  // namespace toolkit::entry
