// Script functions on texts by id: queries, settings of locked texts,
// locking, fixing, moving, recolouring and deleting, and the counters of
// the text library.
#include <cstring>

#include "text2d.h"

namespace {

// An id of 1 to max_text; 0x80000000 after the report otherwise.
bool id_ok(int id, const char *name) {
    if (id < 1 || id > max_text) {
        kvz::report(119, name, 1, id);
        return false;
    }
    return true;
}

// An id of 0 (every text) to max_text.
bool id_or_all_ok(int id, const char *name) {
    if (id < 0 || id > max_text) {
        kvz::report(119, name, 1, id);
        return false;
    }
    return true;
}

// Runs fn on the selected texts in use (one, or all for id 0) and counts
// those for which it answers true.
template <typename Fn>
int each_selected(int id, Fn fn, bool need_written = true) {
    if (need_written && texts_written == 0) return 0;
    if (id != 0) return text[id - 1].used && fn(text[id - 1], id - 1) ? 1 : 0;
    int n = 0;
    for (int k = 0; k < max_text; k++)
        if (text[k].used && fn(text[k], k)) n++;
    return n;
}

// A getter of one field.
int get_one(const char *name, int32_t (*F)(const __KVZText2D__ &)) {
    const int32_t id = kvz::pop<int32_t>(kvzre);
    if (!id_ok(id, name)) return push(KVZ_FAIL);
    if (!text[id - 1].used) return push(KVZ_FAIL);
    return push(F(text[id - 1]));
}

// A getter through n pointers, in argument order.
template <int N>
int get_ptrs(const char *name, void (*f)(const __KVZText2D__ &, int32_t *out)) {
    int32_t id;
    int32_t *ptr[N];
    kvz::pop_args(kvzre, id, ptr);
    if (!id_ok(id, name)) return push(KVZ_FAIL);
    if (!text[id - 1].used) return push(KVZ_FAIL);
    int32_t out[N];
    f(text[id - 1], out);
    for (int k = 0; k < N; k++)
        if (ptr[k]) *ptr[k] = out[k];
    return push(1);
}

// A setter of locked texts: value checked by check (false: 0x80000000,
// reported by check itself where a report is due), then applied.
template <int N>
int set_locked(const char *name, bool (*check)(const int32_t *v), void (*apply)(__KVZText2D__ &, const int32_t *v)) {
    int32_t id;
    int32_t v[N];
    kvz::pop_args(kvzre, id, v);
    if (!id_or_all_ok(id, name)) return push(KVZ_FAIL);
    if (check && !check(v)) return push(KVZ_FAIL);
    return push(each_selected(id, [&](__KVZText2D__ &t, int) {
        if (!t.locked) return false;
        apply(t, v);
        return true;
    }));
}

bool check_depth_colours(const char *name, uint32_t from, uint32_t to) {
    int bpp = d2d()->mode->bpp;
    if (bpp == 8) {
        if (from > 255) {
            kvz::report(154, name, 2, from);
            return false;
        }
        if (to > 255) {
            kvz::report(154, name, 3, to);
            return false;
        }
    } else if (bpp == 16 && (from > 0xFFFF || to > 0xFFFF)) {
        return false;
    }
    return true;
}

}  // namespace

// Recolours a surface of the video depth (draw_pixels works on pixels of
// the current depth only).
void text_replace_pixels(__KVZSurface2D__ *s, uint32_t from, uint32_t to) {
    __KVZDevice2D__ *d = d2d();
    if (s && s->data && d->draw_pixels && s->bpp == d->mode->bpp) d->draw_pixels(s, from, to);
}

#define TEXT_GETTER(fn, NAME, expr) \
    int KVZ_##fn() { return get_one(NAME, [](const __KVZText2D__ &t) -> int32_t { return expr; }); }

TEXT_GETTER(text_get_align, "TEXT_GET_ALIGN", t.align)
TEXT_GETTER(text_get_alpha, "TEXT_GET_ALPHA", t.blit.alpha)
TEXT_GETTER(text_get_angle, "TEXT_GET_ANGLE", t.blit.angle)
TEXT_GETTER(text_get_flags, "TEXT_GET_FLAGS", t.blit.flags)
TEXT_GETTER(text_get_fnt, "TEXT_GET_FNT", t.font)
TEXT_GETTER(text_get_height, "TEXT_GET_HEIGHT", t.height)
TEXT_GETTER(text_get_region, "TEXT_GET_REGION", t.blit.region)
TEXT_GETTER(text_get_tfmorder, "TEXT_GET_TFMORDER", t.blit.tfmorder)
TEXT_GETTER(text_get_type, "TEXT_GET_TYPE", t.type)
TEXT_GETTER(text_get_visible, "TEXT_GET_VISIBLE", t.visible)
TEXT_GETTER(text_get_width, "TEXT_GET_WIDTH", t.width)
TEXT_GETTER(text_get_x, "TEXT_GET_X", t.blit.x)
TEXT_GETTER(text_get_y, "TEXT_GET_Y", t.blit.y)
TEXT_GETTER(text_get_z, "GET_TEXT_Z", t.blit.z)
TEXT_GETTER(text_is_fixed, "TEXT_IS_FIXED", t.fixed)
TEXT_GETTER(text_is_locked, "TEXT_IS_LOCKED", t.locked)
#undef TEXT_GETTER

