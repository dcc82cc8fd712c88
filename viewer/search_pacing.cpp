/*
 * Turns the KORA_PACING environment variable into the Paced flag, which the topic search checks
 * before it pauses.
 */
#include "viewer/search_pacing.h"

#include <strings.h>

#include <cstdlib>

namespace viewer {

Unit_State<Viewer_Layer, Search_Pacing_State> Search_Pacing;

bool Pacing_Wanted(const char* value) { return value == nullptr || ::strcasecmp(value, "off") != 0; }

void Read_Search_Pacing() { Search_Pacing.Paced = Pacing_Wanted(std::getenv("KORA_PACING")); }

}  // namespace viewer
