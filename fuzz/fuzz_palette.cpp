// Palette reader of PAL, FPG, FNT and MAP files and the MAP signature test.
#include "fuzz_env.h"

using namespace kvzfuzz;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    std::string name = put_file("input.pal", data, size);
    uint8_t units[768];
    for (const char *key : {(const char *)nullptr, "", "k"}) {
        KVZ_LoadFilePalette(name.c_str(), key, units);
        KVZ_CheckMAPHeader(name.c_str(), key);
    }
    expect_clean("after the palette reader");
    return 0;
}
