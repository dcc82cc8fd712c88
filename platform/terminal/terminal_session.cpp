// The terminal session: set-up as a stack of steps with their undo, the
// signal handlers, and the backend that presents video memory and waits in
// poll() on the terminal and a self-pipe.
#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <iterator>
#include <chrono>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/backend.h"
#include "platform/keyboard.h"
#include "platform/mouse.h"
#include "platform/program.h"
#include "platform/terminal/key_decoder.h"
#include "platform/terminal/screen_writer.h"
#include "platform/terminal/terminal.h"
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
constexpr const char* Leave_Screen = "\x1b[0 q\x1b[?25h\x1b[0m\x1b[H\x1b[2J\x1b[?7h\x1b[?1049l";
constexpr const char* Enter_Keypad = "\x1b[?1h\x1b=";
constexpr const char* Leave_Keypad = "\x1b[?1l\x1b>";
constexpr const char* Enter_Paste = "\x1b[?2004h";
constexpr const char* Leave_Paste = "\x1b[?2004l";
constexpr const char* Enter_Mouse = "\x1b[?1000h\x1b[?1002h\x1b[?1003h\x1b[?1006h";
// Every mouse mode a terminal may know goes off, whichever were on.
constexpr const char* Leave_Mouse = "\x1b[?1006l\x1b[?1015l\x1b[?1005l\x1b[?1003l\x1b[?1002l\x1b[?1000l";

// Every signal whose default action ends the program: those that end it
// without a core dump, and SIGQUIT, end it through the normal way out; the
// others come from a fault (or look like one) and get the emergency restore.
// The first Always_Taken_* of each list are always taken over; the rest
// only from their default action, so that one the parent ignores, or that
// a profiler or library handles, stays as it is.
constexpr int Termination_Signals[] = {SIGTERM, SIGHUP,  SIGINT,    SIGQUIT, SIGPIPE, SIGALRM,
                                       SIGUSR1, SIGUSR2, SIGVTALRM, SIGPROF, SIGPOLL};
constexpr int Crash_Signals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGSYS, SIGTRAP, SIGXCPU, SIGXFSZ};
constexpr std::size_t Always_Taken_Termination = 4, Always_Taken_Crash = 5;

// ---- State the signal handlers read (set before they are installed) --------

int tty_fd = -1;
termios saved_modes;
termios raw_modes;
int wake_pipe[2] = {-1, -1};
int held_stderr = -1;   // memory file standing in for standard error
int saved_stderr = -1;  // the real standard error meanwhile
char emergency[512];    // every undo string, newest first
std::size_t emergency_length = 0;
char reenter[256];      // the set-up strings, for SIGCONT
std::size_t reenter_length = 0;
volatile sig_atomic_t pending_signal = 0;
volatile sig_atomic_t resize_pending = 0;
volatile sig_atomic_t continued = 0;
volatile sig_atomic_t holding_terminal = 0;  // set up, and not being given back

void Write_All(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t n = write(fd, data, size);
        if (n > 0) {
            data += n;
            size -= static_cast<std::size_t>(n);
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else if (n < 0 && errno == EAGAIN) {
            pollfd p{fd, POLLOUT, 0};
            poll(&p, 1, 100);
        } else {
            return;  // the terminal is gone
        }
    }
}

void Write_All(int fd, const std::string& data) { Write_All(fd, data.data(), data.size()); }

void Wake() {
    const char byte = 1;
    [[maybe_unused]] const ssize_t n = write(wake_pipe[1], &byte, 1);
}

// Shows what standard error said while the screen was up, and gives
// standard error back. Async-signal-safe.
void Release_Stderr() {
    if (held_stderr < 0) return;
    dup2(saved_stderr, STDERR_FILENO);
    char buffer[4096];
    off_t offset = 0;
    ssize_t n;
    while ((n = pread(held_stderr, buffer, sizeof buffer, offset)) > 0) {
        Write_All(STDERR_FILENO, buffer, static_cast<std::size_t>(n));
        offset += n;
    }
    close(held_stderr);
    close(saved_stderr);
    held_stderr = saved_stderr = -1;
}

// Async-signal-safe: the terminal as it was, from prepared bytes.
void Emergency_Restore() {
    if (tty_fd < 0) return;
    Write_All(tty_fd, emergency, emergency_length);
    tcsetattr(tty_fd, TCSAFLUSH, &saved_modes);
}

