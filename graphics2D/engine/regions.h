// Region table: clip rectangles by index; region 0 is the whole screen and
// is rewritten at every mode set.
#ifndef KVZ_GFX_REGIONS_H
#define KVZ_GFX_REGIONS_H

#include <cstdint>

#include "kvz_graphics.h"

constexpr int KVZ_MAX_REGIONS = 32;
extern __KVZRegion__ *regions;
extern uint8_t *regions_defined_flags;
extern int32_t regions_defined;
extern int32_t max_region;  // entries of the table: KVZ_MAX_REGIONS at start, grows on demand
int GetMaxREGION();
int RegionExists(int index);

#endif
