// The render type at start-up: software, or MMX in the Windows build on a
// processor that has it.
#include <cpuid.h>

#include "engine.h"

uint32_t cpuinfo[4] = {0, 0, 0, 0};

int cpu_has_mmx() {
    unsigned a, b, c, d;
    // __get_cpuid first checks that the processor offers leaf 1.
    if (!__get_cpuid(1, &a, &b, &c, &d)) return 0;
    return (d >> 23) & 1;
}

int (*kvz_cpu_test)() = cpu_has_mmx;

void choose_render_type() {
    cpuinfo[0] = cpuinfo[1] = cpuinfo[2] = cpuinfo[3] = 0;
#if defined(_WIN32)
    cpuinfo[0] = kvz_cpu_test() ? 1 : 0;
    rendering2D_type = cpuinfo[0] ? 2 : 1;
#else
    rendering2D_type = 1;
#endif
}

bool render_mmx_available() {
#if defined(_WIN32)
    return cpuinfo[0] != 0;
#else
    return false;
#endif
}
