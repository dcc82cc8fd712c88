// Standard error while the screen is up: what the program writes there
// (when it is a terminal) is held in memory and shown once the terminal is
// given back, instead of landing in the middle of the screen.
#pragma once

namespace pc::terminal {

// Starts holding; false when standard error is no terminal or cannot be
// held (it then stays as it is).
bool Hold_Stderr();

// Shows what was held and gives standard error back; nothing when nothing
// is held. Async-signal-safe.
void Release_Stderr();

}  // namespace pc::terminal
