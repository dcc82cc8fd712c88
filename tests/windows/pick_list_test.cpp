/*
 * Checks a boxed list from which the user picks or tags items with keys or the mouse. Input is
 * appended to the headless script first; Pick then packs the strings and runs the list as a
 * program, and the test reads the drawn cells and the global Pick_Lists. Settings are changed in
 * that same global between the start calls and the run, and they stay in force for later runs in
 * the same test. The arithmetic for fitting text and paging is tested without a screen.
 */
#include "toolkit/windows/pick_list.h"

#include "headless_pc.h"
#include "platform/keyboard.h"
#include "platform/mouse.h"
#include "platform/video.h"
#include "toolkit/windows/fast_write.h"
#include "toolkit/windows/input_keys.h"

namespace {

using namespace toolkit::windows;
using windows_test::Pc_Test;

TEST(Pick_List_Arithmetic, FitTextPadsOrCuts) {
    const struct {
        std::string text;
        uint8_t width;
        std::string fitted;
    } cases[] = {
        {"ABC", 5, "ABC.."}, {"ABCDEFG", 4, "ABCD"}, {"", 3, "..."}, {"AB", 0, ""}, {"ABC", 3, "ABC"},
    };
    for (const auto& c : cases) EXPECT_EQ(Fit_Text(c.text, c.width, '.'), c.fitted) << c.text;
}

// A position is the current item and the first item shown. Both move by ten and are then limited:
// with 25 items the last top is 25 - 10 + 1 = 16, so {11, 11} goes to {21, 16} and not {21, 21}.
// Page_Up needs no item count, as its limit is 1.
TEST(Pick_List_Arithmetic, PagingTwentyFiveItemsTenRows) {
    const struct {
        Pick_Position from, down, up;
    } cases[] = {
        {{1, 1}, {11, 11}, {1, 1}},    {{11, 11}, {21, 16}, {1, 1}}, {{21, 16}, {25, 16}, {11, 6}},
        {{25, 16}, {25, 16}, {15, 6}}, {{15, 6}, {25, 16}, {5, 1}},  {{10, 1}, {20, 11}, {1, 1}},
        {{16, 16}, {25, 16}, {6, 6}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Page_Down(c.from, 10, 25), c.down) << c.from.current << "/" << c.from.top;
        EXPECT_EQ(Page_Up(c.from, 10), c.up) << c.from.current << "/" << c.from.top;
    }
}

class Pick_List_Test : public Pc_Test {
protected:
    void SetUp() override {
        Pc_Test::SetUp();
        // Must come before Start_Pick_List, which chooses its default colours by the buffer found
        // here.
        Start_Fast_Write();
        pc::Set_Mouse_Installed(false);
        // Called after the mouse is switched on or off, because it takes note of whether a mouse
        // is present.
        Start_Mouse();
        Start_Screen_Rows();
        Start_Pick_List();
    }

    // Packs the items into fields of capacity S and runs the list to its end. The script must
    // already hold a key that ends it. The packed bytes live until Run returns, and the item count
    // has to fit in one byte.
    void Pick(const std::vector<std::string>& items, uint8_t S = 24) {
        const std::vector<uint8_t> packed = Pack_Items(items, S);
        Run([&] { Pick_List(packed.data(), S, uint8_t(items.size())); });
    }

    static std::vector<std::string> Numbered(int n) {
        std::vector<std::string> items;
        for (int i = 1; i <= n; ++i) items.push_back("ITEM " + std::to_string(i));
        return items;
    }

    // The item text shown in a row of the box whose inside starts at column left.
    static std::string Row_Item(int row, int left, int width) { return Text_At(row, left + 4, left + 3 + width); }

