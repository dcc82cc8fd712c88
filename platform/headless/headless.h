// The headless backend: the test world of the emulated PC. Keys come from a
// script, time is a virtual clock that only Sleep and script waits advance,
// tones and bells go to a log with their virtual times, and the screen can
// be snapshotted as text. When the script is used up, the next wait for
// input ends the program cleanly with pc::Halt(0), so the exit chain runs.
//
// Key script format (one or more items per line, separated by blanks):
//
//   # a comment, to the end of the line
//   "EDITOR"            types the characters (UTF-8 in the script; each must
//                       have a code page 437 byte), each with its key's
//                       scan code. Escapes: \" \\ \r (Enter) \n (Ctrl-J,
//                       the line feed) \t (Tab) \e (Esc) \xHH (any byte)
//   Enter Esc Tab F1    named keys (case does not matter): Enter Esc Tab
//                       Shift-Tab Backspace Space F1..F12, Shift-/Ctrl-/Alt-
//                       F1..F12, Up Down Left Right Home End PgUp PgDn Ins Del,
//                       Ctrl-Left/Right/Home/End/PgUp/PgDn/Up/Down/Ins/Del,
//                       Ctrl-A..Ctrl-Z, Alt-A..Alt-Z, Alt-0..Alt-9, Ctrl-2,
//                       Ctrl-Enter, Grey-Minus, Grey-Plus, Grey-Star
//   Down*5              a key repeated 5 times
//   key 4A2D            a raw PC key word in hexadecimal
//   wait 500            500 ms of virtual time pass (a timed wait of the
//                       program can run out during it)
//   snapshot NAME       records the screen at this point under NAME
//   mouse COL ROW [left|right|both|none]
//                       a mouse report at screen column 1-80, row 1-25 with
//                       those buttons down (none when left out)
//   wheel up|down       a wheel turn at the last mouse cell
//   terminal "\e[A"     one read of raw terminal bytes (escapes as in text;
//                       UTF-8 stays UTF-8), through the terminal's key
//                       decoder and delivery: a bracketed paste, a burst, a
//                       mouse report, Esc and a letter (Alt-letter)
//
// Every untimed wait for input (a key-ready test that finds nothing, a key
// read) takes the script's items up to and including the next key, mouse
// report or wheel turn, or a terminal item that decoded into any: snapshots
// on the way are taken of video memory as it is at that moment, waits
// advance the clock. A timed wait takes at most its time out of a script
// wait.
//
// Terminal items follow the terminal's rules (platform/terminal/
// input_delivery.h): terminal items with no wait between them are reads
// that come together (a sequence split over two of them is one sequence;
// the rest of a burst the program drops arrives during its next pause);
// what is still undecided (a lone Esc) is decided by the waits that follow
// it, or as after a pause at the next other key or the script's end.
//
// Running a real program headless: the program calls
// Install_From_Environment() at start-up, which reads
//   KORA_HEADLESS_KEYS       path of the key script; when set, the headless
//                            backend is installed
//   KORA_HEADLESS_SNAPSHOTS  where snapshots go: a directory (existing, or a
//                            path ending in '/') gets NAME.txt per snapshot,
//                            final.txt and sounds.txt; any other path is one
//                            file holding every snapshot in order, then the
//                            final snapshot and the sound log
// The final snapshot is the screen last presented before the program ended.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/backend.h"
#include "platform/terminal/input_delivery.h"
#include "platform/video.h"

namespace pc::headless {

// ---- Screens as text ------------------------------------------------------

// A copy of the 80 x 25 displayed page with the cursor. Positions are
// 1-based (column, row), as the console's.
struct Screen_Image {
    std::array<uint8_t, Screen_Bytes> cells{};
    int cursor_col = 1;
    int cursor_row = 1;
    uint16_t cursor_shape = 0x0607;
    uint16_t mode = Mode_CO80;

