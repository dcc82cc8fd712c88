// The headless backend: script in, virtual time, logs and snapshots out.
#include <algorithm>

#include "platform/headless/headless.h"
#include "platform/keyboard.h"
#include "platform/mouse.h"
#include "platform/program.h"

namespace pc::headless {

using Ms = terminal::Input_Delivery::Ms;

Headless_Backend::Headless_Backend(std::string_view script) : items(Parse_Script(script)) {}

void Headless_Backend::Append_Script(std::string_view script) {
    // Parsed in full before anything is added, so a Script_Error leaves the pending items as they
    // were. next_item is an index and stays valid when the vector grows.
    std::vector<Script_Item> more = Parse_Script(script);
    items.insert(items.end(), std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
}

void Headless_Backend::Present() {
    ++presents;
    last_presented = Capture_Screen();
}

void Headless_Backend::Wait_Input(int timeout_ms) {
    // What a held-back press kept waiting comes first, as on a terminal.
    terminal_input.Press_Seen();
    if (terminal_input.Deliver()) return;
    // How much virtual time this wait may still use; unlimited when untimed.
    uint64_t budget = timeout_ms < 0 ? UINT64_MAX : static_cast<uint64_t>(timeout_ms);
    while (next_item < items.size()) {
        const Script_Item& item = items[next_item];
        switch (item.kind) {
            case Script_Item::Kind::Snapshot:
                ++next_item;
                Take_Snapshot(item.name);
                break;
            case Script_Item::Kind::Wait: {
                const uint64_t left = item.ms - waited_in_item;
                if (left > budget) {
                    // The program's timed wait runs out inside the script's wait.
                    clock_ms += budget;
                    waited_in_item += static_cast<unsigned>(budget);
                    Settle_Terminal(false);
                    return;
                }
                clock_ms += left;
                budget -= left;
                waited_in_item = 0;
                ++next_item;
                if (Settle_Terminal(false)) return;
                break;
            }
            case Script_Item::Kind::Terminal:
                ++next_item;
                Read_Terminal(item);
                if (terminal_input.Deliver()) return;
                break;
            case Script_Item::Kind::Key:
            case Script_Item::Kind::Mouse:
                if (Settle_Terminal(true)) return;
                ++next_item;
                Deliver(item);
                return;
        }
    }
    if (Settle_Terminal(true)) return;
    if (on_script_end) {
        auto step = std::move(on_script_end);
        on_script_end = nullptr;
        step();
    }
    Halt(0);
}

void Headless_Backend::Deliver(const Script_Item& item) {
    if (item.kind == Script_Item::Kind::Key) {
        // A key that Push_Key turns down is not retried, only counted.
        if (!Push_Key(item.key)) ++keys_dropped;
        return;
    }
    // Column 0 marks a wheel turn, which keeps the last cell and the buttons already held.
    if (item.col > 0) {
        mouse_col = item.col;
        mouse_row = item.row;
        mouse_buttons = item.buttons;
    }
    // Script cells count from 1 and reports from 0: column 80, row 25 is sent as 79, 24.
    Mouse_Report(mouse_col - 1, mouse_row - 1, mouse_buttons, item.wheel);
}

// The program looks at the mouse: a press delivered since is seen now, and
// what waits behind it comes with the next look. The script itself moves on
// only with the waits.
void Headless_Backend::Poll_Input() {
    if (terminal_input.Press_Unseen()) {
        terminal_input.Press_Seen();
        return;
    }
    terminal_input.Deliver();
}

void Headless_Backend::Drop_Batch(uint32_t batch) { terminal_input.Drop_Batch(batch, Ms(clock_ms)); }

void Headless_Backend::Read_Terminal(const Script_Item& item) {
    terminal_read_ms = clock_ms;
    terminal_input.Feed(item.bytes, Ms(clock_ms));
}

// Decides the terminal bytes still undecided (a lone Esc) by the time passed
// since they were read or, after a pause (the next key, the script's end),
// as a terminal does when no more bytes follow. True when keys or mouse
// reports came of them.
bool Headless_Backend::Settle_Terminal(bool paused) {
    terminal::Key_Decoder& decoder = terminal_input.Decoder();
    const Ms pending = decoder.Pending_Wait();
    if (pending == Ms::max()) return false;
    decoder.Wait_Elapsed(paused ? pending : Ms(clock_ms - terminal_read_ms));
    return terminal_input.Deliver();
}

void Headless_Backend::Take_Snapshot(const std::string& name) {
    // Stored before the callback runs, so Find_Snapshot already knows it there.
    snapshots.push_back({name, clock_ms, Capture_Screen()});
    if (on_snapshot) on_snapshot(snapshots.back());
}

void Headless_Backend::Sleep(unsigned ms) {
    sound_log.push_back({Sound_Event::Kind::Sleep, clock_ms, ms});
    // The rest of a burst the program dropped arrives during the pause, as
    // it would from a terminal: the terminal items that follow with no wait.
    while (terminal_input.Draining(Ms(clock_ms)) && next_item < items.size() &&
           items[next_item].kind == Script_Item::Kind::Terminal) {
        Read_Terminal(items[next_item++]);
        terminal_input.Deliver();
    }
    clock_ms += ms;
    // A program that repeats while a button is held never waits for input,
    // so the hand that holds it acts during the pause: the script's next
    // mouse item (or terminal item, when terminal bytes pressed the button)
    // comes now, and once the script is used up the button is let go.
    const bool script_held = mouse_buttons != 0;
    const bool terminal_held = terminal_input.Buttons() != 0;
    if (!script_held && !terminal_held) return;
    if (next_item < items.size()) {
        const Script_Item& next = items[next_item];
        if (script_held && next.kind == Script_Item::Kind::Mouse) {
            ++next_item;
            Deliver(next);
        } else if (terminal_held && next.kind == Script_Item::Kind::Terminal) {
            ++next_item;
            Read_Terminal(next);
            terminal_input.Deliver();
        }
        return;
    }
    if (script_held) {
        mouse_buttons = 0;
        Mouse_Report(mouse_col - 1, mouse_row - 1, 0, 0);
    }
    terminal_input.Release_Buttons();
}

void Headless_Backend::Tone(unsigned hz) { sound_log.push_back({Sound_Event::Kind::Tone, clock_ms, hz}); }

void Headless_Backend::Bell() { sound_log.push_back({Sound_Event::Kind::Bell, clock_ms, 0}); }

// With repeated names the first one wins. The pointer leads into the vector, so taking another
// snapshot may invalidate it.
const Snapshot* Headless_Backend::Find_Snapshot(std::string_view name) const {
    const auto it = std::find_if(snapshots.begin(), snapshots.end(), [&](const Snapshot& s) { return s.name == name; });
    return it == snapshots.end() ? nullptr : &*it;
}

// Each tone event closes the span still open, and a nonzero one starts the next. 80 Hz at 1200 ms
// and off at 1280 ms give a span of 80 ms. Switching off while silent adds nothing.
std::vector<Tone_Span> Headless_Backend::Tones() const {
    std::vector<Tone_Span> spans;
    bool sounding = false;
    for (const Sound_Event& event : sound_log) {
        if (event.kind != Sound_Event::Kind::Tone) continue;
        if (sounding) {
            spans.back().length_ms = event.time_ms - spans.back().start_ms;
            sounding = false;
        }
        if (event.value > 0) {
            spans.push_back({event.value, event.time_ms, 0});
            sounding = true;
        }
    }
    // A tone that is still on is measured up to the present virtual time.
    if (sounding) spans.back().length_ms = clock_ms - spans.back().start_ms;
    return spans;
}

std::vector<unsigned> Headless_Backend::Sleeps() const {
    std::vector<unsigned> sleeps;
    for (const Sound_Event& event : sound_log) {
        if (event.kind == Sound_Event::Kind::Sleep) sleeps.push_back(event.value);
    }
    return sleeps;
}

unsigned Headless_Backend::Bells() const {
    return static_cast<unsigned>(std::count_if(sound_log.begin(), sound_log.end(),
                                               [](const Sound_Event& e) { return e.kind == Sound_Event::Kind::Bell; }));
}

std::string Headless_Backend::Sound_Log_Text() const {
    std::string text;
    for (const Sound_Event& event : sound_log) {
        text += std::to_string(event.time_ms) + " ms: ";
        switch (event.kind) {
            case Sound_Event::Kind::Tone:
                text += event.value > 0 ? "tone " + std::to_string(event.value) + " Hz" : std::string("tone off");
                break;
            case Sound_Event::Kind::Bell: text += "bell"; break;
            case Sound_Event::Kind::Sleep: text += "sleep " + std::to_string(event.value) + " ms"; break;
        }
        text += '\n';
    }
    return text;
}

}  // namespace pc::headless
