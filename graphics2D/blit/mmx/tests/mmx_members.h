// The equivalence frame of the MMX members: a member is run beside the
// plain loop of its slot over widths 1 to 17 (single pixels, the block of
// four, blocks of eight and every mix), heights 1 to 3, every mirror,
// keyed and unkeyed, global alpha 0, 1, 77, 128 and 254, and tiles from
// sources that wrap; the two destinations are then compared pixel by
// pixel under the member's relation to the plain loop (the same pixels,
// or the stated difference).  x87 arithmetic must work right after each
// member.
#ifndef KVZ_MMX_MEMBERS_TEST_H
#define KVZ_MMX_MEMBERS_TEST_H

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "blit.h"
#include "blit_env.h"
#include "mmx.h"
#include "mmx_test.h"

namespace mmxtest {


// Each RGB565 field of `mmx` equals that of `plain` or is one lower.
inline ::testing::AssertionResult fields_close(uint16_t plain, uint16_t mmx)
{
    const int sh[3] = {11, 5, 0}, mk[3] = {31, 63, 31};
    for (int f = 0; f < 3; ++f) {
        const int p = plain >> sh[f] & mk[f], m = mmx >> sh[f] & mk[f];
        if (m != p && m != p - 1)
            return ::testing::AssertionFailure() << "plain " << std::hex << plain << " mmx " << mmx;
    }
    return ::testing::AssertionSuccess();
}

// Each RGB565 field of `mmx` equals that of `plain` or is one or two lower:
// an operand one lower blended with the MMX rounding.
inline ::testing::AssertionResult fields_within_two(uint16_t plain, uint16_t mmx)
{
    const int sh[3] = {11, 5, 0}, mk[3] = {31, 63, 31};
    for (int f = 0; f < 3; ++f) {
        const int p = plain >> sh[f] & mk[f], m = mmx >> sh[f] & mk[f];
        if (m > p || m < p - 2)
            return ::testing::AssertionFailure() << "plain " << std::hex << plain << " mmx " << mmx;
    }
    return ::testing::AssertionSuccess();
}

// Each RGB565 field of `mmx` is max(0, plain field - 1): the subtractive
// blend takes 32 (64 for green) off the sum where the plain loop takes 31
// (63).
inline ::testing::AssertionResult fields_one_below(uint16_t plain, uint16_t mmx)
{
    const int sh[3] = {11, 5, 0}, mk[3] = {31, 63, 31};
    for (int f = 0; f < 3; ++f) {
        const int p = plain >> sh[f] & mk[f], m = mmx >> sh[f] & mk[f];
        if (m != (p > 0 ? p - 1 : 0))
            return ::testing::AssertionFailure() << "plain " << std::hex << plain << " mmx " << mmx;
    }
    return ::testing::AssertionSuccess();
}

// Scalar RGB565 helpers for the members' models.
inline int field565(uint32_t v, int f) { return f == 0 ? (v >> 11 & 31) : f == 1 ? (v >> 5 & 63) : (v & 31); }
inline uint32_t pack565(int r, int g, int b) { return (uint32_t)(r << 11 | g << 5 | b); }
// The MMX global-alpha step on one field: c + (((x - c) * alpha) >> 8),
// the shift arithmetic (rounds toward minus infinity).
inline int mix_field(int x, int c, int alpha) { return c + (((x - c) * alpha) >> 8); }
// A per-field operation F(s, d, max) on every field, blended by `alpha`
// with the MMX step below 255.
template <int (*F)(int s, int d, int max)>
uint32_t per_field(uint32_t s, uint32_t d, int alpha)
{
    int out[3];
    for (int f = 0; f < 3; ++f) {
        const int x = F(field565(s, f), field565(d, f), f == 1 ? 63 : 31), c = field565(d, f);
        out[f] = alpha >= 255 ? x : mix_field(x, c, alpha);
    }
    return pack565(out[0], out[1], out[2]);
}

// How an MMX member's pixels compare with the plain loop's.
enum Cmp {
    Same,        // the same pixels
    AlphaLower,  // global alpha: each field the plain one or one lower
    AlphaSame,   // global alpha, the same pixels
    AlphaLower2, // global alpha over an operand that may be one lower:
                 // each field the plain one or up to two lower
    SubLower,    // each field max(0, plain - 1)
    FieldLower,  // each field the plain one or one lower
    Colour32,    // 32 bits: the same colour bytes; the top byte as well into
                 // a destination with an alpha channel (run with and without)
    Relation,    // the member's own relation to the plain pixel (`relation`)
    AlphaRelation, // the same, with global alpha
};

// How one MMX pixel relates to the plain loop's pixel at the same place,
// given the destination pixel before both.
using PixelRelation = ::testing::AssertionResult (*)(uint32_t plain, uint32_t mmx, uint32_t before, int alpha);
// The pixel an MMX member writes for source pixel s over destination pixel
// d with global alpha `alpha` (255 without): a scalar model of its
// arithmetic, checked bit for bit at every pixel the blit covers (a keyed
// member keeps d where s is 0; pixels outside the blit stay).
using PixelModel = uint32_t (*)(uint32_t s, uint32_t d, int alpha);

struct Member {
    const char *name;
    KVZLoopFn mmx;
    const KVZLoopFn *plain_cell; // the plain table cell of the member's first slot
    int bpp;
    int column_flags;            // 0 normal, 4 ghost, 8 no key
    Cmp cmp;
    PixelRelation relation = nullptr;
    PixelModel model = nullptr;
};
inline bool global_alpha(const Member &m)
{
    return m.cmp == AlphaLower || m.cmp == AlphaSame || m.cmp == AlphaLower2 || m.cmp == AlphaRelation;
}

class MmxLoops : public ::testing::Test {
protected:
    std::vector<uint8_t> ghost;
    uint8_t *saved_ghost = nullptr;
    void SetUp() override
    {
        // Any table shows whether the member looks up the right byte.
        ghost.resize(256 * 256);
        uint32_t seed = 99;
        for (auto &g : ghost) g = (uint8_t)noise(seed);
        saved_ghost = table_ghost8;
        table_ghost8 = ghost.data();
    }
    void TearDown() override { table_ghost8 = saved_ghost; }

