// Script functions on single graphs: MAP files loaded and saved, blank
// graphs, clones, descriptions and queries, the store's counters.
#include <cstdlib>
#include <cstring>

#include "graphlib.h"
#include "kvz_module.h"

namespace {

void pop_ints(int32_t *a, int n) {
    for (int i = n - 1; i >= 0; i--) a[i] = kvzre->PopInt();
}



// Queries that read one field of a looked-up graph.
template <typename Fn>
int graph_query(const char *name, Fn field) {
    int32_t a[2];
    pop_ints(a, 2);
    __KVZMap2D__ *m = lookup_graph(name, a[0], a[1], 1, 2);
    return m ? push(field(*m)) : fail();
}

// map_get_desc and map_get_name: the text in the host's result buffer,
// "(null)" on any failure.  At most 255 characters fit with the
// terminator in the buffer's guaranteed 256 bytes.
int text_query(const char *name, bool desc) {
    int32_t a[2];
    pop_ints(a, 2);
    char *buf = kvzre->GetStringBuffer();
    kvzre->CommitStringBuffer();
    __KVZMap2D__ *m = lookup_graph(name, a[0], a[1], 1, 2);
    copy_text(buf, 256, m ? (desc ? m->desc : m->name) : "(null)");
    return push((int32_t)(intptr_t)buf);
}

int text_set(const char *name, bool desc) {
    const kvz::TextArg text = kvz::pop_text(kvzre);
    int32_t a[2];
    pop_ints(a, 2);
    __KVZMap2D__ *m = lookup_graph(name, a[0], a[1], 1, 2);
    if (!m) return fail();
    copy_text(desc ? m->desc : m->name, 256, text.c_str());
    return push(1);
}

}  // namespace

int KVZ_map_get_width() {
    return graph_query("MAP_GET_WIDTH", [](const __KVZMap2D__ &m) { return m.surface->width; });
}

int KVZ_map_get_height() {
    return graph_query("MAP_GET_HEIGHT", [](const __KVZMap2D__ &m) { return m.surface->height; });
}

int KVZ_map_get_numcpoints() {
    return graph_query("MAP_GET_NUMCPOINTS", [](const __KVZMap2D__ &m) { return m.surface->num_cpoints; });
}

int KVZ_map_has_alphachannel() {
    return graph_query("MAP_HAS_ALPHACHANNEL", [](const __KVZMap2D__ &m) { return (int32_t)m.surface->alphachannel; });
}

int KVZ_map_get_memoryusage() {
    int32_t a[2];
    pop_ints(a, 2);
    __KVZMap2D__ *m = lookup_graph("MAP_GET_MEMORYUSAGE", a[0], a[1], 1, 2);
    if (m) return push((int32_t)m->memoryusage);
    return library_in_range(a[0]) ? fail() : push(0);
}

int KVZ_map_get_desc() { return text_query("MAP_GET_DESC", true); }
int KVZ_map_get_name() { return text_query("MAP_GET_NAME", false); }
int KVZ_map_set_desc() { return text_set("MAP_SET_DESC", true); }
int KVZ_map_set_name() { return text_set("MAP_SET_NAME", false); }

int KVZ_graphic_info() {
    int32_t a[3];
    pop_ints(a, 3);
    __KVZMap2D__ *m = lookup_graph("GRAPHIC_INFO", a[0], a[1], 1, 2);
    if (!m) return fail();
    const __KVZSurface2D__ *s = m->surface;
    switch (a[2]) {
    case 0: return push(s->width);
    case 1: return push(s->height);
    case 2: return push(s->cpoint ? s->cpoint[0].x : s->width / 2);
    case 3: return push(s->cpoint ? s->cpoint[0].y : s->height / 2);
    case 4: return push(s->num_cpoints);
    case 5: return push(s->alphachannel);
    default:
        kvzre->RuntimeError(110, "GRAPHIC_INFO", 0, 2, a[1]);
        return fail();
    }
}

int KVZ_map_exists() {
    int32_t a[2];
    pop_ints(a, 2);
    int file = a[0], graph = a[1];
    if (!library_in_range(file) || graph < 1 || graph >= library_limit(file) || !fpg[file].maps) return push(0);
    return push(fpg[file].maps[graph].code != 0 ? 1 : 0);
}

