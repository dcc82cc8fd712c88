// The screen buffers the window units write into directly, and the wait
// that keeps such writes from snowing on an adapter without EGA or VGA.
#pragma once

#include <cstddef>
#include <cstdint>

namespace toolkit::windows {

// Bytes of the buffer at segment: the monochrome one at B000h, otherwise
// the colour one.
std::size_t Screen_Buffer_Size(uint16_t segment);

// Returns at once during a vertical retrace; otherwise lets a horizontal
// retrace in progress end and waits for the next retrace of either kind.
void Wait_For_Retrace();

}  // namespace toolkit::windows
