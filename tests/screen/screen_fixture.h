// Common start for the screen toolkit's tests: every unit and the emulated
// PC back at their defaults, and a backend that records tones and pauses on
// a virtual clock. A key wait with no key left throws Out_Of_Keys, so a test
// that waits once too often fails instead of ending the test program.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/console.h"
#include "platform/headless/headless.h"
#include "platform/keyboard.h"
#include "platform/program.h"
#include "platform/video.h"
#include "toolkit/screen/box_images.h"
#include "toolkit/screen/coded_strings.h"
#include "toolkit/screen/form_view.h"
#include "toolkit/screen/key_reader.h"
#include "toolkit/screen/messages.h"
#include "toolkit/screen/screen_layer.h"
#include "toolkit/screen/settings_block.h"
#include "toolkit/screen/video_access.h"

namespace screen_test {

namespace ts = toolkit::screen;

struct Out_Of_Keys : std::runtime_error {
    Out_Of_Keys() : std::runtime_error("waited for a key that the test did not give") {}
};

class Recording_Backend final : public pc::Backend {
public:
    void Present() override {}
    void Wait_Input(int timeout_ms) override {
        if (timeout_ms < 0) throw Out_Of_Keys();
    }
    void Sleep(unsigned ms) override {
        sleeps.push_back(ms);
        clock += ms;
    }
    void Tone(unsigned hz) override { tones.push_back(hz); }
    void Bell() override { ++bells; }
    uint64_t Now_Ms() override { return clock; }

    std::vector<unsigned> sleeps;
    std::vector<unsigned> tones;
    int bells = 0;
    uint64_t clock = 0;
};

// Key words as the BIOS delivers them: scan code << 8 | character.
namespace key {
constexpr uint16_t F1 = 0x3B00, F10 = 0x4400, Up = 0x4800, Down = 0x5000, Left = 0x4B00, Right = 0x4D00,
                   Ctrl_F1 = 0x5E00, Esc = 0x011B, Enter = 0x1C0D, Ctrl_Q = 0x1011, Ctrl_A = 0x1E01, Grey_Plus = 0x4E2B,
                   Plus = 0x0D2B, Grey_Minus = 0x4A2D, Minus = 0x0C2D;
constexpr uint16_t Char(char ch) { return static_cast<uint8_t>(ch); }  // scan code 0
}  // namespace key

class Screen_Test : public ::testing::Test {
protected:
    void SetUp() override {
        pc::headless::Reset_Pc();
        pc::Set_Backend(&backend);
        ts::Reset_Layer();
    }
    void TearDown() override { pc::Set_Backend(nullptr); }

    static void Push_Keys(std::initializer_list<uint16_t> words) {
        for (uint16_t word : words) ASSERT_TRUE(pc::Push_Key(word));
    }

    // Characters of screen row `row` (from 1), columns first..last.
    static std::string Screen_Text(int row, int first = 1, int last = 80) {
        std::string text;
        for (int col = first; col <= last; ++col) text += static_cast<char>(*ts::Screen_Cell(row, col));
        return text;
    }
    static uint8_t Screen_Attr(int row, int col) { return ts::Screen_Cell(row, col)[1]; }

    Recording_Backend backend;
};

}  // namespace screen_test
