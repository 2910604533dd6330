// The engine state the blitter reads, for the benchmark program that links
// the blitter alone.
#include "blit_env.h"

__KVZMode2D__ mode = {0, 0, 640, 480, 32, 1, 1024, 0, 0};
__KVZDevice2D__ device2D;
static __KVZRegion__ region_table[1] = {{0, 639, 0, 479}};
__KVZRegion__ *regions = region_table;
uint8_t ground_puting = 0;
uint32_t screen_color = 0;
uint8_t *table_ghost8 = nullptr;
uint8_t fake_ghost_table = 0;

int GetMaxREGION() { return 1; }
int RegionExists(int i) { return i == 0; }
void update_ghost_table() { fake_ghost_table = 0; }
void do_palette_tables() {}
