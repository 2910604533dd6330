/*
 * MMX members of the arithmetic blends (additive, subtractive, multiply,
 * average, screen) and of the logical ones (and, or, xor): one pixel
 * operation each over the loop frame.  At 16 bits the fields are split and
 * combined in their own elements; the 32-bit additive blend is one
 * saturating byte add per 64-bit word.
 */
#include "mmx.h"

#include "mmx_loops.h"

using namespace kvzmmx;

namespace {

/* The fields of four RGB565 pixels moved to the top of the low byte of
 * their element (red and blue << 3, green << 2), and back. */
struct Bytes565 {
    __m64 r, g, b;
};
static inline Bytes565 to_bytes(__m64 v, __m64 m8, __m64 m8g)
{
    return {_mm_and_si64(_mm_srli_pi16(v, 8), m8), _mm_and_si64(_mm_srli_pi16(v, 3), m8g),
            _mm_and_si64(_mm_slli_pi16(v, 3), m8)};
}
static inline __m64 from_bytes(__m64 r, __m64 g, __m64 b)
{
    const __m64 hr = _mm_slli_pi16(_mm_srli_pi16(r, 3), 11), hg = _mm_slli_pi16(_mm_srli_pi16(g, 2), 5);
    return _mm_or_si64(_mm_or_si64(hr, hg), _mm_srli_pi16(b, 3));
}

/* min(max, s + d) per field, by a saturating byte add at the top of each
 * element's low byte. */
struct AddOp16 {
    const __m64 m8 = _mm_set1_pi16(0x00F8), m8g = _mm_set1_pi16(0x00FC);
    __m64 operator()(__m64 s, __m64 d) const
    {
        const Bytes565 a = to_bytes(s, m8, m8g), c = to_bytes(d, m8, m8g);
        return from_bytes(_mm_adds_pu8(a.r, c.r), _mm_adds_pu8(a.g, c.g), _mm_adds_pu8(a.b, c.b));
    }
};

/* The additive blend's own global-alpha scheme: on the fields widened to
 * bytes, t = sat(s8 + d8), d8 + (((t - d8) * alpha) >> 8), narrowed again.
 * t >= d8 and the product is at most 255 * 254, so it is an unsigned
 * 16-bit value and every shift is logical. */
struct AlphaAddOp16 {
    const __m64 m8 = _mm_set1_pi16(0x00F8), m8g = _mm_set1_pi16(0x00FC);
    const __m64 a = _mm_set1_pi16((short)(blt_alpha & 0xFFFF));
    __m64 mix(__m64 s8, __m64 d8) const
    {
        const __m64 t = _mm_adds_pu8(s8, d8);
        return _mm_add_pi16(d8, _mm_srli_pi16(_mm_mullo_pi16(_mm_sub_pi16(t, d8), a), 8));
    }
    __m64 operator()(__m64 s, __m64 d) const
    {
        const Bytes565 x = to_bytes(s, m8, m8g), y = to_bytes(d, m8, m8g);
        return from_bytes(mix(x.r, y.r), mix(x.g, y.g), mix(x.b, y.b));
    }
};

/* max(0, s + d - 32) for red and blue, max(0, s + d - 64) for green: one
 * below the plain loop's max(0, s + d - max) wherever the sum exceeds max. */
struct SubOp16 {
    const __m64 o5 = _mm_set1_pi16(0x0020), o6 = _mm_set1_pi16(0x0040);
    static __m64 f(__m64 s, __m64 d, __m64 o) { return _mm_subs_pu16(_mm_adds_pu16(s, d), o); }
    __m64 operator()(__m64 s, __m64 d) const
    {
        const Fields565 x = split565(s), y = split565(d);
        return join565(f(x.r, y.r, o5), f(x.g, y.g, o6), f(x.b, y.b, o5));
    }
};

/* (s * d) >> bits: the plain loop divides by max, so a field is its value
 * or one lower (31 * 31 gives 30). */
struct Mul {
    static __m64 f(__m64 s, __m64 d, __m64, int k) { return _mm_srli_pi16(_mm_mullo_pi16(s, d), k); }
};
/* (s + d) >> 1 */
struct Avg {
    static __m64 f(__m64 s, __m64 d, __m64, int) { return _mm_srli_pi16(_mm_add_pi16(s, d), 1); }
};
/* max - (((max - s) * (max - d)) >> bits) */
struct Screen {
    static __m64 f(__m64 s, __m64 d, __m64 m, int k)
    {
        return _mm_sub_pi16(m, _mm_srli_pi16(_mm_mullo_pi16(_mm_sub_pi16(m, s), _mm_sub_pi16(m, d)), k));
    }
};
using MulOp16 = FieldOp16<Mul>;
using AvgOp16 = FieldOp16<Avg>;
using ScreenOp16 = FieldOp16<Screen>;

/* Bit by bit, destination AND, OR or XOR source. */
struct AndOp {
    __m64 operator()(__m64 s, __m64 d) const { return _mm_and_si64(d, s); }
};
struct OrOp {
    __m64 operator()(__m64 s, __m64 d) const { return _mm_or_si64(d, s); }
};
struct XorOp {
    __m64 operator()(__m64 s, __m64 d) const { return _mm_xor_si64(d, s); }
};

/* 32 bits: the saturated sum of every byte; a destination with an alpha
 * channel keeps its alpha byte, one without takes the sum of the top bytes
 * too (it carries no meaning there). */
struct AddOp32 {
    const __m64 top = dst->alphachannel ? _mm_set1_pi32((int)0xFF000000u) : _mm_setzero_si64();
    __m64 operator()(__m64 s, __m64 d) const { return sel(top, d, _mm_adds_pu8(s, d)); }
};

} // namespace

