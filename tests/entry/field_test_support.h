// Shared fixture of the field tests: every toolkit unit back at its
// defaults, a scripted world that hands out keys one at a time when the
// program waits, and what the screen showed each time it could be looked at.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/console.h"
#include "platform/headless/headless.h"
#include "platform/keyboard.h"
#include "platform/program.h"
#include "platform/video.h"
#include "toolkit/entry/entry_fields.h"
#include "toolkit/entry/entry_layer.h"
#include "toolkit/entry/field_params.h"
#include "toolkit/entry/line_editor.h"
#include "toolkit/screen/coded_strings.h"
#include "toolkit/screen/form_view.h"
#include "toolkit/screen/key_reader.h"
#include "toolkit/screen/messages.h"
#include "toolkit/screen/screen_layer.h"
#include "toolkit/screen/settings_block.h"
#include "toolkit/screen/video_access.h"

namespace field_test {

// Key words as the BIOS delivers them.
inline uint16_t Ch(char c) { return static_cast<uint8_t>(c); }
inline uint16_t Ext(uint8_t scan) { return static_cast<uint16_t>(scan << 8); }
inline const uint16_t Enter = 0x1C0D, Esc = 0x011B, Backspace = 0x0E08, Tab = 0x0F09;
inline const uint16_t F2 = Ext(0x3C), F3 = Ext(0x3D), F4 = Ext(0x3E), F5 = Ext(0x3F), F6 = Ext(0x40), F7 = Ext(0x41),
                      F9 = Ext(0x43), F10 = Ext(0x44);
inline const uint16_t Home = Ext(0x47), Up = Ext(0x48), Left = Ext(0x4B), Right = Ext(0x4D), End = Ext(0x4F),
                      Down = Ext(0x50), Ins = Ext(0x52), Del = Ext(0x53), Ctrl_Left = Ext(0x73), Ctrl_Right = Ext(0x74);

// Text of screen row `row` (1-based), columns first..first+count-1.
inline std::string Screen_Text(int row, int first = 1, int count = 80) {
    std::string s;
    for (int c = first; c < first + count; ++c) s += static_cast<char>(*toolkit::screen::Screen_Cell(row, c));
    return s;
}
inline uint8_t Screen_Attr(int row, int col) { return toolkit::screen::Screen_Cell(row, col)[1]; }

inline std::string Whole_Screen() {
    std::string s;
    for (int r = 1; r <= 25; ++r) s += Screen_Text(r) + "\n";
    return s;
}

// Keys come from a script, one per wait; time is virtual; every moment the
// screen could be seen (a present or a delay) is kept as a snapshot.
class Scripted_World final : public pc::Backend {
public:
    std::deque<uint16_t> keys;
    std::vector<std::string> snapshots;
    std::vector<unsigned> delays;
    std::vector<uint16_t> shapes;  // cursor shape at each present
    uint64_t clock_ms = 0;

    void Present() override {
        snapshots.push_back(Whole_Screen());
        shapes.push_back(pc::Video().cursor_shape);
    }
    void Wait_Input(int timeout_ms) override {
        if (keys.empty()) {
            if (timeout_ms < 0) pc::Halt(0);  // script used up
            return;
        }
        pc::Push_Key(keys.front());
        keys.pop_front();
    }
    void Sleep(unsigned ms) override {
        snapshots.push_back(Whole_Screen());
        delays.push_back(ms);
        clock_ms += ms;
    }
    void Tone(unsigned) override {}
    void Bell() override {}
    uint64_t Now_Ms() override { return clock_ms; }

    bool Ever_Showed(const std::string& text) const {
        for (const auto& s : snapshots)
            if (s.find(text) != std::string::npos) return true;
        return false;
    }
};

class Field_Test : public ::testing::Test {
protected:
    Scripted_World world;

    void SetUp() override {
        pc::headless::Reset_Pc();
        toolkit::screen::Reset_Layer();
        toolkit::entry::Reset_Layer();
        pc::Set_Backend(&world);
    }
    void TearDown() override { pc::Set_Backend(nullptr); }

    // Runs body as a program would run. True when it ran to its end; false
    // when it halted, or waited for a key the script did not have. The exit
    // code is left in exit_code.
    bool Run(const std::function<void()>& body) {
        bool finished = false;
        static char name[] = "fields";
        char* argv[] = {name, nullptr};
        exit_code = pc::Run_Program(1, argv, [&] {
            body();
            finished = true;
        });
        return finished;
    }
    int exit_code = -1;

    void Script(std::initializer_list<uint16_t> keys) { world.keys.insert(world.keys.end(), keys); }
    uint8_t Key_Code() const { return toolkit::screen::Keys.Key_Code; }
    // Column of the cursor on the screen, 1-based.
    int Cursor_Column() const { return pc::Video().cursor_col + 1; }
};

}  // namespace field_test
