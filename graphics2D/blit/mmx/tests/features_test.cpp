// The processor's features are read once: the render type's MMX test, the
// blitters' wide rectangles and the Scale2x rows all follow that one probe.
#include <gtest/gtest.h>

#include "../../../cpu_features.h"
#include "blit_loops.h"
#include "engine.h"
#include "screen.h"

namespace {

TEST(ProcessorFeatures, EveryPathFollowsTheOneProbe)
{
    const kvzcpu::Features &f = kvzcpu::features();
    EXPECT_EQ(&f, &kvzcpu::features());
    EXPECT_EQ(cpu_has_mmx(), f.mmx ? 1 : 0);
    EXPECT_TRUE(f.mmx); // every processor with SSE2 has MMX
    const char *unit = f.avx2 ? "avx2" : "sse2";
    EXPECT_EQ(kvzblit::alphachn32_rows, kvzblit::alphachn32_rows_for(unit));
    EXPECT_EQ(kvzblit::keyed_rows[1], kvzblit::keyed_rows_for(unit, 2));
    EXPECT_EQ(kvz_screen::scale2x_avx2, f.avx2);
#if defined(__OPTIMIZE__)
    EXPECT_EQ(kvzblit::unit_avx2, f.avx2); // the 16-bit rows' unit
#endif
}

} // namespace
