/*
 * Runs a bar menu in a box over the screen and reports the entry the bar stood on. Menu_Engine
 * builds one Menu_Call, whose Run saves the screen, has Prepare fix the cell, column and page
 * sizes, and repeats Page_Loop_Step until a key ends the menu. A pass draws one page and lets
 * Menu_Select move the bar; a key that points beyond the page reaches Turn_Page, which leaves a
 * shift for the next pass to apply. The ending key stays in the shared scr::Keys, and Menu_Place
 * carries selection and first entry over to a later call.
 */
#include "toolkit/entry/menu_engine.h"

#include <algorithm>
#include <array>
#include <vector>

#include "platform/video.h"
#include "toolkit/saved_block.h"
#include "toolkit/screen/box_images.h"
#include "toolkit/screen/coded_strings.h"
#include "toolkit/screen/form_view.h"
#include "toolkit/screen/key_reader.h"
#include "toolkit/screen/messages.h"
#include "toolkit/screen/video_access.h"

namespace toolkit::entry {

namespace scr = toolkit::screen;

namespace {

constexpr int Box_Frame_Style = 1;
constexpr int Max_Cell_Width = pc::Screen_Width - 2;  // one cell and the frame fill the row

// The braces matter: with parentheses the zero would be taken as a repeat count and the string
// would come out empty.
std::string Escape(uint8_t attr) { return std::string{'\0', static_cast<char>(attr)}; }

// The working data of one Menu_Engine call.
class Menu_Call {
public:
    Menu_Call(const Menu_Request& request, Menu_Place& menu_place) : req_(request), place_(menu_place) {}

    void Run();

private:
    void Prepare();
    void Show_Page_Box(bool first_pass);
    std::vector<std::string> Page_Rows(int visible_rows);
    void Point_View_At_Box();
    std::string Cell_Text(int cell, uint8_t& hot) const;
    std::string Page_Indicator() const;
    bool Page_Loop_Step(bool first_pass);  // true when the menu ends
    void Turn_Page(uint8_t code);
    void Letter_Search();
    void Menu_Select();
    bool Select_Key();  // true when Menu_Select is done
    bool Pick_Hot_Letter();
    void Move_Bar(int key);
    bool Bar_On_First_Row() const { return pos_ <= cols_; }

