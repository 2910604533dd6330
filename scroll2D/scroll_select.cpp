// The scroll kernels of the set the processor runs: scroll_ring.cpp and
// scroll_render.cpp are compiled once for each instruction set
// (include/kvz_isa.h), and each function here hands out the routines of
// the set the processor probe chose (include/kvz_isa_choice.h).
#include "scroll2d.h"
#include "kvz_isa_choice.h"

namespace kvz_scroll_isa {
KVZ_ISA_BOTH(const ScrollRoutines &scroll_ring_routines(int bpp);
             void scroll_fill_render_routines(ScrollRoutines &r, int bpp);)
}  // namespace kvz_scroll_isa

const ScrollRoutines &scroll_ring_routines(int bpp) { return KVZ_ISA_CHOSEN(kvz_scroll_isa, scroll_ring_routines(bpp)); }

void scroll_fill_render_routines(ScrollRoutines &r, int bpp) {
    KVZ_ISA_CHOSEN(kvz_scroll_isa, scroll_fill_render_routines(r, bpp));
}
