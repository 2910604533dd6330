/*
 * MMX members of the channel blends and tint (rows 18 to 23 and 41), four
 * RGB565 pixels per operation.
 *
 * A channel blend keeps the fields named by K from the destination and
 * takes the others from the source; with a global alpha those others move
 * from the destination toward the source by d + (((s - d) * alpha) >> 8).
 * The tint moves every field of the source toward the tint colour by
 * c + (((t - c) * intensity) >> 8), then with a global alpha mixes that
 * into the destination the same way.  The shift rounds toward minus
 * infinity where the plain loops' tables round toward zero, so a mixed
 * field is the plain one or one lower (intensity 255 stops one short of a
 * tint field above the source's: 30 for 31 over 0).
 *
 * The tint colour is taken in its RGB565 fields (red and blue 5 bits,
 * green 6), whatever bits beyond them the caller left in tintR, tintG and
 * tintB, as the plain family's set-up does: an unmasked field would mix
 * outside its width and spill into its neighbour.
 */
#include "mmx.h"

#include "mmx_loops.h"

using namespace kvzmmx;
using kvzblit::blt_intensity;
using kvzblit::tintR;
using kvzblit::tintG;
using kvzblit::tintB;

namespace {

/* y + (((x - y) * k) >> 8) per signed 16-bit element; |x - y| <= 63 and
 * k <= 255, so the product fits. */
static inline __m64 mix(__m64 x, __m64 y, __m64 k)
{
    return _mm_add_pi16(y, _mm_srai_pi16(_mm_mullo_pi16(_mm_sub_pi16(x, y), k), 8));
}

static inline __m64 repeat16(int v) { return _mm_set1_pi16((short)(v & 0xFFFF)); }

/* (d AND K) OR (s AND NOT K). */
template <uint16_t K>
struct ChannelOp16 {
    const __m64 k = repeat16(K), s_mask = repeat16(0xFFFF & ~K);
    __m64 operator()(__m64 s, __m64 d) const { return _mm_or_si64(_mm_and_si64(d, k), _mm_and_si64(s, s_mask)); }
};

/* The fields outside K mixed from the destination toward the source by the
 * global alpha; the fields of K are the destination's. */
template <uint16_t K>
struct AlphaChannelOp16 {
    static constexpr bool R = !(K & 0xF800), G = !(K & 0x07E0), B = !(K & 0x001F);
    const __m64 k = repeat16(K), m6 = repeat16(0x003F), m5 = repeat16(0x001F);
    const __m64 a = repeat16(kvzblit::blt_alpha);
    __m64 operator()(__m64 s, __m64 d) const
    {
        __m64 r = _mm_and_si64(d, k);
        if constexpr (R) r = _mm_or_si64(r, _mm_slli_pi16(mix(_mm_srli_pi16(s, 11), _mm_srli_pi16(d, 11), a), 11));
        if constexpr (G) {
            const __m64 g = mix(_mm_and_si64(_mm_srli_pi16(s, 5), m6), _mm_and_si64(_mm_srli_pi16(d, 5), m6), a);
            r = _mm_or_si64(r, _mm_slli_pi16(g, 5));
        }
        if constexpr (B) r = _mm_or_si64(r, mix(_mm_and_si64(s, m5), _mm_and_si64(d, m5), a));
        return r;
    }
};

/* The source's fields moved toward the tint colour by the intensity. */
struct TintOp16 {
    const __m64 i = repeat16(blt_intensity);
    const __m64 tr = repeat16(tintR & 0x1F), tg = repeat16(tintG & 0x3F), tb = repeat16(tintB & 0x1F);
    Fields565 tinted(__m64 s) const
    {
        const Fields565 f = split565(s);
        return {mix(tr, f.r, i), mix(tg, f.g, i), mix(tb, f.b, i)};
    }
    __m64 operator()(__m64 s, __m64) const
    {
        const Fields565 t = tinted(s);
        return join565(t.r, t.g, t.b);
    }
};

/* The tinted source mixed into the destination by the global alpha. */
struct AlphaTintOp16 : AlphaMix16 {
    const TintOp16 t{};
    __m64 operator()(__m64 s, __m64 d) const { return mix(t.tinted(s), split565(d)); }
};

using R = ChannelOp16<0xF800>;
using G = ChannelOp16<0x07E0>;
using B = ChannelOp16<0x001F>;
using RG = ChannelOp16<0xFFE0>;
using RB = ChannelOp16<0xF81F>;
using GB = ChannelOp16<0x07FF>;
using AR = AlphaChannelOp16<0xF800>;
using AG = AlphaChannelOp16<0x07E0>;
using AB = AlphaChannelOp16<0x001F>;
using ARG = AlphaChannelOp16<0xFFE0>;
using ARB = AlphaChannelOp16<0xF81F>;
using AGB = AlphaChannelOp16<0x07FF>;

} // namespace

