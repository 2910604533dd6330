// Strings drawn once, without a text object: into the background or a
// graph at once, onto the screen at the next drawing, or into a new graph.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "text2d.h"

__KVZSurface2D__ *ptxtmap_draw = nullptr;

namespace {

__KVZBlit2D__ bltText2D;

// String copies of the queued screen_draw_text records, with the number of
// the text frame hook in which each was queued.  A record refers to its
// copy through its userdata word; DrawTextRoutine draws only copies still
// listed here, and copies of records the graphics module dropped undrawn
// are given back two frame hooks later.
struct QueuedCopy {
    char *text;
    unsigned frame;
};
std::vector<QueuedCopy> queued_copies;
unsigned text_frame_count = 0;

bool release_copy(char *p) {
    auto it = std::find_if(queued_copies.begin(), queued_copies.end(), [p](const QueuedCopy &q) { return q.text == p; });
    if (it == queued_copies.end()) return false;
    free(it->text);
    queued_copies.erase(it);
    return true;
}

bool copy_listed(const char *p) {
    return std::any_of(queued_copies.begin(), queued_copies.end(), [p](const QueuedCopy &q) { return q.text == p; });
}

// Settings of an immediate drawing, with their defaults.
struct PutArgs {
    int font = 0;
    kvz::TextArg text{0};
    int align = 0;
    int file = 0, graph = 0;
    int x = 0, y = 0, z = 0;
    int angle = 0, size_x = 100, size_y = 100, shear_x = 0, shear_y = 0, tfmorder = 0;
    int flags = 0, region = 0, alpha = 255, fxmode = 0, fxcolor = 0, fxintensity = 0;
};

// The ten settings that follow the position in ground_put_text and
// map_put_text, then fxcolor and fxintensity.
void take_ten(PutArgs &a, const int32_t *v, int n) {
    if (n >= 10) {
        a.angle = v[0] % 360000;
        a.size_x = v[1];
        a.size_y = v[2];
        a.shear_x = v[3];
        a.shear_y = v[4];
        a.tfmorder = v[5];
        a.flags = v[6];
        a.region = v[7];
        a.alpha = v[8];
        a.fxmode = v[9];
    }
    if (n >= 12) {
        a.fxcolor = v[10];
        a.fxintensity = v[11];
    }
}

// Checks shared by the three drawing functions: font, text, alignment and
// region (reported at argument region_arg).  0 when they pass.
int common_checks(const char *name, const PutArgs &a, int region_arg) {
    if (!fnt_valid(a.font)) return report(116, name, 1, a.font);
    if (!a.text.c_str()[0]) return KVZ_FAIL;
    if ((uint32_t)a.align > 8) return report(117, name, 3, a.align);
    __KVZDevice2D__ *d = d2d();
    if (a.region < 0 || a.region >= d->GetMaxREGION() || !d->RegionExists(a.region))
        return report(108, name, region_arg, a.region);
    return 0;
}

void fill_record(__KVZBlit2D__ &b, const PutArgs &a) {
    b.owner = nullptr;
    b.x = a.x;
    b.y = a.y;
    b.angle = a.angle;
    b.size = 100;
    b.size_x = a.size_x;
    b.size_y = a.size_y;
    b.shear_x = a.shear_x;
    b.shear_y = a.shear_y;
    b.tfmorder = a.tfmorder;
    b.flags = a.flags;
    b.region = a.region;
    b.alpha = a.alpha;
    b.fxmode = a.fxmode;
    b.fxcolor = a.fxcolor;
    b.fxintensity = a.fxintensity;
    b.use_clip = 0;
}

// Renders the string on a new surface and blits it into dst.
int put_text(const char *name, const PutArgs &a, __KVZSurface2D__ *dst) {
    __KVZDevice2D__ *d = d2d();
    const __KVZFnt2D__ &f = fnt[a.font];
    bool raw = f.newformat != 0;
    int w = text_measure(f, a.text.c_str(), raw);
    if (w < 1 || f.height < 1) return KVZ_FAIL;
    __KVZSurface2D__ *s = d->CreateGFXSurface(w, f.height, text2D_cur_bpp, 1);
    if (!s) {
        kvz::report(100, name, 0, 0);
        return 0;
    }
    s->alphachannel = f.alpha;
    text_align_surface(s, a.align);
    text_layout(s, f, a.text.c_str(), raw);
    fill_record(bltText2D, a);
    bltText2D.src = s;
    bltText2D.dst = dst;
    int r = text_blit(&bltText2D);
    d->DeleteGFXSurface(s);
    bltText2D.src = nullptr;
    return r;
}

// Pops a drawing call's n arguments into v (the text second) and takes the
// font, text and alignment they start with and the position at v[at],
// v[at + 1].
PutArgs pop_put_args(int32_t *v, int &n, int at) {
    n = kvzre->GetArgCount();
    kvz::pop_words(kvzre, v, n, 1u << 1);
    PutArgs a;
    a.font = v[0];
    a.text = kvz::TextArg(v[1]);
    a.align = v[2];
    a.x = v[at];
    a.y = v[at + 1];
    return a;
}

int ground_put_text() {
    const char *NAME = "GROUND_PUT_TEXT";
    int32_t v[17];
    int n;
    PutArgs a = pop_put_args(v, n, 3);
    take_ten(a, v + 5, n - 5);
    if (int r = common_checks(NAME, a, 13)) return r;
    return put_text(NAME, a, d2d()->ground);
}

int map_put_text() {
    const char *NAME = "MAP_PUT_TEXT";
    int32_t v[19];
    int n;
    PutArgs a = pop_put_args(v, n, 5);
    a.file = v[3];
    a.graph = v[4];
    take_ten(a, v + 7, n - 7);
    if (int r = common_checks(NAME, a, 15)) return r;
    __KVZDevice2D__ *d = d2d();
    if (a.file < 0 || a.file >= d->GetMaxFPG()) return report(109, NAME, 4, a.file);
    int limit = a.file == 0 ? d->GetMaxMAP() : 1000;
    if (a.graph < 1 || a.graph >= limit) return report(110, NAME, 5, a.graph);
    __KVZMap2D__ *m = d->GetMAP(a.file, a.graph);
    if (!m || !m->surface) return KVZ_FAIL;
    return put_text(NAME, a, m->surface);
}

int screen_draw_text() {
    const char *NAME = "SCREEN_DRAW_TEXT";
    int32_t v[18];
    int n;
    PutArgs a = pop_put_args(v, n, 3);
    a.z = v[5];
    if (n >= 9) a.angle = v[6] % 360000, a.size_x = v[7], a.size_y = v[8];
    if (n >= 12) a.shear_x = v[9], a.shear_y = v[10], a.tfmorder = v[11];
    if (n >= 14) a.flags = v[12], a.region = v[13];
    if (n >= 16) a.alpha = v[14], a.fxmode = v[15];
    if (n >= 18) a.fxcolor = v[16], a.fxintensity = v[17];
    if (int r = common_checks(NAME, a, 14)) return r;
    __KVZDevice2D__ *d = d2d();
    if (!ptxtmap_draw) {
        ptxtmap_draw = d->CreateGFXSurface(1, 1, text2D_cur_bpp, 1);
        if (!ptxtmap_draw) return report(100, NAME, 0, 0);
    }
    char *copy = strdup(a.text.c_str());
    if (!copy) return report(100, NAME, 0, 0);
    __KVZBlit2D__ *b = d->GetAndUpdateBlitList();
    if (!b) {
        free(copy);
        return KVZ_FAIL;
    }
    fill_record(*b, a);
    b->file = a.font;
    b->graph = a.align;
    b->xgraph = nullptr;
    b->z = a.z;
    b->box = {-1, -1, -1, -1};
    b->src = ptxtmap_draw;
    b->dst = d->screen;
    b->userdata = copy;
    b->blit = DrawTextRoutine;
    queued_copies.push_back({copy, text_frame_count});
    return 1;
}

int write_in_map() {
    const char *NAME = "WRITE_IN_MAP";
    int32_t font, align;
    kvz::TextWord text;
    kvz::pop_args(kvzre, font, text, align);
    __KVZDevice2D__ *d = d2d();
    if (!fnt_valid(font)) return report(116, NAME, 1, font);
    if ((uint32_t)align > 8) return report(117, NAME, 3, align);
    int code = d->GetMAPCode(0);
    if (code == 0) return KVZ_FAIL;
    const char *str = text.c_str();
    const __KVZFnt2D__ &f = fnt[font];
    bool raw = f.newformat != 0;
    int w = text_measure(f, str, raw);
    if (w < 1 || f.height < 1) return KVZ_FAIL;
    __KVZSurface2D__ *s = d->CreateGFXSurface(w, f.height, text2D_cur_bpp, 1);
    if (!s) return report(100, NAME, 1, font);
    s->alphachannel = f.alpha;
    text_align_surface(s, align);
    if (font == 0 && d->mode->bpp == 8 && d->force_sys_fnt && *d->force_sys_fnt) update_sys_fnt();
    text_layout(s, fnt[font], str, raw);
    if (!d->RecMAPCode(0, code, s)) {
        d->DeleteGFXSurface(s);
        return KVZ_FAIL;
    }
    return code;
}

}  // namespace

