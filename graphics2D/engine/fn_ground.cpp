// Ground script functions: graphics and shapes drawn at once onto the
// background surface, the background copied into a graphic, and its
// pixels read.  Also the helpers the screen functions share with them.
#include <cstring>

#include "blit/blit.h"
#include "blit/clip_rect.h"
#include "blitlist.h"
#include "device2d.h"
#include "fn_common.h"
#include "frame.h"
#include "graphlib/store/store.h"
#include "module_host.h"
#include "regions.h"
#include "script_result.h"
#include "videomodes.h"

using namespace kvzfn;

// ---------------------------------------------------------------------
// Shared helpers
// ---------------------------------------------------------------------
__KVZSurface2D__ *kvzfn::graph_surface(int file, int graph, const char *name, int file_position,
                                       int graph_position, bool *no_library) {
    // The store's validated lookup, as every map function takes it: a
    // library that has its entry array (library 0 always has one) but not
    // the graph gives 121, not 111.
    if (!check_graph_range(name, file, graph, file_position, graph_position)) return nullptr;
    // The range check above has to pass first, because it is what allows fpg to be indexed by
    // file. On a range failure *no_library is left untouched, so the caller must initialise it to
    // false.
    if (no_library) *no_library = !fpg[file].maps;
    __KVZMap2D__ *m = check_graph_entry(name, file, graph, file_position, graph_position);
    return m ? m->surface : nullptr;
}

// Call this before filling in a record: it also clears src, dst, position and flags, so anything
// set earlier is lost. Records built on the stack must set userdata themselves, since it keeps
// whatever was in memory.
void kvzfn::reset_record(__KVZBlit2D__ *b) {
    b->owner = nullptr;
    b->drawn = 0;
    b->box = {-1, -1, -1, -1};
    b->ctype = b->cnumber = 0;
    b->file = b->graph = 0;
    b->xgraph = nullptr;
    b->x = b->y = b->z = 0;
    b->visible = 1;
    b->region = b->resolution = 0;
    b->destination_file = b->destination_graph = 0;
    b->tfmorder = b->angle = 0;
    b->size = b->size_x = b->size_y = 100;
    b->shear_x = b->shear_y = 0;
    b->flags = 0;
    b->alpha = 255;
    b->fxmode = b->fxcolor = b->fxintensity = 0;
    memset(b->block, 0, sizeof b->block);
    b->use_clip = 0;
    b->clip = {0, 0, 0, 0};
    b->src = b->dst = nullptr;
    b->blit = nullptr;
}

// The two coordinates are decided separately, so a point with only x set gives that x and half the
// height. Halves round down: a graph 33 pixels wide without a point gives 16.
void kvzfn::graph_centre(const __KVZSurface2D__ *s, int *cx, int *cy) {
    const bool have = s->cpoint && s->num_cpoints > 0;
    *cx = have && s->cpoint[0].x != KVZ_CPOINT_UNSET ? s->cpoint[0].x : s->width / 2;
    *cy = have && s->cpoint[0].y != KVZ_CPOINT_UNSET ? s->cpoint[0].y : s->height / 2;
}

// Only the count goes back to zero; the list and its storage stay for reuse. The index is tested
// for being negative before the cast, which would otherwise turn -1 into a huge unsigned number.
void kvzfn::drop_queued_blits() {
    if (blitlists && graphics2D_blitlist >= 0 && (uint32_t)graphics2D_blitlist < blitlists->count)
        blitlists->lists[graphics2D_blitlist].count = 0;
}

namespace {

// Whatever the blit routine returns becomes the script function's result unchanged.
int run_blit(KVZBlitFn f, __KVZBlit2D__ *b) { return push(f(b)); }

// Nearest-pixel scaling in fixed point with 8 fractional bits: a step of 256 advances one source
// pixel per destination pixel. With a step of 128 the source columns read are 0, 0, 1, 1 and so
// on, which doubles the width. No clipping happens here, so both rectangles must already lie
// inside their surfaces.
template <class Pixel>
void copy_scaled(const __KVZSurface2D__ *src, int left, int top, int step_x, int step_y, __KVZSurface2D__ *dst,
                 int x, int y, int w, int h) {
    const Pixel *s = (const Pixel *)src->data;
    Pixel *d = (Pixel *)dst->data;
    int acc_y = 0;
    for (int j = 0; j < h; j++, acc_y += step_y) {
        // Rows are addressed as width pixels each, with no padding between them. The size_t cast
        // makes the row offset a size_t product instead of an int one.
        const Pixel *row = s + (size_t)(top + (acc_y >> 8)) * src->width + left;
        Pixel *out = d + (size_t)(y + j) * dst->width + x;
        int acc_x = 0;
        for (int i = 0; i < w; i++, acc_x += step_x) out[i] = row[acc_x >> 8];
    }
}

}  // namespace

