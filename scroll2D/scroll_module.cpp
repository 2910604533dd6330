// Registration of the scroll module, its four hooks, the window records,
// the choice of the per-depth routines and the queueing of one blit record
// per visible window each frame.
#include <cstdlib>
#include <cstring>

#include "kvz_pixel_blocks.h"
#include "scroll2d.h"

__KVZRuntime__ *kvzre = nullptr;
// Records outlive a stop: stop_scroll releases buffers and clears the active mark, but the
// destination numbers remain for the next start.
__KVZScroll2D__ scroll_sys[kMaxScrolls];
int scroll2D_blitlist = -1;
// Byte offset of the first scroll element inside the script's global data, looked up in the init
// hook; scroll_element is meaningless before that.
int32_t _scroll_offset_ = 0;
// This pointer, scroll_num and _scroll_ describe one window and must change together, which
// make_current does.
__KVZScroll2D__ *pscroll = nullptr;
int scroll_num = 0;
KVZScrollVars *_scroll_ = nullptr;
void *scroll_ring_alloc(size_t bytes) { return kvz::alloc_pixel_block(bytes); }

void scroll_ring_free(void *p) { kvz::free_pixel_block(p); }

// Buffers are requested through this pointer but released by scroll_ring_free, so a replacement
// must hand out blocks which that function can release.
void *(*scroll_alloc)(size_t bytes) = scroll_ring_alloc;

// These follow the video mode's depth through set_scroll2D_drawing_routines, whereas draw_scroll
// picks its renderers by the depth of the window's own buffers.
ScrollStepFn setting_scroll, moving_scroll_left, moving_scroll_right, moving_scroll_up, moving_scroll_down;
ScrollDrawFn draw_scroll_simple, draw_scroll_parallax;
ScrollLayerFn draw_scroll_layer_plane1, draw_scroll_layer_plane2;

namespace {

const __KVZIntConstant__ kConstants[] = {
    {"c_scroll", 1},
    {"all_scroll", -1},
    {"scroll_normal", kScrollNormal},
    {"scroll_layers", kScrollLayers},
    {"scroll_normal_key", kScrollNormalKey},
    {"scroll_layers_key", kScrollLayersKey},
    {nullptr, 0},
};

// The field order must match KVZScrollVars, which is laid straight over this memory, and the
// defaults must agree with kInitialElement, which restores them after a stop.
const char kGlobals[] =
    "struct scroll[10] int camera  = 0;int ratio   = 200;int file    = 0;int graph1  = 0;"
    "int graph2  = 0;int region1 = -1;int region2 = -1;int speed   = 0;int x0      = 0;"
    "int y0      = 0;int x1      = 0;int y1      = 0;int z       = 512;int alpha   = 255;"
    "int visible = 1;end ";

// Both spellings of a name share one handler. The six and seven argument forms of start do too,
// and the handler tells them apart by the argument count.
const __KVZFunction__ kFunctions[] = {
    {"move_scroll(I)", "I", 0, KVZ_scroll_move},
    {"refresh_scroll(I)", "I", 0, KVZ_scroll_refresh},
    {"start_scroll(I,I,I,I,I,I)", "I", 0, KVZ_scroll_start},
    {"start_scroll(I,I,I,I,I,I,I)", "I", 0, KVZ_scroll_start},
    {"stop_scroll(I)", "I", 0, KVZ_scroll_stop},
    {"scroll_move(I)", "I", 0, KVZ_scroll_move},
    {"scroll_refresh(I)", "I", 0, KVZ_scroll_refresh},
    {"scroll_set_destination(I,I,I,I)", "I", 0, KVZ_scroll_set_destination},
    {"scroll_start(I,I,I,I,I,I)", "I", 0, KVZ_scroll_start},
    {"scroll_start(I,I,I,I,I,I,I)", "I", 0, KVZ_scroll_start},
    {"scroll_stop(I)", "I", 0, KVZ_scroll_stop},
    {nullptr, nullptr, 0, nullptr},
};

const __KVZHook__ kHooks[] = {
    {KVZ_HOOK_INIT, KVZ_mod_scroll2D_init},
    {KVZ_HOOK_FRAME, KVZ_mod_scroll2D_frame},
    {KVZ_HOOK_UPDATE, KVZ_mod_scroll2D_update},
    {KVZ_HOOK_RELEASE, KVZ_mod_scroll2D_release},
    {0, nullptr},
};

// Read in the order of the script struct: ratio 200, both regions -1, z 512, alpha 255 and visible
// 1, with the rest 0.
constexpr KVZScrollVars kInitialElement = {0, 200, 0, 0, 0, -1, -1, 0, 0, 0, 0, 0, 512, 255, 1};

}  // namespace

