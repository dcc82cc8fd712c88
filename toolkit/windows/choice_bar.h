// The choice bar: a question in a double-framed dialog in the middle of the
// screen, over a shaded backdrop, with a row of choice words under it. The
// user moves a highlight along the words with Left and Right and confirms
// with Enter (or Alt-D); Esc cancels. The unit finds its words by reading
// them back from the screen.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "toolkit/windows/windows_layer.h"

namespace toolkit::windows {

constexpr int Max_Choice_Words = 10;
constexpr int Max_Choice_Word_Length = 10;
constexpr std::size_t Choice_Save_Bytes = 8000;  // 80 columns x 50 rows of cells

struct Colour_Pair {
    uint8_t foreground = 0;
    uint8_t background = 0;
};

struct Choice_Colours {
    Colour_Pair box;
    Colour_Pair question;
    Colour_Pair choices;
    Colour_Pair highlight;
};

struct Choice_Words {
    std::array<std::string, Max_Choice_Words> word;  // word[0] is word 1
    int count = 0;
};

struct Choice_Bar_State {
    Choice_Colours Colours;
    Choice_Words Words;
    int Choices_Column = 0;  // where word 1 was found on the screen
    int Choices_Row = 0;
    std::vector<uint8_t> Save_Area;  // empty unless the screen is saved
    int Saved_X = 0;                 // cursor within the text window in force
    int Saved_Y = 0;
};

extern Unit_State<Windows_Layer, Choice_Bar_State> Choice_Bar_Data;

// Asks the question; answer is 0 after Esc, else the number of the chosen
// word (1 = the first). A colour argument of 0 keeps the default pair. Ends
// the program (exit code 0) when the first word cannot be found on the
// screen after the dialog is drawn.
void Choice_Bar(std::string_view question, std::string_view choices, uint8_t box_colour, uint8_t question_colour,
                uint8_t choices_colour, uint8_t highlight_background, bool save_screen, uint8_t& answer);

// Words separated by one or more blanks, at most ten, each cut to ten
// characters.
void Split_Choices(std::string_view text, Choice_Words& words);

// Searches screen rows from row (1 when 0 or less) to 25 for the first that contains
// text; column and row of the match (1-based), or 0 and 0. Not exact: both
// sides compared with a..z raised. An empty text is never found.
void Find_On_Screen(std::string_view text, bool exact, int& column, int& row);

// The next key of the choice loop: 13, 27, or the scan code of an extended
// key; every other key is refused with Error_Buzz.
uint8_t Read_Choice_Key();

// The refusal sound.
void Error_Buzz();

struct Tone_Step {
    unsigned hz;
    unsigned ms;
};

// A general tone pattern: repetitions of (cycles of the three tones, each
// cycle followed by gap_ms with the last tone still sounding), each
// repetition followed by silence and pause_ms.
void Tone_Pattern(int repetitions, unsigned pause_ms, int cycles, unsigned gap_ms,
                  const std::array<Tone_Step, 3>& tones);

// Overwrites screen rows first..last (counted from 0; last cut to the bottom
// row of the text window in force) with 80 cells of ch in attr.
void Fill_Rows(int first, int last, uint8_t ch, uint8_t attr);

}  // namespace toolkit::windows
