// The processor probe (kvz_cpu.h) and the paths that follow it.  The
// program runs as it is and again with the switch turning units off
// (gfx_probe_off): either way every choice below must be the one the
// probe's answer gives, not the processor's.
#include <gtest/gtest.h>

#include <string.h>

#include "blit.h"
#include "blit_cell_forms.h"
#include "engine.h"
#include "kvz_cpu.h"
#include "mmx.h"

namespace kvzblit {
KVZ_ISA_BOTH(KVZLoopFn loop_for(Op op, int depth, Form f);)
}

namespace {

bool switched_off(const char *unit)
{
    const char *sw = getenv("KVZ_CPU_DISABLE");
    return sw && strstr(sw, unit);
}

TEST(ProcessorProbe, TheSwitchNamesTheUnitsToTurnOff)
{
    const kvzcpu::SwitchGuard was;
    const bool cpu_avx2 = __builtin_cpu_supports("avx2") != 0;
    const struct {
        const char *sw;
        bool mmx, avx2;
    } cases[] = {
        {"", true, true},          {"avx2", true, false},      {"mmx", false, true},
        {"avx2,mmx", false, false}, {" mmx  avx2 ", false, false}, {"sse2", true, true},
        {"avx", true, true},       {"avx2x,mmx2", true, true}, {",avx2,", true, false},
    };
    for (const auto &c : cases) {
        kvzcpu::set_switch(c.sw);
        // every processor with SSE2 has MMX
        EXPECT_EQ(kvzcpu::mmx(), c.mmx) << '"' << c.sw << '"';
        EXPECT_EQ(kvzcpu::avx2(), c.avx2 && cpu_avx2) << '"' << c.sw << '"';
        EXPECT_EQ(cpu_has_mmx(), c.mmx ? 1 : 0) << '"' << c.sw << '"';
    }
}

TEST(ProcessorProbe, EveryPathFollowsTheProbe)
{
    const bool avx2 = kvzcpu::avx2();
    EXPECT_EQ(avx2, !switched_off("avx2") && __builtin_cpu_supports("avx2"));
    EXPECT_EQ(cpu_has_mmx(), switched_off("mmx") ? 0 : 1);

    // Blit steps and walks: every cell of the plain tables holds the loop
    // of the set the probe chose, and every cell of the MMX tables that no
    // MMX member fills holds the plain table's (the level below).
    for (const KVZBlitTableInfo &t : kvz_blit_tables)
        for (int i = 0; i < t.rows * t.cols; ++i) {
            const auto op = (kvzblit::Op)t.op;
            const kvzblit::Form f = kvzblit::cell_form(op, (kvzblit::Cls)t.cls, t.cols, i / t.cols, i % t.cols);
            ASSERT_EQ(t.cells[i], avx2 ? kvzblit::avx2::loop_for(op, t.depth, f) : kvzblit::sse2::loop_for(op, t.depth, f))
                << t.name << " cell " << i;
        }
    for (const KVZMmxTableInfo &m : kvz_mmx_tables)
        for (int i = 0; i < m.rows * m.cols; ++i)
            if (!kvz_mmx_member_name(m.cells[i]))
                ASSERT_EQ(m.cells[i], kvz_blit_tables[m.plain].cells[i]) << m.name << " cell " << i;
}

} // namespace
