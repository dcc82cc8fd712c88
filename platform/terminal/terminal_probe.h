// What the terminal says about itself at start-up, beyond what TERM and its
// terminfo entry say. Inside a multiplexer TERM is often the outer
// terminal's, and over ssh nothing in the environment tells a multiplexer
// apart, so two questions go to the terminal itself:
//   - its name and version (XTVERSION, CSI > 0 q; the answer is
//     DCS > | name version ST, tmux's "tmux 3.3a", over ssh too);
//   - whether it repeats a box glyph (REP): a box glyph is written at the
//     top-left, repeated once, and the position report that follows says
//     where the cursor went. Any terminal that reports its position answers
//     this one, whatever it calls itself; tmux repeats only ASCII, GNU
//     screen nothing.
// The probe writes where the first frame, a clear of the screen, draws over.
#pragma once

#include <string>
#include <string_view>

#include "platform/terminal/key_decoder.h"

namespace pc::terminal {

// The question for the terminal's name and version.
inline constexpr std::string_view Ask_Version = "\x1b[>0q";

// The repeat probe: the PC's horizontal line (as the writer shows it, an
// ASCII stand-in when ascii), one repeat of it, a position request.
std::string Repeat_Probe(bool ascii);

// Whether the position report that answered the probe shows the glyph
// repeated.
bool Probe_Repeated(const Terminal_Reply& position);

// Who the terminal says it is, from its XTVERSION answer.
bool Says_Tmux(std::string_view version);
bool Says_Konsole(std::string_view version);

}  // namespace pc::terminal
