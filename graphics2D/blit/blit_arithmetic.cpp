/*
 * Arithmetic blends: additive, subtractive, multiply, average, screen (rows 13 to 17).
 */
#include "blit_family.h"

namespace kvzblit {

KVZLoopFn arithmetic_loop(Op, int, Form) { return nullptr; }

} // namespace kvzblit
