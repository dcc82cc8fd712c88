// The terminal backend's signal handling. A signal that ends the program by
// default is noted and wakes the backend's wait, which ends the program
// through its normal way out (a second one before that gives the terminal
// back at once); a crash writes the prepared restore string and raises the
// signal again; SIGTSTP gives the terminal back and stops, SIGCONT takes it
// again; SIGWINCH asks for a redraw.
#pragma once

#include <csignal>
#include <string>

namespace pc::terminal {

struct Signal_Flags {
    volatile sig_atomic_t pending_signal = 0;    // a termination signal not acted on yet
    volatile sig_atomic_t resize_pending = 0;    // the size changed, or the screen must be drawn again
    volatile sig_atomic_t holding_terminal = 0;  // set up, and not being given back
};
extern Signal_Flags Signals_Seen;

// The bytes that undo every set-up step (newest first), for a crash, and
// the set-up strings, for taking the terminal again after a stop.
void Set_Emergency_Restore(const std::string& undo);
void Add_Reenter(const std::string& enter);
void Clear_Reenter();

// Takes over the signals (the termination and crash signals that are at
// their default action, and always the first few of each), and puts the
// previous handlers back; where a termination signal had its default
// action, a handler that exits with 128 + signal stays instead.
void Install_Signals();
void Remove_Signals();

}  // namespace pc::terminal
