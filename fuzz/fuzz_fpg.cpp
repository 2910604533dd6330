// FPG readers: the whole-library reader and the one-graph reader; a
// library that loads must save and load back with the same graphs, and
// unloading leaves nothing behind.
#include <cstring>

#include "fuzz_env.h"

using namespace kvzfuzz;

// Loads the input as a whole library, without and then with a key, and compares each non-empty one
// with its saved and reloaded copy, graph by graph. It then asks the one-graph reader for a single
// code from the same file. Everything is unloaded before expect_clean(), which would otherwise
// report the graphs still held.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    std::string name = put_file("input.fpg", data, size);
    const std::vector<std::vector<kvz::Arg>> loads = {{name}, {name, "k"}};
    for (const auto &args : loads) {
        int32_t lib = call(args.size() == 1 ? "fpg_load(S)" : "fpg_load(S,S)", args);
        if (lib == KVZ_FAIL) continue;
        int32_t n = fpg[lib].num_maps;
        if (n > 0) {
            if (call("fpg_save(I,S)", {lib, "copy.fpg"}) != 1) finding("a loaded library did not save");
            int32_t again = call("fpg_load(S)", {"copy.fpg"});
            if (again == KVZ_FAIL || fpg[again].num_maps != n) finding("round trip changed the library");
            for (int code = 1; code < 1000; code++) {
                const __KVZSurface2D__ *a = fpg[lib].maps[code].surface, *b = fpg[again].maps[code].surface;
                // Differs only when exactly one side has a surface; a code empty in both passes.
                if (!a != !b) finding("round trip lost a graph");
                if (a && (a->size != b->size || memcmp(a->data, b->data, (size_t)a->size) != 0))
                    finding("round trip changed pixels");
            }
        }
        call("fpg_unload(I)", {-1});
    }
    // The input's last byte picks the code: 0 gives 1 and 255 gives 256, so higher codes are not
    // requested here.
    int32_t code = size ? 1 + data[size - 1] % 999 : 1;
    int32_t got = call("fpg_load_map(S,I,I)", {name, 1, code});
    // 0 and KVZ_FAIL are accepted as refusals; otherwise the answer must be the requested code,
    // with a surface in library 1.
    if (got != 0 && got != KVZ_FAIL && (got != code || !GetMAP(1, code) || !GetMAP(1, code)->surface))
        finding("fpg_load_map answered a graph it did not load");
    call("fpg_load_map(S,S,I,I)", {name, "k", 0, code});
    call("fpg_unload(I)", {-1});
    expect_clean("after fpg_load");
    return 0;
}
