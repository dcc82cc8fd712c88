// The terminal session: set-up as a stack of steps with their undo, and the
// backend that presents video memory and waits in poll() on the terminal
// and a self-pipe.
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <vector>

#include "platform/backend.h"
#include "platform/keyboard.h"
#include "platform/mouse.h"
#include "platform/program.h"
#include "platform/terminal/held_stderr.h"
#include "platform/terminal/input_delivery.h"
#include "platform/terminal/key_decoder.h"
#include "platform/terminal/screen_writer.h"
#include "platform/terminal/terminal.h"
#include "platform/terminal/terminal_capabilities.h"
#include "platform/terminal/terminal_configure.h"
#include "platform/terminal/terminal_probe.h"
#include "platform/terminal/terminal_signals.h"
#include "platform/terminal/tty_io.h"
#include "platform/video.h"

namespace pc::terminal {

namespace {

using Clock = std::chrono::steady_clock;
using Ms = std::chrono::milliseconds;

// ---- Mode strings -----------------------------------------------------------

constexpr const char* Enter_Screen = "\x1b[?1049h\x1b[?7l";
// The screen is cleared before it is left: where there is no alternate
// screen (GNU screen by default, the Linux console), the shell would write
// over the last frame otherwise.
constexpr const char* Leave_Screen = "\x1b[?25h\x1b[0m\x1b[H\x1b[2J\x1b[?7h\x1b[?1049l";
constexpr const char* Enter_Keypad = "\x1b[?1h\x1b=";
constexpr const char* Leave_Keypad = "\x1b[?1l\x1b>";
constexpr const char* Enter_Paste = "\x1b[?2004h";
constexpr const char* Leave_Paste = "\x1b[?2004l";
// Alt-letter as Esc and the letter, not as an 8-bit character (xterm's
// and mlterm's metaSendsEscape; the others send the Esc by themselves).
constexpr const char* Enter_Alt_Escape = "\x1b[?1036h";
constexpr const char* Leave_Alt_Escape = "\x1b[?1036l";
// What the terminal had: mode 1036 (DECRQM) and the cursor style (DECRQSS);
// who it is (XTVERSION) and whether it repeats a box glyph (see
// terminal_probe.h); then the device attributes, which every terminal
// answers, so that their answer says no other is still on its way.
constexpr const char* Ask_Alt_Escape = "\x1b[?1036$p";
constexpr const char* Ask_Cursor_Style = "\x1bP$q q\x1b\\";
constexpr const char* Ask_Attributes = "\x1b[c";
constexpr const char* Enter_Mouse = "\x1b[?1000h\x1b[?1002h\x1b[?1003h\x1b[?1006h";
// Every mouse mode a terminal may know goes off, whichever were on.
constexpr const char* Leave_Mouse = "\x1b[?1006l\x1b[?1015l\x1b[?1005l\x1b[?1003l\x1b[?1002l\x1b[?1000l";

// ---- Set-up steps -----------------------------------------------------------

struct Step {
    std::string leave;           // written to the terminal on the way out
    std::function<void()> undo;  // then run
};

struct Session {
    Settings settings;
    Configuration config;  // what the writer and decoder take, as the answers left it
    std::vector<Step> steps;
    Screen_Writer writer;
    Input_Delivery input;
    Clock::time_point start = Clock::now();
    Clock::time_point last_input = Clock::now();
    std::string frame;
    std::string read;  // the bytes of one read
    bool installed = false;
    bool halting = false;
    // The answers to the start's queries: all in (or none to come), the
    // cursor style reported (-1: none), and the steps whose undo they change.
    bool answers_in = false;
    bool await_answers = false;  // the first frame waits for answers that may change it
    bool drained = false;
    int reported_cursor = -1;
    bool shape_sent = false;
    std::size_t cursor_step = 0, alt_escape_step = 0;
};

Session& The_Session() {
    static Session session;
    return session;
}

void Read_Size() {
    winsize size{};
    if (ioctl(The_Tty().fd, TIOCGWINSZ, &size) == 0 && size.ws_col > 0 && size.ws_row > 0) {
        The_Session().writer.Set_Terminal_Size(size.ws_col, size.ws_row);
    } else {
        The_Session().writer.Set_Terminal_Size(Screen_Writer::Width, Screen_Writer::Height);
    }
}

// Reads what came in late (mouse reports already on the way when reporting
// was switched off) until the terminal answers a position request, or for a
// short while when it never does.
void Drain_Input() {
    static constexpr char request[] = "\x1b[6n";
    The_Session().drained = true;
    Write_All(The_Tty().fd, request, sizeof request - 1);
    const Clock::time_point limit = Clock::now() + Ms(The_Session().settings.drain_ms);
    Position_Report_Finder report;
    char buffer[512];
    for (;;) {
        if (Clock::now() >= limit) return;
        pollfd p{The_Tty().fd, POLLIN, 0};
        if (poll(&p, 1, Poll_Timeout(limit - Clock::now())) <= 0) return;
        const ssize_t n = read(The_Tty().fd, buffer, sizeof buffer);
        if (n <= 0) return;
        for (ssize_t i = 0; i < n; ++i)
            if (report.Feed(buffer[i])) return;
    }
}

void Prepare_Emergency_Strings() {
    std::string undo;
    const auto& steps = The_Session().steps;
    for (auto it = steps.rbegin(); it != steps.rend(); ++it) undo += it->leave;
    Set_Emergency_Restore(undo);
}

void Push_Step(const std::string& enter, std::string leave, std::function<void()> undo = {}) {
    if (!enter.empty()) {
        Write_All(The_Tty().fd, enter);
        Add_Reenter(enter);
    }
    The_Session().steps.push_back({std::move(leave), std::move(undo)});
    Prepare_Emergency_Strings();
}

// A step's way out, once what it has to undo is known.
void Set_Leave(std::size_t step, std::string leave) {
    Session& s = The_Session();
    if (step >= s.steps.size() || s.steps[step].leave == leave) return;
    s.steps[step].leave = std::move(leave);
    Prepare_Emergency_Strings();
}

void Give_Cursor_Back_As_Known() {
    Session& s = The_Session();
    Set_Leave(s.cursor_step, Cursor_Give_Back(s.shape_sent, s.reported_cursor, s.config.cursor_reset));
}

void Take_Reply(const Terminal_Reply& reply) {
    Session& s = The_Session();
    const Configuration was = s.config;
    Learn(reply, s.config);
    if (s.config.writer != was.writer) s.writer.Set_Options(s.config.writer);
    if (s.config.cursor_reset != was.cursor_reset) Give_Cursor_Back_As_Known();
    switch (reply.kind) {
        case Terminal_Reply::Kind::Cursor_Style:
            s.reported_cursor = reply.value;
            Give_Cursor_Back_As_Known();
            break;
        case Terminal_Reply::Kind::Mode:
            // Already on (or always): nothing to put back.
            if (reply.mode == 1036 && (reply.value == 1 || reply.value == 3)) Set_Leave(s.alt_escape_step, "");
            break;
        case Terminal_Reply::Kind::Device_Attributes:
            s.answers_in = true;
            s.input.Decoder().Expect_Replies(false);
            break;
        default: break;
    }
}

// No echo, no line editing, no signal, flow-control or literal-next keys,
// no CR/LF translation either way: every key reaches the program as typed.
termios Raw(const termios& modes) {
    termios raw = modes;
    raw.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON | IXOFF);
    raw.c_oflag &= ~static_cast<tcflag_t>(OPOST);
    raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    raw.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
    raw.c_cflag |= CS8;
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    return raw;
}

// ---- The backend -----------------------------------------------------------

class Terminal_Backend final : public Backend {
public:
    void Present() override {
        Session& s = The_Session();
        if (s.await_answers) {
            s.await_answers = false;
            Await_Answers();
        }
        if (Signals_Seen.resize_pending) {
            Signals_Seen.resize_pending = 0;
            Read_Size();
        }
        const Video_Bios& bios = Video();
        const Cursor_View cursor{bios.cursor_col, bios.cursor_row, bios.cursor_shape};
        s.frame.clear();
        s.writer.Render(Display_Memory(), (bios.mode & 0xFF) == Mode_Mono, cursor, s.frame);
        if (!s.frame.empty()) Write_All(The_Tty().fd, s.frame);
        if (!s.shape_sent && s.writer.Cursor_Shape_Sent()) {
            s.shape_sent = true;
            Give_Cursor_Back_As_Known();
        }
    }

