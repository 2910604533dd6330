/* MMX members of the inverts. */
#include "mmx.h"

#include "mmx_loops.h"

using namespace kvzmmx;
