// The input decoder against the key sequences of real terminal descriptions
// and against tables of hand-picked cases: keys, modifiers, timing, mouse,
// paste and noise.
#include "platform/terminal/key_decoder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

using pc::terminal::Input_Event;
using pc::terminal::Key_Decoder;
using pc::terminal::Mouse_Event;
using Ms = std::chrono::milliseconds;

// Empties the decoder's queue and keeps the key words; mouse events and replies are taken out too,
// but dropped.
std::vector<uint16_t> Keys_Of(Key_Decoder& decoder) {
    std::vector<uint16_t> keys;
    Input_Event event;
    while (decoder.Next(event)) {
        if (event.kind == Input_Event::Kind::Key) keys.push_back(event.key);
    }
    return keys;
}

// Feeds the bytes whole, or one byte at a time, with no wait in between.
std::vector<uint16_t> Decode(const std::string& bytes, bool byte_by_byte = false) {
    // A new decoder per call, so no half sequence or open paste carries over. Nothing tells it
    // that time has passed, so a sequence left unfinished at the end yields no key.
    Key_Decoder decoder;
    if (byte_by_byte) {
        // The count-and-character form keeps a NUL byte, which a C string would take for its end.
        for (char c : bytes) decoder.Feed(std::string(1, c));
    } else {
        decoder.Feed(bytes);
    }
    return Keys_Of(decoder);
}

// Two hex digits make one byte: 1b4f50 gives ESC O P. An odd last digit is left out.
std::string Hex_Bytes(const std::string& hex) {
    std::string bytes;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
    return bytes;
}

// ---- Terminal descriptions --------------------------------------------------

uint16_t Function_Key(int n, int mods) {
    // Scan code in the high byte, character 0 in the low one. F11 and F12 don't continue the run
    // of F1 to F10, hence tables rather than sums. n must be 1 to 12.
    static const uint16_t plain[12] = {0x3B00, 0x3C00, 0x3D00, 0x3E00, 0x3F00, 0x4000,
                                       0x4100, 0x4200, 0x4300, 0x4400, 0x8500, 0x8600};
    static const uint16_t shift[12] = {0x5400, 0x5500, 0x5600, 0x5700, 0x5800, 0x5900,
                                       0x5A00, 0x5B00, 0x5C00, 0x5D00, 0x8700, 0x8800};
    static const uint16_t ctrl[12] = {0x5E00, 0x5F00, 0x6000, 0x6100, 0x6200, 0x6300,
                                      0x6400, 0x6500, 0x6600, 0x6700, 0x8900, 0x8A00};
    static const uint16_t alt[12] = {0x6800, 0x6900, 0x6A00, 0x6B00, 0x6C00, 0x6D00,
                                     0x6E00, 0x6F00, 0x7000, 0x7100, 0x8B00, 0x8C00};
    // mods is a mask: 1 Shift, 2 Alt, 4 Ctrl. One modifier wins, in the order Alt, Ctrl, Shift: F1
    // with 5, which is Ctrl and Shift, gives the Ctrl word 0x5E00.
    if (mods & 2) return alt[n - 1];
    if (mods & 4) return ctrl[n - 1];
    if (mods & 1) return shift[n - 1];
    return plain[n - 1];
}

// The words one cursor or editing key gives, by modifier. Where Alt and Ctrl are both held,
// Expected_Key takes alt.
struct Edit_Key {
    uint16_t plain, ctrl, alt;  // Shift leaves these keys as they are
};

// Several names lead to one key: kcuu1 is the plain cursor key, kUP the stem of its modified
// forms, and kri its shifted form, which equals the plain one here. Names that end in a modifier
// digit are stored without it.
const std::map<std::string, Edit_Key>& Edit_Keys() {
    static const std::map<std::string, Edit_Key> keys = {
        {"kcuu1", {0x4800, 0x8D00, 0x9800}}, {"kUP", {0x4800, 0x8D00, 0x9800}},   {"kri", {0x4800, 0x8D00, 0x9800}},
        {"kcud1", {0x5000, 0x9100, 0xA000}}, {"kDN", {0x5000, 0x9100, 0xA000}},   {"kind", {0x5000, 0x9100, 0xA000}},
        {"kcub1", {0x4B00, 0x7300, 0x9B00}}, {"kLFT", {0x4B00, 0x7300, 0x9B00}},  {"kcuf1", {0x4D00, 0x7400, 0x9D00}},
        {"kRIT", {0x4D00, 0x7400, 0x9D00}},  {"khome", {0x4700, 0x7700, 0x9700}}, {"kHOM", {0x4700, 0x7700, 0x9700}},
        {"kend", {0x4F00, 0x7500, 0x9F00}},  {"kEND", {0x4F00, 0x7500, 0x9F00}},  {"kpp", {0x4900, 0x8400, 0x9900}},
        {"kPRV", {0x4900, 0x8400, 0x9900}},  {"knp", {0x5100, 0x7600, 0xA100}},   {"kNXT", {0x5100, 0x7600, 0xA100}},
        {"kich1", {0x5200, 0x9200, 0xA200}}, {"kIC", {0x5200, 0x9200, 0xA200}},   {"kdch1", {0x5300, 0x9300, 0xA300}},
        {"kDC", {0x5300, 0x9300, 0xA300}},
    };
    return keys;
}