int KVZ_text_get_destination() {
    return get_ptrs<2>("TEXT_GET_DESTINATION", [](const __KVZText2D__ &t, int32_t *o) {
        o[0] = t.blit.destination_file;
        o[1] = t.blit.destination_graph;
    });
}
int KVZ_text_get_fx() {
    return get_ptrs<3>("TEXT_GET_FX", [](const __KVZText2D__ &t, int32_t *o) {
        o[0] = t.blit.fxmode;
        o[1] = t.blit.fxcolor;
        o[2] = t.blit.fxintensity;
    });
}
int KVZ_text_get_pos() {
    return get_ptrs<2>("TEXT_GET_POS", [](const __KVZText2D__ &t, int32_t *o) {
        o[0] = t.blit.x;
        o[1] = t.blit.y;
    });
}
int KVZ_text_get_shear() {
    return get_ptrs<2>("TEXT_GET_SHEAR", [](const __KVZText2D__ &t, int32_t *o) {
        o[0] = t.blit.shear_x;
        o[1] = t.blit.shear_y;
    });
}
int KVZ_text_get_size() {
    return get_ptrs<2>("TEXT_GET_SIZE", [](const __KVZText2D__ &t, int32_t *o) {
        o[0] = t.blit.size_x;
        o[1] = t.blit.size_y;
    });
}

int KVZ_text_set_alpha() {
    return set_locked<1>("TEXT_SET_ALPHA", [](const int32_t *v) { return (uint32_t)v[0] <= 255; },
                         [](__KVZText2D__ &t, const int32_t *v) { t.blit.alpha = v[0]; });
}
int KVZ_text_set_angle() {
    return set_locked<1>("TEXT_SET_ANGLE", nullptr, [](__KVZText2D__ &t, const int32_t *v) { t.blit.angle = v[0]; });
}
int KVZ_text_set_flags() {
    return set_locked<1>("TEXT_SET_FLAGS", [](const int32_t *v) { return (uint32_t)v[0] <= 11; },
                         [](__KVZText2D__ &t, const int32_t *v) { t.blit.flags = v[0]; });
}
int KVZ_text_set_fx() {
    auto apply = [](__KVZText2D__ &t, const int32_t *v) {
        t.blit.fxmode = v[0];
        t.blit.fxcolor = v[1];
        t.blit.fxintensity = v[2];
    };
    if (kvzre->GetArgCount() == 4) return set_locked<3>("TEXT_SET_FX", nullptr, apply);
    return set_locked<1>("TEXT_SET_FX", nullptr, [](__KVZText2D__ &t, const int32_t *v) {
        t.blit.fxmode = v[0];
        t.blit.fxcolor = tg(G_FXCOLOR);
        t.blit.fxintensity = tg(G_FXINTENSITY);
    });
}
int KVZ_text_set_region() {
    return set_locked<1>(
        "TEXT_SET_REGION",
        [](const int32_t *v) {
            __KVZDevice2D__ *d = d2d();
            if (v[0] < 0 || v[0] >= d->GetMaxREGION() || d->regions[v[0]].x0 == -1) {
                kvz::report(108, "TEXT_SET_REGION", 2, v[0]);
                return false;
            }
            return true;
        },
        [](__KVZText2D__ &t, const int32_t *v) { t.blit.region = v[0]; });
}
int KVZ_text_set_shear() {
    return set_locked<2>("TEXT_SET_SHEAR", nullptr, [](__KVZText2D__ &t, const int32_t *v) {
        t.blit.shear_x = v[0];
        t.blit.shear_y = v[1];
    });
}
int KVZ_text_set_size() {
    return set_locked<2>("TEXT_SET_SIZE", nullptr, [](__KVZText2D__ &t, const int32_t *v) {
        t.blit.size_x = v[0];
        t.blit.size_y = v[1];
    });
}
int KVZ_text_set_tfmorder() {
    return set_locked<1>("TEXT_SET_TFMORDER", [](const int32_t *v) { return (uint32_t)v[0] <= 5; },
                         [](__KVZText2D__ &t, const int32_t *v) { t.blit.tfmorder = v[0]; });
}
int KVZ_text_set_visible() {
    return set_locked<1>("TEXT_SET_VISIBLE", nullptr, [](__KVZText2D__ &t, const int32_t *v) { t.visible = (uint8_t)v[0]; });
}
int KVZ_text_set_z() {
    return set_locked<1>("TEXT_SET_Z", nullptr, [](__KVZText2D__ &t, const int32_t *v) { t.blit.z = v[0]; });
}

