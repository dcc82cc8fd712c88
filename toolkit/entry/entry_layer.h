// The entry layer: the tag its units' state signs up with, and the one
// reset that puts every unit of the layer back to its defaults.
#pragma once

#include "toolkit/unit_state.h"

namespace toolkit::entry {

struct Entry_Layer {};

inline void Reset_Layer() { Reset_Units<Entry_Layer>(); }

}  // namespace toolkit::entry
