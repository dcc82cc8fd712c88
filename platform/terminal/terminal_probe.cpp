#include "platform/terminal/terminal_probe.h"

#include "platform/cp437.h"

namespace pc::terminal {

namespace {

constexpr uint8_t Horizontal_Line = 0xC4;

}  // namespace

std::string Repeat_Probe(bool ascii) {
    std::string probe = "\x1b[H";
    if (ascii) {
        probe += Cp437_To_Ascii(Horizontal_Line);
    } else {
        probe += Cp437_To_Utf8(Horizontal_Line);
    }
    // The glyph in column 1 and its repeat in column 2 leave the cursor in
    // column 3; without the repeat it stays in column 2.
    return probe + "\x1b[b\x1b[6n";
}

bool Probe_Repeated(const Terminal_Reply& position) {
    return position.kind == Terminal_Reply::Kind::Position && position.mode == 1 && position.value == 3;
}

// XTVERSION answers begin with the program's name: "tmux 3.3a",
// "Konsole 23.08.5", "XTerm(388)".
bool Says_Tmux(std::string_view version) { return version.starts_with("tmux "); }

bool Says_Konsole(std::string_view version) { return version.starts_with("Konsole"); }

}  // namespace pc::terminal