// Keys that have one word here and no modified forms. The low byte is the character where there is
// one: 0x2B, a plus, in kpADD.
const std::map<std::string, uint16_t>& Single_Keys() {
    static const std::map<std::string, uint16_t> keys = {
        {"kbs", 0x0E08},   {"kcbt", 0x0F00},  {"kent", 0x1C0D},  {"kpADD", 0x4E2B}, {"kpSUB", 0x4A2D},
        {"kpMUL", 0x372A}, {"kpDIV", 0x352F}, {"kpDOT", 0x532E}, {"kpCMA", 0x332C}, {"kpZRO", 0x5230},
    };
    return keys;
}

// The PC key a terminal's capability stands for. Function keys above F12
// mean modified keys: xterm counts 12 per modifier combination, the VT220,
// the Linux console and rxvt call Shift-F3..Shift-F10 F13..F20.
uint16_t Expected_Key(const std::string& terminal, const std::string& cap) {
    if (cap.rfind("kf", 0) == 0) {
        const int n = std::stoi(cap.substr(2));
        const bool xterm_like =
            terminal.find("xterm") != std::string::npos || terminal.find("tmux") != std::string::npos;
        if (n <= 12) return Function_Key(n, 0);
        if (!xterm_like) {
            // kf13 is Shift-F3, 0x5600. at throws for a number outside 13 to 20, which fails the
            // test instead of guessing a key.
            static const std::map<int, int> vt = {{13, 3}, {14, 4}, {15, 5}, {16, 6},
                                                  {17, 7}, {18, 8}, {19, 9}, {20, 10}};
            return Function_Key(vt.at(n), 1);
        }
        // Twelve keys per group: kf25 gives (25 - 1) % 12 + 1 = 1 and group 2, Ctrl, so Ctrl-F1,
        // 0x5E00. The six groups reach as far as kf72.
        static const int mods_of_group[] = {0, 1, 4, 5, 2, 3};  // plain, S, C, CS, A, AS
        return Function_Key((n - 1) % 12 + 1, mods_of_group[(n - 1) / 12]);
    }
    if (Single_Keys().count(cap)) return Single_Keys().at(cap);
    std::string base = cap;
    int mods = 0;
    // kUP5-style names: the digit is xterm's modifier parameter.
    if (std::isupper(static_cast<unsigned char>(base[1])) && std::isdigit(static_cast<unsigned char>(base.back()))) {
        // xterm's parameter is the mask plus one: in kUP5, '5' - '1' is 4, Ctrl, so the word is
        // 0x8D00. The test for a capital letter keeps kcuu1 and kich1 whole, whose digit belongs
        // to the name.
        mods = base.back() - '1';
        base.pop_back();
    }
    // at throws for a capability missing from the map, so a new name in the table can't slip by
    // unchecked.
    const Edit_Key& key = Edit_Keys().at(base);
    if (mods & 2) return key.alt;
    if (mods & 4) return key.ctrl;
    return key.plain;
}

