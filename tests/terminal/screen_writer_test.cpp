// The renderer: what a terminal shows after its bytes (through a small
// terminal model), what the bytes cost, and the colour, monochrome, cursor
// and small-terminal rules.
#include "platform/terminal/screen_writer.h"

#include <gtest/gtest.h>

#include <array>
#include <random>
#include <string>

#include "platform/cp437.h"
#include "vt_model.h"

namespace {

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

// The model terminal shows exactly the frame: glyphs and styles, no faults.
void Expect_Shows(const vt::Model& terminal, const Frame& frame, bool mono, int rows = 25, int cols = 80) {
    ASSERT_TRUE(terminal.faults.empty()) << terminal.faults.front();
    for (int row = 0; row < rows; ++row) {
        for (int col = 0; col < cols; ++col) {
            const uint8_t ch = frame.cells[static_cast<std::size_t>((row * 80 + col) * 2)];
            const uint8_t attr = frame.cells[static_cast<std::size_t>((row * 80 + col) * 2 + 1)];
            Cell_Style style = Style_Of(attr, mono);
            const std::string glyph = style.invisible ? " " : pc::Cp437_To_Utf8(ch);
            style.invisible = false;
            const vt::Cell& shown = terminal.At(row, col);
            ASSERT_EQ(shown.glyph, glyph) << "row " << row << " col " << col;
            ASSERT_EQ(shown.style, style) << "row " << row << " col " << col << " attr " << int(attr);
        }
    }
}

TEST(ScreenWriter, RandomEditsAlwaysLeaveTheTerminalShowingVideoMemory) {
    for (int variant = 0; variant < 3; ++variant) {
        Rig rig;
        rig.mono = variant == 2;
        rig.writer.Set_Truecolor(variant == 1);
        std::mt19937 random(1234 + variant);
        Frame frame;
        for (int step = 0; step < 60; ++step) {
            // A few runs of changed cells per frame, random characters (all
            // 256, including 0 and the control glyphs) and attributes.
            const int runs = static_cast<int>(random() % 6);
            for (int r = 0; r < runs; ++r) {
                const int row = static_cast<int>(random() % 25), col = static_cast<int>(random() % 80);
                const int length = 1 + static_cast<int>(random() % 12);
                const uint8_t attr = static_cast<uint8_t>(random() % 4 == 0 ? random() : 0x1F);
                for (int c = col; c < std::min(80, col + length); ++c) {
                    frame.Set(row, c, static_cast<uint8_t>(random()), attr);
                }
            }
            rig.cursor = {static_cast<int>(random() % 80), static_cast<int>(random() % 25),
                          static_cast<uint16_t>(random() % 3 == 0 ? Hidden : 0x0607)};
            rig.Show(frame);
            Expect_Shows(rig.terminal, frame, rig.mono);
            const bool visible = (rig.cursor.shape & Hidden) == 0;
            ASSERT_EQ(rig.terminal.cursor_visible, visible) << "step " << step;
            if (visible) {
                ASSERT_EQ(rig.terminal.cursor_row(), rig.cursor.row);
                ASSERT_EQ(rig.terminal.cursor_col(), rig.cursor.col);
            }
        }
    }
}

TEST(ScreenWriter, ANoChangeFrameSendsNothing) {
    Rig rig;
    Frame frame;
    frame.Text(3, 3, "hello", 0x4E);
    EXPECT_FALSE(rig.Show(frame).empty());
    EXPECT_EQ(rig.Show(frame), "");
}

std::size_t Count(const std::string& haystack, const std::string& needle) {
    std::size_t n = 0;
    for (std::size_t pos = haystack.find(needle); pos != std::string::npos; pos = haystack.find(needle, pos + 1)) ++n;
    return n;
}

TEST(ScreenWriter, AChangeOfKCellsInOneRowCostsAtMostTwelvePlusFourKBytes) {
    for (int k : {1, 2, 5, 20, 80}) {
        Rig rig;
        Frame frame;
        frame.Fill(' ', 0x1F);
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
        {0x1F, false, "\x1b[97;44m"},   // bright white on blue
        {0x4E, false, "\x1b[93;41m"},   // yellow on red
        {0x06, false, "\x1b[33;40m"},   // brown is ANSI yellow; black is not the default
        {0x31, false, "\x1b[34;46m"},   // blue on cyan
        {0x8C, false, "\x1b[5;91;40m"}, // blinking light red
        {0x06, true, "\x1b[38;2;170;85;0;48;2;0;0;0m"},
        {0x79, true, "\x1b[38;2;85;85;255;48;2;170;170;170m"},
    };
    for (const Case& c : cases) {
        Rig rig;
        rig.writer.Set_Truecolor(c.truecolor);
        Frame frame;
        frame.Fill(' ', 0x07);
        frame.Set(0, 0, 'x', c.attr);
        const std::string out = rig.Show(frame);
        EXPECT_NE(out.find(std::string(c.sgr) + "x"), std::string::npos) << int(c.attr) << ": " << out;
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
    EXPECT_EQ(rig.terminal.At(1, 47).glyph, "⌂");   // 127
    EXPECT_EQ(rig.terminal.At(2, 0).glyph, "á");    // 160
    EXPECT_EQ(rig.terminal.At(2, 59).glyph, "█");   // 219
}

TEST(ScreenWriter, CursorShapeAndVisibilityFollowTheBiosCursor) {
    struct Case {
        uint16_t shape;
        bool visible;
        int decscusr;  // 1 blinking block, 3 blinking underline
    };
    const Case cases[] = {{0x0607, true, 3}, {0x0007, true, 1}, {0x0407, true, 1}, {0x2607, false, 0}, {0x0706, false, 0}};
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

TEST(ScreenWriter, ASmallTerminalShowsThePartThatFitsAndANotice) {
    struct Case {
        int cols, rows;
    };
    for (const Case& c : {Case{80, 24}, Case{40, 10}, Case{10, 5}}) {
        Rig rig;
        rig.terminal = vt::Model(c.cols, c.rows);
        rig.writer.Set_Terminal_Size(c.cols, c.rows);
        rig.cursor = {79, 24, 0x0607};  // outside what fits: hidden
        Frame frame;
        for (int row = 0; row < 25; ++row) frame.Text(row, 0, std::string(80, static_cast<char>('A' + row)), 0x1E);
        rig.Show(frame);
        Expect_Shows(rig.terminal, frame, false, std::min(c.rows - 1, 25), std::min(c.cols, 80));
        const std::string notice = rig.writer.Size_Notice();
        ASSERT_FALSE(notice.empty());
        EXPECT_LE(notice.size(), static_cast<std::size_t>(c.cols));
        EXPECT_EQ(rig.terminal.Row_Text(c.rows - 1).substr(0, notice.size()), notice);
        EXPECT_FALSE(rig.terminal.cursor_visible);
    }
    // Enlarged again: everything is drawn, the notice is gone.
    Rig rig;
    rig.writer.Set_Terminal_Size(10, 5);
    Frame frame;
    frame.Text(24, 70, "bottom row", 0x07);
    rig.Show(frame);
    rig.writer.Set_Terminal_Size(80, 25);
    rig.terminal = vt::Model(80, 25);
    rig.Show(frame);
    EXPECT_TRUE(rig.writer.Size_Notice().empty());
    Expect_Shows(rig.terminal, frame, false);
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

}  // namespace
