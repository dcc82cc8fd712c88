/*
 * Opens menus on a virtual screen, plays key scripts into them and checks the box, the bar, the
 * chosen entry and the leaving code. A test fills the request through Menu, adjusts its options,
 * and calls Run, which queues the script and runs the engine until a key closes the box. What the
 * menu looked like while open is read from snapshots the script takes by name, because the engine
 * puts the screen back before it returns; the result is read from place and the key code. Loops
 * over several cases call SetUp again to start each from a reset machine.
 */
#include "toolkit/entry/menu_engine.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "menu_test_support.h"

namespace {

using namespace menu_test;

// All five differ, so the attribute of a cell tells which part of the menu drew it.
constexpr uint8_t Frame = 0x1F, Text = 0x17, Bar = 0x70, Hot = 0x1E, Footer = 0x1B;

// Gives "E01", "E02" and so on. The two digits keep names at three characters up to 99, which the
// expected screen rows rely on.
std::vector<std::string> Numbered(int count, char letter = 'E') {
    std::vector<std::string> entries;
    for (int i = 1; i <= count; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "%c%02d", letter, i);
        entries.emplace_back(name);
    }
    return entries;
}

class Menu_Test : public Menu_Fixture {
protected:
    // Kept in the fixture so that the list outlives the call to Menu that set it.
    std::vector<std::string> entries;
    entry::Menu_Request request;
    // Carries the selection in and out, and reports the first visible entry and the corner of the
    // box. Menu does not clear it, so a test that opens a second menu from scratch assigns an
    // empty one.
    entry::Menu_Place place;

    // Row, column and width describe the field the menu belongs to, not the box: a field at column
    // 10 with width 3 has a box beside it from column 13. Since the request starts afresh here,
    // Hot_Style, Exits and Hint_Mode must be set after this call.
    void Menu(std::vector<std::string> list, int row, int column, int width = 3, int cols = 1) {
        entries = std::move(list);
        request = {};
        request.Entries = entries;
        request.Cols = cols;
        request.Frame_Attr = Frame;
        request.Text_Attr = Text;
        request.Bar_Attr = Bar;
        request.Hot_Attr = Hot;
        request.Footer_Attr = Footer;
        request.Row = row;
        request.Column = column;
        request.Width = width;
        // The page keys are named in the footer when the entries exceed one page. With 22 rows to
        // a page, 30 entries in one column do and 7 in three columns do not.
        request.Footer = cols * entry::Menu_Page_Rows < static_cast<int>(entries.size()) ? "PUD" : "";
    }
    // The script has to be queued first, as the engine reads its keys before it returns. Of place
    // just the selection is set; the rest stays from an earlier run.
    void Run(std::string_view script, int selection = 1) {
        Script(script);
        place.Selection = selection;
        entry::Menu_Engine(request, place);
    }
    // True when cells first..last of the row carry attr.
    static bool Attr_Run(const Screen_Image& s, int row, int first, int last, uint8_t attr) {
        for (int col = first; col <= last; ++col)
            if (s.Attr_At(col, row) != attr) return false;
        return true;
    }
};

