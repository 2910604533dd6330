// Test-only module: declares script globals the file module's tests need
// (string variables of known capacity, a canary behind one of them, and an
// int array), as a script would.
#include "kvz_api.h"

extern "C" KVZ_EXPORT int KVZ_mod_filetestvars_MainLibraryExports(__KVZRegistrar__ *reg)
{
    reg->DeclareGlobals(
        "string line8[8] = \"\";int canary = 2004318071;string path = \"\";"
        "string other = \"\";int words[64];");
    reg->GetRuntime();
    return 1;
}
