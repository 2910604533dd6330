/*
 * MMX members of the inverts (whole pixel, one channel, two channels):
 * the source pixel with some RGB565 fields complemented, written as it is
 * or blended into the destination by the global alpha.  The modes differ
 * only in the mask M of the complemented bits.  The colour key is the
 * frame's and tests the source before inversion, so a source pixel whose
 * inverted form is 0 is still written, and a keyed source 0 never blends.
 */
#include "mmx.h"

#include "mmx_loops.h"

using namespace kvzmmx;

namespace {

constexpr uint16_t kRGB = 0xFFFF, kR = 0xF800, kG = 0x07E0, kB = 0x001F;
constexpr uint16_t kRG = 0xFFE0, kRB = 0xF81F, kGB = 0x07FF;

/* (NOT s AND M) OR (s AND NOT M), that is s XOR M; the whole-pixel invert
 * is NOT s alone.  Both masks stay in registers for the call. */
template <uint16_t M>
struct InvertOp {
    const __m64 inv = _mm_set1_pi16((short)M), keep = _mm_set1_pi16((short)(uint16_t)~M);
    __m64 operator()(__m64 s, __m64) const
    {
        if constexpr (M == kRGB) return _mm_andnot_si64(s, inv);
        else return _mm_or_si64(_mm_andnot_si64(s, inv), _mm_and_si64(s, keep));
    }
};

/* The inverted pixel blended by the global alpha: the whole-pixel invert
 * complements before the field split, the others complement each chosen
 * field after it ((NOT field) AND its field mask: 31 - red, 63 - green,
 * 31 - blue). */
template <uint16_t M>
struct AlphaInvertOp : AlphaMix16 {
    const __m64 ones = _mm_set1_pi16(-1), m5 = _mm_set1_pi16(0x001F), m6 = _mm_set1_pi16(0x003F);
    __m64 operator()(__m64 s, __m64 d) const
    {
        Fields565 x;
        if constexpr (M == kRGB) {
            x = split565(_mm_andnot_si64(s, ones));
        } else {
            x = split565(s);
            if constexpr ((M & 0xF800) != 0) x.r = _mm_andnot_si64(x.r, m5);
            if constexpr ((M & 0x07E0) != 0) x.g = _mm_andnot_si64(x.g, m6);
            if constexpr ((M & 0x001F) != 0) x.b = _mm_andnot_si64(x.b, m5);
        }
        return mix(x, split565(d));
    }
};

} // namespace

/* The whole-pixel invert without key keeps the plain draw member. */
void draw_16to16_normal_invert_mmx(void) { draw_rows<true, uint16_t, InvertOp<kRGB>>(); }
void draw_16to16_normal_alphainvert_mmx(void) { draw_rows<true, uint16_t, AlphaInvertOp<kRGB>>(); }
void draw_16to16_nokey_alphainvert_mmx(void) { draw_rows<false, uint16_t, AlphaInvertOp<kRGB>>(); }
void tile_16to16_nokey_invert_mmx(void) { tile_rows<false, uint16_t, InvertOp<kRGB>>(); }
void tile_16to16_nokey_alphainvert_mmx(void) { tile_rows<false, uint16_t, AlphaInvertOp<kRGB>>(); }

void draw_16to16_normal_rinvert_mmx(void) { draw_rows<true, uint16_t, InvertOp<kR>>(); }
void draw_16to16_nokey_rinvert_mmx(void) { draw_rows<false, uint16_t, InvertOp<kR>>(); }
void draw_16to16_normal_alpharinvert_mmx(void) { draw_rows<true, uint16_t, AlphaInvertOp<kR>>(); }
void draw_16to16_nokey_alpharinvert_mmx(void) { draw_rows<false, uint16_t, AlphaInvertOp<kR>>(); }
void tile_16to16_nokey_rinvert_mmx(void) { tile_rows<false, uint16_t, InvertOp<kR>>(); }
void tile_16to16_nokey_alpharinvert_mmx(void) { tile_rows<false, uint16_t, AlphaInvertOp<kR>>(); }

