// MMX composition without Scale2x: scanlines at the screen's own size and
// normal2x doubling with and without scanlines, for the same-depth pairs;
// and the two MMX composition tables.  The geometry (the screen area the
// buffer holds), the dirty-zone walk and the whole-frame test are the plain
// routines' own, so both render types compose the same pixels and leave the
// same filter_status.
#include "mmx_ops.h"
#include "screen_pixels.h"

namespace kvz_screen_mmx {

uint64_t mmx_mask = 0;

namespace {

using kvz_screen::clear_buffer;
using kvz_screen::for_each_zone;
using kvz_screen::Frame;
using kvz_screen::whole_frame;
using kvz_screen::Zone;

// Darkening mask of a scanline column (1 to 3).
constexpr uint16_t dark_mask(int col) { return col == 2 ? 0x7BEF : 0x39E7; }

// No scaling, screen rows in pairs (an odd last row is left out): even rows
// copied, odd rows darkened (Col 1 to 3, values 1 to 3) or left black from
// a one-time clear (Col 4, value 4).
template <class T, int Col>
void scanline_1x(int) {
    Frame<T, T> fr;
    if (!fr.begin(1)) return;
    if constexpr (Col == 4) {
        if (filter_status != 4) {
            clear_buffer();
            filter_status = 4;
        }
    } else {
        filter_status = Col;
    }
    const int pairs = fr.h / 2;
    for (int k = 0; k < pairs; ++k) copy_row<T>(fr.srow(2 * k), fr.drow(2 * k), fr.w);
    if constexpr (Col != 4) {
        set_mask(dark_mask(Col));
        for (int k = 0; k < pairs; ++k) copy_row<T, Col>(fr.srow(2 * k + 1), fr.drow(2 * k + 1), fr.w);
    }
    _mm_empty();
}

// Screen row y, columns x to x + n - 1, doubled into rows 2y and 2y + 1.
template <class T>
inline void doubled(const Frame<T, T> &fr, int y, int x, int n) {
    double_row<T>(fr.srow(y) + x, fr.drow(2 * y) + 2 * x, n, fr.drow(2 * y + 1) + 2 * x);
}

// normal2x: whole frames or dirty zones (value 5).
template <class T>
void normal_2x(int dump) {
    Frame<T, T> fr;
    if (!fr.begin(2)) return;
    if (whole_frame(dump, 5)) {
        filter_status = 5;
        for (int y = 0; y < fr.h; ++y) doubled(fr, y, 0, fr.w);
    } else {
        for_each_zone(fr.w, fr.h, [&](const Zone &z) {
            for (int y = z.y; y < z.y + z.h; ++y) doubled(fr, y, z.x, z.w);
        });
    }
    _mm_empty();
}

// normal2x with scanlines, whole frames: the lower row of every block
// darkened (Col 1 to 3, values 6 to 8) or black from a one-time clear
// (Col 4, value 9).
template <class T, int Col>
void normal_2x_scanline(int) {
    Frame<T, T> fr;
    if (!fr.begin(2)) return;
    if constexpr (Col == 4) {
        if (filter_status != 9) {
            clear_buffer();
            filter_status = 9;
        }
    } else {
        filter_status = 5 + Col;
    }
    for (int y = 0; y < fr.h; ++y) double_row<T>(fr.srow(y), fr.drow(2 * y), fr.w);
    if constexpr (Col != 4) {
        set_mask(dark_mask(Col));
        for (int y = 0; y < fr.h; ++y) double_row<T, Col>(fr.srow(y), fr.drow(2 * y + 1), fr.w);
    }
    _mm_empty();
}

}  // namespace
}  // namespace kvz_screen_mmx

using namespace kvz_screen_mmx;

void draw_screen_8to8bits_scanline1x_mmx(int d) { scanline_1x<uint8_t, 4>(d); }
void draw_screen_16to16bits_scanline1x_25percent_mmx(int d) { scanline_1x<uint16_t, 1>(d); }
void draw_screen_16to16bits_scanline1x_50percent_mmx(int d) { scanline_1x<uint16_t, 2>(d); }
void draw_screen_16to16bits_scanline1x_75percent_mmx(int d) { scanline_1x<uint16_t, 3>(d); }
void draw_screen_16to16bits_scanline1x_mmx(int d) { scanline_1x<uint16_t, 4>(d); }
void draw_screen_8to8bits_normal2x_mmx(int d) { normal_2x<uint8_t>(d); }
void draw_screen_8to8bits_normal2x_scanline1x_mmx(int d) { normal_2x_scanline<uint8_t, 4>(d); }
void draw_screen_16to16bits_normal2x_mmx(int d) { normal_2x<uint16_t>(d); }
void draw_screen_16to16bits_normal2x_scanline1x_25percent_mmx(int d) { normal_2x_scanline<uint16_t, 1>(d); }
void draw_screen_16to16bits_normal2x_scanline1x_50percent_mmx(int d) { normal_2x_scanline<uint16_t, 2>(d); }
void draw_screen_16to16bits_normal2x_scanline1x_75percent_mmx(int d) { normal_2x_scanline<uint16_t, 3>(d); }
void draw_screen_16to16bits_normal2x_scanline1x_mmx(int d) { normal_2x_scanline<uint16_t, 4>(d); }
void draw_screen_32to32bits_normal2x_mmx(int d) { normal_2x<uint32_t>(d); }
void draw_screen_32to32bits_normal2x_scanline1x_mmx(int d) { normal_2x_scanline<uint32_t, 4>(d); }

