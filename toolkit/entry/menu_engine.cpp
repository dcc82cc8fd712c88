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

std::string Escape(uint8_t attr) { return std::string{'\0', static_cast<char>(attr)}; }

// The working data of one Menu_Engine call.
class Menu_Call {
public:
    Menu_Call(const Menu_Request& request, Menu_Place& menu_place) : req(request), place(menu_place) {}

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
    bool Bar_On_First_Row() const { return Pos <= cols; }

    const Menu_Request& req;
    Menu_Place& place;
    int count = 0;
    int cols = 1;
    int W = 0;
    int box_width = 0;
    int box_height = 0;
    int cols_shown = 1;
    int per_page = 1;
    bool paged = false;
    int First = 1;
    int Pos = 1;
    int Delta = 0;
    int avail = 1;
    int rows_used = 1;
    bool letter_search_pending = false;
    bool shadow_drawn = false;
    std::vector<uint8_t> hot_letters;  // this page's, by cell (0: none)
    std::array<uint8_t, pc::Screen_Bytes> image{};
};

void Menu_Call::Prepare() {
    count = static_cast<int>(req.Entries.size());
    cols = std::clamp(req.Cols, 1, Max_Menu_Columns);
    int widest = 0;
    for (const std::string& entry : req.Entries) widest = std::max(widest, scr::TextLen(entry));
    W = widest;
    if (req.Hot_Style == Hot_Digit_Labels || req.Hot_Style == Hot_Letter_Labels) W += 3;
    if (req.Footer == Page_Indicator_Footer && W < 10 / cols) W = 10 / cols;
    W += 2;
    // A labelled entry near the longest size would make the box wider than
    // the screen: one column then takes the screen's width and is cut to fit.
    W = std::min(W, Max_Cell_Width);
    if (cols * W + 2 > 80) cols = std::max(1, 79 / W);
    box_width = cols * W + 2;
    cols_shown = std::min(cols, count);
    per_page = Menu_Page_Rows * cols_shown;
    paged = per_page < count;
    if (!paged) per_page = count;

    int selection = place.Selection % (count + 1);
    if (selection <= 0) selection = 1;
    place.Selection = selection;
    First = place.First != 0 ? place.First : (selection - 1) / per_page * per_page + 1;
    Pos = selection - First + 1;
    Delta = 0;
}

// Text of a cell (1-based within the page), with its hot letter marked.
std::string Menu_Call::Cell_Text(int cell, uint8_t& hot) const {
    hot = 0;
    const int entry = First + cell - 1;
    if (cell > avail || entry > count) return "";
    std::string text = req.Entries[static_cast<std::size_t>(entry - 1)];
    std::size_t hot_at = std::string::npos;
    switch (req.Hot_Style) {
        case Hot_First_Capital: {
            const std::string visible = scr::Visible_Text(text);
            std::size_t n = visible.find_first_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ");
            if (n == std::string::npos) n = 0;
            hot_at = scr::Coded_Index(text, n);
            break;
        }
        case Hot_First_Char: hot_at = scr::Coded_Index(text, 0); break;
        case Hot_Digit_Labels:
        case Hot_Letter_Labels:
            text =
                std::string(1, static_cast<char>((req.Hot_Style == Hot_Digit_Labels ? 47 : 64) + cell)) + ": " + text;
            hot_at = 0;
            break;
        default: break;
    }
    if (hot_at == std::string::npos) return text;
    hot = static_cast<uint8_t>(text[hot_at]);
    return text.substr(0, hot_at) + Escape(req.Hot_Attr) + text[hot_at] + Escape(req.Text_Attr) +
           text.substr(hot_at + 1);
}

std::string Menu_Call::Page_Indicator() const {
    if (req.Footer != Page_Indicator_Footer) return "";
    const bool above = First > 1;
    const bool below = First + avail - 1 < count;
    if (above && below) return "PgUp/PgDn";
    if (above) return "PgUp";
    if (below) return "PgDn";
    return "";
}

