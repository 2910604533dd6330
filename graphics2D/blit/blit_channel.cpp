/*
 * Channel blends and tint (rows 18 to 23 and 41).
 */
#include "blit_family.h"

namespace kvzblit {

KVZLoopFn channel_loop(Op, int, Form) { return nullptr; }

} // namespace kvzblit
