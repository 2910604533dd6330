// The render type at start-up: software, or MMX in the Windows build on a
// processor that has it.
#include "render_type.h"

#include "kvz_cpu.h"

// The layers below redeclare what this file defines (their *_env.h): each
// is included so that the compiler holds its declarations to the
// definitions here.
#include "blit/blit_env.h"

int32_t rendering2D_type = 1;

namespace {
// Processor features: word 0 is 1 when the processor has MMX; words 1 to 3
// are 0.  Filled once at start-up (all 0 in the Linux build).
uint32_t cpuinfo[4] = {0, 0, 0, 0};
}  // namespace

// CPUID leaf 1, bit 23 of EDX, as the module's one probe read it (the
// probe's switch turns it off as on a processor without MMX).
int cpu_has_mmx() { return kvzcpu::mmx() ? 1 : 0; }

void choose_render_type() {
    cpuinfo[0] = cpuinfo[1] = cpuinfo[2] = cpuinfo[3] = 0;
#if defined(_WIN32)
    cpuinfo[0] = cpu_has_mmx() ? 1 : 0;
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
