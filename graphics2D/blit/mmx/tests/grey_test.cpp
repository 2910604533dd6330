// The MMX members of the grey-scale and channel scales against the plain
// loops of their slots: bit for bit against a scalar model of their own
// arithmetic, and against the plain pixels, which they may miss by one step
// per field (one lower from the mix, one higher where the field takes the
// grey, whose MMX level can be one step above the table's).
#include <gtest/gtest.h>

#include <string>

#include "blit.h"
#include "blit_env.h"
#include "mmx.h"
#include "mmx_members.h"
#include "mmx_test.h"

using namespace mmxtest;

namespace {

enum : int { CH_R = 4, CH_G = 2, CH_B = 1 };

// The members' grey level of an RGB565 pixel, 0 to 249.
int mmx_grey(uint32_t s)
{
    const int r = s >> 11 & 31, g = s >> 5 & 63, b = s & 31;
    return ((((r << 3) + 1) * 76) >> 8) + ((((g << 2) + 1) * 150) >> 8) + ((((b << 3) + 1) * 29) >> 8);
}

// Targets: the 5-bit grey in red and blue, the 6-bit grey in green, where
// the mode names the field; 0 elsewhere; then the MMX alpha step.
template <int Ch>
uint32_t grey_model(uint32_t s, uint32_t d, int alpha)
{
    const int y = mmx_grey(s);
    const int t[3] = {Ch & CH_R ? y >> 3 : 0, Ch & CH_G ? y >> 2 : 0, Ch & CH_B ? y >> 3 : 0};
    int out[3];
    for (int f = 0; f < 3; ++f) out[f] = mix_field(t[f], field565(d, f), alpha);
    return pack565(out[0], out[1], out[2]);
}

// Each field of the MMX pixel is the plain one or one lower; a field that
// takes the grey may also be one higher.
template <int Ch>
::testing::AssertionResult grey_relation(uint32_t plain, uint32_t mmx, uint32_t, int)
{
    const int grey[3] = {Ch & CH_R, Ch & CH_G, Ch & CH_B};
    for (int f = 0; f < 3; ++f) {
        const int p = field565(plain, f), m = field565(mmx, f);
        if (m != p && m != p - 1 && !(grey[f] && m == p + 1))
            return ::testing::AssertionFailure() << "field " << f << std::hex << " plain " << plain << " mmx " << mmx;
    }
    return ::testing::AssertionSuccess();
}

struct Mode {
    const char *name;
    int row;
    KVZLoopFn normal, nokey, tile;
    PixelRelation relation;
    PixelModel model;
};
#define MODE(n, row, ch)                                                                                    \
    {#n, row, draw_16to16_normal_alpha##n##_mmx, draw_16to16_nokey_alpha##n##_mmx,                          \
     tile_16to16_nokey_alpha##n##_mmx, grey_relation<ch>, grey_model<ch>}
const Mode kModes[] = {
    MODE(grayscale, 34, CH_R | CH_G | CH_B), MODE(rscale, 35, CH_R),         MODE(gscale, 36, CH_G),
    MODE(bscale, 37, CH_B),                  MODE(rgscale, 38, CH_R | CH_G), MODE(rbscale, 39, CH_R | CH_B),
    MODE(gbscale, 40, CH_G | CH_B),
};
#undef MODE

class MmxGrey : public MmxLoops {
protected:
    // All 65,536 source values (256 x 256) over `dst` by `f` at `alpha`.
    static void draw_every_value(KVZLoopFn f, Surface &dst, int alpha)
    {
        Surface src(256, 256, 16);
        for (int i = 0; i < 65536; ++i) src.px<uint16_t>()[i] = (uint16_t)i;
        set_draw(src, dst, 0, 0, 8, alpha);
        f();
    }
};

TEST_F(MmxGrey, DrawMembersFollowTheirModelAndStayWithinAStepOfThePlainLoops)
{
    for (const Mode &m : kModes) {
        const Member normal{m.name, m.normal, &SOFT_drawloop_alpha16[m.row * 3], 16, 0, AlphaRelation, m.relation, m.model};
        const Member nokey{m.name, m.nokey, &SOFT_drawloop_alpha16[m.row * 3 + 2], 16, 8, AlphaRelation, m.relation, m.model};
        run_draw<uint16_t>(normal);
        if (HasFatalFailure()) return;
        run_draw<uint16_t>(nokey);
        if (HasFatalFailure()) return;
    }
}

TEST_F(MmxGrey, TileMembersFollowTheirModelAndStayWithinAStepOfThePlainLoops)
{
    for (const Mode &m : kModes) {
        run_tile<uint16_t>({m.name, m.tile, &SOFT_tileloop_alpha16[m.row * 2 + 1], 16, 8, AlphaRelation, m.relation, m.model});
        if (HasFatalFailure()) return;
    }
}

// Over white at alpha 254 the MMX step lands exactly on the target, so the
// member shows its grey of every source value: never below the plain
// tables' grey, one step above it for 3,842 values in 5 bits and 7,684 in
// 6 bits.
TEST_F(MmxGrey, GreyLevelOfEverySourceValueAgainstTheTables)
{
    Surface dst(256, 256, 16);
    for (int i = 0; i < 65536; ++i) dst.px<uint16_t>()[i] = 0xFFFF;
    draw_every_value(draw_16to16_nokey_alphagrayscale_mmx, dst, 254);
    int higher5 = 0, higher6 = 0;
    for (int s = 0; s < 65536; ++s) {
        const uint32_t got = dst.px<uint16_t>()[s];
        const int y5 = field565(got, 0), y6 = field565(got, 1);
        ASSERT_EQ(field565(got, 2), y5) << std::hex << s;
        ASSERT_EQ(y5, mmx_grey(s) >> 3) << std::hex << s;
        ASSERT_EQ(y6, mmx_grey(s) >> 2) << std::hex << s;
        const int t5 = FX_scaleRB16_table[s], t6 = FX_scaleG16_table[s];
        ASSERT_TRUE(y5 == t5 || y5 == t5 + 1) << std::hex << s;
        ASSERT_TRUE(y6 == t6 || y6 == t6 + 1) << std::hex << s;
        higher5 += y5 > t5;
        higher6 += y6 > t6;
    }
    EXPECT_EQ(higher5, 3842);
    EXPECT_EQ(higher6, 7684);
    EXPECT_EQ(mmx_grey(0xFFFF), 249);
    EXPECT_EQ(mmx_grey(0), 0);
}

// Every source value over mixed destinations, every mode and several
// alphas: the model bit for bit and the plain pixel within its step.
TEST_F(MmxGrey, EverySourceValueInEveryMode)
{
    for (const Mode &m : kModes)
        for (int alpha : {1, 77, 128, 200, 254}) {
            Surface before(256, 256, 16);
            scatter<uint16_t>(before, 17u * alpha + m.row, 1000);
            Surface plain = before, mmx = before;
            plain.s.data = plain.pixels.data();
            mmx.s.data = mmx.pixels.data();
            draw_every_value(SOFT_drawloop_alpha16[m.row * 3 + 2], plain, alpha);
            draw_every_value(m.nokey, mmx, alpha);
            for (int s = 0; s < 65536; ++s) {
                const uint32_t b = before.px<uint16_t>()[s], p = plain.px<uint16_t>()[s], q = mmx.px<uint16_t>()[s];
                ASSERT_EQ(q, m.model(s, b, alpha)) << m.name << " alpha " << alpha << std::hex << " source " << s;
                ASSERT_TRUE(m.relation(p, q, b, alpha)) << m.name << " alpha " << alpha << std::hex << " source " << s;
            }
        }
}

// Worked values, MMX member beside the plain loop of its slot, for a single
// pixel and for blocks of four and eight.
TEST_F(MmxGrey, WorkedValues)
{
    const int N = 0, K = 8;
    struct Case {
        int row, flags, alpha;
        uint16_t s, d, want_mmx, want_plain;
    } const cases[] = {
        {34, K, 128, 0x0000, 0xFFFF, 0x7BEF, 0x8410}, // black over white: the falling fields round down
        {34, N, 128, 0xFFFF, 0x0000, 0x7BEF, 0x7BEF},
        {34, N, 254, 0xFFFF, 0x0000, 30 << 11 | 61 << 5 | 30, 30 << 11 | 61 << 5 | 30},
        {34, K, 254, 8 << 11 | 16 << 5 | 8, 0x0000, 7 << 11 | 15 << 5 | 7, 6 << 11 | 14 << 5 | 6}, // grey 64 against 63
        {35, N, 254, 0xF800, 0x0000, 0x4000, 0x4000}, // red moves toward the grey (9), not toward red
        {34, N, 0, 0xFFFF, 0x1234, 0x1234, 0x1234},
        {40, K, 0, 0x0000, 0x1234, 0x1234, 0x1234},
        {36, N, 254, 0xFFFF, 0x0000, 61 << 5, 61 << 5},
        {37, N, 254, 0xFFFF, 0x0000, 30, 30},
        {34, N, 128, 0x0000, 0x1234, 0x1234, 0x1234}, // keyed
    };
    for (const Case &c : cases)
        for (int w : {1, 4, 8, 13}) {
            const Mode &m = kModes[c.row - 34];
            const KVZLoopFn mmx = c.flags == K ? m.nokey : m.normal;
            const KVZLoopFn plain = SOFT_drawloop_alpha16[c.row * 3 + (c.flags == K ? 2 : 0)];
            for (uint16_t v : run_row(mmx, false, c.flags, c.alpha, w, c.s, c.d))
                EXPECT_EQ(v, c.want_mmx) << m.name << std::hex << " " << c.s << " over " << c.d << std::dec << " width " << w;
            for (uint16_t v : run_row(plain, false, c.flags, c.alpha, w, c.s, c.d))
                EXPECT_EQ(v, c.want_plain) << m.name << " plain" << std::hex << " " << c.s << " over " << c.d;
        }
    // White over white never reaches green 63: the 6-bit grey of white is 62.
    for (int alpha = 1; alpha <= 254; ++alpha) {
        for (uint16_t v : run_row(draw_16to16_nokey_alphagrayscale_mmx, false, K, alpha, 5, 0xFFFF, 0xFFFF))
            EXPECT_EQ(v, 31 << 11 | 62 << 5 | 31) << alpha;
        for (uint16_t v : run_row(SOFT_drawloop_alpha16[kvzblit::fx::grayscale * 3 + 2], false, K, alpha, 5, 0xFFFF, 0xFFFF))
            EXPECT_EQ(v, 0xFFFF) << alpha;
    }
}

// A keyed source 0 inside a block of four and among the last pixels of a
// row keeps its destination pixel while its neighbours change.
TEST_F(MmxGrey, NormalMembersKeepTheDestinationUnderZeroSourcePixels)
{
    const uint16_t row[] = {0xFFFF, 0, 0xF800, 0x07E0, 0x001F, 0, 0x1234};
    const int w = 7;
    for (const Mode &m : kModes)
        for (int mirror : {0, 1}) {
            Surface s(w, 1, 16), d(w, 1, 16);
            for (int i = 0; i < w; ++i) {
                s.px<uint16_t>()[i] = row[i];
                d.px<uint16_t>()[i] = 0x5AAA;
            }
            set_draw(s, d, 0, 0, mirror, 200);
            m.normal();
            for (int i = 0; i < w; ++i) {
                const uint16_t src = row[mirror ? w - 1 - i : i];
                const uint16_t want = src ? (uint16_t)m.model(src, 0x5AAA, 200) : 0x5AAA;
                EXPECT_EQ(d.px<uint16_t>()[i], want) << m.name << " mirror " << mirror << " pixel " << i;
            }
        }
}

} // namespace
