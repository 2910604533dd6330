// What fills the device2D table other modules reach the engine through
// (device2d.cpp; the table itself is device_table.h): the device's start
// and end, and the per-depth routines it and the engine call.
#ifndef KVZ_GFX_DEVICE2D_H
#define KVZ_GFX_DEVICE2D_H

#include "device_table.h"
#include "kvz_graphics.h"

typedef void (*KVZScreenFn)(int);
extern KVZScreenFn draw_screen, clear_screen, draw_ground;

int KVZGI2D_Internal_InitGFXDevice();
void KVZGI2D_Internal_QuitGFXDevice();
void set_blitter_routines();
void set_graphics2D_drawing_routines();
void set_screen_routines();
// The composition routine set_screen_routines takes: table 0 `drawscreen`,
// 1 `drawscreen_scale`, 2 `drawscreen_resolution` and the entry; table -1
// keeps the routine in force, -2 is an unsupported buffer depth.
struct KVZScreenChoice {
    int table, index;
};
KVZScreenChoice choose_screen_routine();
// Builds the per-depth tables for mode.bpp (blend tables when the blitter
// is linked in, the palette tables always); callers set cur_mode after.
void engine_do_tables();

#endif