// Decodes the bytes of each table row and compares the key with the one Expected_Key works out
// from the terminal and the capability's name, without looking at the bytes.
TEST(KeyDecoderTerminfo, EveryKeyOfTheTerminalDescriptionsDecodesToItsPcKey) {
    std::ifstream table(KORA_SOURCE_DIR "/tests/terminal/terminfo_keys.txt");
    ASSERT_TRUE(table) << "tests/terminal/terminfo_keys.txt is missing";
    std::string line;
    int checked = 0;
    std::map<std::string, int> per_terminal;
    while (std::getline(table, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        std::string terminal, cap, hex;
        fields >> terminal >> cap >> hex;
        const std::string bytes = Hex_Bytes(hex);
        const uint16_t expected = Expected_Key(terminal, cap);
        for (bool byte_by_byte : {false, true}) {
            const std::vector<uint16_t> keys = Decode(bytes, byte_by_byte);
            // Fatal, because the next check reads keys[0].
            ASSERT_EQ(keys.size(), 1u) << line << (byte_by_byte ? " (byte by byte)" : "");
            EXPECT_EQ(keys[0], expected) << line << std::hex << " got " << keys[0] << " want " << expected;
        }
        ++checked;
        ++per_terminal[terminal];
    }
    // Every terminal of the table took part, with at least its F1-F12 and
    // cursor keys.
    for (const char* terminal : {"xterm-256color", "screen", "tmux-256color", "linux", "rxvt-unicode", "vt220"}) {
        // operator[] makes a count of 0 for a terminal that the table lacks, so its absence fails
        // here too.
        EXPECT_GE(per_terminal[terminal], 18) << terminal;
    }
}

// ---- Hand-picked keys ----------------------------------------------------------

struct Key_Case {
    const char* name;
    // A std::string and not a char pointer, so that a case can hold a NUL byte, as Ctrl-2 does.
    std::string bytes;
    std::vector<uint16_t> keys;
};

TEST(KeyDecoder, TypedBytesBecomeThePcKeyWords) {
    // The high byte is the scan code, the low one the character: a is 0x1E61. The characters that
    // come in as UTF-8 have scan code 0, so U+00E9 becomes 0x0082. Some literals are split because
    // a hex escape takes in the hex digits after it: in one piece, ESC and a would be a single
    // escape. Where a sequence is broken off, it is lost but the byte that broke it is decoded
    // anew: ESC [ 1 ; and then 0x03 gives Ctrl-C.
    const Key_Case cases[] = {
        {"letters and digits", "aA1!", {0x1E61, 0x1E41, 0x0231, 0x0221}},
        {"space and punctuation", " -+=/", {0x3920, 0x0C2D, 0x0D2B, 0x0D3D, 0x352F}},
        {"Enter is CR, Ctrl-J is LF", "\r\n", {0x1C0D, 0x240A}},
        {"Tab", "\t", {0x0F09}},
        {"Backspace from DEL and from BS", std::string("\x7f\x08"), {0x0E08, 0x0E08}},
        {"Ctrl-letters", "\x01\x03\x11\x13\x1a", {0x1E01, 0x2E03, 0x1011, 0x1F13, 0x2C1A}},
        {"Ctrl-2 is NUL", std::string(1, '\0'), {0x0300}},
        {"Alt-letters",
         "\x1bm\x1bM\x1b"
         "a",
         {0x3200, 0x3200, 0x1E00}},
        {"Alt-digits",
         "\x1b"
         "1\x1b"
         "0",
         {0x7800, 0x8100}},
        {"Ctrl cursor keys",
         "\x1b[1;5D\x1b[1;5C\x1b[1;5H\x1b[1;5F\x1b[5;5~\x1b[6;5~",
         {0x7300, 0x7400, 0x7700, 0x7500, 0x8400, 0x7600}},
        {"Shift, Ctrl and Alt F1 and F10",
         "\x1b[1;2P\x1b[21;2~\x1b[1;5P\x1b[21;5~\x1b[1;3P\x1b[21;3~",
         {0x5400, 0x5D00, 0x5E00, 0x6700, 0x6800, 0x7100}},
        {"F11 and F12 shifted", "\x1b[23;2~\x1b[24;2~", {0x8700, 0x8800}},
        {"old xterm SS3 modifier form", "\x1bO5P", {0x5E00}},
        {"Shift-Tab", "\x1b[Z", {0x0F00}},
        {"grey minus and plus in keypad mode", "\x1bOm\x1bOk", {0x4A2D, 0x4E2B}},
        {"keypad digits in keypad mode", "\x1bOp\x1bOw\x1bOy", {0x5230, 0x4737, 0x4939}},
        {"rxvt Ctrl arrows and Ctrl-F1", "\x1bOd\x1bOc\x1b[11^", {0x7300, 0x7400, 0x5E00}},
        {"Linux console F1 and F5", "\x1b[[A\x1b[[E", {0x3B00, 0x3F00}},
        {"kitty keys", "\x1b[97;5u\x1b[57412u\x1b[57413u\x1b[109;3u", {0x1E01, 0x4A2D, 0x4E2B, 0x3200}},
        {"modifyOtherKeys Ctrl-J", "\x1b[27;5;106~", {0x240A}},
        {"UTF-8 to code page 437", "\xc3\xa9\xc3\xbc\xe2\x96\x91\xe2\x95\x90", {0x0082, 0x0081, 0x00B0, 0x00CD}},
        {"characters without a code page 437 byte are dropped", "x\xe2\x82\xacy", {0x2D78, 0x1579}},
        {"PC glyphs of control bytes are not control keys", "\xe2\x98\xba", {}},
        {"broken UTF-8 is dropped, the next byte kept", "\xc3z", {0x2C7A}},
        {"unknown CSI sequences are dropped whole",
         "\x1b[99~\x1b[?1;2c\x1b[1;2;3;4;5;6;7;8;9q"
         "b",
         {0x3062}},
        {"an overlong sequence is dropped up to its final byte", "\x1b[" + std::string(100, '1') + "Ab", {0x3062}},
        {"a broken sequence keeps the byte that broke it", "\x1b[1;\x03", {0x2E03}},
        {"a broken SS3 sequence keeps the byte that broke it", "\x1bO\x1b[A\x1bO\x03", {0x4800, 0x2E03}},
        {"ESC before ESC is the Esc key at once", "\x1b\x1b[A", {0x011B, 0x4800}},
    };
    for (const Key_Case& c : cases) {
        // Where the reads split must not matter. Fed singly, the ESC of Alt-M waits inside the
        // decoder for the next byte, as no time is reported.
        for (bool byte_by_byte : {false, true}) {
            EXPECT_EQ(Decode(c.bytes, byte_by_byte), c.keys) << c.name << (byte_by_byte ? " (byte by byte)" : "");
        }
    }
}

// The Linux console's keypad in application mode is a VT100's: the PC
// keypad's top row (Num Lock, /, *, -) sends PF1-PF4 (ESC O P to S), which
// xterm sends for F1-F4, and grey plus sends the VT100 keypad comma.
TEST(KeyDecoder, Vt100KeypadTopRowIsTheKeypadWhereAsked) {
    struct Case {
        const char* name;
        bool vt100_keypad;
        std::string bytes;
        std::vector<uint16_t> keys;
    };
    const Case cases[] = {
        {"xterm: F1 to F4", false, "\x1bOP\x1bOQ\x1bOR\x1bOS", {0x3B00, 0x3C00, 0x3D00, 0x3E00}},
        {"Linux console: Num Lock dropped, / * and grey minus",
         true,
         "\x1bOP\x1bOQ\x1bOR\x1bOS",
         {0x352F, 0x372A, 0x4A2D}},
        {"xterm: the keypad comma", false, "\x1bOl", {0x332C}},
        {"Linux console: grey plus as the VT100 keypad comma", true, "\x1bOl", {0x4E2B}},
        {"Linux console: its own F1 to F5 stay", true, "\x1b[[A\x1b[[E", {0x3B00, 0x3F00}},
        {"Linux console: modified PF keys are still function keys", true, "\x1bO5P", {0x5E00}},
    };
    for (const Case& c : cases) {
        Key_Decoder decoder;
        decoder.Set_Vt100_Keypad(c.vt100_keypad);
        decoder.Feed(c.bytes);
        EXPECT_EQ(Keys_Of(decoder), c.keys) << c.name;
    }
}

// At the end the answer to a position request (ESC [ row ; col R) closes the
// drain of late input; an R inside another sequence (F3 as ESC O R, an old
// mouse report) must not.
TEST(PositionReport, OnlyTheWholeReportEndsIt) {
    struct Case {
        const char* name;
        std::string bytes;
        int ends_at;  // index of the byte that ends the report, -1 for none
    };
    // The index counts from 0: in ESC [ 1 2 ; 4 0 R the R is byte 7. Both numbers are needed, so a
    // report without its column doesn't count.
    const Case cases[] = {
        {"the report alone", "\x1b[12;40R", 7}, {"after late keys and a mouse report", "ab\x1b[<0;3;4m\x1b[1;1R", 16},
        {"F3 is no report", "\x1bOR", -1},      {"an X10 mouse report with an R in it", "\x1b[M R!", -1},
        {"half a report", "\x1b[12;R", -1},     {"F3, then the report", "\x1bOR\x1b[3;7R", 8},
    };
    for (const Case& c : cases) {
        pc::terminal::Position_Report_Finder finder;
        int ended = -1;
        // The finder takes one byte at a time and returns true on the byte that completes a
        // report. The loop stops there, so a later R can't change the result.
        for (std::size_t i = 0; i < c.bytes.size() && ended < 0; ++i)
            if (finder.Feed(c.bytes[i])) ended = static_cast<int>(i);
        EXPECT_EQ(ended, c.ends_at) << c.name;
    }
}

// ---- Answers to queries -------------------------------------------------------

TEST(KeyDecoder, AnswersToQueriesAreToldFromKeys) {
    using pc::terminal::Terminal_Reply;
    using Kind = Terminal_Reply::Kind;
    struct Case {
        const char* name;
        std::string bytes;
        bool expecting;  // replies are expected
        int positions;   // position reports asked for (before `expecting` is set)
        std::vector<Terminal_Reply> replies;
        std::vector<uint16_t> keys;
    };
    // The style is the second number, taken from the digit before the space and q: 2 here, 4 in
    // the VT420 row.
    const Terminal_Reply steady_block{Kind::Cursor_Style, 0, 2};
    // ESC P both starts a DCS string and is Alt-P, and expecting decides which: ESC P 1 is Alt-P
    // and a digit when no answer is due. Mode reports and device attributes, which start with ESC
    // [ ?, are told from keys without being expected. The 1 or 0 before $r doesn't decide: both
    // are accepted when a style follows, and an answer without a style gives no reply.
    const Case cases[] = {
        {"the cursor style", "\x1bP1$r2 q\x1b\\", true, 0, {steady_block}, {}},
        {"the cursor style, as the VT420 says it", "\x1bP0$r4 q\x1b\\", true, 0, {{Kind::Cursor_Style, 0, 4}}, {}},
        {"keys around it", "a\x1bP1$r2 q\x1b\\b", true, 0, {steady_block}, {0x1E61, 0x3062}},
        {"a style the terminal cannot say", "\x1bP0$r\x1b\\", true, 0, {}, {}},
        {"the terminal's name", "\x1bP>|tmux 3.3a\x1b\\", true, 0, {{Kind::Version, 0, 0, "tmux 3.3a"}}, {}},
        {"another DCS string is dropped whole", "\x1bP!|00000000\x1b\\x", true, 0, {}, {0x2D78}},
        {"Alt-P while expecting", "\x1bPx", true, 0, {}, {0x1900, 0x2D78}},
        {"Alt-P, then a digit, when not expecting", "\x1bP1", false, 0, {}, {0x1900, 0x0231}},
        {"Alt-P, then >, when not expecting", "\x1bP>|", false, 0, {}, {0x1900, 0x343E, 0x2B7C}},
        {"mode 1036 reset", "\x1b[?1036;2$y", false, 0, {{Kind::Mode, 1036, 2}}, {}},
        {"mode 1036 set, then a key", "\x1b[?1036;1$yq", false, 0, {{Kind::Mode, 1036, 1}}, {0x1071}},
        {"device attributes", "\x1b[?64;1;2;6;22c", false, 0, {{Kind::Device_Attributes, 0, 0}}, {}},
        {"rxvt's Shift-Insert still ends in $", "\x1b[2$", false, 0, {}, {0x5200}},
        // A position report and Shift-F3 (CSI 1;2R) or Alt-F3 (CSI 1;3R)
        // are the same bytes: a report only while one is expected.
        {"the position asked for", "\x1b[1;3R", true, 1, {{Kind::Position, 1, 3}}, {}},
        {"the position, then Shift-F3", "\x1b[1;2R\x1b[1;2R", true, 1, {{Kind::Position, 1, 2}}, {0x5600}},
        {"Alt-F3 while no position is asked for", "\x1b[1;3R", true, 0, {}, {0x6A00}},
        {"Shift-F3 once the answers are in", "\x1b[1;2R", false, 1, {}, {0x5600}},
        {"a position with a key around it", "x\x1b[12;40Ry", true, 1, {{Kind::Position, 12, 40}}, {0x2D78, 0x1579}},
    };
    for (const Case& c : cases) {
        for (const bool byte_by_byte : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (byte_by_byte ? ", byte by byte" : ""));
            Key_Decoder decoder;
            // Each call allows one report: with one asked for, a second CSI 1;2 R is Shift-F3
            // again. Expect_Replies(false) afterwards cancels a report that is still open.
            for (int k = 0; k < c.positions; ++k) decoder.Expect_Position_Report();
            decoder.Expect_Replies(c.expecting);
            if (byte_by_byte) {
                for (char ch : c.bytes) decoder.Feed(std::string(1, ch));
            } else {
                decoder.Feed(c.bytes);
            }
            // Tells the decoder that a second has gone by, so that nothing is still held back when
            // the queue is read.
            decoder.Wait_Elapsed(Ms(1000));
            std::vector<Terminal_Reply> replies;
            std::vector<uint16_t> keys;
            Input_Event event;
            while (decoder.Next(event)) {
                if (event.kind == Input_Event::Kind::Reply) replies.push_back(event.reply);
                if (event.kind == Input_Event::Kind::Key) keys.push_back(event.key);
            }
            EXPECT_EQ(replies, c.replies);
            EXPECT_EQ(keys, c.keys);
        }
    }
}