    void Wait_Input(int timeout_ms) override {
        Session& s = The_Session();
        // What a held-back press kept waiting comes first.
        s.input.Press_Seen();
        if (Deliver()) return;
        const bool timed = timeout_ms >= 0;
        const Clock::time_point deadline = Clock::now() + Ms(timed ? timeout_ms : 0);
        while (!s.halting) {
            int wait = timed ? Ms_Until(deadline) : -1;
            const Ms pending = s.input.Decoder().Pending_Wait();
            if (pending != Ms::max()) {
                const int left = std::max(Ms_Until(s.last_input + pending), 0);
                wait = wait < 0 ? left : std::min(wait, left);
            }
            pollfd fds[2] = {{The_Tty().fd, POLLIN, 0}, {The_Tty().wake_pipe[0], POLLIN, 0}};
            const int ready = poll(fds, 2, wait);
            if (ready < 0 && errno != EINTR) return;
            if (ready > 0 && (fds[1].revents & POLLIN) && Wakened()) return;
            if (ready > 0 && (fds[0].revents & (POLLIN | POLLHUP | POLLERR))) {
                if (Read_Terminal()) return;
                continue;
            }
            if (pending != Ms::max()) {
                s.input.Decoder().Wait_Elapsed(std::chrono::duration_cast<Ms>(Clock::now() - s.last_input));
                if (Deliver()) return;
            }
            if (timed && Clock::now() >= deadline) return;
        }
    }