void On_Termination(int sig) {
    const int saved_errno = errno;
    if (pending_signal != 0) {
        // The program did not come to a wait since the first one: leave now.
        Emergency_Restore();
        Release_Stderr();
        _exit(128 + sig);
    }
    pending_signal = sig;
    Wake();
    errno = saved_errno;
}

// Once the terminal is given back the program is on its way out: a further
// termination signal ends it with the same code the first one would have,
// instead of by the default action.
void On_Termination_After_Restore(int sig) { _exit(128 + sig); }

void On_Resize(int) {
    const int saved_errno = errno;
    resize_pending = 1;
    Wake();
    errno = saved_errno;
}

void On_Crash(int sig) {
    Emergency_Restore();
    Release_Stderr();
    // SA_RESETHAND put the default action back; it acts when we return.
    raise(sig);
}

// Continued after a stop, by SIGTSTP or by the uncatchable SIGSTOP (while
// stopped, a shell may have set its own modes and written on the screen):
// modes back, everything redrawn.
void Take_Terminal_Again() {
    if (!holding_terminal) return;
    tcsetattr(tty_fd, TCSANOW, &raw_modes);
    Write_All(tty_fd, reenter, reenter_length);
    resize_pending = 1;
    Wake();
}

void On_Continue(int) {
    const int saved_errno = errno;
    continued = 1;
    Take_Terminal_Again();
    errno = saved_errno;
}

void On_Stop(int) {
    const int saved_errno = errno;
    Emergency_Restore();
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    sigaction(SIGTSTP, &action, nullptr);
    sigset_t stop;
    sigemptyset(&stop);
    sigaddset(&stop, SIGTSTP);
    sigprocmask(SIG_UNBLOCK, &stop, nullptr);
    continued = 0;
    raise(SIGTSTP);
    // Here after SIGCONT, whose handler took the terminal again, or at once
    // when the stop was discarded (an orphaned process group): take it here.
    action.sa_handler = On_Stop;
    sigaction(SIGTSTP, &action, nullptr);
    if (!continued) Take_Terminal_Again();
    errno = saved_errno;
}

// ---- Settings -----------------------------------------------------------------

bool Set(const char* value) { return value != nullptr && value[0] != '\0'; }

// A switch of ours: "1" is on, "0" is off, anything else leaves the default.
bool Switch(const char* value, bool otherwise) {
    if (value != nullptr && std::strcmp(value, "1") == 0) return true;
    if (value != nullptr && std::strcmp(value, "0") == 0) return false;
    return otherwise;
}

// ---- Set-up steps -----------------------------------------------------------

struct Step {
    std::string leave;           // written to the terminal on the way out
    std::function<void()> undo;  // then run
};

struct Session {
    Settings settings;
    std::vector<Step> steps;
    std::vector<std::pair<int, struct sigaction>> old_actions;
    Screen_Writer writer;
    Key_Decoder decoder;
    Clock::time_point start = Clock::now();
    Clock::time_point last_input = Clock::now();
    std::string frame;
    std::string input;          // the bytes of one read
    uint8_t buttons = 0;        // as the last mouse report delivered left them
    bool press_unseen = false;  // a press was delivered and its status not read yet
    bool installed = false;
    bool halting = false;
    // The program dropped the rest of a burst: what arrives without a pause
    // after drain_last still belongs to it.
    bool draining = false;
    Clock::time_point drain_last;
};

Session& The_Session() {
    static Session session;
    return session;
}

void Read_Size() {
    winsize size{};
    if (ioctl(tty_fd, TIOCGWINSZ, &size) == 0 && size.ws_col > 0 && size.ws_row > 0) {
        The_Session().writer.Set_Terminal_Size(size.ws_col, size.ws_row);
    } else {
        The_Session().writer.Set_Terminal_Size(Screen_Writer::Width, Screen_Writer::Height);
    }
}

void Handle(int sig, void (*handler)(int), int flags) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = flags;
    struct sigaction old {};
    sigaction(sig, &action, &old);
    The_Session().old_actions.emplace_back(sig, old);
}

// Reads what came in late (mouse reports already on the way when reporting
// was switched off) until the terminal answers a position request, or for a
// short while when it never does.
void Drain_Input() {
    static constexpr char request[] = "\x1b[6n";
    Write_All(tty_fd, request, sizeof request - 1);
    const Clock::time_point limit = Clock::now() + Ms(The_Session().settings.drain_ms);
    Position_Report_Finder report;
    char buffer[512];
    for (;;) {
        const auto left = std::chrono::duration_cast<Ms>(limit - Clock::now()).count();
        if (left <= 0) return;
        pollfd p{tty_fd, POLLIN, 0};
        if (poll(&p, 1, static_cast<int>(left)) <= 0) return;
        const ssize_t n = read(tty_fd, buffer, sizeof buffer);
        if (n <= 0) return;
        for (ssize_t i = 0; i < n; ++i)
            if (report.Feed(buffer[i])) return;
    }
}

