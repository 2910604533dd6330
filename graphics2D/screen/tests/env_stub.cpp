// The engine state the screen routines read, for the unit tests and the
// benchmarks that link the screen objects alone.
#include "screen_env.h"

__KVZDevice2D__ device2D;
__KVZSurface2D__ *buffer = nullptr;
KVZFrameZone framezones[KVZ_MAX_FRAMEZONES];
int32_t num_framezones = 0;
uint8_t complete_frame = 1, fading_run = 0;
uint32_t screen_color = 0;
uint16_t *table_color8to16 = nullptr;
uint32_t *table_color8to32 = nullptr;
uint32_t *table_color16to32 = nullptr;
int32_t *virtual_buffer_w = nullptr, *virtual_buffer_h = nullptr;
int32_t virtual_resolution_w = 0, virtual_resolution_h = 0;
int32_t virtual_buffer_w_count = 0, virtual_buffer_h_count = 0;