    // The program reads the mouse: a press delivered since is seen now, and
    // what came after it waits for the next look, so that a click whose
    // press and release arrived together is not lost.
    void Poll_Input() override {
        Session& s = The_Session();
        if (s.input.Press_Unseen()) {
            s.input.Press_Seen();
            return;
        }
        Wait_Input(0);
    }

    // Waits on the terminal too, so that a hang-up ends the pause and the
    // program at once. Keys stay queued, except the rest of a dropped burst:
    // that is read as it arrives, so that a pause after it tells it from
    // what is typed next.
    void Sleep(unsigned ms) override {
        const Clock::time_point deadline = Clock::now() + Ms(ms);
        while (!The_Session().halting) {
            if (Clock::now() >= deadline) return;
            int left = Ms_Until(deadline);
            Input_Delivery& input = The_Session().input;
            const bool draining = input.Draining(Since_Start());
            if (draining)
                left = std::min(left, Ms_Until(The_Session().start + input.Drain_Last() + input.Burst_Gap()) + 1);
            pollfd fds[2] = {{The_Tty().wake_pipe[0], POLLIN, 0},
                             {The_Tty().fd, static_cast<short>(draining ? POLLIN : 0), 0}};
            if (poll(fds, 2, left) <= 0) continue;
            if (fds[0].revents & POLLIN) Wakened();
            if (fds[1].revents & POLLIN) {
                Read_Terminal();
            } else if (fds[1].revents & (POLLHUP | POLLERR | POLLNVAL)) {
                Hung_Up();
            }
        }
    }

    // A paste ends where its end marker says; a burst has no end marker, so
    // what follows it closely is taken for the rest of it.
    void Drop_Batch(uint32_t batch) override { The_Session().input.Drop_Batch(batch, Since_Start()); }

    void Tone(unsigned) override {}  // a terminal has no speaker

    void Bell() override { Write_All(The_Tty().fd, "\a", 1); }