// No answer is that long: a DCS string whose end has not come within its
// limit is cut at the same byte whether it came in one read or many, and
// so is everything after it.
TEST(KeyDecoder, AnOverlongAnswerIsCutTheSameHoweverItArrives) {
    // After the overlong string come its end, an a and a position report, which show how decoding
    // goes on behind the cut.
    const std::string endless = "\x1bP>|" + std::string(300, 'v') + "\x1b\\a\x1b[1;3R";
    const std::string late_end = "\x1bP>|" + std::string(260, 'v') + "\x1b\\a\x1b[1;3R";
    for (const std::string& bytes : {endless, late_end}) {
        std::vector<std::vector<uint16_t>> keys;
        std::vector<int> replies;
        for (const std::size_t chunk : {bytes.size(), std::size_t{1}, std::size_t{7}, std::size_t{255}}) {
            Key_Decoder decoder;
            decoder.Expect_Replies(true);
            decoder.Expect_Position_Report();
            for (std::size_t pos = 0; pos < bytes.size(); pos += chunk) decoder.Feed(bytes.substr(pos, chunk));
            keys.emplace_back();
            replies.push_back(0);
            Input_Event event;
            while (decoder.Next(event)) {
                if (event.kind == Input_Event::Kind::Key) keys.back().push_back(event.key);
                if (event.kind == Input_Event::Kind::Reply) ++replies.back();
            }
        }
        // k is a place in the list of sizes: 1, 2 and 3 are reads of 1, 7 and 255 bytes. Each is
        // compared with the single read at 0.
        for (std::size_t k = 1; k < keys.size(); ++k) {
            EXPECT_EQ(keys[k], keys[0]) << "read size " << k;
            EXPECT_EQ(replies[k], replies[0]) << "read size " << k;
        }
        EXPECT_EQ(replies[0], 1) << "the position report after it";
    }
}

