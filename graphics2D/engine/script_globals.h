// The addresses of the script globals the engine reads and writes (fading,
// the video-mode lists, vsync and the drawing globals), taken at init by
// the module's init hook (hooks.cpp); null until then.
#ifndef KVZ_GFX_SCRIPT_GLOBALS_H
#define KVZ_GFX_SCRIPT_GLOBALS_H

#include <cstdint>

extern int32_t *g_fading;
extern int32_t *g_num_video_modes, *g_num_video_bits, *g_num_video_rates;
extern int32_t *g_video_modes, *g_video_bits, *g_video_rates;
extern int32_t *g_vsync, *g_draw_z, *g_draw_destination_file;
extern int32_t *g_draw_destination_graph, *g_draw_visible;

#endif
