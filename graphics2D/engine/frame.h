// The module's lifecycle (hooks.cpp: init, frame and release hooks, the
// script globals they read) and the frame (frame.cpp: the processes'
// records, the blit list drawn, the dirty zones).
#ifndef KVZ_GFX_FRAME_H
#define KVZ_GFX_FRAME_H

#include <cstdint>

#include "kvz_graphics.h"
// KVZFrameZone and KVZ_MAX_FRAMEZONES.
#include "screen/screen_env.h"

extern uint8_t first_frame;
extern uint8_t engine_started, update_hooks_pending;
extern uint8_t complete_frame, ground_puting;
extern int32_t graphics2D_blitlist;
extern int32_t frame_dump_type, frame_restore_type, old_dump_type, old_restore_type;
extern int32_t draws_painted, draws_fixed, draws_locked;

void KVZ_mod_graphics2D_init();
void KVZ_mod_graphics2D_frame();
void KVZ_mod_graphics2D_release();

extern KVZFrameZone framezones[KVZ_MAX_FRAMEZONES];
extern int32_t num_framezones;

void do_processes();
void draw_frame();
void update_frame_zone(const __KVZBlit2D__ *b);
void update_frame_zones();

// The graph an angle-sector table (a process's xgraph) picks: the table
// holds a count n (1 to 256) and n graph codes, sector k centred on
// k x 360000 / n thousandths of a degree; a negative code draws its graph
// mirrored.  False when the count is outside 1..256.
struct KVZXgraphChoice {
    int32_t graph;  // the code, made positive
    bool mirror;    // the code was negative
    int32_t angle;  // the angle brought into 0..359999
};
bool choose_xgraph(const int32_t *table, int32_t angle, KVZXgraphChoice *out);

// Even-odd rule: true when the horizontal ray from (x, y) to the right
// crosses the edges of the quadrilateral q an odd number of times.
bool point_in_quad(const __FPoint__ q[4], float x, float y);

#endif
