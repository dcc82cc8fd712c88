/*
 * Runs a modal question dialog on the text screen. Choice_Bar saves the screen if asked, splits
 * the choices into words, paints backdrop and dialog, then loops: Show_Highlight redraws the
 * choices, Read_Choice_Key waits, and Left or Right changes the current word until a key confirms
 * or cancels. Dialog text goes through the console and its window, while saving, backdrop and word
 * search work on video memory directly. Choice_Bar_Data carries colours, words, position and the
 * saved screen between the steps, so only one dialog can be open at a time.
 */
#include "toolkit/windows/choice_bar.h"

#include <algorithm>
#include <cstring>

#include "platform/console.h"
#include "platform/keyboard.h"
#include "platform/program.h"
#include "platform/sound.h"
#include "platform/video.h"
#include "toolkit/windows/flash_box.h"

namespace toolkit::windows {

namespace {

constexpr uint8_t Backdrop_Char = 176;
constexpr uint16_t Hidden_Shape = 0x2000;   // cursor start line 32: no cursor
constexpr uint16_t Visible_Shape = 0x000D;  // scan lines 0 to 13

constexpr uint8_t Key_Enter = 13;
constexpr uint8_t Key_Esc = 27;
constexpr uint8_t Key_Alt_D = 32;  // an extended key's scan code; confirms like Enter
constexpr uint8_t Scan_Left = 75;
constexpr uint8_t Scan_Right = 77;

uint16_t Screen_Segment() { return Display_Is_Monochrome() ? pc::Mono_Segment : pc::Color_Segment; }

uint8_t* Screen_Buffer() { return pc::Segment_Memory(Screen_Segment()); }

uint8_t Raise(uint8_t ch) { return (ch >= 'a' && ch <= 'z') ? ch - 32 : ch; }

void Use_Colours(Colour_Pair pair) {
    pc::Con().Text_Color(pair.foreground);
    pc::Con().Text_Background(pair.background);
}

void Full_Screen_Window() { pc::Con().Window(1, 1, 80, 25); }

// The first three arguments are text colours on black; highlight is a background under black text.
// Since 0 selects the default pair, black itself cannot be passed as a colour.
void Set_Colours(uint8_t box, uint8_t question, uint8_t choices, uint8_t highlight) {
    const bool mono = Display_Is_Monochrome();
    const Colour_Pair plain = mono ? Colour_Pair{0, 7} : Colour_Pair{14, 9};
    Choice_Colours& c = Choice_Bar_Data.Colours;
    c.box = box ? Colour_Pair{box, 0} : plain;
    c.question = question ? Colour_Pair{question, 0} : plain;
    c.choices = choices ? Colour_Pair{choices, 0} : plain;
    c.highlight = highlight ? Colour_Pair{0, highlight} : (mono ? Colour_Pair{15, 0} : Colour_Pair{0, 7});
}

void Save_Screen() {
    // The cursor position is relative to the window in force, so it is read before
    // Full_Screen_Window changes that window.
    Choice_Bar_Data.Saved_X = pc::Con().WhereX();
    Choice_Bar_Data.Saved_Y = pc::Con().WhereY();
    // The save copies a fixed 8000 bytes, or the whole buffer when it is smaller.
    const std::size_t bytes = std::min(Choice_Save_Bytes, pc::Segment_Size(Screen_Segment()));
    Choice_Bar_Data.Save_Area.assign(Screen_Buffer(), Screen_Buffer() + bytes);
    Full_Screen_Window();
}

void Restore_Screen() {
    // The size comes from Save_Area, so a buffer that was saved short is also restored short.
    std::memcpy(Screen_Buffer(), Choice_Bar_Data.Save_Area.data(), Choice_Bar_Data.Save_Area.size());
    Choice_Bar_Data.Save_Area.clear();
    Choice_Bar_Data.Save_Area.shrink_to_fit();
    pc::Con().Window(1, 1, 80, pc::Con().Window_Bottom());
    pc::Con().GotoXY(Choice_Bar_Data.Saved_X, Choice_Bar_Data.Saved_Y);
}

void Put_At(int x, int y, uint8_t ch) {
    pc::Con().GotoXY(x, y);
    pc::Con().Write_Char(ch);
}

// Double frame from window column 2, row 1 to window column last, row 8.
void Draw_Frame(int last) {
    Put_At(2, 1, 201);
    Put_At(last, 1, 187);
    Put_At(2, 8, 200);
    Put_At(last, 8, 188);
    for (int y = 2; y <= 7; ++y) {
        Put_At(2, y, 186);
        Put_At(last, y, 186);
    }
    for (int x = 3; x < last; ++x) {
        Put_At(x, 1, 205);
        Put_At(x, 8, 205);
    }
}

void Write_Centred(std::string_view text, int span, int window_row, Colour_Pair colours) {
    // With span 40 and a text of 30 characters this gives 20 - 15 + 1 = 6, so the text fills
    // window columns 6 to 35.
    pc::Con().GotoXY(span / 2 - static_cast<int>(text.size()) / 2 + 1, window_row);
    Use_Colours(colours);
    pc::Con().Write(text);
}

// The window grows with the longer text: 30 characters give h = 15, screen columns 20 to 60, and a
// frame from window column 2 to 40, with a blank column on either side. Texts may have at most 69
// characters, where left is 1; 70 would make it 0.
void Draw_Dialog(std::string_view question, std::string_view choices) {
    const std::string_view longer = question.size() > choices.size() ? question : choices;
    const int h = static_cast<int>(longer.size()) / 2;
    const int left = 35 - h;
    const int right = 45 + h;
    pc::Con().Window(left, 9, right, 16);
    Use_Colours(Choice_Bar_Data.Colours.box);
    pc::Con().ClrScr();
    Draw_Frame(right - left);
    Write_Centred(question, right - left, 3, Choice_Bar_Data.Colours.question);
    Write_Centred(choices, right - left, 6, Choice_Bar_Data.Colours.choices);
}

// Choice_Bar relies on this not returning. Choices without any word end here too, because word 1
// is then empty and is never found.
void End_Not_Located(const std::string& word, bool saved) {
    Full_Screen_Window();
    Use_Colours(Colour_Pair{15, 0});
    pc::Con().ClrScr();
    pc::Con().Write(word + " not located on screen!");
    pc::Delay(2500);
    if (saved) Restore_Screen();
    pc::Set_Cursor_Shape(Visible_Shape);
    pc::Halt(0);
}

void Show_Highlight(std::string_view choices, int answer) {
    Full_Screen_Window();
    pc::Con().GotoXY(Choice_Bar_Data.Choices_Column, Choice_Bar_Data.Choices_Row);
    Use_Colours(Choice_Bar_Data.Colours.choices);
    // Writing the whole text again in the plain colours wipes the previous highlight.
    pc::Con().Write(choices);

    const std::string& word = Choice_Bar_Data.Words.word[answer - 1];
    int column = 0;
    // Starting at the row of word 1 keeps text above it, such as the question, from matching.
    int row = Choice_Bar_Data.Choices_Row;
    Find_On_Screen(word, false, column, row);
    pc::Con().GotoXY(column, row);  // a word not found leaves the cursor where it is
    Use_Colours(Choice_Bar_Data.Colours.highlight);
    pc::Con().Write(word);
}

}  // namespace

Unit_State<Windows_Layer, Choice_Bar_State> Choice_Bar_Data;

void Split_Choices(std::string_view text, Choice_Words& words) {
    words = Choice_Words{};
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && text[i] == ' ') ++i;
        const std::size_t start = i;
        while (i < text.size() && text[i] != ' ') ++i;
        // Trailing blanks leave i equal to start and add no word. Words after the tenth are
        // skipped, though the dialog still shows them.
        if (i > start && words.count < Max_Choice_Words) {
            const std::size_t length = std::min<std::size_t>(i - start, Max_Choice_Word_Length);
            words.word[words.count++] = std::string(text.substr(start, length));
        }
    }
}

