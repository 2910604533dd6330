// Stand-ins for the engine state the blitter reads, so that the blitter's
// tests link its objects alone.  Tests set these directly.
#include "blit_env.h"
#include "blit_test.h"

__KVZMode2D__ mode = {0, 0, 320, 200, 32, 1, 1024, 0, 0};
__KVZDevice2D__ device2D;
__KVZRegion__ *regions = nullptr;
uint8_t ground_puting = 0;
int32_t rendering2D_type = 1;
uint32_t screen_color = 0;
uint8_t *table_ghost8 = nullptr;
uint8_t fake_ghost_table = 0;

namespace blittest {
int max_regions = 0;
int region_defined[64];
int ghost_updates = 0;
int palette_table_calls = 0;
}

int GetMaxREGION() { return blittest::max_regions; }
int RegionExists(int i)
{
    return i >= 0 && i < blittest::max_regions ? blittest::region_defined[i] : 0;
}

void update_ghost_table()
{
    ++blittest::ghost_updates;
    fake_ghost_table = 0;
}

void do_palette_tables() { ++blittest::palette_table_calls; }