// The grid is 1 2 3 / 4 5 6 / 7, with codes 37 up, 38 down, 39 left and 40 right. Up from 2 would
// land on 8 in the last row, which does not exist, so it goes one row higher, to 5.
TEST(Move_In_Grid, ThreeColumnsSevenItems) {
    struct Case {
        int key, from, to, row, col;
    } cases[] = {
        {40, 7, 7, 3, 1},                    // Right on the short last row's only item stays
        {38, 5, 2, 1, 2},                    // Down past the short row goes to the first row
        {39, 4, 6, 2, 3},                    // Left in column 1 goes to the row's end
        {39, 7, 7, 3, 1},                    // ... at most the last item
        {40, 3, 1, 1, 1},                    // Right in the last column goes to the row's start
        {40, 5, 6, 2, 3}, {37, 1, 7, 3, 1},  // Up in the first row: same column, last row
        {37, 2, 5, 2, 2},                    // ... less a row when the last row is short there
        {37, 6, 3, 1, 3}, {38, 7, 1, 1, 1},  // Down in the last row: first row
        {38, 1, 4, 2, 1}, {0, 5, 5, 2, 2},   // no key: no move
    };
    for (const Case& c : cases) {
        // Row and column start at 0 to show that they are worked out from the resulting item, even
        // for key 0, which moves nothing: item 5 gives row 2, column 2.
        int cur = c.from, row = 0, col = 0;
        entry::Move_In_Grid(c.key, 3, 3, 7, cur, row, col);
        EXPECT_EQ(cur, c.to) << "key " << c.key << " from " << c.from;
        EXPECT_EQ(row, c.row) << "key " << c.key << " from " << c.from;
        EXPECT_EQ(col, c.col) << "key " << c.key << " from " << c.from;
    }
}

// Two entries and the frame take four rows. Below a field on row 16 they fit on rows 17 to 20;
// below row 22 they would run to row 26, so the box goes above, on rows 18 to 21.
TEST_F(Menu_Test, TwoChoiceBoxNextToTheField) {
    struct Case {
        int field_row, top;
    } cases[] = {{16, 17}, {22, 18}};
    for (const Case& c : cases) {
        SetUp();
        // 80 columns by 25 rows, with a character and an attribute byte for each cell. Taken after
        // SetUp, so the closing comparison covers colours as well as text.
        const std::vector<uint8_t> before(scr::Screen_Address(), scr::Screen_Address() + 4000);
        Menu({"AND", "OR"}, c.field_row, 47);
        Run("snapshot open Enter");
        const Screen_Image& s = Snap("open");
        const int top = c.top;
        EXPECT_EQ(s.Text_At(47, top, 7), "┌─────┐") << c.field_row;
        EXPECT_EQ(s.Text_At(47, top + 1, 7), "│ AND │");
        EXPECT_EQ(s.Text_At(47, top + 2, 7), "│ OR  │");
        EXPECT_EQ(s.Text_At(47, top + 3, 7), "└─────┘");  // no page indicator
        EXPECT_EQ(s.Char_At(46, top + 1), ' ');
        EXPECT_EQ(s.Char_At(54, top + 1), ' ');
        // The bar fills the inside of the frame, including the blank on either side of the entry.
        EXPECT_TRUE(Attr_Run(s, top + 1, 48, 52, Bar));
        EXPECT_TRUE(Attr_Run(s, top + 2, 48, 52, Text));
        EXPECT_EQ(s.Attr_At(47, top), Frame);
        EXPECT_TRUE(s.Cursor_Hidden());
        EXPECT_EQ(place.Box_Row, top);
        EXPECT_EQ(place.Box_Col, 47);
        EXPECT_EQ(Code(), 50);
        EXPECT_EQ(place.Selection, 1);
        EXPECT_EQ(std::vector<uint8_t>(scr::Screen_Address(), scr::Screen_Address() + 4000), before);
    }
}