// The seven arguments are region, file, graph, x, y, width and height. They are all popped before
// the first check, so a failing call has still consumed its arguments.
int kvzfn::copy_region_into_graph(__KVZSurface2D__ *src, const char *name) {
    int32_t a[7];
    kvz::pop_ints(kvzre, a, 7);
    const int region = a[0];
    int x = a[3], y = a[4], w = a[5], h = a[6];
    if (!region_check(region, name, 1)) return fail();
    __KVZSurface2D__ *dst = graph_surface(a[1], a[2], name, 2, 3);
    if (!dst) return fail();
    // The pixels are copied as they are: both surfaces must share a depth.
    if (!src || !src->data || !dst->data || src->bpp != dst->bpp) return fail();
    // The destination rectangle starts at 0 at the least; its size is cut
    // to the graph only.  The source is the region's box on the surface.
    const kvzclip::ClippedRect d = kvzclip::clip(x < 0 ? 0 : x, y < 0 ? 0 : y, w, h, kvzclip::surface_box(dst));
    // Indexing is valid only because region_check passed above. The region's corners are cut to
    // the source surface, so a region reaching past the surface contributes just the part that
    // exists.
    const __KVZRegion__ &r = regions[region];
    const kvzclip::ClippedRect sr =
        kvzclip::clip_corners(r.x0, r.y0, r.x1, r.y1, kvzclip::surface_box(src));
    // Rejecting empty rectangles here also keeps w and h from being zero in the divisions below.
    if (d.empty() || sr.empty()) return fail();
    const int left = sr.x, top = sr.y, sw = sr.w, sh = sr.h;
    // From here on the size is the clipped one, and the scale is computed from it. On a graph 100
    // wide, x = 80 with w = 50 leaves 20 columns, and the whole region is squeezed into those 20
    // instead of being cut off.
    x = d.x, y = d.y, w = d.w, h = d.h;
    // Steps round down, which keeps the last read inside the source: 320 columns into 200 give 409
    // (from 409.6), and the last column reads 199 * 409 >> 8 = 317, below 320. Working in double
    // keeps the product with 256 from overflowing an int.
    const int step_x = (int)((double)sw * 256 / w), step_y = (int)((double)sh * 256 / h);
    // The depths were found equal above, so the source's depth alone selects the pixel type for
    // both surfaces.
    if (src->bpp == 8) copy_scaled<uint8_t>(src, left, top, step_x, step_y, dst, x, y, w, h);
    else if (src->bpp == 16) copy_scaled<uint16_t>(src, left, top, step_x, step_y, dst, x, y, w, h);
    else copy_scaled<uint32_t>(src, left, top, step_x, step_y, dst, x, y, w, h);
    return push(1);
}

int kvzfn::get_surface_into_graph(__KVZSurface2D__ *src, const char *name) {
    int32_t a[2];
    kvz::pop_ints(kvzre, a, 2);
    __KVZSurface2D__ *dst = graph_surface(a[0], a[1], name, 1, 2);
    if (!dst) return fail();
    // The sizes must match exactly because this path does not scale; copy_region_into_graph is the
    // one that does.
    if (!src || dst->width != src->width || dst->height != src->height) return fail();
    __KVZBlit2D__ b;
    reset_record(&b);
    // reset_record leaves userdata alone, and this record starts uninitialised on the stack.
    b.userdata = nullptr;
    // Placed by the source's own anchor, so that its top-left pixel lands
    // on the graph's: a 1:1 copy whatever the graph's control point 0.
    source_anchor(src, &b.x, &b.y);
    b.flags = 8;
    b.region = -1;
    b.src = src;
    b.dst = dst;
    return run_blit(device2D.Blit, &b);
}

int kvzfn::get_surface_pixel(__KVZSurface2D__ *s) {
    int32_t a[2];
    kvz::pop_ints(kvzre, a, 2);
    // The coordinates are already popped at this point, so an empty slot still consumes them and
    // yields 0.
    if (!device2D.get_pixel_bits) return push(0);
    uint32_t c = device2D.get_pixel_bits(s, a[0], a[1]);
    // Without the mask a pixel such as 0xFF102030 would reach the script as a negative number;
    // with it the result is 0x102030.
    if (mode.bpp == 32) c &= 0xFFFFFF;
    return push((int)c);
}

