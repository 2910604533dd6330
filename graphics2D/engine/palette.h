// Palettes and colour tables: the 8-bit palette and what derives from it
// (nearest-colour search, forced-palette remap, the 50 % "ghost" mix table,
// the tables that widen palette and RGB565 pixels), the colour packers of
// the 16- and 32-bit modes, and the screen colour.
#ifndef KVZ_GFX_PALETTE_H
#define KVZ_GFX_PALETTE_H

#include <cstdint>

#include "kvz_graphics.h"

extern __KVZPalette2D__ *palette, *tmppalette, *fadepalette;
extern const __KVZPalette2D__ default_palette[256];
extern uint8_t palette_update, fake_ghost_table, force_sys_fnt;
extern uint8_t palette_loaded, palette_forced;
extern int32_t palette_crc;
extern uint8_t *table_ghost8;        // 65536 bytes of mixes, then 64x64 ints
extern uint16_t *table_color8to16;
extern uint32_t *table_color8to32;
extern uint32_t *table_color16to32;

bool create_palette();
void delete_palette();
void load_default_palette();
bool create_ghost_table();
void delete_ghost_table();
void update_ghost_table();
void init_ghost_table();
void make_ghost_table();
bool create_depth_tables();
void delete_depth_tables();
void update_depth_tables(const __KVZPalette2D__ *p);
// The palette half of the depth-change table build: creates or drops the
// 8-bit palette, ghost and depth tables for the mode's bpp (fatal on
// failure) and sends the palette at 8 bits.
void do_palette_tables();
// A new palette: the depth tables take it, the fade starts from it, and
// the display is given it.
bool VID_UpdatePalette(const __KVZPalette2D__ *p);

void set_color(uint32_t index, int r, int g, int b);
int find_color(int r, int g, int b);
int init_force_palette(__KVZPalette2D__ *p);
void ForceSurface(__KVZSurface2D__ *s);
int get_palette(__KVZPalette2D__ **out);
int set_palette(__KVZPalette2D__ *p);
int copy_palette(__KVZPalette2D__ *p);

uint32_t set_rgb_16bits(int r, int g, int b);
uint32_t set_rgbx_16bits(int r, int g, int b);
uint32_t set_rgba_16bits(int r, int g, int b, int a);
uint32_t set_rgb_32bits(int r, int g, int b);
uint32_t set_rgbx_32bits(int r, int g, int b);
uint32_t set_rgba_32bits(int r, int g, int b, int a);
void get_rgb_16bits(uint32_t c, int *r, int *g, int *b);
void get_rgba_16bits(uint32_t c, int *r, int *g, int *b, int *a);
void get_rgb_32bits(uint32_t c, int *r, int *g, int *b);
void get_rgba_32bits(uint32_t c, int *r, int *g, int *b, int *a);

// Screen colour, with the depth it was given in and its RGB triple.
extern uint32_t screen_color;
extern int32_t screen_color_bpp;
extern uint8_t screen_color_rgb[3];
void set_screen_color();
// Records a screen colour given as a pixel value of `bpp`.
void screen_color_set_pixel(uint32_t value, int bpp);
// Records a screen colour given as 8-bit RGB.
void screen_color_set_rgb(int r, int g, int b);

#endif
