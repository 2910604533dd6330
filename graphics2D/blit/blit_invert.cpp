/*
 * Whole-pixel, single-channel and two-channel inverts (rows 27 to 33).
 */
#include "blit_family.h"

namespace kvzblit {

KVZLoopFn invert_loop(Op, int, Form) { return nullptr; }

} // namespace kvzblit