// The page's rows of cells, each padded to the cell width, and the page's
// hot letters by cell.
std::vector<std::string> Menu_Call::Page_Rows(int visible_rows) {
    std::vector<std::string> rows(static_cast<std::size_t>(visible_rows));
    hot_letters.assign(static_cast<std::size_t>(visible_rows * cols) + 1, 0);
    for (int r = 1; r <= visible_rows; ++r) {
        std::string& row = rows[static_cast<std::size_t>(r - 1)];
        for (int c = 1; c <= cols; ++c) {
            const int cell = (r - 1) * cols + c;
            const int cell_width = c == cols ? W - 2 : W;
            const std::string text =
                scr::Cut_Visible(Cell_Text(cell, hot_letters[static_cast<std::size_t>(cell)]), cell_width);
            const int pad = cell_width - scr::TextLen(text);
            row += text + std::string(static_cast<std::size_t>(std::max(0, pad)), ' ');
        }
    }
    return rows;
}

void Menu_Call::Show_Page_Box(bool first_pass) {
    const int cols_used = std::min(avail, cols_shown);
    rows_used = (avail - 1) / cols_used + 1;
    const int visible_rows = First == 1 ? rows_used : Menu_Page_Rows;
    box_height = visible_rows + 2;

    const std::vector<std::string> rows = Page_Rows(visible_rows);
    int16_t width = static_cast<int16_t>(box_width);
    uint16_t size = 0;
    scr::Build_Box_Image(rows, Box_Frame_Style, ' ', req.Frame_Attr, req.Text_Attr, "", Page_Indicator(), 0,
                         req.Footer_Attr, width, size, image.data());
    if (first_pass)
        scr::Place_Box(box_height, box_width, 24, 80, 1, 1, req.Row, req.Column, req.Width, place.Box_Row,
                       place.Box_Col);
    Point_View_At_Box();
}

// The view shows the whole box image at the box's place.
void Menu_Call::Point_View_At_Box() {
    scr::View.View_Top = static_cast<int16_t>(place.Box_Row);
    scr::View.View_Left = static_cast<int16_t>(place.Box_Col);
    scr::View.Image_Width = static_cast<int16_t>(box_width);
    scr::View.View_Rows = static_cast<int16_t>(box_height);
    scr::View.Head_Rows = 0;
    scr::View.Foot_Rows = 0;
    scr::View.Image_Seg = image.data();
    scr::View.Body_Ofs = 0;
    scr::View.Body_Lines = static_cast<int16_t>(box_height);
}

void Menu_Call::Letter_Search() {
    const auto first_capital = [&](int entry) {
        const std::string visible = scr::Visible_Text(req.Entries[static_cast<std::size_t>(entry - 1)]);
        return visible.empty() ? uint8_t{0} : scr::Capital(static_cast<uint8_t>(visible[0]));
    };
    const uint8_t wanted = scr::Keys.Key_Char;
    int& selection = place.Selection;
    if (selection < count && first_capital(selection + 1) == wanted) {
        ++selection;
    } else {
        for (int entry = 1; entry <= count; ++entry) {
            if (first_capital(entry) == wanted) {
                selection = entry;
                break;
            }
        }
    }
    if (selection < First || selection > First + avail - 1) Delta = selection - First;
    letter_search_pending = true;
}

bool Menu_Call::Page_Loop_Step(bool first_pass) {
    First += Delta;
    Delta = 0;
    if (First < 1) First = 1;
    if (First > count) First = (count - 1) / per_page * per_page + 1;
    avail = std::min(count - First + 1, per_page);
    if (letter_search_pending) Pos = place.Selection - First + 1;
    letter_search_pending = false;
    Pos = std::min(Pos, avail);

    Show_Page_Box(first_pass);
    Menu_Select();
    place.Selection = First + Pos - 1;

    const uint8_t code = scr::Keys.Key_Code;
    if (req.Exits.test(code) || code == scr::Code_Exit || code == scr::Code_Caught || code == scr::Code_Enter)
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
            if (First <= count - per_page) Delta = cols_shown;
            break;
        case scr::Code_Page_Down:
            if (First <= count - per_page) Delta = per_page;
            break;
        case scr::Code_Up: Delta = -cols_shown; break;
        case scr::Code_Page_Up: Delta = -per_page; break;
        default: break;
    }
}