// ---------------------------------------------------------------------
// Graphic blits onto the ground
// ---------------------------------------------------------------------
namespace {

// A fresh record for a blit onto the ground.
__KVZBlit2D__ ground_record(__KVZSurface2D__ *src, int x, int y) {
    // Fields not set here keep the defaults of reset_record, among them region 0, flags 0, size
    // 100 and alpha 255. Callers override what their arguments supply.
    __KVZBlit2D__ b;
    reset_record(&b);
    b.userdata = nullptr;
    b.src = src;
    b.dst = device2D.ground;
    b.x = x;
    b.y = y;
    return b;
}

// The optional tail [flags, region [, alpha, fxmode [, fxcolor, fxintensity]]]
// of the block and tile forms, `extra` words of it present.
void take_tail(__KVZBlit2D__ *b, const int32_t *t, int extra) {
    // Each threshold adds a pair to the ones before it. With extra = 4 the flags, region, alpha
    // and fxmode are taken and the colour and intensity keep their defaults. Testing the count
    // matters: copying the zeros of absent words would turn the default alpha of 255 into 0.
    if (extra >= 2) b->flags = t[0], b->region = t[1];
    if (extra >= 4) b->alpha = t[2], b->fxmode = t[3];
    if (extra >= 6) b->fxcolor = t[4], b->fxintensity = t[5];
}

}  // namespace

// There is no region argument, so the record keeps region 0 and no region check is made.
int KVZ_ground_put(void) {
    int32_t a[4];
    kvz::pop_ints(kvzre, a, 4);
    __KVZSurface2D__ *s = graph_surface(a[0], a[1], "GROUND_PUT", 1, 2);
    if (!s) return fail();
    __KVZBlit2D__ b = ground_record(s, a[2], a[3]);
    return run_blit(device2D.Blit, &b);
}

int KVZ_ground_put_block(void) {
    const int n = argc();
    // Room for the longest form: file, graph, x, y, four block words and a tail of up to six.
    int32_t a[14] = {0};
    kvz::pop_ints(kvzre, a, n);
    __KVZSurface2D__ *s = graph_surface(a[0], a[1], "GROUND_PUT_BLOCK", 1, 2);
    if (!s) return fail();
    __KVZBlit2D__ b = ground_record(s, a[2], a[3]);
    for (int k = 0; k < 4; k++) b.block[k] = a[4 + k];
    take_tail(&b, a + 8, n - 8);
    // The region is a[9], hence position 10 in the report. When the tail is absent, this checks
    // the default region 0.
    if (!region_check(b.region, "GROUND_PUT_BLOCK", 10)) return fail();
    return run_blit(device2D.BlitBlock, &b);
}

int KVZ_ground_put_tile(void) {
    const int n = argc();
    int32_t a[10] = {0};
    kvz::pop_ints(kvzre, a, n);
    bool no_library = false;
    __KVZSurface2D__ *s = graph_surface(a[0], a[1], "GROUND_PUT_TILE", 1, 2, &no_library);
    // A library without entries gives a plain 0 here, where the other ground functions go through
    // fail(). An out-of-range file or graph leaves no_library false and so still fails.
    if (!s) return no_library ? push(0) : fail();
    __KVZBlit2D__ b = ground_record(s, a[2], a[3]);
    take_tail(&b, a + 4, n - 4);
    if (!region_check(b.region, "GROUND_PUT_TILE", 6)) return fail();
    // The tile form accepts only these two flag values; any other fails without drawing.
    if (b.flags != 0 && b.flags != 8) return fail();
    return run_blit(device2D.BlitTile, &b);
}

int KVZ_ground_xput(void) {
    int32_t a[8];
    kvz::pop_ints(kvzre, a, 8);
    __KVZSurface2D__ *s = graph_surface(a[0], a[1], "GROUND_XPUT", 1, 2);
    if (!s) return fail();
    __KVZBlit2D__ b = ground_record(s, a[2], a[3]);
    // The angle is in thousandths of a degree, and the remainder keeps its sign: 450000 becomes
    // 90000 and -450000 becomes -90000.
    b.angle = a[4] % 360000;
    b.size = a[5];
    b.flags = a[6];
    b.region = a[7];
    if (!region_check(b.region, "GROUND_XPUT", 8)) return fail();
    // One size serves both axes and there is no shear. The routine is chosen from the same values
    // the record carries, so the two must be kept in step.
    return run_blit(choose_transform_blit(b.angle, b.size, b.size, 0, 0), &b);
}