// The tables: the MMX routine where one exists, else the plain routine of
// the same cell (the cross-depth pairs, the unfiltered copies and the 32-bit
// scanline percentages).
#define KVZ_PLAIN_8(P)                                                                           \
    draw_screen_##P##bits, draw_screen_##P##bits_scanline1x, draw_screen_##P##bits_scanline1x,  \
        draw_screen_##P##bits_scanline1x, draw_screen_##P##bits_scanline1x
#define KVZ_PLAIN_W(P)                                                                           \
    draw_screen_##P##bits, draw_screen_##P##bits_scanline1x_25percent,                           \
        draw_screen_##P##bits_scanline1x_50percent, draw_screen_##P##bits_scanline1x_75percent,  \
        draw_screen_##P##bits_scanline1x
#define KVZ_PLAIN_SCALE_8(P, F)                                                                            \
    draw_screen_##P##bits_##F, draw_screen_##P##bits_##F##_scanline1x, draw_screen_##P##bits_##F##_scanline1x, \
        draw_screen_##P##bits_##F##_scanline1x, draw_screen_##P##bits_##F##_scanline1x
#define KVZ_PLAIN_SCALE_W(P, F)                                                                            \
    draw_screen_##P##bits_##F, draw_screen_##P##bits_##F##_scanline1x_25percent,                           \
        draw_screen_##P##bits_##F##_scanline1x_50percent, draw_screen_##P##bits_##F##_scanline1x_75percent, \
        draw_screen_##P##bits_##F##_scanline1x

const KVZScreenMMXFn MMX_drawscreen[30] = {
    // 8to8: the one scanline1x routine fills every scanline column.
    draw_screen_8to8bits, draw_screen_8to8bits_scanline1x_mmx, draw_screen_8to8bits_scanline1x_mmx,
    draw_screen_8to8bits_scanline1x_mmx, draw_screen_8to8bits_scanline1x_mmx,
    KVZ_PLAIN_8(8to16), KVZ_PLAIN_8(8to32),
    draw_screen_16to16bits, draw_screen_16to16bits_scanline1x_25percent_mmx,
    draw_screen_16to16bits_scanline1x_50percent_mmx, draw_screen_16to16bits_scanline1x_75percent_mmx,
    draw_screen_16to16bits_scanline1x_mmx,
    KVZ_PLAIN_W(16to32), KVZ_PLAIN_W(32to32),
};

const KVZScreenMMXFn MMX_drawscreen_scale[60] = {
    draw_screen_8to8bits_normal2x_mmx, draw_screen_8to8bits_normal2x_scanline1x_mmx,
    draw_screen_8to8bits_normal2x_scanline1x_mmx, draw_screen_8to8bits_normal2x_scanline1x_mmx,
    draw_screen_8to8bits_normal2x_scanline1x_mmx,
    draw_screen_8to8bits_scale2x_mmx, draw_screen_8to8bits_scale2x_scanline1x_mmx,
    draw_screen_8to8bits_scale2x_scanline1x_mmx, draw_screen_8to8bits_scale2x_scanline1x_mmx,
    draw_screen_8to8bits_scale2x_scanline1x_mmx,
    KVZ_PLAIN_SCALE_8(8to16, normal2x), KVZ_PLAIN_SCALE_8(8to16, scale2x),
    KVZ_PLAIN_SCALE_8(8to32, normal2x), KVZ_PLAIN_SCALE_8(8to32, scale2x),
    draw_screen_16to16bits_normal2x_mmx, draw_screen_16to16bits_normal2x_scanline1x_25percent_mmx,
    draw_screen_16to16bits_normal2x_scanline1x_50percent_mmx, draw_screen_16to16bits_normal2x_scanline1x_75percent_mmx,
    draw_screen_16to16bits_normal2x_scanline1x_mmx,
    draw_screen_16to16bits_scale2x_mmx, draw_screen_16to16bits_scale2x_scanline1x_25percent_mmx,
    draw_screen_16to16bits_scale2x_scanline1x_50percent_mmx, draw_screen_16to16bits_scale2x_scanline1x_75percent_mmx,
    draw_screen_16to16bits_scale2x_scanline1x_mmx,
    KVZ_PLAIN_SCALE_W(16to32, normal2x), KVZ_PLAIN_SCALE_W(16to32, scale2x),
    // 32to32: MMX for the unfiltered and scanline1x columns; the
    // percentages stay plain.
    draw_screen_32to32bits_normal2x_mmx, draw_screen_32to32bits_normal2x_scanline1x_25percent,
    draw_screen_32to32bits_normal2x_scanline1x_50percent, draw_screen_32to32bits_normal2x_scanline1x_75percent,
    draw_screen_32to32bits_normal2x_scanline1x_mmx,
    draw_screen_32to32bits_scale2x_mmx, draw_screen_32to32bits_scale2x_scanline1x_25percent,
    draw_screen_32to32bits_scale2x_scanline1x_50percent, draw_screen_32to32bits_scale2x_scanline1x_75percent,
    draw_screen_32to32bits_scale2x_scanline1x_mmx,
};

namespace {
// Hands the tables to the engine when the module (or a test program) that
// holds these objects is loaded.
struct HandOver {
    HandOver() { screen_mmx_tables = {MMX_drawscreen, MMX_drawscreen_scale}; }
} hand_over;
}  // namespace
