/*
 * Lets the user pick and tag items from a list in a box that scrolls when it is too long.
 * Pick_List hands the packed items to a Pick_Session, which lays out the box, draws the first page
 * and then loops: read a key, call the hook, let Handle move the bar, tag or finish. Settings and
 * results live in Pick_Lists, where the caller finds the choice, last key and tags afterwards.
 * Start_Pick_List sets the defaults and needs the screen buffer already chosen by
 * Start_Fast_Write.
 */
#include "toolkit/windows/pick_list.h"

#include <algorithm>

#include "toolkit/windows/fast_write.h"
#include "toolkit/windows/input_keys.h"

namespace toolkit::windows {

namespace {

constexpr std::size_t Max_Item_Length = 80;

// One call of the list: its box, its page and the user's position in it.
class Pick_Session {
public:
    // The items are not copied, so the n slots of S + 1 bytes have to stay valid until Run
    // returns.
    Pick_Session(const uint8_t* items, uint16_t S, uint8_t n)
        : items_(items), stride_(std::size_t(S) + 1), capacity_(S), n_(n) {}

    void Run() {
        Lay_Out();
        Draw_Box(left_, top_, right_, bottom_, settings().Box_Fg, settings().Box_Bg, settings().Box_Style);
        Clear_Area(left_ + 1, top_ + 1, right_ - 1, bottom_ - 1, settings().Normal_Fg, settings().Normal_Bg);
        Draw_Page();
        bool done = false;
        uint8_t key = 0;
        while (!done) {
            key = Get_Input_Key();
            settings().Key_Hook(key, uint8_t(at_.current));
            done = Handle(key);
        }
        Pick_Lists.Pick_Last_Key = key;
        Pick_Lists.Pick_Tagged = tagged_;
        // Set whichever key ended the list, Esc included; Pick_Last_Key tells the cases apart.
        Pick_Lists.Pick_Choice = uint8_t(at_.current);
    }

private:
    static Pick_Settings& settings() { return Pick_Lists.Settings; }

    // Items count from 1. A slot is a length byte and its text; the length is held to the slot's
    // capacity, so that a larger length byte does not read into the next item.
    std::string Item(int i) const {
        const uint8_t* item = items_ + stride_ * std::size_t(i - 1);
        const std::size_t length = std::min({std::size_t(item[0]), capacity_, Max_Item_Length});
        return std::string(reinterpret_cast<const char*>(item + 1), length);
    }

    void Lay_Out() {
        width_ = settings().Item_Width;
        if (width_ == 0) {
            std::size_t longest = 0;
            for (int i = 1; i <= n_; ++i) longest = std::max(longest, Item(i).size());
            width_ = int(longest) + 1;
        }
        rows_ = settings().Visible_Rows != 0 ? settings().Visible_Rows : 10;
        rows_ = std::min(rows_, n_);
        const int position = settings().Horizontal_Position;
        if (position == 0) {
            // Two borders, two markers, the tag mark and a space surround the text, which makes
            // width_ + 6 columns. Width 20 gives columns 27 to 52.
            left_ = (80 - (width_ + 6)) / 2;
            right_ = left_ + width_ + 5;
        } else if (settings().Position_Is_Left_Edge) {
            left_ = position;
            right_ = left_ + width_ + 5;
        } else {
            right_ = position;
            left_ = right_ - (width_ + 5);
        }
        top_ = settings().Top_Row != 0 ? settings().Top_Row : 7;
        const int screen_rows = Input_Keys.Screen_Rows;
        // Top 20 with 10 rows would end at 31, so on 25 screen rows the bottom goes to 25 and 4
        // rows remain.
        if (top_ + rows_ + 1 > screen_rows) {
            bottom_ = screen_rows;
            rows_ = bottom_ - (top_ + 1);
        } else {
            bottom_ = top_ + rows_ + 1;
        }
        // Has to follow the cut above, as fewer rows can turn a list that fitted into one that
        // scrolls.
        scrolls_ = rows_ < n_;
    }

