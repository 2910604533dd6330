// The implementations of the module's script functions, as the records of
// function_table.inc name them.
#ifndef KVZ_GFX_SCRIPT_FUNCTIONS_H
#define KVZ_GFX_SCRIPT_FUNCTIONS_H

#define KVZ_FN(fn, sig, res, fl) int fn(void);
#include "function_table.inc"
#undef KVZ_FN

#endif
