/*
 * MMX members of the grey-scale and the channel scales (16 bits, global
 * alpha): the grey level of each source pixel is computed in the elements,
 * put into the fields the mode names (0 into the others) and each
 * destination field moves toward its target by the global alpha.
 *
 * Grey level, per element: every field widened to 8 bits by a shift, plus
 * one, times its weight (76 red, 150 green, 29 blue), shifted right by 8
 * (logical), the three terms summed: Y = 0..249.  The 5-bit grey is Y >> 3,
 * the 6-bit grey Y >> 2 (white gives 31, 62, 31).  The largest product,
 * 253 * 150, fits an unsigned 16-bit element.  This Y is never below the
 * plain loops' table grey and at most 3 above it, so a 5- or 6-bit grey can
 * be one step higher.
 */
#include "mmx.h"

#include "mmx_loops.h"

using namespace kvzmmx;

namespace {

/* The fields a mode fills. */
enum : int { CH_R = 4, CH_G = 2, CH_B = 1 };

/* d + (((t - d) * alpha) >> 8) per field, t the mode's grey target. */
template <int Ch>
struct GreyScaleOp16 : AlphaMix16 {
    const __m64 one = _mm_set1_pi16(1), w_r = _mm_set1_pi16(76), w_g = _mm_set1_pi16(150),
                w_b = _mm_set1_pi16(29), m5 = _mm_set1_pi16(0x001F), m6 = _mm_set1_pi16(0x003F);

    /* ((c8 + 1) * w) >> 8, logical: the product may pass 32767. */
    __m64 term(__m64 c8, __m64 w) const { return _mm_srli_pi16(_mm_mullo_pi16(_mm_add_pi16(c8, one), w), 8); }

    __m64 operator()(__m64 s, __m64 d) const
    {
        const __m64 r8 = _mm_slli_pi16(_mm_srli_pi16(s, 11), 3);
        const __m64 g8 = _mm_slli_pi16(_mm_and_si64(_mm_srli_pi16(s, 5), m6), 2);
        const __m64 b8 = _mm_slli_pi16(_mm_and_si64(s, m5), 3);
        const __m64 y = _mm_add_pi16(_mm_add_pi16(term(r8, w_r), term(g8, w_g)), term(b8, w_b));
        const __m64 y5 = _mm_srli_pi16(y, 3), y6 = _mm_srli_pi16(y, 2), z = _mm_setzero_si64();
        const Fields565 c = split565(d);
        return join565(field((Ch & CH_R) ? y5 : z, c.r), field((Ch & CH_G) ? y6 : z, c.g),
                       field((Ch & CH_B) ? y5 : z, c.b));
    }
};

using GreyOp = GreyScaleOp16<CH_R | CH_G | CH_B>;
using RScaleOp = GreyScaleOp16<CH_R>;
using GScaleOp = GreyScaleOp16<CH_G>;
using BScaleOp = GreyScaleOp16<CH_B>;
using RGScaleOp = GreyScaleOp16<CH_R | CH_G>;
using RBScaleOp = GreyScaleOp16<CH_R | CH_B>;
using GBScaleOp = GreyScaleOp16<CH_G | CH_B>;

} // namespace

void draw_16to16_normal_alphagrayscale_mmx(void) { draw_rows<true, uint16_t, GreyOp>(); }
void draw_16to16_nokey_alphagrayscale_mmx(void) { draw_rows<false, uint16_t, GreyOp>(); }
void tile_16to16_nokey_alphagrayscale_mmx(void) { tile_rows<false, uint16_t, GreyOp>(); }
void draw_16to16_normal_alpharscale_mmx(void) { draw_rows<true, uint16_t, RScaleOp>(); }
void draw_16to16_nokey_alpharscale_mmx(void) { draw_rows<false, uint16_t, RScaleOp>(); }
void tile_16to16_nokey_alpharscale_mmx(void) { tile_rows<false, uint16_t, RScaleOp>(); }
void draw_16to16_normal_alphagscale_mmx(void) { draw_rows<true, uint16_t, GScaleOp>(); }
void draw_16to16_nokey_alphagscale_mmx(void) { draw_rows<false, uint16_t, GScaleOp>(); }
void tile_16to16_nokey_alphagscale_mmx(void) { tile_rows<false, uint16_t, GScaleOp>(); }
void draw_16to16_normal_alphabscale_mmx(void) { draw_rows<true, uint16_t, BScaleOp>(); }
void draw_16to16_nokey_alphabscale_mmx(void) { draw_rows<false, uint16_t, BScaleOp>(); }
void tile_16to16_nokey_alphabscale_mmx(void) { tile_rows<false, uint16_t, BScaleOp>(); }
void draw_16to16_normal_alphargscale_mmx(void) { draw_rows<true, uint16_t, RGScaleOp>(); }
void draw_16to16_nokey_alphargscale_mmx(void) { draw_rows<false, uint16_t, RGScaleOp>(); }
void tile_16to16_nokey_alphargscale_mmx(void) { tile_rows<false, uint16_t, RGScaleOp>(); }
void draw_16to16_normal_alpharbscale_mmx(void) { draw_rows<true, uint16_t, RBScaleOp>(); }
void draw_16to16_nokey_alpharbscale_mmx(void) { draw_rows<false, uint16_t, RBScaleOp>(); }
void tile_16to16_nokey_alpharbscale_mmx(void) { tile_rows<false, uint16_t, RBScaleOp>(); }
void draw_16to16_normal_alphagbscale_mmx(void) { draw_rows<true, uint16_t, GBScaleOp>(); }
void draw_16to16_nokey_alphagbscale_mmx(void) { draw_rows<false, uint16_t, GBScaleOp>(); }
void tile_16to16_nokey_alphagbscale_mmx(void) { tile_rows<false, uint16_t, GBScaleOp>(); }
