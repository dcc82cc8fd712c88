// Terminal input to BIOS key words. One table per kind of key; every
// terminal encoding of a key (CSI, SS3, the Linux console's ESC [ [, rxvt's
// $ ^ @ suffixes, xterm's modifier parameter) ends in the same few lookups,
// so a key decodes the same whichever terminal sent it.
#include "platform/terminal/key_decoder.h"

#include <algorithm>
#include <array>
#include <utility>

#include "platform/cp437.h"
#include "platform/key_words.h"

namespace pc::terminal {

namespace {

// ---- Key words --------------------------------------------------------------

// The key word of a key alone and with Shift, Ctrl or Alt held.
using pc::Backspace_Key;
using pc::Centre_Key;
using pc::Delete_Key;
using pc::Down_Key;
using pc::End_Key;
using pc::Enter_Key;
using pc::Escape_Key;
using pc::Function_Key;
using pc::Home_Key;
using pc::Insert_Key;
using pc::Key_Word;
using pc::Left_Key;
using pc::Modded_Key;
using pc::Page_Down_Key;
using pc::Page_Up_Key;
using pc::Right_Key;
using pc::Tab_Key;
using pc::Up_Key;
constexpr Modded_Key None_Key{0, 0, 0, 0};

using pc::Grey_Minus_Key;
using pc::Grey_Plus_Key;
using pc::Grey_Star_Key;

// Modifier bits as xterm encodes them in its parameter (parameter - 1).
constexpr int Mod_Shift = 1, Mod_Alt = 2, Mod_Ctrl = 4;

// The PC has one word per key and modifier; Alt wins over Ctrl over Shift.
uint16_t With_Modifiers(const Modded_Key& key, int mods) {
    if (mods & Mod_Alt) return key.alt;
    if (mods & Mod_Ctrl) return key.ctrl;
    if (mods & Mod_Shift) return key.shift;
    return key.plain;
}

int Mods_From_Param(int param) { return param > 1 ? param - 1 : 0; }

// A typed byte as the PC keyboard gives it, except DEL: terminals send it
// for Backspace, so it is the PC's Backspace, not Ctrl-Backspace.
uint16_t Ascii_Word(uint8_t ch) { return ch == 127 ? Backspace_Key.plain : pc::Key_Word_For_Char(ch); }

// Alt with a character key: the scan code alone (the top row has its own).
uint16_t Alt_Word(uint8_t ch) {
    if (ch >= '1' && ch <= '9') return Key_Word(static_cast<uint8_t>(pc::Scan_Alt_1 + ch - '1'));
    if (ch == '0') return Key_Word(pc::Scan_Alt_0);
    if (ch == '-' || ch == '_') return Key_Word(pc::Scan_Alt_Minus);
    if (ch == '=' || ch == '+') return Key_Word(pc::Scan_Alt_Equals);
    if (ch == ' ') return Key_Word(pc::Scan_Space, ' ');
    if (ch == 13) return Enter_Key.alt;
    if (ch == 8 || ch == 127) return Backspace_Key.alt;
    if (ch == 9) return Tab_Key.shift;  // the Linux console's Shift-Tab is ESC Tab
    if (ch < 32 || ch > 126) return 0;
    return static_cast<uint16_t>(pc::Key_Word_For_Char(ch) & 0xFF00);
}

// A character key reported with modifiers (kitty's CSI code;mod u and
// xterm's CSI 27;mod;code ~).
uint16_t Modified_Character(int code, int mods) {
    switch (code) {
        case 9: return With_Modifiers(Tab_Key, mods);
        case 13: return With_Modifiers(Enter_Key, mods);
        case 27: return With_Modifiers(Escape_Key, mods);
        case 8:
        case 127: return With_Modifiers(Backspace_Key, mods);
        case 57412: return Grey_Minus_Key;  // keypad keys of the kitty protocol
        case 57413: return Grey_Plus_Key;
        default: break;
    }
    if (code < 32 || code > 126) return 0;
    const uint8_t ch = static_cast<uint8_t>(code);
    if (mods & Mod_Alt) return Alt_Word(ch);
    if (mods & Mod_Ctrl) {
        const uint8_t lower = static_cast<uint8_t>(ch | 0x20);
        if (lower >= 'a' && lower <= 'z') return Ascii_Word(static_cast<uint8_t>(lower - 'a' + 1));
        return 0;
    }
    if ((mods & Mod_Shift) && ch >= 'a' && ch <= 'z') return Ascii_Word(static_cast<uint8_t>(ch - 32));
    return Ascii_Word(ch);
}

// CSI n ~ (and rxvt's CSI n $ / ^ / @): the editing and function keys.
Modded_Key Tilde_Key(int n) {
    switch (n) {
        case 1:
        case 7: return Home_Key;
        case 2: return Insert_Key;
        case 3: return Delete_Key;
        case 4:
        case 8: return End_Key;
        case 5: return Page_Up_Key;
        case 6: return Page_Down_Key;
        case 11:
        case 12:
        case 13:
        case 14:
        case 15: return Function_Key(n - 10);
        case 17:
        case 18:
        case 19:
        case 20:
        case 21: return Function_Key(n - 11);
        case 23:
        case 24: return Function_Key(n - 12);
        default: return None_Key;
    }
}

// F13-F20 of the VT220, Linux console and rxvt keyboards: their Shift-F3 to
// Shift-F10 (Shift-F1 and Shift-F2 send F11 and F12 there).
uint16_t Vt_Shifted_Function(int n) {
    switch (n) {
        case 25:
        case 26: return Function_Key(n - 22).shift;
        case 28:
        case 29: return Function_Key(n - 23).shift;
        case 31:
        case 32:
        case 33:
        case 34: return Function_Key(n - 24).shift;
        default: return 0;
    }
}

// The letter that ends CSI 1;mod X and SS3 X.
Modded_Key Letter_Key(char final) {
    switch (final) {
        case 'A': return Up_Key;
        case 'B': return Down_Key;
        case 'C': return Right_Key;
        case 'D': return Left_Key;
        case 'H': return Home_Key;
        case 'F': return End_Key;
        case 'E':
        case 'G': return Centre_Key;
        case 'P': return Function_Key(1);
        case 'Q': return Function_Key(2);
        case 'R': return Function_Key(3);
        case 'S': return Function_Key(4);
        case 'Z': return {Tab_Key.shift, Tab_Key.shift, Tab_Key.shift, Tab_Key.shift};
        default: return None_Key;
    }
}

// rxvt's lower-case arrows: CSI a-d with Shift, SS3 a-d with Ctrl.
Modded_Key Rxvt_Arrow(char final) {
    switch (final) {
        case 'a': return Up_Key;
        case 'b': return Down_Key;
        case 'c': return Right_Key;
        case 'd': return Left_Key;
        default: return None_Key;
    }
}

// SS3 keys of the keypad in application mode: the character it is labelled
// with and the scan code of its key.
uint16_t Keypad_Word(char final) {
    static constexpr struct {
        char final;
        uint16_t word;
    } keys[] = {
        {'m', Grey_Minus_Key}, {'k', Grey_Plus_Key}, {'j', Grey_Star_Key}, {'o', 0x352F}, {'M', Enter_Key.plain},
        {'n', 0x532E},         {'l', 0x332C},        {'X', 0x0D3D},        {'p', 0x5230}, {'q', 0x4F31},
        {'r', 0x5032},         {'s', 0x5133},        {'t', 0x4B34},        {'u', 0x4C35}, {'v', 0x4D36},
        {'w', 0x4737},         {'x', 0x4838},        {'y', 0x4939},
    };
    for (const auto& key : keys) {
        if (key.final == final) return key.word;
    }
    return 0;
}

bool Is_Digit(char c) { return c >= '0' && c <= '9'; }

constexpr std::size_t Max_Sequence = 64;  // longer "sequences" are noise
constexpr int Max_Params = 8;

}  // namespace

Key_Decoder::Key_Decoder(Ms esc_delay) : esc_delay_(esc_delay) {}

Key_Decoder::Ms Key_Decoder::Sequence_Delay(Ms esc_delay) { return std::max(esc_delay * 4, Ms(100)); }

void Key_Decoder::Feed(std::string_view bytes) {
    const auto first = static_cast<std::ptrdiff_t>(events_.size());
    pending_.append(bytes);
    Decode();
    // The keys of this read outside a paste: a burst when there are many.
    const auto typed = [](const Input_Event& e) { return e.kind == Input_Event::Kind::Key && e.batch == 0; };
    const auto count = static_cast<std::size_t>(std::count_if(events_.begin() + first, events_.end(), typed));
    const bool join = std::exchange(join_burst_, false) && last_burst_ != 0;
    if (count == 0 || (count <= Burst_Keys && !join)) return;
    if (!join) last_burst_ = ++batches_;
    for (auto it = events_.begin() + first; it != events_.end(); ++it) {
        if (typed(*it)) it->batch = last_burst_;
    }
}

Key_Decoder::Ms Key_Decoder::Pending_Wait() const {
    if (pending_.empty()) return Ms::max();
    if (pending_ == "\x1b" && !in_paste_) return esc_delay_;
    return Sequence_Delay(esc_delay_);
}

void Key_Decoder::Wait_Elapsed(Ms quiet) {
    if (pending_.empty() || quiet < Pending_Wait()) return;
    if (pending_ == "\x1b" && !in_paste_) Key(Escape_Key.plain);
    // What began like an answer and did not go on was typed: Alt-P and
    // whatever followed it.
    if (expect_replies_ && pending_.starts_with("\x1bP") && !in_paste_) {
        expect_replies_ = false;
        Decode();
        expect_replies_ = true;
    }
    pending_.clear();  // an unfinished sequence never turns into typed text
}

bool Key_Decoder::Next(Input_Event& event) {
    if (events_.empty()) return false;
    event = events_.front();
    events_.pop_front();
    return true;
}

void Key_Decoder::Reset() {
    pending_.clear();
    events_.clear();
    buttons_ = 0;
    in_paste_ = false;
    paste_after_cr_ = false;
    skipping_ = false;
}

void Key_Decoder::Reply(const Terminal_Reply& reply) {
    Input_Event event;
    event.kind = Input_Event::Kind::Reply;
    event.reply = reply;
    events_.push_back(event);
}

void Key_Decoder::Key(uint16_t word) {
    if (word == 0) return;
    Input_Event event;
    event.key = word;
    if (in_paste_) event.batch = paste_batch_;
    events_.push_back(event);
}

void Key_Decoder::Decode() {
    std::size_t pos = 0;
    while (pos < pending_.size()) {
        std::size_t used = 0;
        const std::string_view rest = std::string_view(pending_).substr(pos);
        const Step step = skipping_   ? Skip_Noise(rest, used)
                          : in_paste_ ? Decode_Pasted(rest, used)
                                      : Decode_One(rest, used);
        if (step == Step::Need_More) break;
        pos += used;
    }
    pending_.erase(0, pos);
}

Key_Decoder::Step Key_Decoder::Decode_One(std::string_view s, std::size_t& used) {
    const uint8_t b = static_cast<uint8_t>(s[0]);
    if (b == 0x1b) return Decode_Escape(s, used);
    if (b >= 0x80) return Decode_Utf8(s, used);
    Key(Ascii_Word(b));
    used = 1;
    return Step::Used;
}

Key_Decoder::Step Key_Decoder::Decode_Escape(std::string_view s, std::size_t& used) {
    if (s.size() < 2) return Step::Need_More;
    const uint8_t next = static_cast<uint8_t>(s[1]);
    if (next == '[') return Decode_Csi(s, used);
    if (next == 'O') return Decode_Ss3(s, used);
    if (next == 'P' && expect_replies_) return Decode_Dcs(s, used);
    const uint16_t alt = (next == 0x1b || next >= 0x80) ? 0 : Alt_Word(next);
    if (alt == 0) {
        // ESC before something that is no Alt key: the Esc key, then that.
        Key(Escape_Key.plain);
        used = 1;
        return Step::Used;
    }
    Key(alt);
    used = 2;
    return Step::Used;
}

// A DCS string up to its ST (ESC \\): the answers to DECRQSS of the cursor
// style and to XTVERSION are kept, any other string dropped. What does not
// go on as an answer would (a digit, > or ! after ESC P) is Alt-P and what
// was typed after it.
Key_Decoder::Step Key_Decoder::Decode_Dcs(std::string_view s, std::size_t& used) {
    static constexpr std::size_t Max_String = 256;
    if (s.size() < 3) return Step::Need_More;
    if (!Is_Digit(s[2]) && s[2] != '>' && s[2] != '!') {
        Key(Alt_Word('P'));
        used = 2;
        return Step::Used;
    }
    // No answer is longer than Max_String: a string without its ST by then
    // is dropped that far, however the reads divided it.
    const std::size_t end = s.substr(0, Max_String).find("\x1b\\", 2);
    if (end == std::string_view::npos) {
        if (s.size() < Max_String) return Step::Need_More;
        used = Max_String;
        return Step::Used;
    }
    used = end + 2;
    const std::string_view body = s.substr(2, end - 2);
    if (body.starts_with(">|")) {
        Terminal_Reply version{Terminal_Reply::Kind::Version, 0, 0, {}};
        version.text = body.substr(2);
        Reply(version);
        return Step::Used;
    }
    // 1 $ r (0 $ r before xterm 331 and on the VT420) Ps SP q
    if (body.size() >= 5 && (body[0] == '0' || body[0] == '1') && body.substr(1, 2) == "$r" && body.ends_with(" q")) {
        const std::string_view number = body.substr(3, body.size() - 5);
        int value = 0;
        bool digits = !number.empty() && number.size() <= 2;
        for (char c : number) {
            digits = digits && Is_Digit(c);
            value = value * 10 + (c - '0');
        }
        if (digits) Reply({Terminal_Reply::Kind::Cursor_Style, 0, value});
    }
    return Step::Used;
}

Key_Decoder::Step Key_Decoder::Decode_Utf8(std::string_view s, std::size_t& used) {
    const uint8_t lead = static_cast<uint8_t>(s[0]);
    const std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    for (std::size_t i = 1; i < length && i < s.size(); ++i) {
        if ((static_cast<uint8_t>(s[i]) & 0xC0) != 0x80) {
            used = i;  // a broken character: drop what came of it
            return Step::Used;
        }
    }
    if (s.size() < length) return Step::Need_More;
    std::size_t pos = 0;
    const char32_t code_point = pc::Decode_Utf8(s.substr(0, length), pos);
    used = std::max<std::size_t>(pos, 1);
    // Only characters of the PC's upper half: the glyphs of 1-31 and 127
    // would arrive as control keys, which nobody typed.
    const int byte = code_point >= 0x80 ? Utf8_To_Cp437(code_point) : -1;
    if (byte >= 0x80) Key(static_cast<uint16_t>(byte));
    return Step::Used;
}

Key_Decoder::Step Key_Decoder::Decode_Ss3(std::string_view s, std::size_t& used) {
    // ESC O [modifier digits] final
    std::size_t i = 2;
    int mods = 0;
    while (i < s.size() && Is_Digit(s[i]) && i < 4) {
        mods = mods * 10 + (s[i] - '0');
        ++i;
    }
    if (i >= s.size()) return Step::Need_More;
    const char final = s[i];
    if (final < 0x20 || final > 0x7E) {
        used = i;  // a broken sequence: drop it, keep the byte that broke it
        return Step::Used;
    }
    used = i + 1;
    if (vt100_keypad_ && mods == 0 && final >= 'P' && final <= 'S') {
        // Num Lock (P) is no key of its own on the PC.
        static constexpr uint16_t top_row[] = {0, 0x352F, Grey_Star_Key, Grey_Minus_Key};
        if (top_row[final - 'P'] != 0) Key(top_row[final - 'P']);
        return Step::Used;
    }
    if (vt100_keypad_ && final == 'l') {  // the VT100's keypad comma is the PC's grey plus
        Key(Grey_Plus_Key);
        return Step::Used;
    }
    const uint16_t keypad = Keypad_Word(final);
    if (keypad != 0) {
        Key(keypad);
    } else if (Rxvt_Arrow(final).plain != 0) {
        Key(Rxvt_Arrow(final).ctrl);
    } else {
        Key(With_Modifiers(Letter_Key(final), Mods_From_Param(mods)));
    }
    return Step::Used;
}

namespace {

struct Csi_Params {
    int values[Max_Params] = {};
    int count = 0;
};

// Reads the parameter bytes (digits, ';' and ':') from s[i], no further
// than Max_Sequence; returns the index of the first byte after them.
std::size_t Read_Params(std::string_view s, std::size_t i, Csi_Params& params) {
    bool in_param = false;
    for (; i < s.size() && i < Max_Sequence; ++i) {
        const char c = s[i];
        if (Is_Digit(c)) {
            if (!in_param && params.count < Max_Params) ++params.count;
            in_param = true;
            int& value = params.values[params.count - 1];
            value = std::min(value * 10 + (c - '0'), 99999);
        } else if (c == ';' || c == ':') {
            if (!in_param && params.count < Max_Params) ++params.count;  // an empty parameter
            in_param = false;
        } else {
            break;
        }
    }
    return i;
}

}  // namespace

// The two forms that are no parameterised sequence: the Linux console's
// F1-F5 (ESC [ [ A-E) and the X10 mouse report (three bytes, each + 32).
Key_Decoder::Step Key_Decoder::Decode_Csi_Fixed(std::string_view s, std::size_t& used) {
    if (s[2] == '[') {
        if (s.size() < 4) return Step::Need_More;
        used = 4;
        if (s[3] >= 'A' && s[3] <= 'E') Key(Function_Key(s[3] - 'A' + 1).plain);
        return Step::Used;
    }
    if (s.size() < 6) return Step::Need_More;
    used = 6;
    const auto byte = [&](int k) { return static_cast<uint8_t>(s[3 + k]) - 32; };
    Mouse(byte(0), byte(1), byte(2), false);
    return Step::Used;
}

Key_Decoder::Step Key_Decoder::Decode_Csi(std::string_view s, std::size_t& used) {
    if (s.size() < 3) return Step::Need_More;
    if (s[2] == '[' || s[2] == 'M') return Decode_Csi_Fixed(s, used);
    char prefix = 0;
    std::size_t i = 2;
    if (s[i] >= 0x3C && s[i] <= 0x3F) prefix = s[i++];
    Csi_Params params;
    i = Read_Params(s, i, params);
    if (i >= Max_Sequence && i < s.size()) {
        // No key is this long: drop it all, up to its final byte.
        skipping_ = true;
        used = i;
        return Step::Used;
    }
    // Intermediate bytes: no key of ours has any. '$' ends rxvt's keys,
    // but is DECRQM's intermediate after '?'.
    bool dollar = false;
    for (; i < s.size() && s[i] >= 0x20 && s[i] <= 0x2F && (s[i] != '$' || prefix == '?'); ++i) {
        dollar = dollar || s[i] == '$';
        prefix = prefix ? prefix : '!';
    }
    if (i >= s.size()) return Step::Need_More;
    const char final = s[i];
    if (!((final >= 0x40 && final <= 0x7E) || final == '$')) {
        used = i;  // a broken sequence: drop it, keep the byte that broke it
        return Step::Used;
    }
    used = i + 1;
    if (prefix == '?') {
        Csi_Reply(final, dollar, params.values, params.count);
    } else if (!Position_Reply(prefix, final, params.values, params.count)) {
        Csi_Key(prefix, final, params.values, params.count);
    }
    return Step::Used;
}

// CSI ? ...: no key, but the answers to DECRQM (mode ; value $ y) and to
// the primary device attributes (... c).
void Key_Decoder::Csi_Reply(char final, bool dollar, const int* params, int count) {
    if (final == 'y' && dollar && count == 2) Reply({Terminal_Reply::Kind::Mode, params[0], params[1]});
    if (final == 'c' && !dollar) Reply({Terminal_Reply::Kind::Device_Attributes, 0, 0});
}

// CSI row ; col R, while a position report is expected.
bool Key_Decoder::Position_Reply(char prefix, char final, const int* params, int count) {
    if (final != 'R' || prefix != 0 || count != 2 || !expect_replies_ || positions_expected_ == 0) return false;
    --positions_expected_;
    Reply({Terminal_Reply::Kind::Position, params[0], params[1], {}});
    return true;
}

void Key_Decoder::Csi_Key(char prefix, char final, const int* params, int count) {
    const int first = count > 0 ? params[0] : 0;
    const int mods = Mods_From_Param(count > 1 ? params[1] : 0);
    if (prefix == '<') {
        if ((final == 'M' || final == 'm') && count >= 3) Mouse(params[0], params[1], params[2], final == 'm');
        return;
    }
    if (prefix != 0) return;  // replies and private keys we never asked for
    switch (final) {
        case '~':
            if (first == 200) {
                in_paste_ = true;
                paste_after_cr_ = false;
                paste_batch_ = ++batches_;
            } else if (first == 27 && count >= 3) {
                Key(Modified_Character(params[2], mods));
            } else if (Vt_Shifted_Function(first) != 0) {
                Key(Vt_Shifted_Function(first));
            } else {
                Key(With_Modifiers(Tilde_Key(first), mods));
            }
            return;
        case '$': Key(Tilde_Key(first).shift); return;
        case '^': Key(Tilde_Key(first).ctrl); return;
        case '@': Key(Tilde_Key(first).ctrl); return;
        case 'u': Key(Modified_Character(first, mods)); return;
        case 'a':
        case 'b':
        case 'c':
        case 'd': Key(Rxvt_Arrow(final).shift); return;
        default: Key(With_Modifiers(Letter_Key(final), mods)); return;
    }
}

// Button code of the SGR and X10 reports: bits 0-1 the button (3: none),
// 32 motion, 64 wheel; col and row 1-based.
void Key_Decoder::Mouse(int code, int col, int row, bool release) {
    int wheel = 0;
    if (code & 64) {
        if ((code & 3) > 1) return;  // sideways wheel
        wheel = (code & 1) ? 1 : -1;
    } else if (!(code & 32)) {
        const int button = code & 3;
        const uint8_t bit = button == 0 ? 1 : button == 2 ? 2 : 0;
        if (button == 3) {
            buttons_ = 0;  // X10 reports a release without saying which
        } else if (release) {
            buttons_ &= static_cast<uint8_t>(~bit);
        } else {
            buttons_ |= bit;
        }
    }
    Input_Event event;
    event.kind = Input_Event::Kind::Mouse;
    event.mouse = {std::max(col - 1, 0), std::max(row - 1, 0), buttons_, wheel};
    events_.push_back(event);
}

Key_Decoder::Step Key_Decoder::Skip_Noise(std::string_view s, std::size_t& used) {
    const char c = s[0];
    if (c >= 0x20 && c <= 0x3F) {
        used = 1;
        return Step::Used;
    }
    skipping_ = false;
    used = (c >= 0x40 && c <= 0x7E) ? 1 : 0;
    return Step::Used;
}

// Inside a bracketed paste every byte is text: no key sequences, no
// control keys (a pasted line break is Enter, a pasted tab is Tab).
Key_Decoder::Step Key_Decoder::Decode_Pasted(std::string_view s, std::size_t& used) {
    static constexpr std::string_view paste_end = "\x1b[201~";
    const uint8_t b = static_cast<uint8_t>(s[0]);
    if (b == 0x1b) {
        const std::size_t n = std::min(s.size(), paste_end.size());
        if (s.substr(0, n) == paste_end.substr(0, n)) {
            if (n < paste_end.size()) return Step::Need_More;
            in_paste_ = false;
            used = paste_end.size();
            return Step::Used;
        }
        used = 1;
        return Step::Used;
    }
    const bool after_cr = paste_after_cr_;
    paste_after_cr_ = b == '\r';
    if (b >= 0x80) return Decode_Utf8(s, used);
    used = 1;
    if (b == '\r' || (b == '\n' && !after_cr)) {
        Key(Enter_Key.plain);
    } else if (b == '\t' || (b >= 32 && b < 127)) {
        Key(Ascii_Word(b));
    }
    return Step::Used;
}

bool Position_Report_Finder::Feed(char c) {
    const bool digit = Is_Digit(c);
    switch (state_) {
        case State::Escape: state_ = c == '[' ? State::Bracket : State::Outside; break;
        case State::Bracket: state_ = digit ? State::Row : State::Outside; break;
        case State::Row: state_ = digit ? State::Row : c == ';' ? State::Semicolon : State::Outside; break;
        case State::Semicolon: state_ = digit ? State::Column : State::Outside; break;
        case State::Column:
            if (c == 'R') {
                state_ = State::Outside;
                return true;
            }
            state_ = digit ? State::Column : State::Outside;
            break;
        case State::Outside: break;
    }
    if (c == '\x1b') state_ = State::Escape;
    return false;
}

}  // namespace pc::terminal
