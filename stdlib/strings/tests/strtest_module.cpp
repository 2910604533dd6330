// A module used only by the strings tests: it declares string globals of
// several capacities for the in-place edits to write into.  "guard"
// follows "big" so that a write past big's capacity would show.
#include "kvz_api.h"

extern "C" KVZ_EXPORT int KVZ_mod_strtest_MainLibraryExports(__KVZRegistrar__ *reg)
{
    reg->DeclareGlobals("string s;string small[8];string big[600];string guard;");
    reg->GetRuntime();
    return 1;
}