    // A read-only view of the global state, so it shows the latest run; tests change the settings
    // through Pick_Lists itself.
    const Pick_List_State& result = Pick_Lists;
};

TEST_F(Pick_List_Test, CentredBoxWithTheBarOnTheFirstItem) {
    Key(13);
    Pick({"FIRST", "SECOND TITLE", "THIRD"});
    // W = 12 + 1 = 13, box 19 wide: columns 30-48, rows 7-11.
    EXPECT_EQ(Text_At(7, 30, 48), "\xDA" + std::string(17, '\xC4') + "\xBF");
    EXPECT_EQ(Text_At(11, 30, 48), "\xC0" + std::string(17, '\xC4') + "\xD9");
    // The 17 inside columns are the bar's left mark, the tag, a blank, 13 columns of item and the
    // bar's right mark. The item text therefore starts four columns from the box's left edge, as
    // Row_Item assumes.
    EXPECT_EQ(Text_At(8, 31, 47), "\x10  FIRST        \x11");
    EXPECT_EQ(Text_At(9, 31, 47), "   SECOND TITLE  ");
    EXPECT_EQ(Attr_At(31, 8), 0x4F);
    EXPECT_EQ(Attr_At(31, 9), 0x17);
    EXPECT_EQ(Attr_At(30, 7), 0x1E);
    EXPECT_EQ(Char_At(48, 8), 0xB3) << "no arrows when everything fits";
    EXPECT_EQ(result.Pick_Choice, 1);
    EXPECT_EQ(result.Pick_Last_Key, 13);
}

TEST_F(Pick_List_Test, ShortListsWrapWithKeysButNotWithTheMouse) {
    const struct {
        std::vector<uint16_t> keys;
        uint8_t choice;
    } cases[] = {
        {{0x4800, 13}, 3},                  // Up on the first wraps to the last
        {{0x5000, 0x5000, 0x5000, 13}, 1},  // Down on the last wraps to the first
        {{0x5100, 13}, 3},                  // PgDn: the last item
        {{0x5100, 0x4900, 13}, 1},          // PgUp: the first
        {{0x4F00, 0x4700, 0x5000, 13}, 2},  // End, Home, Down
        {{'a', 'z', 0x4D00, 13}, 1},        // other keys do nothing
    };
    // A run starts again on the first item, so the cases don't depend on one another.
    for (const auto& c : cases) {
        for (uint16_t key : c.keys) Key(key);
        Pick({"ONE", "TWO", "THREE"});
        EXPECT_EQ(result.Pick_Choice, c.choice);
    }

    pc::Set_Mouse_Installed(true);
    Start_Mouse();
    // One turn of the wheel counts as one step down. Three turns go 1, 2, 3 and stay on 3, where
    // three Down keys would have wrapped to 1.
    const std::string wheel_down = windows_test::Wheel_Item(+1);
    const struct {
        std::string moves;
        uint8_t choice;
    } mouse_cases[] = {
        {windows_test::Mouse_Item(10, 10) + windows_test::Mouse_Item(10, 9), 1},  // up one row, on the first
        {wheel_down + wheel_down + wheel_down, 3},                                // down past the last
    };
    for (const auto& c : mouse_cases) {
        backend.Append_Script(c.moves);
        Key(13);
        Pick({"ONE", "TWO", "THREE"});
        EXPECT_EQ(result.Pick_Choice, c.choice) << c.moves;
    }
}

TEST_F(Pick_List_Test, LongListsScrollWithArrowsOnTheRightEdge) {
    const std::vector<std::string> items = Numbered(25);
    // W = 8, box 14 wide: columns 33-46, rows 7-18.
    const int right = 46, left = 33;
    Key(13);
    Pick(items);
    // The first page has nothing above it, so the frame shows there, while the down arrow in the
    // last row tells of items 11 to 25.
    EXPECT_EQ(Char_At(right, 8), 0xB3);
    EXPECT_EQ(Char_At(right, 17), 25);
    EXPECT_EQ(Attr_At(right, 17), 0x1E);

    // Ten steps from item 1 lead to 11, one past the page of ten. The list scrolls by one row,
    // which makes item 2 the first shown.
    for (int i = 0; i < 10; ++i) Extended(80);  // Down past the page
    Key(13);
    Pick(items);
    EXPECT_EQ(result.Pick_Choice, 11);
    EXPECT_EQ(Row_Item(8, left, 8), "ITEM 2  ");
    EXPECT_EQ(Row_Item(17, left, 8), "ITEM 11 ");
    EXPECT_EQ(Attr_At(left + 1, 17), 0x4F);
    EXPECT_EQ(Char_At(right, 8), 24);
    EXPECT_EQ(Char_At(right, 17), 25);

    // End shows items 16 to 25. Up moves the bar to 24 within that page, so the top stays at 16
    // and no down arrow appears.
    Extended(79);  // End
    Extended(72);  // Up
    Key(13);
    Pick(items);
    EXPECT_EQ(result.Pick_Choice, 24);
    EXPECT_EQ(Row_Item(8, left, 8), "ITEM 16 ");
    EXPECT_EQ(Char_At(right, 8), 24);
    EXPECT_EQ(Char_At(right, 17), 0xB3);

    Extended(72);  // Up on the first item of a scrolling list: no wrap
    Key(13);
    Pick(items);
    EXPECT_EQ(result.Pick_Choice, 1);
}

TEST_F(Pick_List_Test, PageKeysOnALongList) {
    const std::vector<std::string> items = Numbered(25);
    const int left = 33;
    // The pages go 1, 11, 21 and then 25, limited by the item count.
    for (int i = 0; i < 3; ++i) Extended(81);
    Key(13);
    Pick(items);
    EXPECT_EQ(result.Pick_Choice, 25);
    EXPECT_EQ(Row_Item(8, left, 8), "ITEM 16 ");

    // From 25 with top 16, two pages up give 15 with top 6 and then 5 with top 1. Item 5 is thus
    // in the fifth row of the box, screen row 12.
    Extended(79);
    Extended(73);
    Extended(73);
    Key(13);
    Pick(items);
    EXPECT_EQ(result.Pick_Choice, 5);
    EXPECT_EQ(Row_Item(8, left, 8), "ITEM 1  ");
    EXPECT_EQ(Row_Item(12, left, 8), "ITEM 5  ");
    EXPECT_EQ(Attr_At(left + 1, 12), 0x4F);
}

TEST_F(Pick_List_Test, SpaceTogglesTagsAndTheListGoesOn) {
    // Tags item 1, then item 2, and goes back to remove the first tag, which shows that Space
    // toggles. Tags are indexed from 1, like the choice.
    Keys(" ");
    Extended(80);
    Keys(" ");
    Extended(72);
    Keys(" ");
    Extended(80);
    Key(13);
    Pick({"ONE", "TWO", "THREE"});
    EXPECT_EQ(result.Pick_Choice, 2);
    EXPECT_FALSE(result.Pick_Tagged[1]);
    EXPECT_TRUE(result.Pick_Tagged[2]);
    EXPECT_FALSE(result.Pick_Tagged[3]);
    // W = 6, box 12 wide: columns 34-45.
    EXPECT_EQ(Text_At(9, 35, 44), "\x10\xFB TWO   \x11");
    EXPECT_EQ(Text_At(8, 35, 44), "   ONE    ");

    Pick_Lists.Settings.Tagging_Allowed = false;
    Keys(" ");
    Key(13);
    Pick({"ONE", "TWO"});
    EXPECT_FALSE(result.Pick_Tagged[1]);
}

TEST_F(Pick_List_Test, WaysToEndTheList) {
    Key(0x011B);
    Pick({"A", "B"});
    EXPECT_EQ(result.Pick_Last_Key, 27);

    pc::Set_Mouse_Installed(true);
    Start_Mouse();
    std::vector<int> keys;
    // The hook sees mouse buttons too: 133 is the left one, which the list ignores, and 132 the
    // right one, which ends it.
    Pick_Lists.Settings.Key_Hook = [&](uint8_t& key, uint8_t) { keys.push_back(key); };
    // Each button comes up again during the pause after its press.
    Mouse(1, 1, pc::Left_Button);  // does nothing
    Mouse(1, 1);
    Mouse(1, 1, pc::Right_Button);
    Mouse(1, 1);
    Pick({"A", "B"});
    EXPECT_EQ(keys, (std::vector<int>{133, 132}));
    EXPECT_EQ(result.Pick_Last_Key, 132);
    // Stops the recording before the next runs.
    Pick_Lists.Settings.Key_Hook = [](uint8_t&, uint8_t) {};

    pc::Set_Mouse_Installed(false);
    Start_Mouse();
    // Esc now goes by without effect, so the run lasts until Space, which the exit set turns into
    // an ending key.
    Pick_Lists.Settings.Esc_Allowed = false;
    Pick_Lists.Settings.Exit_Keys.set(' ');
    Key(0x011B);
    Extended(80);
    Keys(" ");
    Pick({"A", "B"});
    EXPECT_EQ(result.Pick_Last_Key, ' ') << "exit keys come before tag keys";
    EXPECT_EQ(result.Pick_Choice, 2);
    EXPECT_FALSE(result.Pick_Tagged[2]);

    std::vector<int> seen;
    // The hook runs before the key takes effect, so Down is seen with item 1 still current. The
    // key is passed by reference, and changing q to 13 ends the list as Enter would.
    Pick_Lists.Settings.Key_Hook = [&](uint8_t& key, uint8_t current) {
        seen.push_back(current);
        if (key == 'q') key = 13;
    };
    Extended(80);
    Keys("q");
    Pick({"A", "B"});
    EXPECT_EQ(result.Pick_Last_Key, 13);
    EXPECT_EQ(seen, (std::vector<int>{1, 2}));
}

TEST_F(Pick_List_Test, SettingsPlaceTheBoxAndScreenRowsLimitsIt) {
    Pick_Lists.Settings.Horizontal_Position = 5;
    Pick_Lists.Settings.Top_Row = 20;
    // Rows 20 to 25 are six, less two for the frame. ITEM 10 has seven characters, so the item
    // column is 8 wide and the box 14, from column 5 to 18.
    Key(13);
    Pick(Numbered(10));
    // Rows 20-25 leave four visible rows; left edge at 5, W = 8 + 1.
    EXPECT_EQ(Char_At(5, 20), 0xDA);
    EXPECT_EQ(Char_At(18, 20), 0xBF);
    EXPECT_EQ(Char_At(5, 25), 0xC0);
    EXPECT_EQ(Char_At(18, 24), 25) << "four of ten rows: the list scrolls";

    // Removes the first box, whose cells could otherwise be taken for parts of the second.
    Clear_Area(1, 1, 80, 25, 7, 0);
    // The position is now the right edge. Four columns of item make a box of 4 + 6 = 10, columns
    // 51 to 60, and "ITEM 1" is cut to "ITEM".
    Pick_Lists.Settings.Position_Is_Left_Edge = false;
    Pick_Lists.Settings.Horizontal_Position = 60;
    Pick_Lists.Settings.Top_Row = 0;
    Pick_Lists.Settings.Visible_Rows = 3;
    Pick_Lists.Settings.Item_Width = 4;
    Key(13);
    Pick(Numbered(3));
    EXPECT_EQ(Char_At(51, 7), 0xDA);
    EXPECT_EQ(Char_At(60, 11), 0xD9);
    EXPECT_EQ(Text_At(8, 52, 59), "\x10  ITEM\x11");
}

TEST_F(Pick_List_Test, MonochromeColoursComeFromTheFastWriteBuffer) {
    pc::Video().mode = pc::Mode_Mono;
    // Both starts are repeated in this order, since the mode was changed after the fixture had run
    // them.
    Start_Fast_Write();
    Start_Pick_List();
    const Pick_Settings& s = Pick_Lists.Settings;
    EXPECT_EQ(Make_Attr(s.Box_Fg, s.Box_Bg), 0x0F);
    EXPECT_EQ(Make_Attr(s.Normal_Fg, s.Normal_Bg), 0x07);
    EXPECT_EQ(Make_Attr(s.Bar_Fg, s.Bar_Bg), 0x0F);
}

TEST_F(Pick_List_Test, ALengthByteBeyondTheCapacityReadsAsTheCapacity) {
    std::vector<uint8_t> packed = Pack_Items({"SHORT", "B"}, 24);
    // The first byte of a packed item is its length. Reading 200 characters would run past the
    // field, so the list takes 24: the five letters, 19 zero bytes of filling and then one blank
    // of padding.
    packed[0] = 200;
    Key(13);
    Run([&] { Pick_List(packed.data(), 24, 2); });
    // W = 24 + 1: a box of 31 columns from column 24.
    EXPECT_EQ(Row_Item(8, 24, 25), "SHORT" + std::string(19, '\0') + " ");
    EXPECT_EQ(Row_Item(9, 24, 25), "B" + std::string(24, ' '));
}

TEST_F(Pick_List_Test, AnEmptyListDrawsNothingAndReadsNoKey) {
    const auto before = Snapshot();
    Key(13);
    // With a count of 0 the item pointer is not read, so null is allowed.
    Run([] { Pick_List(nullptr, 24, 0); });
    EXPECT_EQ(Snapshot(), before);
    EXPECT_FALSE(backend.Script_Finished()) << "the key is left for the caller";
    // The key is still in the script and has not reached the keyboard queue, which is why the
    // second Run below can read it.
    EXPECT_FALSE(pc::Key_Waiting());
    EXPECT_EQ(result.Pick_Choice, 0);
    EXPECT_EQ(result.Pick_Last_Key, 0);
    uint16_t left_over = 0;
    Run([&] { left_over = pc::Read_Key_Word(); });
    EXPECT_EQ(left_over, 13);
    EXPECT_TRUE(backend.Script_Finished());
}

TEST_F(Pick_List_Test, PagingInABoxWithoutRowsStaysOnTheItems) {
    // A top row at the screen's last row leaves the box no rows at all.
    Pick_Lists.Settings.Top_Row = 25;
    // Counted as in the box from row 20, one screen row less two frame rows leaves nothing to
    // show. Paging then keeps the current item, while End still reaches item 3.
    const std::vector<uint8_t> packed = Pack_Items({"ONE", "TWO", "THREE"}, 24);
    const struct {
        std::vector<uint8_t> scans;
        uint8_t choice;
    } cases[] = {
        {{81}, 1},      // PgDn from the first item
        {{79, 73}, 3},  // End, then PgUp
    };
    for (const auto& c : cases) {
        for (uint8_t scan : c.scans) Extended(scan);
        Key(13);
        Run([&] { Pick_List(packed.data(), 24, 3); });
        EXPECT_EQ(result.Pick_Choice, c.choice);
    }
}

}  // namespace