extern "C" KVZ_EXPORT const char *const KVZ_mod_scroll2D_MainLibraryDependencies[] = {"KVZ_mod_graphics2D", nullptr};

extern "C" KVZ_EXPORT int KVZ_mod_scroll2D_MainLibraryExports(__KVZRegistrar__ *registrar) {
    return kvz::register_module(registrar, kConstants, kvz::Globals{kGlobals}, kFunctions, kHooks);
}

// ---------------------------------------------------------------------
// Shared helpers
// ---------------------------------------------------------------------
KVZScrollVars *scroll_element(int n) {
    // Worked out from globalData on each call; n is not checked here, so callers keep it within
    // the table.
    return (KVZScrollVars *)(kvzre->globalData + _scroll_offset_ + (int)sizeof(KVZScrollVars) * n);
}

void make_current(int n) {
    scroll_num = n;
    pscroll = &scroll_sys[n];
    _scroll_ = scroll_element(n);
}

void reset_scroll_element(int n) { *scroll_element(n) = kInitialElement; }

// Gives one plane as a set of references into the window and its element, so code for both planes
// can be written once. Both must belong to the same window and outlive the result. Any number
// other than 2 selects plane 1.
ScrollPlane scroll_plane(__KVZScroll2D__ &w, KVZScrollVars &e, int plane) {
    if (plane == 2)
        return {w.ring2, w.ring_start2, w.rows_to_wrap2, w.plane2_x, w.plane2_y, w.graph2,
                w.graph2_width, w.graph2_height, w.graph2_alpha_channel, w.graph2_pixels,
                kRepeatPlane2H, kRepeatPlane2V, e.x1, e.y1};
    return {w.ring1, w.ring_start1, w.rows_to_wrap1, w.plane1_x, w.plane1_y, w.graph1,
            w.graph1_width, w.graph1_height, w.graph1_alpha_channel, w.graph1_pixels,
            kRepeatPlane1H, kRepeatPlane1V, e.x0, e.y0};
}

// A depth other than 16 or 32 counts as one byte per pixel, so this value times 8 is always 8, 16
// or 32.
int scroll_pixel_bytes() {
    const int bpp = d2d()->mode->bpp;
    return bpp == 16 ? 2 : bpp == 32 ? 4 : 1;
}

bool scroll_depth_ok(const __KVZSurface2D__ *s) { return s && s->data && s->bpp == scroll_pixel_bytes() * 8; }

