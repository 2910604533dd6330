// The software blitter is complete: every blit an entry point accepts is
// drawn, in every depth, blend mode, alpha variant and flags column (the
// dispatch-table test checks that every named cell holds a loop).
#include <gtest/gtest.h>

#include <string>

#include "blit_internal.h"
#include "blit_test.h"

using namespace blittest;

namespace {

const int kModes[] = {0,  1,  3,  4,  5,  6,  7,  8,  9,  10,   11,   12,   13,   14,   15,   16,   17,
                      18, 19, 20, 21, 22, 23, 24, 25, 26, 1001, 1002, 1003, 1004, 1005, 1006, 1007, 1008,
                      1009, 1010, 1011, 1012, 1013, 1014, 1015};

}  // namespace

// Through the draw, scale, rotate and tile entry points: a 4x4 sprite onto
// an 8x8 destination in every combination an entry point can be asked for;
// each must draw (answer 1), and only a mode an 8-bit destination does not
// have is refused.
TEST(CompleteBlitter, EveryEntryPointDrawsEveryModeInEveryVariant)
{
    uint8_t ghost[65536] = {};
    for (int bpp : {8, 16, 32}) {
        set_mode(bpp);
        table_ghost8 = ghost;
        for (int chn = 0; chn < (bpp == 32 ? 2 : 1); ++chn)
            for (int dst_alpha = 0; dst_alpha < (bpp == 32 ? 2 : 1); ++dst_alpha)
                for (int mode : kModes)
                    for (int alpha : {255, 128})
                        for (int flags : {0, 4, 8, 1, 2}) {
                            Surface src(4, 4, bpp, chn), dst(8, 8, bpp, dst_alpha);
                            src.fill(bpp == 32 ? 0x80FF4020u : 0x7Bu);
                            for (int op = 0; op < 4; ++op) {
                                if (op == 3 && flags != 0 && flags != 8) continue;  // tiles: plain or no key
                                __KVZBlit2D__ b = record(src, dst, 4, 4);
                                b.fxmode = mode;
                                b.alpha = alpha;
                                b.flags = flags;
                                b.fxcolor = bpp == 16 ? 0xF81F : 0x00FF00FF;
                                b.fxintensity = 128;
                                b.size = 150;
                                b.angle = op == 2 ? 30000 : 0;
                                const int want = bpp == 8 && mode > 12 ? 0 : 1;
                                const int got = op == 0   ? KVZGI2D_Blit(&b)
                                                : op == 1 ? KVZGI2D_BlitScale(&b)
                                                : op == 2 ? KVZGI2D_BlitRotate(&b)
                                                          : KVZGI2D_BlitTile(&b);
                                ASSERT_EQ(got, want)
                                    << "bpp " << bpp << " op " << op << " mode " << mode << " alpha " << alpha
                                    << " flags " << flags << " alpha channel " << chn << " dst alpha " << dst_alpha;
                            }
                        }
    }
    table_ghost8 = nullptr;
}
