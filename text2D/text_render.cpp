// The text list, the layout of a string on a surface, the glyph drawers,
// the refresh of followed values and the per-frame queue of text records.
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "text2d.h"

__KVZText2D__ *text = nullptr;
int max_text = 0;
int texts_written = 0, texts_fixed = 0, texts_locked = 0;
int writer_behaviour = 1;
GlyphDrawer draw_glyph = draw_glyph_8to8bits;

// Windows-1252 to code page 858.
const uint8_t win_to_dos[256] = {
    // 0x00 - 0x7F: the same codes
    0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A, 0x0B, 0x0C, 0x0D, 0x0E, 0x0F,
    0x10, 0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17, 0x18, 0x19, 0x1A, 0x1B, 0x1C, 0x1D, 0x1E, 0x1F,
    0x20, 0x21, 0x22, 0x23, 0x24, 0x25, 0x26, 0x27, 0x28, 0x29, 0x2A, 0x2B, 0x2C, 0x2D, 0x2E, 0x2F,
    0x30, 0x31, 0x32, 0x33, 0x34, 0x35, 0x36, 0x37, 0x38, 0x39, 0x3A, 0x3B, 0x3C, 0x3D, 0x3E, 0x3F,
    0x40, 0x41, 0x42, 0x43, 0x44, 0x45, 0x46, 0x47, 0x48, 0x49, 0x4A, 0x4B, 0x4C, 0x4D, 0x4E, 0x4F,
    0x50, 0x51, 0x52, 0x53, 0x54, 0x55, 0x56, 0x57, 0x58, 0x59, 0x5A, 0x5B, 0x5C, 0x5D, 0x5E, 0x5F,
    0x60, 0x61, 0x62, 0x63, 0x64, 0x65, 0x66, 0x67, 0x68, 0x69, 0x6A, 0x6B, 0x6C, 0x6D, 0x6E, 0x6F,
    0x70, 0x71, 0x72, 0x73, 0x74, 0x75, 0x76, 0x77, 0x78, 0x79, 0x7A, 0x7B, 0x7C, 0x7D, 0x7E, 0x7F,
    // 0x80 - 0x9F: the euro sign, the low quote and the florin sign
    0xD5, 0x00, 0x2C, 0x9F, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    // 0xA0 - 0xFF: Latin-1 characters at their code page positions
    0xFF, 0xAD, 0xBD, 0x9C, 0xCF, 0xBE, 0xDD, 0xF5, 0xF9, 0xB8, 0xA6, 0xAE, 0xAA, 0xF0, 0xA9, 0xEE,
    0xF8, 0xF1, 0xFD, 0xFC, 0xEF, 0xE6, 0xF4, 0xFA, 0xF7, 0xFB, 0xA7, 0xAF, 0xAC, 0xAB, 0xF3, 0xA8,
    0xB7, 0xB5, 0xB6, 0xC7, 0x8E, 0x8F, 0x92, 0x80, 0xD4, 0x90, 0xD2, 0xD3, 0xDE, 0xD6, 0xD7, 0xD8,
    0xD1, 0xA5, 0xE3, 0xE0, 0xE2, 0xE5, 0x99, 0x9E, 0x9D, 0xEB, 0xE9, 0xEA, 0x9A, 0xED, 0xE8, 0xE1,
    0x85, 0xA0, 0x83, 0xC6, 0x84, 0x86, 0x91, 0x87, 0x8A, 0x82, 0x88, 0x89, 0x8D, 0xA1, 0x8C, 0x8B,
    0xD0, 0xA4, 0x95, 0xA2, 0x93, 0xE4, 0x94, 0xF6, 0x9B, 0x97, 0xA3, 0x96, 0x81, 0xEC, 0xE7, 0x98,
};

// ---------------------------------------------------------------------
// The list
// ---------------------------------------------------------------------
int CreateTextList() {
    texts_written = texts_fixed = texts_locked = 0;
    text = (__KVZText2D__ *)calloc(kTextListStep, sizeof(__KVZText2D__));
    if (!text) return 0;
    max_text = kTextListStep;
    return 1;
}

// The list never passes kTextListMax: it grows from one step in whole steps.
int ResizeTextList() {
    return grow_list(text, max_text, kTextListStep, kTextListMax, "TEXT 2D: Error to Resize TEXT2D list");
}

void DeleteTextList() {
    free(text);
    text = nullptr;
    max_text = 0;
}

void text_delete_slot(int index) {
    __KVZText2D__ &t = text[index];
    if (t.blit.src) d2d()->DeleteGFXSurface(t.blit.src);
    t.blit.src = nullptr;
    free(t.buffer);
    t.buffer = nullptr;
    t.bufsize = 0;
    t.used = 0;
    texts_written--;
    if (t.fixed) texts_fixed--;
    if (t.locked) texts_locked--;
    t.fixed = t.locked = 0;
}