// True means only that g was filled in, not that it is usable: width or height may be below 1, so
// callers test them. When false is returned, g is untouched.
bool scroll_geometry(int region, const __KVZSurface2D__ *dst, bool raise, ScrollGeometry &g) {
    if (!dst) return false;
    if (region == -1) {
        g = {0, 0, dst->width, dst->height};
        return true;
    }
    __KVZDevice2D__ *d = d2d();
    if (region < -1 || region >= d->GetMaxREGION() || !d->regions) return false;
    const __KVZRegion__ r = d->regions[region];
    // Clips one axis. On a width of 320, a region from -10 to 309 gives position 0 and length 310,
    // and one from 300 to 400 gives 300 and 20. From 330 to 400 the length is -10. Raising comes
    // before clipping, so it mends an inverted region but not one lying outside.
    auto axis = [raise](int32_t lo, int32_t hi, int32_t limit, int32_t &pos, int32_t &len) {
        pos = lo < 0 ? 0 : lo;
        len = hi - pos + 1;
        if (raise && len < 1) len = 1;
        if (len > limit) len = limit;
        if (pos + len > limit) len = limit - pos;
    };
    axis(r.x0, r.x1, dst->width, g.x, g.w);
    axis(r.y0, r.y1, dst->height, g.y, g.h);
    return true;
}

// Looked up afresh on each call, because the map behind the numbers can be replaced; null when
// that map is gone.
__KVZSurface2D__ *scroll_destination(const __KVZScroll2D__ &w) {
    if (w.destination_file == 0 && w.destination_graph == 0) return d2d()->screen;
    __KVZMap2D__ *m = d2d()->GetMAP(w.destination_file, w.destination_graph);
    return m ? m->surface : nullptr;
}

__KVZSurface2D__ *scroll_graph_surface(int file, int graph) {
    __KVZMap2D__ *m = d2d()->GetMAP(file, graph);
    if (!m || !scroll_depth_ok(m->surface)) return nullptr;
    return m->surface;
}

// Makes all the buffers or none, without touching a window, so the caller can keep its old ones on
// failure. On success the caller owns them until they are stored in a record. failed_plane may be
// null; otherwise it receives 1 or 2.
bool scroll_alloc_rings(int planes, const ScrollGeometry &g, uint8_t *rings[2], int *failed_plane) {
    rings[0] = rings[1] = nullptr;
    // There is one row more than the window shows: 320 by 200 at 16 bits takes 201 * 320 * 2 =
    // 128640 bytes. The 64-bit product keeps a huge size from wrapping before it is compared with
    // the limit.
    const uint64_t bytes = (uint64_t)(g.h + 1) * (uint64_t)g.w * (uint64_t)scroll_pixel_bytes();
    for (int k = 0; k < planes; ++k) {
        rings[k] = bytes > 0x7FFFFFFFu ? nullptr : (uint8_t *)scroll_alloc((size_t)bytes);
        if (!rings[k]) {
            scroll_ring_free(rings[0]);
            rings[0] = rings[1] = nullptr;
            if (failed_plane) *failed_plane = k + 1;
            return false;
        }
    }
    return true;
}

void scroll_free_composite(__KVZScroll2D__ &w) {
    scroll_ring_free(w.composite);
    w.composite = nullptr;
    // The keys go with the buffer, so that neither can still match a composite that no longer
    // exists.
    w.composite_key = w.drawn_key = ScrollRingKey{};
}

void scroll_free_rings(__KVZScroll2D__ &w) {
    scroll_free_composite(w);
    scroll_ring_free(w.ring1);
    scroll_ring_free(w.ring2);
    w.ring1 = w.ring_start1 = w.ring2 = w.ring_start2 = nullptr;
    // Zero equals no depth scroll_pixel_bytes can give, so scroll_fit_depth will see the window as
    // needing new buffers.
    w.depth = 0;
}

void scroll_store_geometry(__KVZScroll2D__ &w, const ScrollGeometry &g) {
    w.window_x = g.x;
    w.window_y = g.y;
    w.window_width = g.w;
    w.window_height = g.h;
    // Ring size and last row start count pixels, without the extra row, while pitch counts bytes.
    // For 320 by 200 at 16 bits they are 64000, 63680 and 640.
    w.ring_size = g.w * g.h;
    w.last_row_start = (g.h - 1) * g.w;
    w.pitch = g.w * scroll_pixel_bytes();
}

