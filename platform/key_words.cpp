// Key words of a PC's US keyboard and their names.
#include "platform/key_words.h"

#include <array>
#include <cstdio>
#include <vector>

namespace pc {

namespace {

// A row of the name table. Both lookups take the first row that matches, so a second row with the
// same name or word would never be found.
struct Named_Key {
    std::string name;
    uint16_t word;
};

// Scan code of the key that carries a letter.
uint8_t Letter_Scan(char letter) {
    // Scan codes run on without gaps along each letter row, so a letter's code is its row's first
    // code plus its place: 'm' is at 6 in the third row, 2Ch + 6 = 32h. Only lower case letters
    // are found; callers convert first.
    static constexpr std::string_view rows[] = {"qwertyuiop", "asdfghjkl", "zxcvbnm"};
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
    // The three tables go together by position: plain[i] and shifted[i] are on the key with code
    // scans[i]. '[' and '{' are both at 12 and give 1Ah. An entry added to one must be added to
    // all three at the same place.
    static constexpr std::string_view plain = "1234567890-=[];'`\\,./";
    static constexpr std::string_view shifted = "!@#$%^&*()_+{}:\"~|<>?";
    static constexpr std::array<uint8_t, 21> scans = {0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A, 0x0B, 0x0C,
                                                      0x0D, 0x1A, 0x1B, 0x27, 0x28, 0x29, 0x2B, 0x33, 0x34, 0x35};
    if (ch == ' ') return 0x39;
    auto at = plain.find(ch);
    if (at == std::string_view::npos) at = shifted.find(ch);
    return at == std::string_view::npos ? 0 : scans[at];
}

// The member pointer chooses which of the four words of each Modded_Key is listed, so one loop
// serves all four prefixes. With "Shift-" and the shift member, F1 becomes "Shift-F1", 5400h.
void Add_Function_Keys(std::vector<Named_Key>& keys, const std::string& prefix, uint16_t Modded_Key::*group) {
    for (int n = 1; n <= 12; ++n) keys.push_back({prefix + "F" + std::to_string(n), Function_Key(n).*group});
}

// Builds the table that serves both directions, name to word and word to name. Keys without a
// regular pattern are written out; function keys, letters and digits are added by loops.
std::vector<Named_Key> Build_Key_Names() {
    std::vector<Named_Key> keys = {
        {"Enter", Enter_Key.plain},
        {"Esc", Escape_Key.plain},
        {"Tab", Tab_Key.plain},
        {"Shift-Tab", Tab_Key.shift},
        {"Backspace", Backspace_Key.plain},
        {"Space", Key_Word(Scan_Space, ' ')},
        {"Home", Home_Key.plain},
        {"Up", Up_Key.plain},
        {"PgUp", Page_Up_Key.plain},
        {"Left", Left_Key.plain},
        {"Right", Right_Key.plain},
        {"End", End_Key.plain},
        {"Down", Down_Key.plain},
        {"PgDn", Page_Down_Key.plain},
        {"Ins", Insert_Key.plain},
        {"Del", Delete_Key.plain},
        {"Ctrl-Left", Left_Key.ctrl},
        {"Ctrl-Right", Right_Key.ctrl},
        {"Ctrl-End", End_Key.ctrl},
        {"Ctrl-PgDn", Page_Down_Key.ctrl},
        {"Ctrl-Home", Home_Key.ctrl},
        {"Ctrl-PgUp", Page_Up_Key.ctrl},
        {"Ctrl-Up", Up_Key.ctrl},
        {"Ctrl-Down", Down_Key.ctrl},
        {"Ctrl-Ins", Insert_Key.ctrl},
        {"Ctrl-Del", Delete_Key.ctrl},
        {"Ctrl-Enter", Enter_Key.ctrl},
        {"Ctrl-Backspace", Backspace_Key.ctrl},
        {"Ctrl-2", Key_Word(Scan_Ctrl_2)},
        {"Grey-Minus", Grey_Minus_Key},
        {"Grey-Plus", Grey_Plus_Key},
        {"Grey-Star", Grey_Star_Key},
    };
    Add_Function_Keys(keys, "", &Modded_Key::plain);
    Add_Function_Keys(keys, "Shift-", &Modded_Key::shift);
    Add_Function_Keys(keys, "Ctrl-", &Modded_Key::ctrl);
    Add_Function_Keys(keys, "Alt-", &Modded_Key::alt);
    for (char letter = 'a'; letter <= 'z'; ++letter) {
        const std::string upper(1, static_cast<char>(letter - 'a' + 'A'));
        // Ctrl with a letter gives characters 1-26, Alt gives character 0, both with the letter's
        // own scan code: Ctrl-C is 2E03h and Alt-C 2E00h.
        keys.push_back({"Ctrl-" + upper, Key_Word(Letter_Scan(letter), static_cast<uint8_t>(letter - 'a' + 1))});
        keys.push_back({"Alt-" + upper, Key_Word(Letter_Scan(letter))});
    }
    // Zero comes after 9 on the keyboard, so it is counted as 10: digit % 10 names it "Alt-0" and
    // 78h + 9 gives its code, 81h.
    for (int digit = 1; digit <= 10; ++digit) {
        keys.push_back({"Alt-" + std::to_string(digit % 10), Key_Word(static_cast<uint8_t>(Scan_Alt_1 + digit - 1))});
    }
    return keys;
}

// The table is built on the first call and then kept until the program ends, so references into it
// stay valid.
const std::vector<Named_Key>& Key_Names() {
    static const std::vector<Named_Key> keys = Build_Key_Names();
    return keys;
}

// Folds ASCII letters only and does not depend on the locale.
bool Same_Name(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

}  // namespace

// F1-F10 have consecutive codes in each of the four groups, so n - 1 is added to the group's first
// code: plain F10 is 3Bh + 9 = 44h. F11 and F12 must be answered before that, as the sum would run
// into other keys' codes.
Modded_Key Function_Key(int n) {
    if (n == 11) return {Key_Word(Scan_F11), Key_Word(Scan_Shift_F11), Key_Word(Scan_Ctrl_F11), Key_Word(Scan_Alt_F11)};
    if (n == 12) return {Key_Word(Scan_F12), Key_Word(Scan_Shift_F12), Key_Word(Scan_Ctrl_F12), Key_Word(Scan_Alt_F12)};
    if (n < 1 || n > 12) return {0, 0, 0, 0};
    const int k = n - 1;
    const auto word = [k](Scan_Code first) { return Key_Word(static_cast<uint8_t>(first + k)); };
    return {word(Scan_F1), word(Scan_Shift_F1), word(Scan_Ctrl_F1), word(Scan_Alt_F1)};
}

// The cases come before the Ctrl-letter rule because some of these bytes also fall within 1-26:
// without its case, 8 would come out as Ctrl-H, 2308h, and not as Backspace, 0E08h.
uint16_t Key_Word_For_Char(uint8_t character) {
    switch (character) {
        case 0: return Key_Word(Scan_Ctrl_2);
        case 0x08: return Backspace_Key.plain;
        case 0x09: return Tab_Key.plain;
        case 0x0A: return Key_Word(0x24, 0x0A);  // Ctrl-J
        case 0x0D: return Enter_Key.plain;
        case 0x1B: return Escape_Key.plain;
        case 0x1C: return Key_Word(0x2B, 0x1C);
        case 0x1D: return Key_Word(0x1B, 0x1D);
        case 0x1E: return Key_Word(0x07, 0x1E);
        case 0x1F: return Key_Word(0x0C, 0x1F);
        case 0x7F: return Key_Word(0x0E, 0x7F);
        default: break;
    }
    if (character <= 26) return Key_Word(Letter_Scan(static_cast<char>('a' + character - 1)), character);
    if (character >= 0x80) return Key_Word(0, character);
    const char ch = static_cast<char>(character);
    const char lower = (ch >= 'A' && ch <= 'Z') ? static_cast<char>(ch - 'A' + 'a') : ch;
    // Only the scan code lookup uses the lowered letter; the word keeps the character as typed.
    // 'A' gives 1E41h and 'a' 1E61h, while '!' shares the key of '1' and gives 0221h.
    const uint8_t scan = (lower >= 'a' && lower <= 'z') ? Letter_Scan(lower) : Symbol_Scan(ch);
    return Key_Word(scan, character);
}

// A linear search, with nullopt for an unknown name. A plain character such as "a" has no name
// here; scripts type it as quoted text.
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
    // The character is shown only if typing it would give exactly this word. 1E41h becomes 'A',
    // but 0041h, with no scan code, stays "0041h", so the name doesn't hide the difference. Space
    // is left out of the range since it has a name in the table.
    if (character > 32 && character < 127 && Key_Word_For_Char(character) == word) {
        return std::string("'") + static_cast<char>(character) + "'";
    }
    // Four digits, the h and the closing zero need 6 bytes; a 16-bit word never has more digits.
    char hex[8];
    std::snprintf(hex, sizeof hex, "%04Xh", word);
    return hex;
}

}  // namespace pc