    uint8_t Char_At(int col, int row) const;
    uint8_t Attr_At(int col, int row) const;
    // count cells from (col, row) as UTF-8, exactly (no trimming).
    std::string Text_At(int col, int row, int count) const;
    // A whole row as UTF-8 with trailing blanks removed.
    std::string Row_Text(int row) const;
    // All 25 rows (each as Row_Text), each followed by '\n'.
    std::string Text() const;
    // The attributes of a row: 80 two-digit hexadecimal values, no gaps.
    std::string Attr_Row(int row) const;
    // Finds UTF-8 text inside one row; sets col and row (1-based) of the first match.
    bool Find(std::string_view text, int& col, int& row) const;
    bool Contains(std::string_view text) const;
    // Hidden by bit 13, or by a start line after the end line (no cursor on
    // the VGA the emulated PC has).
    bool Cursor_Hidden() const;
    // "hidden", "block" (covers half the cell's scan lines or more: 8 lines
    // in the colour modes, 14 in mode 7) or "underline", as the terminal
    // shows it.
    std::string Cursor_Kind() const;
    // The readable snapshot format: a heading line, 25 numbered rows between
    // bars (so trailing blanks show), and the 25 attribute rows.
    std::string Render(std::string_view title) const;
};

// The displayed page of video memory and the BIOS cursor, now.
Screen_Image Capture_Screen();

// Short forms on the current screen, for test assertions.
std::string Screen_Text();
std::string Row_Text(int row);
std::string Text_At(int col, int row, int count);
uint8_t Char_At(int col, int row);
uint8_t Attr_At(int col, int row);
bool Screen_Contains(std::string_view text);

// ---- The key script ------------------------------------------------------

struct Script_Item {
    enum class Kind : uint8_t { Key, Wait, Snapshot, Mouse, Terminal };
    Kind kind = Kind::Key;
    uint16_t key = 0;      // Key
    unsigned ms = 0;       // Wait
    std::string name;      // Snapshot
    std::string bytes;     // Terminal
    int col = 1, row = 1;  // Mouse: 1-based screen cell; 0, 0 for a wheel turn (last cell)
    uint8_t buttons = 0;   // Mouse: Left_Button | Right_Button
    int wheel = 0;         // Mouse: -1 up, +1 down
    int line = 0;          // script line it came from
};

struct Script_Error : std::runtime_error {
    Script_Error(int line_number, const std::string& message);
    int line;
};

// Throws Script_Error ("line N: ...") on an item it does not know.
std::vector<Script_Item> Parse_Script(std::string_view script);

// ---- The backend -----------------------------------------------------------

struct Snapshot {
    std::string name;
    uint64_t time_ms = 0;
    Screen_Image screen;
};

struct Sound_Event {
    enum class Kind : uint8_t { Tone, Bell, Sleep };
    Kind kind = Kind::Tone;
    uint64_t time_ms = 0;  // virtual time the event began
    unsigned value = 0;    // Tone: Hz (0 = off); Sleep: ms
};

// A tone from its start to the next tone change (or to now, if still on).
struct Tone_Span {
    unsigned hz = 0;
    uint64_t start_ms = 0;
    uint64_t length_ms = 0;
};

class Headless_Backend : public Backend {
public:
    // Throws Script_Error when the script does not parse.
    explicit Headless_Backend(std::string_view script = "");

    void Present() override;
    void Wait_Input(int timeout_ms) override;
    void Poll_Input() override;
    void Drop_Batch(uint32_t batch) override;
    void Sleep(unsigned ms) override;
    void Tone(unsigned hz) override;
    void Bell() override;
    uint64_t Now_Ms() override { return clock_ms; }

    // More items after the ones still pending.
    void Append_Script(std::string_view script);
    bool Script_Finished() const { return next_item >= items.size(); }

    uint64_t Clock() const { return clock_ms; }
    unsigned Presents() const { return presents; }
    // The screen as the last Present showed it (the start screen before any).
    const Screen_Image& Last_Presented() const { return last_presented; }
    std::size_t Keys_Dropped() const { return keys_dropped; }

    const std::vector<Snapshot>& Snapshots() const { return snapshots; }
    const Snapshot* Find_Snapshot(std::string_view name) const;  // nullptr when none
    std::vector<Tone_Span> Tones() const;
    std::vector<unsigned> Sleeps() const;  // the ms of each Sleep, in order
    unsigned Bells() const;
    // One line per event: "1200 ms: tone 80 Hz", "1280 ms: tone off",
    // "1280 ms: sleep 1001 ms", "2281 ms: bell".
    std::string Sound_Log_Text() const;

    // Called with each snapshot as it is taken (used to write them out).
    std::function<void(const Snapshot&)> on_snapshot;
    // Called once when the script is used up, just before the program ends.
    std::function<void()> on_script_end;

private:
    std::vector<Script_Item> items;
    std::size_t next_item = 0;
    unsigned waited_in_item = 0;  // ms of the current wait item already passed
    uint64_t clock_ms = 0;
    unsigned presents = 0;
    std::size_t keys_dropped = 0;
    int mouse_col = 1, mouse_row = 1;
    uint8_t mouse_buttons = 0;
    Screen_Image last_presented = Capture_Screen();
    std::vector<Snapshot> snapshots;
    std::vector<Sound_Event> sound_log;
    terminal::Input_Delivery terminal_input;
    uint64_t terminal_read_ms = 0;  // when the last terminal item was read

    void Take_Snapshot(const std::string& name);
    void Deliver(const Script_Item& item);
    void Read_Terminal(const Script_Item& item);
    bool Settle_Terminal(bool paused);
};

// Installs a backend for the lifetime of the object, then the default again.
class Scoped_Backend {
public:
    explicit Scoped_Backend(Backend& backend) { Set_Backend(&backend); }
    ~Scoped_Backend() { Set_Backend(nullptr); }
    Scoped_Backend(const Scoped_Backend&) = delete;
    Scoped_Backend& operator=(const Scoped_Backend&) = delete;
};

// Runs body as a whole program (pc::Run_Program, with argv[0] "kora" and
// the arguments) with the backend installed; the default backend is back
// afterwards. Returns the exit code.
int Run_Headless(Headless_Backend& backend, const std::function<void()>& body,
                 const std::vector<std::string>& arguments = {});

// Power-on state of the whole emulated PC, for a test's set-up: video,
// console, keyboard, mouse, the default backend and the program environment.
void Reset_Pc();

// Installs the headless backend when KORA_HEADLESS_KEYS is set (see above);
// true when it did. A script that cannot be read or parsed is reported on
// standard error and ends the program with exit code 2.
bool Install_From_Environment();

}  // namespace pc::headless