// Takes ownership of the new buffers. The window must be the current one, since set_scroll is
// given only a plane, and its graph pixels must be up to date because the refill reads them.
void scroll_commit_rings(__KVZScroll2D__ &w, uint8_t *rings[2], const ScrollGeometry &g) {
    scroll_free_rings(w);
    scroll_store_geometry(w, g);
    w.depth = scroll_pixel_bytes() * 8;
    w.ring1 = w.ring_start1 = rings[0];
    w.ring2 = w.ring_start2 = rings[1];
    if (w.ring1) set_scroll(1, w.plane1_x, w.plane1_y);
    if (w.ring2) set_scroll(2, w.plane2_x, w.plane2_y);
}

void stop_scroll(int n) {
    __KVZScroll2D__ &w = scroll_sys[n];
    if (w.active) {
        scroll_free_rings(w);
        w.active = 0;
        // The pixels belong to the graphs, so the pointers are only dropped, not released.
        w.graph1_pixels = w.graph2_pixels = nullptr;
    }
}

// ---------------------------------------------------------------------
// Per-depth routines
// ---------------------------------------------------------------------
namespace {

// The buffer routines come first, as the second call adds the renderers to that same set.
ScrollRoutines make_routines(int bpp) {
    ScrollRoutines r = scroll_ring_routines(bpp);
    scroll_fill_render_routines(r, bpp);
    return r;
}

}  // namespace

const ScrollRoutines &scroll_routines(int bpp) {
    // Built on the first call and kept for the whole run, so references to an entry stay valid.
    static const ScrollRoutines table[3] = {make_routines(8), make_routines(16), make_routines(32)};
    return table[bpp == 16 ? 1 : bpp == 32 ? 2 : 0];
}

// Makes the current window's buffers match the video depth; true means it may be used. Going from
// 16 to 32 bits, the stored 16 differs from 4 * 8 and new buffers are made. Lack of memory leaves
// the window active to try again, but an unusable graph, destination or region stops it.
bool scroll_fit_depth() {
    __KVZScroll2D__ &w = *pscroll;
    if (w.depth == scroll_pixel_bytes() * 8) return true;
    bool refill[2];
    ScrollGeometry g;
    // The order matters: taking the sources sets the destination which the geometry is then
    // clipped to.
    if (scroll_take_sources(refill) && scroll_geometry(w.region, w.destination, false, g) && g.w >= 1 && g.h >= 1) {
        uint8_t *rings[2];
        int failed = 0;
        if (scroll_alloc_rings(w.planes, g, rings, &failed)) {
            scroll_commit_rings(w, rings, g);  // refills both planes
            return true;
        }
        // The window keeps its old buffers but is not used until new ones
        // of the current depth can be made.
        const uint64_t bytes = (uint64_t)(g.h + 1) * (uint64_t)g.w * (uint64_t)scroll_pixel_bytes();
        // The size is reported only when the first plane failed; for the second it is 0.
        kvz::report(100, "KVZ_mod_scroll2D", 0, failed == 1 ? (int32_t)bytes : 0);
        return false;
    }
    // Its graphs cannot be shown at this depth.
    stop_scroll(scroll_num);
    return false;
}

void set_scroll2D_drawing_routines() {
    const ScrollRoutines &r = scroll_routines(d2d()->mode->bpp);
    setting_scroll = r.setting_scroll;
    moving_scroll_left = r.moving_scroll_left;
    moving_scroll_right = r.moving_scroll_right;
    moving_scroll_up = r.moving_scroll_up;
    moving_scroll_down = r.moving_scroll_down;
    draw_scroll_simple = r.draw_scroll_simple;
    draw_scroll_parallax = r.draw_scroll_parallax;
    draw_scroll_layer_plane1 = r.draw_scroll_layer_plane1;
    draw_scroll_layer_plane2 = r.draw_scroll_layer_plane2;
}

