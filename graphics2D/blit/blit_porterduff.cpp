/*
 * Porter-Duff compositing (rows 1 and 4 to 12): source, destination-over,
 * source-in, destination-in, source-out, destination-out, source-atop,
 * destination-atop, clear and xor.
 *
 * One step per operator, a template over the pixel type and the variant:
 *   Plain     no global alpha, source without alpha channel (8, 16, 32 bits)
 *   Global    global alpha below 255 (16, 32 bits)
 *   Chn       32-bit source with alpha channel, weight e = sA
 *   GlobalChn both, weight e = floor(alpha * sA / 255)
 * At 32 bits px<true> is the rule for a destination with an alpha channel
 * (straight colour, alpha in the top byte), px<false> the one for a
 * destination without (colour only; where a weight below 255 applies, the
 * colour that survives is premultiplied and the top byte written 0).  At 8
 * and 16 bits, and at 32 bits without destination alpha, a pixel is empty
 * when its whole value is 0.
 *
 * Every product x * y / 255 (rounded down) is FX_alpha32_table[x][y] and
 * every un-premultiply 255 * p / a is FX_compositing32_table[p][a]; at 16
 * bits the rows FX_alpha16_tablep0 / tablep255 / tablep give the per-channel
 * products.  So each result is exact to those tables' rounding.
 */
#include "blit_family.h"

namespace kvzblit {

namespace {

enum Var { Plain, Global, Chn, GlobalChn };

/* ------------------------------------------------------------------ */
/* Channel helpers                                                     */
/* ------------------------------------------------------------------ */

inline uint32_t pack(uint32_t r, uint32_t g, uint32_t b) { return (r << 16) | (g << 8) | b; }

/* x * y / 255 rounded down */
inline uint32_t mul(uint32_t x, uint32_t y) { return FX_alpha32_table[x * 256 + y]; }
/* 255 * p / a rounded down, for 1 <= a and p <= a */
inline uint32_t unpre(uint32_t p, uint32_t a) { return FX_compositing32_table[p * 256 + a]; }

/* each colour byte c of p becomes T[c]; top byte 0 */
inline uint32_t map32(uint32_t p, const uint8_t *T)
{
    return pack(T[ch(p, 16)], T[ch(p, 8)], T[ch(p, 0)]);
}

/* each colour byte times e / 255; top byte 0 */
inline uint32_t premul32(uint32_t p, uint32_t e) { return map32(p, FX_alpha32_table + e * 256); }

/* each RGB565 channel c of p becomes T[c] */
inline uint16_t map16(uint32_t p, const uint8_t *T)
{
    return (uint16_t)((T[p >> 11] << 11) | (T[(p >> 5) & 63] << 5) | T[p & 31]);
}

/* each colour byte moves from s toward d by dA / 255 of the difference,
 * the step truncated toward zero; top byte 0 */
inline uint32_t toward32(uint32_t s, uint32_t d, uint32_t dA)
{
    uint32_t v = 0;
    for (int sh = 0; sh <= 16; sh += 8) {
        const uint32_t sc = ch(s, sh), dc = ch(d, sh);
        v |= (dc >= sc ? sc + mul(dc - sc, dA) : sc - mul(sc - dc, dA)) << sh;
    }
    return v;
}

/* per colour byte s_c * ks / 255 + d_c * kd / 255, each product rounded
 * down; top byte 0 */
inline uint32_t mix32(uint32_t s, uint32_t ks, uint32_t d, uint32_t kd)
{
    const uint8_t *S = FX_alpha32_table + ks * 256, *D = FX_alpha32_table + kd * 256;
    return pack(S[ch(s, 16)] + D[ch(d, 16)], S[ch(s, 8)] + D[ch(d, 8)], S[ch(s, 0)] + D[ch(d, 0)]);
}

/* Source of alpha e (1..255) drawn behind a destination of alpha dA
 * (0..254): alpha o = e + dA - e * dA / 255, colour
 * ((s_c * e / 255) * (255 - dA) / 255 + d_c * dA / 255) un-premultiplied
 * by o. */
inline uint32_t behind32(uint32_t s, uint32_t d, uint32_t e)
{
    const uint32_t dA = d >> 24;
    const uint32_t o = e + dA - mul(e, dA);
    const uint8_t *E = FX_alpha32_table + e * 256, *K = FX_alpha32_table + (255 - dA) * 256,
                  *A = FX_alpha32_table + dA * 256, *U = FX_compositing32_table + o;
    uint32_t v = o << 24;
    for (int sh = 0; sh <= 16; sh += 8) v |= (uint32_t)U[(K[E[ch(s, sh)]] + A[ch(d, sh)]) * 256] << sh;
    return v;
}

/* Xor of a source of alpha as (1..255) and a destination of alpha dA, not
 * both 255: alpha o = as + dA - 2 * (as * dA / 255), colour
 * ((s_c * as / 255) * (255 - dA) / 255 + (d_c * dA / 255) * (255 - as) / 255)
 * un-premultiplied by o. */
inline uint32_t xor32(uint32_t s, uint32_t d, uint32_t as)
{
    const uint32_t dA = d >> 24;
    const uint32_t o = as + dA - 2 * mul(as, dA);
    const uint8_t *S = FX_alpha32_table + as * 256, *KD = FX_alpha32_table + (255 - dA) * 256,
                  *A = FX_alpha32_table + dA * 256, *KS = FX_alpha32_table + (255 - as) * 256,
                  *U = FX_compositing32_table + o;
    uint32_t v = o << 24;
    for (int sh = 0; sh <= 16; sh += 8)
        v |= (uint32_t)U[(KD[S[ch(s, sh)]] + KS[A[ch(d, sh)]]) * 256] << sh;
    return v;
}

/* ------------------------------------------------------------------ */
/* Step base: the blit's weights, loaded once per call                 */
/* ------------------------------------------------------------------ */

template <class T, int V>
struct PdStep : StepBase<T, sizeof(T) == 4> {
    static_assert(sizeof(T) == 4 || V == Plain || (V == Global && sizeof(T) == 2), "variant of depth");
    const uint32_t a = (uint32_t)blt_alpha;
    const uint8_t *Tp = FX_alpha32_tablep;      /* alpha * c / 255 */
    const uint8_t *Tq = FX_alpha32_tablep255;   /* (255 - alpha) * c / 255 */
    const uint8_t *N16 = FX_alpha16_tablep0;    /* alpha * c / 255, 16-bit channels */
    const uint8_t *Q16 = FX_alpha16_tablep255;  /* (255 - alpha) * c / 255 */
    const int16_t *D16 = FX_alpha16_tablep;     /* alpha * k / 255 toward 0, k = -63..63 */