bool text_reserve(__KVZText2D__ &t, size_t n) {
    if (t.buffer && t.bufsize >= n) return true;
    char *b = (char *)realloc(t.buffer, n);
    if (!b) return false;
    if (!t.buffer) b[0] = 0;
    t.buffer = b;
    t.bufsize = n;
    return true;
}

bool text_set_buffer(__KVZText2D__ &t, const char *s) {
    size_t n = strlen(s) + 1;
    if (!text_reserve(t, n)) return false;
    memmove(t.buffer, s, n);
    return true;
}

// ---------------------------------------------------------------------
// Glyphs
// ---------------------------------------------------------------------
namespace {

// Copies the glyph rectangle as it is (colour key and alpha included),
// clipped to both surfaces.  A glyph of another depth than the destination
// (a font made before the video depth changed) is not drawn.
template <typename P>
void copy_glyph(__KVZSurface2D__ *dst, __KVZSurface2D__ *g, __GlyphDrawParams__ *p) {
    if (!dst || !g || !dst->data || !g->data || dst->bpp != (int)(8 * sizeof(P)) || g->bpp != dst->bpp) return;
    int sx = p->src_x, sy = p->src_y, dx = p->dst_x, dy = p->dst_y, w = p->width, h = p->height;
    if (sx < 0) { dx -= sx; w += sx; sx = 0; }
    if (sy < 0) { dy -= sy; h += sy; sy = 0; }
    if (dx < 0) { sx -= dx; w += dx; dx = 0; }
    if (dy < 0) { sy -= dy; h += dy; dy = 0; }
    if (w > g->width - sx) w = g->width - sx;
    if (h > g->height - sy) h = g->height - sy;
    if (w > dst->width - dx) w = dst->width - dx;
    if (h > dst->height - dy) h = dst->height - dy;
    if (w <= 0 || h <= 0) return;
    for (int y = 0; y < h; y++) {
        const P *s = (const P *)((const uint8_t *)g->data + (size_t)(sy + y) * g->pitch) + sx;
        P *d = (P *)((uint8_t *)dst->data + (size_t)(dy + y) * dst->pitch) + dx;
        memcpy(d, s, (size_t)w * sizeof(P));
    }
}

inline int glyph_index(const char *s, int k, bool raw) {
    uint8_t c = (uint8_t)s[k];
    return raw ? c : win_to_dos[c];
}

}  // namespace

void draw_glyph_8to8bits(__KVZSurface2D__ *d, __KVZSurface2D__ *g, __GlyphDrawParams__ *p) { copy_glyph<uint8_t>(d, g, p); }
void draw_glyph_16to16bits(__KVZSurface2D__ *d, __KVZSurface2D__ *g, __GlyphDrawParams__ *p) { copy_glyph<uint16_t>(d, g, p); }
void draw_glyph_32to32bits(__KVZSurface2D__ *d, __KVZSurface2D__ *g, __GlyphDrawParams__ *p) { copy_glyph<uint32_t>(d, g, p); }

void text2D_set_drawing_routines() {
    draw_glyph = text2D_cur_bpp == 32 ? draw_glyph_32to32bits : text2D_cur_bpp == 16 ? draw_glyph_16to16bits : draw_glyph_8to8bits;
}

int text_measure(const __KVZFnt2D__ &f, const char *s, bool raw) {
    int w = 0;
    for (int k = 0; s && s[k]; k++) {
        if ((uint8_t)s[k] == 32 && f.spacewidth) w += f.spacewidth;
        else w += f.glyphs[glyph_index(s, k, raw)].width;
    }
    return w;
}

void text_align_surface(__KVZSurface2D__ *s, int align) {
    int w = s->width, h = s->height;
    int col = align % 3, row = align / 3;
    // The surface stores one control point; make sure its count says so,
    // or the blitter falls back to the middle.
    if (s->num_cpoints < 1) s->num_cpoints = 1;
    s->cpoint[0].x = col == 0 ? 0 : col == 1 ? w >> 1 : w - 1;
    s->cpoint[0].y = row == 0 ? 0 : row == 1 ? h >> 1 : h - 1;
}

void text_layout(__KVZSurface2D__ *s, const __KVZFnt2D__ &f, const char *str, bool raw) {
    int pen = 0;
    for (int k = 0; str && str[k]; k++) {
        int gi = glyph_index(str, k, raw);
        const __KVZFntGlyph2D__ &g = f.glyphs[gi];
        if (g.width < 1) {
            if (g.width == 0 && (uint8_t)str[k] == 32 && f.spacewidth) pen += f.spacewidth;
            continue;
        }
        __GlyphDrawParams__ p = {0, 0, pen, g.yoffset, g.width, g.height};
        draw_glyph(s, f.surfaces[gi], &p);
        pen += g.width;
    }
}

