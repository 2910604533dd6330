/*
 * The instruction set a pixel kernel is compiled for: the seam between
 * the two kernel sets.
 *
 * Every pixel kernel (blit steps and walks, the rasteriser, the fills,
 * screen composition, Scale2x and restore, the scroll ring refill and the
 * scroll and mode 7 rows) is compiled twice:
 * once for SSE2 and once for AVX2 with VEX encoding (the build's second
 * copy of each kernel source defines KVZ_ISA_AVX2 and is compiled with
 * -mavx2: cmake/kvz_isa.cmake).  Each copy
 * puts its code in a namespace of its own, sse2 or avx2, so that the
 * templates and inline functions the two copies share in source are two
 * sets of symbols in the library: the linker never merges an AVX2
 * instance into the SSE2 set.  The kernels are written over the vector
 * units of kvz_vector_units.h, U256 in the AVX2 set alone; a kernel
 * source holds only what both sets build, and a form of the 256-bit unit
 * alone is a template over the unit that tests the unit's width (if
 * constexpr), so that no kernel source tests KVZ_ISA_AVX2 itself.  What is
 * built once (state, geometry, the choice of a set) lives in ordinary
 * sources of its module, beside the kernel sources.
 *
 * The choice: the processor probe (include/kvz_cpu.h) picks one set, and
 * every caller outside the kernel sources reaches it through the one
 * chooser, KVZ_ISA_CHOSEN (include/kvz_isa_choice.h), at the first use of
 * a kernel; every path of a module takes that one set.
 *
 * Why a whole set and not a few wide rows: on some processors, once any
 * 256-bit instruction has run, legacy-SSE code loses its
 * dependency-breaking zero idioms until the next context switch, so that
 * a legacy-SSE loop run after an AVX2 one runs serially.  With the AVX2
 * set chosen, no hot loop runs legacy-SSE code at all.
 */
#ifndef KVZ_ISA_H
#define KVZ_ISA_H

#if defined(KVZ_ISA_AVX2)
#if !defined(__AVX2__)
#error "the AVX2 copy of a kernel is compiled with -mavx2"
#endif
#define KVZ_ISA avx2
#define KVZ_ISA_OTHER sse2
#else
#define KVZ_ISA sse2
#define KVZ_ISA_OTHER avx2
#endif

/* The kernel code of a source or header sits between these. */
#define KVZ_ISA_BEGIN inline namespace KVZ_ISA {
#define KVZ_ISA_END }

/* Declares the same functions in both sets (the code that chooses a set
 * names both). */
#define KVZ_ISA_BOTH(...)              \
    inline namespace KVZ_ISA {         \
    __VA_ARGS__                        \
    }                                  \
    namespace KVZ_ISA_OTHER {          \
    __VA_ARGS__                        \
    }

#endif /* KVZ_ISA_H */