    uint64_t Now_Ms() override {
        return static_cast<uint64_t>(std::chrono::duration_cast<Ms>(Clock::now() - The_Session().start).count());
    }

private:
    static int Ms_Until(Clock::time_point when) { return Poll_Timeout(when - Clock::now()); }

    // Acts on what the signal handlers reported; true when the wait ends.
    bool Wakened() {
        char bytes[64];
        while (read(The_Tty().wake_pipe[0], bytes, sizeof bytes) > 0) {
        }
        if (Signals_Seen.pending_signal != 0) {
            Session& s = The_Session();
            const int code = 128 + Signals_Seen.pending_signal;
            s.halting = true;
            Halt(code);
        }
        if (Signals_Seen.resize_pending) {
            Present();
            return true;
        }
        return false;
    }

    // The terminal hung up: end as a hang-up signal would.
    [[noreturn]] static void Hung_Up() {
        The_Session().halting = true;
        Halt(128 + SIGHUP);
    }

    static Ms Since_Start() { return std::chrono::duration_cast<Ms>(Clock::now() - The_Session().start); }

    // Reads input until the answers to the start's questions are in, for
    // at most as long as the end waits for late input; keys typed meanwhile
    // are kept.
    static void Await_Answers() {
        Session& s = The_Session();
        const Clock::time_point limit = Clock::now() + Ms(s.settings.drain_ms);
        while (!s.answers_in && !s.halting && Clock::now() < limit) {
            pollfd p{The_Tty().fd, POLLIN, 0};
            const int ready = poll(&p, 1, Ms_Until(limit));
            if (ready < 0 && errno == EINTR) continue;
            if (ready <= 0) return;
            Read_Terminal();
        }
    }

    static bool Terminal_Ready() {
        pollfd p{The_Tty().fd, POLLIN, 0};
        return poll(&p, 1, 0) > 0 && (p.revents & POLLIN);
    }

    // Reads what the terminal sent, as much of it as is there already (the
    // kernel hands a paste over in pieces), as one read of the decoder;
    // true when keys or mouse reports came of it.
    static bool Read_Terminal() {
        static constexpr std::size_t Read_Limit = 65536;
        Session& s = The_Session();
        s.read.clear();
        char buffer[4096];
        do {
            const ssize_t n = read(The_Tty().fd, buffer, sizeof buffer);
            if (n == 0 || (n < 0 && errno != EINTR && errno != EAGAIN)) Hung_Up();
            if (n <= 0) break;
            s.read.append(buffer, static_cast<std::size_t>(n));
        } while (s.read.size() < Read_Limit && Terminal_Ready());
        if (s.read.empty()) return false;
        s.last_input = Clock::now();
        s.input.Feed(s.read, Since_Start());
        return Deliver();
    }

    // Hands decoded input to the PC (see input_delivery.h).
    static bool Deliver() {
        Session& s = The_Session();
        return s.input.Deliver(s.writer.Band_Top());
    }
};

Terminal_Backend backend;

bool Fail(std::string& error, std::string text) {
    error = std::move(text);
    if (The_Tty().fd >= 0) close(The_Tty().fd);
    The_Tty().fd = -1;
    return false;
}

}  // namespace

