// What the screen part builds once: the filter status the composition
// routines share, and the screen routines of the set the processor runs.
// compose.cpp, scale2x.cpp and restore.cpp are compiled once for each
// instruction set (include/kvz_isa.h), and each routine here calls its
// copy in the set the processor probe chose (include/kvz_isa_choice.h).
#include "screen.h"
#include "kvz_isa_choice.h"

int32_t filter_status = -1;

namespace kvz_screen_routines {
KVZ_ISA_BOTH(KVZ_SCREEN_ROUTINES(KVZ_SCREEN_DECLARE))
}

#define KVZ_SCREEN_FORWARD(name)                                                                   \
    void name(int dump)                                                                            \
    {                                                                                              \
        KVZ_ISA_CHOSEN(kvz_screen_routines, name)(dump);                                           \
    }
KVZ_SCREEN_ROUTINES(KVZ_SCREEN_FORWARD)

namespace kvz_restore_routines {
KVZ_ISA_BOTH(KVZ_RESTORE_ROUTINES(KVZ_RESTORE_DECLARE))
}

#define KVZ_RESTORE_FORWARD(result, name, params, args)                                           \
    result name params                                                                            \
    {                                                                                             \
        return KVZ_ISA_CHOSEN(kvz_restore_routines, name) args;                                   \
    }
KVZ_RESTORE_ROUTINES(KVZ_RESTORE_FORWARD)