void draw_16to16_normal_ginvert_mmx(void) { draw_rows<true, uint16_t, InvertOp<kG>>(); }
void draw_16to16_nokey_ginvert_mmx(void) { draw_rows<false, uint16_t, InvertOp<kG>>(); }
void draw_16to16_normal_alphaginvert_mmx(void) { draw_rows<true, uint16_t, AlphaInvertOp<kG>>(); }
void draw_16to16_nokey_alphaginvert_mmx(void) { draw_rows<false, uint16_t, AlphaInvertOp<kG>>(); }
void tile_16to16_nokey_ginvert_mmx(void) { tile_rows<false, uint16_t, InvertOp<kG>>(); }
void tile_16to16_nokey_alphaginvert_mmx(void) { tile_rows<false, uint16_t, AlphaInvertOp<kG>>(); }

void draw_16to16_normal_binvert_mmx(void) { draw_rows<true, uint16_t, InvertOp<kB>>(); }
void draw_16to16_nokey_binvert_mmx(void) { draw_rows<false, uint16_t, InvertOp<kB>>(); }
void draw_16to16_normal_alphabinvert_mmx(void) { draw_rows<true, uint16_t, AlphaInvertOp<kB>>(); }
void draw_16to16_nokey_alphabinvert_mmx(void) { draw_rows<false, uint16_t, AlphaInvertOp<kB>>(); }
void tile_16to16_nokey_binvert_mmx(void) { tile_rows<false, uint16_t, InvertOp<kB>>(); }
void tile_16to16_nokey_alphabinvert_mmx(void) { tile_rows<false, uint16_t, AlphaInvertOp<kB>>(); }

void draw_16to16_normal_rginvert_mmx(void) { draw_rows<true, uint16_t, InvertOp<kRG>>(); }
void draw_16to16_nokey_rginvert_mmx(void) { draw_rows<false, uint16_t, InvertOp<kRG>>(); }
void draw_16to16_normal_alpharginvert_mmx(void) { draw_rows<true, uint16_t, AlphaInvertOp<kRG>>(); }
void draw_16to16_nokey_alpharginvert_mmx(void) { draw_rows<false, uint16_t, AlphaInvertOp<kRG>>(); }
void tile_16to16_nokey_rginvert_mmx(void) { tile_rows<false, uint16_t, InvertOp<kRG>>(); }
void tile_16to16_nokey_alpharginvert_mmx(void) { tile_rows<false, uint16_t, AlphaInvertOp<kRG>>(); }

void draw_16to16_normal_rbinvert_mmx(void) { draw_rows<true, uint16_t, InvertOp<kRB>>(); }
void draw_16to16_nokey_rbinvert_mmx(void) { draw_rows<false, uint16_t, InvertOp<kRB>>(); }
void draw_16to16_normal_alpharbinvert_mmx(void) { draw_rows<true, uint16_t, AlphaInvertOp<kRB>>(); }
void draw_16to16_nokey_alpharbinvert_mmx(void) { draw_rows<false, uint16_t, AlphaInvertOp<kRB>>(); }
void tile_16to16_nokey_rbinvert_mmx(void) { tile_rows<false, uint16_t, InvertOp<kRB>>(); }
void tile_16to16_nokey_alpharbinvert_mmx(void) { tile_rows<false, uint16_t, AlphaInvertOp<kRB>>(); }

void draw_16to16_normal_gbinvert_mmx(void) { draw_rows<true, uint16_t, InvertOp<kGB>>(); }
void draw_16to16_nokey_gbinvert_mmx(void) { draw_rows<false, uint16_t, InvertOp<kGB>>(); }
void draw_16to16_normal_alphagbinvert_mmx(void) { draw_rows<true, uint16_t, AlphaInvertOp<kGB>>(); }
void draw_16to16_nokey_alphagbinvert_mmx(void) { draw_rows<false, uint16_t, AlphaInvertOp<kGB>>(); }
void tile_16to16_nokey_gbinvert_mmx(void) { tile_rows<false, uint16_t, InvertOp<kGB>>(); }
void tile_16to16_nokey_alphagbinvert_mmx(void) { tile_rows<false, uint16_t, AlphaInvertOp<kGB>>(); }
