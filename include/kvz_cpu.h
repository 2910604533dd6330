/*
 * What the processor can do: the one probe of every module.
 *
 * Every path of a module that depends on the processor asks here, and
 * nowhere else, which units it may use: MMX (the render type of the
 * Windows build) and AVX2 (the set of pixel kernels, include/kvz_isa.h).
 * SSE2 is a build requirement, so it is not asked for.  The processor is
 * read once, at the first question, and the answer kept in one word of
 * the module.  Nothing here runs by itself as the module loads, and no
 * module asks as it loads: what depends on the answer (the blitter's
 * dispatch tables among it) is chosen at its first use.
 *
 * The switch: KVZ_CPU_DISABLE in the environment names the units to turn
 * off, as on a processor without them, separated by spaces or commas
 * ("avx2", "mmx", "avx2,mmx"); names it does not know are passed over.
 * Tests and benchmarks use it to run the SSE2 set of kernels, or the
 * software render type, on any processor.
 */
#ifndef KVZ_CPU_H
#define KVZ_CPU_H

#include <cpuid.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

namespace kvzcpu {

enum Unit : unsigned { kMmx = 1u, kAvx2 = 2u };

/* The units the switch names in s (NULL: none). */
static inline unsigned switched_off(const char *s)
{
    static const struct {
        const char *name;
        unsigned unit;
    } names[] = {{"mmx", kMmx}, {"avx2", kAvx2}};
    unsigned off = 0;
    while (s && *s) {
        const size_t n = strcspn(s, " ,");
        for (const auto &u : names)
            if (n == strlen(u.name) && !strncmp(s, u.name, n)) off |= u.unit;
        s += n;
        s += strspn(s, " ,");
    }
    return off;
}

/* The units of the processor, less those the switch turns off. */
static inline unsigned read_units()
{
    unsigned u = 0, a, b, c, d;
    /* __get_cpuid first checks that the processor offers leaf 1; MMX is
     * bit 23 of EDX there. */
    if (__get_cpuid(1, &a, &b, &c, &d) && ((d >> 23) & 1)) u |= kMmx;
    /* AVX2 instructions, with the system saving the YMM registers */
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx2")) u |= kAvx2;
    return u & ~switched_off(getenv("KVZ_CPU_DISABLE"));
}

/* The module's word: 0 until the first question, then the units with
 * kRead.  Data only, constant-initialised and hidden, so that each module
 * has one and every unit of the module (of either kernel set) reads the
 * same word; the functions here are internal to each unit, as an inline
 * function shared by units of both kernel sets would be one copy of
 * either set's code. */
constexpr unsigned kRead = 0x80000000u;
inline unsigned module_units = 0;

static inline unsigned units()
{
    unsigned u = __atomic_load_n(&module_units, __ATOMIC_RELAXED);
    if (!(u & kRead)) {
        u = read_units() | kRead;
        __atomic_store_n(&module_units, u, __ATOMIC_RELAXED);
    }
    return u;
}

static inline bool mmx() { return (units() & kMmx) != 0; }
static inline bool avx2() { return (units() & kAvx2) != 0; }

/* For tests: sets the switch for the rest of the process (names as in
 * KVZ_CPU_DISABLE; "" turns every unit back on), and the next question
 * reads the processor and the switch again.  What the module chose before
 * (the dispatch tables, filled at its first blit) stays as it was. */
static inline void set_switch(const char *names)
{
#if defined(_WIN32)
    _putenv_s("KVZ_CPU_DISABLE", names);
#else
    if (*names) setenv("KVZ_CPU_DISABLE", names, 1);
    else unsetenv("KVZ_CPU_DISABLE");
#endif
    __atomic_store_n(&module_units, 0u, __ATOMIC_RELAXED);
}

/* For tests: the switch and the units as they were, put back when it
 * goes. */
struct SwitchGuard {
    char was[64] = "";
    const bool mmx = kvzcpu::mmx(), avx2 = kvzcpu::avx2();
    SwitchGuard()
    {
        if (const char *s = getenv("KVZ_CPU_DISABLE")) snprintf(was, sizeof was, "%s", s);
    }
    ~SwitchGuard() { set_switch(was); }
    SwitchGuard(const SwitchGuard &) = delete;
    SwitchGuard &operator=(const SwitchGuard &) = delete;
};

} // namespace kvzcpu

#endif /* KVZ_CPU_H */
