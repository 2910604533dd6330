// Registration of the mode 7 module, its view table, the mode7System table
// it publishes in device2D, the per-frame queueing of one blit record per
// running view and the four hooks.
#include <cmath>
#include <cstdlib>

#include "mode7.h"

__KVZRuntime__ *kvzre = nullptr;
__KVZMode7View__ mode7_sys[MODE7_VIEWS];
__KVZMode7System__ mode7System;
int32_t sin_table[4097];
int32_t cos_table[4097];
int cur_bpp = 8;
int mode7_num = 0;
int m7_offset = 0, local_height_offset = 0, local_m7_angle_offset = 0, local_m7_fog_offset = 0;
void *(*mode7_calloc)(size_t, size_t) = calloc;

namespace {

const __KVZIntConstant__ int_constants[] = {
    {"c_m7", 2},
    {"all_mode7", -1},
    {"m7fog_none", 0},
    {"m7fog_linear", 1},
    {"m7fog_quad", 2},
    {"m7fog_cubic", 3},
    {"m7fog_quart", 4},
    {"m7fog_quint", 5},
    {"m7fog_sine", 6},
    {"m7fog_exp", 7},
    {"m7fog_circ", 8},
    {nullptr, 0},
};

const char globals_text[] =
    "struct m7[10] int   camera     = 0;int   height     = 32;int   distance   = 64;int   horizon    = 0;"
    "int   focus      = 256;int   z          = 256;int   color      = 0;int   flags      = 8;"
    "int   visible    = 1;int   fog        = 0;int   fogcolor   = 0;float fogdensity = 0.5f;end ";

const char locals_text[] = "int height   = 0;int m7_angle = 0;int m7_fog   = 1;";

const __KVZFunction__ functions[] = {
    {"start_mode7(I,I,I,I,I,I)", "I", 0, KVZ_mode7_start},
    {"stop_mode7(I)", "I", 0, KVZ_mode7_stop},
    {"mode7_get_scalefactor(I,I,I,I,I)", "I", 0, KVZ_mode7_get_scalefactor},
    {"mode7_set_destination(I,I,I,I)", "I", 0, KVZ_mode7_set_destination},
    {"mode7_start(I,I,I,I,I,I)", "I", 0, KVZ_mode7_start},
    {"mode7_stop(I)", "I", 0, KVZ_mode7_stop},
    {"mode7_to_screen(I,I,I,I,IP,IP)", "I", 0, KVZ_mode7_to_screen},
    {"screen_to_mode7(I,I,I,IP,IP)", "I", 0, KVZ_screen_to_mode7},
    {nullptr, nullptr, 0, nullptr},
};

void KVZ_mod_mode7_init();
void KVZ_mod_mode7_frame();
void KVZ_mod_mode7_update();
void KVZ_mod_mode7_release();

const __KVZHook__ hooks[] = {
    {KVZ_HOOK_INIT, KVZ_mod_mode7_init},
    {KVZ_HOOK_FRAME, KVZ_mod_mode7_frame},
    {KVZ_HOOK_UPDATE, KVZ_mod_mode7_update},
    {KVZ_HOOK_RELEASE, KVZ_mod_mode7_release},
    {0, nullptr},
};

int BlitMode7(__KVZBlit2D__ *b);

void StopMode7(int n) {
    if ((unsigned)n < MODE7_VIEWS) stop_mode7(n);
}

bool has_surface(const __KVZMap2D__ *m) { return m && m->surface; }

// The floor and outer graphs are read, and the destination written, as
// pixels of the video depth: a graph of another depth would be read or
// written past its end, so such a view is not drawn until the depths agree.
bool usable(const __KVZSurface2D__ *s) { return s && s->data && s->bpp == cur_bpp; }

// Takes the depth of the video mode; the blend table of a new depth is
// built when it is missing (also on every reset when forced).  A failure is
// reported and fog views draw without fog until a later attempt builds it.
void follow_video_depth(bool force) {
    const int bpp = d2d()->mode->bpp;
    if (bpp == cur_bpp && !force) return;
    cur_bpp = bpp;
    if (cur_bpp > 8) {
        int row = build_fog_table(cur_bpp == 16 ? 16 : 32);
        if (row >= 0) kvz::report(100, "KVZ_mod_mode72D internal initialization", 0, row);
    }
}

// Queues one record for every running, visible view whose destination exists.
void do_mode7() {
    __KVZDevice2D__ *d = d2d();
    if (!d->UseBlitList(0)) return;
    for (int i = 0; i < MODE7_VIEWS; i++) {
        __KVZMode7View__ &v = mode7_sys[i];
        if (m7_fields(i)->visible <= 0 || !v.used) continue;
        if (v.destination_file >= 0 && v.destination_graph != 0) {
            __KVZMap2D__ *m = d->GetMAP(v.destination_file, v.destination_graph);
            if (!has_surface(m)) continue;
            v.destination = m->surface;
        }
        __KVZBlit2D__ *b = d->GetAndUpdateBlitList();
        b->id = i;
        b->owner = nullptr;
        b->z = m7_fields(i)->z;
        b->box = v.box;
        b->use_clip = 0;
        b->blit = BlitMode7;
    }
}

int BlitMode7(__KVZBlit2D__ *b) {
    __KVZDevice2D__ *d = d2d();
    int n = b->id;
    if ((unsigned)n >= MODE7_VIEWS) return 0;
    mode7_num = n;
    __KVZMode7View__ &v = mode7_sys[n];
    if (!v.used) return 0;
    // Graphs and destination are checked against the depth of now.
    follow_video_depth(false);
    __KVZMap2D__ *m1 = d->GetMAP(v.file, v.graph1);
    if (!has_surface(m1) || !usable(m1->surface)) return 0;
    v.width1 = m1->surface->width;
    v.height1 = m1->surface->height;
    v.pixels1 = m1->surface->data;
    if (v.pixels2) {
        __KVZMap2D__ *m2 = d->GetMAP(v.file, v.graph2);
        if (!has_surface(m2) || !usable(m2->surface)) return 0;
        v.width2 = m2->surface->width;
        v.height2 = m2->surface->height;
        v.pixels2 = m2->surface->data;
    }
    compute_view_rect(v);
    if (!usable(v.destination)) return 0;
    if (v.width <= 0 || v.height <= 0) return 0;
    draw_mode7();
    b->drawn = 1;
    return 1;
}

void KVZ_mod_mode7_init() {
    __KVZDevice2D__ *d = d2d();
    d->mode7System = &mode7System;
    cur_bpp = d->mode->bpp;
    mode7System.BlitMode7 = BlitMode7;
    mode7System.StopMode7 = StopMode7;
    mode7System.StopAllMode7 = StopAllMode7;
    for (__KVZMode7View__ &v : mode7_sys) {
        v.used = 0;
        v.pixels1 = v.pixels2 = nullptr;
        v.destination_file = v.destination_graph = 0;
        v.destination = d->screen;
    }
    build_trig_tables();
    m7_offset = kvzre->FindVariable(0, "m7.camera");
    local_height_offset = kvzre->FindVariable(1, "height");
    local_m7_angle_offset = kvzre->FindVariable(1, "m7_angle");
    local_m7_fog_offset = kvzre->FindVariable(1, "m7_fog");
}

void KVZ_mod_mode7_frame() {
    __KVZDeviceSystem__ *sys = kvzre->deviceSystem;
    if (sys && sys->skipDraw && *sys->skipDraw) return;
    do_mode7();
}

void KVZ_mod_mode7_update() {
    __KVZDevice2D__ *d = d2d();
    for (int i = MODE7_VIEWS - 1; i >= 0; i--)
        if (mode7_sys[i].destination_file == 0 && mode7_sys[i].destination_graph == 0)
            mode7_sys[i].destination = d->screen;
    // A mode set before the first frame reaches this hook only once that
    // frame starts, without the reset flag: the depth is followed all the
    // same, or the views would keep reading graphs at the old depth.
    follow_video_depth(d->mode->geometry_reset != 0);
    if (d->mode->geometry_reset) d->mode7System->StopAllMode7();
    set_mode7_drawing_routines();
}

void KVZ_mod_mode7_release() {
    free_mode7_objects();
    free_fog_tables();
}

}  // namespace

