#include "platform/terminal/terminal_signals.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iterator>
#include <utility>
#include <vector>

#include "platform/terminal/held_stderr.h"
#include "platform/terminal/tty_io.h"

namespace pc::terminal {

Signal_Flags Signals_Seen;

namespace {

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

char emergency[512];  // every undo string, newest first
std::size_t emergency_length = 0;
char reenter[256];  // the set-up strings, for SIGCONT
std::size_t reenter_length = 0;
volatile sig_atomic_t continued = 0;
std::vector<std::pair<int, struct sigaction>> old_actions;

// Async-signal-safe: the terminal as it was, from prepared bytes.
void Emergency_Restore() {
    const Tty& tty = The_Tty();
    if (tty.fd < 0) return;
    Write_All(tty.fd, emergency, emergency_length);
    tcsetattr(tty.fd, TCSAFLUSH, &tty.saved_modes);
}

void On_Termination(int sig) {
    const int saved_errno = errno;
    if (Signals_Seen.pending_signal != 0) {
        // The program did not come to a wait since the first one: leave now.
        Emergency_Restore();
        Release_Stderr();
        _exit(128 + sig);
    }
    Signals_Seen.pending_signal = sig;
    Wake();
    errno = saved_errno;
}

// Once the terminal is given back the program is on its way out: a further
// termination signal ends it with the same code the first one would have,
// instead of by the default action.
void On_Termination_After_Restore(int sig) { _exit(128 + sig); }

void On_Resize(int) {
    const int saved_errno = errno;
    Signals_Seen.resize_pending = 1;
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
    if (!Signals_Seen.holding_terminal) return;
    const Tty& tty = The_Tty();
    tcsetattr(tty.fd, TCSANOW, &tty.raw_modes);
    Write_All(tty.fd, reenter, reenter_length);
    Signals_Seen.resize_pending = 1;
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

void Handle(int sig, void (*handler)(int), int flags) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = flags;
    struct sigaction old {};
    sigaction(sig, &action, &old);
    old_actions.emplace_back(sig, old);
}

bool Is_Termination_Signal(int sig) {
    return std::find(std::begin(Termination_Signals), std::end(Termination_Signals), sig) !=
           std::end(Termination_Signals);
}

}  // namespace

void Set_Emergency_Restore(const std::string& undo) {
    emergency_length = std::min(undo.size(), sizeof emergency);
    std::memcpy(emergency, undo.data(), emergency_length);
}

void Add_Reenter(const std::string& enter) {
    const std::size_t n = std::min(enter.size(), sizeof reenter - reenter_length);
    std::memcpy(reenter + reenter_length, enter.data(), n);
    reenter_length += n;
}

void Clear_Reenter() { reenter_length = 0; }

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

void Remove_Signals() {
    auto& old = old_actions;
    for (auto it = old.rbegin(); it != old.rend(); ++it) {
        struct sigaction action = it->second;
        if (Is_Termination_Signal(it->first) && action.sa_handler == SIG_DFL && (action.sa_flags & SA_SIGINFO) == 0) {
            action.sa_handler = On_Termination_After_Restore;
        }
        sigaction(it->first, &action, nullptr);
    }
    old.clear();
}

}  // namespace pc::terminal