    // One 16-bit pixel value s over d, w pixels wide, through a draw (with
    // `flags`) or a tile, with global alpha; the destination's pixels after.
    static std::vector<uint16_t> run_row(KVZLoopFn fn, bool tile, int flags, int alpha, int w, uint16_t s, uint16_t d)
    {
        Surface src(w, 1, 16), dst(w, 1, 16);
        for (int i = 0; i < w; ++i) {
            src.px<uint16_t>()[i] = s;
            dst.px<uint16_t>()[i] = d;
        }
        if (tile) set_tile(src, dst, 0, 0, w, 1, 0, 0, alpha);
        else set_draw(src, dst, 0, 0, flags, alpha);
        fn();
        return std::vector<uint16_t>(dst.px<uint16_t>(), dst.px<uint16_t>() + w);
    }

    // The plain unkeyed copy of a depth, draw or tile.
    template <class P>
    static KVZLoopFn copy_loop(bool tile)
    {
        if constexpr (sizeof(P) == 1) return tile ? SOFT_tileloop8[1] : SOFT_drawloop8[2];
        else if constexpr (sizeof(P) == 2) return tile ? SOFT_tileloop16[1] : SOFT_drawloop16[2];
        else return tile ? SOFT_tileloop32[1] : SOFT_drawloop32[2];
    }