M7Fields *m7_fields(int n) { return (M7Fields *)(kvzre->globalData + m7_offset + 48 * n); }

void build_trig_tables() {
    for (int i = 0; i < 1024; i++) {
        float angle = ((float)i * 1131.0f) / 737280.0f;
        int32_t v = (int32_t)((std::sin((double)angle) * 256.0) * 65536.0);
        sin_table[i] = v;
        sin_table[2048 - i] = v;
        sin_table[2048 + i] = -v;
        sin_table[4096 - i] = -v;
        cos_table[1024 - i] = v;
        cos_table[1024 + i] = -v;
        cos_table[3072 - i] = -v;
        cos_table[3072 + i] = v;
    }
    sin_table[0] = sin_table[2048] = sin_table[4096] = 0;
    sin_table[1024] = 16777216;
    sin_table[3072] = -16777216;
    cos_table[0] = cos_table[4096] = 16777216;
    cos_table[1024] = cos_table[3072] = 0;
    cos_table[2048] = -16777216;
}

// Removes every process on the plane that no running view owns.  The walk
// goes on with the deleted node's next process of the same coordinate
// type, taken before the deletion.
void delete_mode7_processes() {
    __KVZProcessNode__ *node = kvzre->processTable->FirstOfCtype(MODE7_CTYPE);
    while (node) {
        __KVZProcessNode__ *next = node->nextOfCtype;
        __KVZProcess__ *p = node->process;
        bool owned = false;
        for (int i = 0; i < MODE7_VIEWS && !owned; i++)
            owned = mode7_sys[i].used && (p->cnumber == 0 || (p->cnumber & (1 << i)));
        if (!owned) kvzre->DeleteProcess(p, 2);
        node = next;
    }
}

