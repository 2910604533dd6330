// The graphic-library store as far as the engine and the other modules
// need it: the library table, library 0's entries and the dynamic codes
// from 1000 up that GetMAPCode hands out and RecMAPCode records.
#include <cstdlib>
#include <cstring>
#include <vector>

#include "store.h"
#include "../graphlib_env.h"

// Keeps a growable table of graph libraries and moves surfaces in and out of their entry arrays
// while the counters are kept in step. Lookups for scripts test the library and graph numbers
// first and the entry after, reporting the argument that failed. Library 0 also has entries from
// 1000 up, which GetMAPCode finds and a register call fills; image_loaded holds the mark of each
// at index code - 1000. Both resizers replace their array, so a pointer into the table or into
// library 0's entries must not be kept across a call that can grow it.
__KVZFpg2D__ *fpg = nullptr;

namespace {
// One flag per dynamic code (code - 1000): set while the graph's bytes are
// part of library 0's memoryusage.  Creating or loading an FPG library
// into library 0 starts its count afresh at the library's own bytes, so
// the dynamic graphs made before then are no longer in it, and removing
// one of them later must not take its bytes off the new count.
std::vector<uint8_t> library0_counted;
}  // namespace

// The flags grow on demand: code 1005 on an empty vector makes it six long, with 1000 to 1004 left
// as not counted.
void count_in_library0(int code) {
    if (code < 1000) return;
    size_t k = (size_t)(code - 1000);
    if (library0_counted.size() <= k) library0_counted.resize(k + 1, 0);
    library0_counted[k] = 1;
}

void uncount_in_library0(int code) {
    if (code >= 1000 && (size_t)(code - 1000) < library0_counted.size()) library0_counted[(size_t)(code - 1000)] = 0;
}

// A code past the end of the flags reads as not counted, which is why clearing the vector is
// enough to uncount every dynamic graph.
bool counted_in_library(int file, int code) {
    if (file != 0 || code < 1000) return true;
    size_t k = (size_t)(code - 1000);
    return k < library0_counted.size() && library0_counted[k];
}

void uncount_library0_graphs() { library0_counted.clear(); }
// The starting 1256 stands for codes 0 to 999 plus 256 dynamic ones. Library 0's maps must have
// max_map entries and image_loaded max_map - 1000.
int32_t max_fpg = 0, max_map = 1256;
int32_t *image_loaded = nullptr;
int32_t fpgs_loaded = 0, maps_loaded = 0;

bool CreateFPGList() {
    fpg = (__KVZFpg2D__ *)calloc(4, sizeof(__KVZFpg2D__));
    max_fpg = fpg ? 4 : 0;
    return fpg != nullptr;
}

// Frees the table alone, so entry arrays and surfaces have to be released before this call.
void DeleteFPGList() {
    free(fpg);
    fpg = nullptr;
    max_fpg = 0;
}

// Adds 256 dynamic codes, so 1256 becomes 1512 with 512 marks. Both new arrays are allocated
// before either old one is freed; a failure therefore leaves the entries, marks and max_map as
// they were.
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
    memcpy(maps, fpg[0].maps, (size_t)max_map * sizeof(__KVZMap2D__));
    memcpy(marks, image_loaded, (size_t)(max_map - 1000) * sizeof(int32_t));
    free(fpg[0].maps);
    free(image_loaded);
    fpg[0].maps = maps;
    image_loaded = marks;
    max_map = n;
    return 1;
}

__KVZFpg2D__ *GetFPG(int file) {
    if (!fpg || file < 0 || file >= max_fpg) return nullptr;
    return &fpg[file];
}

// Unlike the script lookups this accepts graph 0 and reports nothing. The entry it returns may be
// free, so callers still have to look at its surface.
__KVZMap2D__ *GetMAP(int file, int graph) {
    if (!fpg || file < 0 || file >= max_fpg || graph < 0) return nullptr;
    if (file == 0) {
        if (graph >= max_map || !fpg[0].maps) return nullptr;
    } else if (graph >= 1000 || !fpg[file].used || !fpg[file].maps) {
        return nullptr;
    }
    return &fpg[file].maps[graph];
}

// The code is found but not reserved: until a surface is registered under it, a second call
// returns the same one. When every code is taken, the old max_map is the first new code after
// growth. 0 means failure.
int GetMAPCode(int file) {
    if (file != 0 || !fpg || !fpg[0].maps) return 0;
    for (int32_t code = 1000; code < max_map; code++)
        if (!fpg[0].maps[code].surface) return code;
    int32_t code = max_map;
    return ResizeFPGMAPList() ? code : 0;
}

