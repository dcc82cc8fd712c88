// The windows layer: the tag its units' state signs up with, and the one
// reset that puts every unit of the layer back to its defaults.
#pragma once

#include "toolkit/unit_state.h"

namespace toolkit::windows {

struct Windows_Layer {};

inline void Reset_Layer() { Reset_Units<Windows_Layer>(); }

}  // namespace toolkit::windows