int KVZ_ground_xxput(void) {
    const int n = argc();
    int32_t a[16] = {0};
    kvz::pop_ints(kvzre, a, n);
    __KVZSurface2D__ *s = graph_surface(a[0], a[1], "GROUND_XXPUT", 1, 2);
    if (!s) return fail();
    __KVZBlit2D__ b = ground_record(s, a[2], a[3]);
    b.angle = a[4] % 360000;
    b.size_x = a[5];
    b.size_y = a[6];
    b.shear_x = a[7];
    b.shear_y = a[8];
    b.tfmorder = a[9];
    b.flags = a[10];
    b.region = a[11];
    b.alpha = a[12];
    b.fxmode = a[13];
    b.fxcolor = a[14];
    b.fxintensity = a[15];
    if (!region_check(b.region, "GROUND_XXPUT", 12)) return fail();
    // The choice depends on the reduced angle, both sizes and both shears; tfmorder travels only
    // in the record.
    return run_blit(choose_transform_blit(b.angle, b.size_x, b.size_y, b.shear_x, b.shear_y), &b);
}

int KVZ_ground_put_screen(void) {
    int32_t a[2];
    kvz::pop_ints(kvzre, a, 2);
    __KVZSurface2D__ *s = graph_surface(a[0], a[1], "GROUND_PUT_SCREEN", 1, 2);
    if (!s) return fail();
    int x = mode.width / 2, y = mode.height / 2;
    // Blits place a graph by its anchor, so the position is shifted by the anchor's distance from
    // the middle to keep the graph itself centred. In a mode 320 wide, a graph 100 wide with its
    // point at x = 0 goes to 160 + 0 - 50 = 110, and so spans 110 to 209.
    if (s->cpoint && s->num_cpoints > 0) {
        int cx, cy;
        graph_centre(s, &cx, &cy);
        x += cx - s->width / 2;
        y += cy - s->height / 2;
    }
    // Clearing waits until the graph has been found, so a bad file or graph number fails before
    // anything is erased, and it must precede the blit.
    device2D.ClearScreen();
    __KVZBlit2D__ b = ground_record(s, x, y);
    b.flags = 8;
    return run_blit(device2D.Blit, &b);
}

