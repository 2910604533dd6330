// Region table: clip rectangles by index; region 0 is the whole screen and
// is rewritten at every mode set.
#include "regions.h"

// The layers below redeclare what this file defines (their *_env.h): each
// is included so that the compiler holds its declarations to the
// definitions here.
#include "blit/blit_env.h"
#include "graphlib/graphlib_env.h"

__KVZRegion__ *regions = nullptr;
uint8_t *regions_defined_flags = nullptr;
int32_t regions_defined = 0;
int32_t max_region = KVZ_MAX_REGIONS;

int GetMaxREGION() { return max_region; }

int RegionExists(int index) {
    if (index < 0 || index >= max_region || !regions_defined_flags) return 0;
    return regions_defined_flags[index];
}
