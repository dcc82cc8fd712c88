// The window unit tests' view of the headless backend: script items built
// from C++ values (raw key words, mouse reports), a fixture that resets the
// emulated PC and the window units and keeps a headless backend installed,
// and byte readers of the displayed screen.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/headless/headless.h"
#include "platform/mouse.h"
#include "platform/video.h"
#include "toolkit/windows/windows_layer.h"

namespace windows_test {

// ---- Script items -----------------------------------------------------------

// One raw key word, exactly as given (no scan code is added).
inline std::string Key_Item(uint16_t word) {
    char text[16];
    std::snprintf(text, sizeof text, "key %04X\n", unsigned(word));
    return text;
}

// One raw key word per byte of text: the character with scan code 0.
inline std::string Char_Items(const std::string& text) {
    std::string items;
    for (char c : text) items += Key_Item(uint8_t(c));
    return items;
}

// An extended key: scan code in the high byte, 0 in the low byte.
inline std::string Extended_Item(uint8_t scan) { return Key_Item(uint16_t(scan << 8)); }

// A mouse report at a 0-based cell, as pc::Mouse_Report takes it (the script
// counts cells from 1). A cell off the screen makes Append_Script throw.
inline std::string Mouse_Item(int col, int row, uint8_t buttons = 0) {
    std::string item = "mouse " + std::to_string(col + 1) + " " + std::to_string(row + 1);
    switch (buttons & (pc::Left_Button | pc::Right_Button)) {
        case pc::Left_Button: item += " left"; break;
        case pc::Right_Button: item += " right"; break;
        case pc::Left_Button | pc::Right_Button: item += " both"; break;
        default: break;
    }
    return item + "\n";
}

// A wheel turn at the last mouse report's cell, with its buttons: -1 up, +1 down.
inline std::string Wheel_Item(int turn) { return turn < 0 ? "wheel up\n" : "wheel down\n"; }

// ---- The fixture --------------------------------------------------------------

// Power-on state of the emulated PC and the window units' defaults, with a
// headless backend installed for the whole test, also after Run.
class Pc_Test : public ::testing::Test {
protected:
    void SetUp() override {
        pc::headless::Reset_Pc();
        toolkit::windows::Reset_Layer();
        installed.emplace(backend);
    }
    void TearDown() override { installed.reset(); }

    // More input after what the script still holds.
    void Key(uint16_t word) { backend.Append_Script(Key_Item(word)); }
    void Keys(const std::string& text) { backend.Append_Script(Char_Items(text)); }
    void Extended(uint8_t scan) { backend.Append_Script(Extended_Item(scan)); }
    void Mouse(int col, int row, uint8_t buttons = 0) { backend.Append_Script(Mouse_Item(col, row, buttons)); }
    void Wheel(int turn) { backend.Append_Script(Wheel_Item(turn)); }

    // Runs body as a program; its exit code (0 when it returns).
    int Run(const std::function<void()>& body) {
        const int code = pc::headless::Run_Headless(backend, body);
        installed.emplace(backend);  // Run_Headless put the default backend back
        return code;
    }

    // The Hz of each tone switched on, in order, from the from-th on.
    std::vector<unsigned> Tone_Hz(std::size_t from = 0) const {
        std::vector<unsigned> hz;
        const std::vector<pc::headless::Tone_Span> tones = backend.Tones();
        for (std::size_t i = from; i < tones.size(); ++i) hz.push_back(tones[i].hz);
        return hz;
    }
    // The ms of each Sleep, in order, from the from-th on.
    std::vector<unsigned> Sleeps(std::size_t from = 0) const {
        const std::vector<unsigned> all = backend.Sleeps();
        return from < all.size() ? std::vector<unsigned>(all.begin() + long(from), all.end()) : std::vector<unsigned>{};
    }

    // Cells of the displayed page, 1-based as the console's.
    static uint8_t Char_At(int col, int row) { return pc::headless::Char_At(col, row); }
    static uint8_t Attr_At(int col, int row) { return pc::headless::Attr_At(col, row); }
    // The code page 437 bytes of columns from..to of a row.
    static std::string Text_At(int row, int from = 1, int to = 80) {
        std::string text;
        for (int col = from; col <= to; ++col) text += char(Char_At(col, row));
        return text;
    }
    static std::array<uint8_t, pc::Screen_Bytes> Snapshot() { return pc::headless::Capture_Screen().cells; }
    // Every cell a different character and attribute, so a misplaced
    // restore shows.
    static void Fill_Pattern() {
        uint8_t* screen = pc::Display_Memory();
        for (int i = 0; i < pc::Screen_Bytes / 2; ++i) {
            screen[2 * i] = uint8_t('A' + i % 26);
            screen[2 * i + 1] = uint8_t(i % 127 + 1);
        }
    }

    pc::headless::Headless_Backend backend;
    std::optional<pc::headless::Scoped_Backend> installed;
};

}  // namespace windows_test