// ---------------------------------------------------------------------
// Shapes onto the ground
// ---------------------------------------------------------------------
namespace {

// Describes one shape call as data: put_shape does all the argument checks from these fields, and
// draw only forwards the checked words to the device primitive. Indices count from 0, while
// reported positions count from 1.
struct Shape {
    const char *name;
    int nargs;
    int colour;     // argument index of the colour
    int fill;       // argument index of the 0..1 flag, -1 when none
    // For example 0xC sets bits 2 and 3, so a[2] and a[3] must be at least 1, and 0x4 restricts
    // a[2] alone.
    unsigned min1;  // bit k: argument k must be at least 1
    // Calls the primitive; false when its slot is empty.
    bool (*draw)(__KVZSurface2D__ *g, const int32_t *a, uint32_t c);
};

// Builds a lambda without captures, which converts to the plain function pointer in Shape. The
// slot is read from device2D at each call, so the constant tables below stay valid when a slot is
// reassigned. The variadic arguments may use the lambda's own a and c.
#define KVZ_PRIM(slot, ...)                                              \
    [](__KVZSurface2D__ *g, const int32_t *a, uint32_t c) {             \
        (void)a;                                                         \
        (void)c;                                                         \
        if (!device2D.slot) return false;                                \
        device2D.slot(g, __VA_ARGS__);                                   \
        return true;                                                     \
    }

// The three-argument form passes 0 where the four-argument form passes its flag.
const Shape kPixel3 = {"GROUND_PUT_PIXEL", 3, 2, -1, 0, KVZ_PRIM(draw_pixel, a[0], a[1], c, 0)};
const Shape kPixel4 = {"GROUND_PUT_PIXEL", 4, 2, 3, 0, KVZ_PRIM(draw_pixel, a[0], a[1], c, a[3])};
// Equal y is tested first, so a single point such as 5,5 to 5,5 is drawn as a horizontal line. The
// straight-line primitives take the two varying coordinates first and the shared one after them.
// Each branch tests just the slot it is about to use.
const Shape kLine = {"GROUND_PUT_LINE", 5, 4, -1, 0, [](__KVZSurface2D__ *g, const int32_t *a, uint32_t c) {
                         if (a[1] == a[3]) {
                             if (!device2D.draw_hline) return false;
                             device2D.draw_hline(g, a[0], a[2], a[1], c);
                         } else if (a[0] != a[2]) {
                             if (!device2D.draw_line) return false;
                             device2D.draw_line(g, a[0], a[1], a[2], a[3], c);
                         } else {
                             if (!device2D.draw_vline) return false;
                             device2D.draw_vline(g, a[1], a[3], a[0], c);
                         }
                         return true;
                     }};
const Shape kRect = {"GROUND_PUT_RECT", 6, 4, 5, 0, KVZ_PRIM(draw_rect, a[0], a[1], a[2], a[3], c, a[5])};
const Shape kSrect = {"GROUND_PUT_SRECT", 6, 4, 5, 0xC, KVZ_PRIM(draw_srect, a[0], a[1], a[2], a[3], c, a[5])};
const Shape kCsrect = {"GROUND_PUT_CSRECT", 6, 4, 5, 0xC, KVZ_PRIM(draw_csrect, a[0], a[1], a[2], a[3], c, a[5])};
// One word shorter than the rectangles, so the colour and fill indices move down by one and only
// a[2] has a minimum.
const Shape kCircle = {"GROUND_PUT_CIRCLE", 5, 3, 4, 0x4, KVZ_PRIM(draw_circle, a[0], a[1], a[2], c, a[4])};
const Shape kEllipse = {"GROUND_PUT_ELLIPSE", 6, 4, 5, 0, KVZ_PRIM(draw_ellipse, a[0], a[1], a[2], a[3], c, a[5])};
const Shape kCsellipse = {"GROUND_PUT_CSELLIPSE", 6, 4, 5, 0xC,
                          KVZ_PRIM(draw_csellipse, a[0], a[1], a[2], a[3], c, a[5])};
#undef KVZ_PRIM

int put_shape(const Shape &s) {
    int32_t a[6] = {0};
    // Exactly nargs words are popped, so the Shape chosen must match the form the script called.
    kvz::pop_words(kvzre, a, s.nargs, 0, 1u << s.colour);
    // Taken as unsigned, a negative word becomes a large value and fails the 8 and 16 bit limits
    // below. In 32-bit modes no limit applies.
    const uint32_t c = (uint32_t)a[s.colour];
    if (mode.bpp == 8 && c > 255) {
        report(154, s.name, s.colour + 1, (int32_t)c);
        return fail();
    }
    if (mode.bpp == 16 && c > 0xFFFF) return fail();
    if (s.fill >= 0 && (a[s.fill] < 0 || a[s.fill] > 1)) return fail();
    for (int k = 0; k < s.nargs; k++)
        if ((s.min1 >> k & 1) && a[k] < 1) return fail();
    // Checked after the arguments, so the primitives are never called with a null ground.
    if (!device2D.ground) return fail();
    // An empty primitive slot draws nothing, and says so.
    return push(s.draw(device2D.ground, a, c) ? 1 : 0);
}

}  // namespace

// The argument count selects the table entry, and with it how many words put_shape pops.
int KVZ_ground_put_pixel(void) { return put_shape(argc() == 4 ? kPixel4 : kPixel3); }
int KVZ_ground_put_line(void) { return put_shape(kLine); }
int KVZ_ground_put_rect(void) { return put_shape(kRect); }
int KVZ_ground_put_srect(void) { return put_shape(kSrect); }
int KVZ_ground_put_csrect(void) { return put_shape(kCsrect); }
int KVZ_ground_put_circle(void) { return put_shape(kCircle); }
int KVZ_ground_put_ellipse(void) { return put_shape(kEllipse); }
int KVZ_ground_put_csellipse(void) { return put_shape(kCsellipse); }

// ---------------------------------------------------------------------
// Reading and copying
// ---------------------------------------------------------------------
int KVZ_ground_get_pixel(void) { return get_surface_pixel(device2D.ground); }
// The ground may be null here and in KVZ_ground_copy: the shared helpers test the source after
// popping the arguments and fail.
int KVZ_ground_get(void) { return get_surface_into_graph(device2D.ground, "GROUND_GET"); }
int KVZ_ground_copy(void) { return copy_region_into_graph(device2D.ground, "GROUND_COPY"); }