    void Draw_Item(int i, bool bar) {
        const uint8_t mark = tagged_[std::size_t(i)] ? settings().Tag_Mark : ' ';
        std::string line;
        line += char(bar ? settings().Left_Marker : ' ');
        line += char(mark);
        line += ' ';
        line += Fit_Text(Item(i), uint8_t(width_), ' ');
        line += char(bar ? settings().Right_Marker : ' ');
        const uint8_t attr = bar ? Make_Attr(settings().Bar_Fg, settings().Bar_Bg)
                                 : Make_Attr(settings().Normal_Fg, settings().Normal_Bg);
        // The screen row is the distance from at_.top, so the top has to be up to date before an
        // item is drawn.
        Fast_Write(uint8_t(left_ + 1), uint8_t(top_ + 1 + (i - at_.top)), attr, line);
    }

    void Draw_Arrow(int row, bool shown, uint8_t arrow) {
        if (shown)
            Fast_Write(uint8_t(right_), uint8_t(row), Make_Attr(settings().Box_Fg, settings().Box_Bg),
                       std::string(1, char(arrow)));
        else
            Draw_Side(uint8_t(right_), uint8_t(row), uint8_t(row), settings().Box_Fg, settings().Box_Bg,
                      uint8_t(settings().Box_Style));
    }

    void Draw_Page() {
        for (int i = at_.top; i <= at_.top + rows_ - 1; ++i) Draw_Item(i, false);
        Draw_Item(at_.current, true);
        if (!scrolls_) return;
        Draw_Arrow(top_ + 1, at_.top > 1, 24);
        Draw_Arrow(bottom_ - 1, at_.top + rows_ - 1 < n_, 25);
    }

    void Move_Bar(int to) {
        Draw_Item(at_.current, false);
        at_.current = to;
        Draw_Item(at_.current, true);
    }

    void Down(uint8_t key) {
        Draw_Item(at_.current, false);
        // Only a list that fits wraps round, and not for mouse movement, which stops at the last
        // item.
        if (at_.current < n_)
            ++at_.current;
        else if (!scrolls_ && key != Key_Mouse_Down)
            at_.current = 1;
        // With 10 rows and top 1, moving from item 10 to 11 passes the last row, so top becomes 2
        // and the whole page is redrawn.
        if (at_.current > at_.top + rows_ - 1) {
            ++at_.top;
            Draw_Page();
        } else {
            Draw_Item(at_.current, true);
        }
    }

    void Up(uint8_t key) {
        Draw_Item(at_.current, false);
        if (at_.current > 1)
            --at_.current;
        else if (!scrolls_ && key != Key_Mouse_Up)
            at_.current = n_;
        if (at_.current < at_.top) {
            --at_.top;
            Draw_Page();
        } else {
            Draw_Item(at_.current, true);
        }
    }

    void Jump(Pick_Position to) {
        // A box the screen leaves without rows pages by a negative count;
        // the bar stays on an item all the same.
        to.current = std::clamp(to.current, 1, n_);
        at_ = to;
        Draw_Page();
    }

    // True when the key ends the list.
    bool Handle(uint8_t key) {
        // Tested first, so an exit key that is also a tag or movement key ends the list, whatever
        // Esc_Allowed says.
        if (settings().Exit_Keys.test(key)) return true;
        if (key == 0) return false;
        if (settings().Tag_Keys.test(key) && settings().Tagging_Allowed) {
            tagged_[std::size_t(at_.current)] = !tagged_[std::size_t(at_.current)];
            Draw_Item(at_.current, true);
            return false;
        }
        if (key >= 'a' && key <= 'z') key = uint8_t(key - 32);
        switch (key) {
            case 27:
            case Key_Mouse_Right_Button: return settings().Esc_Allowed;
            case Key_Down:
            case Key_Mouse_Down: Down(key); break;
            case Key_Up:
            case Key_Mouse_Up: Up(key); break;
            case Key_Home:
                if (at_.current != 1) Jump({1, 1});
                break;
            case Key_End:
                // When all items fit, rows_ equals n_ and the top comes out as 1.
                if (at_.current != n_) Jump({n_, n_ - rows_ + 1});
                break;
            case Key_PgUp:
                if (scrolls_)
                    Jump(Page_Up(at_, rows_));
                else if (at_.current > 1)
                    Move_Bar(1);
                break;
            case Key_PgDn:
                if (scrolls_)
                    Jump(Page_Down(at_, rows_, n_));
                else if (at_.current < n_)
                    Move_Bar(n_);
                break;
            default: break;
        }
        return false;
    }