TEST(KeyDecoder, AltPAloneWhileExpectingAnswersIsAltPAfterTheWait) {
    Key_Decoder decoder;
    decoder.Expect_Replies(true);
    decoder.Feed("\x1bP");
    // ESC P might still begin an answer, so nothing may come out yet.
    EXPECT_TRUE(Keys_Of(decoder).empty());
    decoder.Wait_Elapsed(decoder.Pending_Wait());
    EXPECT_EQ(Keys_Of(decoder), std::vector<uint16_t>{0x1900});
}

// ---- Time -------------------------------------------------------------------

TEST(KeyDecoder, LoneEscIsTheEscKeyOnlyAfterTheDelay) {
    Key_Decoder decoder;
    decoder.Feed("\x1b");
    // The default delay. After a single ESC more bytes may follow, so the decoder names the time
    // to wait for them.
    EXPECT_EQ(decoder.Pending_Wait(), Ms(25));
    decoder.Wait_Elapsed(Ms(24));
    EXPECT_TRUE(Keys_Of(decoder).empty());
    decoder.Wait_Elapsed(Ms(25));
    EXPECT_EQ(Keys_Of(decoder), std::vector<uint16_t>{0x011B});
    // Ms::max() means that nothing is pending, so no wait need be timed.
    EXPECT_EQ(decoder.Pending_Wait(), Ms::max());

    Key_Decoder quick(Ms(10));
    quick.Feed("\x1b");
    quick.Wait_Elapsed(Ms(10));
    EXPECT_EQ(Keys_Of(quick), std::vector<uint16_t>{0x011B});
}

