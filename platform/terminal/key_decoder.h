// The terminal's input bytes turned into BIOS key words and mouse reports.
//
// The decoder does no I/O and reads no clock: bytes go in through Feed, the
// quiet time since the last byte through Wait_Elapsed, and decoded events
// come out of Next. A byte string that may still grow into a longer sequence
// (a lone ESC, half a cursor key, half a UTF-8 character) waits: Pending_Wait
// says for how long, after which Wait_Elapsed settles it (a lone ESC is the
// Esc key, anything else unfinished is dropped). A complete sequence that
// means nothing here is dropped whole, so no stray bytes are ever typed.
//
// The terminal's answers to the backend's queries come in among the keys
// and are told apart from them: DECRQSS of the cursor style (DCS 1 $ r
// Ps SP q ST), DECRQM of a private mode (CSI ? mode ; Ps $ y), the
// primary device attributes (CSI ? ... c), the terminal's name and
// version (XTVERSION: DCS > | text ST) and the cursor position (CSI row ;
// col R). A DCS string is taken as one only while replies are expected
// (ESC P is Alt-P otherwise); any other DCS string is dropped whole. A
// position report looks like a modified F3 (CSI 1 ; 2 R is Shift-F3), so
// it is one only while a report is expected, and only as many as were
// asked for.
//
// Each key also says which batch it arrived with (see platform/keyboard.h):
// the keys of one bracketed paste share a number, and so do the keys of a
// burst, a read that brought more than Burst_Keys keys, far more than
// anyone types between two reads; a key typed on its own has batch 0.
#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>

namespace pc::terminal {

// 0-based terminal cell; buttons as the PC driver counts them (bit 0 left,
// bit 1 right); wheel -1 up, +1 down, 0 none.
struct Mouse_Event {
    int col = 0;
    int row = 0;
    uint8_t buttons = 0;
    int wheel = 0;
    bool operator==(const Mouse_Event&) const = default;
};

// An answer of the terminal to a query.
struct Terminal_Reply {
    enum class Kind : uint8_t { Cursor_Style, Mode, Device_Attributes, Version, Position };
    Kind kind = Kind::Device_Attributes;
    int mode = 0;      // Mode: the private mode asked about; Position: the row (1-based)
    int value = 0;     // Cursor_Style: the DECSCUSR parameter; Mode: DECRQM's
                       // 0 unknown, 1 set, 2 reset, 3 always set, 4 always reset;
                       // Position: the column (1-based)
    std::string text;  // Version: the terminal's name and version
    bool operator==(const Terminal_Reply&) const = default;
};

struct Input_Event {
    enum class Kind : uint8_t { Key, Mouse, Reply };
    Kind kind = Kind::Key;
    uint16_t key = 0;    // scan code << 8 | character
    uint32_t batch = 0;  // keys only: 0 on its own, else its paste's or burst's number
    Mouse_Event mouse;
    Terminal_Reply reply;
};

class Key_Decoder {
public:
    using Ms = std::chrono::milliseconds;

    // esc_delay: how long a lone ESC waits for a following byte before it
    // counts as the Esc key. Once a sequence has begun (ESC [, ESC O, a
    // UTF-8 lead byte) the wait is longer, Sequence_Delay(esc_delay).
    explicit Key_Decoder(Ms esc_delay = Ms(25));

    // More keys than this in one read make a burst.
    static constexpr std::size_t Burst_Keys = 32;

    // The bytes of one read.
    void Feed(std::string_view bytes);
    // The keys of the next Feed outside a paste, however few, join the last
    // burst: they are the rest of it, still arriving.
    void Join_Last_Burst() { join_burst_ = true; }
    // Number of the last burst; 0 before the first.
    uint32_t Last_Burst() const { return last_burst_; }
    // `quiet` has passed since the last byte was fed.
    void Wait_Elapsed(Ms quiet);
    // How long the undecided bytes may wait for more; Ms::max() when there
    // are none (the caller may then block without a time limit).
    Ms Pending_Wait() const;

    // Takes the oldest decoded event; false when none is waiting.
    bool Next(Input_Event& event);

    // Forgets undecided bytes, decoded events, button state and paste mode
    // (batch numbers go on counting, so that none is given twice).
    void Reset();

    // The keypad is a VT100's (the Linux console): ESC O P to S without a
    // modifier are the PC keypad's top row, Num Lock / * -, not F1 to F4.
    void Set_Vt100_Keypad(bool on) { vt100_keypad_ = on; }

    static Ms Sequence_Delay(Ms esc_delay);

    // Whether answers to queries may still come (see above); off also
    // forgets the position reports still expected.
    void Expect_Replies(bool on) {
        expect_replies_ = on;
        if (!on) positions_expected_ = 0;
    }
    // One more position report is on its way (while replies are expected).
    void Expect_Position_Report() { ++positions_expected_; }

private:
    enum class Step : uint8_t { Used, Need_More };

    void Decode();
    Step Decode_One(std::string_view s, std::size_t& used);
    Step Decode_Escape(std::string_view s, std::size_t& used);
    Step Decode_Csi(std::string_view s, std::size_t& used);
    Step Decode_Csi_Fixed(std::string_view s, std::size_t& used);
    Step Decode_Dcs(std::string_view s, std::size_t& used);
    void Csi_Reply(char final, bool dollar, const int* params, int count);
    bool Position_Reply(char prefix, char final, const int* params, int count);
    Step Decode_Ss3(std::string_view s, std::size_t& used);
    Step Decode_Utf8(std::string_view s, std::size_t& used);
    Step Decode_Pasted(std::string_view s, std::size_t& used);
    Step Skip_Noise(std::string_view s, std::size_t& used);
    void Csi_Key(char prefix, char final, const int* params, int count);
    void Mouse(int code, int col, int row, bool release);
    void Key(uint16_t word);
    void Reply(const Terminal_Reply& reply);

    Ms esc_delay_;
    bool vt100_keypad_ = false;
    bool expect_replies_ = false;
    int positions_expected_ = 0;
    std::string pending_;
    std::deque<Input_Event> events_;
    uint8_t buttons_ = 0;
    bool in_paste_ = false;
    bool skipping_ = false;  // inside an overlong sequence, up to its final byte
    bool paste_after_cr_ = false;
    uint32_t batches_ = 0;      // batch numbers given so far
    uint32_t paste_batch_ = 0;  // the paste in progress
    uint32_t last_burst_ = 0;
    bool join_burst_ = false;
};

// Finds the end of the terminal's answer to a position request (ESC [ row ;
// col R) in what it sends, whatever comes before it: late keys, mouse reports.
class Position_Report_Finder {
public:
    // True for the R that ends a report.
    bool Feed(char c);

private:
    enum class State : uint8_t { Outside, Escape, Bracket, Row, Semicolon, Column } state_ = State::Outside;
};

}  // namespace pc::terminal
