// MAP reader: any input is loaded plain and with keys; a graph that loads
// must save and load back unchanged, and unloading leaves nothing behind.
#include <cstring>

#include "fuzz_env.h"

using namespace kvzfuzz;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    std::string name = put_file("input.map", data, size);
    const std::vector<std::vector<kvz::Arg>> loads = {{name}, {name, ""}, {name, "k"}};
    for (const auto &args : loads) {
        int32_t code = call(args.size() == 1 ? "map_load(S)" : "map_load(S,S)", args);
        if (code == KVZ_FAIL) continue;
        if (code < 1000 || !GetMAP(0, code) || !GetMAP(0, code)->surface) finding("bad code from map_load");
        if (call("map_save(I,I,S)", {0, code, "copy.map"}) != 1) finding("a loaded graph did not save");
        int32_t again = call("map_load(S)", {"copy.map"});
        if (again == KVZ_FAIL) finding("a saved graph did not load");
        const __KVZSurface2D__ *a = GetMAP(0, code)->surface, *b = GetMAP(0, again)->surface;
        if (a->size != b->size || memcmp(a->data, b->data, (size_t)a->size) != 0) finding("round trip changed pixels");
        if (a->num_cpoints != b->num_cpoints && a->max_cpoint_defined > 0) finding("round trip changed points");
        call("map_unload(I)", {-1});
    }
    expect_clean("after map_load");
    return 0;
}
