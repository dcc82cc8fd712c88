// Key words of a PC's US keyboard and their names.
#include "platform/key_words.h"

#include <array>
#include <cstdio>
#include <vector>

namespace pc {

namespace {

// Translates between key names, character bytes and 16-bit key words. A table of named keys is
// built on first use and searched in both directions, by name without regard to case and by exact
// word. Characters do not go through that table: their scan codes come from the keyboard rows and
// symbol lists, and are joined with the character byte. Naming a word tries the table first, then
// a printable character, and falls back to hexadecimal.
struct Named_Key {
    std::string name;
    uint16_t word;
};

// The scan code goes in the high byte: Word(0x1C, 0x0D) is 1C0Dh. Without a character the low byte
// is 0, which marks an extended key.
constexpr uint16_t Word(uint8_t scan, uint8_t character = 0) { return static_cast<uint16_t>(scan << 8 | character); }

// Scan code of the key that carries a letter.
uint8_t Letter_Scan(char letter) {
    static constexpr std::string_view rows[] = {"qwertyuiop", "asdfghjkl", "zxcvbnm"};
    // Scan codes run on along a row of letters, so the first one and the position are enough: s is
    // at index 1 of the second row, 1Eh + 1 = 1Fh.
    static constexpr uint8_t first_scan[] = {0x10, 0x1E, 0x2C};
    for (int r = 0; r < 3; ++r) {
        const auto at = rows[r].find(letter);
        if (at != std::string_view::npos) return static_cast<uint8_t>(first_scan[r] + at);
    }
    return 0;
}

// Scan code of the key that carries a printable ASCII character (plain or
// shifted); 0 for letters, which Letter_Scan answers.
uint8_t Symbol_Scan(char ch) {
    // The three lists must stay aligned, entry by entry. Both = and + stand at index 11 and so
    // share scan code 0Dh.
    static constexpr std::string_view plain = "1234567890-=[];'`\\,./";
    static constexpr std::string_view shifted = "!@#$%^&*()_+{}:\"~|<>?";
    static constexpr std::array<uint8_t, 21> scans = {0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A, 0x0B, 0x0C,
                                                      0x0D, 0x1A, 0x1B, 0x27, 0x28, 0x29, 0x2B, 0x33, 0x34, 0x35};
    if (ch == ' ') return 0x39;
    auto at = plain.find(ch);
    if (at == std::string_view::npos) at = shifted.find(ch);
    return at == std::string_view::npos ? 0 : scans[at];
}

// The member pointer picks which of the four words of each function key is added, so one loop
// serves all the modifier forms.
void Add_Function_Keys(std::vector<Named_Key>& keys, const std::string& prefix, uint16_t Modded_Key::*group) {
    for (int n = 1; n <= 12; ++n) keys.push_back({prefix + "F" + std::to_string(n), Function_Key(n).*group});
}

std::vector<Named_Key> Build_Key_Names() {
    std::vector<Named_Key> keys = {
        {"Enter", Word(0x1C, 0x0D)},
        {"Esc", Word(0x01, 0x1B)},
        {"Tab", Word(0x0F, 0x09)},
        {"Shift-Tab", Word(0x0F)},
        {"Backspace", Word(0x0E, 0x08)},
        {"Space", Word(0x39, ' ')},
        {"Home", Word(0x47)},
        {"Up", Word(0x48)},
        {"PgUp", Word(0x49)},
        {"Left", Word(0x4B)},
        {"Right", Word(0x4D)},
        {"End", Word(0x4F)},
        {"Down", Word(0x50)},
        {"PgDn", Word(0x51)},
        {"Ins", Word(0x52)},
        {"Del", Word(0x53)},
        {"Ctrl-Left", Word(0x73)},
        {"Ctrl-Right", Word(0x74)},
        {"Ctrl-End", Word(0x75)},
        {"Ctrl-PgDn", Word(0x76)},
        {"Ctrl-Home", Word(0x77)},
        {"Ctrl-PgUp", Word(0x84)},
        {"Ctrl-Up", Word(0x8D)},
        {"Ctrl-Down", Word(0x91)},
        {"Ctrl-Ins", Word(0x92)},
        {"Ctrl-Del", Word(0x93)},
        {"Ctrl-Enter", Word(0x1C, 0x0A)},
        {"Ctrl-Backspace", Word(0x0E, 0x7F)},
        {"Ctrl-2", Word(0x03)},
        {"Grey-Minus", Word(0x4A, '-')},
        {"Grey-Plus", Word(0x4E, '+')},
        {"Grey-Star", Word(0x37, '*')},
    };
    Add_Function_Keys(keys, "", &Modded_Key::plain);
    Add_Function_Keys(keys, "Shift-", &Modded_Key::shift);
    Add_Function_Keys(keys, "Ctrl-", &Modded_Key::ctrl);
    Add_Function_Keys(keys, "Alt-", &Modded_Key::alt);
    for (char letter = 'a'; letter <= 'z'; ++letter) {
        const std::string upper(1, static_cast<char>(letter - 'a' + 'A'));
        // Ctrl-A pairs scan code 1Eh with character 1, giving 1E01h; Alt-A has the same scan code
        // and no character, 1E00h.
        keys.push_back({"Ctrl-" + upper, Word(Letter_Scan(letter), static_cast<uint8_t>(letter - 'a' + 1))});
        keys.push_back({"Alt-" + upper, Word(Letter_Scan(letter))});
    }
    for (int digit = 1; digit <= 10; ++digit) {
        // The keys run from 1 to 9 and then 0, as on the keyboard: Alt-1 is 7800h, and digit 10
        // becomes Alt-0 with 8100h.
        keys.push_back({"Alt-" + std::to_string(digit % 10), Word(static_cast<uint8_t>(0x77 + digit))});
    }
    return keys;
}

const std::vector<Named_Key>& Key_Names() {
    // Built once, at the first call, and then shared by reference.
    static const std::vector<Named_Key> keys = Build_Key_Names();
    return keys;
}

bool Same_Name(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        // Folds ASCII letters only, whatever the locale.
        const auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

}  // namespace

Modded_Key Function_Key(int n) {
    if (n == 11) return {0x8500, 0x8700, 0x8900, 0x8B00};
    if (n == 12) return {0x8600, 0x8800, 0x8A00, 0x8C00};
    if (n < 1 || n > 12) return {0, 0, 0, 0};
    // F1 to F10 have consecutive codes in each group. F10 has k = 9: plain 44h, Shift 5Dh, Ctrl
    // 67h, Alt 71h.
    const uint8_t k = static_cast<uint8_t>(n - 1);
    return {Word(0x3B + k), Word(0x54 + k), Word(0x5E + k), Word(0x68 + k)};
}

uint16_t Key_Word_For_Char(uint8_t character) {
    // These cases must come before the Ctrl-letter rule below. Without them 13 would be taken for
    // Ctrl-M, 320Dh, instead of Enter, 1C0Dh.
    switch (character) {
        case 0: return Word(0x03);
        case 0x08: return Word(0x0E, 0x08);
        case 0x09: return Word(0x0F, 0x09);
        case 0x0A: return Word(0x24, 0x0A);
        case 0x0D: return Word(0x1C, 0x0D);
        case 0x1B: return Word(0x01, 0x1B);
        case 0x1C: return Word(0x2B, 0x1C);
        case 0x1D: return Word(0x1B, 0x1D);
        case 0x1E: return Word(0x07, 0x1E);
        case 0x1F: return Word(0x0C, 0x1F);
        case 0x7F: return Word(0x0E, 0x7F);
        default: break;
    }
    if (character <= 26) return Word(Letter_Scan(static_cast<char>('a' + character - 1)), character);
    if (character >= 0x80) return Word(0, character);
    const char ch = static_cast<char>(character);
    // Upper and lower case share a scan code but keep their own character: a is 1E61h and A is
    // 1E41h.
    const char lower = (ch >= 'A' && ch <= 'Z') ? static_cast<char>(ch - 'A' + 'a') : ch;
    const uint8_t scan = (lower >= 'a' && lower <= 'z') ? Letter_Scan(lower) : Symbol_Scan(ch);
    return Word(scan, character);
}

std::optional<uint16_t> Key_Word_By_Name(std::string_view name) {
    for (const Named_Key& key : Key_Names()) {
        if (Same_Name(key.name, name)) return key.word;
    }
    return std::nullopt;
}

std::string Key_Word_Name(uint16_t word) {
    for (const Named_Key& key : Key_Names()) {
        if (key.word == word) return key.name;
    }
    const uint8_t character = word & 0xFF;
    // The whole word must match, not just its character: 0D2Bh shows as '+', 4E2Bh was already
    // named Grey-Plus above, and 002Bh falls through to hexadecimal.
    if (character > 32 && character < 127 && Key_Word_For_Char(character) == word) {
        return std::string("'") + static_cast<char>(character) + "'";
    }
    char hex[8];
    std::snprintf(hex, sizeof hex, "%04Xh", word);
    return hex;
}

}  // namespace pc