void stop_mode7(int n) {
    __KVZMode7View__ &v = mode7_sys[n];
    if (v.used) {
        v.used = 0;
        v.pixels1 = v.pixels2 = nullptr;
    }
    delete_mode7_processes();
}

void StopAllMode7() {
    for (int i = MODE7_VIEWS - 1; i >= 0; i--) {
        __KVZMode7View__ &v = mode7_sys[i];
        if (!v.used) continue;
        v.used = 0;
        v.pixels1 = v.pixels2 = nullptr;
    }
    delete_mode7_processes();
}

__KVZSurface2D__ *view_destination(__KVZMode7View__ &v) {
    __KVZDevice2D__ *d = d2d();
    if (v.destination_file == 0 && v.destination_graph == 0) {
        v.destination = d->screen;
    } else {
        __KVZMap2D__ *m = d->GetMAP(v.destination_file, v.destination_graph);
        v.destination = has_surface(m) ? m->surface : nullptr;
    }
    return v.destination;
}

// The destination is looked up again rather than trusted: a graph that was
// unloaded since the last frame would otherwise be read after it was freed.
// A destination that is gone has no pixels, so the rectangle is empty.
void compute_view_rect(__KVZMode7View__ &v) {
    __KVZSurface2D__ *dst = view_destination(v);
    int32_t DW = dst ? dst->width : 0, DH = dst ? dst->height : 0;
    if (v.region == -1) {
        v.box = {0, DW - 1, 0, DH - 1};
        v.x = v.y = 0;
        v.width = DW;
        v.height = DH;
        return;
    }
    const __KVZRegion__ &r = d2d()->regions[v.region];
    int32_t X0 = r.x0 > 0 ? r.x0 : 0, Y0 = r.y0 > 0 ? r.y0 : 0;
    int32_t X1 = r.x1 < DW - 1 ? r.x1 : DW - 1, Y1 = r.y1 < DH - 1 ? r.y1 : DH - 1;
    v.x = X0;
    v.y = Y0;
    v.width = X1 + 1 - X0;
    v.height = Y1 + 1 - Y0;
    if (X0 >= DW) X0 = DW - 1;
    if (X1 >= DW) X1 = DW - 1;
    if (v.x >= DW) v.x = DW - 1;
    if (Y0 >= DH) Y0 = DH - 1;
    if (Y1 >= DH) Y1 = DH - 1;
    if (v.y >= DH) v.y = DH - 1;
    if (v.width > DW) v.width = DW;
    if (v.height > DH) v.height = DH;
    v.box = {X0, X1, Y0, Y1};
}

extern "C" KVZ_EXPORT const char *const KVZ_mod_mode72D_MainLibraryDependencies[] = {"KVZ_mod_graphics2D", nullptr};

extern "C" KVZ_EXPORT int KVZ_mod_mode72D_MainLibraryExports(__KVZRegistrar__ *registrar) {
    return kvz::register_module(registrar, int_constants, kvz::Globals{globals_text}, kvz::Locals{locals_text},
                                functions, hooks);
}