void Prepare_Emergency_Strings() {
    std::string undo;
    const auto& steps = The_Session().steps;
    for (auto it = steps.rbegin(); it != steps.rend(); ++it) undo += it->leave;
    emergency_length = std::min(undo.size(), sizeof emergency);
    std::memcpy(emergency, undo.data(), emergency_length);
}

void Push_Step(const std::string& enter, std::string leave, std::function<void()> undo = {}) {
    if (!enter.empty()) {
        Write_All(tty_fd, enter);
        const std::size_t n = std::min(enter.size(), sizeof reenter - reenter_length);
        std::memcpy(reenter + reenter_length, enter.data(), n);
        reenter_length += n;
    }
    The_Session().steps.push_back({std::move(leave), std::move(undo)});
    Prepare_Emergency_Strings();
}

void Hold_Stderr() {
    if (!isatty(STDERR_FILENO)) return;
    const int memory = memfd_create("held-stderr", MFD_CLOEXEC);
    if (memory < 0) return;
    std::fflush(stderr);
    saved_stderr = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 3);
    if (saved_stderr < 0 || dup2(memory, STDERR_FILENO) < 0) {
        close(memory);
        if (saved_stderr >= 0) close(saved_stderr);
        saved_stderr = -1;
        return;
    }
    held_stderr = memory;
    The_Session().steps.push_back({"", [] {
                                       std::fflush(stderr);
                                       Release_Stderr();
                                   }});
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

void Install_Signals() {
    const auto take = [](const auto& signals, std::size_t always, void (*handler)(int), int flags) {
        for (std::size_t k = 0; k < std::size(signals); ++k) {
            struct sigaction current {};
            sigaction(signals[k], nullptr, &current);
            const bool by_default = current.sa_handler == SIG_DFL && (current.sa_flags & SA_SIGINFO) == 0;
            if (k < always || by_default) Handle(signals[k], handler, flags);
        }
    };
    take(Termination_Signals, Always_Taken_Termination, On_Termination, 0);
    take(Crash_Signals, Always_Taken_Crash, On_Crash, SA_RESETHAND | SA_NODEFER);
    Handle(SIGWINCH, On_Resize, SA_RESTART);
    Handle(SIGTSTP, On_Stop, 0);
    Handle(SIGCONT, On_Continue, SA_RESTART);
}

bool Is_Termination_Signal(int sig) {
    return std::find(std::begin(Termination_Signals), std::end(Termination_Signals), sig) !=
           std::end(Termination_Signals);
}

// Puts the previous handlers back; where a termination signal had its
// default action, a handler that exits with 128 + signal stays instead.
void Remove_Signals() {
    auto& old = The_Session().old_actions;
    for (auto it = old.rbegin(); it != old.rend(); ++it) {
        struct sigaction action = it->second;
        if (Is_Termination_Signal(it->first) && action.sa_handler == SIG_DFL &&
            (action.sa_flags & SA_SIGINFO) == 0) {
            action.sa_handler = On_Termination_After_Restore;
        }
        sigaction(it->first, &action, nullptr);
    }
    old.clear();
}

// ---- The backend -----------------------------------------------------------

class Terminal_Backend final : public Backend {
public:
    void Present() override {
        Session& s = The_Session();
        if (resize_pending) {
            resize_pending = 0;
            Read_Size();
        }
        const Video_Bios& bios = Video();
        const Cursor_View cursor{bios.cursor_col, bios.cursor_row, bios.cursor_shape};
        s.frame.clear();
        s.writer.Render(Display_Memory(), (bios.mode & 0xFF) == Mode_Mono, cursor, s.frame);
        if (!s.frame.empty()) Write_All(tty_fd, s.frame);
    }

