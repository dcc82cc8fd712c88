// The wait that keeps the window units' direct screen writes from snowing
// on an adapter without EGA or VGA.
#pragma once

#include <cstdint>

namespace toolkit::windows {

// Returns at once during a vertical retrace; otherwise lets a horizontal
// retrace in progress end and waits for the next retrace of either kind.
void Wait_For_Retrace();

}  // namespace toolkit::windows