void Menu_Call::Move_Bar(int key) {
    int bar_row = 0;
    int bar_col = 0;
    Move_In_Grid(key, rows_used, cols, avail, Pos, bar_row, bar_col);
    scr::Show_View(1);
    if (!shadow_drawn && scr::View.View_Shadow) Draw_View_Shadow();
    shadow_drawn = true;
    scr::Fill_Row_Attr(place.Box_Row + bar_row, place.Box_Col + (bar_col - 1) * W + 1, W, req.Bar_Attr);
}

bool Menu_Call::Pick_Hot_Letter() {
    const uint8_t typed = scr::Keys.Key_Char;
    for (const uint8_t wanted : {typed, scr::Capital(typed)}) {
        for (int cell = 1; cell <= avail; ++cell) {
            if (hot_letters[static_cast<std::size_t>(cell)] != 0 &&
                hot_letters[static_cast<std::size_t>(cell)] == wanted) {
                Pos = cell;
                Move_Bar(0);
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
    if (req.Exits.test(code)) return true;
    if (code == scr::Code_Character && scr::Keys.Key_Char == ' ') code = scr::Code_Down;
    switch (code) {
        case scr::Code_Character:
            if (req.Hot_Style == Hot_Letter_Search) {
                scr::Keys.Key_Char = scr::Capital(scr::Keys.Key_Char);
                return true;
            }
            return Pick_Hot_Letter();
        case scr::Code_Left:
        case scr::Code_Right: Move_Bar(code); return false;
        case scr::Code_Up:
            if (paged && Bar_On_First_Row()) return true;
            Move_Bar(code);
            return false;
        case scr::Code_Down:
            if (paged && Pos + cols > avail) return true;
            Move_Bar(code);
            return false;
        case scr::Code_Page_Up:
        case scr::Code_Page_Down: return paged;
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

    if (req.Hint_Mode == 1) {
        scr::Messages.Message = Menu_Hint_Line();
        scr::Show_Status();
    }
    // A position left over from another page may lie outside this one.
    Pos = Pos < 1 ? 1 : Pos % (avail + 1);
    if (Pos == 0) Pos = 1;
    shadow_drawn = false;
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
    std::array<uint8_t, pc::Screen_Bytes> saved_screen{};
    scr::Move_Block(scr::Screen_Address(), saved_screen.data(), pc::Screen_Bytes);

    Prepare();
    bool first_pass = true;
    while (!Page_Loop_Step(first_pass)) first_pass = false;
    place.First = First;

    scr::Move_Block(saved_screen.data(), scr::Screen_Address(), pc::Screen_Bytes);
    scr::Set_Cursor(saved_cursor);
}

}  // namespace

std::string Menu_Hint_Line() {
    const std::string mark(2, '\0');
    return " " + mark + "\x11-\x18\x19-\x10" + mark + "-Move bar  " + mark + "\x11\xD9" + mark + "-Select  " + mark +
           "Esc" + mark + "-Exit";
}

void Menu_Engine(const Menu_Request& request, Menu_Place& place) {
    if (request.Entries.empty()) return;
    Menu_Call call(request, place);
    call.Run();
}

void Draw_View_Shadow() {
    const scr::View_Block& v = scr::View;
    int below = v.View_Top + v.View_Rows + v.Foot_Rows;
    const int right = v.View_Left + v.Image_Width;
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
    const int T = (Rows - 1) * Cols;
    const auto column_of = [Cols](int cur) { return cur % Cols == 0 ? Cols : cur % Cols; };
    switch (Key) {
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
                Cur += T;
                if (Cur > Max) Cur -= Cols;
            } else {
                Cur -= Cols;
            }
            break;
        case scr::Code_Down:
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
