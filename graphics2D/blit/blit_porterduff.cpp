/*
 * Porter-Duff compositing (rows 1 and 4 to 12).
 */
#include "blit_family.h"

namespace kvzblit {

KVZLoopFn porterduff_loop(Op, int, Form) { return nullptr; }

} // namespace kvzblit
