// The 32-bit four-pixel blend for every channel triple, and the row forms
// of the alpha-channel step and of the keyed copy of each kernel set the
// processor probe allows here, against their one-pixel steps
// (steps_test.cpp checks the four- and eight-pixel forms of every step).
#include <gtest/gtest.h>
#include <stdio.h>

#include <algorithm>
#include <vector>

#include "blit_arithmetic.h"
#include "blit_loops.h"
#include "blit_porterduff.h"
#include "blit_test.h"
#include "kvz_cpu.h"

namespace kvzblit {
KVZ_ISA_BOTH(extern const RowsFn alphachn32_rows; extern const RowsFn keyed_rows[3];)
}

using namespace blittest;
using namespace kvzblit;

namespace {

// The row forms of a kernel set.
struct SetRows {
    const char *set;
    RowsFn alphachn;
    const RowsFn *keyed;  // 1, 2 and 4-byte pixels
};

// The sets that can run here: the SSE2 one everywhere, the AVX2 one where
// the probe allows it.
std::vector<SetRows> sets_here()
{
    std::vector<SetRows> v{{"sse2", kvzblit::sse2::alphachn32_rows, kvzblit::sse2::keyed_rows}};
    if (kvzcpu::avx2()) v.push_back({"avx2", kvzblit::avx2::alphachn32_rows, kvzblit::avx2::keyed_rows});
    else printf("  (the probe allows no AVX2 here: the AVX2 set's row forms are not checked)\n");
    return v;
}

} // namespace


// lerp32x4 is lerp32 for every colour pair and every weight 0..256.
TEST(Px4, BlendOfFourEqualsTheOnePixelBlendForEveryTriple)
{
    for (int k = 0; k <= 256; ++k)
        for (int t = 0; t < 256; ++t)
            for (int d = 0; d < 256; d += 4) {
                uint32_t T[4], Dv[4], got[4];
                for (int i = 0; i < 4; ++i) {
                    const uint32_t di = (uint32_t)(d + i);
                    // every pair appears in red, and swapped in green
                    T[i] = 0x5A000000u | (uint32_t)t << 16 | di << 8 | (uint32_t)(t ^ (int)di);
                    Dv[i] = 0xA5000000u | di << 16 | (uint32_t)t << 8 | (255u - di);
                }
                const __m128i v = lerp32x4(_mm_loadu_si128((const __m128i *)T),
                                           _mm_loadu_si128((const __m128i *)Dv), _mm_set1_epi32(k));
                _mm_storeu_si128((__m128i *)got, v);
                for (int i = 0; i < 4; ++i)
                    ASSERT_EQ(got[i], lerp32(T[i], Dv[i], k)) << k << " " << t << " " << d + i;
            }
}


namespace {

// Runs one row through `row` and pixel by pixel through px<false>, with
// guard pixels on both sides that must stay as they were; the source row
// starts `sat` pixels and the destination row `dat` pixels past a 32-byte
// boundary, plus one.
void check_row(RowsFn row, const std::vector<uint32_t> &S, const std::vector<uint32_t> &D0, int sat = 0,
               int dat = 0)
{
    const int w = (int)S.size();
    alignas(32) static uint32_t sbuf[272], dbuf[272];
    uint32_t *src = sbuf + 1 + sat, *got = dbuf + dat;
    std::copy(S.begin(), S.end(), src);
    std::fill(got, got + w + 2, 0xDEADBEEFu);
    std::vector<uint32_t> want(D0);
    std::copy(D0.begin(), D0.end(), got + 1);
    row(src, got + 1, w, 1, 0, 0);
    const kvzblit::Alphachn32 st;
    for (int i = 0; i < w; ++i) st.px<false>(S[i], &want[i]);
    ASSERT_EQ(got[0], 0xDEADBEEFu) << "wrote before the row, width " << w;
    ASSERT_EQ(got[w + 1], 0xDEADBEEFu) << "wrote past the row, width " << w;
    for (int i = 0; i < w; ++i)
        ASSERT_EQ(got[i + 1], want[i]) << std::hex << "width " << std::dec << w << " pixel " << i << std::hex
                                       << " src " << S[i] << " dst " << D0[i];
}

} // namespace

