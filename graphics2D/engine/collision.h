// Collision engine: whether one process's graphic touches another's, or
// covers a point, the way the frame draws them.  Collision is pixel-exact
// (both shapes are drawn with the blit entry points into two scratch
// surfaces and compared); overlap intersects the transformed rectangles.
#ifndef KVZ_GFX_COLLISION_H
#define KVZ_GFX_COLLISION_H

#include <cstdint>

#include "kvz_api.h"
#include "kvz_graphics.h"

// Probe records: `proc` the probing process, `scan` the candidate (or the
// mouse point, or the process under a point test).
extern __KVZBlit2D__ collision_proc, collision_scan;
extern int32_t collision_alphathreshold;  // 0..254, initially 128

void create_collision_surfaces();
void delete_collision_surfaces();

// Pixel tests per depth.
bool mouse_collision_8bits(int x, int y, int width, void *pixels);
bool mouse_collision_16bits(int x, int y, int width, void *pixels);
bool mouse_collision_32bits(int x, int y, int width, void *pixels);
bool hit_collision_8bits(int x, int y, int width, void *pixels);
bool hit_collision_16bits(int x, int y, int width, void *pixels);
bool hit_collision_32bits(int x, int y, int width, void *pixels);
bool process_collision_8bits(void *a, void *b, int width, int height);
bool process_collision_16bits(void *a, void *b, int width, int height);
bool process_collision_32bits(void *a, void *b, int width, int height);

bool check_mouse_collision();
bool check_hittest_collision(int x, int y);
bool check_process_collision();
bool check_mouse_overlap();
bool check_hittest_overlap(int x, int y);
bool check_process_overlap();

// Result of loading a probe record from a process.
enum class KVZProbeLoad {
    ok,
    bad_file,     // file outside the libraries
    bad_xgraph,   // xgraph count outside 1..256: the whole call ends with 0
    bad_graph,    // graph code out of range
    no_library,   // library without its entry array
    no_pixels,    // no entry or no surface
};
// Loads graph choice, placement and transform from the process's locals
// (the xgraph rule normalises its angle and flags as the frame does).
KVZProbeLoad load_probe(__KVZBlit2D__ *rec, __KVZProcess__ *p);

// Which test a walk runs on each candidate.
enum class KVZProbeTest { collision, overlap };

// Scroll placement of the probing process (ctype 1): its scroll index
// 0..9, or 10 when no scroll shows it.
int probe_scroll_placement(__KVZBlit2D__ *rec);

// Candidate walks of a probing process; each returns the id hit or 0.  A
// walk resumes after the probing process's id_scan and records its
// position there.
int collision_walk_all(__KVZProcess__ *probe, KVZProbeTest t, int scroll);
int collision_walk_type(__KVZProcess__ *probe, int type, KVZProbeTest t, int scroll);
int collision_test_one(__KVZProcess__ *probe, __KVZProcess__ *target, KVZProbeTest t, int scroll);
// Point walks: the first process whose shape covers (x, y); type -1 for
// every process.
int collision_point_walk(int x, int y, int type, KVZProbeTest t);
int collision_point_one(int x, int y, __KVZProcess__ *target, KVZProbeTest t);

#endif
