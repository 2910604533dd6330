/* MMX members of the grey-scale and channel scales. */
#include "mmx.h"

#include "mmx_loops.h"

using namespace kvzmmx;
