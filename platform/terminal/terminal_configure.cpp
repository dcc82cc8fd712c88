#include "platform/terminal/terminal_configure.h"

#include "platform/terminal/terminal_probe.h"

namespace pc::terminal {

namespace {

// DECSCUSR 0: Konsole's profile shape (xterm's blinking block, so only
// where the terminal says it is Konsole).
constexpr const char* Own_Shape = "\x1b[0 q";

}  // namespace

Configuration Configure(const Settings& settings, const Capabilities& caps) {
    Configuration c;
    c.writer.truecolor = settings.truecolor;
    c.writer.ascii = settings.ascii;
    c.writer.background_erase = settings.background_erase && (caps.background_erase || settings.tmux);
    c.writer.scroll_count = caps.scroll_count;
    c.writer.cursor_shapes = caps.cursor_shapes;
    c.writer.colours = caps.colours;
    c.probe_repeat = caps.repeat && settings.repeat;
    c.decoder.esc_delay = std::chrono::milliseconds(settings.esc_delay_ms);
    c.decoder.vt100_keypad = settings.vt100_keypad;
    c.cursor_reset = settings.konsole ? Own_Shape : caps.cursor_reset;
    c.ask_cursor_style = caps.cursor_shapes;
    // A terminal without colours shows the PC's monochrome mode.
    c.monochrome = settings.monochrome || (caps.entry && caps.colours < 8 && !settings.truecolor);
    c.mouse = settings.mouse;
    return c;
}

void Learn(const Terminal_Reply& reply, Configuration& c) {
    switch (reply.kind) {
        case Terminal_Reply::Kind::Version:
            // TERM=screen* outside TMUX was taken for GNU screen, which
            // erases in the default colours; tmux says its name.
            if (Says_Tmux(reply.text)) c.writer.background_erase = true;
            if (Says_Konsole(reply.text)) c.cursor_reset = Own_Shape;
            break;
        case Terminal_Reply::Kind::Position:
            if (c.probe_repeat && Probe_Repeated(reply)) c.writer.repeat = true;
            break;
        default: break;
    }
}

}  // namespace pc::terminal