    // Compares the destinations after plain and MMX; `before` for the
    // alpha-0 check.
    // Where the blit puts each source pixel: the plain unkeyed copy of the
    // same blit state (`copy`, a function setting the state and copying)
    // run over a destination of zeros and one of all ones; a pixel the blit
    // covers holds its source pixel in both.
    template <class P, class Run>
    static void source_map(const Surface &before, Run copy, std::vector<P> &src_at, std::vector<bool> &inside)
    {
        Surface z = before, o = before;
        z.s.data = z.pixels.data();
        o.s.data = o.pixels.data();
        memset(z.pixels.data(), 0, z.pixels.size());
        memset(o.pixels.data(), 0xFF, o.pixels.size());
        copy(z);
        copy(o);
        const P *a = z.px<P>(), *b = o.px<P>();
        src_at.assign(a, a + before.s.num_pixels);
        inside.resize(before.s.num_pixels);
        for (int i = 0; i < before.s.num_pixels; ++i) inside[i] = a[i] == b[i];
    }

    // The MMX destination against the member's model over the source map.
    template <class P>
    void check_model(const Member &m, const Surface &mmx, const Surface &before, const std::vector<P> &src_at,
                     const std::vector<bool> &inside, int alpha, const std::string &what)
    {
        const P *q = (const P *)mmx.pixels.data(), *b = (const P *)before.pixels.data();
        const bool keyed = !(m.column_flags & 8);
        for (int i = 0; i < before.s.num_pixels; ++i) {
            const P want = !inside[i] || (keyed && src_at[i] == 0) ? b[i] : (P)m.model(src_at[i], b[i], alpha);
            ASSERT_EQ(q[i], want) << m.name << " " << what << " pixel " << i << std::hex << " source " << src_at[i]
                                  << " destination " << b[i];
        }
    }

    template <class P>
    void compare(const Member &m, Surface &plain, Surface &mmx, const Surface &before, int alpha,
                 const std::string &what)
    {
        const P *p = (const P *)plain.pixels.data(), *q = (const P *)mmx.pixels.data();
        const P *b = (const P *)before.pixels.data();
        for (int i = 0; i < plain.s.num_pixels; ++i) {
            if (global_alpha(m) && alpha == 0) {
                ASSERT_EQ(q[i], b[i]) << m.name << " " << what << " pixel " << i;
            } else if (m.relation) {
                ASSERT_TRUE(m.relation(p[i], q[i], b[i], alpha)) << m.name << " " << what << " pixel " << i;
            } else if (m.cmp == SubLower) {
                // pixels that both leave (keyed, or outside the rectangle) stay as they were
                const bool kept = p[i] == b[i] && q[i] == b[i];
                ASSERT_TRUE(kept || fields_one_below((uint16_t)p[i], (uint16_t)q[i]))
                    << m.name << " " << what << " pixel " << i;
            } else if (m.cmp == AlphaLower2) {
                ASSERT_TRUE(fields_within_two((uint16_t)p[i], (uint16_t)q[i])) << m.name << " " << what << " pixel " << i;
            } else if (m.cmp == AlphaLower || m.cmp == FieldLower) {
                ASSERT_TRUE(fields_close((uint16_t)p[i], (uint16_t)q[i])) << m.name << " " << what << " pixel " << i;
            } else if (m.cmp == Colour32 && !plain.s.alphachannel) {
                ASSERT_EQ(p[i] & 0x00FFFFFFu, q[i] & 0x00FFFFFFu) << m.name << " " << what << " pixel " << i;
            } else {
                ASSERT_EQ(p[i], q[i]) << m.name << " " << what << " pixel " << i;
            }
        }
    }

