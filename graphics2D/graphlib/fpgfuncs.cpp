// Script functions on whole graphic libraries and their graphs 1 to 999.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "graphlib.h"
#include "kvz_module.h"

namespace {

// Graphs built outside the store; whatever is still held is deleted when
// the set goes out of scope.
struct GraphSet {
    // Slots are indexed by graph code, so slot 0 stays empty when a whole file is read.
    // KVZ_fpg_load_map borrows that slot for its single graph.
    std::vector<KVZGraph> g = std::vector<KVZGraph>(KVZ_FPG_ENTRIES);
    ~GraphSet() {
        for (KVZGraph &x : g) discard_graph(x);
    }
};

// Reports a reader's failure under the script function's name.
void report_read(FpgStatus st, const char *name, const char *reopen_name, const char *file) {
    // not_found and skip_failed fall to the default and report nothing. A wrong depth and a
    // damaged file share code 106, so a script cannot tell them apart.
    switch (st) {
    case FpgStatus::open_failed: kvz::report_text(105, name, 1, file); break;
    case FpgStatus::reopen_failed: kvz::report_text(105, reopen_name, 1, file); break;
    case FpgStatus::key_error: kvz::report_text(193, name, 2, file); break;
    case FpgStatus::memory: kvz::report_text(100, name, 1, file); break;
    case FpgStatus::depth_error:
    case FpgStatus::bad_file: kvz::report_text(106, name, 1, file); break;
    default: break;
    }
}

// Libraries counted in fpgs_loaded.  fpg_load_map marks a library used
// without counting it, so unloading one uncounts only what was counted
// (the count would otherwise go below zero).
std::vector<uint8_t> counted;

// Raises the count at every call, so it is called once, as the last step of making a library, when
// nothing can fail any more.
void mark_loaded(int n) {
    if (fpgs_loaded <= 0) counted.assign(counted.size(), 0);  // left from an earlier start
    fpg[n].used = 1;
    fpgs_loaded++;
    // The vector grows on demand: marking library 5 makes it at least 6 long, with the new slots
    // uncounted.
    if ((int)counted.size() <= n) counted.resize((size_t)n + 1, 0);
    counted[(size_t)n] = 1;
}

void mark_unloaded(int n) {
    fpg[n].used = 0;
    // The flag is cleared with the count, so a second unload cannot lower it again. A library
    // filled by KVZ_fpg_load_map has no flag and leaves fpgs_loaded as it is.
    if ((int)counted.size() > n && counted[(size_t)n] && fpgs_loaded > 0) {
        counted[(size_t)n] = 0;
        fpgs_loaded--;
    }
}

// fpg_new_map and fpg_add_map: a new graph in entry `graph` of library n.
void put_graph(int n, int graph, __KVZSurface2D__ *s, int32_t id, const char *desc, const char *name, uint32_t mem) {
    // `mem` is the entry's complete charge; nothing is added for pixels here. The texts are copied
    // into g before install_graph runs, so they may come from a store entry.
    KVZGraph g;
    g.surface = s;
    g.code = graph;
    g.id = id;
    copy_text(g.desc, sizeof g.desc, desc);
    copy_text(g.name, sizeof g.name, name);
    g.memoryusage = mem;
    install_graph(n, g);
}

}  // namespace

int KVZ_fpg_new() {
    int n = find_free_library();
    if (n < 0) {
        kvz::report(104, "FPG_NEW", 0, 0);
        return fail();
    }
    if (!prepare_library(n)) {
        kvz::report(100, "FPG_NEW", 0, 0);
        return fail();
    }
    // Marking comes last, so a library that could not be prepared is neither used nor counted.
    mark_loaded(n);
    return push(n);
}

int KVZ_fpg_load() {
    // Arguments are popped from the last to the first, so the optional key comes before the name.
    // Both TextArg objects must stay alive as long as the pointers taken from them are used.
    const kvz::TextArg key_arg = kvz::pop_text_if(kvzre, kvzre->GetArgCount() >= 2);
    const kvz::TextArg name_arg = kvz::pop_text(kvzre);
    const char *key = key_arg.c_str(), *name = name_arg.c_str();
    int n = find_free_library();
    if (n < 0) {
        kvz::report_text(104, "FPG_LOAD", 1, name);
        return fail();
    }
    // The whole file is read before the library is touched: a refused
    // file leaves the library as it was.
    GraphSet set;
    FpgStatus st = fpg_read_all(name, key, set.g.data());
    if (st != FpgStatus::ok) {
        report_read(st, "FPG_LOAD", "LOAD_FPG", name);
        return fail();
    }
    if (!prepare_library(n)) {
        kvz::report_text(100, "FPG_LOAD", 1, name);
        return fail();
    }
    // Each graph carries its code, so install_graph needs just the library number; codes absent
    // from the file have no surface and are passed over.
    for (KVZGraph &g : set.g)
        if (g.surface) install_graph(n, g);
    mark_loaded(n);
    return push(n);
}

