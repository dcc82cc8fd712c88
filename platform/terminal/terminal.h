// The emulated PC on the controlling terminal.
//
// Install opens /dev/tty (standard output and error stay free for the
// program), switches it to raw mode, the alternate screen, autowrap off,
// keypad application mode, bracketed paste, Alt keys as Esc and the letter
// (mode 1036) and (unless switched off, see below) SGR mouse reporting with
// any-motion tracking, asks the terminal for mode 1036 and its cursor
// style so as to give them back as they were, asks who it is and whether
// it repeats a box glyph (see terminal_probe.h; the first frame waits for
// the answers as long as the end waits for late input), and becomes the
// PC's backend.
// Every step is undone, newest first, on every way out:
//   - normal end and run-time error: Install puts Restore on the exit chain,
//     so call it before anything else pushes exit steps (it then runs last,
//     after the toolkit has restored the screen);
//   - SIGTERM, SIGHUP, SIGINT, SIGQUIT (and SIGPIPE, SIGALRM, SIGUSR1,
//     SIGUSR2, SIGVTALRM, SIGPROF, SIGPOLL, unless they were ignored or
//     handled when Install ran): the wait in progress (or the next
//     one) ends the program through pc::Halt with exit code 128 + signal; a
//     second such signal before that gives the terminal back at once and
//     exits with the same code, and one after the terminal was given back
//     exits with 128 + signal too (where the default action was in place);
//   - a hang-up of the terminal, seen in a key wait or a delay, ends the
//     program as SIGHUP does;
//   - SIGTSTP: the terminal is given back, the program stops; on SIGCONT the
//     modes come back and the screen is redrawn (also after SIGSTOP, which
//     cannot be caught: a shell may have changed the modes meanwhile);
//   - SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT (and SIGSYS, SIGTRAP,
//     SIGXCPU, SIGXFSZ, likewise): a prepared restore string is written,
//     the saved modes set, held standard error shown, and the signal
//     raised again with its default action.
// What the program writes to standard error while the screen is up (when
// standard error is a terminal) is held and shown after the terminal is
// given back.
//
// Environment: TERM=dumb is refused; NO_COLOR (non-empty) starts the PC in
// mode 7; COLORTERM=truecolor or 24bit gives the exact VGA colours;
// ESCDELAY (ms, default 25, 100 over ssh) is the lone-Esc wait; at the end
// the terminal's answer to a position request is awaited for up to 100 ms
// (500 ms over ssh), so that late input is not left for the shell;
// KORA_NO_MOUSE=1 leaves the mouse off, KORA_NO_MOUSE=0 switches it on
// where it would be off; TERM's terminfo entry says whether erased cells
// take the current background (bce), whether the terminal repeats a
// character (rep) and scrolls by a count (indn, rin), how many colours it
// has (none: mode 7; 8: bright foregrounds in bold) and whether it takes
// cursor shapes (Ss, and Se to give its own back); without an entry it is
// taken for an xterm. REP is used only once the terminal has repeated a
// box glyph; inside tmux (TMUX set, or tmux's answer) erases take the
// current background; KONSOLE_VERSION (or Konsole's answer) gives the
// cursor back as CSI 0 q where the terminal did not report its shape.
// TERM=screen* outside tmux (GNU screen) means no mouse
// (GNU screen holds a lone Esc back while mouse reporting is on). A
// locale whose character set (LC_ALL, LC_CTYPE, LANG) is not UTF-8 gets
// plain ASCII stand-ins for the PC's characters; KORA_ASCII=1 asks for them
// whatever the locale says, KORA_ASCII=0 for UTF-8.
#pragma once

#include <string>

#include "platform/terminal/terminal_settings.h"

namespace pc::terminal {

// Sets the terminal up and installs the terminal backend. False when there is
// no usable terminal; error then holds a sentence for standard error (the
// caller prints it and ends with a non-zero code). Calling it again while
// installed does nothing and returns true.
bool Install(std::string& error);

// Gives the terminal back as Install found it. Runs once; later calls, and
// calls without Install, do nothing.
void Restore();

}  // namespace pc::terminal