    const uint8_t* items_;
    std::size_t stride_;
    std::size_t capacity_;
    int n_;
    int width_ = 0, rows_ = 0;
    int left_ = 0, top_ = 0, right_ = 0, bottom_ = 0;
    bool scrolls_ = false;
    Pick_Position at_{1, 1};
    // Indexed by item number, 1 to 255; slot 0 stays unused.
    std::array<bool, 256> tagged_{};
};

}  // namespace

Unit_State<Windows_Layer, Pick_List_State> Pick_Lists;

void Start_Pick_List() {
    Pick_Settings settings;
    if (Fast_Write_Monochrome()) {
        settings.Box_Fg = 15, settings.Box_Bg = 0;
        settings.Normal_Fg = 7, settings.Normal_Bg = 0;
        settings.Bar_Fg = 15, settings.Bar_Bg = 0;
    }
    settings.Exit_Keys.set(13);
    settings.Tag_Keys.set(32);
    Pick_Lists.Settings = settings;
}

void Pick_List(const uint8_t* items, uint16_t S, uint8_t n) {
    // With no items there is nothing to show or to pick.
    if (n == 0) {
        Pick_Lists.Pick_Choice = 0;
        Pick_Lists.Pick_Last_Key = 0;
        Pick_Lists.Pick_Tagged = {};
        return;
    }
    Pick_Session(items, uint16_t(S & 0xFF), n).Run();
}

// Lays the slots out as Item reads them: with S = 3, "ab" and "wxyz" become 2 a b 0 and 3 w x y.
std::vector<uint8_t> Pack_Items(const std::vector<std::string>& items, uint8_t S) {
    std::vector<uint8_t> packed(items.size() * (std::size_t(S) + 1), 0);
    for (std::size_t i = 0; i < items.size(); ++i) {
        const std::string item = items[i].substr(0, S);
        uint8_t* slot = packed.data() + i * (std::size_t(S) + 1);
        slot[0] = uint8_t(item.size());
        std::copy(item.begin(), item.end(), slot + 1);
    }
    return packed;
}

// The result has exactly width characters, so a short item also wipes what a longer one left in
// its row.
std::string Fit_Text(const std::string& text, uint8_t width, uint8_t fill) {
    std::string fitted(width, char(fill));
    std::copy_n(text.begin(), std::min(std::size_t(width), text.size()), fitted.begin());
    return fitted;
}

// With n = 25 and R = 10, paging from current 1, top 1 gives 11 and 11, then 21 and 16, then 25
// and 16. The top stops at n - R + 1, which keeps the last page full.
Pick_Position Page_Down(Pick_Position at, int R, int n) {
    if (at.current + R > n) return {n, n - R + 1};
    const int top = at.top + 2 * R - 1 > n ? n - R + 1 : at.top + R;
    return {at.current + R, top};
}

Pick_Position Page_Up(Pick_Position at, int R) {
    if (at.current <= R) return {1, 1};
    // The top moves by a whole page unless that would pass item 1: with R = 10, current 21 and top
    // 16 become 11 and 6, then 1 and 1.
    return {at.current - R, at.top > R ? at.top - R : 1};
}

}  // namespace toolkit::windows
