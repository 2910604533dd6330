// The screen routines of the set the processor runs: compose.cpp,
// scale2x.cpp and restore.cpp are compiled once for each instruction set
// (include/kvz_isa.h), and each routine here calls its copy in the set the
// processor probe chose.
#include "screen.h"
#include "kvz_cpu.h"
#include "kvz_isa.h"

namespace kvz_screen_routines {
KVZ_ISA_BOTH(KVZ_SCREEN_ROUTINES(KVZ_SCREEN_DECLARE))
}

#define KVZ_SCREEN_FORWARD(name)                                                                   \
    void name(int dump)                                                                            \
    {                                                                                              \
        (kvzcpu::avx2() ? kvz_screen_routines::avx2::name : kvz_screen_routines::sse2::name)(dump); \
    }
KVZ_SCREEN_ROUTINES(KVZ_SCREEN_FORWARD)

namespace kvz_restore_routines {
KVZ_ISA_BOTH(KVZ_RESTORE_ROUTINES(KVZ_RESTORE_DECLARE))
}

#define KVZ_RESTORE_FORWARD(result, name, params, args)                                          \
    result name params                                                                            \
    {                                                                                             \
        return (kvzcpu::avx2() ? kvz_restore_routines::avx2::name : kvz_restore_routines::sse2::name) args; \
    }
KVZ_RESTORE_ROUTINES(KVZ_RESTORE_FORWARD)
