// The bytes of the viewer's screen changes, held to their figures: the
// viewer runs headless through the screens of the pseudo-terminal benchmark
// (bench/fewest_bytes.py), every frame it presents goes through the screen
// writer as the terminal backend's would, and the bytes between two waits
// for a key are the change's. A change that needs more than its figure
// fails, so that no later change loses what the writer gained.
#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

#include "platform/terminal/screen_writer.h"
#include "platform/video.h"
#include "viewer/koralook_world.h"

namespace {

using pc::terminal::Screen_Writer;

// Presents every frame through a writer, and counts the bytes of each step
// (from one snapshot of the script to the next).
class Writing_Backend : public pc::headless::Headless_Backend {
public:
    // As TERM=xterm-256color has it, or rxvt-unicode-256color, whose entry
    // has neither rep nor cursor shapes.
    Writing_Backend(const std::string& script, bool xterm) : Headless_Backend(script) {
        writer.Set_Background_Erase(true);
        writer.Set_Scroll_Count(true);
        writer.Set_Colours(256);
        writer.Set_Repeat(xterm);
        writer.Set_Cursor_Shapes(xterm);
        on_snapshot = [this](const pc::headless::Snapshot&) {
            steps.push_back(bytes);
            bytes = 0;
        };
    }
    void Present() override {
        Headless_Backend::Present();
        const pc::Video_Bios& bios = pc::Video();
        std::string out;
        writer.Render(pc::Display_Memory(), (bios.mode & 0xFF) == pc::Mode_Mono,
                      {bios.cursor_col, bios.cursor_row, bios.cursor_shape}, out);
        bytes += out.size();
    }

    Screen_Writer writer;
    std::size_t bytes = 0;
    std::vector<std::size_t> steps;  // the bytes before each snapshot
};

// The benchmark's database: 30 topics filed under BENCH with the keyword ITEM.
class Viewer_Screen_Bytes : public viewer_test::Koralook_World {
protected:
    void SetUp() override {
        Koralook_World::SetUp();
        const char* verbs[] = {"Printing", "Saving files", "Opening", "Closing windows", "Searching", "Editing text"};
        const char* objects[] = {"a report", "with macros", "in batches", "on the network", "from DOS"};
        std::vector<search_test::Topic> topics;
        for (int n = 0; n < 30; ++n) {
            topics.push_back({{"BENCH"},
                              {"ITEM"},
                              std::string(verbs[n / 5]) + " " + objects[n % 5],
                              "The text of topic " + std::to_string(n + 1) + ".\r\nA second line.\r\n"});
        }
        Write_Database("BENCH", topics);
    }

    std::vector<std::size_t> Run_Steps(const std::string& script, bool xterm) {
        Reset_Every_Unit();
        Writing_Backend writing(script, xterm);
        pc::headless::Run_Headless(writing, [] { viewer::Koralook_Main(); }, {"BENCH"});
        return writing.steps;
    }
};

struct Step {
    const char* change;  // nullptr: a step on the way, not held to a figure
    const char* keys;
    std::size_t xterm, rxvt;  // the figures, in bytes: TERM=xterm-256color, and one without rep
};

// The screens of the benchmark, in its order; the first is the start-up
// banner, whose key is none.
const Step Steps[] = {
    {"the start-up banner", "", 193, 371},
    {"banner to query form", "\"x\"", 804, 1195},
    {nullptr, "Enter", 0, 0},
    {"typed character", "\"B\"", 6, 6},
    {nullptr, "\"ENCH\" Enter Enter \"ITEM\"", 0, 0},
    {"Esc on the form to the title list", "Esc", 602, 769},
    {"bar move", "Down", 83, 83},
    {nullptr, "Down*8", 0, 0},
    {"one-row scroll", "Down", 133, 133},
    {"PgDn", "PgDn", 294, 294},
    {"topic window open", "Enter", 686, 1099},
    {"topic window close", "\"x\"", 596, 758},
    {"the title list to \"Quit to DOS?\"", "Esc", 606, 5888},
    {"choice toggle", "Right", 32, 32},
};

TEST_F(Viewer_Screen_Bytes, EveryScreenChangeKeepsToItsFigure) {
    std::string script;
    for (const Step& step : Steps) script += std::string(step.keys) + "\nsnapshot step\n";
    for (const bool xterm : {true, false}) {
        SCOPED_TRACE(xterm ? "xterm-256color" : "rxvt-unicode-256color");
        const std::vector<std::size_t> bytes = Run_Steps(script, xterm);
        ASSERT_EQ(bytes.size(), std::size(Steps));
        for (std::size_t k = 0; k < bytes.size(); ++k) {
            const Step& step = Steps[k];
            if (step.change == nullptr) continue;
            EXPECT_LE(bytes[k], xterm ? step.xterm : step.rxvt) << step.change;
            EXPECT_GT(bytes[k], 0u) << step.change << ": nothing was drawn";
        }
    }
}

}  // namespace
