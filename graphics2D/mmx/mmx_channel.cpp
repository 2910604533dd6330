/* MMX members of the channel blends and tint. */
#include "mmx.h"

#include "mmx_loops.h"

using namespace kvzmmx;
