// The renderer: what a terminal shows after its bytes (through a small
// terminal model), what the bytes cost, and the colour, monochrome, cursor
// and small-terminal rules.
#include "platform/terminal/screen_writer.h"

#include <gtest/gtest.h>

#include <array>
#include <random>
#include <string>
#include <string_view>

#include "platform/cp437.h"
#include "vt_model.h"

namespace {

// Whether text holds a CSI sequence with only digits as its parameters and
// one of finals as its final byte (REP is b, the scrolls by a count S and T).
bool Has_Csi(const std::string& text, std::string_view finals) {
    for (std::size_t at = text.find("\x1b["); at != std::string::npos; at = text.find("\x1b[", at + 1)) {
        std::size_t end = at + 2;
        while (end < text.size() && text[end] >= '0' && text[end] <= '9') ++end;
        if (end < text.size() && finals.find(text[end]) != std::string_view::npos) return true;
    }
    return false;
}

using pc::terminal::Cell_Style;
using pc::terminal::Cursor_View;
using pc::terminal::Screen_Writer;
using pc::terminal::Style_Of;

constexpr uint16_t Hidden = 0x2000;

struct Frame {
    std::array<uint8_t, 4000> cells{};
    Frame() { Fill(' ', 0x07); }
    void Fill(uint8_t ch, uint8_t attr) {
        for (int i = 0; i < 2000; ++i) Set(i / 80, i % 80, ch, attr);
    }
    void Set(int row, int col, uint8_t ch, uint8_t attr) {
        cells[static_cast<std::size_t>((row * 80 + col) * 2)] = ch;
        cells[static_cast<std::size_t>((row * 80 + col) * 2 + 1)] = attr;
    }
    void Text(int row, int col, const std::string& text, uint8_t attr) {
        for (char ch : text) Set(row, col++, static_cast<uint8_t>(ch), attr);
    }
};

struct Rig {
    Screen_Writer writer;
    vt::Model terminal{80, 25};
    bool mono = false;
    Cursor_View cursor{0, 0, Hidden};

