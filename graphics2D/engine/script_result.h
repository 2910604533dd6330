// The result of a script function of the graphics module.  The value goes
// to the host through PushInt; the C return value carries nothing for the
// host, and is the value pushed, so that a function ends with
// `return push(v);` or `return fail();`.  A refused argument gives KVZ_FAIL
// (0x80000000).
#ifndef KVZ_GFX_SCRIPT_RESULT_H
#define KVZ_GFX_SCRIPT_RESULT_H

#include "engine.h"

inline int push(int v) {
    kvzre->PushInt(v);
    return v;
}
inline int fail() { return push(KVZ_FAIL); }

#endif
