// The render type: 1 software, 2 MMX.  The Windows build chooses it at
// start-up from the processor test and scripts switch it; the Linux build
// always draws in software.
#ifndef KVZ_GFX_RENDER_TYPE_H
#define KVZ_GFX_RENDER_TYPE_H

#include <cstdint>

extern int32_t rendering2D_type;
// CPUID leaf 1, bit 23 of EDX: 1 when the processor has MMX (the processor
// probe's, kvz_cpu.h: its switch turns MMX off for a test).
int cpu_has_mmx();
// Start-up choice of the render type: the Windows build makes the
// processor test and takes MMX (2) when there is MMX, else software (1);
// the Linux build always draws in software.
void choose_render_type();
// mode_set_render may select MMX: only in the Windows build, on a
// processor with MMX.
bool render_mmx_available();

#endif