void draw_16to16_normal_rblend_mmx(void) { draw_rows<true, uint16_t, R>(); }
void draw_16to16_normal_gblend_mmx(void) { draw_rows<true, uint16_t, G>(); }
void draw_16to16_normal_bblend_mmx(void) { draw_rows<true, uint16_t, B>(); }
void draw_16to16_normal_rgblend_mmx(void) { draw_rows<true, uint16_t, RG>(); }
void draw_16to16_normal_rbblend_mmx(void) { draw_rows<true, uint16_t, RB>(); }
void draw_16to16_normal_gbblend_mmx(void) { draw_rows<true, uint16_t, GB>(); }
void draw_16to16_normal_tint_mmx(void) { draw_rows<true, uint16_t, TintOp16>(); }
void draw_16to16_nokey_tint_mmx(void) { draw_rows<false, uint16_t, TintOp16>(); }

void draw_16to16_normal_alpharblend_mmx(void) { draw_rows<true, uint16_t, AR>(); }
void draw_16to16_nokey_alpharblend_mmx(void) { draw_rows<false, uint16_t, AR>(); }
void draw_16to16_normal_alphagblend_mmx(void) { draw_rows<true, uint16_t, AG>(); }
void draw_16to16_nokey_alphagblend_mmx(void) { draw_rows<false, uint16_t, AG>(); }
void draw_16to16_normal_alphabblend_mmx(void) { draw_rows<true, uint16_t, AB>(); }
void draw_16to16_nokey_alphabblend_mmx(void) { draw_rows<false, uint16_t, AB>(); }
void draw_16to16_normal_alphargblend_mmx(void) { draw_rows<true, uint16_t, ARG>(); }
void draw_16to16_nokey_alphargblend_mmx(void) { draw_rows<false, uint16_t, ARG>(); }
void draw_16to16_normal_alpharbblend_mmx(void) { draw_rows<true, uint16_t, ARB>(); }
void draw_16to16_nokey_alpharbblend_mmx(void) { draw_rows<false, uint16_t, ARB>(); }
void draw_16to16_normal_alphagbblend_mmx(void) { draw_rows<true, uint16_t, AGB>(); }
void draw_16to16_nokey_alphagbblend_mmx(void) { draw_rows<false, uint16_t, AGB>(); }
void draw_16to16_normal_alphatint_mmx(void) { draw_rows<true, uint16_t, AlphaTintOp16>(); }
void draw_16to16_nokey_alphatint_mmx(void) { draw_rows<false, uint16_t, AlphaTintOp16>(); }

void tile_16to16_nokey_rblend_mmx(void) { tile_rows<false, uint16_t, R>(); }
void tile_16to16_nokey_gblend_mmx(void) { tile_rows<false, uint16_t, G>(); }
void tile_16to16_nokey_bblend_mmx(void) { tile_rows<false, uint16_t, B>(); }
void tile_16to16_nokey_rgblend_mmx(void) { tile_rows<false, uint16_t, RG>(); }
void tile_16to16_nokey_rbblend_mmx(void) { tile_rows<false, uint16_t, RB>(); }
void tile_16to16_nokey_gbblend_mmx(void) { tile_rows<false, uint16_t, GB>(); }
void tile_16to16_nokey_tint_mmx(void) { tile_rows<false, uint16_t, TintOp16>(); }

void tile_16to16_nokey_alpharblend_mmx(void) { tile_rows<false, uint16_t, AR>(); }
void tile_16to16_nokey_alphagblend_mmx(void) { tile_rows<false, uint16_t, AG>(); }
void tile_16to16_nokey_alphabblend_mmx(void) { tile_rows<false, uint16_t, AB>(); }
void tile_16to16_nokey_alphatint_mmx(void) { tile_rows<false, uint16_t, AlphaTintOp16>(); }
