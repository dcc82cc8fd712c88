// What the environment asks of the terminal backend.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "platform/terminal/terminal.h"

namespace {

pc::terminal::Settings From(const std::map<std::string, std::string>& env, const std::string& codeset = "UTF-8") {
    return pc::terminal::Read_Settings(
        [&](const char* name) -> const char* {
            const auto it = env.find(name);
            return it == env.end() ? nullptr : it->second.c_str();
        },
        codeset);
}

TEST(TerminalSettings, BackgroundEraseIsOffOnlyOnScreenOutsideTmux) {
    struct Case {
        std::map<std::string, std::string> env;
        bool background_erase;
    };
    const Case cases[] = {
        {{{"TERM", "xterm-256color"}}, true},
        {{{"TERM", "linux"}}, true},
        {{}, true},
        {{{"TERM", "screen"}}, false},
        {{{"TERM", "screen.xterm-256color"}}, false},
        {{{"TERM", "screen-256color"}, {"TMUX", "socket,1,0"}}, true},
        {{{"TERM", "tmux-256color"}, {"TMUX", "x"}}, true},
    };
    for (const Case& c : cases) {
        const std::string term = c.env.count("TERM") ? c.env.at("TERM") : "(unset)";
        EXPECT_EQ(From(c.env).background_erase, c.background_erase) << term;
    }
}

// Under a multiplexer the entry may be the outer terminal's, whose REP the
// multiplexer does not honour for every character.
TEST(TerminalSettings, NoRepeatInsideAMultiplexer) {
    struct Case {
        std::map<std::string, std::string> env;
        bool repeat;
    };
    const Case cases[] = {
        {{{"TERM", "xterm-256color"}}, true},
        {{{"TERM", "xterm-256color"}, {"TMUX", "socket,1,0"}}, false},
        {{{"TERM", "xterm-256color"}, {"STY", "1234.pts-0.host"}}, false},
        {{{"TERM", "xterm-256color"}, {"TMUX", ""}}, true},
    };
    for (const Case& c : cases) EXPECT_EQ(From(c.env).repeat, c.repeat) << c.env.size();
}

// GNU screen holds a lone Esc back while mouse reporting is on (waiting
// for a report that never comes), so there the mouse is off unless asked for.
TEST(TerminalSettings, MouseIsOnExceptWhenSwitchedOffOrUnderScreen) {
    struct Case {
        std::map<std::string, std::string> env;
        bool mouse;
    };
    const Case cases[] = {
        {{{"TERM", "xterm-256color"}}, true},
        {{{"TERM", "xterm-256color"}, {"KORA_NO_MOUSE", "1"}}, false},
        {{{"TERM", "xterm-256color"}, {"KORA_NO_MOUSE", "0"}}, true},
        {{}, true},
        {{{"TERM", "screen"}}, false},
        {{{"TERM", "screen.xterm-256color"}}, false},
        {{{"TERM", "screen"}, {"KORA_NO_MOUSE", "0"}}, true},
        {{{"TERM", "screen"}, {"KORA_NO_MOUSE", "1"}}, false},
        {{{"TERM", "screen-256color"}, {"TMUX", "socket,1,0"}}, true},
        {{{"TERM", "tmux-256color"}, {"TMUX", "x"}}, true},
    };
    for (const Case& c : cases) {
        std::string label;
        for (const auto& [name, value] : c.env) label += name + "=" + value + " ";
        EXPECT_EQ(From(c.env).mouse, c.mouse) << label;
    }
}

TEST(TerminalSettings, Vt100KeypadOnlyOnTheLinuxConsole) {
    for (const auto& [term, vt100] : {std::pair{"linux", true},
                                      {"linux-16color", true},
                                      {"xterm-256color", false},
                                      {"screen.linux", false},
                                      {"", false}}) {
        EXPECT_EQ(From({{"TERM", term}}).vt100_keypad, vt100) << term;
    }
}

// Over ssh bytes come late: a lone Esc waits longer, and so does the end
// for the answer to its position request. ESCDELAY sets the Esc wait alone.
TEST(TerminalSettings, WaitsAreLongerOverSsh) {
    struct Case {
        std::map<std::string, std::string> env;
        int esc_delay_ms, drain_ms;
    };
    const Case cases[] = {
        {{}, 25, 100},
        {{{"SSH_CONNECTION", "10.0.0.1 50000 10.0.0.2 22"}}, 100, 500},
        {{{"SSH_TTY", "/dev/pts/3"}}, 100, 500},
        {{{"SSH_TTY", ""}}, 25, 100},
        {{{"ESCDELAY", "0"}}, 0, 100},
        {{{"ESCDELAY", "10"}, {"SSH_TTY", "/dev/pts/3"}}, 10, 500},
        {{{"ESCDELAY", "x"}}, 25, 100},
    };
    for (const Case& c : cases) {
        std::string label;
        for (const auto& [name, value] : c.env) label += name + "=" + value + " ";
        const pc::terminal::Settings settings = From(c.env);
        EXPECT_EQ(settings.esc_delay_ms, c.esc_delay_ms) << label;
        EXPECT_EQ(settings.drain_ms, c.drain_ms) << label;
    }
}

TEST(TerminalSettings, AsciiStandInsWhereTheLocaleIsNotUtf8) {
    struct Case {
        const char* codeset;
        const char* kora_ascii;  // nullptr: unset
        bool ascii;
    };
    const Case cases[] = {
        {"UTF-8", nullptr, false},
        {"utf-8", nullptr, false},
        {"UTF8", nullptr, false},
        {"utf8", nullptr, false},
        {"ANSI_X3.4-1968", nullptr, true},  // the C locale
        {"ISO-8859-1", nullptr, true},
        {"ISO-8859-15", nullptr, true},
        {"KOI8-R", nullptr, true},
        {"UTF-16", nullptr, true},
        {"UTF-8X", nullptr, true},
        {"", nullptr, true},
        {"ANSI_X3.4-1968", "1", true},
        {"UTF-8", "1", true},            // the locale says UTF-8, the terminal does not take it
        {"ANSI_X3.4-1968", "0", false},  // the locale says ASCII, the terminal takes UTF-8
        {"UTF-8", "0", false},
        {"UTF-8", "", false},  // other values leave it to the locale
        {"UTF-8", "yes", false},
        {"ANSI_X3.4-1968", "", true},
        {"ISO-8859-1", "2", true},
    };
    for (const Case& c : cases) {
        std::map<std::string, std::string> env{{"TERM", "xterm-256color"}};
        if (c.kora_ascii != nullptr) env["KORA_ASCII"] = c.kora_ascii;
        EXPECT_EQ(From(env, c.codeset).ascii, c.ascii)
            << "codeset '" << c.codeset << "' KORA_ASCII " << (c.kora_ascii ? c.kora_ascii : "(unset)");
    }
}

}  // namespace
