// What the writer and the decoder are given, from what the environment asks
// (Settings) and what TERM's terminfo entry promises (Capabilities), and how
// the terminal's own answers at start-up change it. Pure: a table of cases
// tests it.
//
// Until the terminal has answered, nothing it could forbid is used: REP
// waits for the probe to show that a box glyph is repeated (see
// terminal_probe.h). Inside tmux erased cells take the current background
// although tmux's entries have no bce: tmux fills them so.
#pragma once

#include <chrono>
#include <string>

#include "platform/terminal/key_decoder.h"
#include "platform/terminal/screen_writer.h"
#include "platform/terminal/terminal_capabilities.h"
#include "platform/terminal/terminal_settings.h"

namespace pc::terminal {

// How the key decoder reads (see key_decoder.h).
struct Decoder_Options {
    std::chrono::milliseconds esc_delay{25};
    bool vt100_keypad = false;
    bool operator==(const Decoder_Options&) const = default;
};

struct Configuration {
    Writer_Options writer;
    Decoder_Options decoder;
    bool probe_repeat = false;              // ask whether a box glyph is repeated; REP only after a yes
    std::string cursor_reset = "\x1b[0 q";  // the terminal's own cursor shape again
    bool ask_cursor_style = true;           // DECRQSS of the cursor style
    bool monochrome = false;                // start in mode 7
    bool mouse = true;
    bool operator==(const Configuration&) const = default;
};

Configuration Configure(const Settings& settings, const Capabilities& caps);

// What an answer to the start-up questions changes: tmux's name lets erases
// fill with the background, Konsole's gives the cursor back as its profile
// has it, a probe that repeated its glyph lets REP in.
void Learn(const Terminal_Reply& reply, Configuration& configuration);

}  // namespace pc::terminal
