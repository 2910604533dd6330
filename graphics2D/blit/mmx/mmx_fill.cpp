/*
 * MMX pixel-run fills and colour replacement: eight pixels per step in
 * 64-bit registers (one word at 8 bits, two at 16, four at 32), the
 * count & 7 remaining pixels one at a time.
 */
#include "mmx.h"

#include "mmx_loops.h"

using kvzmmx::load64;
using kvzmmx::store64;

namespace {

/* count / 8 blocks of eight pixels (the count as a signed number), each
 * through block(word pointer), then count & 7 pixels through one(pixel). */
template <class P, class Block, class One>
inline void runs(P *p, int32_t count, Block block, One one)
{
    // Pixels per 64-bit word: 8, 4 or 2 for 1-, 2- or 4-byte pixels, so the inner loop calls block
    // 1, 2 or 4 times to cover eight pixels.
    constexpr int L = 8 / sizeof(P);
    for (int32_t b = count >> 3; b > 0; --b) {
        for (int k = 0; k < 8 / L; ++k) block(p + k * L);
        p += 8;
    }
    // A negative count must be stopped here as well: the shift keeps it negative and skips the
    // blocks, but -1 & 7 is 7 and would write seven pixels.
    if (count > 0)
        for (int32_t i = count & 7; i > 0; --i) one(p++);
}

template <class P>
inline __m64 replicate(uint32_t v)
{
    if constexpr (sizeof(P) == 1) return _mm_set1_pi8((char)v);
    else if constexpr (sizeof(P) == 2) return _mm_set1_pi16((short)v);
    else return _mm_set1_pi32((int)v);
}

template <class P>
inline void *fill(void *pixels, uint32_t colour, int32_t count)
{
    const __m64 c = replicate<P>(colour);
    const P v = (P)colour;
    runs<P>((P *)pixels, count, [&](P *q) { store64(q, c); }, [&](P *q) { *q = v; });
    // MMX shares its registers with the x87 unit, so the state is cleared before returning;
    // otherwise later x87 floating-point code could fail.
    _mm_empty();
    return pixels;
}

template <class P>
inline void replace(__KVZSurface2D__ *s, uint32_t from, uint32_t to)
{
    if (!s || !s->data || s->bpp != (int)sizeof(P) * 8) return;
    const __m64 f = replicate<P>(from), t = replicate<P>(to);
    // Narrowed like the register lanes, so both paths ignore bits above the pixel width: at 16
    // bits, from = 0x1F800 matches 0xF800.
    const P f1 = (P)from, t1 = (P)to;
    runs<P>((P *)s->data, s->num_pixels,
            [&](P *q) {
                const __m64 w = load64(q);
                // Each word is stored back whether or not a lane matched, while the tail writes
                // matching pixels only.
                store64(q, kvzmmx::sel(kvzmmx::lanes_eq<P>(w, f), t, w));
            },
            [&](P *q) {
                if (*q == f1) *q = t1;
            });
    _mm_empty();
}

} // namespace

// The count is in pixels, not bytes, at each width.
void *memset8_mmx(void *pixels, uint32_t colour, int32_t count) { return fill<uint8_t>(pixels, colour, count); }
void *memset16_mmx(void *pixels, uint32_t colour, int32_t count) { return fill<uint16_t>(pixels, colour, count); }
void *memset32_mmx(void *pixels, uint32_t colour, int32_t count) { return fill<uint32_t>(pixels, colour, count); }

void *memset32_alphachn_unchanged_mmx(void *pixels, uint32_t colour, int32_t count)
{
    // The top byte is cleared so the OR cannot alter the destination's: 0x80112233 filled with
    // 0xFF445566 becomes 0x80445566.
    const uint32_t rgb = colour & 0x00FFFFFFu;
    const __m64 c = _mm_set1_pi32((int)rgb), a = _mm_set1_pi32((int)0xFF000000u);
    runs<uint32_t>((uint32_t *)pixels, count,
                   [&](uint32_t *q) { store64(q, _mm_or_si64(_mm_and_si64(load64(q), a), c)); },
                   [&](uint32_t *q) { *q = (*q & 0xFF000000u) | rgb; });
    _mm_empty();
    return pixels;
}

void draw_pixels_8to8bits_mmx(__KVZSurface2D__ *s, uint32_t from, uint32_t to) { replace<uint8_t>(s, from, to); }
void draw_pixels_16to16bits_mmx(__KVZSurface2D__ *s, uint32_t from, uint32_t to) { replace<uint16_t>(s, from, to); }
void draw_pixels_32to32bits_mmx(__KVZSurface2D__ *s, uint32_t from, uint32_t to) { replace<uint32_t>(s, from, to); }