/* A zero source leaves the destination under the additive, OR and XOR
 * operations, so their one member serves every column without a key. */
void draw_32to32_normalnokey_additiveblend_mmx(void) { draw_rows<true, uint32_t, AddOp32>(); }
void tile_32to32_normalnokey_additiveblend_mmx(void) { tile_rows<false, uint32_t, AddOp32>(); }
void draw_16to16_normalnokey_additiveblend_mmx(void) { draw_rows<false, uint16_t, AddOp16>(); }
void draw_16to16_normalnokey_alphaadditiveblend_mmx(void) { draw_rows<false, uint16_t, AlphaAddOp16>(); }
void draw_16to16_normal_subtractiveblend_mmx(void) { draw_rows<true, uint16_t, SubOp16>(); }
void draw_16to16_nokey_subtractiveblend_mmx(void) { draw_rows<false, uint16_t, SubOp16>(); }
void tile_16to16_nokey_subtractiveblend_mmx(void) { tile_rows<false, uint16_t, SubOp16>(); }

void draw_16to16_normal_multiplyblend_mmx(void) { draw_rows<true, uint16_t, MulOp16>(); }
void draw_16to16_nokey_multiplyblend_mmx(void) { draw_rows<false, uint16_t, MulOp16>(); }
void tile_16to16_nokey_multiplyblend_mmx(void) { tile_rows<false, uint16_t, MulOp16>(); }
void draw_16to16_normal_alphasubtractiveblend_mmx(void) { draw_rows<true, uint16_t, AlphaOp16<SubOp16>>(); }
void draw_16to16_nokey_alphasubtractiveblend_mmx(void) { draw_rows<false, uint16_t, AlphaOp16<SubOp16>>(); }
void tile_16to16_nokey_alphasubtractiveblend_mmx(void) { tile_rows<false, uint16_t, AlphaOp16<SubOp16>>(); }
void draw_16to16_normal_alphamultiplyblend_mmx(void) { draw_rows<true, uint16_t, AlphaOp16<MulOp16>>(); }
void draw_16to16_nokey_alphamultiplyblend_mmx(void) { draw_rows<false, uint16_t, AlphaOp16<MulOp16>>(); }
void tile_16to16_nokey_alphamultiplyblend_mmx(void) { tile_rows<false, uint16_t, AlphaOp16<MulOp16>>(); }
void tile_16to16_nokey_averageblend_mmx(void) { tile_rows<false, uint16_t, AvgOp16>(); }
void draw_16to16_normal_alphaaverageblend_mmx(void) { draw_rows<true, uint16_t, AlphaOp16<AvgOp16>>(); }
void draw_16to16_nokey_alphaaverageblend_mmx(void) { draw_rows<false, uint16_t, AlphaOp16<AvgOp16>>(); }
void tile_16to16_nokey_alphaaverageblend_mmx(void) { tile_rows<false, uint16_t, AlphaOp16<AvgOp16>>(); }
void draw_16to16_normal_alphascreenblend_mmx(void) { draw_rows<true, uint16_t, AlphaOp16<ScreenOp16>>(); }
void draw_16to16_nokey_alphascreenblend_mmx(void) { draw_rows<false, uint16_t, AlphaOp16<ScreenOp16>>(); }
void tile_16to16_nokey_alphascreenblend_mmx(void) { tile_rows<false, uint16_t, AlphaOp16<ScreenOp16>>(); }

void draw_16to16_normal_andblend_mmx(void) { draw_rows<true, uint16_t, AndOp>(); }
void draw_16to16_nokey_andblend_mmx(void) { draw_rows<false, uint16_t, AndOp>(); }
void draw_16to16_normal_alphaandblend_mmx(void) { draw_rows<true, uint16_t, AlphaOp16<AndOp>>(); }
void draw_16to16_nokey_alphaandblend_mmx(void) { draw_rows<false, uint16_t, AlphaOp16<AndOp>>(); }
void tile_16to16_nokey_alphaandblend_mmx(void) { tile_rows<false, uint16_t, AlphaOp16<AndOp>>(); }
void draw_16to16_normalnokey_orblend_mmx(void) { draw_rows<false, uint16_t, OrOp>(); }
void draw_16to16_normal_alphaorblend_mmx(void) { draw_rows<false, uint16_t, AlphaOp16<OrOp>>(); }
void draw_16to16_normalnokey_xorblend_mmx(void) { draw_rows<false, uint16_t, XorOp>(); }
void draw_16to16_normal_alphaxorblend_mmx(void) { draw_rows<false, uint16_t, AlphaOp16<XorOp>>(); }
