/*
 * What the processor can do, read once when the module loads: the one
 * place that asks.  The render type (MMX) and the wide blitter and
 * composition paths (AVX2) all read these flags; SSE2 is a build
 * requirement (blit/blit_loops.h), so it is not asked for.  The AVX2 flag
 * also chooses the set of pixel kernels every module runs (isa.h).
 *
 * The switch: KVZ_CPU_AVX2=0 in the environment turns the AVX2 unit off,
 * as on a processor without it (the SSE2 set and rows run); tests and
 * benchmarks use it to run the SSE2 set on any processor.
 */
#ifndef KVZ_GFX_CPU_FEATURES_H
#define KVZ_GFX_CPU_FEATURES_H

#include <cpuid.h>
#include <stdlib.h>
#include <string.h>

namespace kvzcpu {

struct Features {
    bool mmx;  /* CPUID leaf 1, EDX bit 23 */
    bool avx2; /* AVX2 instructions, with the system saving the YMM registers */
};

static inline Features probe()
{
    Features f{false, false};
    unsigned a, b, c, d;
    /* __get_cpuid first checks that the processor offers leaf 1. */
    if (__get_cpuid(1, &a, &b, &c, &d)) f.mmx = (d >> 23) & 1;
    __builtin_cpu_init();
    f.avx2 = __builtin_cpu_supports("avx2") != 0;
    const char *sw = getenv("KVZ_CPU_AVX2");
    if (sw && !strcmp(sw, "0")) f.avx2 = false;
    return f;
}

/* The features, probed by the first caller (a load-time initialiser) and
 * then kept.  Internal to each unit: an inline function shared by units
 * of both kernel sets (isa.h) would be one copy of either set's code. */
static inline const Features &features()
{
    static const Features f = probe();
    return f;
}

} // namespace kvzcpu

#endif /* KVZ_GFX_CPU_FEATURES_H */
