// What the writer and the decoder are given for a terminal, from the
// environment and TERM's entry, and what the terminal's own answers change:
// a table of terminals, and the repeat probe answered by terminal models
// that repeat every character, only ASCII, or nothing.
#include "platform/terminal/terminal_configure.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "platform/terminal/terminal_probe.h"
#include "vt_model.h"

namespace {

using pc::terminal::Capabilities;
using pc::terminal::Configuration;
using pc::terminal::Configure;
using pc::terminal::Input_Event;
using pc::terminal::Key_Decoder;
using pc::terminal::Learn;
using pc::terminal::Terminal_Reply;
using Env = std::map<std::string, std::string>;

Configuration Configured(const Env& env, const Capabilities& caps, const std::string& codeset = "UTF-8") {
    // Answers as getenv does, with null for a name that isn't set. The pointers lead into env,
    // which the caller keeps alive through the call.
    const auto get = [&](const char* name) -> const char* {
        const auto it = env.find(name);
        return it == env.end() ? nullptr : it->second.c_str();
    };
    return Configure(pc::terminal::Read_Settings(get, codeset), caps);
}

// Entries as the terminfo library reads them.
Capabilities Xterm_Entry() {
    Capabilities caps;
    caps.entry = true;
    caps.background_erase = caps.repeat = caps.scroll_count = caps.cursor_shapes = true;
    caps.colours = 256;
    caps.cursor_reset = "\x1b[2 q";
    return caps;
}

Capabilities Tmux_Entry() {  // tmux-256color: no bce, no rep
    Capabilities caps = Xterm_Entry();
    // Rows that use this entry expect no repeat probe: without rep there is nothing to ask about.
    caps.background_erase = caps.repeat = false;
    caps.cursor_reset = "\x1b[2 q";
    return caps;
}

Capabilities Linux_Entry() {  // the Linux console: bce, 8 colours, no rep, no cursor shapes
    Capabilities caps;
    // cursor_reset keeps its default; the console's row expects CSI 0 q.
    caps.entry = true;
    caps.background_erase = true;
    caps.colours = 8;
    caps.cursor_shapes = false;
    return caps;
}

// The same shape the decoder gives a version answer: both numbers 0 and the name as text.
Terminal_Reply Version(const char* text) { return {Terminal_Reply::Kind::Version, 0, 0, text}; }

// Each row is configured from its environment and entry, then taught its answers in order, and the
// end state is compared.
TEST(TerminalConfigure, EachTerminalGetsWhatItTakes) {
    struct Case {
        const char* what;
        Env env;
        Capabilities caps;
        std::vector<Terminal_Reply> answers;  // what the terminal said at start-up
        // repeat_probe says that the terminal is to be asked, repeat that the writer may use the
        // sequence. repeat turns true just in the row that is both probed and answered with a
        // repeat.
        bool background_erase, repeat_probe, repeat, monochrome, ascii, vt100_keypad;
        std::string cursor_reset;
    };
    // A position is row, then column. From column 1 a glyph and its repeat leave the cursor in
    // column 3; the glyph alone leaves it in column 2.
    const Terminal_Reply repeated{Terminal_Reply::Kind::Position, 1, 3, {}};
    const Terminal_Reply not_repeated{Terminal_Reply::Kind::Position, 1, 2, {}};
    // The entry is not the last word. A terminal known as tmux, by TMUX or by its version answer,
    // gets background erase though its entry has no bce; TERM=screen alone does not. STY stops the
    // repeat probe even with an xterm entry, and a position answer then changes nothing. Konsole
    // gets reset style 0 in place of the entry's 2, whether its variable or its answer names it.
    // With no entry at all, background erase is on but no probe is wanted.
    const Case cases[] = {
        {"xterm, before any answer",
         {{"TERM", "xterm-256color"}},
         Xterm_Entry(),
         {},
         true,
         true,
         false,
         false,
         false,
         false,
         "\x1b[2 q"},
        {"xterm that repeats the box glyph",
         {{"TERM", "xterm-256color"}},
         Xterm_Entry(),
         {Version("XTerm(388)"), repeated},
         true,
         true,
         true,
         false,
         false,
         false,
         "\x1b[2 q"},
        {"tmux over ssh with TERM=xterm-256color",
         {{"TERM", "xterm-256color"}},
         Xterm_Entry(),
         {Version("tmux 3.3a"), not_repeated},
         true,
         true,
         false,
         false,
         false,
         false,
         "\x1b[2 q"},
        {"inside tmux",
         {{"TERM", "tmux-256color"}, {"TMUX", "socket,1,0"}},
         Tmux_Entry(),
         {},
         true,
         false,
         false,
         false,
         false,
         false,
         "\x1b[2 q"},
        {"tmux over ssh, TERM=tmux-256color",
         {{"TERM", "tmux-256color"}},
         Tmux_Entry(),
         {Version("tmux 3.3a")},
         true,
         false,
         false,
         false,
         false,
         false,
         "\x1b[2 q"},
        {"the same before it answers",
         {{"TERM", "tmux-256color"}},
         Tmux_Entry(),
         {},
         false,
         false,
         false,
         false,
         false,
         false,
         "\x1b[2 q"},
        {"TERM=screen, no TMUX: taken for GNU screen",
         {{"TERM", "screen"}},
         Tmux_Entry(),
         {},
         false,
         false,
         false,
         false,
         false,
         false,
         "\x1b[2 q"},
        {"TERM=screen that says it is tmux",
         {{"TERM", "screen"}},
         Tmux_Entry(),
         {Version("tmux 3.2a")},
         true,
         false,
         false,
         false,
         false,
         false,
         "\x1b[2 q"},
        {"GNU screen with an xterm entry: no repeat",
         {{"TERM", "xterm-256color"}, {"STY", "1.pts-0.host"}},
         Xterm_Entry(),
         {repeated},
         true,
         false,
         false,
         false,
         false,
         false,
         "\x1b[2 q"},
        {"Konsole by its variable",
         {{"TERM", "xterm-256color"}, {"KONSOLE_VERSION", "230805"}},
         Xterm_Entry(),
         {},
         true,
         true,
         false,
         false,
         false,
         false,
         "\x1b[0 q"},
        {"Konsole by its answer",
         {{"TERM", "xterm-256color"}},
         Xterm_Entry(),
         {Version("Konsole 23.08.5")},
         true,
         true,
         false,
         false,
         false,
         false,
         "\x1b[0 q"},
        {"NO_COLOR",
         {{"TERM", "xterm-256color"}, {"NO_COLOR", "1"}},
         Xterm_Entry(),
         {},
         true,
         true,
         false,
         true,
         false,
         false,
         "\x1b[2 q"},
        {"KORA_ASCII=1 in a UTF-8 locale",
         {{"TERM", "xterm-256color"}, {"KORA_ASCII", "1"}},
         Xterm_Entry(),
         {},
         true,
         true,
         false,
         false,
         true,
         false,
         "\x1b[2 q"},
        {"the Linux console",
         {{"TERM", "linux"}},
         Linux_Entry(),
         {},
         true,
         false,
         false,
         false,
         false,
         true,
         "\x1b[0 q"},
        {"an entry without colours",
         {{"TERM", "vt100"}},
         Capabilities{true, false, false, false, 0, false, "\x1b[0 q"},
         {},
         false,
         false,
         false,
         true,
         false,
         false,
         "\x1b[0 q"},
        {"no entry: an xterm", {}, Capabilities{}, {}, true, false, false, false, false, false, "\x1b[0 q"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Configuration config = Configured(c.env, c.caps);
        // Learn updates config in place, so a row's answers add up.
        for (const Terminal_Reply& answer : c.answers) Learn(answer, config);
        EXPECT_EQ(config.writer.background_erase, c.background_erase);
        EXPECT_EQ(config.probe_repeat, c.repeat_probe);
        EXPECT_EQ(config.writer.repeat, c.repeat);
        EXPECT_EQ(config.monochrome, c.monochrome);
        EXPECT_EQ(config.writer.ascii, c.ascii);
        EXPECT_EQ(config.decoder.vt100_keypad, c.vt100_keypad);
        EXPECT_EQ(config.cursor_reset, c.cursor_reset);
        // These two have no column of their own: both must equal the entry's value whatever the
        // environment or the answers say. Under NO_COLOR, colours stays 256 while monochrome is
        // true.
        EXPECT_EQ(config.ask_cursor_style, c.caps.cursor_shapes);
        EXPECT_EQ(config.writer.colours, c.caps.colours);
    }
}

// The probe goes to a terminal model as the session sends it, the model's
// answer through the decoder as the session reads it, and the answer into
// the configuration.
TEST(TerminalConfigure, RepeatIsUsedOnlyWhereTheProbeWasRepeated) {
    using Repeats = vt::Model::Repeats;
    struct Case {
        const char* what;
        Repeats repeats;
        bool ascii;  // ASCII stand-ins instead of UTF-8
        bool repeat;
    };
    const Case cases[] = {
        {"a terminal that repeats every character", Repeats::Every, false, true},
        {"tmux, which repeats only ASCII", Repeats::Ascii_Only, false, false},
        {"tmux with ASCII stand-ins", Repeats::Ascii_Only, true, true},
        {"a terminal without REP", Repeats::None, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Configuration config =
            Configured({{"TERM", "xterm-256color"}, {"KORA_ASCII", c.ascii ? "1" : "0"}}, Xterm_Entry());
        // Both must hold at the start, or the last check could pass without the answer having had
        // any effect.
        ASSERT_TRUE(config.probe_repeat);
        ASSERT_FALSE(config.writer.repeat);
        vt::Model terminal(80, 25);
        terminal.repeats = c.repeats;
        // The probe is built for the character set the writer will use, so that it tests the kind
        // of glyph that is going to be repeated. The model collects its reply in answers.
        terminal.Apply(pc::terminal::Repeat_Probe(config.writer.ascii));
        EXPECT_TRUE(terminal.faults.empty()) << terminal.faults.front();
        Key_Decoder decoder;
        // Both calls have to come before Feed: CSI 1;2 R and CSI 1;3 R are also Shift-F3 and
        // Alt-F3, and are read as a position only while one is expected.
        decoder.Expect_Replies(true);
        decoder.Expect_Position_Report();
        decoder.Feed(terminal.answers);
        Input_Event event;
        int replies = 0;
        while (decoder.Next(event)) {
            ASSERT_EQ(event.kind, Input_Event::Kind::Reply) << "the answer was taken for a key";
            Learn(event.reply, config);
            ++replies;
        }
        // Without this count the rows that expect no repeat would pass even if the terminal had
        // never answered.
        EXPECT_EQ(replies, 1);
        EXPECT_EQ(config.writer.repeat, c.repeat);
    }
}

}  // namespace