TEST(KeyDecoder, HalfASequenceWaitsLongerAndIsThenDroppedNotTyped) {
    Key_Decoder decoder;
    decoder.Feed("\x1b[1;5");
    // Past ESC [ it can no longer be a lone Esc key, so the decoder gives the rest more time.
    EXPECT_GT(decoder.Pending_Wait(), Ms(25));
    decoder.Wait_Elapsed(Ms(25));
    decoder.Feed("D");  // the rest arrived late, but within the longer wait
    EXPECT_EQ(Keys_Of(decoder), std::vector<uint16_t>{0x7300});

    decoder.Feed("\x1b[1;");
    // Now the longer wait runs out in full: the half sequence is dropped, and nothing is pending.
    decoder.Wait_Elapsed(decoder.Pending_Wait());
    EXPECT_EQ(decoder.Pending_Wait(), Ms::max());
    decoder.Feed("D");
    EXPECT_EQ(Keys_Of(decoder), std::vector<uint16_t>{0x2044});  // a plain 'D', no stray "[1;"
}

// ---- Mouse --------------------------------------------------------------------

TEST(KeyDecoder, MouseReportsKeepTheButtonState) {
    struct Step {
        const char* name;
        std::string bytes;
        // Column and row counted from 0, the buttons held after the report, then the wheel: a
        // report of 10;5 becomes 9, 4.
        Mouse_Event event;
    };
    // The steps build on each other. Buttons are a mask, 1 for left and 2 for right: left gives 1,
    // right as well gives 3, and left released leaves 2. In the ESC [ < form a small m is the
    // release. The ESC [ M form sends each value plus 32: # " # is 35, 34, 35, so button code 3, a
    // release, at column 2 and row 3, which become 1 and 2.
    const Step steps[] = {
        {"left press", "\x1b[<0;10;5M", {9, 4, 1, 0}},
        {"drag with left held", "\x1b[<32;12;6M", {11, 5, 1, 0}},
        {"right press too", "\x1b[<2;12;6M", {11, 5, 3, 0}},
        {"left release", "\x1b[<0;12;6m", {11, 5, 2, 0}},
        {"right release", "\x1b[<2;12;6m", {11, 5, 0, 0}},
        {"motion, no button", "\x1b[<35;80;25M", {79, 24, 0, 0}},
        {"wheel up", "\x1b[<64;3;4M", {2, 3, 0, -1}},
        {"wheel down", "\x1b[<65;3;4M", {2, 3, 0, 1}},
        {"middle button is no PC button", "\x1b[<1;3;4M", {2, 3, 0, 0}},
        {"X10 left press", "\x1b[M !!", {0, 0, 1, 0}},
        {"X10 release", "\x1b[M#\"#", {1, 2, 0, 0}},
    };
    // One decoder for the whole table, since the held buttons live in it.
    Key_Decoder decoder;
    for (const Step& step : steps) {
        decoder.Feed(step.bytes);
        Input_Event event;
        ASSERT_TRUE(decoder.Next(event)) << step.name;
        EXPECT_EQ(event.kind, Input_Event::Kind::Mouse) << step.name;
        EXPECT_EQ(event.mouse, step.event) << step.name;
        EXPECT_FALSE(decoder.Next(event)) << step.name;
    }
    decoder.Feed("\x1b[<66;3;4M");  // sideways wheel: nothing
    Input_Event event;
    EXPECT_FALSE(decoder.Next(event));
}