// The graph is recorded with 0 bytes, so library 0's memoryusage stays unchanged and no counted
// flag is needed.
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

// ---------------------------------------------------------------------
// Library table growth and the steps the script functions share
// ---------------------------------------------------------------------
int ResizeFPGList() {
    if (max_fpg >= 65536) return 0;
    int32_t n = max_fpg + 4;
    __KVZFpg2D__ *t = (__KVZFpg2D__ *)calloc((size_t)n, sizeof(__KVZFpg2D__));
    if (!t) {
        gfx_fatal("ENGINE 2D: Error to Resize FPG list");
        return 0;
    }
    if (fpg) memcpy(t, fpg, (size_t)max_fpg * sizeof(__KVZFpg2D__));
    free(fpg);
    fpg = t;
    max_fpg = n;
    return 1;
}

int32_t library_limit(int file) { return file == 0 ? max_map : KVZ_FPG_ENTRIES; }

bool library_in_range(int file) { return fpg && file >= 0 && file < max_fpg; }

bool check_graph_range(const char *name, int file, int graph, int pfile, int pgraph) {
    if (!library_in_range(file)) {
        kvz::report(109, name, pfile, file);
        return false;
    }
    if (graph < 1 || graph >= library_limit(file)) {
        kvz::report(110, name, pgraph, graph);
        return false;
    }
    return true;
}

// Indexes without testing the numbers, so check_graph_range must have passed for the same library
// and graph.
__KVZMap2D__ *check_graph_entry(const char *name, int file, int graph, int pfile, int pgraph) {
    if (!fpg[file].maps) {
        kvz::report(111, name, pfile, file);
        return nullptr;
    }
    __KVZMap2D__ *m = &fpg[file].maps[graph];
    if (!m->surface) {
        kvz::report(121, name, pgraph, graph);
        return nullptr;
    }
    return m;
}

__KVZMap2D__ *lookup_graph(const char *name, int file, int graph, int pfile, int pgraph) {
    if (!check_graph_range(name, file, graph, pfile, pgraph)) return nullptr;
    return check_graph_entry(name, file, graph, pfile, pgraph);
}

// The code must lie from 1000 to max_map - 1 and be free, because nothing is tested here and a
// surface already there would be overwritten undeleted. The entry's id, desc and name are left as
// they are.
void register_dynamic_graph(int code, __KVZSurface2D__ *s, uint32_t memoryusage, int32_t mark) {
    __KVZMap2D__ &m = fpg[0].maps[code];
    m.surface = s;
    m.code = code;
    m.memoryusage = memoryusage;
    fpg[0].memoryusage += memoryusage;
    count_in_library0(code);
    fpg[0].num_maps++;
    maps_loaded++;
    image_loaded[code - 1000] = mark;
}

int32_t unload_marked_graphs(int32_t code, bool (*take)(int32_t mark)) {
    int32_t first = code, last = code;
    if (code == -1) {
        first = 1000;
        last = max_map - 1;
    } else if (code < 1000 || code >= max_map) {
        return -1;
    }
    int32_t unloaded = 0;
    for (int32_t c = first; c <= last; c++) {
        // With -1 the loop also visits free codes, whose mark is 0, so take has to refuse 0 or the
        // counts would drop for graphs that do not exist.
        if (!take(image_loaded[c - 1000])) continue;
        __KVZMap2D__ &m = fpg[0].maps[c];
        KVZGI2D_DeleteGFXSurface(m.surface);
        m.code = 0;
        m.surface = nullptr;
        // The unsigned total stops at 0 instead of wrapping: taking 10 bytes off 6 leaves 0.
        if (counted_in_library(0, c))
            fpg[0].memoryusage -= m.memoryusage < fpg[0].memoryusage ? m.memoryusage : fpg[0].memoryusage;
        uncount_in_library0(c);
        fpg[0].num_maps--;
        maps_loaded--;
        image_loaded[c - 1000] = 0;
        unloaded++;
    }
    return unloaded;
}

// Library 0 is a candidate like the others. With four used libraries the table grows to eight and
// 4 is returned, the first of the zeroed new entries.
int find_free_library() {
    for (int n = 0; n < max_fpg; n++)
        if (!fpg[n].used) return n;
    int n = max_fpg;
    return ResizeFPGList() ? n : -1;
}

void drop_library_graphs(int n) {
    __KVZFpg2D__ &lib = fpg[n];
    if (!lib.maps) return;
    for (int code = 0; code < KVZ_FPG_ENTRIES; code++) {
        __KVZMap2D__ &m = lib.maps[code];
        if (m.surface) {
            KVZGI2D_DeleteGFXSurface(m.surface);
            lib.num_maps--;
            lib.memoryusage -= m.memoryusage < lib.memoryusage ? m.memoryusage : lib.memoryusage;
        }
        memset(&m, 0, sizeof m);
    }
}