    void Wait_Input(int timeout_ms) override {
        Session& s = The_Session();
        // What a held-back press kept waiting comes first.
        s.press_unseen = false;
        if (Deliver()) return;
        const bool timed = timeout_ms >= 0;
        const Clock::time_point deadline = Clock::now() + Ms(timed ? timeout_ms : 0);
        while (!s.halting) {
            int wait = timed ? Ms_Until(deadline) : -1;
            const Ms pending = s.decoder.Pending_Wait();
            if (pending != Ms::max()) {
                const int left = std::max(Ms_Until(s.last_input + pending), 0);
                wait = wait < 0 ? left : std::min(wait, left);
            }
            pollfd fds[2] = {{tty_fd, POLLIN, 0}, {wake_pipe[0], POLLIN, 0}};
            const int ready = poll(fds, 2, wait);
            if (ready < 0 && errno != EINTR) return;
            if (ready > 0 && (fds[1].revents & POLLIN) && Wakened()) return;
            if (ready > 0 && (fds[0].revents & (POLLIN | POLLHUP | POLLERR))) {
                if (Read_Terminal()) return;
                continue;
            }
            if (pending != Ms::max()) {
                s.decoder.Wait_Elapsed(std::chrono::duration_cast<Ms>(Clock::now() - s.last_input));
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
        if (s.press_unseen) {
            s.press_unseen = false;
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
            int left = Ms_Until(deadline);
            if (left <= 0) return;
            const bool draining = Draining();
            if (draining) left = std::min(left, Ms_Until(The_Session().drain_last + Burst_Gap()) + 1);
            pollfd fds[2] = {{wake_pipe[0], POLLIN, 0}, {tty_fd, static_cast<short>(draining ? POLLIN : 0), 0}};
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
    void Drop_Batch(uint32_t batch) override {
        Session& s = The_Session();
        if (batch != s.decoder.Last_Burst()) return;
        s.draining = true;
        s.drain_last = Clock::now();
    }

    void Tone(unsigned) override {}  // a terminal has no speaker

    void Bell() override { Write_All(tty_fd, "\a", 1); }

    uint64_t Now_Ms() override {
        return static_cast<uint64_t>(
            std::chrono::duration_cast<Ms>(Clock::now() - The_Session().start).count());
    }

private:
    static int Ms_Until(Clock::time_point when) {
        const auto left = std::chrono::duration_cast<Ms>(when - Clock::now()).count();
        return static_cast<int>(std::clamp<long long>(left, 0, 1 << 30));
    }

    // Acts on what the signal handlers reported; true when the wait ends.
    bool Wakened() {
        char bytes[64];
        while (read(wake_pipe[0], bytes, sizeof bytes) > 0) {
        }
        if (pending_signal != 0) {
            Session& s = The_Session();
            const int code = 128 + pending_signal;
            s.halting = true;
            Halt(code);
        }
        if (resize_pending) {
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

    static Ms Burst_Gap() { return Key_Decoder::Sequence_Delay(Ms(The_Session().settings.esc_delay_ms)); }

    static bool Draining() {
        Session& s = The_Session();
        if (s.draining && Clock::now() - s.drain_last > Burst_Gap()) s.draining = false;
        return s.draining;
    }

    static bool Terminal_Ready() {
        pollfd p{tty_fd, POLLIN, 0};
        return poll(&p, 1, 0) > 0 && (p.revents & POLLIN);
    }

    // Reads what the terminal sent, as much of it as is there already (the
    // kernel hands a paste over in pieces), as one read of the decoder;
    // true when keys or mouse reports came of it.
    static bool Read_Terminal() {
        static constexpr std::size_t Read_Limit = 65536;
        Session& s = The_Session();
        s.input.clear();
        char buffer[4096];
        do {
            const ssize_t n = read(tty_fd, buffer, sizeof buffer);
            if (n == 0 || (n < 0 && errno != EINTR && errno != EAGAIN)) Hung_Up();
            if (n <= 0) break;
            s.input.append(buffer, static_cast<std::size_t>(n));
        } while (s.input.size() < Read_Limit && Terminal_Ready());
        if (s.input.empty()) return false;
        s.last_input = Clock::now();
        if (Draining()) {
            s.decoder.Join_Last_Burst();
            s.drain_last = s.last_input;
        }
        s.decoder.Feed(s.input);
        return Deliver();
    }

    // Hands decoded input to the PC. A button press ends the batch: the PC's
    // mouse driver is read for its state, so the release must not overtake
    // the press before the program has looked.
    static bool Deliver() {
        Session& s = The_Session();
        bool any = false;
        Input_Event event;
        while (!s.press_unseen && s.decoder.Next(event)) {
            any = true;
            if (event.kind == Input_Event::Kind::Key) {
                Push_Key(event.key, event.batch);  // a full buffer drops the key
                continue;
            }
            const Mouse_Event& mouse = event.mouse;
            s.press_unseen = (mouse.buttons & ~s.buttons) != 0;
            s.buttons = mouse.buttons;
            // A terminal shorter than the PC screen shows a band of its rows.
            Mouse_Report(mouse.col, mouse.row + s.writer.Band_Top(), mouse.buttons, mouse.wheel);
        }
        return any;
    }
};

Terminal_Backend backend;

bool Fail(std::string& error, std::string text) {
    error = std::move(text);
    if (tty_fd >= 0) close(tty_fd);
    tty_fd = -1;
    return false;
}

// The character set of the user's locale. The program's own locale is put
// back afterwards, so that character classes stay those of the C locale. A
// locale the system does not have is judged by its name (the part after the
// dot of ll_CC.CODESET@modifier).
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
    settings.truecolor = colorterm != nullptr &&
                         (std::strcmp(colorterm, "truecolor") == 0 || std::strcmp(colorterm, "24bit") == 0);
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
    const char* delay = get_env("ESCDELAY");
    if (Set(delay)) {
        char* end = nullptr;
        const long ms = std::strtol(delay, &end, 10);
        if (*end == '\0' && ms >= 0 && ms <= 10000) settings.esc_delay_ms = static_cast<int>(ms);
    }
    return settings;
}

bool Installed() { return The_Session().installed; }

bool Install(std::string& error) {
    Session& s = The_Session();
    if (s.installed) return true;
    const char* term = std::getenv("TERM");
    if (term != nullptr && std::strcmp(term, "dumb") == 0) {
        return Fail(error, "This program needs a full-screen terminal; TERM=dumb cannot show one.");
    }
    tty_fd = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (tty_fd < 0) {
        return Fail(error, std::string("This program needs a terminal: cannot open /dev/tty (") +
                               std::strerror(errno) + ").");
    }
    if (tcgetattr(tty_fd, &saved_modes) != 0) {
        return Fail(error, std::string("This program needs a terminal: ") + std::strerror(errno) + ".");
    }
    if (pipe2(wake_pipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        return Fail(error, std::string("Cannot set up the terminal: ") + std::strerror(errno) + ".");
    }
    s.settings = Read_Settings([](const char* name) { return std::getenv(name); }, Locale_Codeset());
    s.decoder = Key_Decoder(Ms(s.settings.esc_delay_ms));
    s.decoder.Set_Vt100_Keypad(s.settings.vt100_keypad);
    s.writer = Screen_Writer();
    s.writer.Set_Truecolor(s.settings.truecolor);
    s.writer.Set_Ascii(s.settings.ascii);
    s.writer.Set_Background_Erase(s.settings.background_erase);
    s.steps.clear();
    reenter_length = 0;
    pending_signal = 0;
    s.halting = false;
    s.buttons = 0;
    s.press_unseen = false;
    s.draining = false;
    s.start = s.last_input = Clock::now();

    Hold_Stderr();
    std::fflush(stdout);
    raw_modes = Raw(saved_modes);
    tcsetattr(tty_fd, TCSANOW, &raw_modes);
    Push_Step("", "", [] { tcsetattr(tty_fd, TCSAFLUSH, &saved_modes); });
    Push_Step(Enter_Screen, Leave_Screen);
    Push_Step(Enter_Keypad, Leave_Keypad);
    Push_Step(Enter_Paste, Leave_Paste);
    if (s.settings.mouse) Push_Step(Enter_Mouse, Leave_Mouse, Drain_Input);
    Install_Signals();
    Read_Size();

    Set_Mouse_Installed(s.settings.mouse);
    if (s.settings.monochrome) Set_Video_Mode(Mode_Mono);
    Set_Backend(&backend);
    s.installed = true;
    holding_terminal = 1;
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
    holding_terminal = 0;
    Set_Backend(nullptr);
    for (auto it = s.steps.rbegin(); it != s.steps.rend(); ++it) {
        if (!it->leave.empty()) Write_All(tty_fd, it->leave);
        if (it->undo) it->undo();
    }
    s.steps.clear();
    emergency_length = 0;
    Remove_Signals();
    close(wake_pipe[0]);
    close(wake_pipe[1]);
    wake_pipe[0] = wake_pipe[1] = -1;
    close(tty_fd);
    tty_fd = -1;
    pending_signal = 0;
    resize_pending = 0;
}

}  // namespace pc::terminal