    std::string Show(const Frame& frame) {
        std::string out;
        writer.Render(frame.cells.data(), mono, cursor, out);
        terminal.Apply(out);
        return out;
    }
};

// What shows of a style on a blank: the background, and underline and
// reverse, which show on a blank too.
Cell_Style Blank_Part(const Cell_Style& style) {
    Cell_Style look;
    look.bg = style.bg;
    look.underline = style.underline;
    look.reverse = style.reverse;
    return look;
}

// The model terminal shows exactly the frame (in its first rows, the
// frame's rows from top on): glyphs (UTF-8, or with ascii the ASCII
// stand-ins) and styles (of a blank, what shows of its style), no faults,
// the scroll region given back.
void Expect_Shows(const vt::Model& terminal, const Frame& frame, bool mono, int rows = 25, int cols = 80,
                  bool ascii = false, int top = 0) {
    ASSERT_TRUE(terminal.faults.empty()) << terminal.faults.front();
    ASSERT_TRUE(terminal.Region_Is_Whole_Screen());
    for (int row = 0; row < rows; ++row) {
        for (int col = 0; col < cols; ++col) {
            const auto at = static_cast<std::size_t>(((row + top) * 80 + col) * 2);
            const uint8_t ch = frame.cells[at];
            const uint8_t attr = frame.cells[at + 1];
            Cell_Style style = Style_Of(attr, mono);
            const std::string glyph = style.invisible ? " "
                                      : ascii         ? std::string(1, pc::Cp437_To_Ascii(ch))
                                                      : pc::Cp437_To_Utf8(ch);
            style.invisible = false;
            const vt::Cell& shown = terminal.At(row, col);
            ASSERT_EQ(shown.glyph, glyph) << "row " << row << " col " << col << " of a band from " << top;
            if (glyph == " ") {
                ASSERT_EQ(Blank_Part(shown.style), Blank_Part(style))
                    << "row " << row << " col " << col << " attr " << int(attr);
            } else {
                ASSERT_EQ(shown.style, style) << "row " << row << " col " << col << " attr " << int(attr);
            }
        }
    }
}

std::size_t Count(const std::string& haystack, const std::string& needle) {
    std::size_t n = 0;
    for (std::size_t pos = haystack.find(needle); pos != std::string::npos; pos = haystack.find(needle, pos + 1)) ++n;
    return n;
}

// Moves rows [top, bottom] of the frame by shift rows (up when positive);
// the rows left over become blanks in attr.
void Shift_Rows(Frame& frame, int top, int bottom, int shift, uint8_t attr) {
    Frame was = frame;
    for (int row = top; row <= bottom; ++row) {
        const int from = row + shift;
        for (int col = 0; col < 80; ++col) {
            if (from >= top && from <= bottom) {
                const std::size_t at = static_cast<std::size_t>((from * 80 + col) * 2);
                frame.Set(row, col, was.cells[at], was.cells[at + 1]);
            } else {
                frame.Set(row, col, ' ', attr);
            }
        }
    }
}

// The terminal's cells outside the PC screen (right of column 80, below
// row 25) are blanks in the default colours.
void Expect_Nothing_Outside_The_Screen(const vt::Model& terminal, int rows, int cols) {
    for (int row = 0; row < rows; ++row) {
        for (int col = row < 25 ? 80 : 0; col < cols; ++col) {
            ASSERT_EQ(terminal.At(row, col).glyph, " ") << "row " << row << " col " << col;
            ASSERT_EQ(terminal.At(row, col).style, Cell_Style{}) << "row " << row << " col " << col;
        }
    }
}

// The kinds of terminal the writer meets: what it is told (truecolor,
// background erase) and what the terminal does with erases and scrolls.
struct Terminal_Kind {
    const char* what;
    int cols, rows;
    bool mono, truecolor;
    bool told_bce;              // the writer is told of background erase
    bool erase_bg, scroll_bg;   // the terminal fills erases, scrolled-in rows with the background
    bool repeat, scroll_count;  // the writer may send REP, and SU and SD
};

const Terminal_Kind Terminal_Kinds[] = {
    {"xterm: erases and scrolls fill the background", 80, 25, false, false, true, true, true, true, true},
    {"no REP, no SU and SD", 80, 25, false, false, true, true, true, false, false},
    {"24-bit colour", 80, 25, false, true, true, true, true, true, true},
    {"monochrome", 80, 25, true, false, true, true, true, true, true},
    {"monochrome, no REP", 80, 25, true, false, true, true, true, false, false},
    {"no background erase at all", 80, 25, false, false, false, false, false, true, true},
    {"erases fill the background, scrolls the default (kitty), told no bce", 80, 25, false, false, false, true, false,
     false, true},
    {"erases fill the background, scrolls the default, told bce", 80, 25, false, false, true, true, false, true, true},
    {"100 x 30, background erase", 100, 30, false, false, true, true, true, true, true},
    {"100 x 30, scrolls fill the default", 100, 30, false, false, true, true, false, false, false},
};

// One step of random edits: now and then a band of rows moves, as a list
// scrolls; then a few runs of changed cells, random characters (all 256,
// including 0 and the control glyphs), one character repeated, or blanks,
// and attributes.
void Random_Edit(std::mt19937& random, Frame& frame) {
    const auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    if (pick(3) == 0) {
        const int top = pick(24), bottom = top + 1 + pick(24 - top);
        const int lines = 1 + pick(std::min(3, bottom - top));
        Shift_Rows(frame, top, bottom, pick(2) ? lines : -lines, static_cast<uint8_t>(random()));
    }
    const int runs = pick(6);
    for (int r = 0; r < runs; ++r) {
        const int row = pick(25), col = pick(80);
        const int length = 1 + pick(pick(4) == 0 ? 80 : 12);
        const uint8_t attr = static_cast<uint8_t>(pick(4) == 0 ? random() : 0x1F);
        const int kind = pick(3);  // blanks, one character again and again, or any
        const uint8_t one = static_cast<uint8_t>(random());
        for (int c = col; c < std::min(80, col + length); ++c) {
            frame.Set(row, c, kind == 0 ? ' ' : kind == 1 ? one : static_cast<uint8_t>(random()), attr);
        }
    }
}

void Expect_Cursor(const Rig& rig) {
    const bool visible = (rig.cursor.shape & Hidden) == 0;
    ASSERT_EQ(rig.terminal.cursor_visible, visible);
    if (visible) {
        ASSERT_EQ(rig.terminal.cursor_row(), rig.cursor.row);
        ASSERT_EQ(rig.terminal.cursor_col(), rig.cursor.col);
    }
}

TEST(ScreenWriter, RandomEditsAlwaysLeaveTheTerminalShowingVideoMemory) {
    for (const Terminal_Kind& kind : Terminal_Kinds) {
        SCOPED_TRACE(kind.what);
        Rig rig;
        rig.terminal = vt::Model(kind.cols, kind.rows);
        rig.writer.Set_Terminal_Size(kind.cols, kind.rows);
        rig.mono = kind.mono;
        rig.writer.Set_Truecolor(kind.truecolor);
        rig.writer.Set_Background_Erase(kind.told_bce);
        rig.writer.Set_Repeat(kind.repeat);
        rig.writer.Set_Scroll_Count(kind.scroll_count);
        rig.terminal.background_erase = kind.erase_bg;
        rig.terminal.scroll_background = kind.scroll_bg;
        std::mt19937 random(1234);
        Frame frame;
        std::string sent;
        for (int step = 0; step < 120; ++step) {
            Random_Edit(random, frame);
            const auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
            rig.cursor = {pick(80), pick(25), static_cast<uint16_t>(pick(3) == 0 ? Hidden : 0x0607)};
            sent += rig.Show(frame);
            SCOPED_TRACE("step " + std::to_string(step));
            Expect_Shows(rig.terminal, frame, rig.mono);
            Expect_Nothing_Outside_The_Screen(rig.terminal, kind.rows, kind.cols);
            Expect_Cursor(rig);
            if (HasFatalFailure()) return;
        }
        // The repeats and the scrolls by a count were taken where allowed, and only there.
        EXPECT_EQ(Has_Csi(sent, "b"), kind.repeat);
        EXPECT_EQ(Has_Csi(sent, "ST"), kind.scroll_count);
    }
}

// A list of lines inside a frame, as the pick list shows it.
Frame List_Frame(int first_line, int top, int bottom) {
    Frame frame;
    frame.Fill(' ', 0x17);
    for (int row = top; row <= bottom; ++row) {
        frame.Set(row, 0, 0xBA, 0x1F);
        // Each line its own text, so that no row is close to another.
        std::string text;
        const int line = first_line + row - top;
        for (int k = 0; k < 20 + line % 30; ++k) text += static_cast<char>('a' + (line * 7 + k * 3) % 26);
        frame.Text(row, 2, text, 0x1E);
        frame.Set(row, 79, 0xBA, 0x1F);
    }
    return frame;
}

TEST(ScreenWriter, RowsThatMovedAreScrolledInsideARegion) {
    struct Case {
        const char* what;
        int shift;  // lines the list moves: up when positive
        bool bce, scroll_count;
        const char* scroll;      // the scroll the bytes must hold
        std::size_t most_bytes;  // rewriting the list would cost some 1500
    };
    // The moved rows cost nothing; each row that comes in is drawn whole
    // (some 100 bytes, more where its blanks cannot be erased).
    const Case cases[] = {
        {"one line up", 1, true, false, "\x1b[5;20r", 130},
        {"one line down", -1, true, false, "\x1b[5;20r", 130},
        {"three lines up", 3, true, false, "\x1b[5;20r", 320},
        {"two lines down", -2, true, false, "\x1b[5;20r", 230},
        {"one line up, no background erase", 1, false, false, "\x1b[5;20r", 160},
        {"one line up by SU", 1, true, true, "\x1b[5;20r\x1b[S", 130},
        {"two lines down by SD", -2, true, true, "\x1b[5;20r\x1b[2T", 230},
    };
    for (const Case& c : cases) {
        Rig rig;
        rig.writer.Set_Scroll_Count(c.scroll_count);
        rig.writer.Set_Background_Erase(c.bce);
        rig.terminal.background_erase = c.bce;
        rig.terminal.scroll_background = c.bce;
        rig.cursor = {2, 2, 0x0607};
        // Rows 4-19 (0-based) hold the list; rows around it stay.
        Frame before = List_Frame(10, 4, 19);
        before.Text(0, 0, "Title row that stays", 0x70);
        before.Text(24, 0, "Status row that stays", 0x70);
        rig.Show(before);
        Frame after = List_Frame(10 + c.shift, 4, 19);
        after.Text(0, 0, "Title row that stays", 0x70);
        after.Text(24, 0, "Status row that stays", 0x70);
        const std::string out = rig.Show(after);
        SCOPED_TRACE(c.what);
        EXPECT_NE(out.find(c.scroll), std::string::npos) << out;
        const std::size_t region = out.find(c.scroll), whole = out.find("\x1b[r");
        ASSERT_LT(region, whole) << out;
        const std::size_t rows_moved = c.scroll_count ? 0 : static_cast<std::size_t>(std::abs(c.shift));
        EXPECT_EQ(Count(out.substr(region, whole - region), c.shift > 0 ? "\n" : "\x1bM"), rows_moved) << out;
        EXPECT_LE(out.size(), c.most_bytes) << out;
        Expect_Shows(rig.terminal, after, false);
        EXPECT_EQ(rig.terminal.cursor_row(), 2);
        EXPECT_EQ(rig.terminal.cursor_col(), 2);
    }
}

TEST(ScreenWriter, TheRowAScrollBringsInIsDrawnWhateverTheTerminalFillsItWith) {
    struct Case {
        const char* what;
        bool told_bce, scroll_bg;
        std::string erase;  // how the red row is drawn
    };
    const Case cases[] = {
        {"scrolls fill the background", true, true, "\x1b[K"},
        {"scrolls fill the default colours, erases the background", true, false, "\x1b[K"},
        {"no background erase", false, false, std::string(80, ' ')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Rig rig;
        rig.writer.Set_Background_Erase(c.told_bce);
        rig.terminal.background_erase = c.told_bce;
        rig.terminal.scroll_background = c.scroll_bg;
        Frame before;
        for (int row = 0; row < 25; ++row) before.Text(row, 0, std::string(80, static_cast<char>('A' + row)), 0x07);
        rig.Show(before);
        // The whole screen moves up; the new last row is blank on red.
        Frame after = before;
        Shift_Rows(after, 0, 24, 1, 0x4F);
        const std::string out = rig.Show(after);
        Expect_Shows(rig.terminal, after, false);
        EXPECT_NE(out.find(c.erase), std::string::npos) << out;
        EXPECT_LT(out.size(), c.told_bce ? 30u : 110u) << out;
    }
}

TEST(ScreenWriter, RunsOfOneGlyphAreRepeatedWhereTheTerminalCan) {
    struct Case {
        const char* what;
        bool repeat;
        uint8_t ch, attr;
        std::size_t most_bytes;
        bool repeated;  // a REP is in the bytes
    };
    const Case cases[] = {
        {"a line of 60", true, 0xCD, 0x1F, 30, true},
        {"a line of 60, no REP", false, 0xCD, 0x1F, 200, false},
        // Blanks that cannot be erased (no background erase) are repeated too.
        {"blanks on red", true, ' ', 0x4F, 30, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Rig rig;
        rig.writer.Set_Repeat(c.repeat);
        rig.writer.Set_Background_Erase(false);
        rig.terminal.background_erase = false;
        Frame frame;
        frame.Text(0, 0, "x", 0x07);
        rig.Show(frame);
        frame.Text(12, 10, std::string(60, static_cast<char>(c.ch)), c.attr);
        const std::string out = rig.Show(frame);
        EXPECT_LE(out.size(), c.most_bytes) << out;
        EXPECT_EQ(Has_Csi(out, "b"), c.repeated) << out;
        Expect_Shows(rig.terminal, frame, false);
    }
}

TEST(ScreenWriter, ARedrawOrALargeChangeStartsWithAClearInTheMainColourWhereThatIsRight) {
    Frame grey;  // a screen of text on grey
    grey.Fill(' ', 0x70);
    for (int row = 0; row < 25; ++row) grey.Text(row, 0, "row of text " + std::to_string(row), 0x70);
    Frame blue;  // then blue, with a little text
    blue.Fill(' ', 0x1F);
    blue.Text(3, 10, "Some text on blue", 0x1E);
    struct Case {
        const char* what;
        int cols, rows;
        bool bce;
        bool clears;             // in the main colour: only there is that right
        std::size_t most_bytes;  // for the change to blue
    };
    const Case cases[] = {
        {"80 x 25, background erase", 80, 25, true, true, 40},
        // Without background erase, or where a clear would colour the
        // cells past the PC screen, the blanks are written.
        {"no background erase", 80, 25, false, false, 300},
        {"100 columns", 100, 25, true, false, 300},
        {"30 rows", 80, 30, true, false, 300},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Rig rig;
        rig.terminal = vt::Model(c.cols, c.rows);
        rig.terminal.background_erase = c.bce;
        rig.writer.Set_Terminal_Size(c.cols, c.rows);
        rig.writer.Set_Background_Erase(c.bce);
        rig.writer.Set_Repeat(true);
        const std::string redraw = rig.Show(grey);
        Expect_Shows(rig.terminal, grey, false);
        const std::string change = rig.Show(blue);
        EXPECT_EQ(redraw.starts_with("\x1b[0;47m\x1b[2J"), c.clears) << redraw;
        EXPECT_EQ(change.starts_with("\x1b[44m\x1b[2J"), c.clears) << change;
        EXPECT_LE(change.size(), c.most_bytes) << change;
        Expect_Shows(rig.terminal, blue, false);
        Expect_Nothing_Outside_The_Screen(rig.terminal, c.rows, c.cols);
    }
}

TEST(ScreenWriter, NoScrollWhereRewritingIsCheaper) {
    Rig rig;
    Frame before;
    before.Text(10, 0, "ab", 0x07);
    before.Text(11, 0, "cd", 0x07);
    rig.Show(before);
    Frame after;
    after.Text(9, 0, "ab", 0x07);
    after.Text(10, 0, "cd", 0x07);
    const std::string out = rig.Show(after);
    EXPECT_EQ(out.find("r"), std::string::npos) << out;
    Expect_Shows(rig.terminal, after, false);
}

TEST(ScreenWriter, BlankRunsAreErasedWhereThatIsShorter) {
    struct Case {
        const char* what;
        int col, length;
        uint8_t attr;
        bool bce, mono;
        const char* erase;  // expected in the bytes, or nullptr for spaces only
    };
    const Case cases[] = {
        {"to the row's end", 30, 50, 0x1F, true, false, "\x1b[K"},
        {"inside the row", 10, 30, 0x1F, true, false, "\x1b[30X"},
        {"a short run stays spaces", 10, 3, 0x1F, true, false, nullptr},
        {"coloured, no background erase", 10, 30, 0x1F, false, false, nullptr},
        {"default colours, no background erase", 10, 30, 0x07, false, true, "\x1b[30X"},
        {"reverse does not erase", 10, 30, 0x70, true, true, nullptr},
        {"underline does not erase", 10, 30, 0x01, true, true, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Rig rig;
        rig.mono = c.mono;
        rig.writer.Set_Background_Erase(c.bce);
        rig.terminal.background_erase = c.bce;
        Frame frame;
        frame.Fill('x', 0x2E);
        rig.Show(frame);
        frame.Text(12, c.col, std::string(static_cast<std::size_t>(c.length), ' '), c.attr);
        const std::string out = rig.Show(frame);
        if (c.erase != nullptr) {
            EXPECT_NE(out.find(c.erase), std::string::npos) << out;
            EXPECT_LT(out.size(), 30u) << out;
        } else {
            EXPECT_GE(Count(out, " "), static_cast<std::size_t>(c.length)) << out;
        }
        Expect_Shows(rig.terminal, frame, c.mono);
    }
}

TEST(ScreenWriter, ABlankOfTheSameBackgroundIsNotRewritten) {
    Rig rig;
    Frame frame;
    frame.Fill(' ', 0x17);
    rig.Show(frame);
    frame.Fill(' ', 0x1E);  // another foreground on the same blue: nothing shows
    frame.Set(5, 5, 0, 0x1F);
    EXPECT_EQ(rig.Show(frame), "");
}

TEST(ScreenWriter, RelativeMovesWhereShorter) {
    struct Case {
        int from_row, from_col, row, col;
        const char* move;
    };
    const Case cases[] = {
        {10, 40, 11, 40, "\n"},      {10, 40, 12, 40, "\n\n"},    {10, 40, 9, 40, "\x1bM"},
        {10, 40, 16, 40, "\x1b[6B"}, {10, 40, 11, 0, "\r\n"},     {10, 40, 11, 45, "\n\x1b[5C"},
        {10, 40, 10, 0, "\r"},       {10, 40, 10, 38, "\x1b[2D"}, {10, 40, 20, 5, "\x1b[21;6H"},
    };
    for (const Case& c : cases) {
        Rig rig;
        Frame frame;
        rig.cursor = {c.from_col, c.from_row, 0x0607};
        rig.Show(frame);
        rig.cursor = {c.col, c.row, 0x0607};
        EXPECT_EQ(rig.Show(frame), c.move) << c.row << "," << c.col;
        EXPECT_EQ(rig.terminal.cursor_row(), c.row);
        EXPECT_EQ(rig.terminal.cursor_col(), c.col);
    }
}

TEST(ScreenWriter, ANoChangeFrameSendsNothing) {
    Rig rig;
    Frame frame;
    frame.Text(3, 3, "hello", 0x4E);
    EXPECT_FALSE(rig.Show(frame).empty());
    EXPECT_EQ(rig.Show(frame), "");
}

TEST(ScreenWriter, AChangeOfKCellsInOneRowCostsAtMostTwelvePlusFourKBytes) {
    for (int k : {1, 2, 5, 20, 80}) {
        Rig rig;
        Frame frame;
        frame.Fill(' ', 0x1F);
        frame.Text(0, 0, "title", 0x1F);  // the terminal is left in the attribute
        rig.Show(frame);
        frame.Text(12, 0, std::string(static_cast<std::size_t>(k), 'x'), 0x1F);
        const std::string out = rig.Show(frame);
        EXPECT_LE(out.size(), static_cast<std::size_t>(12 + 4 * k)) << k << " cells: " << out;
        EXPECT_EQ(Count(out, "m"), 0u) << "no SGR when the attribute stays";
        Expect_Shows(rig.terminal, frame, false);
    }
}

TEST(ScreenWriter, SgrIsSentOnlyWhereTheAttributeChanges) {
    Rig rig;
    Frame frame;
    rig.Show(frame);
    // Three attribute runs in one row: exactly three SGRs.
    frame.Text(5, 10, "aaaa", 0x1F);
    frame.Text(5, 14, "bbbb", 0x4E);
    frame.Text(5, 18, "cccc", 0x4E | 0x80);
    const std::string out = rig.Show(frame);
    EXPECT_EQ(Count(out, "\x1b["), 4u) << out;  // one move and three SGRs
    EXPECT_EQ(Count(out, "m"), 3u) << out;
    Expect_Shows(rig.terminal, frame, false);
}

TEST(ScreenWriter, NearbyChangesShareOneMove) {
    Rig rig;
    Frame frame;
    frame.Set(0, 0, 'x', 0x07);  // the terminal is left in the attribute
    rig.Show(frame);
    frame.Set(7, 10, 'a', 0x07);
    frame.Set(7, 12, 'b', 0x07);  // the unchanged cell between is cheaper to write again
    frame.Set(8, 0, 'c', 0x07);
    const std::string out = rig.Show(frame);
    EXPECT_EQ(out, "\x1b[8;11Ha b\r\nc");
}

TEST(ScreenWriter, ColoursAsSgr) {
    struct Case {
        uint8_t attr;
        bool truecolor;
        const char* sgr;
    };
    const Case cases[] = {
        {0x1F, false, "\x1b[97;44m"},    // bright white on blue
        {0x4E, false, "\x1b[93;41m"},    // yellow on red
        {0x06, false, "\x1b[33;40m"},    // brown is ANSI yellow; black is not the default
        {0x31, false, "\x1b[34;46m"},    // blue on cyan
        {0x8C, false, "\x1b[5;91;40m"},  // blinking light red
        {0x06, true, "\x1b[38;2;170;85;0;48;2;0;0;0m"},
        {0x79, true, "\x1b[38;2;85;85;255;48;2;170;170;170m"},
    };
    for (const Case& c : cases) {
        Rig rig;
        rig.writer.Set_Truecolor(c.truecolor);
        // The terminal is left in green on magenta, which no case has.
        Frame frame;
        frame.Set(0, 1, 'y', 0x52);
        rig.Show(frame);
        frame.Set(0, 0, 'x', c.attr);
        const std::string out = rig.Show(frame);
        EXPECT_NE(out.find(std::string(c.sgr) + "x"), std::string::npos) << int(c.attr) << ": " << out;
        Expect_Shows(rig.terminal, frame, false);
    }
}

// The parameter lists of every SGR in the bytes.
std::vector<std::vector<int>> Sgr_Params(const std::string& out) {
    std::vector<std::vector<int>> all;
    for (std::size_t pos = out.find("\x1b["); pos != std::string::npos; pos = out.find("\x1b[", pos + 1)) {
        const std::size_t end = out.find_first_not_of("0123456789;", pos + 2);
        if (end == std::string::npos || out[end] != 'm') continue;
        std::vector<int> params;
        std::size_t p = pos + 2;
        while (p < end) {
            const std::size_t semi = std::min(out.find(';', p), end);
            params.push_back(semi > p ? std::stoi(out.substr(p, semi - p)) : 0);
            p = semi + 1;
        }
        all.push_back(params);
    }
    return all;
}

TEST(ScreenWriter, WithEightColoursTheBrightForegroundsAreBold) {
    Rig rig;
    rig.writer.Set_Colours(8);
    Frame frame;
    frame.Text(0, 0, "bright", 0x1F);
    frame.Text(0, 6, "dark", 0x17);
    frame.Text(0, 10, "yellow", 0x4E);
    const std::string out = rig.Show(frame);
    for (const std::vector<int>& params : Sgr_Params(out)) {
        for (int p : params) EXPECT_FALSE(p >= 90 && p <= 107) << "a bright colour of its own in " << out;
    }
    const auto expect = [&](int col, int16_t fg, int16_t bg, bool bold) {
        const Cell_Style& shown = rig.terminal.At(0, col).style;
        EXPECT_EQ(shown.fg, fg) << col;
        EXPECT_EQ(shown.bg, bg) << col;
        EXPECT_EQ(shown.bold, bold) << col;
    };
    expect(0, 7, 1, true);
    expect(6, 7, 1, false);
    expect(10, 6, 4, true);
}

TEST(ScreenWriter, MonochromeAttributesAsTheMonochromeAdapterShowsThem) {
    struct Case {
        uint8_t attr;
        bool bold, underline, reverse, blink, invisible;
    };
    const Case cases[] = {
        {0x07, false, false, false, false, false}, {0x0F, true, false, false, false, false},
        {0x01, false, true, false, false, false},  {0x09, true, true, false, false, false},
        {0x70, false, false, true, false, false},  {0xF0, false, false, true, true, false},
        {0x87, false, false, false, true, false},  {0x00, false, false, false, false, true},
        {0x88, false, false, false, false, true},  {0x17, false, false, false, false, false},
    };
    for (const Case& c : cases) {
        const Cell_Style style = Style_Of(c.attr, true);
        EXPECT_EQ(style.fg, -1) << int(c.attr);
        EXPECT_EQ(style.bg, -1) << int(c.attr);
        EXPECT_EQ(style.bold, c.bold) << int(c.attr);
        EXPECT_EQ(style.underline, c.underline) << int(c.attr);
        EXPECT_EQ(style.reverse, c.reverse) << int(c.attr);
        EXPECT_EQ(style.blink, c.blink) << int(c.attr);
        EXPECT_EQ(style.invisible, c.invisible) << int(c.attr);
    }
    // On the wire: no colour at all, the invisible cell as a blank.
    Rig rig;
    rig.mono = true;
    Frame frame;
    frame.Text(0, 0, "uU", 0x01);
    frame.Text(0, 2, "hid", 0x00);
    const std::string out = rig.Show(frame);
    for (const std::vector<int>& params : Sgr_Params(out)) {
        for (int p : params) EXPECT_TRUE(p < 30 || p == 39 || p == 49) << "colour SGR " << p << " in " << out;
    }
    EXPECT_EQ(rig.terminal.Row_Text(0).substr(0, 5), "uU   ");
    Expect_Shows(rig.terminal, frame, true);
}

TEST(ScreenWriter, EveryCodePage437CharacterIsItsGlyph) {
    Rig rig;
    Frame frame;
    for (int ch = 0; ch < 256; ++ch) frame.Set(ch / 80, ch % 80, static_cast<uint8_t>(ch), 0x07);
    rig.Show(frame);
    Expect_Shows(rig.terminal, frame, false);  // the model rejects any control byte
    EXPECT_EQ(rig.terminal.At(0, 0).glyph, " ");
    EXPECT_EQ(rig.terminal.At(0, 1).glyph, "☺");
    EXPECT_EQ(rig.terminal.At(1, 47).glyph, "⌂");  // 127
    EXPECT_EQ(rig.terminal.At(2, 0).glyph, "á");   // 160
    EXPECT_EQ(rig.terminal.At(2, 59).glyph, "█");  // 219
}

TEST(ScreenWriter, CursorShapeAndVisibilityFollowTheBiosCursor) {
    struct Case {
        uint16_t shape;
        bool visible;
        int decscusr;  // 1 blinking block, 3 blinking underline
    };
    const Case cases[] = {
        {0x0607, true, 3}, {0x0007, true, 1}, {0x0407, true, 1}, {0x2607, false, 0}, {0x0706, false, 0}};
    for (const Case& c : cases) {
        Rig rig;
        rig.cursor = {40, 12, c.shape};
        Frame frame;
        rig.Show(frame);
        EXPECT_EQ(rig.terminal.cursor_visible, c.visible) << std::hex << c.shape;
        if (c.visible) {
            EXPECT_EQ(rig.terminal.cursor_shape, c.decscusr) << std::hex << c.shape;
            EXPECT_EQ(rig.terminal.cursor_row(), 12);
            EXPECT_EQ(rig.terminal.cursor_col(), 40);
        }
    }
    // Moving the cursor alone costs a move and nothing else.
    Rig rig;
    rig.cursor = {10, 10, 0x0607};
    Frame frame;
    rig.Show(frame);
    rig.cursor.col = 11;
    EXPECT_EQ(rig.Show(frame), "\x1b[C");
}

TEST(ScreenWriter, TheCursorShapeIsSentOnlyWhereTheTerminalTakesItAndGivenBackAsItWas) {
    for (const bool shapes : {true, false}) {
        Rig rig;
        rig.writer.Set_Cursor_Shapes(shapes);
        rig.cursor = {40, 12, Hidden};
        Frame frame;
        rig.Show(frame);
        EXPECT_FALSE(rig.writer.Cursor_Shape_Sent()) << "a hidden cursor has no shape";
        rig.cursor.shape = 0x0607;
        const std::string out = rig.Show(frame);
        EXPECT_EQ(out.find(" q") != std::string::npos, shapes) << out;
        EXPECT_EQ(rig.writer.Cursor_Shape_Sent(), shapes);
        EXPECT_TRUE(rig.terminal.cursor_visible);
    }
    struct Case {
        bool sent;
        int reported;
        const char* given_back;
    };
    const Case cases[] = {
        {false, 4, ""}, {false, -1, ""}, {true, 2, "\x1b[2 q"}, {true, 0, "\x1b[0 q"}, {true, -1, "\x1b[2 q reset"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(pc::terminal::Cursor_Give_Back(c.sent, c.reported, "\x1b[2 q reset"), c.given_back)
            << c.sent << " " << c.reported;
    }
}

// A frame whose rows first to last hold text (each its own) on blank rows.
Frame Rows_Of_Text(int first, int last) {
    Frame frame;
    for (int row = first; row <= last; ++row)
        frame.Text(row, 2, "row " + std::to_string(row + 1) + " of the frame", 0x1E);
    return frame;
}

TEST(ScreenWriter, AShortTerminalShowsTheBandOfRowsThatMatter) {
    struct Case {
        const char* what;
        int cols, rows;
        Frame frame;
        Cursor_View cursor;
        int top;  // the PC row in the terminal's first row
        bool notice;
    };
    const Case cases[] = {
        {"rows 3 to 25 at 80 x 24", 80, 24, Rows_Of_Text(2, 24), {5, 4, 0x0607}, 1, false},
        {"rows 2 to 24 at 80 x 24", 80, 24, Rows_Of_Text(1, 23), {5, 4, 0x0607}, 0, false},
        {"the cursor on a blank row 25", 80, 24, Rows_Of_Text(1, 23), {5, 24, 0x0607}, 1, false},
        {"the cursor hidden on row 25", 80, 24, Rows_Of_Text(1, 23), {5, 24, Hidden}, 0, false},
        {"rows 10 to 14 at 80 x 5", 80, 5, Rows_Of_Text(9, 13), {0, 0, Hidden}, 9, false},
        {"every row at 80 x 24", 80, 24, Rows_Of_Text(0, 24), {79, 24, 0x0607}, 2, true},
        {"every row at 40 x 10", 40, 10, Rows_Of_Text(0, 24), {0, 0, Hidden}, 0, true},
        {"every row at 10 x 5", 10, 5, Rows_Of_Text(0, 24), {0, 0, Hidden}, 0, true},
        {"every row at 100 x 24", 100, 24, Rows_Of_Text(0, 24), {0, 0, Hidden}, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Rig rig;
        rig.terminal = vt::Model(c.cols, c.rows);
        rig.writer.Set_Terminal_Size(c.cols, c.rows);
        rig.cursor = c.cursor;
        rig.Show(c.frame);
        const int shown_rows = c.rows - (c.notice ? 1 : 0);
        EXPECT_EQ(rig.writer.Band_Top(), c.top);
        Expect_Shows(rig.terminal, c.frame, false, shown_rows, std::min(c.cols, 80), false, c.top);
        Expect_Nothing_Outside_The_Screen(rig.terminal, c.rows, c.cols);
        const std::string notice = rig.writer.Size_Notice();
        ASSERT_EQ(notice.empty(), !c.notice) << notice;
        if (c.notice) {
            EXPECT_LE(notice.size(), static_cast<std::size_t>(c.cols));
            // Wide enough for a whole wording: not cut in the middle of a word.
            if (c.cols >= 40) {
                EXPECT_TRUE(notice.ends_with("80x25") || notice.ends_with("screen")) << notice;
            }
            EXPECT_EQ(rig.terminal.Row_Text(c.rows - 1).substr(0, notice.size()), notice);
        }
        const bool cursor_shown = (c.cursor.shape & Hidden) == 0;
        EXPECT_EQ(rig.terminal.cursor_visible, cursor_shown);
        if (cursor_shown) {
            EXPECT_EQ(rig.terminal.cursor_row(), c.cursor.row - c.top);
            EXPECT_EQ(rig.terminal.cursor_col(), c.cursor.col);
        }
    }
    // Enlarged again: everything is drawn, the notice is gone.
    Rig rig;
    rig.writer.Set_Terminal_Size(10, 5);
    Frame frame = Rows_Of_Text(0, 24);
    frame.Text(24, 70, "bottom row", 0x07);
    rig.Show(frame);
    rig.writer.Set_Terminal_Size(80, 25);
    rig.terminal = vt::Model(80, 25);
    rig.Show(frame);
    EXPECT_TRUE(rig.writer.Size_Notice().empty());
    Expect_Shows(rig.terminal, frame, false);
}

TEST(ScreenWriter, WhenTheBandMovesTheTerminalScrollsThePicture) {
    struct Case {
        const char* what;
        int cols, rows;
        int first, last;            // rows of text before
        int next_first, next_last;  // and after
        int shift;                  // rows the band moves down the PC screen
        const char* scroll;         // what the bytes hold for it
        std::size_t most_bytes;     // a redraw of the band would cost over 500
    };
    const Case cases[] = {
        // The whole terminal scrolls: a line feed in its last row, a
        // reverse index in its first.
        {"a row down the screen", 80, 24, 1, 23, 1, 24, 1, "\n", 50},
        {"a row up the screen", 80, 24, 1, 24, 0, 23, -1, "\x1bM", 50},
        {"three rows down at 80 x 20", 80, 20, 3, 19, 3, 22, 3, "\n\n\n", 140},
        // Under the notice (the terminal is narrow), inside a region.
        {"a row down under the notice", 60, 24, 2, 23, 2, 24, 1, "\x1b[1;23r", 80},
        // Wider than the PC screen: what comes in right of it stays in the
        // default colours.
        {"a row down, 100 columns", 100, 24, 1, 23, 1, 24, 1, "\n", 80},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Rig rig;
        rig.terminal = vt::Model(c.cols, c.rows);
        rig.writer.Set_Terminal_Size(c.cols, c.rows);
        rig.Show(Rows_Of_Text(c.first, c.last));
        const int top = rig.writer.Band_Top();
        const Frame after = Rows_Of_Text(c.next_first, c.next_last);
        const std::string out = rig.Show(after);
        ASSERT_EQ(rig.writer.Band_Top(), top + c.shift);
        EXPECT_NE(out.find(c.scroll), std::string::npos) << out;
        // The rows that stay cost nothing: only the scroll and the rows that
        // come in (some 40 bytes each) are sent.
        EXPECT_LE(out.size(), c.most_bytes) << out;
        const int shown_rows = rig.writer.Size_Notice().empty() ? c.rows : c.rows - 1;
        Expect_Shows(rig.terminal, after, false, shown_rows, std::min(c.cols, 80), false, top + c.shift);
        Expect_Nothing_Outside_The_Screen(rig.terminal, c.rows, c.cols);
    }
}

TEST(ScreenWriter, TheNoticeComesWithAScreenThatUsesEveryRowAndGoesWithIt) {
    Rig rig;
    rig.terminal = vt::Model(80, 24);
    rig.writer.Set_Terminal_Size(80, 24);
    Frame fits = Rows_Of_Text(0, 23);
    fits.Text(23, 30, std::string(50, '='), 0x4F);
    rig.Show(fits);
    ASSERT_TRUE(rig.writer.Size_Notice().empty());
    // Row 25 fills too: the notice takes the terminal's last row, over what
    // it showed; the rest of that row is cleared.
    Frame every = fits;
    every.Text(24, 2, "row 25", 0x1E);
    rig.Show(every);
    const std::string notice = rig.writer.Size_Notice();
    ASSERT_FALSE(notice.empty());
    EXPECT_EQ(rig.terminal.Row_Text(23), notice + std::string(80 - notice.size(), ' '));
    Expect_Shows(rig.terminal, every, false, 23, 80, false, rig.writer.Band_Top());
    // Row 25 empties again: the notice goes, its row shows the screen's.
    rig.Show(fits);
    EXPECT_TRUE(rig.writer.Size_Notice().empty());
    Expect_Shows(rig.terminal, fits, false, 24, 80);
}

// What a short terminal must show after a frame whose rows first to last
// hold text: the band the writer names, holding those rows and the cursor
// and no notice whenever they fit, and the cursor in its place.
void Expect_Band_Shown(const Rig& rig, const Frame& frame, int cols, int rows, int first, int last) {
    const int top = rig.writer.Band_Top();
    const bool notice = !rig.writer.Size_Notice().empty();
    const bool fits = last - first + 1 <= rows;
    ASSERT_EQ(notice, !fits) << "rows " << first << " to " << last;
    const int shown_rows = rows - (notice ? 1 : 0);
    if (fits) {
        ASSERT_LE(top, first);
        ASSERT_GE(top + shown_rows - 1, last);
    } else {
        ASSERT_EQ(rig.terminal.Row_Text(rows - 1).substr(0, 11), "Terminal is");
    }
    Expect_Shows(rig.terminal, frame, false, shown_rows, 80, false, top);
    Expect_Nothing_Outside_The_Screen(rig.terminal, rows, cols);
    const bool visible = (rig.cursor.shape & Hidden) == 0;
    ASSERT_EQ(rig.terminal.cursor_visible, visible);
    if (visible) {
        ASSERT_EQ(rig.terminal.cursor_row(), rig.cursor.row - top);
        ASSERT_EQ(rig.terminal.cursor_col(), rig.cursor.col);
    }
}

// Screens whose rows of text (first to last) come and go at random, shaded
// or blank around them, the cursor on a row of text.
struct Random_Screens {
    std::mt19937 random;
    Frame frame;
    int first = 0, last = 0;

    int Pick(int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); }
    // Rows of text somewhere, mostly fewer than rows of them.
    void New_Span(int rows) {
        const bool shaded = Pick(2) == 0;
        frame.Fill(shaded ? 0xB0 : ' ', shaded ? 0x17 : 0x07);
        first = Pick(25);
        last = std::min(24, first + Pick(Pick(3) == 0 ? 25 : rows));
        for (int row = first; row <= last; ++row) frame.Text(row, Pick(60), "text " + std::to_string(row), 0x1E);
    }
    void Edit() {
        for (int k = Pick(4); k > 0; --k) {
            const int row = first + Pick(last - first + 1);
            frame.Text(row, Pick(70), std::string(1 + static_cast<std::size_t>(Pick(10)), 'a' + Pick(26)), 0x4F);
        }
    }
    Cursor_View Cursor() {
        return {Pick(80), first + Pick(last - first + 1), static_cast<uint16_t>(Pick(3) == 0 ? Hidden : 0x0607)};
    }
};

TEST(ScreenWriter, RandomScreensOnShortTerminalsShowTheRowsThatMatter) {
    struct Size {
        int cols, rows;
    };
    for (const Size size : {Size{80, 24}, Size{80, 20}, Size{100, 22}, Size{80, 6}}) {
        SCOPED_TRACE(std::to_string(size.cols) + "x" + std::to_string(size.rows));
        Rig rig;
        rig.terminal = vt::Model(size.cols, size.rows);
        rig.writer.Set_Terminal_Size(size.cols, size.rows);
        Random_Screens screens{std::mt19937(static_cast<unsigned>(size.rows * 100 + size.cols))};
        for (int step = 0; step < 150; ++step) {
            SCOPED_TRACE("step " + std::to_string(step));
            if (step % 4 == 0) screens.New_Span(size.rows);
            screens.Edit();
            rig.cursor = screens.Cursor();
            rig.Show(screens.frame);
            Expect_Band_Shown(rig, screens.frame, size.cols, size.rows, screens.first, screens.last);
            if (HasFatalFailure()) return;
        }
    }
}

TEST(ScreenWriter, SwitchingToMonochromeRedrawsEverything) {
    Rig rig;
    Frame frame;
    frame.Text(0, 0, "under", 0x01);
    rig.Show(frame);
    rig.mono = true;
    const std::string out = rig.Show(frame);
    EXPECT_NE(out.find("\x1b[2J"), std::string::npos);
    Expect_Shows(rig.terminal, frame, true);
}

// A frame with every character, a double-line box and a single-line one,
// shades and arrows, in several attributes.
Frame Every_Character_Frame() {
    Frame frame;
    for (int ch = 0; ch < 256; ++ch) frame.Set(ch / 80, ch % 80, static_cast<uint8_t>(ch), static_cast<uint8_t>(ch));
    const auto box = [&](int top, int left, int bottom, int right, const uint8_t(&edge)[6], uint8_t attr) {
        // corners top-left, top-right, bottom-left, bottom-right; horizontal; vertical
        frame.Set(top, left, edge[0], attr);
        frame.Set(top, right, edge[1], attr);
        frame.Set(bottom, left, edge[2], attr);
        frame.Set(bottom, right, edge[3], attr);
        for (int c = left + 1; c < right; ++c) frame.Set(top, c, edge[4], attr), frame.Set(bottom, c, edge[4], attr);
        for (int r = top + 1; r < bottom; ++r) frame.Set(r, left, edge[5], attr), frame.Set(r, right, edge[5], attr);
    };
    box(5, 0, 12, 40, {0xC9, 0xBB, 0xC8, 0xBC, 0xCD, 0xBA}, 0x1F);
    box(6, 2, 10, 30, {0xDA, 0xBF, 0xC0, 0xD9, 0xC4, 0xB3}, 0x70);
    frame.Text(7, 4, "\xB0\xB1\xB2\xDB \x18\x19\x1A\x1B \x10\x11 \x82\x8E\xA4", 0x1E);
    return frame;
}

TEST(ScreenWriter, AsciiModeSendsNoByteAbove127AndShowsTheStandIns) {
    for (const bool mono : {false, true}) {
        Rig rig;
        rig.mono = mono;
        rig.writer.Set_Ascii(true);
        rig.cursor = {3, 3, 0x0607};
        Frame frame = Every_Character_Frame();
        std::mt19937 random(99);
        for (int step = 0; step < 60; ++step) {
            const std::string out = rig.Show(frame);
            for (std::size_t i = 0; i < out.size(); ++i) {
                ASSERT_LT(static_cast<unsigned char>(out[i]), 128) << "step " << step << " byte " << i;
            }
            Expect_Shows(rig.terminal, frame, mono, 25, 80, true);
            if (step == 0) {
                EXPECT_EQ(rig.terminal.Row_Text(5).substr(0, 3), "+--") << mono;
                EXPECT_EQ(rig.terminal.Row_Text(6).substr(0, 8), "| +-----") << mono;
                EXPECT_EQ(rig.terminal.Row_Text(7).substr(0, 19), "| | #### ^v>< >< eA") << mono;
                EXPECT_EQ(rig.terminal.Row_Text(10).substr(0, 4), "| +-") << mono;
            }
            // Scattered edits with unchanged cells between them, so that
            // moves by writing cells again are taken too.
            const auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
            const int row = pick(25);
            for (int col = pick(4); col < 80; col += 2 + pick(4)) {
                frame.Set(row, col, static_cast<uint8_t>(random()), static_cast<uint8_t>(pick(2) ? 0x1F : random()));
            }
        }
    }
}

TEST(ScreenWriter, SwitchingToAsciiRedrawsEverything) {
    Rig rig;
    const Frame frame = Every_Character_Frame();
    const std::string utf8 = rig.Show(frame);
    EXPECT_NE(utf8.find("╔"), std::string::npos);
    rig.writer.Set_Ascii(true);
    const std::string ascii = rig.Show(frame);
    EXPECT_NE(ascii.find("\x1b[2J"), std::string::npos);
    Expect_Shows(rig.terminal, frame, false, 25, 80, true);
    EXPECT_EQ(rig.terminal.Row_Text(5).substr(0, 3), "+--");
    rig.writer.Set_Ascii(false);
    rig.Show(frame);
    Expect_Shows(rig.terminal, frame, false);
    EXPECT_EQ(rig.terminal.At(5, 0).glyph, "╔");
}

}  // namespace
