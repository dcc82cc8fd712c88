// What the terminal can do, from its terminfo entry (through the system's
// terminfo library): background colour erase, the repeat sequence, scrolls
// by a count, the number of colours, cursor shapes and the way back to the
// terminal's own shape. A terminal whose entry lacks a capability never
// gets it; where there is no entry, the defaults below are what an
// xterm-family terminal surely takes.
#pragma once

#include <functional>
#include <string>

namespace pc::terminal {

struct Capabilities {
    bool entry = false;                     // the values come from a terminfo entry
    bool background_erase = true;           // bce: erases fill with the current background
    bool repeat = false;                    // rep as CSI n b: the last character again
    bool scroll_count = false;              // indn and rin as CSI n S and CSI n T
    int colours = 16;                       // 16 or more: the bright colours of their own
    bool cursor_shapes = true;              // Ss: DECSCUSR
    std::string cursor_reset = "\x1b[0 q";  // Se: the terminal's own shape again
};

// A terminfo entry's capabilities by name, as tigetflag, tigetnum and
// tigetstr give them: flag > 0 when set, number < 0 when absent, string
// null when absent.
struct Terminfo_Entry {
    std::function<int(const char*)> flag;
    std::function<int(const char*)> number;
    std::function<const char*(const char*)> string;
};

// What the entry promises, in the forms the writer sends.
Capabilities Capabilities_Of(const Terminfo_Entry& entry);

// The capabilities of TERM's entry (the terminfo database's, as the
// terminfo library finds it), or the defaults when TERM is unset or has
// no entry. fd: the terminal.
Capabilities Read_Capabilities(const char* term, int fd);

}  // namespace pc::terminal