// The box starts at column 1 although the field is at column 40, since nothing narrower than the
// screen would do. Of the 76 cells inside, the label takes three, which leaves 73 for the text.
TEST_F(Menu_Test, LabelledLongestEntriesKeepTheBoxOnTheScreen) {
    // A label and two blanks around a 76-character entry need 81 cells: the box
    // takes the screen's whole width and the entry is cut to the 76 that fit.
    const std::string longest(76, 'x');
    for (const uint8_t style : {entry::Hot_Digit_Labels, entry::Hot_Letter_Labels}) {
        SetUp();
        place = {};
        Menu({longest, "short"}, 3, 40);
        request.Hot_Style = style;
        Run("snapshot open Down snapshot down Enter");
        const Screen_Image& open = Snap("open");
        EXPECT_EQ(place.Box_Col, 1) << int(style);
        // Raw code page 437 bytes, here the upper left corner of a single-line frame; Text_At is
        // compared with the same characters written as text.
        EXPECT_EQ(open.Char_At(1, 4), 0xDA) << int(style);
        EXPECT_EQ(open.Char_At(80, 4), 0xBF) << int(style);
        // Digit labels count from 0 and letter labels from A, so the first entry is "0" or "A".
        const char label = style == entry::Hot_Digit_Labels ? '0' : 'A';
        EXPECT_EQ(open.Text_At(1, 5, 80), "│ " + std::string(1, label) + ": " + std::string(73, 'x') + " │")
            << int(style);
        EXPECT_EQ(open.Char_At(80, 6), 0xB3) << int(style);
        EXPECT_TRUE(Attr_Run(Snap("down"), 6, 2, 79, Bar)) << int(style);
        EXPECT_EQ(Snap("down").Attr_At(80, 6), Frame) << int(style);
        EXPECT_EQ(place.Selection, 2) << int(style);
    }
}

// With the field on row 1 a 24-row box fits neither below nor above, so it stands beside it. The
// inside is 12 cells wide although the entries need 5, which leaves room for the PgUp/PgDn mark.
// Going down from entry 22 moves the list by one row and keeps the bar on the bottom row, while
// PgDn moves by a whole page to entry 23.
TEST_F(Menu_Test, ThirtyEntriesScrollByRowAndByPage) {
    Menu(Numbered(30), 1, 10);
    Run("snapshot first Down*21 snapshot on22 Down snapshot scrolled Enter");
    // A 24-row box beside the field: rows 1-24, columns 13-26.
    const Screen_Image& first = Snap("first");
    EXPECT_EQ(first.Text_At(13, 1, 14), "┌────────────┐");
    EXPECT_EQ(first.Text_At(13, 2, 14), "│ E01        │");
    EXPECT_EQ(first.Text_At(13, 23, 14), "│ E22        │");
    EXPECT_EQ(first.Text_At(13, 24, 14), "└─── PgDn ───┘");
    EXPECT_EQ(first.Attr_At(18, 24), Footer);
    EXPECT_TRUE(Attr_Run(first, 2, 14, 25, Bar));

    EXPECT_TRUE(Attr_Run(Snap("on22"), 23, 14, 25, Bar));
    const Screen_Image& scrolled = Snap("scrolled");
    EXPECT_EQ(scrolled.Text_At(13, 2, 14), "│ E02        │");
    EXPECT_EQ(scrolled.Text_At(13, 23, 14), "│ E23        │");
    EXPECT_TRUE(Attr_Run(scrolled, 23, 14, 25, Bar));
    EXPECT_EQ(scrolled.Text_At(13, 24, 14), "└ PgUp/PgDn ─┘");
    EXPECT_EQ(place.Selection, 23);
    EXPECT_EQ(place.First, 2);

    // The first run left First at 2, so place is emptied as well before the second one.
    SetUp();
    place = {};
    Menu(Numbered(30), 1, 10);
    Run("PgDn snapshot page2 Enter");
    const Screen_Image& page2 = Snap("page2");
    EXPECT_EQ(page2.Text_At(13, 2, 14), "│ E23        │");
    EXPECT_EQ(page2.Text_At(13, 9, 14), "│ E30        │");
    // The last page holds eight entries, 23 to 30, and the box keeps its height with blank rows
    // below them.
    EXPECT_EQ(page2.Text_At(13, 10, 14), "│            │");
    EXPECT_EQ(page2.Text_At(13, 23, 14), "│            │");
    EXPECT_EQ(page2.Text_At(13, 24, 14), "└─── PgUp ───┘");
    EXPECT_EQ(place.Selection, 23);
    EXPECT_EQ(place.First, 23);
}

// One walk through a menu: the selection passed in, the keys, and the entry and first visible
// entry expected when Enter closes it.
struct Walk_Case {
    const char* name;
    int count;
    int cols;
    const char* script;
    int selection_in;
    int selection;
    int first;
};