// ---------------------------------------------------------------------
// Hooks
// ---------------------------------------------------------------------
void KVZ_mod_scroll2D_init() {
    __KVZDevice2D__ *d = d2d();
    scrollSystem = {BlitScroll2D, GetScrollRegion, GetScrollPoint, GetScrollPos,
                    GetProcessInScroll, GetProcessOutScroll, StopScroll, StopAllScroll};
    d->scrollSystem = &scrollSystem;
    scroll2D_blitlist = d->CreateBlitList("SCROLL2D", 256, 256);
    for (__KVZScroll2D__ &w : scroll_sys) {
        // The records are overwritten without releasing anything.
        w = __KVZScroll2D__{};
        w.alpha = 255;
        w.destination = d->screen;
    }
    pscroll = nullptr;
    scroll_num = 0;
    _scroll_ = nullptr;
    // Camera is the first field of the struct, so its offset is also that of element 0.
    _scroll_offset_ = kvzre->FindVariable(0, "scroll.camera");
    set_scroll2D_drawing_routines();
}

void KVZ_mod_scroll2D_frame() {
    const uint8_t *skip = kvzre->deviceSystem ? kvzre->deviceSystem->skipDraw : nullptr;
    // Without a device system or a skip mark, the frame is drawn.
    if (!skip || *skip == 0) do_scrolls();
}

void do_scrolls() {
    __KVZDevice2D__ *d = d2d();
    if (!d->UseBlitList(0)) return;
    for (int n = kMaxScrolls - 1; n >= 0; --n) {
        // Selected before the visibility test, which reads the element of the current window.
        make_current(n);
        __KVZScroll2D__ &w = *pscroll;
        if (_scroll_->visible <= 0 || !w.active) continue;
        if (w.destination_file >= 0 && w.destination_graph != 0) {
            // Tested before a record is taken from the blit list, so a window whose destination
            // has gone queues nothing.
            __KVZMap2D__ *m = d->GetMAP(w.destination_file, w.destination_graph);
            if (!m || !m->surface) continue;
        }
        __KVZBlit2D__ *b = d->GetAndUpdateBlitList();
        // BlitScroll2D gets no other mark of which window to draw; it selects it from this number.
        b->id = n;
        b->owner = nullptr;
        b->z = _scroll_->z;
        // The box ends are inclusive: x 0 with width 320 spans 0 to 319.
        b->box = {w.window_x, w.window_x + w.window_width - 1, w.window_y, w.window_y + w.window_height - 1};
        b->use_clip = 0;
        b->blit = BlitScroll2D;
    }
}

void KVZ_mod_scroll2D_update() {
    __KVZDevice2D__ *d = d2d();
    for (__KVZScroll2D__ &w : scroll_sys)
        if (w.destination_file == 0 && w.destination_graph == 0) w.destination = d->screen;
    // Comes before the rebuild loop, so windows stopped by a geometry reset are not given new
    // buffers first.
    if (d->mode->geometry_reset && d->scrollSystem) d->scrollSystem->StopAllScroll();
    set_scroll2D_drawing_routines();
    // Windows whose buffers were made for another depth are rebuilt now.
    for (int n = 0; n < kMaxScrolls; ++n) {
        if (!scroll_sys[n].active) continue;
        make_current(n);
        // The result is not needed: a window that fails has either been stopped or will be tried
        // again.
        scroll_fit_depth();
    }
}

void KVZ_mod_scroll2D_release() {
    for (int n = kMaxScrolls - 1; n >= 0; --n) {
        __KVZScroll2D__ &w = scroll_sys[n];
        // An inactive window holds no buffers, as stop_scroll released them when it cleared the
        // mark.
        if (!w.active) continue;
        scroll_ring_free(w.ring1);
        scroll_ring_free(w.ring2);
        scroll_free_composite(w);
        // The records stay as they are otherwise; the pointers are cleared
        // so that a later stop cannot free them twice.
        w.ring1 = w.ring_start1 = w.ring2 = w.ring_start2 = nullptr;
    }
}
