// The result of a script function of the graphics module: kvz::push and
// kvz::fail (kvz_module.h), so that a function ends with `return push(v);`
// or `return fail();`.  A refused argument gives KVZ_FAIL (0x80000000).
#ifndef KVZ_GFX_SCRIPT_RESULT_H
#define KVZ_GFX_SCRIPT_RESULT_H

#include "kvz_module.h"

using kvz::fail;
using kvz::push;

#endif