int DrawTextRoutine(__KVZBlit2D__ *b) {
    char *copy = (char *)b->userdata;
    if (!copy || !copy_listed(copy)) return 0;
    __KVZDevice2D__ *d = d2d();
    int result = 0;
    if (fnt_valid(b->file) && ptxtmap_draw) {
        const __KVZFnt2D__ &f = fnt[b->file];
        bool raw = f.newformat != 0;
        int w = text_measure(f, copy, raw);
        if (!d->ResizeGFXSurface(ptxtmap_draw, w, f.height, 1, 1)) {
            kvz::report(100, "KVZ_mod_text2D internal", 0, 0);
        } else {
            ptxtmap_draw->alphachannel = f.alpha;
            text_align_surface(ptxtmap_draw, b->graph);
            text_layout(ptxtmap_draw, f, copy, raw);
            // The work surface and the screen as they are now: a mode change
            // since the call may have replaced both.
            b->src = ptxtmap_draw;
            b->dst = d->screen;
            result = text_blit(b);
        }
        d->DeleteGFXSurfaceBufferData(ptxtmap_draw);
    }
    release_copy(copy);
    b->userdata = nullptr;
    return result;
}

void screen_text_drop_stale() {
    text_frame_count++;
    auto stale = [](const QueuedCopy &q) { return text_frame_count - q.frame >= 2; };
    for (auto &q : queued_copies)
        if (stale(q)) free(q.text);
    queued_copies.erase(std::remove_if(queued_copies.begin(), queued_copies.end(), stale), queued_copies.end());
}

void screen_text_release_all() {
    for (auto &q : queued_copies) free(q.text);
    queued_copies.clear();
    text_frame_count = 0;
}

int KVZ_ground_put_text() { return push(ground_put_text()); }
int KVZ_map_put_text() { return push(map_put_text()); }
int KVZ_screen_draw_text() { return push(screen_draw_text()); }
int KVZ_write_in_map() { return push(write_in_map()); }
