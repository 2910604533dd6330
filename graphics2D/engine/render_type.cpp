// The render type at start-up: software, or MMX in the Windows build on a
// processor that has it.
#include "../cpu_features.h"
#include "engine.h"

uint32_t cpuinfo[4] = {0, 0, 0, 0};

// CPUID leaf 1, bit 23 of EDX, as the module's one probe read it.
int cpu_has_mmx() { return kvzcpu::features().mmx ? 1 : 0; }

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
