// A small emulated-PC world for the window unit tests: keys and mouse
// reports from a script, a virtual clock, a log of tones, delays and bells,
// and readers of the screen's cells.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/console.h"
#include "platform/keyboard.h"
#include "platform/mouse.h"
#include "platform/program.h"
#include "platform/video.h"

namespace windows_test {

class Scripted_Backend final : public pc::Backend {
public:
    struct Event {
        bool is_key;
        uint16_t word;
        int col, row;
        uint8_t buttons;
        int wheel;
    };

    void Key(uint16_t word) { script.push_back({true, word, 0, 0, 0, 0}); }
    void Keys(const std::string& text) {
        for (char c : text) Key(uint8_t(c));
    }
    void Extended(uint8_t scan) { Key(uint16_t(scan << 8)); }
    void Mouse(int col, int row, uint8_t buttons = 0, int wheel = 0) {
        script.push_back({false, 0, col, row, buttons, wheel});
    }

    void Present() override { ++presents; }
    void Wait_Input(int timeout_ms) override {
        if (script.empty()) {
            if (timeout_ms < 0) pc::Halt(0);
            clock += unsigned(timeout_ms);
            return;
        }
        const Event e = script.front();
        script.pop_front();
        if (e.is_key)
            pc::Push_Key(e.word);
        else
            pc::Mouse_Report(e.col, e.row, e.buttons, e.wheel);
    }
    void Sleep(unsigned ms) override {
        sleeps.push_back(ms);
        clock += ms;
    }
    void Tone(unsigned hz) override {
        if (hz != 0) tones.push_back(hz);
    }
    void Bell() override { ++bells; }
    uint64_t Now_Ms() override { return clock; }

    std::deque<Event> script;
    std::vector<unsigned> tones;
    std::vector<unsigned> sleeps;
    uint64_t clock = 0;
    int bells = 0;
    int presents = 0;
};

// Resets the emulated PC to its power-on state and installs the backend.
class Pc_Test : public ::testing::Test {
protected:
    void SetUp() override {
        pc::Reset_Program();
        pc::Reset_Video();
        pc::Reset_Console();
        pc::Reset_Keyboard();
        pc::Reset_Mouse();
        pc::Set_Backend(&backend);
    }
    void TearDown() override { pc::Set_Backend(nullptr); }

    // Runs body as a program; its exit code (0 when it returns).
    int Run(const std::function<void()>& body) {
        char name[] = "test";
        char* argv[] = {name, nullptr};
        return pc::Run_Program(1, argv, body);
    }

    static uint8_t* Screen() { return pc::Segment_Memory(pc::Color_Segment); }
    static uint8_t Char_At(int col, int row) { return Screen()[(row - 1) * 160 + (col - 1) * 2]; }
    static uint8_t Attr_At(int col, int row) {
        return Screen()[(row - 1) * 160 + (col - 1) * 2 + 1];
    }
    // Characters of columns from..to of a row.
    static std::string Text_At(int row, int from = 1, int to = 80) {
        std::string text;
        for (int col = from; col <= to; ++col) text += char(Char_At(col, row));
        return text;
    }
    static std::vector<uint8_t> Snapshot() {
        return std::vector<uint8_t>(Screen(), Screen() + pc::Screen_Bytes);
    }
    // Every cell a different character and attribute, so a misplaced
    // restore shows.
    static void Fill_Pattern() {
        for (int i = 0; i < pc::Screen_Bytes / 2; ++i) {
            Screen()[2 * i] = uint8_t('A' + i % 26);
            Screen()[2 * i + 1] = uint8_t(i % 127 + 1);
        }
    }

    Scripted_Backend backend;
};

}  // namespace windows_test
