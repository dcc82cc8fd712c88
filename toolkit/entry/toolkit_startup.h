// The start-up step of the screen, field and menu toolkit: run once, last
// among the viewer's unit start-ups.
#pragma once

#include <cstdint>

namespace toolkit::entry {

// Puts Video_Restore in front of the exit chain, records the start cursor
// and attribute, sets up the video mode, colour tables and block cursor,
// the status colours, the pop-up settings and the plain function-key row,
// and refers to the installable settings block.
void Toolkit_Startup();

// Reads the settings block's markers and reserved fields (changing none),
// so that the whole block stays in the program file; returns a checksum of
// what it read.
uint8_t Refer_To_Settings_Block();

}  // namespace toolkit::entry
