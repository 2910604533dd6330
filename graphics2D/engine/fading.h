// Screen fading: each colour channel moves between black (0 %), unchanged
// (100 %) and white (200 %) in 64 steps, one per drawn frame.  At 8 bits the
// fade works on a copy of the palette; at 16 and 32 bits on the pixels of
// the screen surface after all blits.
#ifndef KVZ_GFX_FADING_H
#define KVZ_GFX_FADING_H

#include <cstdint>

struct __FadeFX__ {
    int32_t first;
    int32_t end;
};
extern uint8_t fade_pos[3], fade_from[3], fade_to[3];
extern int32_t fade_step, fade_inc;
extern uint8_t fade_init;
extern uint8_t fading_run;  // a fade is running
extern __FadeFX__ fadefx;
// The fade of the mode's depth (set with the per-depth routines).
extern void (*do_fading)(__FadeFX__ *fx);
void fade_on();
void fade_off();
void update_fade();
void do_fading_8bits(__FadeFX__ *fx);
void do_fading_16bits(__FadeFX__ *fx);
void do_fading_32bits(__FadeFX__ *fx);
// The palette shown again after a change, faded as the fade stands.
int update_system_colors();

#endif
