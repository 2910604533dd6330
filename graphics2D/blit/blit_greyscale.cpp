/*
 * Grey-scale and channel-scale blends (rows 34 to 40).
 */
#include "blit_family.h"

namespace kvzblit {

KVZLoopFn greyscale_loop(Op, int, Form) { return nullptr; }

} // namespace kvzblit