int KVZ_fpg_load_map() {
    int32_t a[2];
    // File and graph stand last in the call, after the name and the optional key, and so are
    // popped first.
    kvz::pop_ints(kvzre, a, 2);
    const kvz::TextArg key_arg = kvz::pop_text_if(kvzre, kvzre->GetArgCount() >= 4);
    const kvz::TextArg name_arg = kvz::pop_text(kvzre);
    const char *key = key_arg.c_str(), *name = name_arg.c_str();
    int file = a[0], graph = a[1];
    if (!library_in_range(file)) {
        kvz::report(109, "FPG_LOAD_MAP", 2, file);
        return fail();
    }
    if (graph < 1 || graph > 999) {
        kvz::report(110, "FPG_LOAD_MAP", 3, graph);
        return fail();
    }
    GraphSet set;
    // One graph is needed, but holding it in a set means that every early return below deletes it.
    KVZGraph &g = set.g[0];
    FpgStatus st = fpg_read_one(name, key, graph, g);
    // A file without the wanted graph is an answer and not an error: 0 and no report. A failed
    // skip is an error, yet it is silent too.
    if (st == FpgStatus::not_found) return push(0);
    if (st == FpgStatus::skip_failed) return fail();
    if (st != FpgStatus::ok) {
        report_read(st, "FPG_LOAD_MAP", "FPG_LOAD_MAP", name);
        return fail();
    }
    __KVZFpg2D__ &lib = fpg[file];
    // A library without an array is set up on the spot. Zeroed entries have no surface, which is
    // how an empty entry is recognised throughout, and the memory figure starts from the bare
    // library. This happens after the file was read, so a refused file creates nothing.
    if (!lib.maps) {
        lib.maps = (__KVZMap2D__ *)calloc(KVZ_FPG_ENTRIES, sizeof(__KVZMap2D__));
        if (!lib.maps) {
            kvz::report_text(100, "FPG_LOAD_MAP", 1, name);
            return fail();
        }
        lib.num_maps = 0;
        lib.memoryusage = KVZ_FPG_LIBRARY_BYTES;
    }
    install_graph(file, g);
    // The first graph puts the library in use by setting the field directly. mark_loaded is
    // avoided because it would also raise fpgs_loaded.
    if (lib.num_maps == 1) lib.used = 1;
    return push(graph);
}

int KVZ_fpg_save() {
    // Compression and key come as a pair: they are taken from the call when there are at least
    // four arguments, and otherwise compression is 0.
    const bool keyed = kvzre->GetArgCount() >= 4;
    const kvz::TextArg key_arg = kvz::pop_text_if(kvzre, keyed);
    const int32_t compression = keyed ? kvz::pop<int32_t>(kvzre) : 0;
    int32_t file;
    kvz::TextArg name_arg;
    kvz::pop_args(kvzre, file, name_arg);
    const char *key = key_arg.c_str(), *name = name_arg.c_str();
    if (!library_in_range(file)) {
        kvz::report(109, "FPG_SAVE", 1, file);
        return fail();
    }
    // An empty library answers 0 before the file is opened, so no file is created. The test on
    // maps also protects fpg_write, which indexes the array unchecked.
    if (fpg[file].num_maps == 0 || !fpg[file].maps) return push(0);
    if (!fpg_write(file, name, compression, key)) {
        kvz::report_text(123, "FPG_SAVE", 2, name);
        return fail();
    }
    return push(1);
}

