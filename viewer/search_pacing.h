// Whether the search paces its scan: a click and 50 ms more for each topic
// that passes the application test with AND, a one-second pause with OR.
// KORA_PACING=off drops both, so that a search of many topics answers at
// once; unset, "on" or any other value keep the pacing.
#pragma once

#include "viewer/viewer_layer.h"

namespace viewer {

struct Search_Pacing_State {
    bool Paced = true;
};

extern Unit_State<Viewer_Layer, Search_Pacing_State> Search_Pacing;

// True unless the value is "off" (in any case); null is unset.
bool Pacing_Wanted(const char* value);

// Sets Paced from KORA_PACING.
void Read_Search_Pacing();

}  // namespace viewer
