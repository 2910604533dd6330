// The graphic-library store as far as the engine and the other modules
// need it: the library table, library 0's entries and the dynamic codes
// from 1000 up that GetMAPCode hands out and RecMAPCode records.
#include <cstdlib>
#include <cstring>

#include "engine.h"

// Holds the library table and, for library 0, two arrays that grow together: the maps and the
// image_loaded marks, where mark i belongs to code 1000 + i. GetMAPCode finds a free code, growing
// both arrays when none is left, and RecMAPCode then ties a surface to it.
__KVZFpg2D__ *fpg = nullptr;
int32_t max_fpg = 0, max_map = 1256;
int32_t *image_loaded = nullptr;
int32_t fpgs_loaded = 0, maps_loaded = 0;

bool CreateFPGList() {
    fpg = (__KVZFpg2D__ *)calloc(4, sizeof(__KVZFpg2D__));
    max_fpg = fpg ? 4 : 0;
    return fpg != nullptr;
}

// Frees the table alone; the maps arrays its entries point to must be freed beforehand.
void DeleteFPGList() {
    free(fpg);
    fpg = nullptr;
    max_fpg = 0;
}

namespace {

int ResizeFPGMAPList() {
    if (max_map == 0x7FFFFFFF) return 0;
    int64_t wanted = (int64_t)max_map + 256;
    int32_t n = wanted > 0x7FFFFFFF ? 0x7FFFFFFF : (int32_t)wanted;
    __KVZMap2D__ *maps = nullptr;
    if ((uint64_t)n * sizeof(__KVZMap2D__) <= 0x7FFFFFFFull) maps = (__KVZMap2D__ *)calloc((size_t)n, sizeof(__KVZMap2D__));
    if (!maps) {
        gfx_fatal("ENGINE 2D: Error to Resize FPGMAP list");
        return 0;
    }
    int32_t *marks = (int32_t *)calloc((size_t)(n - 1000), sizeof(int32_t));
    if (!marks) {
        free(maps);
        gfx_fatal("ENGINE 2D: Error to Resize FPGMAP list");
        return 0;
    }
    // Both new arrays exist before the old ones are touched, so a failed allocation leaves the
    // store usable. Growth moves library 0, so a pointer taken earlier from GetMAP(0, ...) is no
    // longer valid.
    memcpy(maps, fpg[0].maps, (size_t)max_map * sizeof(__KVZMap2D__));
    memcpy(marks, image_loaded, (size_t)(max_map - 1000) * sizeof(int32_t));
    free(fpg[0].maps);
    free(image_loaded);
    fpg[0].maps = maps;
    image_loaded = marks;
    max_map = n;
    return 1;
}

}  // namespace

__KVZFpg2D__ *GetFPG(int file) {
    if (!fpg || file < 0 || file >= max_fpg) return nullptr;
    return &fpg[file];
}

__KVZMap2D__ *GetMAP(int file, int graph) {
    if (!fpg || file < 0 || file >= max_fpg || graph < 0) return nullptr;
    if (file == 0) {
        if (graph >= max_map || !fpg[0].maps) return nullptr;
    } else if (graph >= 1000 || !fpg[file].used || !fpg[file].maps) {
        return nullptr;
    }
    return &fpg[file].maps[graph];
}

// The code is not reserved: until RecMAPCode stores a surface, a second call returns the same one.
int GetMAPCode(int file) {
    if (file != 0 || !fpg || !fpg[0].maps) return 0;
    for (int32_t code = 1000; code < max_map; code++)
        if (!fpg[0].maps[code].surface) return code;
    // The old limit is the first new code: with 1000 to 1255 taken, the list grows to 1512 and
    // 1256 is returned.
    int32_t code = max_map;
    return ResizeFPGMAPList() ? code : 0;
}

int RecMAPCode(int file, int code, __KVZSurface2D__ *s) {
    if (file != 0 || code < 1000 || code >= max_map || !s || !fpg || !fpg[0].maps) return 0;
    __KVZMap2D__ &m = fpg[0].maps[code];
    m.surface = s;
    m.code = code;
    m.desc[0] = 0;
    m.name[0] = 0;
    m.memoryusage = 0;
    image_loaded[code - 1000] = 1;
    fpg[0].num_maps++;
    maps_loaded++;
    return 1;
}

int GetMaxFPG() { return max_fpg; }
int GetMaxMAP() { return max_map; }