int KVZ_fpg_unload() {
    const int32_t file = kvz::pop<int32_t>(kvzre);
    if (file < -1 || file >= max_fpg) {
        kvz::report(109, "FPG_UNLOAD", 1, file);
        return fail();
    }
    // -1 stands for every library: with max_fpg 1000 the loop runs from 0 to 999. Any other number
    // gives a loop of one step.
    int first = file == -1 ? 0 : file, last = file == -1 ? max_fpg - 1 : file;
    int32_t unloaded = 0;
    for (int n = first; n <= last; n++) {
        __KVZFpg2D__ &lib = fpg[n];
        // Unused libraries are passed over and not counted, so unloading one by its number answers
        // 0 without an error.
        if (!lib.used) continue;
        // The figure is saved and put back around the drop, so KVZ_fpg_get_memoryusage still gives
        // the old value after the unload.
        uint32_t memory = lib.memoryusage;
        drop_library_graphs(n);
        lib.memoryusage = memory;
        // Library 0 keeps its entry array. For the others the pointer must become NULL with the
        // free, since the other functions test maps to learn whether there are entries.
        if (n != 0) {
            free(lib.maps);
            lib.maps = nullptr;
        }
        mark_unloaded(n);
        unloaded++;
    }
    return push(unloaded);
}

int KVZ_fpg_unload_map() {
    int32_t a[2];
    kvz::pop_ints(kvzre, a, 2);
    int file = a[0], graph = a[1];
    if (!library_in_range(file)) {
        kvz::report(109, "FPG_UNLOAD_MAP", 1, file);
        return fail();
    }
    if (graph < 1 || graph > 999) {
        kvz::report(110, "FPG_UNLOAD_MAP", 2, graph);
        return fail();
    }
    __KVZFpg2D__ &lib = fpg[file];
    // An entry that is already empty answers 0, so num_maps cannot be lowered twice for one graph.
    if (!lib.maps || !lib.maps[graph].surface) return push(0);
    __KVZMap2D__ &m = lib.maps[graph];
    KVZGI2D_DeleteGFXSurface(m.surface);
    m.code = 0;
    m.surface = nullptr;
    // The figures are unsigned, so no more is taken off than is there: a library at 500 losing a
    // graph of 616 goes to 0 where a plain subtraction would wrap to a huge number.
    lib.memoryusage -= m.memoryusage < lib.memoryusage ? m.memoryusage : lib.memoryusage;
    m.memoryusage = 0;
    // The library stays in use even when its last graph goes; KVZ_fpg_unload is what clears the
    // mark.
    lib.num_maps--;
    return push(1);
}

int KVZ_fpg_add_map() {
    int32_t a[4];
    kvz::pop_ints(kvzre, a, 4);
    int file = a[0], graph = a[1], sfile = a[2], sgraph = a[3];
    // Copying within one library is refused without a report, and before the range checks, when
    // the source code is 999 or lower. A higher source code goes on and is tested against
    // library_limit below.
    if (sfile == file && sgraph <= 999) return fail();
    if (!library_in_range(file)) {
        kvz::report(109, "FPG_ADD_MAP", 1, file);
        return fail();
    }
    if (graph < 1 || graph > 999) {
        kvz::report(110, "FPG_ADD_MAP", 2, graph);
        return fail();
    }
    if (!library_in_range(sfile)) {
        kvz::report(109, "FPG_ADD_MAP", 3, sfile);
        return fail();
    }
    if (sgraph < 1 || sgraph >= library_limit(sfile)) {
        kvz::report(110, "FPG_ADD_MAP", 4, sgraph);
        return fail();
    }
    // Both libraries need their arrays and the source needs a graph; otherwise the call fails
    // without a report.
    if (!fpg[sfile].maps || !fpg[file].maps || !fpg[sfile].maps[sgraph].surface) return fail();
    const __KVZMap2D__ &src = fpg[sfile].maps[sgraph];
    // The copy exists before the target entry is touched, so running out of memory leaves the
    // target's old graph in place.
    __KVZSurface2D__ *s = copy_surface(src.surface);
    if (!s) {
        kvz::report(100, "FPG_ADD_MAP", 0, 0);
        return fail();
    }
    // The new entry keeps the source's id, texts and memory figure, but takes the target's code.
    put_graph(file, graph, s, src.id, src.desc, src.name, src.memoryusage);
    return push(graph);
}