// ---------------------------------------------------------------------
// Following and rendering
// ---------------------------------------------------------------------
namespace {

bool format_into(__KVZText2D__ &t, const char *fmt, ...) __attribute__((format(printf, 2, 3)));
bool format_into(__KVZText2D__ &t, const char *fmt, ...) {
    va_list ap, ap2;
    va_start(ap, fmt);
    va_copy(ap2, ap);
    int n = vsnprintf(nullptr, 0, fmt, ap);
    va_end(ap);
    bool ok = n >= 0 && text_reserve(t, (size_t)n + 1);
    if (ok) vsnprintf(t.buffer, t.bufsize, fmt, ap2);
    va_end(ap2);
    return ok;
}

// Reads a followed variable again; false when the text is not to be drawn.
bool follow(__KVZText2D__ &t) {
    switch (t.type) {
    case kTextInt8:
    case kTextInt16:
    case kTextInt32: {
        if (!t.var) return true;
        int64_t v, old;
        if (t.type == kTextInt8) {
            v = t.is_unsigned ? (int64_t)kvz::read_var<uint8_t>(t.var) : kvz::read_var<int8_t>(t.var);
            old = t.is_unsigned ? (int64_t)(uint8_t)t.value.i8 : t.value.i8;
        } else if (t.type == kTextInt16) {
            v = t.is_unsigned ? (int64_t)kvz::read_var<uint16_t>(t.var) : kvz::read_var<int16_t>(t.var);
            old = t.is_unsigned ? (int64_t)(uint16_t)t.value.i16 : t.value.i16;
        } else {
            v = t.is_unsigned ? (int64_t)kvz::read_var<uint32_t>(t.var) : kvz::read_var<int32_t>(t.var);
            old = t.is_unsigned ? (int64_t)(uint32_t)t.value.i32 : t.value.i32;
        }
        if (v != old || t.dirty) {
            if (t.type == kTextInt8) t.value.i8 = (int8_t)v;
            else if (t.type == kTextInt16) t.value.i16 = (int16_t)v;
            else t.value.i32 = (int32_t)v;
            format_into(t, t.is_unsigned ? "%u" : "%d", t.is_unsigned ? (unsigned)v : (int)v);
            t.dirty = 1;
        }
        return true;
    }
    case kTextFloat:
    case kTextDouble: {
        if (!t.var) return true;
        double v = t.type == kTextFloat ? (double)kvz::read_var<float>(t.var) : kvz::read_var<double>(t.var);
        double old = t.type == kTextFloat ? (double)t.value.f : t.value.d;
        if (!(v == old) || t.dirty) {
            if (t.type == kTextFloat) t.value.f = kvz::read_var<float>(t.var);
            else t.value.d = v;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
            format_into(t, t.format, v);
#pragma GCC diagnostic pop
            t.dirty = 1;
        }
        return true;
    }
    case kTextStrVar:
        if (!t.strvar) return true;
        t.value.s = t.strvar;
        if (!t.strvar[0]) return false;
        if (!t.buffer || strcmp(t.strvar, t.buffer) != 0) {
            if (!text_set_buffer(t, t.strvar)) return false;
            t.dirty = 1;
        }
        return true;
    default:
        return true;
    }
}

bool render(__KVZText2D__ &t) {
    __KVZDevice2D__ *d = d2d();
    if (!fnt_valid(t.font)) return false;
    const __KVZFnt2D__ &f = fnt[t.font];
    __KVZSurface2D__ *&s = t.blit.src;
    int w = text_measure(f, t.buffer, t.raw != 0), h = f.height;
    // A surface left from another video depth cannot be blitted any more.
    if (s && s->bpp != text2D_cur_bpp) {
        d->DeleteGFXSurface(s);
        s = nullptr;
        t.width = t.height = 0;
    }
    if (w < 1 || h < 1) {
        // Nothing to show: no surface rather than the previous picture.
        if (s) d->DeleteGFXSurface(s);
        s = nullptr;
    } else if (s && w == t.width && h == t.height) {
        if (d->BlitFill) d->BlitFill(s, 0, 0);
        else memset(s->data, 0, (size_t)s->size);
    } else {
        if (!s) {
            s = d->CreateGFXSurface(w, h, text2D_cur_bpp, 1);
            if (s) s->alphachannel = f.alpha;
        } else if (!d->ResizeGFXSurface(s, w, h, 1, 1)) {
            d->DeleteGFXSurface(s);
            s = nullptr;
        }
        if (!s) {
            t.width = t.height = 0;
            kvz::report(100, "KVZ_mod_text2D internal", 0, 0);
            return false;
        }
        text_align_surface(s, t.align);
    }
    t.width = w;
    t.height = h;
    if (s) text_layout(s, f, t.buffer, t.raw != 0);
    t.dirty = 0;
    return true;
}

}  // namespace

