// Script functions on the pixels of one graph: reading and writing single
// pixels, splitting them into components, replacing and clearing colours,
// remapping 8-bit graphs through a table, applying a blend mode to a graph
// in place, and the address of a graph's pixels.
#include "graphlib.h"

namespace {

// The pixel at (x, y) as the scripts read it: 0 outside the graph, and in
// a 32-bit mode without the alpha byte when the graph carries none.
uint32_t read_pixel(__KVZSurface2D__ *s, int x, int y) {
    uint32_t c = device2D.get_pixel_bits(s, x, y);
    if (mode.bpp == 32 && !s->alphachannel) c &= 0x00FFFFFF;
    return c;
}

// The graph of (file, graph) for a function that reads or writes pixels
// through the mode's routines, or NULL (reported by the lookup; a graph
// of another depth is refused without a report).
__KVZSurface2D__ *mode_graph(const char *name, int file, int graph) {
    __KVZMap2D__ *m = lookup_graph(name, file, graph, 1, 2);
    if (!m || !graph_in_mode_depth(m->surface)) return nullptr;
    return m->surface;
}

// The same control points and alpha flag on the surface that replaces a
// graph's: the effect changes pixels, not where the graph is attached.
void take_over_points(__KVZSurface2D__ *to, __KVZSurface2D__ *from) {
    __KVZCPoint2D__ *cp = to->cpoint;
    to->cpoint = from->cpoint;
    from->cpoint = cp;
    const int32_t n = to->num_cpoints, max = to->max_cpoint_defined;
    to->num_cpoints = from->num_cpoints;
    to->max_cpoint_defined = from->max_cpoint_defined;
    from->num_cpoints = n;
    from->max_cpoint_defined = max;
    to->alphachannel = from->alphachannel;
}

// Puts `ns` in the graph's place when the blit drew; otherwise drops it.
void settle(__KVZMap2D__ *m, __KVZSurface2D__ *ns, int drawn) {
    if (!drawn) {
        device2D.DeleteGFXSurface(ns);
        return;
    }
    __KVZSurface2D__ *old = m->surface;
    take_over_points(ns, old);
    m->surface = ns;
    device2D.DeleteGFXSurface(old);
}

}  // namespace

bool map_colour_check(const char *name, uint32_t color, int position) {
    if (mode.bpp == 8 && color > 255) {
        kvz::report(154, name, position, (int32_t)color);
        return false;
    }
    if (mode.bpp == 16 && color >= 0x10000) return false;
    return true;
}

int KVZ_map_get_pixel() {
    int32_t a[4];
    kvz::pop_ints(kvzre, a, 4);
    __KVZSurface2D__ *s = mode_graph("MAP_GET_PIXEL", a[0], a[1]);
    if (!s || !device2D.get_pixel_bits) return fail();
    return push((int32_t)read_pixel(s, a[2], a[3]));
}

int KVZ_map_put_pixel() {
    const int n = kvzre->GetArgCount();
    int32_t a[6] = {};
    kvz::pop_ints(kvzre, a, n);
    static const char *const name = "MAP_PUT_PIXEL";
    __KVZMap2D__ *m = lookup_graph(name, a[0], a[1], 1, 2);
    if (!m) return fail();
    const uint32_t color = (uint32_t)a[4];
    if (!map_colour_check(name, color, 5)) return fail();
    const int32_t keep_alpha = a[5];
    if (keep_alpha != 0 && keep_alpha != 1) return fail();
    if (!graph_in_mode_depth(m->surface) || !device2D.draw_pixel) return fail();
    device2D.draw_pixel(m->surface, a[2], a[3], color, keep_alpha);
    return push(1);
}

namespace {

// map_get_rgb and map_get_rgba: the colour's components through the
// mode's unpacking routine; 0 in an 8-bit mode and after a failed lookup.
int get_components(const char *name, bool with_alpha) {
    int32_t *p[4] = {};
    kvz::pop_array(kvzre, p, with_alpha ? 4 : 3);
    int32_t *const pr = p[0], *const pg = p[1], *const pb = p[2], *const pa = p[3];
    int32_t a[4];
    kvz::pop_ints(kvzre, a, 4);
    if (mode.bpp == 8) return push(0);
    __KVZSurface2D__ *s = mode_graph(name, a[0], a[1]);
    if (!s || !device2D.get_pixel_bits) return push(0);
    const uint32_t c = read_pixel(s, a[2], a[3]);
    if (with_alpha) {
        if (!device2D.get_rgba_bits) return push(0);
        device2D.get_rgba_bits(c, pr, pg, pb, pa);
    } else {
        if (!device2D.get_rgb_bits) return push(0);
        device2D.get_rgb_bits(c, pr, pg, pb);
    }
    return push(1);
}

}  // namespace

int KVZ_map_get_rgb() { return get_components("MAP_GET_RGB", false); }
int KVZ_map_get_rgba() { return get_components("MAP_GET_RGBA", true); }