void PrintTo(const Walk_Case& c, std::ostream* os) { *os << c.name; }

class Menu_Walk : public Menu_Test, public ::testing::WithParamInterface<Walk_Case> {};

// Looks at the result alone; the drawing is covered by the tests around it.
TEST_P(Menu_Walk, EndsOnTheEntry) {
    const Walk_Case& c = GetParam();
    Menu(Numbered(c.count), 3, 10, 3, c.cols);
    Run(c.script, c.selection_in);
    EXPECT_EQ(Code(), 50);
    EXPECT_EQ(place.Selection, c.selection);
    EXPECT_EQ(place.First, c.first);
}

// A menu of one page wraps at its ends, a paged one stops there. The incoming selection is taken
// modulo the count plus one, with 0 meaning the first: for three entries 4 gives 0 and so entry 1,
// and 6 gives 2. In the paged grid 21 times Down leads from 1 to 43, Right to 44, and Down to 46
// in row 23, so the page moves one row and starts at entry 3.
INSTANTIATE_TEST_SUITE_P(
    Keys, Menu_Walk,
    ::testing::Values(Walk_Case{"PagedUpOnFirstEntryStays", 30, 1, "Up Enter", 1, 1, 1},
                      Walk_Case{"PagedDownOnLastEntryStays", 30, 1, "PgDn Down*7 Down Enter", 1, 30, 23},
                      Walk_Case{"PagedPgUpBack", 30, 1, "PgDn PgUp Enter", 1, 1, 1},
                      Walk_Case{"PagedScrollUpByRow", 30, 1, "Down*22 Up*22 Enter", 1, 1, 1},
                      Walk_Case{"OnePageUpWraps", 3, 1, "Up Enter", 1, 3, 1},
                      Walk_Case{"OnePageDownWraps", 3, 1, "Down*3 Enter", 1, 1, 1},
                      Walk_Case{"SpaceIsDown", 3, 1, "Space \" \" Enter", 1, 3, 1},
                      Walk_Case{"OtherKeysIgnored", 3, 1, "F2 Home \"?\" Enter", 1, 1, 1},
                      Walk_Case{"SelectionZeroIsFirst", 3, 1, "Enter", 0, 1, 1},
                      Walk_Case{"SelectionCountPlusOneIsFirst", 3, 1, "Enter", 4, 1, 1},
                      Walk_Case{"SelectionTakenModulo", 3, 1, "Enter", 6, 2, 1},
                      Walk_Case{"SelectionOnSecondPage", 30, 1, "Enter", 25, 25, 23},
                      Walk_Case{"GridDownRight", 7, 3, "Down Right Enter", 1, 5, 1},
                      Walk_Case{"GridDownPastShortRow", 7, 3, "Down Right Down Enter", 1, 2, 1},
                      Walk_Case{"GridPagedScrollsByRow", 50, 2, "Down*21 Right Down Enter", 1, 46, 3}),
    [](const auto& test_info) { return std::string(test_info.param.name); });

TEST_F(Menu_Test, GridLayoutAndBar) {
    Menu(Numbered(7), 3, 10, 3, 3);
    Run("Down Right snapshot on5 Enter");
    const Screen_Image& s = Snap("on5");
    // Cells of 5 (three characters and two blanks), the last of a row 3 wide.
    EXPECT_EQ(s.Text_At(10, 4, 17), "┌───────────────┐");
    EXPECT_EQ(s.Text_At(10, 5, 17), "│ E01  E02  E03 │");
    EXPECT_EQ(s.Text_At(10, 6, 17), "│ E04  E05  E06 │");
    EXPECT_EQ(s.Text_At(10, 7, 17), "│ E07           │");
    EXPECT_EQ(s.Text_At(10, 8, 17), "└───────────────┘");
    // The text of E05 stands in columns 17 to 19, and the bar reaches one blank further on both
    // sides without touching the neighbouring cells.
    EXPECT_TRUE(Attr_Run(s, 6, 16, 20, Bar));
    EXPECT_EQ(s.Attr_At(15, 6), Text);
    EXPECT_EQ(s.Attr_At(21, 6), Text);
}