bool Install(std::string& error) {
    Session& s = The_Session();
    if (s.installed) return true;
    const char* term = std::getenv("TERM");
    if (term != nullptr && std::strcmp(term, "dumb") == 0) {
        return Fail(error, "This program needs a full-screen terminal; TERM=dumb cannot show one.");
    }
    The_Tty().fd = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (The_Tty().fd < 0) {
        return Fail(error,
                    std::string("This program needs a terminal: cannot open /dev/tty (") + std::strerror(errno) + ").");
    }
    if (tcgetattr(The_Tty().fd, &The_Tty().saved_modes) != 0) {
        return Fail(error, std::string("This program needs a terminal: ") + std::strerror(errno) + ".");
    }
    if (pipe2(The_Tty().wake_pipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        return Fail(error, std::string("Cannot set up the terminal: ") + std::strerror(errno) + ".");
    }
    // Nothing of an earlier session is left.
    s = Session();
    s.settings = Read_Settings([](const char* name) { return std::getenv(name); }, Locale_Codeset());
    s.config = Configure(s.settings, Read_Capabilities(std::getenv("TERM"), The_Tty().fd));
    s.input = Input_Delivery(s.config.decoder.esc_delay);
    s.input.on_reply = Take_Reply;
    s.input.Decoder().Set_Vt100_Keypad(s.config.decoder.vt100_keypad);
    s.writer.Set_Options(s.config.writer);
    Clear_Reenter();
    Signals_Seen.pending_signal = 0;

    if (Hold_Stderr()) {
        s.steps.push_back({"", [] {
                               std::fflush(stderr);
                               Release_Stderr();
                           }});
    }
    std::fflush(stdout);
    The_Tty().raw_modes = Raw(The_Tty().saved_modes);
    tcsetattr(The_Tty().fd, TCSANOW, &The_Tty().raw_modes);
    Push_Step("", "", [] { tcsetattr(The_Tty().fd, TCSAFLUSH, &The_Tty().saved_modes); });
    Push_Step(Enter_Screen, Leave_Screen);
    // The cursor's shape goes back once the frames have set one.
    s.cursor_step = s.steps.size();
    Push_Step("", "");
    Push_Step(Enter_Keypad, Leave_Keypad);
    Push_Step(Enter_Paste, Leave_Paste);
    // Answers still on their way at the end are read, not left to the shell.
    std::string questions = std::string(Ask_Alt_Escape) + (s.config.ask_cursor_style ? Ask_Cursor_Style : "");
    questions += Ask_Version;
    if (s.config.probe_repeat) questions += Repeat_Probe(s.config.writer.ascii);
    Write_All(The_Tty().fd, questions + Ask_Attributes);
    s.input.Decoder().Expect_Replies(true);
    if (s.config.probe_repeat) s.input.Decoder().Expect_Position_Report();
    // The first frame is cheaper where an answer lets in REP, or erases in
    // the background (tmux saying its name).
    s.await_answers = s.config.probe_repeat || !s.config.writer.background_erase;
    Push_Step("", "", [] {
        if (!The_Session().answers_in && !The_Session().drained) Drain_Input();
    });
    s.alt_escape_step = s.steps.size();
    Push_Step(Enter_Alt_Escape, Leave_Alt_Escape);
    if (s.config.mouse) Push_Step(Enter_Mouse, Leave_Mouse, Drain_Input);
    Install_Signals();
    Read_Size();

    Set_Mouse_Installed(s.config.mouse);
    if (s.config.monochrome) Set_Video_Mode(Mode_Mono);
    Set_Backend(&backend);
    s.installed = true;
    Signals_Seen.holding_terminal = 1;
    Push_Exit_Step(Restore);
    static bool at_exit_registered = false;
    if (!at_exit_registered) {
        at_exit_registered = std::atexit(Restore) == 0;
    }
    return true;
}

void Restore() {
    Session& s = The_Session();
    if (!s.installed) return;
    s.installed = false;
    Signals_Seen.holding_terminal = 0;
    Set_Backend(nullptr);
    for (auto it = s.steps.rbegin(); it != s.steps.rend(); ++it) {
        if (!it->leave.empty()) Write_All(The_Tty().fd, it->leave);
        if (it->undo) it->undo();
    }
    s.steps.clear();
    Set_Emergency_Restore("");
    Remove_Signals();
    close(The_Tty().wake_pipe[0]);
    close(The_Tty().wake_pipe[1]);
    The_Tty().wake_pipe[0] = The_Tty().wake_pipe[1] = -1;
    close(The_Tty().fd);
    The_Tty().fd = -1;
    Signals_Seen.pending_signal = 0;
    Signals_Seen.resize_pending = 0;
}

}  // namespace pc::terminal