int KVZ_text_set_destination() {
    const char *NAME = "TEXT_SET_DESTINATION";
    int id, file, graph;
    kvz::pop_args(kvzre, id, file, graph);
    __KVZDevice2D__ *d = d2d();
    if (!id_or_all_ok(id, NAME)) return push(KVZ_FAIL);
    if (file < 0 || file >= d->GetMaxFPG()) return refuse(109, NAME, 2, file);
    if (graph < 0 || graph >= d->GetMaxMAP()) return refuse(110, NAME, 3, graph);
    __KVZSurface2D__ *dst = nullptr;
    if (file == 0 && graph == 0) {
        dst = d->screen;
    } else if (graph != 0) {
        __KVZMap2D__ *m = d->GetMAP(file, graph);
        if (m) dst = m->surface;
    }
    if (!dst) return push(0);
    return push(each_selected(
        id,
        [&](__KVZText2D__ &t, int) {
            if (!t.locked) return false;
            t.blit.destination_file = t.lock_file = file;
            t.blit.destination_graph = t.lock_graph = graph;
            t.blit.dst = dst;
            return true;
        },
        false));
}

int KVZ_text_lock() {
    const int32_t id = kvz::pop<int32_t>(kvzre);
    if (!id_or_all_ok(id, "TEXT_LOCK")) return push(KVZ_FAIL);
    return push(each_selected(id, [](__KVZText2D__ &t, int) {
        if (t.locked) return false;
        t.locked = 1;
        texts_locked++;
        return true;
    }));
}

int KVZ_text_unlock() {
    const int32_t id = kvz::pop<int32_t>(kvzre);
    if (!id_or_all_ok(id, "TEXT_UNLOCK")) return push(KVZ_FAIL);
    return push(each_selected(id, [](__KVZText2D__ &t, int) {
        if (!t.locked) return false;
        t.locked = 0;
        texts_locked--;
        return true;
    }));
}

int KVZ_text_fix() {
    int32_t id, fix_word;
    kvz::pop_args(kvzre, id, fix_word);
    const uint32_t fix = (uint32_t)fix_word;
    if (!id_or_all_ok(id, "TEXT_FIX")) return push(KVZ_FAIL);
    if (fix > 1) return push(KVZ_FAIL);
    return push(each_selected(id, [&](__KVZText2D__ &t, int) {
        if (t.fixed == fix) return false;
        t.fixed = (uint8_t)fix;
        texts_fixed += fix ? 1 : -1;
        return true;
    }));
}

int KVZ_text_delete() {
    const int32_t id = kvz::pop<int32_t>(kvzre);
    if (!id_or_all_ok(id, "TEXT_DELETE")) return push(KVZ_FAIL);
    return push(each_selected(id, [](__KVZText2D__ &t, int k) {
        if (t.fixed) return false;
        text_delete_slot(k);
        return true;
    }));
}

int KVZ_text_move() {
    int id, x, y;
    kvz::pop_args(kvzre, id, x, y);
    if (!id_ok(id, "TEXT_MOVE")) return push(KVZ_FAIL);
    __KVZText2D__ &t = text[id - 1];
    if (!t.used) return push(0);
    t.blit.x = x;
    t.blit.y = y;
    return push(1);
}

int KVZ_text_exists() {
    const int32_t id = kvz::pop<int32_t>(kvzre);
    return push(id >= 1 && id <= max_text && text[id - 1].used ? 1 : 0);
}

int KVZ_text_get_value() {
    const int32_t id = kvz::pop<int32_t>(kvzre);
    if (!id_ok(id, "TEXT_GET_VALUE")) return push(KVZ_FAIL);
    __KVZText2D__ &t = text[id - 1];
    if (!t.used) return push(0);
    char *b = kvzre->GetStringBuffer();
    // Host string buffers hold at least 1024 bytes.
    const char *s = t.buffer ? t.buffer : "";
    size_t n = strlen(s);
    if (n > 1023) n = 1023;
    memcpy(b, s, n);
    b[n] = 0;
    kvzre->CommitStringBuffer();
    return push((int)(intptr_t)b);
}

int KVZ_text_set_color() {
    const char *NAME = "TEXT_SET_COLOR";
    int id;
    uint32_t from, to;
    kvz::pop_args(kvzre, id, from, to);
    if (!id_or_all_ok(id, NAME)) return push(KVZ_FAIL);
    if (!check_depth_colours(NAME, from, to)) return push(KVZ_FAIL);
    return push(each_selected(id, [&](__KVZText2D__ &t, int k) {
        if (!t.blit.src) make_text(k);
        if (!t.blit.src) return false;
        text_replace_pixels(t.blit.src, from, to);
        return true;
    }));
}

bool text_colour_args_ok(const char *name, uint32_t from, uint32_t to) { return check_depth_colours(name, from, to); }

int KVZ_textlib_get_fntsloaded() { return push(fnts_loaded); }
int KVZ_textlib_get_textsfixed() { return push(texts_fixed); }
int KVZ_textlib_get_textslocked() { return push(texts_locked); }
int KVZ_textlib_get_textswritten() { return push(texts_written); }
