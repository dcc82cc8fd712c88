// What the environment asks of the terminal backend.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "platform/terminal/terminal.h"

namespace {

pc::terminal::Settings From(const std::map<std::string, std::string>& env) {
    return pc::terminal::Read_Settings([&](const char* name) -> const char* {
        const auto it = env.find(name);
        return it == env.end() ? nullptr : it->second.c_str();
    });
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

}  // namespace
