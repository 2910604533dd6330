// The MMX members of the channel blends and tint against the plain loops of
// their slots and against a scalar model of their own arithmetic: the
// channel blends without alpha give the plain pixels; with global alpha
// the mixed fields, and every tinted field, are the plain one or one lower
// (a shift by 8 rounding down where the plain tables divide by 255 toward
// zero), the fields kept from the destination always the same.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "blit.h"
#include "blit_env.h"
#include "mmx.h"
#include "mmx_members.h"
#include "mmx_test.h"

using namespace mmxtest;

namespace {

constexpr uint16_t kFieldMask[3] = {0xF800, 0x07E0, 0x001F};

// (d & K) | (s & ~K); below alpha 255 the fields outside K mixed from the
// destination toward the source.
template <uint16_t K>
uint32_t channel_model(uint32_t s, uint32_t d, int alpha)
{
    if (alpha >= 255) return (d & K) | (s & (0xFFFFu & ~K));
    int out[3];
    for (int f = 0; f < 3; ++f)
        out[f] = (K & kFieldMask[f]) ? field565(d, f) : mix_field(field565(s, f), field565(d, f), alpha);
    return pack565(out[0], out[1], out[2]);
}

// Each source field toward the tint colour's field (taken in its RGB565
// width) by the intensity; below alpha 255 then mixed into the destination.
uint32_t tint_model(uint32_t s, uint32_t d, int alpha)
{
    const int t[3] = {kvzblit::tintR & 31, kvzblit::tintG & 63, kvzblit::tintB & 31};
    int out[3];
    for (int f = 0; f < 3; ++f) {
        const int c = mix_field(t[f], field565(s, f), kvzblit::blt_intensity);
        out[f] = alpha >= 255 ? c : mix_field(c, field565(d, f), alpha);
    }
    return pack565(out[0], out[1], out[2]);
}

// The fields of K the plain pixel's, the others the plain one or one lower.
template <uint16_t K>
::testing::AssertionResult keeps_and_mixes(uint32_t plain, uint32_t mmx, uint32_t, int)
{
    if ((plain & K) != (mmx & K))
        return ::testing::AssertionFailure() << "kept fields differ: plain " << std::hex << plain << " mmx " << mmx;
    return fields_close((uint16_t)plain, (uint16_t)mmx);
}

#define CHANNEL(name, table, cell, flags, cmp, K)                                                       \
    {#name, name, &table[cell], 16, flags, cmp, cmp == Same ? nullptr : keeps_and_mixes<K>, channel_model<K>}

const Member kChannelDraws[] = {
    CHANNEL(draw_16to16_normal_rblend_mmx, SOFT_drawloop16, 18 * 3, 0, Same, 0xF800),
    CHANNEL(draw_16to16_normal_gblend_mmx, SOFT_drawloop16, 19 * 3, 0, Same, 0x07E0),
    CHANNEL(draw_16to16_normal_bblend_mmx, SOFT_drawloop16, 20 * 3, 0, Same, 0x001F),
    CHANNEL(draw_16to16_normal_rgblend_mmx, SOFT_drawloop16, 21 * 3, 0, Same, 0xFFE0),
    CHANNEL(draw_16to16_normal_rbblend_mmx, SOFT_drawloop16, 22 * 3, 0, Same, 0xF81F),
    CHANNEL(draw_16to16_normal_gbblend_mmx, SOFT_drawloop16, 23 * 3, 0, Same, 0x07FF),
    CHANNEL(draw_16to16_normal_alpharblend_mmx, SOFT_drawloop_alpha16, 18 * 3, 0, AlphaRelation, 0xF800),
    CHANNEL(draw_16to16_nokey_alpharblend_mmx, SOFT_drawloop_alpha16, 18 * 3 + 2, 8, AlphaRelation, 0xF800),
    CHANNEL(draw_16to16_normal_alphagblend_mmx, SOFT_drawloop_alpha16, 19 * 3, 0, AlphaRelation, 0x07E0),
    CHANNEL(draw_16to16_nokey_alphagblend_mmx, SOFT_drawloop_alpha16, 19 * 3 + 2, 8, AlphaRelation, 0x07E0),
    CHANNEL(draw_16to16_normal_alphabblend_mmx, SOFT_drawloop_alpha16, 20 * 3, 0, AlphaRelation, 0x001F),
    CHANNEL(draw_16to16_nokey_alphabblend_mmx, SOFT_drawloop_alpha16, 20 * 3 + 2, 8, AlphaRelation, 0x001F),
    CHANNEL(draw_16to16_normal_alphargblend_mmx, SOFT_drawloop_alpha16, 21 * 3, 0, AlphaRelation, 0xFFE0),
    CHANNEL(draw_16to16_nokey_alphargblend_mmx, SOFT_drawloop_alpha16, 21 * 3 + 2, 8, AlphaRelation, 0xFFE0),
    CHANNEL(draw_16to16_normal_alpharbblend_mmx, SOFT_drawloop_alpha16, 22 * 3, 0, AlphaRelation, 0xF81F),
    CHANNEL(draw_16to16_nokey_alpharbblend_mmx, SOFT_drawloop_alpha16, 22 * 3 + 2, 8, AlphaRelation, 0xF81F),
    CHANNEL(draw_16to16_normal_alphagbblend_mmx, SOFT_drawloop_alpha16, 23 * 3, 0, AlphaRelation, 0x07FF),
    CHANNEL(draw_16to16_nokey_alphagbblend_mmx, SOFT_drawloop_alpha16, 23 * 3 + 2, 8, AlphaRelation, 0x07FF),
};

const Member kChannelTiles[] = {
    CHANNEL(tile_16to16_nokey_rblend_mmx, SOFT_tileloop16, 18 * 2 + 1, 8, Same, 0xF800),
    CHANNEL(tile_16to16_nokey_gblend_mmx, SOFT_tileloop16, 19 * 2 + 1, 8, Same, 0x07E0),
    CHANNEL(tile_16to16_nokey_bblend_mmx, SOFT_tileloop16, 20 * 2 + 1, 8, Same, 0x001F),
    CHANNEL(tile_16to16_nokey_rgblend_mmx, SOFT_tileloop16, 21 * 2 + 1, 8, Same, 0xFFE0),
    CHANNEL(tile_16to16_nokey_rbblend_mmx, SOFT_tileloop16, 22 * 2 + 1, 8, Same, 0xF81F),
    CHANNEL(tile_16to16_nokey_gbblend_mmx, SOFT_tileloop16, 23 * 2 + 1, 8, Same, 0x07FF),
    CHANNEL(tile_16to16_nokey_alpharblend_mmx, SOFT_tileloop_alpha16, 18 * 2 + 1, 8, AlphaRelation, 0xF800),
    CHANNEL(tile_16to16_nokey_alphagblend_mmx, SOFT_tileloop_alpha16, 19 * 2 + 1, 8, AlphaRelation, 0x07E0),
    CHANNEL(tile_16to16_nokey_alphabblend_mmx, SOFT_tileloop_alpha16, 20 * 2 + 1, 8, AlphaRelation, 0x001F),
};
#undef CHANNEL

const Member kTintDraws[] = {
    {"draw_16to16_normal_tint_mmx", draw_16to16_normal_tint_mmx, &SOFT_drawloop16[kvzblit::fx::tint * 3], 16, 0, FieldLower, nullptr, tint_model},
    {"draw_16to16_nokey_tint_mmx", draw_16to16_nokey_tint_mmx, &SOFT_drawloop16[kvzblit::fx::tint * 3 + 2], 16, 8, FieldLower, nullptr, tint_model},
    {"draw_16to16_normal_alphatint_mmx", draw_16to16_normal_alphatint_mmx, &SOFT_drawloop_alpha16[kvzblit::fx::tint * 3], 16, 0, AlphaLower, nullptr, tint_model},
    {"draw_16to16_nokey_alphatint_mmx", draw_16to16_nokey_alphatint_mmx, &SOFT_drawloop_alpha16[kvzblit::fx::tint * 3 + 2], 16, 8, AlphaLower, nullptr, tint_model},
};
const Member kTintTiles[] = {
    {"tile_16to16_nokey_tint_mmx", tile_16to16_nokey_tint_mmx, &SOFT_tileloop16[kvzblit::fx::tint * 2 + 1], 16, 8, FieldLower, nullptr, tint_model},
    {"tile_16to16_nokey_alphatint_mmx", tile_16to16_nokey_alphatint_mmx, &SOFT_tileloop_alpha16[kvzblit::fx::tint * 2 + 1], 16, 8, AlphaLower, nullptr, tint_model},
};

// The tint state as the blit entry point leaves it, saved and restored
// around each test.
class MmxChannel : public MmxLoops {
protected:
    int32_t saved[4] = {};
    const int8_t *saved_table = nullptr;
    void SetUp() override
    {
        MmxLoops::SetUp();
        using namespace kvzblit;
        saved[0] = tintR, saved[1] = tintG, saved[2] = tintB, saved[3] = blt_intensity;
        saved_table = FX_tint16_tablep;
        ensure_blend_tables(16);
    }
    void TearDown() override
    {
        using namespace kvzblit;
        tintR = saved[0], tintG = saved[1], tintB = saved[2], blt_intensity = saved[3];
        FX_tint16_tablep = saved_table;
        MmxLoops::TearDown();
    }
    // The fields of an RGB565 tint colour and the intensity's delta row.
    static void set_tint(uint16_t colour, int intensity) { set_raw_tint(colour, intensity); }
    // The tint fields taken from a colour as the blit record gives it: red
    // is all of its bits from 11 up, so a colour above 0xFFFF or below 0
    // leaves bits beyond red's five.
    static void set_raw_tint(int32_t colour, int intensity)
    {
        using namespace kvzblit;
        tintR = colour >> 11;
        tintG = (colour >> 5) & 63;
        tintB = colour & 31;
        blt_intensity = intensity;
        FX_tint16_tablep = FX_tint16_table + intensity * 128 + 63;
    }
};

TEST_F(MmxChannel, ChannelBlendMembersAgainstThePlainLoops)
{
    for (const Member &m : kChannelDraws) {
        run_draw<uint16_t>(m);
        if (HasFatalFailure()) return;
    }
    for (const Member &m : kChannelTiles) {
        run_tile<uint16_t>(m);
        if (HasFatalFailure()) return;
    }
}

TEST_F(MmxChannel, TintMembersAgainstThePlainLoops)
{
    struct Tint {
        uint16_t colour;
        int intensity;
    } const tints[] = {{0xF81F, 255}, {0x0000, 255}, {0x07E0, 77}, {0x0000, 0}, {0xFFFF, 128}, {0x5A6B, 200}, {0x2945, 1}};
    for (const Tint &t : tints) {
        SCOPED_TRACE("tint " + std::to_string(t.colour) + " intensity " + std::to_string(t.intensity));
        set_tint(t.colour, t.intensity);
        for (const Member &m : kTintDraws) {
            run_draw<uint16_t>(m);
            if (HasFatalFailure()) return;
        }
        for (const Member &m : kTintTiles) {
            run_tile<uint16_t>(m);
            if (HasFatalFailure()) return;
        }
    }
}

// Every field value against every tint field at every intensity, and
// every destination field under every global alpha: the MMX field is the
// plain one or one lower, never more, and exactly the model's.  At
// intensity 255 the MMX tint reaches a tint field at or below the
// source's and stops one short of one above it.
TEST_F(MmxChannel, MixedFieldsArePlainOrOneLowerAtEveryWeight)
{
    constexpr int W = 64;
    Surface s(W, 1, 16), d(W, 1, 16), plain(W, 1, 16), mmx(W, 1, 16);
    auto fields = [](int c) { return (uint16_t)pack565(c & 31, c, (c * 7) & 31); };
    for (int i = 0; i < W; ++i) s.px<uint16_t>()[i] = fields(i);
    for (int k = 0; k <= 255; ++k)
        for (int t = 0; t < 64; ++t) {
            const uint16_t tint = (uint16_t)pack565(t & 31, t, 31 - (t & 31));
            set_tint(tint, k);
            set_draw(s, plain, 0, 0, 8);
            SOFT_drawloop16[kvzblit::fx::tint * 3 + 2]();
            set_draw(s, mmx, 0, 0, 8);
            draw_16to16_nokey_tint_mmx();
            for (int i = 0; i < W; ++i) {
                const uint16_t q = mmx.px<uint16_t>()[i], sv = s.px<uint16_t>()[i];
                ASSERT_TRUE(fields_close(plain.px<uint16_t>()[i], q)) << "intensity " << k << " tint " << t;
                ASSERT_EQ(q, tint_model(sv, 0, 255)) << "intensity " << k << " tint " << t;
                if (k == 255)
                    for (int f = 0; f < 3; ++f) {
                        const int tf = field565(tint, f), c = field565(sv, f);
                        ASSERT_EQ(field565(q, f), tf <= c ? tf : tf - 1) << "tint " << t << " source " << c;
                    }
            }
            if (k == 255) continue;
            // the destination's fields toward a source of field t
            for (int i = 0; i < W; ++i) d.px<uint16_t>()[i] = fields(i);
            Surface one(W, 1, 16);
            for (int i = 0; i < W; ++i) one.px<uint16_t>()[i] = tint;
            const struct {
                KVZLoopFn m, p;
                PixelRelation rel;
                PixelModel model;
            } blends[] = {
                {draw_16to16_nokey_alpharblend_mmx, SOFT_drawloop_alpha16[kvzblit::fx::rblend * 3 + 2], keeps_and_mixes<0xF800>, channel_model<0xF800>},
                {draw_16to16_nokey_alphagbblend_mmx, SOFT_drawloop_alpha16[kvzblit::fx::gbblend * 3 + 2], keeps_and_mixes<0x07FF>, channel_model<0x07FF>},
            };
            for (const auto &[m, p, rel, model] : blends) {
                memcpy(plain.pixels.data(), d.pixels.data(), d.pixels.size());
                memcpy(mmx.pixels.data(), d.pixels.data(), d.pixels.size());
                set_draw(one, plain, 0, 0, 8, k);
                p();
                set_draw(one, mmx, 0, 0, 8, k);
                m();
                for (int i = 0; i < W; ++i) {
                    const uint16_t q = mmx.px<uint16_t>()[i], dv = d.px<uint16_t>()[i];
                    ASSERT_TRUE(rel(plain.px<uint16_t>()[i], q, dv, k)) << "alpha " << k << " source " << t;
                    ASSERT_EQ(q, model(tint, dv, k)) << "alpha " << k << " source " << t;
                }
            }
        }
}

// Worked values, MMX member beside the plain loop of its slot, for one
// pixel, a block of four and a block of eight with one pixel after it.
TEST_F(MmxChannel, ChannelAndTintEdgeValues)
{
    struct Case {
        const char *what;
        KVZLoopFn mmx, plain;
        bool tile;
        int flags, alpha;
        uint16_t tint;
        int intensity;
        uint16_t s, d, want_mmx, want_plain;
    } const cases[] = {
        {"tint 31 over red 0 at intensity 255 stops at 30", draw_16to16_nokey_tint_mmx, SOFT_drawloop16[kvzblit::fx::tint * 3 + 2], false, 8, 255, 31 << 11, 255, 0, 0x1234, 30 << 11, 31 << 11},
        {"tint 0 over red 31 at intensity 255 reaches 0", draw_16to16_nokey_tint_mmx, SOFT_drawloop16[kvzblit::fx::tint * 3 + 2], false, 8, 255, 0, 255, 31 << 11, 0x1234, 0, 0},
        {"a difference of +3 at 255 adds 2", draw_16to16_nokey_tint_mmx, SOFT_drawloop16[kvzblit::fx::tint * 3 + 2], false, 8, 255, 13 << 11, 255, 10 << 11, 0, 12 << 11, 13 << 11},
        {"intensity 0 writes the source", draw_16to16_normal_tint_mmx, SOFT_drawloop16[kvzblit::fx::tint * 3], false, 0, 255, 0xFFFF, 0, 0x1234, 0xABCD, 0x1234, 0x1234},
        {"a source equal to the tint stays", tile_16to16_nokey_tint_mmx, SOFT_tileloop16[kvzblit::fx::tint * 2 + 1], true, 8, 255, 0x5A6B, 200, 0x5A6B, 0, 0x5A6B, 0x5A6B},
        {"no-key tint of source 0: the scaled tint", draw_16to16_nokey_tint_mmx, SOFT_drawloop16[kvzblit::fx::tint * 3 + 2], false, 8, 255, 0xFFFF, 128, 0, 0x1234, 0x7BEF, 0x7BEF},
        {"keyed tint skips source 0", draw_16to16_normal_tint_mmx, SOFT_drawloop16[kvzblit::fx::tint * 3], false, 0, 255, 0xFFFF, 0, 0, 0xABCD, 0xABCD, 0xABCD},
        {"keyed alpha tint skips source 0", draw_16to16_normal_alphatint_mmx, SOFT_drawloop_alpha16[kvzblit::fx::tint * 3], false, 0, 128, 0xFFFF, 255, 0, 0xABCD, 0xABCD, 0xABCD},
        {"alpha tint: only the tint step differs", draw_16to16_nokey_alphatint_mmx, SOFT_drawloop_alpha16[kvzblit::fx::tint * 3 + 2], false, 8, 254, 31 << 11, 255, 0, 0, 29 << 11, 30 << 11},
        {"alpha 0 tint leaves the destination", tile_16to16_nokey_alphatint_mmx, SOFT_tileloop_alpha16[kvzblit::fx::tint * 2 + 1], true, 8, 0, 0xFFFF, 255, 0x1234, 0xABCD, 0xABCD, 0xABCD},
        {"a difference of -1 at alpha 128 lowers by one", draw_16to16_nokey_alpharblend_mmx, SOFT_drawloop_alpha16[kvzblit::fx::rblend * 3 + 2], false, 8, 128, 0, 0, 0xF80A, 0x000B, 0x000A, 0x000B},
        {"alpha 0 channel blend leaves the destination", draw_16to16_nokey_alphagbblend_mmx, SOFT_drawloop_alpha16[kvzblit::fx::gbblend * 3 + 2], false, 8, 0, 0, 0, 0xFFFF, 0x1234, 0x1234, 0x1234},
        {"keyed alpha channel blend skips source 0", draw_16to16_normal_alphabblend_mmx, SOFT_drawloop_alpha16[kvzblit::fx::bblend * 3], false, 0, 128, 0, 0, 0, 0xABCD, 0xABCD, 0xABCD},
        {"no-key red blend of source 0 keeps the red", tile_16to16_nokey_rblend_mmx, SOFT_tileloop16[kvzblit::fx::rblend * 2 + 1], true, 8, 255, 0, 0, 0, 0xABCD, 0xA800, 0xA800},
        {"red blend", draw_16to16_normal_rblend_mmx, SOFT_drawloop16[kvzblit::fx::rblend * 3], false, 0, 255, 0, 0, 0x1234, 0xABCD, 0xAA34, 0xAA34},
        {"green-blue blend", draw_16to16_normal_gbblend_mmx, SOFT_drawloop16[kvzblit::fx::gbblend * 3], false, 0, 255, 0, 0, 0x1234, 0xABCD, 0x13CD, 0x13CD},
        {"green blend", draw_16to16_normal_gblend_mmx, SOFT_drawloop16[kvzblit::fx::gblend * 3], false, 0, 255, 0, 0, 0xFFFF, 0, 0xF81F, 0xF81F},
        {"keyed blue blend skips source 0", draw_16to16_normal_bblend_mmx, SOFT_drawloop16[kvzblit::fx::bblend * 3], false, 0, 255, 0, 0, 0, 0xABCD, 0xABCD, 0xABCD},
    };
    for (const Case &c : cases)
        for (int w : {1, 4, 9})
            for (KVZLoopFn f : {c.mmx, c.plain}) {
                set_tint(c.tint, c.intensity);
                const std::vector<uint16_t> got = run_row(f, c.tile, c.flags, c.alpha, w, c.s, c.d);
                for (int i = 0; i < w; ++i)
                    EXPECT_EQ(got[i], f == c.mmx ? c.want_mmx : c.want_plain)
                        << c.what << std::hex << ": width " << w << " pixel " << i << (f == c.mmx ? " mmx" : " plain");
            }
}

// A tint colour beyond RGB565 (above 0xFFFF, or negative) leaves bits
// above red's five in the red value; the members take each tint field in
// its width, as the plain set-up does, so the colour's low 16 bits decide.
TEST_F(MmxChannel, TintColourIsTakenInItsRgb565Fields)
{
    const struct {
        KVZLoopFn fn;
        bool tile;
        int flags, alpha;
    } members[] = {
        {draw_16to16_normal_tint_mmx, false, 0, 255}, {draw_16to16_nokey_tint_mmx, false, 8, 255},
        {draw_16to16_normal_alphatint_mmx, false, 0, 128}, {draw_16to16_nokey_alphatint_mmx, false, 8, 200},
        {tile_16to16_nokey_tint_mmx, true, 8, 255}, {tile_16to16_nokey_alphatint_mmx, true, 8, 128},
    };
    const int32_t colours[] = {0x1F800, 0x3F7E0, 0x7FFFFFFF, -1, -2048, (int32_t)0x80000000};
    const uint16_t sources[] = {0x0001, 0x8410, 0xFFFF, 0x1234};
    for (const auto &m : members)
        for (int32_t colour : colours)
            for (uint16_t s : sources)
                for (int k : {128, 255}) {
                    set_raw_tint(colour, k);
                    const std::vector<uint16_t> got = run_row(m.fn, m.tile, m.flags, m.alpha, 9, s, 0x4A69);
                    set_tint((uint16_t)colour, k);
                    const std::vector<uint16_t> want = run_row(m.fn, m.tile, m.flags, m.alpha, 9, s, 0x4A69);
                    const uint16_t model = (uint16_t)tint_model(s, 0x4A69, m.alpha);
                    for (int i = 0; i < 9; ++i) {
                        EXPECT_EQ(got[i], want[i]) << std::hex << "colour " << colour << " source " << s << " pixel " << i;
                        EXPECT_EQ(got[i], model) << std::hex << "colour " << colour << " source " << s << " pixel " << i;
                    }
                }
    // worked: the red of 0x1F800 is 31 (not 63), of -1 is 31 (not -1)
    set_raw_tint(0x1F800, 128);
    EXPECT_EQ(run_row(draw_16to16_nokey_tint_mmx, false, 8, 255, 4, 0, 0)[3], 15 << 11);
    set_raw_tint(-1, 128);
    EXPECT_EQ(run_row(draw_16to16_nokey_tint_mmx, false, 8, 255, 4, 0, 0)[3], 0x7BEF);
}

} // namespace