bool prepare_library(int n) {
    __KVZFpg2D__ &lib = fpg[n];
    if (n == 0) {
        drop_library_graphs(0);
        // num_maps goes on counting the dynamic graphs (so that unloading
        // them never takes it below zero); memoryusage is the library's
        // own bytes alone.
        lib.num_maps = 0;
        for (int32_t code = 1000; code < max_map; code++)
            if (lib.maps[code].surface) lib.num_maps++;
        lib.memoryusage = KVZ_FPG_LIBRARY_BYTES;
        uncount_library0_graphs();
        return true;
    }
    // Allocating before dropping the old graphs is what leaves the library unchanged on failure.
    // Library 0 never gets here, since its array also holds the dynamic entries.
    __KVZMap2D__ *maps = (__KVZMap2D__ *)calloc(KVZ_FPG_ENTRIES, sizeof(__KVZMap2D__));
    if (!maps) return false;
    drop_library_graphs(n);
    free(lib.maps);
    lib.maps = maps;
    lib.num_maps = 0;
    lib.memoryusage = KVZ_FPG_LIBRARY_BYTES;
    return true;
}

// Takes over g.surface and clears it in g, so the surface has one owner. The library must already
// have an entry array and g.code must lie inside it.
void install_graph(int n, KVZGraph &g) {
    __KVZFpg2D__ &lib = fpg[n];
    __KVZMap2D__ &m = lib.maps[g.code];
    if (m.surface) {
        KVZGI2D_DeleteGFXSurface(m.surface);
        lib.num_maps--;
        lib.memoryusage -= m.memoryusage < lib.memoryusage ? m.memoryusage : lib.memoryusage;
    }
    m.code = g.code;
    m.id = g.id;
    memcpy(m.desc, g.desc, sizeof m.desc);
    memcpy(m.name, g.name, sizeof m.name);
    m.surface = g.surface;
    m.memoryusage = g.memoryusage;
    lib.num_maps++;
    lib.memoryusage += g.memoryusage;
    g.surface = nullptr;
}

void discard_graph(KVZGraph &g) {
    KVZGI2D_DeleteGFXSurface(g.surface);
    g.surface = nullptr;
}

__KVZSurface2D__ *copy_surface(const __KVZSurface2D__ *s) {
    __KVZSurface2D__ *c = KVZGI2D_CreateGFXSurface(s->width, s->height, s->bpp, 0);
    if (!c) return nullptr;
    // max_cpoint_defined is the highest index, not a count: 2 means three points are copied, and 0
    // or less still copies point 0.
    size_t points = (size_t)(s->max_cpoint_defined < 0 ? 0 : s->max_cpoint_defined) + 1;
    __KVZCPoint2D__ *cp = (__KVZCPoint2D__ *)malloc(points * sizeof(__KVZCPoint2D__));
    if (!cp) {
        KVZGI2D_DeleteGFXSurface(c);
        return nullptr;
    }
    if (s->cpoint) memcpy(cp, s->cpoint, points * sizeof(__KVZCPoint2D__));
    else memset(cp, 0, points * sizeof(__KVZCPoint2D__));
    // The point array that came with the new surface is replaced by one sized for the source, so
    // the first has to be freed here.
    free(c->cpoint);
    c->cpoint = cp;
    c->num_cpoints = s->num_cpoints;
    c->max_cpoint_defined = (int32_t)points - 1;
    c->alphachannel = s->alphachannel;
    if (s->data) memcpy(c->data, s->data, (size_t)c->size);
    return c;
}

// A highest index of 2 with an alpha channel gives 0x1003. At index 0 the defined flag decides
// between one point and none.
int32_t cpoint_word(const __KVZSurface2D__ *s) {
    int32_t n;
    if (s->max_cpoint_defined > 0) n = s->max_cpoint_defined + 1;
    else n = s->cpoint && s->cpoint[0].defined ? 1 : 0;
    if (n > 0xFFF) n = 0xFFF;
    return n | (s->alphachannel ? 0x1000 : 0);
}

// cap must be at least 1, as the terminator is always written: cap 4 turns "abcdef" into "abc". A
// null src gives an empty string.
void copy_text(char *dst, size_t cap, const char *src) {
    size_t n = 0;
    if (src)
        while (n + 1 < cap && src[n]) n++;
    if (n) memcpy(dst, src, n);
    dst[n] = 0;
}