    const Menu_Request& req_;
    Menu_Place& place_;
    int count_ = 0;
    int cols_ = 1;
    int cell_width_ = 0;
    int box_width_ = 0;
    int box_height_ = 0;
    int cols_shown_ = 1;
    int per_page_ = 1;
    bool paged_ = false;
    int first_ = 1;
    // 1-based cell within the page; the entry under the bar is first_ + pos_ - 1.
    int pos_ = 1;
    // Shift of first_ asked for by the last key; Page_Loop_Step applies it and sets it back to 0.
    int delta_ = 0;
    int avail_ = 1;
    int rows_used_ = 1;
    bool letter_search_pending_ = false;
    bool shadow_drawn_ = false;
    std::vector<uint8_t> hot_letters_;  // this page's, by cell (0: none)
    std::array<uint8_t, pc::Screen_Bytes> image_{};
};

void Menu_Call::Prepare() {
    count_ = static_cast<int>(req_.Entries.size());
    cols_ = std::clamp(req_.Cols, 1, Max_Menu_Columns);
    int widest = 0;
    for (const std::string& entry : req_.Entries) widest = std::max(widest, scr::TextLen(entry));
    cell_width_ = widest;
    if (req_.Hot_Style == Hot_Digit_Labels || req_.Hot_Style == Hot_Letter_Labels) cell_width_ += 3;
    if (req_.Footer == Page_Indicator_Footer && cell_width_ < 10 / cols_) cell_width_ = 10 / cols_;
    cell_width_ += 2;
    // A labelled entry near the longest size would make the box wider than
    // the screen: one column then takes the screen's width and is cut to fit.
    cell_width_ = std::min(cell_width_, Max_Cell_Width);
    // Drops columns until the box fits 80 cells: five columns of 20 would need 102, so 79 / 20
    // leaves three and a box of 62.
    if (cols_ * cell_width_ + 2 > 80) cols_ = std::max(1, 79 / cell_width_);
    box_width_ = cols_ * cell_width_ + 2;
    cols_shown_ = std::min(cols_, count_);
    per_page_ = Menu_Page_Rows * cols_shown_;
    paged_ = per_page_ < count_;
    if (!paged_) per_page_ = count_;

    // Wraps a stale selection into 1..count_: with 5 entries, 6 gives 0 and so becomes 1, while 8
    // becomes 2. Zero and negative remainders become 1 as well.
    int selection = place_.Selection % (count_ + 1);
    if (selection <= 0) selection = 1;
    place_.Selection = selection;
    // A nonzero First reopens the menu at the page position it was left at. With First 0 the page
    // holding the selection is computed: entry 25 at 20 a page gives 24 / 20 * 20 + 1 = 21, and
    // the bar starts on cell 5.
    first_ = place_.First != 0 ? place_.First : (selection - 1) / per_page_ * per_page_ + 1;
    pos_ = selection - first_ + 1;
    delta_ = 0;
}

// Text of a cell (1-based within the page), with its hot letter marked.
std::string Menu_Call::Cell_Text(int cell, uint8_t& hot) const {
    hot = 0;
    const int entry = first_ + cell - 1;
    if (cell > avail_ || entry > count_) return "";
    std::string text = req_.Entries[static_cast<std::size_t>(entry - 1)];
    std::size_t hot_at = std::string::npos;
    switch (req_.Hot_Style) {
        case Hot_First_Capital: {
            const std::string visible = scr::Visible_Text(text);
            std::size_t n = visible.find_first_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ");
            if (n == std::string::npos) n = 0;
            // The capital is looked for in the visible text, so its index must be mapped back to
            // the coded text, where escapes take up room too.
            hot_at = scr::Coded_Index(text, n);
            break;
        }
        case Hot_First_Char: hot_at = scr::Coded_Index(text, 0); break;
        case Hot_Digit_Labels:
        case Hot_Letter_Labels:
            // Labels count cells, not entries, so they start again on each page: cell 1 is "0" or
            // "A", cell 3 is "2" or "C".
            text =
                std::string(1, static_cast<char>((req_.Hot_Style == Hot_Digit_Labels ? 47 : 64) + cell)) + ": " + text;
            hot_at = 0;
            break;
        default: break;
    }
    if (hot_at == std::string::npos) return text;
    hot = static_cast<uint8_t>(text[hot_at]);
    return text.substr(0, hot_at) + Escape(req_.Hot_Attr) + text[hot_at] + Escape(req_.Text_Attr) +
           text.substr(hot_at + 1);
}

std::string Menu_Call::Page_Indicator() const {
    if (req_.Footer != Page_Indicator_Footer) return "";
    const bool above = first_ > 1;
    const bool below = first_ + avail_ - 1 < count_;
    if (above && below) return "PgUp/PgDn";
    if (above) return "PgUp";
    if (below) return "PgDn";
    return "";
}

// The page's rows of cells, each padded to the cell width, and the page's
// hot letters by cell.
std::vector<std::string> Menu_Call::Page_Rows(int visible_rows) {
    std::vector<std::string> rows(static_cast<std::size_t>(visible_rows));
    // Cells count from 1, so element 0 stays unused. Cells past the end of the list keep 0, which
    // Pick_Hot_Letter never matches.
    hot_letters_.assign(static_cast<std::size_t>(visible_rows * cols_) + 1, 0);
    for (int r = 1; r <= visible_rows; ++r) {
        std::string& row = rows[static_cast<std::size_t>(r - 1)];
        for (int c = 1; c <= cols_; ++c) {
            const int cell = (r - 1) * cols_ + c;
            const int cell_width = c == cols_ ? cell_width_ - 2 : cell_width_;
            const std::string text =
                scr::Cut_Visible(Cell_Text(cell, hot_letters_[static_cast<std::size_t>(cell)]), cell_width);
            const int pad = cell_width - scr::TextLen(text);
            row += text + std::string(static_cast<std::size_t>(std::max(0, pad)), ' ');
        }
    }
    return rows;
}

void Menu_Call::Show_Page_Box(bool first_pass) {
    const int cols_used = std::min(avail_, cols_shown_);
    rows_used_ = (avail_ - 1) / cols_used + 1;
    // Only the first page may shrink the box to its rows. In a paged menu that page is full
    // anyway, so the height stays the same from pass to pass, and a short last page covers the
    // rows of the page before it with blank cells.
    const int visible_rows = first_ == 1 ? rows_used_ : Menu_Page_Rows;
    box_height_ = visible_rows + 2;

    const std::vector<std::string> rows = Page_Rows(visible_rows);
    int16_t width = static_cast<int16_t>(box_width_);
    uint16_t size = 0;
    scr::Build_Box_Image(rows, Box_Frame_Style, ' ', req_.Frame_Attr, req_.Text_Attr, "", Page_Indicator(), 0,
                         req_.Footer_Attr, width, size, image_.data());
    if (first_pass)
        scr::Place_Box(box_height_, box_width_, 24, 80, 1, 1, req_.Row, req_.Column, req_.Width, place_.Box_Row,
                       place_.Box_Col);
    Point_View_At_Box();
}

// The view shows the whole box image at the box's place.
void Menu_Call::Point_View_At_Box() {
    scr::View.View_Top = static_cast<int16_t>(place_.Box_Row);
    scr::View.View_Left = static_cast<int16_t>(place_.Box_Col);
    scr::View.Image_Width = static_cast<int16_t>(box_width_);
    scr::View.View_Rows = static_cast<int16_t>(box_height_);
    scr::View.Head_Rows = 0;
    scr::View.Foot_Rows = 0;
    // The view points into this object's own buffer, so it must not be used after the Menu_Call is
    // gone.
    scr::View.Image_Seg = image_.data();
    scr::View.Body_Ofs = 0;
    scr::View.Body_Lines = static_cast<int16_t>(box_height_);
}

void Menu_Call::Letter_Search() {
    const auto first_capital = [&](int entry) {
        const std::string visible = scr::Visible_Text(req_.Entries[static_cast<std::size_t>(entry - 1)]);
        return visible.empty() ? uint8_t{0} : scr::Capital(static_cast<uint8_t>(visible[0]));
    };
    const uint8_t wanted = scr::Keys.Key_Char;
    int& selection = place_.Selection;
    // Trying the next entry first lets a repeated letter step through neighbours. With Copy,
    // Close, Delete and the bar on Copy, "C" goes to Close; a second "C" finds Delete next and so
    // starts from the top, back at Copy. Without a match the selection stays.
    if (selection < count_ && first_capital(selection + 1) == wanted) {
        ++selection;
    } else {
        for (int entry = 1; entry <= count_; ++entry) {
            if (first_capital(entry) == wanted) {
                selection = entry;
                break;
            }
        }
    }
    // An entry outside the page becomes the first one of the new page: with first_ 1 and entry 14
    // found, the shift is 13.
    if (selection < first_ || selection > first_ + avail_ - 1) delta_ = selection - first_;
    letter_search_pending_ = true;
}

bool Menu_Call::Page_Loop_Step(bool first_pass) {
    first_ += delta_;
    delta_ = 0;
    if (first_ < 1) first_ = 1;
    // A First kept from a longer list can lie past the end; the start of the last page replaces
    // it, for example 41 for 45 entries at 20 a page. This keeps avail_ at 1 or more, which the
    // division in Show_Page_Box needs.
    if (first_ > count_) first_ = (count_ - 1) / per_page_ * per_page_ + 1;
    avail_ = std::min(count_ - first_ + 1, per_page_);
    if (letter_search_pending_) pos_ = place_.Selection - first_ + 1;
    letter_search_pending_ = false;
    pos_ = std::min(pos_, avail_);

    Show_Page_Box(first_pass);
    Menu_Select();
    place_.Selection = first_ + pos_ - 1;

    const uint8_t code = scr::Keys.Key_Code;
    if (req_.Exits.test(code) || code == scr::Code_Exit || code == scr::Code_Caught || code == scr::Code_Enter)
        return true;
    Turn_Page(code);
    return false;
}

// Where the next pass starts: Delta for a row or page key, or the entry a
// typed letter finds.
void Menu_Call::Turn_Page(uint8_t code) {
    switch (code) {
        case scr::Code_Character: Letter_Search(); break;
        case scr::Code_Down:
            // Moves on only while entries remain below the page. With 45 entries at 20 a page,
            // first_ 25 may still step to 26, which shows 26 to 45. The upward keys need no such
            // test, since Page_Loop_Step raises a first_ below 1.
            if (first_ <= count_ - per_page_) delta_ = cols_shown_;
            break;
        case scr::Code_Page_Down:
            if (first_ <= count_ - per_page_) delta_ = per_page_;
            break;
        case scr::Code_Up: delta_ = -cols_shown_; break;
        case scr::Code_Page_Up: delta_ = -per_page_; break;
        default: break;
    }
}

void Menu_Call::Move_Bar(int key) {
    int bar_row = 0;
    int bar_col = 0;
    Move_In_Grid(key, rows_used_, cols_, avail_, pos_, bar_row, bar_col);
    // Repainting the box wipes the old bar, so the new bar must be coloured afterwards. Key 0
    // moves nothing and just draws the bar where it is.
    scr::Show_View(1);
    if (!shadow_drawn_ && scr::View.View_Shadow) Draw_View_Shadow();
    shadow_drawn_ = true;
    scr::Fill_Row_Attr(place_.Box_Row + bar_row, place_.Box_Col + (bar_col - 1) * cell_width_ + 1, cell_width_,
                       req_.Bar_Attr);
}

bool Menu_Call::Pick_Hot_Letter() {
    const uint8_t typed = scr::Keys.Key_Char;
    // The exact character has priority over its capital, so "a" and "A" can mark different cells,
    // while a typed "o" still finds "O".
    for (const uint8_t wanted : {typed, scr::Capital(typed)}) {
        for (int cell = 1; cell <= avail_; ++cell) {
            if (hot_letters_[static_cast<std::size_t>(cell)] != 0 &&
                hot_letters_[static_cast<std::size_t>(cell)] == wanted) {
                pos_ = cell;
                Move_Bar(0);
                // The caller sees a hot letter as Enter, and Page_Loop_Step ends the menu on that
                // code.
                scr::Keys.Key_Code = scr::Code_Enter;
                return true;
            }
        }
    }
    return false;
}

bool Menu_Call::Select_Key() {
    scr::Get_Key();
    uint8_t& code = scr::Keys.Key_Code;
    // Tested before a space is turned into Down, so an exit set that holds the character code
    // receives the space itself. Since code is a reference, the change to Down also reaches
    // Page_Loop_Step and Turn_Page.
    if (req_.Exits.test(code)) return true;
    if (code == scr::Code_Character && scr::Keys.Key_Char == ' ') code = scr::Code_Down;
    switch (code) {
        case scr::Code_Character:
            if (req_.Hot_Style == Hot_Letter_Search) {
                scr::Keys.Key_Char = scr::Capital(scr::Keys.Key_Char);
                return true;
            }
            return Pick_Hot_Letter();
        case scr::Code_Left:
        case scr::Code_Right: Move_Bar(code); return false;
        case scr::Code_Up:
            if (paged_ && Bar_On_First_Row()) return true;
            Move_Bar(code);
            return false;
        case scr::Code_Down:
            // No cell lies below the bar, so a paged menu scrolls; an unpaged one lets
            // Move_In_Grid wrap to the top.
            if (paged_ && pos_ + cols_ > avail_) return true;
            Move_Bar(code);
            return false;
        case scr::Code_Page_Up:
        case scr::Code_Page_Down: return paged_;
        case scr::Code_Exit:
        case scr::Code_Caught:
        case scr::Code_Enter: return true;
        default: return false;
    }
}

void Menu_Call::Menu_Select() {
    const Saved_Block saved_view(scr::View);
    const Saved_Block saved_arrow_mode(scr::Keys.Arrow_Mode);
    const Saved_Block saved_message_row(scr::Messages.Message_Row);
    uint16_t saved_cursor = 0;
    scr::Get_Cursor_Shape(saved_cursor);
    scr::Set_Cursor(scr::Hidden_Cursor);
    scr::Keys.Arrow_Mode = 0;
    scr::Messages.Message_Row = 25;

    if (req_.Hint_Mode == 1) {
        scr::Messages.Message = Menu_Hint_Line();
        scr::Show_Status();
    }
    // A position left over from another page may lie outside this one.
    pos_ = pos_ < 1 ? 1 : pos_ % (avail_ + 1);
    if (pos_ == 0) pos_ = 1;
    shadow_drawn_ = false;
    Move_Bar(0);
    while (!Select_Key()) {
    }

    scr::Set_Cursor(saved_cursor);
}

void Menu_Call::Run() {
    const Saved_Block saved_view(scr::View);
    uint16_t saved_cursor = 0;
    scr::Get_Cursor_Shape(saved_cursor);
    scr::Set_Cursor(scr::Hidden_Cursor);
    // Taken before anything is drawn, so copying it back at the end removes box and shadow
    // together.
    std::array<uint8_t, pc::Screen_Bytes> saved_screen{};
    scr::Move_Block(scr::Screen_Address(), saved_screen.data(), pc::Screen_Bytes);

    Prepare();
    bool first_pass = true;
    while (!Page_Loop_Step(first_pass)) first_pass = false;
    place_.First = first_;

    scr::Move_Block(saved_screen.data(), scr::Screen_Address(), pc::Screen_Bytes);
    scr::Set_Cursor(saved_cursor);
}

}  // namespace

std::string Menu_Hint_Line() {
    // Built by count because a literal of zero bytes would end at its first one and give an empty
    // string.
    const std::string mark(2, '\0');
    return " " + mark + "\x11-\x18\x19-\x10" + mark + "-Move bar  " + mark + "\x11\xD9" + mark + "-Select  " + mark +
           "Esc" + mark + "-Exit";
}

void Menu_Engine(const Menu_Request& request, Menu_Place& place) {
    // An empty list leaves place and screen untouched; Prepare would otherwise divide by a page
    // size of 0.
    if (request.Entries.empty()) return;
    Menu_Call call(request, place);
    call.Run();
}

void Draw_View_Shadow() {
    const scr::View_Block& v = scr::View;
    int below = v.View_Top + v.View_Rows + v.Foot_Rows;
    const int right = v.View_Left + v.Image_Width;
    // below is the row just under the view: top 5 with 10 rows and no foot gives 15. Row 25 gets
    // no shadow, and the side shadow then stops at the view's last row.
    if (below < 25) {
        scr::Write_Coded(scr::Screen_Address(), 80, below, v.View_Left + 1, v.Image_Width - 1, std::string(2, '\0'));
    } else {
        below -= 1;
    }
    if (right <= 80) {
        for (int row = v.View_Top - v.Head_Rows + 1; row <= below; ++row) {
            uint8_t* cell = scr::Screen_Cell(row, right);
            cell[0] = ' ';
            cell[1] = 0;
        }
    }
}

void Move_In_Grid(int Key, int Rows, int Cols, int Max, int& Cur, int& Row, int& Col) {
    // Cells before the last row, so T + 1 starts that row. Rows must be the row count that Max
    // fills: 8 cells in 3 columns make 3 rows and T = 6, the grid used in the examples below.
    const int T = (Rows - 1) * Cols;
    const auto column_of = [Cols](int cur) { return cur % Cols == 0 ? Cols : cur % Cols; };
    switch (Key) {
        // From column 1 the bar wraps to the end of its row, cut to Max in a short last row: 4
        // goes to 6, but 7 goes to 8.
        case scr::Code_Left: Cur = column_of(Cur) == 1 ? std::min(Cur + Cols - 1, Max) : Cur - 1; break;
        case scr::Code_Right:
            if (column_of(Cur) == Cols)
                Cur -= Cols - 1;
            else if (Cur < Max)
                Cur += 1;
            else
                Cur = T + 1;
            break;
        case scr::Code_Up:
            if (Cur <= Cols) {
                // Wraps to the same column of the last row, or one row higher where that cell is
                // missing: 2 goes to 8, while 3 would reach 9 and goes to 6.
                Cur += T;
                if (Cur > Max) Cur -= Cols;
            } else {
                Cur -= Cols;
            }
            break;
        case scr::Code_Down:
            // The last row wraps to the top, 8 to 2. A cell above a gap in the last row wraps too:
            // 6 would reach 9, so it goes to 3.
            if (Cur > T)
                Cur -= T;
            else
                Cur = Cur + Cols > Max ? Cur + Cols - T : Cur + Cols;
            break;
        default: break;
    }
    Row = (Cur - 1) / Cols + 1;
    Col = column_of(Cur);
}

}  // namespace toolkit::entry
