// PCX reader: any input goes through the signature test, the palette
// reader and image_load; a graph that loads must save in both forms and,
// where the format can hold it in this depth, load back unchanged.
// Unloading leaves nothing behind.  Started with a corpus folder, the
// target first writes seed files there with the module's own writer.
#include <cstring>

#include "fuzz_env.h"
#include "fuzz_images.inc"

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv) {
    kvzfuzz::seed_image_corpus(*argc, *argv, IMG_FORMAT_PCX, ".pcx");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    std::string name = kvzfuzz::put_file("input.pcx", data, size);
    KVZ_CheckPCXHeader(name.c_str());
    KVZ_LoadPCXPalette(name.c_str());
    kvzfuzz::image_round_trip(name, IMG_FORMAT_PCX, ".pcx");
    if (kvzfuzz::call("load_pcx(S)", {name}) != KVZ_FAIL) kvzfuzz::call("unload_pcx(I)", {-1});
    kvzfuzz::expect_clean("after the reader");
    return 0;
}
