// Video memory to terminal output. The writer remembers the frame the
// terminal shows and sends only the cells that changed, in runs, with the
// cheapest cursor moves and one combined SGR where the style changes; rows
// that moved up or down by a few lines are scrolled inside a scroll region
// when that costs fewer bytes, and runs of blanks are erased (ECH, EL) where
// that is shorter than the spaces. Then it places and shapes the terminal
// cursor like the BIOS cursor. It does no I/O: Render appends bytes to a
// string that the caller writes in one go.
//
// A terminal with fewer rows than the PC screen shows a band of its rows
// (see row_band.h) in its first rows; when the band moves, the terminal
// scrolls the picture rather than have it drawn again.
//
// The sequences themselves and their shortest forms are in
// terminal_encoding.h; the writer chooses among them.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/terminal/row_band.h"
#include "platform/terminal/terminal_encoding.h"

namespace pc::terminal {

// The BIOS page-0 cursor: 0-based cell and shape word (start line << 8 |
// end line, bit 13 hides it).
struct Cursor_View {
    int col = 0;
    int row = 0;
    uint16_t shape = 0x0607;
};

// What gives the terminal its cursor shape back at the end: nothing when
// the writer never set one, else the shape the terminal reported at the
// start (a DECSCUSR parameter, -1 when it did not say), else reset, the
// terminal's way back to its default shape.
std::string Cursor_Give_Back(bool shape_sent, int reported, const std::string& reset);

// What the writer may send; the terminal's capabilities and the settings.
struct Writer_Options {
    // Exact VGA colours as 24-bit SGR, instead of the 16 indexed colours.
    bool truecolor = false;
    // Plain ASCII stand-ins (lines as + - |, shades as #, ...) instead of the
    // UTF-8 glyphs, for a terminal that does not take UTF-8: every byte
    // sent is then below 128.
    bool ascii = false;
    // Whether the terminal fills erased cells with the current background
    // colour (terminfo's bce). Without it, only blanks in the default colours
    // are erased. The rows a scroll brings in are never left to the
    // terminal's fill: terminals differ there even with bce, so a scroll
    // runs in the default colours and the rows it brings in are drawn.
    bool background_erase = true;
    // Whether the terminal repeats the last character (REP, CSI n b).
    bool repeat = false;
    // Whether the terminal scrolls by a count (SU and SD, CSI n S and T).
    bool scroll_count = false;
    // Whether the terminal takes cursor shapes (DECSCUSR).
    bool cursor_shapes = true;
    // The terminal's colours: with fewer than 16 the bright foregrounds
    // are the dark ones in bold.
    int colours = 16;
    bool operator==(const Writer_Options&) const = default;
};

class Screen_Writer {
public:
    static constexpr int Width = 80;
    static constexpr int Height = 25;

    Screen_Writer();

    // What the writer may send. A change of the glyphs or the colours
    // redraws everything in the next frame.
    void Set_Options(const Writer_Options& options);
    const Writer_Options& Options() const { return options_; }
    // One option at a time (see Writer_Options).
    void Set_Truecolor(bool on);
    void Set_Ascii(bool on);
    void Set_Background_Erase(bool on);
    void Set_Repeat(bool on);
    void Set_Scroll_Count(bool on);
    void Set_Cursor_Shapes(bool on);
    void Set_Colours(int colours);
    // Whether a frame has set the cursor's shape.
    bool Cursor_Shape_Sent() const { return state_.shape_sent; }
    // The terminal's size in cells; the next frame redraws everything.
    void Set_Terminal_Size(int cols, int rows);
    // Forget what the terminal shows: the next frame redraws everything.
    void Invalidate();

    // Appends to out what turns the last frame into this one. cells: 25 rows
    // of 80 (character, attribute) pairs.
    void Render(const uint8_t* cells, bool monochrome, const Cursor_View& cursor, std::string& out);

    // The text shown in the last terminal row while the terminal is too
    // small for what the last frame shows; empty when none is.
    std::string Size_Notice() const;

