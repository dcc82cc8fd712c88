// Cost of turning video memory into terminal bytes: a one-row change (the
// usual frame: a field edited, a list bar moved) and a full redraw (start-up,
// resize).
#include <benchmark/benchmark.h>

#include <array>
#include <string>

#include "platform/terminal/screen_writer.h"

namespace {

using pc::terminal::Cursor_View;
using pc::terminal::Screen_Writer;

struct Screen {
    std::array<uint8_t, 4000> cells{};
    Screen() {
        // A screen like the viewer's: framed text in a few colours.
        for (int i = 0; i < 2000; ++i) {
            cells[static_cast<std::size_t>(i * 2)] = static_cast<uint8_t>(i % 7 == 0 ? 0xCD : 'a' + i % 26);
            cells[static_cast<std::size_t>(i * 2 + 1)] = static_cast<uint8_t>(i / 80 % 3 == 0 ? 0x1F : 0x4E);
        }
    }
};

void Bm_One_Row_Change(benchmark::State& state) {
    Screen screen;
    Screen_Writer writer;
    std::string out;
    writer.Render(screen.cells.data(), false, Cursor_View{}, out);
    uint8_t ch = 'A';
    std::size_t bytes = 0;
    for (auto _ : state) {
        for (int col = 10; col < 70; ++col) screen.cells[static_cast<std::size_t>((12 * 80 + col) * 2)] = ch;
        ch = ch == 'A' ? 'B' : 'A';
        out.clear();
        writer.Render(screen.cells.data(), false, Cursor_View{}, out);
        bytes += out.size();
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(bytes));
}
BENCHMARK(Bm_One_Row_Change);

void Bm_Full_Redraw(benchmark::State& state) {
    Screen screen;
    Screen_Writer writer;
    writer.Set_Truecolor(state.range(0) != 0);
    std::string out;
    std::size_t bytes = 0;
    for (auto _ : state) {
        writer.Invalidate();
        out.clear();
        writer.Render(screen.cells.data(), false, Cursor_View{}, out);
        bytes += out.size();
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(bytes));
}
BENCHMARK(Bm_Full_Redraw)->Arg(0)->Arg(1);

}  // namespace