int KVZ_map_set_color() {
    int32_t a[4];
    kvz::pop_ints(kvzre, a, 4);
    static const char *const name = "MAP_SET_COLOR";
    __KVZMap2D__ *m = lookup_graph(name, a[0], a[1], 1, 2);
    if (!m) return fail();
    const uint32_t from = (uint32_t)a[2], to = (uint32_t)a[3];
    if (!map_colour_check(name, from, 3) || !map_colour_check(name, to, 4)) return fail();
    if (!graph_in_mode_depth(m->surface) || !device2D.draw_pixels) return fail();
    device2D.draw_pixels(m->surface, from, to);
    return push(1);
}

int KVZ_map_clear() {
    const int n = kvzre->GetArgCount();
    int32_t a[4] = {};
    kvz::pop_ints(kvzre, a, n);
    static const char *const name = "MAP_CLEAR";
    if (!check_graph_range(name, a[0], a[1], 1, 2)) return fail();
    const uint32_t color = (uint32_t)a[2];
    if (!map_colour_check(name, color, 3)) return fail();
    const int32_t keep_alpha = a[3];
    if (keep_alpha != 0 && keep_alpha != 1) return fail();
    __KVZMap2D__ *m = check_graph_entry(name, a[0], a[1], 1, 2);
    if (!m) return fail();
    // The fill goes by the graph's own depth.
    device2D.BlitFill(m->surface, color, keep_alpha);
    return push(1);
}

int KVZ_map_convert_palette() {
    int32_t a[2];
    int32_t table_word;
    kvz::pop_args(kvzre, a, table_word);
    const int32_t *table = (const int32_t *)(intptr_t)table_word;
    if (mode.bpp != 8) return push(0);
    __KVZSurface2D__ *s = mode_graph("MAP_CONVERT_PALETTE", a[0], a[1]);
    // Every pixel value 0..255 indexes the table: without one nothing can
    // be remapped.
    if (!s || !table) return fail();
    uint8_t *row = (uint8_t *)s->data;
    for (int y = 0; y < s->height; y++, row += s->pitch)
        for (int x = 0; x < s->width; x++) row[x] = (uint8_t)table[row[x]];
    return push(1);
}

// The effect is drawn with the graph as the blit's source.  The colour
// forms compose it over a new surface filled with the colour; the other
// forms blend the graph with itself in place and, with flags, copy the
// outcome mirrored or keyed into a new surface.  A new surface replaces the
// graph only when its blit drew; otherwise it is dropped.
int KVZ_map_apply_fx() {
    const int n = kvzre->GetArgCount();
    uint32_t color = 0;
    const bool coloured = n == 6 || n == 8;
    if (coloured) color = (uint32_t)kvz::pop<int32_t>(kvzre);
    int32_t fxcolor = 0, fxintensity = 0;
    if (n >= 7) kvz::pop_args(kvzre, fxcolor, fxintensity);
    int32_t a[5];
    kvz::pop_ints(kvzre, a, 5);
    if (mode.bpp == 8) return push(0);
    static const char *const name = "MAP_APPLY_FX";
    __KVZMap2D__ *m = lookup_graph(name, a[0], a[1], 1, 2);
    if (!m) return fail();
    __KVZSurface2D__ *s = m->surface;
    const int32_t flags = a[2];
    const bool ghost = flags >= 4 && flags <= 7;

    __KVZBlit2D__ &b = bltGraphics2D;
    b.owner = nullptr;
    b.x = b.y = 0;
    b.region = -1;
    b.use_clip = 0;
    b.fxmode = a[4];
    b.fxcolor = fxcolor;
    b.fxintensity = fxintensity;
    b.alpha = ghost ? 128 : a[3];
    b.block[0] = b.block[1] = 0;
    b.block[2] = s->width;
    b.block[3] = s->height;
    b.src = s;

    if (coloured) {
        // The background is made in the mode's depth: a graph of another
        // depth cannot be drawn onto it.
        if (!graph_in_mode_depth(s)) return push(0);
        __KVZSurface2D__ *ns = device2D.CreateGFXSurface(s->width, s->height, mode.bpp, 0);
        if (!ns) {
            kvz::report(100, name, 0, 0);
            return fail();
        }
        device2D.BlitFill(ns, color, 0);
        b.dst = ns;
        b.flags = flags;
        const int drawn = device2D.BlitBlock(&b);
        settle(m, ns, drawn);
        return push(drawn);
    }

    b.dst = s;
    b.flags = 0;
    int drawn = device2D.BlitBlock(&b);
    if (!drawn || flags == 0) return push(drawn);
    __KVZSurface2D__ *ns = device2D.CreateGFXSurface(s->width, s->height, s->bpp, flags <= 7 ? 1 : 0);
    if (!ns) {
        kvz::report(100, name, 0, 0);
        return fail();
    }
    b.fxmode = 0;
    b.alpha = 255;
    b.flags = ghost ? flags - 4 : flags;
    b.dst = ns;
    drawn = device2D.BlitBlock(&b);
    settle(m, ns, drawn);
    return push(drawn);
}

int KVZ_map_get_buffer() {
    int32_t a[2];
    kvz::pop_ints(kvzre, a, 2);
    static const char *const name = "MAP_GET_BUFFER";
    if (!check_graph_range(name, a[0], a[1], 1, 2)) return push(0);
    __KVZMap2D__ *m = check_graph_entry(name, a[0], a[1], 1, 2);
    if (!m) return fail();
    return push((int32_t)(intptr_t)m->surface->data);
}
