// pcdemo: a look at the emulated PC on this terminal. It shows the 256
// characters of code page 437, the 256 colour pairs (each cell shows its own
// attribute in hexadecimal), and echoes the PC key word of every key pressed
// and the mouse driver's pointer. e writes a line to standard error (held
// while the screen is up, shown after). q, or Esc twice, ends it; on the way
// out it prints how many keys it read on standard output.
#include <cstdio>
#include <string>
#include <string_view>

#include "platform/key_words.h"
#include "platform/keyboard.h"
#include "platform/mouse.h"
#include "platform/program.h"
#include "platform/terminal/terminal.h"
#include "platform/video.h"

namespace {

constexpr int Log_Col = 49;
constexpr int Log_Top = 9;
constexpr int Log_Rows = 16;
constexpr int Status_Col = 65;

struct Demo_State {
    unsigned keys = 0;
    unsigned mouse_changes = 0;
    uint8_t buttons = 0;
    int x = -1, y = -1;
    bool last_was_esc = false;
};

Demo_State demo;

void Put(int row, int col, std::string_view text, uint8_t attribute) {
    uint8_t* cells = pc::Display_Memory() + row * pc::Row_Bytes;
    for (char ch : text) {
        if (col >= pc::Screen_Width) return;
        cells[col * 2] = static_cast<uint8_t>(ch);
        cells[col * 2 + 1] = attribute;
        ++col;
    }
}

void Draw_Characters() {
    for (int ch = 0; ch < 256; ++ch) {
        const char glyph = static_cast<char>(ch);
        Put(1 + ch / 32, (ch % 32) * 2, std::string_view(&glyph, 1), 0x07);
    }
}

// Rows by background (with bit 7, the blink bit), columns by foreground.
void Draw_Colour_Pairs() {
    static constexpr char hex[] = "0123456789ABCDEF";
    for (int bg = 0; bg < 16; ++bg) {
        for (int fg = 0; fg < 16; ++fg) {
            const char label[3] = {hex[bg], hex[fg], ' '};
            Put(9 + bg, fg * 3, std::string_view(label, 3), static_cast<uint8_t>(bg << 4 | fg));
        }
    }
}

// The newest line at the bottom; older lines move up.
void Log(const std::string& line) {
    uint8_t* memory = pc::Display_Memory();
    for (int row = Log_Top; row < Log_Top + Log_Rows - 1; ++row) {
        for (int col = Log_Col; col < pc::Screen_Width; ++col) {
            memory[row * pc::Row_Bytes + col * 2] = memory[(row + 1) * pc::Row_Bytes + col * 2];
            memory[row * pc::Row_Bytes + col * 2 + 1] = memory[(row + 1) * pc::Row_Bytes + col * 2 + 1];
        }
    }
    std::string padded = line;
    padded.resize(pc::Screen_Width - Log_Col, ' ');
    Put(Log_Top + Log_Rows - 1, Log_Col, padded, 0x0E);
}

void Show_Status() {
    char text[32];
    std::snprintf(text, sizeof text, "keys %-9u", demo.keys);
    Put(2, Status_Col, text, 0x0A);
    std::snprintf(text, sizeof text, "mouse %-8u", demo.mouse_changes);
    Put(3, Status_Col, text, 0x0A);
}

void Check_Mouse() {
    uint8_t buttons = 0;
    int x = 0, y = 0;
    pc::Mouse_Status(buttons, x, y);
    if (buttons == demo.buttons && x == demo.x && y == demo.y) return;
    demo.buttons = buttons;
    demo.x = x;
    demo.y = y;
    ++demo.mouse_changes;
    char line[40];
    std::snprintf(line, sizeof line, "mouse %2d,%2d %s%s", x / 8, y / 8, (buttons & pc::Left_Button) ? "L" : "-",
                  (buttons & pc::Right_Button) ? "R" : "-");
    Log(line);
    Show_Status();
}

// True when the key ends the demonstration.
bool Echo_Key(uint16_t word) {
    ++demo.keys;
    char line[40];
    std::snprintf(line, sizeof line, "%-14s %04Xh", pc::Key_Word_Name(word).c_str(), word);
    Log(line);
    Show_Status();
    if (word == 0x1265) std::fprintf(stderr, "pcdemo: a line written to standard error\n");
    const bool esc = word == 0x011B;
    const bool ends = (word & 0xFF) == 'q' || (esc && demo.last_was_esc);
    demo.last_was_esc = esc;
    return ends;
}

void Run_Demo() {
    std::string error;
    if (!pc::terminal::Install(error)) {
        std::fprintf(stderr, "pcdemo: %s\n", error.c_str());
        pc::Halt(1);
    }
    pc::Mouse_Reset();
    Put(0, 0, " pcdemo: code page 437, colour pairs (bg fg), key words.   q or Esc Esc ends ", 0x70);
    Draw_Characters();
    Draw_Colour_Pairs();
    Put(1, Status_Col, "Ctrl-letters,", 0x07);
    Put(5, Status_Col, "F-keys, Alt,", 0x07);
    Put(6, Status_Col, "arrows, mouse", 0x07);
    Show_Status();
    pc::Set_Cursor_Position(Status_Col, 7);
    for (;;) {
        if (!pc::Key_Pressed()) {
            Check_Mouse();
            continue;
        }
        if (Echo_Key(pc::Read_Key_Word())) return;
    }
}

}  // namespace

int main(int argc, char** argv) {
    const int code = pc::Run_Program(argc, argv, Run_Demo);
    if (code == 0 || code >= 128) std::printf("pcdemo: %u keys, %u mouse changes\n", demo.keys, demo.mouse_changes);
    return code;
}
