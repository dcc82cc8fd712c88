// What the environment asks of the terminal backend: colours, the lone-Esc
// wait, the mouse, ASCII stand-ins, the Linux console's keypad. Conventions
// of the ecosystem (NO_COLOR, COLORTERM, ESCDELAY, TERM, the locale) and
// KORA_* switches of our own.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace pc::terminal {

struct Settings {
    bool mouse = true;
    bool monochrome = false;
    bool truecolor = false;
    int esc_delay_ms = 25;
    int drain_ms = 100;  // the longest wait for late input at the end
    bool background_erase = true;
    bool ascii = false;         // ASCII stand-ins instead of UTF-8
    bool vt100_keypad = false;  // the Linux console's keypad (see Key_Decoder)
    bool repeat = true;         // REP may be sent where the terminal's entry has rep
    bool tmux = false;          // TMUX is set: inside tmux
    bool konsole = false;       // KONSOLE_VERSION is set: inside Konsole
};

// The settings the environment asks for; get_env returns nullptr for an
// unset variable. codeset is the character set of the user's locale, as
// nl_langinfo(CODESET) names it (UTF-8, ANSI_X3.4-1968, ISO-8859-1, ...).
Settings Read_Settings(const std::function<const char*(const char*)>& get_env, std::string_view codeset);

// Whether a character set named as nl_langinfo(CODESET) names it is UTF-8
// (case and the dash do not matter).
bool Is_Utf8_Codeset(std::string_view codeset);

// The character set of the user's locale (LC_ALL, LC_CTYPE, LANG). The
// program's own locale is left as it was. A locale the system does not
// have is judged by its name (the part after the dot of
// ll_CC.CODESET@modifier).
std::string Locale_Codeset();

}  // namespace pc::terminal
