/*
 * Opens text windows on top of one another and puts the screen back when they close. Open_Window
 * saves the cells under the rectangle in a new stack entry and then calls Draw_Frame; Close_Window
 * takes the newest entry, copies its cells back and sets the console window of the one below.
 * Start_Framed_Windows supplies the screen segment, row width and frame styles that the rest reads
 * from Framed_Windows, so it comes first.
 */
#include "toolkit/windows/framed_windows.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "platform/console.h"
#include "platform/program.h"
#include "platform/sound.h"
#include "platform/video.h"
#include "toolkit/windows/retrace_wait.h"

namespace toolkit::windows {

namespace {

constexpr std::array<Frame_Style, 5> Standard_Styles{{
    {},
    {218, 191, 192, 217, 196, 179, 32, 32},  // single
    {201, 187, 200, 188, 205, 186, 32, 32},  // double
    {214, 183, 211, 189, 196, 186, 32, 32},  // double sides
    {213, 184, 212, 190, 205, 179, 32, 32},  // double top and bottom
}};

enum Frame_Part { Top_Left, Top_Right, Bottom_Left, Bottom_Right, Horizontal, Vertical, Title_Left, Title_Right };

// On an adapter that snows, a cell may only be moved during a retrace.
void Copy_Cells(uint8_t* to, const uint8_t* from, std::size_t cells) {
    if (!pc::Con().Check_Snow) {
        std::memmove(to, from, cells * 2);
        return;
    }
    for (std::size_t i = 0; i < cells * 2; i += 2) {
        Wait_For_Retrace();
        to[i] = from[i];
        to[i + 1] = from[i + 1];
    }
}

// Moves the rectangle's cells between the screen and the save area, one
// row at a time. Cells that would lie outside the screen buffer are skipped.
void Transfer(Window_Entry& entry, bool to_screen) {
    uint8_t* screen = pc::Segment_Memory(Framed_Windows.Segment);
    const std::size_t limit = pc::Segment_Size(Framed_Windows.Segment);
    const std::size_t width = uint8_t(entry.right - entry.left + 1);
    std::size_t saved = 0;
    for (int row = entry.top; row <= entry.bottom && saved < entry.save_area.size(); ++row) {
        std::size_t offset = (std::size_t(row - 1) * Framed_Windows.Screen_Columns + (entry.left - 1)) * 2;
        // Takes no more than is left of the save area, whose size is held to 16 bits and may be
        // smaller than the rectangle.
        std::size_t cells = std::min(width, (entry.save_area.size() - saved) / 2);
        if (offset < limit) {
            std::size_t fit = std::min(cells, (limit - offset) / 2);
            uint8_t* area = entry.save_area.data() + saved;
            if (to_screen)
                Copy_Cells(screen + offset, area, fit);
            else
                Copy_Cells(area, screen + offset, fit);
        }
        // Advances for a skipped or shortened row too, so that a row has the same place in the
        // save area when saving and when restoring.
        saved += cells * 2;
    }
}

// Bits 0 to 3 are the text colour and bits 4 to 6 the background; higher bits are dropped, so 0x9E
// becomes 0x1E.
void Set_Window_Colour(uint16_t colour) { pc::Con().Text_Attr = uint8_t((colour % 16) | (((colour / 16) % 8) << 4)); }

void Write_Run(uint8_t first, int count, uint8_t middle, uint8_t last) {
    pc::Console& con = pc::Con();
    con.Write_Char(first);
    for (int i = 0; i < count; ++i) con.Write_Char(middle);
    con.Write_Char(last);
}

}  // namespace

Unit_State<Windows_Layer, Framed_Windows_State> Framed_Windows;

void Start_Framed_Windows() {
    const pc::Video_Bios& video = pc::Video();
    const uint8_t mode = uint8_t(video.mode & 0xFF);
    Framed_Windows.Screen_Columns = video.columns;
    if (mode <= 3)
        Framed_Windows.Segment = pc::Color_Segment;
    else if (mode == 7)
        Framed_Windows.Segment = pc::Mono_Segment;
    else
        Fatal_Message("Not in a text mode!- THEN HOW CAN I WRITE THIS?");
    // One more than Max_Windows, because entry 0 belongs to the outer text window and the first
    // window opened gets entry 1.
    Framed_Windows.Window_Stack.assign(Max_Windows + 1, Window_Entry{});
    Framed_Windows.Window_Count = 0;
    Framed_Windows.Window_Sounds = true;
    Framed_Windows.Styles = Standard_Styles;
}

void Open_Window(uint8_t left, uint8_t top, uint8_t right, uint8_t bottom, uint8_t style, uint16_t colour,
                 const std::string& title) {
    if (Framed_Windows.Window_Sounds) Tone_Sweep(60, 1880, 100, 5, 1, 0);
    pc::Console& con = pc::Con();
    // Only the outermost window records the caller's text window, and it must do so before
    // Draw_Frame changes it.
    if (Framed_Windows.Window_Count == 0) {
        Window_Entry& outer = Framed_Windows.Window_Stack[0];
        outer.left = uint8_t(con.Window_Left());
        outer.top = uint8_t(con.Window_Top());
        outer.right = uint8_t(con.Window_Right());
        outer.bottom = uint8_t(con.Window_Bottom());
    }
    // The stack grows past its thousand entries rather than overrun.
    if (Framed_Windows.Window_Count + 1u >= Framed_Windows.Window_Stack.size())
        Framed_Windows.Window_Stack.resize(Framed_Windows.Window_Stack.size() * 2);
    ++Framed_Windows.Window_Count;
    // Taken only after the resize, which may move the entries and would leave an earlier reference
    // dangling.
    Window_Entry& entry = Framed_Windows.Window_Stack[Framed_Windows.Window_Count];
    entry.left = left;
    entry.top = top;
    entry.right = right;
    entry.bottom = bottom;
    // Two bytes a cell: a full screen of 80 by 25 needs 4000.
    const uint16_t size = uint16_t(uint8_t(right - left + 1) * uint8_t(bottom - top + 1) * 2);
    try {
        entry.save_area.assign(size, 0);
    } catch (const std::bad_alloc&) {
        Fatal_Message("I be heapless dude");
    }
    // Saving has to come before drawing, or the new frame itself would be stored.
    Transfer(entry, false);
    Draw_Frame(left, top, right, bottom, style, colour, title);
}

void Close_Window() {
    if (Framed_Windows.Window_Count == 0) return;  // nothing open: a caller error, left harmless
    if (Framed_Windows.Window_Sounds) Tone_Sweep(2000, 50, 150, 4, 1, 0);
    Window_Entry& entry = Framed_Windows.Window_Stack[Framed_Windows.Window_Count];
    Transfer(entry, true);
    entry.save_area.clear();
    entry.save_area.shrink_to_fit();
    --Framed_Windows.Window_Count;
    // Entry 0 holds a plain text window and is used as it stands. The others hold the outer edges
    // of a frame, so their text window is one cell smaller on each side.
    const Window_Entry& now = Framed_Windows.Window_Stack[Framed_Windows.Window_Count];
    if (Framed_Windows.Window_Count == 0)
        pc::Con().Window(now.left, now.top, now.right, now.bottom);
    else
        pc::Con().Window(now.left + 1, now.top + 1, now.right - 1, now.bottom - 1);
}

void Draw_Frame(uint8_t left, uint8_t top, uint8_t right, uint8_t bottom, uint8_t style, uint16_t colour,
                const std::string& title) {
    pc::Console& con = pc::Con();
    const uint8_t caller_attr = con.Text_Attr;
    Set_Window_Colour(colour);
    // The frame's coordinates are screen positions, so the window still in force must not shift
    // them.
    con.Window(1, 1, 80, 25);
    const Frame_Style& frame = Framed_Windows.Styles[style >= 1 && style <= 4 ? style : 1];
    const int w = right - left - 1;

    con.GotoXY(left, top);
    Write_Run(frame[Top_Left], w, frame[Horizontal], frame[Top_Right]);
    con.GotoXY(left, bottom);
    Write_Run(frame[Bottom_Left], w, frame[Horizontal], frame[Bottom_Right]);
    for (int row = top + 1; row <= bottom - 1; ++row) {
        con.GotoXY(left, row);
        Write_Run(frame[Vertical], w, ' ', frame[Vertical]);
    }

    if (!title.empty() && right - left >= 3) {
        // Leaves room for both brackets between the corners: with right - left = 20 a long title
        // is cut to 17, makes 19 with its brackets, and starts at left + 10 - 9, just right of the
        // corner.
        std::string bracketed = title.substr(0, std::size_t(right - left - 3));
        bracketed = char(frame[Title_Left]) + bracketed + char(frame[Title_Right]);
        con.GotoXY(left + (right - left + 1) / 2 - int(bracketed.size()) / 2, top);
        con.Write(bracketed);
    }

    con.Window(left + 1, top + 1, right - 1, bottom - 1);
    // The caller's attribute returns before the clear, so the inside gets the caller's colours and
    // colour remains on the frame and title only.
    con.Text_Attr = caller_attr;
    con.ClrScr();
}

void Tone_Sweep(int16_t start, int16_t end, int16_t step, int16_t duration, int16_t repetitions, int16_t pause) {
    const bool down = start > end;
    auto sound = [duration](int16_t hz) {
        pc::Sound(uint16_t(hz));
        pc::Delay(uint16_t(duration));
        pc::No_Sound();
    };
    for (int16_t round = 0; round < repetitions; ++round) {
        int16_t hz = start;
        sound(hz);
        // The test comes before the step, so the last tone lies beyond end: 60 to 1880 by 100
        // plays 60, 160 and so on to 1860, then 1960. step must be above 0, or the sweep would not
        // move towards end.
        while (down ? hz >= end : hz <= end) {
            hz = int16_t(down ? hz - step : hz + step);
            sound(hz);
        }
        pc::Delay(uint16_t(pause));
    }
}

void Fatal_Message(const std::string& text) {
    pc::Con().ClrScr();
    pc::Con().Write_Line(text);
    pc::Halt(1);
}

}  // namespace toolkit::windows