    // The PC row shown in the terminal's first row: a terminal row plus this
    // is the PC row under it.
    int Band_Top() const { return band_.top; }

private:
    // A band of rows [top, bottom] whose content moves up (shift > 0) or
    // down (shift < 0) by |shift| rows.
    struct Scroll {
        int top, bottom, shift;
    };

    // What the terminal is known to show: its cells, where its cursor is,
    // the SGR it writes in and the cursor's look. A plan is tried on it and
    // taken back by assigning the value it had.
    struct Terminal_State {
        // What each cell shows: character | attribute << 8, Unknown, or
        // Default_Blank (a blank in the terminal's default colours, which no
        // colour attribute is).
        std::array<uint32_t, Width * Height> cells{};
        bool unknown = true;  // nothing is known: the next frame redraws everything
        int at_row = -1;      // the cursor; -1 unknown (after a redraw begins)
        int at_col = -1;
        bool style_known = false;
        Cell_Style style;
        int cursor_visible = -1;  // -1 unknown
        int cursor_block = -1;
        bool shape_sent = false;  // a frame has set the cursor's shape
    };

    void Render_Changes(const uint8_t* cells, const Cursor_View& cursor, std::string& out);
    void Plan_Changes(const uint8_t* cells, const Cursor_View& cursor, std::string& out);
    void Plan_Redraw(const uint8_t* cells, const Cursor_View& cursor, std::string& out);
    void Render_After_Clear(const uint8_t* cells, const Cursor_View& cursor, uint32_t fill, std::string& out);
    std::vector<uint32_t> Clear_Fills(const uint8_t* cells) const;
    int Changed_Cells(const uint8_t* cells, int enough) const;
    void Notice_Change(const Row_Band& was, std::string& out);
    void Diff(const uint8_t* cells, std::string& out);
    void Diff_Row(int row, const uint8_t* cells, std::string& out);
    void Draw_Row(int row, const uint8_t* cells, std::string& out);
    uint32_t Row_Fill(int row, const uint8_t* cells) const;
    int Repeat_Run(int row, int col, const uint8_t* cells, std::string& out);
    int Write_Blank_Run(int row, int col, const uint8_t* cells, std::string& out);
    // differ[r][q]: cells in which row r of the frame differs from shown row q.
    using Row_Differences = std::array<std::array<int, Height>, Height>;
    std::vector<Scroll> Scroll_Candidates(const uint8_t* cells) const;
    std::pair<int, int> Changed_Rows(const uint8_t* cells, Row_Differences& differ) const;
    void Shifted_Differences(const uint8_t* cells, int first, int last, Row_Differences& differ) const;
    void Bands_For_Shift(int shift, int first, int last, const Row_Differences& differ,
                         std::vector<std::pair<int, Scroll>>& found) const;
    void Apply_Scroll(const Scroll& scroll, std::string& out);
    bool Unchanged(int index, const uint8_t* cells) const;
    bool Erasable(const Cell_Style& style) const;
    int Blank_Look(uint32_t value) const;
    void Move_To(int row, int col, const uint8_t* cells, std::string& out, const Cell_Style* next = nullptr);
    std::string Cells_Again(int row, int col, const uint8_t* cells, const Cell_Style& in, std::size_t limit) const;
    Cell_Style Wire_Style(const Cell_Style& style) const;
    Cell_Style Blank_Style(const Cell_Style& wanted) const;
    void Set_Style(const Cell_Style& style, std::string& out);
    void Put_Glyph(uint8_t ch, const Cell_Style& style, std::string& out);
    void Place_Cursor(const Cursor_View& cursor, int rows, int cols, std::string& out);
    void Draw_Notice(bool over_a_row, std::string& out);
    int Visible_Rows() const;
    int Visible_Cols() const;

    static constexpr uint32_t Unknown = 0x10000;
    static constexpr uint32_t Default_Blank = 0x20000;
    Writer_Options options_;
    // The text of each code page 437 byte: UTF-8 or the ASCII stand-ins.
    const char* const* glyphs_;
    bool monochrome_ = false;  // of the last frame
    int cols_ = Width;
    int rows_ = Height;
    Row_Band band_;  // of the last frame
    Terminal_State state_;
};

}  // namespace pc::terminal