void Find_On_Screen(std::string_view text, bool exact, int& column, int& row) {
    // row is both input and result, so the starting row is taken before row is cleared.
    const int first = row <= 0 ? 1 : row;
    column = 0;
    row = 0;
    if (text.empty() || text.size() > pc::Screen_Width) return;
    std::string wanted(text);
    if (!exact) std::transform(wanted.begin(), wanted.end(), wanted.begin(), Raise);
    const uint8_t* screen = Screen_Buffer();
    for (int r = first; r <= pc::Screen_Height; ++r) {
        std::string line(pc::Screen_Width, ' ');
        for (int c = 0; c < pc::Screen_Width; ++c) {
            // A cell is a character byte followed by its attribute, hence c * 2. Each row is
            // searched by itself, so a match cannot run over a line end.
            const uint8_t ch = screen[(r - 1) * pc::Row_Bytes + c * 2];
            line[c] = static_cast<char>(exact ? ch : Raise(ch));
        }
        const std::size_t at = line.find(wanted);
        if (at != std::string::npos) {
            column = static_cast<int>(at) + 1;
            row = r;
            return;
        }
    }
}

void Tone_Pattern(int repetitions, unsigned pause_ms, int cycles, unsigned gap_ms,
                  const std::array<Tone_Step, 3>& tones) {
    for (int rep = 0; rep < repetitions; ++rep) {
        for (int cycle = 0; cycle < cycles; ++cycle) {
            for (const Tone_Step& tone : tones) {
                pc::Sound(tone.hz);
                pc::Delay(tone.ms);
            }
            // The tone is not switched off here; it sounds through the gap until No_Sound after
            // the last cycle.
            pc::Delay(gap_ms);
        }
        pc::No_Sound();
        pc::Delay(pause_ms);
    }
}