int make_text(int index) {
    __KVZText2D__ &t = text[index];
    if (!follow(t)) return 0;
    if (t.dirty && !render(t)) return 0;
    if (!t.locked) {
        __KVZBlit2D__ &b = t.blit;
        t.visible = (uint8_t)tg(G_VISIBLE);
        b.alpha = tg(G_ALPHA);
        b.angle = tg(G_ANGLE);
        b.fxmode = tg(G_FXMODE);
        b.fxcolor = tg(G_FXCOLOR);
        b.fxintensity = tg(G_FXINTENSITY);
        b.flags = tg(G_FLAGS);
        b.region = tg(G_REGION);
        b.size_x = tg(G_SIZE_X);
        b.size_y = tg(G_SIZE_Y);
        b.tfmorder = tg(G_TFMORDER);
        b.shear_x = tg(G_SHEAR_X);
        b.shear_y = tg(G_SHEAR_Y);
        b.destination_file = tg(G_DEST_FILE);
        b.destination_graph = tg(G_DEST_GRAPH);
    }
    t.blit.angle %= 360000;
    return 1;
}

// ---------------------------------------------------------------------
// The frame queue
// ---------------------------------------------------------------------
int text_blit(__KVZBlit2D__ *b) {
    __KVZDevice2D__ *d = d2d();
    bool sheared = b->shear_x != 0 || b->shear_y != 0;
    bool scaled = b->size != 100 || b->size_x != 100 || b->size_y != 100;
    KVZBlitFn fn;
    if (b->angle == 0) fn = sheared ? d->BlitScaleShear : scaled ? d->BlitScale : d->Blit;
    else fn = sheared ? d->BlitRotScaleShear : scaled ? d->BlitRotScale : d->BlitRotate;
    return fn ? fn(b) : 0;
}

namespace {

// The surface a text draws into: the screen for (0, 0), else the graph's
// surface; NULL when there is none.  Looked up at every frame, so that a
// mode change or an unloaded graph never leaves a stale surface behind.
__KVZSurface2D__ *destination_of(int file, int graph) {
    __KVZDevice2D__ *d = d2d();
    if (file < 0 || file >= d->GetMaxFPG() || graph < 0 || graph >= d->GetMaxMAP()) return nullptr;
    if (file == 0 && graph == 0) return d->screen;
    if (graph == 0) return nullptr;
    __KVZMap2D__ *m = d->GetMAP(file, graph);
    return m ? m->surface : nullptr;
}

}  // namespace

void draw_texts() {
    __KVZDevice2D__ *d = d2d();
    if (!d->UseBlitList(0)) return;
    int queued = 0;
    for (int k = 0; k < max_text && queued < texts_written; k++) {
        __KVZText2D__ &t = text[k];
        if (!t.used) continue;
        __KVZSurface2D__ *dst;
        int z;
        if (!t.locked) {
            if (!tg(G_VISIBLE)) continue;
            dst = destination_of(tg(G_DEST_FILE), tg(G_DEST_GRAPH));
            if (!dst) continue;
            t.blit.z = z = tg(G_Z);
        } else {
            if (!t.visible) continue;
            dst = destination_of(t.lock_file, t.lock_graph);
            t.blit.dst = dst;
            if (!dst) continue;
            z = t.blit.z;
        }
        __KVZBlit2D__ *b = d->GetAndUpdateBlitList();
        if (!b) break;
        b->id = k;
        b->owner = nullptr;
        b->z = z;
        b->dst = dst;
        b->blit = BlitText;
        queued++;
    }
}

int BlitText(__KVZBlit2D__ *b) {
    if (!text || b->id < 0 || b->id >= max_text || !text[b->id].used) return 0;
    if (!make_text(b->id)) return 0;
    const __KVZBlit2D__ &s = text[b->id].blit;
    b->x = s.x;
    b->y = s.y;
    b->angle = s.angle;
    b->size = s.size;
    b->size_x = s.size_x;
    b->size_y = s.size_y;
    b->shear_x = s.shear_x;
    b->shear_y = s.shear_y;
    b->flags = s.flags;
    b->region = s.region;
    b->resolution = s.resolution;
    b->fxmode = s.fxmode;
    b->fxcolor = s.fxcolor;
    b->fxintensity = s.fxintensity;
    b->alpha = s.alpha;
    b->tfmorder = s.tfmorder;
    b->box = s.box;
    b->use_clip = s.use_clip;
    b->src = s.src;
    return text_blit(b);
}