int KVZ_fpg_clone() {
    const int32_t file = kvz::pop<int32_t>(kvzre);
    if (!library_in_range(file)) {
        kvz::report(109, "FPG_CLONE", 1, file);
        return fail();
    }
    int n = find_free_library();
    if (n < 0) {
        kvz::report(104, "FPG_CLONE", 1, file);
        return fail();
    }
    const __KVZFpg2D__ &src = fpg[file];
    // An empty library cannot be cloned; the call fails without a report.
    if (src.num_maps == 0) return fail();
    // Copies are made before the clone's library is touched, so a clone
    // that runs out of memory leaves everything as it was (and a library
    // cloned into itself reads its graphs before they are replaced).
    GraphSet set;
    // The test on maps in the loop condition keeps a library without an array from being indexed.
    for (int code = 0; code < KVZ_FPG_ENTRIES && src.maps; code++) {
        const __KVZMap2D__ &m = src.maps[code];
        if (!m.surface) continue;
        KVZGraph &g = set.g[code];
        g.surface = copy_surface(m.surface);
        if (!g.surface) {
            kvz::report(100, "CLONE_FPG", 0, 0);
            return fail();
        }
        // The code comes from the slot number, while the id is carried over, as the two may
        // differ.
        g.code = code;
        g.id = m.id;
        memcpy(g.desc, m.desc, sizeof g.desc);
        memcpy(g.name, m.name, sizeof g.name);
        g.memoryusage = m.memoryusage;
    }
    // Read before the library is prepared, because n may be the source itself, whose figure could
    // then already have changed.
    uint32_t memory = fpg[file].memoryusage;
    if (!prepare_library(n)) {
        kvz::report(100, "CLONE_FPG", 0, 0);
        return fail();
    }
    for (KVZGraph &g : set.g)
        if (g.surface) install_graph(n, g);
    // Written after the installs, so the clone ends with the source's figure whatever was added up
    // on the way.
    fpg[n].memoryusage = memory;
    mark_loaded(n);
    return push(n);
}

int KVZ_fpg_new_map() {
    // The optional arguments stand behind file and graph, so they are popped first; the 2 tells
    // the helper how many arguments are not its own.
    BlankGraphArgs g = pop_blank_graph_args(kvzre->GetArgCount(), 2);
    int32_t a[2];
    kvz::pop_ints(kvzre, a, 2);
    int file = a[0], graph = a[1];
    const char *fn = "FPG_NEW_MAP";
    if (!library_in_range(file)) {
        kvz::report(109, fn, 1, file);
        return fail();
    }
    if (graph < 1 || graph > 999) {
        kvz::report(110, fn, 2, graph);
        return fail();
    }
    // Sides above 65535 are left to the surface, which refuses them.
    if (!check_blank_graph_args(fn, g, 3, INT32_MAX)) return fail();
    // The library must already have its array: unlike KVZ_fpg_load_map, this function does not
    // make one, and it fails without a report.
    if (!fpg[file].maps) return fail();
    // The new graph is made before the old one goes, so a failed creation
    // leaves the entry holding its graph.
    __KVZSurface2D__ *s = make_blank_graph(g);
    if (!s) {
        kvz::report(100, fn, 1, file);
        return fail();
    }
    // The id starts equal to the code and both texts are blank. The charge is 616, the figure
    // graph_step also starts from before it adds points and pixels.
    put_graph(file, graph, s, graph, "", "", 616);
    return push(graph);
}

namespace {

// The shared frame of the questions about one library: it pops the number, checks the range and
// lets `value` read the answer. A null name means no report. The library need not be in use, so an
// unused one answers from its fields.
template <typename Fn>
int library_query(const char *name, int32_t out_of_range, Fn value) {
    const int32_t file = kvz::pop<int32_t>(kvzre);
    if (!library_in_range(file)) {
        if (name) kvz::report(109, name, 1, file);
        return push(out_of_range);
    }
    return push(value(fpg[file]));
}

}  // namespace

// Asking about a number out of range is a fair question here, so it answers 0 in silence.
int KVZ_fpg_exists() {
    return library_query(nullptr, 0, [](const __KVZFpg2D__ &l) { return (int32_t)l.used; });
}

int KVZ_fpg_get_memoryusage() {
    return library_query("FPG_GET_MEMORYUSAGE", 0, [](const __KVZFpg2D__ &l) { return (int32_t)l.memoryusage; });
}

// Out of range gives KVZ_FAIL because 0 is a real answer, an empty library; the two tests below do
// the same.
int KVZ_fpg_get_nummaps() {
    return library_query("FPG_GET_NUMMAPS", KVZ_FAIL, [](const __KVZFpg2D__ &l) { return l.num_maps; });
}

int KVZ_fpg_is_empty() {
    return library_query("FPG_IS_EMPTY", KVZ_FAIL, [](const __KVZFpg2D__ &l) { return (int32_t)(l.num_maps == 0); });
}

// Full means that all codes from 1 to 999 hold a graph, hence 999 and not KVZ_FPG_ENTRIES, which
// also counts slot 0.
int KVZ_fpg_is_full() {
    return library_query("FPG_IS_FULL", KVZ_FAIL, [](const __KVZFpg2D__ &l) { return (int32_t)(l.num_maps == 999); });
}
