// The screen layer: the tag its units' state signs up with, and the one
// reset that puts every unit of the layer back to its defaults.
#pragma once

#include "toolkit/screen/settings_block.h"
#include "toolkit/unit_state.h"

namespace toolkit::screen {

struct Screen_Layer {};

// The settings block goes first: the screen and view defaults are read
// from its palettes.
inline void Reset_Layer() {
    Reset_Settings_Block();
    Reset_Units<Screen_Layer>();
}

}  // namespace toolkit::screen