// The second ESC settles the first as a key without a wait, and then starts the report itself.
TEST(KeyDecoder, EscThenMouseReportIsEscAndTheReport) {
    Key_Decoder decoder;
    decoder.Feed("\x1b\x1b[<0;1;1M");
    Input_Event event;
    ASSERT_TRUE(decoder.Next(event));
    EXPECT_EQ(event.key, 0x011B);
    ASSERT_TRUE(decoder.Next(event));
    EXPECT_EQ(event.kind, Input_Event::Kind::Mouse);
}

// ---- Paste ----------------------------------------------------------------------

TEST(KeyDecoder, BracketedPasteIsTextOnly) {
    // Line breaks are Enter (CR LF only once), controls and escapes are no keys.
    const std::string pasted = "\x1b[200~ab\r\ncd\n\x03\x1b[201~x";
    // Seven keys: a, b, one Enter for CR LF, c, d, Enter for the LF, and the x typed after the end
    // mark. The 0x03 inside the paste gives none.
    const std::vector<uint16_t> expected = {0x1E61, 0x3062, 0x1C0D, 0x2E63, 0x2064, 0x1C0D, 0x2D78};
    EXPECT_EQ(Decode(pasted), expected);
    EXPECT_EQ(Decode(pasted, true), expected);
}

