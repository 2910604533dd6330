#include "blit_test.h"

#include <vector>

namespace blittest {

static std::vector<__KVZRegion__> region_table;

void set_mode(int bpp, int w, int h)
{
    mode.bpp = bpp;
    mode.width = w;
    mode.height = h;
    max_regions = 32;
    region_table.assign(32, __KVZRegion__{-1, -1, -1, -1});
    region_table[0] = {0, w - 1, 0, h - 1};
    regions = region_table.data();
    memset(region_defined, 0, sizeof region_defined);
    region_defined[0] = 1;
    device2D.ground = nullptr;
    if (bpp == 16) build_blend_tables16();
    if (bpp == 32) build_blend_tables32();
}

std::string member_of(KVZLoopFn f)
{
    char buf[96];
    for (int t = 0; t < 28; ++t) {
        const KVZBlitTableInfo &ti = kvz_blit_tables[t];
        for (int i = 0; i < ti.rows * ti.cols; ++i)
            if (ti.cells[i] == f && f) return kvz_blit_cell_member(t, i, buf, sizeof buf);
    }
    return "";
}

}  // namespace blittest
