// The viewer layer: the tag its units' state signs up with, and the one
// reset that puts every unit of the layer back to its defaults.
#pragma once

#include "toolkit/unit_state.h"

namespace viewer {

using toolkit::Unit_State;

struct Viewer_Layer {};

inline void Reset_Layer() { toolkit::Reset_Units<Viewer_Layer>(); }

}  // namespace viewer
