#include "platform/terminal/terminal_settings.h"

#include <langinfo.h>

#include <clocale>
#include <cstdlib>
#include <cstring>

namespace pc::terminal {
namespace {

bool Set(const char* value) { return value != nullptr && value[0] != '\0'; }

// A switch of ours: "1" is on, "0" is off, anything else leaves the default.
bool Switch(const char* value, bool otherwise) {
    if (value != nullptr && std::strcmp(value, "1") == 0) return true;
    if (value != nullptr && std::strcmp(value, "0") == 0) return false;
    return otherwise;
}

}  // namespace

bool Is_Utf8_Codeset(std::string_view codeset) {
    std::string plain;
    for (char ch : codeset) {
        if (ch == '-' || ch == '_') continue;
        plain += static_cast<char>(ch >= 'a' && ch <= 'z' ? ch - 'a' + 'A' : ch);
    }
    return plain == "UTF8";
}

Settings Read_Settings(const std::function<const char*(const char*)>& get_env, std::string_view codeset) {
    Settings settings;
    // Terminals whose locale does not tell the truth can say it here.
    settings.ascii = Switch(get_env("KORA_ASCII"), !Is_Utf8_Codeset(codeset));
    settings.monochrome = Set(get_env("NO_COLOR"));
    const char* colorterm = get_env("COLORTERM");
    settings.truecolor =
        colorterm != nullptr && (std::strcmp(colorterm, "truecolor") == 0 || std::strcmp(colorterm, "24bit") == 0);
    // A lone Esc waits longer where bytes travel over a network, and so
    // does the end for the terminal's answer to its position request.
    if (Set(get_env("SSH_CONNECTION")) || Set(get_env("SSH_TTY"))) {
        settings.esc_delay_ms = 100;
        settings.drain_ms = 500;
    }
    // GNU screen fills erased cells with the default colour; tmux, which
    // also calls itself screen, does not.
    const char* term = get_env("TERM");
    settings.vt100_keypad = term != nullptr && std::strncmp(term, "linux", 5) == 0;
    const bool gnu_screen = term != nullptr && std::strncmp(term, "screen", 6) == 0 && !Set(get_env("TMUX"));
    settings.background_erase = !gnu_screen;
    // GNU screen, with mouse reporting on, holds a lone Esc back until the
    // next key arrives (and the two then read as an Alt key): there the
    // mouse stays off unless KORA_NO_MOUSE=0 asks for it.
    settings.mouse = !Switch(get_env("KORA_NO_MOUSE"), gnu_screen);
    // Inside a multiplexer TERM is often the outer terminal's, copied in by
    // its configuration: tmux repeats only an ASCII character for REP (the
    // shading would go blank) and GNU screen knows no REP at all.
    settings.repeat = !Set(get_env("TMUX")) && !Set(get_env("STY"));
    settings.tmux = Set(get_env("TMUX"));
    settings.konsole = Set(get_env("KONSOLE_VERSION"));
    const char* delay = get_env("ESCDELAY");
    if (Set(delay)) {
        char* end = nullptr;
        const long ms = std::strtol(delay, &end, 10);
        if (*end == '\0' && ms >= 0 && ms <= 10000) settings.esc_delay_ms = static_cast<int>(ms);
    }
    return settings;
}

std::string Locale_Codeset() {
    const char* current = std::setlocale(LC_CTYPE, nullptr);
    const std::string saved = current != nullptr ? current : "C";
    std::string codeset;
    if (std::setlocale(LC_CTYPE, "") != nullptr) {
        const char* name = nl_langinfo(CODESET);
        if (name != nullptr) codeset = name;
        std::setlocale(LC_CTYPE, saved.c_str());
        return codeset;
    }
    for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        const char* value = std::getenv(variable);
        if (!Set(value)) continue;
        const std::string_view name = value;
        const std::size_t dot = name.find('.');
        if (dot != std::string_view::npos) codeset = name.substr(dot + 1, name.find('@', dot) - dot - 1);
        break;
    }
    return codeset;
}

}  // namespace pc::terminal