// The scripts of most cases have no Enter, because a hot letter both chooses its entry and closes
// the menu.
struct Hot_Case {
    const char* name;
    uint8_t style;
    std::vector<std::string> entries;
    const char* script;
    int selection;
    std::string second_row;  // the second entry's row inside the frame (the bar is on the first)
    int hot_col;             // screen column of its hot letter (0: none)
};

void PrintTo(const Hot_Case& c, std::ostream* os) { *os << c.name; }

class Menu_Hot_Letters : public Menu_Test, public ::testing::WithParamInterface<Hot_Case> {};

// The field is on row 3, so the box starts on row 4 and the second entry is on row 6, with its
// text from column 12.
TEST_P(Menu_Hot_Letters, LetterPicksItsEntry) {
    const Hot_Case& c = GetParam();
    Menu(c.entries, 3, 10);
    request.Hot_Style = c.style;
    Run(std::string("snapshot open ") + c.script);
    const Screen_Image& s = Snap("open");
    EXPECT_EQ(s.Text_At(12, 6, static_cast<int>(c.second_row.size())), c.second_row);
    for (int col = 12; col < 12 + static_cast<int>(c.second_row.size()); ++col) {
        const uint8_t attr = s.Attr_At(col, 6);
        // With hot_col 0 no column matches, so the whole row must be free of the hot attribute.
        if (col == c.hot_col)
            EXPECT_EQ(attr, Hot) << col;
        else
            EXPECT_NE(attr, Hot) << col;
    }
    EXPECT_EQ(Code(), 50);
    EXPECT_EQ(place.Selection, c.selection);
}

// The hot letter of "save As" is its first capital, in column 12 + 5 = 17, and a small 'a' finds
// it too. "exit" has no capital, so its first character serves. Digit labels start at 0, which
// makes "2" the third entry. A letter that belongs to no entry leaves the menu open.
INSTANTIATE_TEST_SUITE_P(
    Styles, Menu_Hot_Letters,
    ::testing::Values(Hot_Case{"LetterLabels", 4, {"One", "Two", "Six"}, "\"b\"", 2, "B: Two", 12},
                      Hot_Case{"DigitLabels", 3, {"One", "Two", "Six"}, "\"2\"", 3, "1: Two", 12},
                      Hot_Case{"FirstCapital", 1, {"exit", "save As", "x"}, "\"a\"", 2, "save As", 17},
                      Hot_Case{
                          "FirstCapitalFallsBackToFirstChar", 1, {"exit", "save As", "x"}, "\"e\"", 1, "save As", 17},
                      Hot_Case{"SmallLetterMatchesFirst", 1, {"exit", "save As", "x"}, "\"x\"", 3, "save As", 17},
                      Hot_Case{"FirstChar", 2, {"alpha", "Beta"}, "\"b\"", 2, "Beta", 12},
                      Hot_Case{"UnknownLetterDoesNothing", 4, {"One", "Two"}, "\"q\" Down Enter", 2, "B: Two", 12},
                      Hot_Case{"NoStyleNoLetters", 0, {"One", "Two"}, "\"t\" Enter", 1, "Two", 0}),
    [](const auto& test_info) { return std::string(test_info.param.name); });

