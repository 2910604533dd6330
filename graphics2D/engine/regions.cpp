// Region table: clip rectangles by index; region 0 is the whole screen and
// is rewritten at every mode set.
#include "engine.h"

__KVZRegion__ *regions = nullptr;
uint8_t *regions_defined_flags = nullptr;
int32_t regions_defined = 0;

int GetMaxREGION() { return KVZ_MAX_REGIONS; }

int RegionExists(int index) {
    if (index < 0 || index >= KVZ_MAX_REGIONS || !regions_defined_flags) return 0;
    return regions_defined_flags[index];
}