int KVZ_map_clone() {
    int32_t a[2];
    pop_ints(a, 2);
    int file = a[0], graph = a[1];
    if (!check_graph_range("MAP_CLONE", file, graph, 1, 2)) return fail();
    int code = GetMAPCode(0);
    if (!code) {
        kvzre->RuntimeError(104, "MAP_CLONE", 0, 1, file);
        return fail();
    }
    __KVZMap2D__ *src = check_graph_entry("MAP_CLONE", file, graph, 1, 2);
    if (!src) return fail();
    // The copy keeps the source's own depth, so that a graph left from
    // another video mode is copied whole and nothing is written past the
    // new buffer.  A copy that cannot be completed is deleted again.
    __KVZSurface2D__ *s = copy_surface(src->surface);
    if (!s) {
        kvzre->RuntimeError(100, "MAP_CLONE", 0, 0, 0);
        return fail();
    }
    __KVZMap2D__ &m = fpg[0].maps[code];
    m.id = src->id;
    memcpy(m.desc, src->desc, sizeof m.desc);
    memcpy(m.name, src->name, sizeof m.name);
    register_dynamic_graph(code, s, src->memoryusage, IMG_FORMAT_MAP);
    return push(code);
}

int KVZ_map_new() {
    int count = kvzre->GetArgCount();
    uint32_t color = 0, alpha = 0;
    int32_t cx = -1, cy = -1, wh[2];
    bool centred = count >= 5;
    if (count == 4 || count == 6) alpha = kvzre->PopDword();
    if (count >= 3) color = kvzre->PopDword();
    if (centred) {
        cy = kvzre->PopInt();
        cx = kvzre->PopInt();
    }
    pop_ints(wh, 2);
    int32_t w = wh[0], h = wh[1];
    if (w < 1 || w > 65535) {
        kvzre->RuntimeError(153, "MAP_NEW", 0, 1, w);
        return fail();
    }
    if (h < 1 || h > 65535) {
        kvzre->RuntimeError(153, "MAP_NEW", 0, 2, h);
        return fail();
    }
    if (mode.bpp == 8 && (int32_t)color > 255) {
        kvzre->RuntimeError(154, "MAP_NEW", 0, 5, (int32_t)color);
        return fail();
    }
    if (mode.bpp == 16 && (int32_t)color > 65535) return fail();
    if (!centred) {
        cx = w / 2;
        cy = h / 2;
    } else if (cx < 0 || cx >= w) {
        kvzre->RuntimeError(155, "MAP_NEW", 0, 3, cx);
        return fail();
    } else if (cy < 0 || cy >= h) {
        kvzre->RuntimeError(155, "MAP_NEW", 0, 4, cy);
        return fail();
    }
    if (alpha > 1) return fail();

    int code = GetMAPCode(0);
    if (!code) return fail();
    __KVZSurface2D__ *s = KVZGI2D_CreateGFXSurface(w, h, mode.bpp, color == 0);
    if (!s) {
        kvzre->RuntimeError(100, "MAP_NEW", 0, 0, 0);
        return fail();
    }
    __KVZMap2D__ &m = fpg[0].maps[code];
    m.id = 1;
    m.desc[0] = 0;
    m.name[0] = 0;
    s->cpoint[0] = {cx, cy, centred ? 1 : 0};
    s->num_cpoints = centred ? 1 : 0;
    s->alphachannel = alpha ? 1 : 0;
    if (color && device2D.BlitFill) device2D.BlitFill(s, color, 0);
    register_dynamic_graph(code, s, 616, IMG_FORMAT_MAP);
    return push(code);
}