TEST(KeyDecoder, ALongPasteLosesNothing) {
    std::string text;
    for (int i = 0; i < 5000; ++i) text += static_cast<char>('a' + i % 26);
    // The same 5000 letters as typed input and as a paste; in reads of 4096 bytes each goes in as
    // two.
    for (const std::string& bytes : {text, "\x1b[200~" + text + "\x1b[201~"}) {
        Key_Decoder decoder;
        for (std::size_t pos = 0; pos < bytes.size(); pos += 4096) decoder.Feed(bytes.substr(pos, 4096));
        const std::vector<uint16_t> keys = Keys_Of(decoder);
        ASSERT_EQ(keys.size(), text.size());
        EXPECT_EQ(keys.back() & 0xFF, static_cast<uint16_t>(text.back()));
    }
}

// Which keys share a batch: one letter per key, the same letter for the same
// batch, 0 for a key on its own.
std::string Batches_Of(Key_Decoder& decoder) {
    std::string groups;
    std::map<uint32_t, char> letters;
    Input_Event event;
    while (decoder.Next(event)) {
        if (event.kind != Input_Event::Kind::Key) continue;
        if (event.batch == 0) {
            groups += '0';
        } else {
            // emplace adds a letter only for a batch not seen yet and otherwise returns the one it
            // has. Letters go by first appearance, so the tests needn't know the batch numbers.
            groups += letters.emplace(event.batch, static_cast<char>('a' + letters.size())).first->second;
        }
    }
    return groups;
}

TEST(KeyDecoder, KeysThatArriveTogetherShareABatch) {
    const std::string down = "\x1b[B";
    const auto times = [](const std::string& text, int n) {
        std::string all;
        for (int i = 0; i < n; ++i) all += text;
        return all;
    };
    struct Read {
        std::string bytes;
        bool joins = false;  // continues the last burst
    };
    // More than 32 keys in one read are a burst: 32 stay single, 33 share a batch. The count
    // starts anew with each read and goes by keys, so 32 cursor keys, 96 bytes, are no burst. A
    // paste is a batch of its own however short, also inside a burst.
    struct {
        const char* what;
        std::vector<Read> reads;
        std::string batches;
    } cases[] = {
        {"keys typed one by one", {{"a"}, {"b"}, {"1"}}, "000"},
        {"a letter and a digit typed quickly", {{"a1"}}, "00"},
        {"as many keys as a burst needs but one", {{std::string(32, 'x')}}, std::string(32, '0')},
        {"a burst", {{std::string(33, 'x')}}, std::string(33, 'a')},
        {"keys are counted, not bytes",
         {{times(down, 32)}, {times(down, 33)}},
         std::string(32, '0') + std::string(33, 'a')},
        {"a paste over two reads, then a typed key", {{"\x1b[200~abc"}, {"def\x1b[201~x"}}, "aaaaaa0"},
        {"two pastes", {{"\x1b[200~ab\x1b[201~\x1b[200~cd\x1b[201~"}}, "aabb"},
        {"a paste inside a burst", {{std::string(40, 'x') + "\x1b[200~ab\x1b[201~"}}, std::string(40, 'a') + "bb"},
        {"two bursts", {{std::string(40, 'x')}, {std::string(40, 'y')}}, std::string(40, 'a') + std::string(40, 'b')},
        {"the rest of a burst joins it", {{std::string(40, 'x')}, {"yz", true}}, std::string(42, 'a')},
        {"nothing to join before a burst", {{"yz", true}}, "00"},
    };
    for (const auto& c : cases) {
        Key_Decoder decoder;
        for (const Read& read : c.reads) {
            // Has to come before the Feed it is meant for. Where no burst went before, it has no
            // effect, as the last case shows.
            if (read.joins) decoder.Join_Last_Burst();
            decoder.Feed(read.bytes);
        }
        EXPECT_EQ(Batches_Of(decoder), c.batches) << c.what;
    }
}

TEST(KeyDecoder, ResetForgetsHalfSequencesButtonsAndPaste) {
    Key_Decoder decoder;
    // Leaves three things open at once: the left button held, a paste, and half a sequence inside
    // it.
    decoder.Feed("\x1b[<0;1;1M\x1b[200~\x1b[1;");
    // Reset also empties the queue: the press above was never read, yet the next event out is the
    // motion.
    decoder.Reset();
    decoder.Feed("\x1b[<35;2;2M\x03");
    Input_Event event;
    ASSERT_TRUE(decoder.Next(event));
    EXPECT_EQ(event.mouse.buttons, 0);
    ASSERT_TRUE(decoder.Next(event));
    EXPECT_EQ(event.key, 0x2E03);  // a Ctrl-C key: no longer inside a paste
}

}  // namespace