// Here a letter just moves the bar, and Enter is still needed. The entry right after the bar is
// tried first, then the search starts from the top: a second 'd' on entry 4 finds 'e' next and
// comes back to 4, although entry 30 also begins with 'd'.
TEST_F(Menu_Test, LetterSearchAcrossPages) {
    std::vector<std::string> list;
    for (int i = 0; i < 30; ++i) list.push_back(std::string(1, static_cast<char>('a' + i % 26)) + "-item");
    struct Case {
        const char* script;
        int selection, first;
    } cases[] = {
        {"\"d\" Enter", 4, 1},       {"\"d\" \"e\" Enter", 5, 1},  // the next entry's letter: one down
        {"\"d\" \"d\" Enter", 4, 1},                               // no next 'd': the first from the top
        {"\"x\" Enter", 24, 24},                                   // off the page: the page starts there
        {"\"x\" \"a\" Enter", 1, 1}, {"\"?\" Enter", 1, 1},        // no such entry: stays
    };
    for (const Case& c : cases) {
        SetUp();
        place = {};
        Menu(list, 3, 10);
        request.Hot_Style = entry::Hot_Letter_Search;
        Run(c.script);
        EXPECT_EQ(place.Selection, c.selection) << c.script;
        EXPECT_EQ(place.First, c.first) << c.script;
        EXPECT_EQ(Code(), 50) << c.script;
    }
}

// Whatever key closes the menu, the selection reports where the bar stood. Right in a single
// column leaves if its code 40 is in Exits and otherwise does nothing. Esc gives 11, but once 11
// is among the general exit keys the code becomes 48 and Caught_Key holds the 11.
TEST_F(Menu_Test, WaysOut) {
    struct Case {
        const char* script;
        std::vector<int> exits;
        bool esc_in_exit_keys;
        uint8_t code;
        int selection;
    } cases[] = {
        {"Down Esc", {}, false, 11, 2},
        {"Down Right", {40}, false, 40, 2},
        {"Right Down Enter", {}, false, 50, 2},  // Right in one column stays
        {"F10", {1}, false, 1, 1},
        {"Down Esc", {}, true, 48, 2},
    };
    for (const Case& c : cases) {
        SetUp();
        place = {};
        Menu({"AND", "OR", "XOR"}, 3, 10);
        // Has to follow Menu, which empties the request, just as Exit_Keys has to be set after
        // SetUp.
        for (int code : c.exits) request.Exits.set(static_cast<std::size_t>(code));
        if (c.esc_in_exit_keys) scr::Keys.Exit_Keys.set(11);
        Run(c.script);
        EXPECT_EQ(Code(), c.code) << c.script;
        EXPECT_EQ(place.Selection, c.selection) << c.script;
        if (c.esc_in_exit_keys) {
            EXPECT_EQ(scr::Keys.Caught_Key, 11);
        }
    }
}

TEST_F(Menu_Test, RestoresWhatItChangedAndShowsTheHint) {
    uint8_t* screen = scr::Screen_Address();
    // Fills the screen with a digit pattern in an attribute the menu does not use, so that a cell
    // not put back shows up.
    for (int i = 0; i < 4000; i += 2) {
        screen[i] = static_cast<uint8_t>('0' + (i / 2) % 10);
        screen[i + 1] = 0x25;
    }
    const std::vector<uint8_t> before(screen, screen + 4000);
    static uint8_t form_image[160];
    // Recognisable values for the view, the message row and the cursor, to be compared after the
    // menu has closed.
    scr::View.View_Top = 3;
    scr::View.View_Left = 6;
    scr::View.Image_Width = 62;
    scr::View.View_Rows = 20;
    scr::View.Image_Seg = form_image;
    scr::View.Status_Attr = 0x31;
    scr::View.Status_Hilite_Attr = 0x3F;
    scr::Messages.Message_Row = 20;
    scr::Set_Cursor(0x0607);
    Menu({"AND", "OR"}, 10, 30);
    request.Hint_Mode = 1;
    Run("snapshot open Esc");

    const Screen_Image& s = Snap("open");
    const std::string hint = s.Row_Text(25);
    EXPECT_NE(hint.find("-Move bar  "), std::string::npos) << hint;
    EXPECT_NE(hint.find("-Select  Esc-Exit"), std::string::npos) << hint;
    int col = 0, row = 0;
    // The background is all digits, so the match can only come from the menu or its hint. The key
    // name is highlighted and the dash after it is not.
    ASSERT_TRUE(s.Find("Esc", col, row));
    EXPECT_EQ(s.Attr_At(col, 25), scr::View.Status_Hilite_Attr);
    EXPECT_EQ(s.Attr_At(col + 3, 25), scr::View.Status_Attr);
    EXPECT_EQ(s.Char_At(1, 20), '0' + (19 * 80) % 10);  // the message row moved to 25

    EXPECT_EQ(std::vector<uint8_t>(screen, screen + 4000), before);
    EXPECT_EQ(scr::View.View_Top, 3);
    EXPECT_EQ(scr::View.Image_Width, 62);
    EXPECT_EQ(scr::View.View_Rows, 20);
    EXPECT_EQ(scr::View.Image_Seg, form_image);
    EXPECT_EQ(scr::Keys.Arrow_Mode, 2);
    EXPECT_EQ(scr::Messages.Message_Row, 20);
    EXPECT_EQ(pc::Video().cursor_shape, 0x0607);
}