// Every row form of the alpha-channel step the processor has, against the
// one-pixel step: every (source alpha, source colour, destination colour)
// triple in rows of one alpha, then rows of every width 4..40 at every
// alignment of source and destination, with alphas (0, 255 and anything)
// mixed pixel by pixel or chosen a block of eight at a time (whole clear,
// opaque and mixed blocks), which end in partial blocks.
TEST(Px4, AlphaChannelRowFormsEqualTheOnePixelStep)
{
    set_mode(32);
    for (const SetRows &set : sets_here()) {
        SCOPED_TRACE(set.set);
        const RowsFn row = set.alphachn;
        std::vector<uint32_t> S(256), D(256);
        for (int a = 0; a < 256; ++a)
            for (int t = 0; t < 256; ++t) {
                for (uint32_t d = 0; d < 256; ++d) {
                    S[d] = (uint32_t)a << 24 | (uint32_t)t << 16 | d << 8 | ((uint32_t)t ^ d);
                    D[d] = (d * 0x9Du & 0xFFu) << 24 | d << 16 | (uint32_t)t << 8 | (255u - d);
                }
                check_row(row, S, D);
                if (HasFatalFailure()) return;
            }
        Rng r(23);
        for (int n = 0; n < 20000; ++n) {
            const int w = 4 + n % 37;
            std::vector<uint32_t> Sr(w), Dr(w);
            const bool blocks = n & 1;
            uint32_t shape = 0;
            for (int i = 0; i < w; ++i) {
                uint32_t v = r.next();
                if (!blocks || i % 8 == 0) shape = r.next() & 3;
                if (shape == 0) v &= 0x00FFFFFFu;
                else if (shape == 1) v |= 0xFF000000u;
                Sr[i] = v;
                Dr[i] = r.next();
            }
            check_row(row, Sr, Dr, (n >> 1) % 8, (n >> 4) % 8);
            if (HasFatalFailure()) return;
        }
    }
}

namespace {

// A keyed rectangle of w x h pixels of type T through `rows` and pixel by
// pixel through Copy<T, true>::px<false>, in one buffer holding both, the
// destination `gap` pixels after the source (rows `pitch` apart; negative
// gaps put it before), with guard pixels all round.
template <class T>
void check_keyed(RowsFn rows, const std::vector<T> &buf, int src, int dst, int w, int h, int pitch)
{
    std::vector<T> got(buf), want(buf);
    rows(got.data() + src, got.data() + dst, w, h, pitch, pitch);
    const Copy<T, true> st;
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i) st.template px<false>(want[src + j * pitch + i], &want[dst + j * pitch + i]);
    for (size_t i = 0; i < buf.size(); ++i)
        ASSERT_EQ(got[i], want[i]) << "width " << w << " height " << h << " source at " << src << " destination at "
                                   << dst << ": pixel " << i;
}

template <class T>
void keyed_forms(uint32_t seed)
{
    const int bytes = (int)sizeof(T);
    for (const SetRows &set : sets_here()) {
        SCOPED_TRACE(set.set);
        const RowsFn rows = set.keyed[bytes / 2];
        // Every source value over every destination value class, in rows
        // of 256 (8 bits) or of every 16-bit value.
        {
            const int n = bytes == 4 ? 4096 : 1 << (8 * bytes);
            std::vector<T> b(2 * (size_t)n);
            Rng r(seed);
            for (int i = 0; i < n; ++i) {
                b[i] = bytes == 4 ? (T)(i % 3 ? r.next() : 0) : (T)i;
                b[n + i] = (T)r.next();
            }
            check_keyed(rows, b, 0, n, n, 1, 0);
            if (::testing::Test::HasFatalFailure()) return;
        }
        // Every width to five blocks and then some, every pattern of
        // transparent pixels at random, several rows; and rectangles that
        // share their memory, the destination behind the source or far
        // ahead of it (the walk hands over no other).
        Rng r(seed + 1);
        for (int w = 1; w <= 5 * 32 / bytes + 3; ++w)
            for (int rep = 0; rep < 40; ++rep) {
                const int h = 1 + rep % 3, pitch = w + 5;
                std::vector<T> b((size_t)(4 * h + 4) * pitch);
                for (auto &p : b) p = (T)(r.next() & 1 ? r.next() : 0);
                const int src = 2 * pitch, far = src + h * pitch + 1;
                check_keyed(rows, b, src, far, w, h, pitch);
                check_keyed(rows, b, far, src, w, h, pitch);
                check_keyed(rows, b, src, src - 1 - rep % 7, w, h, pitch);
                check_keyed(rows, b, src, src + pitch * (1 + rep % 2), w, 1, pitch);
                if (::testing::Test::HasFatalFailure()) return;
            }
    }
}

} // namespace

// Every vector form of the keyed copy, at every depth, against the
// one-pixel step.
TEST(Px4, KeyedCopyRowFormsEqualTheOnePixelStep)
{
    keyed_forms<uint8_t>(41);
    if (HasFatalFailure()) return;
    keyed_forms<uint16_t>(43);
    if (HasFatalFailure()) return;
    keyed_forms<uint32_t>(47);
}
