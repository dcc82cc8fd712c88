#include "platform/terminal/terminal_capabilities.h"

#include <string_view>

// The terminfo library's header comes last: it defines macros with the
// names of every capability.
#include <curses.h>
#include <term.h>

namespace pc::terminal {

namespace {

// A parameterised string of the ECMA-48 form ESC [ ... final, as the
// writer sends it: its own digits are left to the writer.
bool Csi_Ending_In(std::string_view text, char final) {
    return text.starts_with("\x1b[") && text.ends_with(final) && text.find("$<") == std::string_view::npos;
}

// A plain string: no parameters, no padding.
bool Plain(const char* value) {
    if (value == nullptr || value[0] == '\0') return false;
    const std::string_view text = value;
    return text.find('%') == std::string_view::npos && text.find("$<") == std::string_view::npos;
}

}  // namespace

Capabilities Capabilities_Of(const Terminfo_Entry& entry) {
    Capabilities caps;
    caps.entry = true;
    caps.background_erase = entry.flag("bce") > 0;
    // rep is the character, then CSI count-1 b: the writer sends the second half.
    const char* rep = entry.string("rep");
    caps.repeat = rep != nullptr && std::string_view(rep).find("\x1b[") != std::string_view::npos &&
                  Csi_Ending_In(std::string_view(rep).substr(std::string_view(rep).find("\x1b[")), 'b');
    const char* indn = entry.string("indn");
    const char* rin = entry.string("rin");
    caps.scroll_count = indn != nullptr && rin != nullptr && Csi_Ending_In(indn, 'S') && Csi_Ending_In(rin, 'T');
    caps.colours = entry.number("colors") < 0 ? 0 : entry.number("colors");
    const char* shape = entry.string("Ss");
    caps.cursor_shapes = shape != nullptr && std::string_view(shape).ends_with(" q");
    const char* reset = entry.string("Se");
    caps.cursor_reset = Plain(reset) ? reset : "\x1b[0 q";
    return caps;
}

Capabilities Read_Capabilities(const char* term, int fd) {
    if (term == nullptr || term[0] == '\0') return {};
    int error = 0;
    if (setupterm(term, fd, &error) != OK) return {};
    // tigetstr answers (char*)-1 for a name that is no string capability.
    const auto string = [](const char* name) -> const char* {
        const char* value = tigetstr(name);
        return value == reinterpret_cast<const char*>(-1) ? nullptr : value;
    };
    const Capabilities caps = Capabilities_Of(
        {[](const char* name) { return tigetflag(name); }, [](const char* name) { return tigetnum(name); }, string});
    del_curterm(cur_term);
    return caps;
}

}  // namespace pc::terminal