void Error_Buzz() {
    pc::Ring_Bell();  // what a terminal can do instead of the speaker
    // Ten cycles of three 1 ms tones and a 1 ms gap take about 40 ms, then 100 ms of silence; the
    // caller waits throughout.
    Tone_Pattern(1, 100, 10, 1, {{{12000, 1}, {850, 1}, {1000, 1}}});
}

uint8_t Read_Choice_Key() {
    for (;;) {
        const uint8_t key = pc::Read_Key();
        // Plain characters other than Enter and Esc never get past the buzz, so 75 from here means
        // Left and not a typed K, and 32 means Alt-D and not the space bar. Other extended keys
        // are returned without a buzz.
        if (key == 0) return pc::Read_Key();
        if (key == Key_Enter || key == Key_Esc) return key;
        Error_Buzz();
    }
}

void Fill_Rows(int first, int last, uint8_t ch, uint8_t attr) {
    // Window_Bottom counts from 1 and these rows from 0. Choice_Bar passes 99 to reach the bottom
    // row: with a bottom of 25, last becomes 24.
    last = std::min(last, pc::Con().Window_Bottom() - 1);
    uint8_t* screen = Screen_Buffer();
    for (int r = std::max(first, 0); r <= last; ++r) {
        uint8_t* cell = screen + r * pc::Row_Bytes;
        for (int c = 0; c < pc::Screen_Width; ++c) {
            cell[c * 2] = ch;
            cell[c * 2 + 1] = attr;
        }
    }
}

void Choice_Bar(std::string_view question, std::string_view choices, uint8_t box_colour, uint8_t question_colour,
                uint8_t choices_colour, uint8_t highlight_background, bool save_screen, uint8_t& answer) {
    if (save_screen) Save_Screen();
    Split_Choices(choices, Choice_Bar_Data.Words);
    pc::Set_Cursor_Shape(Hidden_Shape);
    Fill_Rows(0, 99, Backdrop_Char, Display_Is_Monochrome() ? 0x07 : 0x0C);
    // The colours must be set before Draw_Dialog, which takes them from Choice_Bar_Data.
    Set_Colours(box_colour, question_colour, choices_colour, highlight_background);
    Draw_Dialog(question, choices);

    // Find_On_Screen starts at the row it is given, so a value left from an earlier dialog must
    // not remain here.
    Choice_Bar_Data.Choices_Row = 1;
    Find_On_Screen(Choice_Bar_Data.Words.word[0], false, Choice_Bar_Data.Choices_Column, Choice_Bar_Data.Choices_Row);
    if (Choice_Bar_Data.Choices_Row == 0) End_Not_Located(Choice_Bar_Data.Words.word[0], save_screen);

    int current = 1;
    uint8_t key = 0;
    do {
        Show_Highlight(choices, current);
        key = Read_Choice_Key();
        if (key == Scan_Left) --current;
        if (key == Scan_Right) ++current;
        // The highlight wraps round: with three words, Left from 1 gives 0 and so 3, and Right
        // from 3 gives 4 and so 1.
        if (current == 0) current = Choice_Bar_Data.Words.count;
        if (current > Choice_Bar_Data.Words.count) current = 1;
    } while (key != Key_Enter && key != Key_Esc && key != Key_Alt_D);

    // Without a saved screen the dialog stays visible and the full-screen window stays in force.
    if (save_screen) Restore_Screen();
    pc::Set_Cursor_Shape(Visible_Shape);
    answer = key == Key_Esc ? 0 : static_cast<uint8_t>(current);
    Use_Colours(Colour_Pair{7, 0});
}

}  // namespace toolkit::windows