// The shadow is shifted one cell right and down. A view on rows 3 to 6 and columns 5 to 14 gets a
// band on row 7 from column 6, and one in column 15 from row 4 to 7. When the view ends on row 24
// there is no band below, and row 25 keeps its attributes.
TEST_F(Menu_Test, ViewShadow) {
    struct Case {
        int top, rows;
        bool band_below;
        int side_last_row;
    } cases[] = {{3, 4, true, 7}, {21, 4, false, 24}};
    for (const Case& c : cases) {
        SetUp();
        uint8_t* screen = scr::Screen_Address();
        for (int i = 0; i < 4000; i += 2) {
            screen[i] = 'x';
            screen[i + 1] = 0x1E;
        }
        scr::View.View_Top = static_cast<int16_t>(c.top);
        scr::View.View_Left = 5;
        scr::View.Image_Width = 10;
        scr::View.View_Rows = static_cast<int16_t>(c.rows);
        entry::Draw_View_Shadow();
        const int below = c.top + c.rows;
        const auto attr = [](int col, int row) { return scr::Screen_Cell(row, col)[1]; };
        const auto ch = [](int col, int row) { return *scr::Screen_Cell(row, col); };
        if (c.band_below) {
            EXPECT_EQ(attr(5, below), 0x1E);
            for (int col = 6; col <= 14; ++col) {
                EXPECT_EQ(attr(col, below), 0) << col;
                EXPECT_EQ(ch(col, below), ' ') << col;
            }
            EXPECT_EQ(attr(15, below), 0);  // the side band's last cell
            EXPECT_EQ(attr(16, below), 0x1E);
        } else {
            EXPECT_EQ(attr(6, 25), 0x1E);
        }
        EXPECT_EQ(attr(15, c.top), 0x1E);
        for (int row = c.top + 1; row <= c.side_last_row; ++row) EXPECT_EQ(attr(15, row), 0) << row;
        EXPECT_EQ(attr(15, c.side_last_row + 1), 0x1E);
    }
}

// The shadow follows the menu box and not the view set up before. Cells still at 0x07 show where
// it must not reach: below the box's first column and beside its top row.
TEST_F(Menu_Test, ShadowDrawnAroundTheMenuBox) {
    scr::View.View_Shadow = true;
    Menu({"AND", "OR"}, 16, 47);
    Run("snapshot open Enter");
    const Screen_Image& s = Snap("open");
    EXPECT_EQ(s.Attr_At(47, 21), 0x07);  // the box is rows 17-20, columns 47-53
    EXPECT_EQ(s.Attr_At(48, 21), 0x00);
    EXPECT_EQ(s.Attr_At(54, 21), 0x00);
    EXPECT_EQ(s.Attr_At(54, 17), 0x07);
    EXPECT_EQ(s.Attr_At(54, 18), 0x00);
}

}  // namespace