    template <class P>
    void run_draw(const Member &m)
    {
        const int alphas_plain[] = {255};
        const int alphas_alpha[] = {0, 1, 77, 128, 254};
        const int *alphas = global_alpha(m) ? alphas_alpha : alphas_plain;
        const int n_alpha = global_alpha(m) ? 5 : 1;
        for (int w = 1; w <= 17; ++w)
            for (int h = 1; h <= 3; ++h)
                for (int mirror = 0; mirror < 4; ++mirror)
                    for (int ai = 0; ai < n_alpha; ++ai)
                    for (int achn = 0; achn <= (m.cmp == Colour32); ++achn) {
                        const int flags = m.column_flags | mirror, alpha = alphas[ai];
                        Surface s(w, h, m.bpp), before(w + 3, h + 2, m.bpp);
                        scatter<P>(s, 1000u * w + 10u * h + mirror);
                        scatter<P>(before, 7u * w + h, 1000);
                        before.s.alphachannel = (uint8_t)achn;
                        Surface plain = before, mmx = before;
                        plain.s.data = plain.pixels.data();
                        mmx.s.data = mmx.pixels.data();
                        const std::string what = "w " + std::to_string(w) + " h " + std::to_string(h) +
                                                 " flags " + std::to_string(flags) + " alpha " +
                                                 std::to_string(alpha);
                        set_draw(s, plain, 3, 2, flags, alpha);
                        (*m.plain_cell)();
                        set_draw(s, mmx, 3, 2, flags, alpha);
                        m.mmx();
                        ASSERT_TRUE(x87_works()) << m.name;
                        compare<P>(m, plain, mmx, before, alpha, what);
                        if (HasFatalFailure()) return;
                        if (m.model && !(alpha == 0 && global_alpha(m))) {
                            std::vector<P> at;
                            std::vector<bool> in;
                            source_map<P>(before, [&](Surface &d) { set_draw(s, d, 3, 2, flags & 3, alpha); copy_loop<P>(false)(); },
                                          at, in);
                            check_model<P>(m, mmx, before, at, in, global_alpha(m) ? alpha : 255, what);
                            if (HasFatalFailure()) return;
                        }
                    }
    }

    template <class P>
    void run_tile(const Member &m)
    {
        struct Src {
            int w, h;
        } const sources[] = {{1, 1}, {4, 1}, {5, 2}, {8, 3}, {9, 2}, {17, 3}};
        const int alpha = global_alpha(m) ? 128 : 255;
        for (const Src &sz : sources)
            for (int w = 1; w <= 18; ++w)
                for (int h : {1, 4})
                    for (int sx : {0, sz.w / 2, sz.w - 1})
                        for (int sy : {0, sz.h - 1})
                        for (int achn = 0; achn <= (m.cmp == Colour32); ++achn) {
                            const int tw = w == 18 ? 40 : w;
                            Surface s(sz.w, sz.h, m.bpp), before(tw + 2, h + 1, m.bpp);
                            scatter<P>(s, 31u * sz.w + 7u * sz.h + sx);
                            scatter<P>(before, 3u * tw + h, 1000);
                            before.s.alphachannel = (uint8_t)achn;
                            Surface plain = before, mmx = before;
                            plain.s.data = plain.pixels.data();
                            mmx.s.data = mmx.pixels.data();
                            set_tile(s, plain, 2, 1, tw, h, sx, sy, alpha);
                            (*m.plain_cell)();
                            set_tile(s, mmx, 2, 1, tw, h, sx, sy, alpha);
                            m.mmx();
                            ASSERT_TRUE(x87_works()) << m.name;
                            const std::string what = "source " + std::to_string(sz.w) + "x" +
                                                     std::to_string(sz.h) + " region " + std::to_string(tw) +
                                                     "x" + std::to_string(h) + " from " + std::to_string(sx) +
                                                     "," + std::to_string(sy);
                            compare<P>(m, plain, mmx, before, alpha, what);
                            if (HasFatalFailure()) return;
                            if (m.model) {
                                std::vector<P> at;
                                std::vector<bool> in;
                                source_map<P>(before, [&](Surface &d) { set_tile(s, d, 2, 1, tw, h, sx, sy, alpha); copy_loop<P>(true)(); },
                                              at, in);
                                check_model<P>(m, mmx, before, at, in, global_alpha(m) ? alpha : 255, what);
                                if (HasFatalFailure()) return;
                            }
                        }
    }
};

} // namespace mmxtest

#endif
