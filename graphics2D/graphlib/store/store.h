// The graph store of the graphics module: the library table (library 0
// for single graphs with the dynamic codes from 1000 up, the others for
// FPG libraries of 1000 codes), the lookups other modules use through
// device2D, and the steps the readers and script functions share to put
// graphs into it and take them out.  Internal to the graphics module.
#ifndef KVZ_GFX_STORE_H
#define KVZ_GFX_STORE_H

#include <cstddef>
#include <cstdint>

#include "kvz_graphics.h"

// ---------------------------------------------------------------------
// The library table and its lookups
// ---------------------------------------------------------------------
extern __KVZFpg2D__ *fpg;
extern int32_t max_fpg, max_map;
extern int32_t *image_loaded;
extern int32_t fpgs_loaded, maps_loaded;
bool CreateFPGList();
void DeleteFPGList();
__KVZFpg2D__ *GetFPG(int file);
__KVZMap2D__ *GetMAP(int file, int graph);
int GetMAPCode(int file);
int RecMAPCode(int file, int code, __KVZSurface2D__ *s);
int GetMaxFPG();
int GetMaxMAP();

// ---------------------------------------------------------------------
// Steps shared by the readers and the script functions
// ---------------------------------------------------------------------
constexpr int KVZ_FPG_ENTRIES = 1000;     // codes 0 to 999 of a library
constexpr uint32_t KVZ_FPG_LIBRARY_BYTES = 16;

int ResizeFPGList();
int ResizeFPGMAPList();

// Codes a library can index: max_map for library 0, 1000 for the others.
int32_t library_limit(int file);
bool library_in_range(int file);

// The validated graph lookup in two halves: the range tests (109, 110)
// and the library tests (111, 121).  Each reports under `name` and
// returns false on the first failing test.
bool check_graph_range(const char *name, int file, int graph, int pfile, int pgraph);
__KVZMap2D__ *check_graph_entry(const char *name, int file, int graph, int pfile, int pgraph);
__KVZMap2D__ *lookup_graph(const char *name, int file, int graph, int pfile, int pgraph);

// Registers a graph under a dynamic code of library 0 (a code from
// GetMAPCode): entry, library 0's counters, maps_loaded and the mark.
void register_dynamic_graph(int code, __KVZSurface2D__ *s, uint32_t memoryusage, int32_t mark);
// The unloaders' step: deletes every graph of library 0 among the codes
// selected (one dynamic code, or -1 for all of them) whose mark passes
// `take`, with its memory and counts; the number deleted, or -1 for a
// code outside the dynamic range.
int32_t unload_marked_graphs(int32_t code, bool (*take)(int32_t mark));

// The lowest free library number, growing the table when every library
// is used; -1 when the table cannot grow.
int find_free_library();
// Gives library n a fresh set of entries 0..999 for an FPG library: the
// graphs it still held there are deleted first, and its memoryusage is
// the library's own 16 bytes.  Library 0 keeps its dynamic graphs: its
// num_maps goes on counting them, its memoryusage no longer does.
// Returns false when a new entry array cannot be allocated (the library
// is unchanged).
bool prepare_library(int n);
// Deletes every graph in entries 0..999 of library n (counters adjusted).
void drop_library_graphs(int n);
// Whether the bytes of graph `code` of library `file` are part of the
// library's memoryusage: always, but for a dynamic graph of library 0
// made before an FPG library was last created or loaded there.
bool counted_in_library(int file, int code);
// Marks a dynamic code of library 0 as counted or not counted there;
// uncount_library0_graphs marks every dynamic code not counted.
void count_in_library0(int code);
void uncount_in_library0(int code);
void uncount_library0_graphs();

// One graph built outside the store, ready to be put into an entry.
struct KVZGraph {
    __KVZSurface2D__ *surface = nullptr;
    int32_t code = 0;
    int32_t id = 0;
    char desc[256] = {};
    char name[260] = {};
    uint32_t memoryusage = 0;
};
// Puts g into entry g.code of library n, deleting the graph the entry held
// (its memory and count taken off the library first); adds g's memory and
// count.  Does not touch `used` or fpgs_loaded.
void install_graph(int n, KVZGraph &g);
void discard_graph(KVZGraph &g);

// A copy of surface s in its own depth: pixels, control points, alpha
// flag.  NULL when memory runs out (nothing left behind).
__KVZSurface2D__ *copy_surface(const __KVZSurface2D__ *s);

// The control-point word a writer stores for s: the points to write
// (at most 4095, the field's width) and 0x1000 for an alpha channel.
int32_t cpoint_word(const __KVZSurface2D__ *s);

// Text fields: at most `cap - 1` characters, always terminated.
void copy_text(char *dst, size_t cap, const char *src);

#endif