int KVZ_map_load() {
    const kvz::TextArg key_arg = kvz::pop_text_if(kvzre, kvzre->GetArgCount() >= 2);
    const kvz::TextArg name_arg = kvz::pop_text(kvzre);
    const char *key = key_arg.c_str(), *name = name_arg.c_str();
    int code = GetMAPCode(0);
    if (!code) return fail();
    if (!KVZ_CheckMAPHeader(name, key)) {
        kvzre->RuntimeError(144, "MAP_LOAD", 1, 1, name);
        return fail();
    }
    image_cpoint = nullptr;
    image_desc[0] = 0;
    image_num_cpoints = 0;
    image_max_cpoint_defined = 0;
    image_data = nullptr;
    if (!KVZ_LoadMAP(name, key)) {
        free_staged_image();
        kvzre->RuntimeError(image_error, "MAP_LOAD", 1, 1, name);
        return fail();
    }
    uint8_t units[768];
    palette_to_units(image_palette, units);
    if (image_bpp == 8 && mode.bpp == 8) adopt_image_palette();

    __KVZSurface2D__ *s = KVZGI2D_CreateGFXSurfaceWrapper(image_w, image_h, image_bpp);
    if (!s) {
        free_staged_image();
        kvzre->RuntimeError(100, "MAP_LOAD", 1, 1, name);
        return fail();
    }
    s->data = image_data;
    s->is_wrapper = 0;
    s->alphachannel = image_alphachannel;
    if (image_cpoint) {
        free(s->cpoint);
        s->cpoint = image_cpoint;
        s->num_cpoints = image_num_cpoints;
        s->max_cpoint_defined = image_max_cpoint_defined;
    }
    uint32_t memoryusage = 604 + 12 * (uint32_t)image_num_cpoints;
    image_data = nullptr;
    image_cpoint = nullptr;

    if (s->bpp == 8 && mode.bpp == 8) {
        force_image_surface(s, units);
    } else if (depth_converts(s->bpp, mode.bpp)) {
        __KVZSurface2D__ *c = convert_surface_depth(s, mode.bpp, image_palette);
        if (!c) {
            KVZGI2D_DeleteGFXSurface(s);
            kvzre->RuntimeError(100, "MAP_LOAD", 1, 1, name);
            return fail();
        }
        s = c;
    }
    __KVZMap2D__ &m = fpg[0].maps[code];
    m.id = image_id;
    copy_text(m.desc, sizeof m.desc, image_desc);
    memset(m.name, 0, sizeof m.name);
    copy_text(m.name, 257, base_name(name));
    register_dynamic_graph(code, s, memoryusage + (uint32_t)s->size, IMG_FORMAT_MAP);
    return push(code);
}

int KVZ_map_save() {
    const bool keyed = kvzre->GetArgCount() >= 5;
    const kvz::TextArg key_arg = kvz::pop_text_if(kvzre, keyed);
    const int32_t compression = keyed ? kvzre->PopInt() : 0;
    const kvz::TextArg name_arg = kvz::pop_text(kvzre);
    const char *key = key_arg.c_str(), *name = name_arg.c_str();
    int32_t a[2];
    pop_ints(a, 2);
    if (!check_graph_range("MAP_SAVE", a[0], a[1], 1, 2)) return fail();
    if (compression < -1 || compression > 1) return fail();
    __KVZMap2D__ *m = check_graph_entry("MAP_SAVE", a[0], a[1], 1, 2);
    if (!m) return fail();
    __KVZSurface2D__ *s = m->surface;
    image_w = s->width;
    image_h = s->height;
    // The header describes the pixel block that follows: a graph left from
    // another video depth is saved in its own depth.
    image_bpp = s->bpp;
    image_id = m->id;
    copy_text(image_desc, sizeof image_desc, m->desc);
    image_surface = s;
    image_flags = cpoint_word(s);
    if (!KVZ_SaveMAP(name, compression, key)) {
        kvzre->RuntimeError(123, "MAP_SAVE", 1, 3, name);
        return fail();
    }
    return push(1);
}

int KVZ_map_unload() {
    int32_t code = kvzre->PopInt();
    int32_t first = code, last = code;
    if (code == -1) {
        first = 1000;
        last = max_map - 1;
    } else if (code < 1000 || code >= max_map) {
        return fail();
    }
    int32_t unloaded = 0;
    for (int32_t c = first; c <= last; c++) {
        if (image_loaded[c - 1000] != IMG_FORMAT_MAP) continue;
        __KVZMap2D__ &m = fpg[0].maps[c];
        KVZGI2D_DeleteGFXSurface(m.surface);
        m.code = 0;
        m.surface = nullptr;
        fpg[0].memoryusage -= m.memoryusage < fpg[0].memoryusage ? m.memoryusage : fpg[0].memoryusage;
        fpg[0].num_maps--;
        maps_loaded--;
        image_loaded[c - 1000] = 0;
        unloaded++;
    }
    return push(unloaded);
}

int KVZ_graphiclib_get_drawsfixed() { return push(draws_fixed); }
int KVZ_graphiclib_get_drawslocked() { return push(draws_locked); }
int KVZ_graphiclib_get_drawspainted() { return push(draws_painted); }
int KVZ_graphiclib_get_fpgsloaded() { return push(fpgs_loaded); }
int KVZ_graphiclib_get_mapsloaded() { return push(maps_loaded); }
int KVZ_graphiclib_get_regionsdefined() { return push(regions_defined); }