    /* the source's weight: its alpha, times the global alpha */
    uint32_t weight(uint32_t s) const
    {
        if constexpr (V == Chn) return s >> 24;
        else if constexpr (V == GlobalChn) return Tp[s >> 24];
        else if constexpr (V == Global) return a;
        else return 255;
    }
};

/* ------------------------------------------------------------------ */
/* Operators                                                           */
/* ------------------------------------------------------------------ */

/* Source: the source replaces the destination, 0 included. */
template <class T, int V>
struct Src : PdStep<T, V> {
    static constexpr bool row_copy = V == Plain;
    template <bool A>
    void px(T s, T *d) const
    {
        if constexpr (sizeof(T) < 4) {
            if constexpr (V == Plain) *d = s;
            else *d = s ? map16(s, this->N16) : 0;
        } else if constexpr (V == Plain) {
            *d = A ? (s ? s | 0xFF000000u : 0) : s;
        } else if constexpr (V == Chn) {
            *d = A ? s : premul32(s, s >> 24);
        } else {
            /* the weight is below 255 here: global alpha is */
            const uint32_t e = this->weight(s);
            if (e == 0 || (V == Global && s == 0)) *d = 0;
            else if (A) *d = (e << 24) | (s & 0x00FFFFFFu);
            else *d = V == Global ? map32(s, this->Tp) : premul32(s, e);
        }
    }
};

/* Destination over: the source shows only where the destination is empty
 * (or, with an alpha channel, through its transparency). */
template <class T, int V>
struct DstOver : PdStep<T, V> {
    template <bool A>
    void px(T s, T *d) const
    {
        const T dv = *d;
        if constexpr (sizeof(T) < 4) {
            if (dv) return;
            if constexpr (V == Plain) *d = s;
            else if (s) *d = map16(s, this->N16);
        } else if constexpr (V == Plain) {
            if (A) {
                const uint32_t dA = dv >> 24;
                if (s && dA != 255) *d = 0xFF000000u | toward32(s, dv, dA);
            } else if (!dv) {
                *d = s;
            }
        } else {
            const uint32_t e = this->weight(s);
            if (e == 0 || (V == Global && s == 0)) return;
            if (A) {
                if ((dv >> 24) != 255) *d = behind32(s, dv, e);
            } else if (!dv) {
                *d = V == Global ? map32(s, this->Tp) : premul32(s, e);
            }
        }
    }
};

/* Source in: the source where the destination is present; the alpha
 * written over an alpha channel is weight * dA / 255. */
template <class T, int V>
struct SrcIn : PdStep<T, V> {
    template <bool A>
    void px(T s, T *d) const
    {
        const T dv = *d;
        if constexpr (sizeof(T) < 4) {
            if constexpr (V == Plain) *d = dv ? s : 0;
            else *d = s && dv ? map16(s, this->N16) : 0;
        } else if constexpr (V == Plain) {
            if (A) *d = s ? (s & 0x00FFFFFFu) | (dv & 0xFF000000u) : 0;
            else *d = dv ? s : 0;
        } else {
            const uint32_t e = this->weight(s);
            if (e == 0 || (V == Global && s == 0)) *d = 0;
            else if (A) *d = (s & 0x00FFFFFFu) | (mul(e, dv >> 24) << 24);
            else *d = !dv ? 0 : V == Global ? map32(s, this->Tp) : premul32(s, e);
        }
    }
};

/* Destination in: the destination where the source is present, weighed
 * by the source's alpha. */
template <class T, int V>
struct DstIn : PdStep<T, V> {
    template <bool A>
    void px(T s, T *d) const
    {
        const T dv = *d;
        if constexpr (sizeof(T) < 4) {
            if constexpr (V == Plain) *d = s ? dv : 0;
            else *d = s ? map16(dv, this->N16) : 0;
        } else if constexpr (V == Plain) {
            *d = s ? dv : 0;
        } else {
            const uint32_t e = this->weight(s);
            if (e == 0 || (V == Global && s == 0)) *d = 0;
            else if (A) *d = (dv & 0x00FFFFFFu) | (mul(dv >> 24, e) << 24);
            else *d = V == Global ? map32(dv, this->Tp) : premul32(dv, e);
        }
    }
};

/* Source out: the source where the destination is empty, 0 elsewhere;
 * over an alpha channel the source colour with alpha
 * weight * (255 - dA) / 255. */
template <class T, int V>
struct SrcOut : PdStep<T, V> {
    template <bool A>
    void px(T s, T *d) const
    {
        const T dv = *d;
        if constexpr (sizeof(T) < 4) {
            if constexpr (V == Plain) *d = dv ? 0 : s;
            else *d = s && !dv ? map16(s, this->N16) : 0;
        } else if constexpr (V == Plain) {
            if (A) *d = s ? (s & 0x00FFFFFFu) | ((255 - (dv >> 24)) << 24) : 0;
            else *d = dv ? 0 : s;
        } else {
            const uint32_t e = this->weight(s);
            if (e == 0 || (V == Global && s == 0)) *d = 0;
            else if (A) *d = (s & 0x00FFFFFFu) | (mul(e, 255 - (dv >> 24)) << 24);
            else *d = dv ? 0 : V == Global ? map32(s, this->Tp) : premul32(s, e);
        }
    }
};

/* Destination out: under a present source the destination is cleared, or
 * faded by the source's weight; under an empty one it is not written. */
template <class T, int V>
struct DstOut : PdStep<T, V> {
    template <bool A>
    void px(T s, T *d) const
    {
        if constexpr (sizeof(T) < 4) {
            if (!s) return;
            if constexpr (V == Plain) *d = 0;
            else *d = map16(*d, this->Q16);
        } else if constexpr (V == Plain) {
            if (s) *d = 0;
        } else {
            const uint32_t e = this->weight(s);
            if (e == 0 || (V == Global && s == 0)) return;
            const uint32_t dv = *d;
            if (A) *d = (dv & 0x00FFFFFFu) | (mul(dv >> 24, 255 - e) << 24);
            else *d = V == Global ? map32(dv, this->Tq) : premul32(dv, 255 - e);
        }
    }
};

/* Source atop: where both are present the source colour replaces the
 * destination's by the source's weight; the destination's shape stays. */
template <class T, int V>
struct SrcAtop : PdStep<T, V> {
    template <bool A>
    void px(T s, T *d) const
    {
        const T dv = *d;
        if constexpr (sizeof(T) < 4) {
            if (!s || !dv) return;
            if constexpr (V == Plain) *d = s;
            else *d = lerp16(s, dv, this->D16);
        } else if constexpr (V == Plain) {
            if (A) {
                if (s && (dv >> 24)) *d = (s & 0x00FFFFFFu) | (dv & 0xFF000000u);
            } else if (s && dv) {
                *d = s;
            }
        } else {
            const uint32_t e = this->weight(s);
            if (e == 0 || (V == Global && s == 0)) return;
            if (A) {
                /* the global-alpha rule leaves an empty destination; the
                 * alpha-channel rules mix into it too */
                if (V == Global && !(dv >> 24)) return;
                *d = (dv & 0xFF000000u) | mix32(s, e, dv, 255 - e);
            } else if (dv) {
                *d = lerp32(s, dv, (int)e);
            }
        }
    }
};

/* Destination atop: the result has the source's shape; the destination
 * stays in front where present, the source shows where it is empty. */
template <class T, int V>
struct DstAtop : PdStep<T, V> {
    template <bool A>
    void px(T s, T *d) const
    {
        const T dv = *d;
        if constexpr (sizeof(T) < 4) {
            if (!s) *d = 0;
            else if constexpr (V == Plain) *d = dv ? dv : s;
            else *d = map16(dv ? dv : s, this->N16);
        } else if constexpr (V == Plain) {
            if (!s) *d = 0;
            else if (A) *d = 0xFF000000u | toward32(s, dv, dv >> 24);
            else *d = dv ? dv : s;
        } else {
            const uint32_t e = this->weight(s);
            if (e == 0 || (V == Global && s == 0)) *d = 0;
            else if (A) *d = (e << 24) | mix32(s, 255 - (dv >> 24), dv, dv >> 24);
            else *d = V == Global ? map32(dv ? dv : s, this->Tp) : premul32(dv ? dv : s, e);
        }
    }
};

/* Clear: every pixel drawn becomes 0; the source only fixes which. */
template <class T>
struct Clear : StepBase<T, false> {
    template <bool A>
    void px(T, T *d) const
    {
        *d = 0;
    }
};

/* Xor: each shows where the other is empty; where both are present they
 * take each other away. */
template <class T, int V>
struct Xor : PdStep<T, V> {
    template <bool A>
    void px(T s, T *d) const
    {
        const T dv = *d;
        if constexpr (sizeof(T) < 4) {
            if (!s) return;
            if constexpr (V == Plain) *d = dv ? 0 : s;
            else *d = dv ? map16(dv, this->Q16) : map16(s, this->N16);
        } else if constexpr (V == Plain) {
            if (!s) return;
            if (A) *d = (dv >> 24) == 255 ? 0 : xor32(s, dv, 255);
            else *d = dv ? 0 : s;
        } else {
            const uint32_t e = this->weight(s);
            if (e == 0 || (V == Global && s == 0)) return;
            if (A) {
                const uint32_t dA = dv >> 24;
                if (dA == 255 && V == Global) *d = (dv & 0x00FFFFFFu) | ((255 - e) << 24);
                else if (dA == 255 && e == 255) *d = 0;
                else *d = xor32(s, dv, e);
            } else if (V == Global) {
                *d = dv ? map32(dv, this->Tq) : map32(s, this->Tp);
            } else {
                *d = dv ? premul32(dv, 255 - e) : premul32(s, e);
            }
        }
    }
};

/* ------------------------------------------------------------------ */
/* Members                                                             */
/* ------------------------------------------------------------------ */

template <Op O, class T, int V>
KVZLoopFn operator_loop(int row)
{
    switch (row) {
    case 1: return walk<O, Src<T, V>>();
    case 4: return walk<O, DstOver<T, V>>();
    case 5: return walk<O, SrcIn<T, V>>();
    case 6: return walk<O, DstIn<T, V>>();
    case 7: return walk<O, SrcOut<T, V>>();
    case 8: return walk<O, DstOut<T, V>>();
    case 9: return walk<O, SrcAtop<T, V>>();
    case 10: return walk<O, DstAtop<T, V>>();
    case 11: return walk<O, Clear<T>>();
    case 12: return walk<O, Xor<T, V>>();
    default: return nullptr;
    }
}

struct PorterDuffFamily {
    template <Op O, int D>
    static KVZLoopFn loop(Form f)
    {
        using T = typename PixelOf<D>::T;
        const int r = f.row;
        switch (f.kind) {
        case K_NORMALNOKEY_M: return r == 1 ? operator_loop<O, T, Plain>(r) : nullptr;
        case K_NORMAL_M: return r >= 4 ? operator_loop<O, T, Plain>(r) : nullptr;
        default: break;
        }
        if constexpr (D == 8) {
            return nullptr;
        } else {
            switch (f.kind) {
            case K_NORMALNOKEY_ALPHA_M: return r == 1 ? operator_loop<O, T, Global>(r) : nullptr;
            case K_NORMAL_ALPHA_M: return r >= 4 && r != 11 ? operator_loop<O, T, Global>(r) : nullptr;
            default: break;
            }
            if constexpr (D == 32) {
                switch (f.kind) {
                case K_M_ALPHACHN: return operator_loop<O, T, Chn>(r);
                case K_ALPHA_M_ALPHACHN: return operator_loop<O, T, GlobalChn>(r);
                default: break;
                }
            }
            return nullptr;
        }
    }
};

} // namespace

KVZLoopFn porterduff_loop(Op op, int depth, Form f) { return family_loop<PorterDuffFamily>(op, depth, f); }

} // namespace kvzblit
