// Script functions on single graphs: MAP files loaded and saved, blank
// graphs, clones, descriptions and queries, the store's counters.
#include <cstdlib>
#include <cstring>

#include "graphlib.h"
#include "kvz_module.h"

namespace {

// Queries that read one field of a looked-up graph.
template <typename Fn>
int graph_query(const char *name, Fn field) {
    // Arguments are popped into script order, so a[0] is the library and a[1] the graph. `field`
    // runs only after the lookup has succeeded.
    int32_t a[2];
    kvz::pop_ints(kvzre, a, 2);
    __KVZMap2D__ *m = lookup_graph(name, a[0], a[1], 1, 2);
    return m ? push(field(*m)) : fail();
}

// map_get_desc and map_get_name: the text in the host's result buffer,
// "(null)" on any failure.  At most 255 characters fit with the
// terminator in the buffer's guaranteed 256 bytes.
int text_query(const char *name, bool desc) {
    int32_t a[2];
    kvz::pop_ints(kvzre, a, 2);
    // The buffer is taken and committed before the lookup, because a failed lookup also answers
    // with text in it.
    char *buf = kvzre->GetStringBuffer();
    kvzre->CommitStringBuffer();
    __KVZMap2D__ *m = lookup_graph(name, a[0], a[1], 1, 2);
    copy_text(buf, 256, m ? (desc ? m->desc : m->name) : "(null)");
    // The script receives the buffer's address as a 32-bit integer.
    return push((int32_t)(intptr_t)buf);
}

// Overwrites the description or the name in the store's entry itself. Text longer than the
// 256-byte field is cut by the bounded copy.
int text_set(const char *name, bool desc) {
    int32_t a[2];
    kvz::TextArg text;
    kvz::pop_args(kvzre, a, text);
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
    kvz::pop_ints(kvzre, a, 2);
    __KVZMap2D__ *m = lookup_graph("MAP_GET_MEMORYUSAGE", a[0], a[1], 1, 2);
    if (m) return push((int32_t)m->memoryusage);
    // A failed lookup has two outcomes here: the usual failure result when the library number is
    // in range, and 0 when it is not.
    return library_in_range(a[0]) ? fail() : push(0);
}

int KVZ_map_get_desc() { return text_query("MAP_GET_DESC", true); }
int KVZ_map_get_name() { return text_query("MAP_GET_NAME", false); }
int KVZ_map_set_desc() { return text_set("MAP_SET_DESC", true); }
int KVZ_map_set_name() { return text_set("MAP_SET_NAME", false); }

int KVZ_graphic_info() {
    int32_t a[3];
    kvz::pop_ints(kvzre, a, 3);
    __KVZMap2D__ *m = lookup_graph("GRAPHIC_INFO", a[0], a[1], 1, 2);
    if (!m) return fail();
    const __KVZSurface2D__ *s = m->surface;
    switch (a[2]) {
    case 0: return push(s->width);
    case 1: return push(s->height);
    // Point 0 serves as the graph's centre. Without a point array the middle is computed, rounding
    // down: a width of 65 gives 32.
    case 2: return push(s->cpoint ? s->cpoint[0].x : s->width / 2);
    case 3: return push(s->cpoint ? s->cpoint[0].y : s->height / 2);
    case 4: return push(s->num_cpoints);
    case 5: return push(s->alphachannel);
    default:
        kvz::report(110, "GRAPHIC_INFO", 2, a[1]);
        return fail();
    }
}

// Reports no errors, as a missing graph is an ordinary answer here. The library number is tested
// first because library_limit and the store's array are then indexed by it, and the graph number
// must be within the limit before maps is read.
int KVZ_map_exists() {
    int32_t a[2];
    kvz::pop_ints(kvzre, a, 2);
    int file = a[0], graph = a[1];
    if (!library_in_range(file) || graph < 1 || graph >= library_limit(file) || !fpg[file].maps) return push(0);
    return push(fpg[file].maps[graph].code != 0 ? 1 : 0);
}

// The destination is always library 0, whichever library the source is in. The range tests come
// before the search for a free code, and the entry tests after it, which settles the error
// reported when several conditions fail.
int KVZ_map_clone() {
    int32_t a[2];
    kvz::pop_ints(kvzre, a, 2);
    int file = a[0], graph = a[1];
    if (!check_graph_range("MAP_CLONE", file, graph, 1, 2)) return fail();
    int code = GetMAPCode(0);
    if (!code) {
        kvz::report(104, "MAP_CLONE", 1, file);
        return fail();
    }
    __KVZMap2D__ *src = check_graph_entry("MAP_CLONE", file, graph, 1, 2);
    if (!src) return fail();
    // The copy keeps the source's own depth, so that a graph left from
    // another video mode is copied whole and nothing is written past the
    // new buffer.  A copy that cannot be completed is deleted again.
    __KVZSurface2D__ *s = copy_surface(src->surface);
    if (!s) {
        kvz::report(100, "MAP_CLONE", 0, 0);
        return fail();
    }
    // The entry's texts and id are filled only once the pixel copy exists, so a failed copy leaves
    // the entry's fields untouched.
    __KVZMap2D__ &m = fpg[0].maps[code];
    m.id = src->id;
    memcpy(m.desc, src->desc, sizeof m.desc);
    memcpy(m.name, src->name, sizeof m.name);
    register_dynamic_graph(code, s, src->memoryusage, IMG_FORMAT_MAP);
    return push(code);
}

// Reads the optional arguments by count, last first; `lead` arguments before them stay for the
// caller to pop. Two are width and height, three add a colour, four add colour and alpha, five add
// a centre and a colour, and six have all of them. So with n = 4 the last value is alpha, while
// with n = 5 it is the colour.
BlankGraphArgs pop_blank_graph_args(int count, int lead) {
    BlankGraphArgs a;
    const int n = count - lead;
    a.centred = n >= 5;
    if (n == 4 || n == 6) a.alpha = kvz::pop<uint32_t>(kvzre);
    if (n >= 3) a.color = kvz::pop<uint32_t>(kvzre);
    if (a.centred) kvz::pop_args(kvzre, a.cx, a.cy);
    kvz::pop_args(kvzre, a.w, a.h);
    return a;
}

// Validates the arguments and also completes them: without an explicit centre it writes the middle
// into `a`, so it must run before make_blank_graph. `width_pos` is the script position of the
// width, from which the other reported positions are counted.
bool check_blank_graph_args(const char *fn, BlankGraphArgs &a, int width_pos, int32_t max_side) {
    if (a.w < 1 || a.w > max_side) {
        kvz::report(153, fn, width_pos, a.w);
        return false;
    }
    if (a.h < 1 || a.h > max_side) {
        kvz::report(153, fn, width_pos + 1, a.h);
        return false;
    }
    if (mode.bpp == 8 && (int32_t)a.color > 255) {
        kvz::report(154, fn, width_pos + 4, (int32_t)a.color);
        return false;
    }
    if (mode.bpp == 16 && (int32_t)a.color > 65535) return false;
    if (!a.centred) {
        a.cx = a.w / 2;
        a.cy = a.h / 2;
    } else if (a.cx < 0 || a.cx >= a.w) {
        kvz::report(155, fn, width_pos + 2, a.cx);
        return false;
    } else if (a.cy < 0 || a.cy >= a.h) {
        kvz::report(155, fn, width_pos + 3, a.cy);
        return false;
    }
    // The alpha value is unsigned, so a negative script argument is refused too. This refusal
    // carries no report.
    return a.alpha <= 1;
}

// Builds the surface in the current mode's depth and leaves registration to the caller. Null means
// that the surface could not be created.
__KVZSurface2D__ *make_blank_graph(const BlankGraphArgs &a) {
    __KVZSurface2D__ *s = KVZGI2D_CreateGFXSurface(a.w, a.h, mode.bpp, a.color == 0);
    if (!s) return nullptr;
    // The centre is stored in point 0 in either case, but it counts as a defined point only if the
    // script gave it. A 64 by 32 graph without one holds (32, 16) marked undefined, with
    // num_cpoints at 0.
    s->cpoint[0] = {a.cx, a.cy, a.centred ? 1 : 0};
    s->num_cpoints = a.centred ? 1 : 0;
    s->alphachannel = a.alpha ? 1 : 0;
    // Colour 0 needs no fill, since that case is passed to the surface's creation through its last
    // argument.
    if (a.color && device2D.BlitFill) device2D.BlitFill(s, a.color, 0);
    return s;
}

int KVZ_map_new() {
    BlankGraphArgs a = pop_blank_graph_args(kvzre->GetArgCount(), 0);
    // The limit of 65535 is also the largest side that the 16-bit size fields of a MAP file can
    // hold.
    if (!check_blank_graph_args("MAP_NEW", a, 1, 65535)) return fail();
    int code = GetMAPCode(0);
    if (!code) return fail();
    __KVZSurface2D__ *s = make_blank_graph(a);
    if (!s) {
        kvz::report(100, "MAP_NEW", 0, 0);
        return fail();
    }
    __KVZMap2D__ &m = fpg[0].maps[code];
    m.id = 1;
    m.desc[0] = 0;
    m.name[0] = 0;
    register_dynamic_graph(code, s, 616, IMG_FORMAT_MAP);
    return push(code);
}

int KVZ_map_load() {
    // The key is the last argument and is therefore popped first. Both text values must stay alive
    // for the whole function, because `key` and `name` point into them.
    const kvz::TextArg key_arg = kvz::pop_text_if(kvzre, kvzre->GetArgCount() >= 2);
    const kvz::TextArg name_arg = kvz::pop_text(kvzre);
    const char *key = key_arg.c_str(), *name = name_arg.c_str();
    // Without a free code the call fails before the file is opened.
    int code = GetMAPCode(0);
    if (!code) return fail();
    // A file that fails only for want of the right key passes this test; map_read then opens it
    // again and its own error number is reported.
    if (!KVZ_CheckMAPHeader(name, key)) {
        kvz::report_text(144, "MAP_LOAD", 1, name);
        return fail();
    }
    StagedImage img;
    if (const int error = map_read(name, key, img)) {
        image_error = error;
        kvz::report_text(error, "MAP_LOAD", 1, name);
        return fail();
    }
    // The staged value is local, and it becomes a graph of library 0 only if this step succeeds.
    if (!install_staged_image(img, code, name, "MAP_LOAD", staged_entry_bytes(img), IMG_FORMAT_MAP)) return fail();
    return push(code);
}

// The long form has the compression and the key after the file name; the short form saves
// uncompressed. Popping runs from the last argument backwards, so the key comes before the
// compression.
int KVZ_map_save() {
    const bool keyed = kvzre->GetArgCount() >= 5;
    const kvz::TextArg key_arg = kvz::pop_text_if(kvzre, keyed);
    const int32_t compression = keyed ? kvz::pop<int32_t>(kvzre) : 0;
    int32_t file, graph;
    kvz::TextArg name_arg;
    kvz::pop_args(kvzre, file, graph, name_arg);
    const char *key = key_arg.c_str(), *name = name_arg.c_str();
    if (!check_graph_range("MAP_SAVE", file, graph, 1, 2)) return fail();
    // Both -1 and 0 write an uncompressed file, because map_write compresses from 1 upwards.
    if (compression < -1 || compression > 1) return fail();
    __KVZMap2D__ *m = check_graph_entry("MAP_SAVE", file, graph, 1, 2);
    if (!m) return fail();
    __KVZSurface2D__ *s = m->surface;
    // KVZ_SaveMAP takes no graph argument, so everything it writes is first placed in the image_*
    // globals. All of them must be set from the same graph, or the header would not fit the
    // pixels.
    image_w = s->width;
    image_h = s->height;
    // The header describes the pixel block that follows: a graph left from
    // another video depth is saved in its own depth.
    image_bpp = s->bpp;
    image_id = m->id;
    copy_text(image_desc, sizeof image_desc, m->desc);
    image_surface = s;
    // The low 12 bits of this word set how many points map_write puts out.
    image_flags = cpoint_word(s);
    if (!KVZ_SaveMAP(name, compression, key)) {
        kvz::report_text(123, "MAP_SAVE", 3, name);
        return fail();
    }
    return push(1);
}

// The mark is the format value given when a graph is registered, so clones and blank graphs made
// here qualify as well as loaded files. A negative count signals failure; 0 is a valid answer.
int KVZ_map_unload() {
    int32_t n = unload_marked_graphs(kvz::pop<int32_t>(kvzre), [](int32_t mark) { return mark == IMG_FORMAT_MAP; });
    return n < 0 ? fail() : push(n);
}

int KVZ_graphiclib_get_drawsfixed() { return push(draws_fixed); }
int KVZ_graphiclib_get_drawslocked() { return push(draws_locked); }
int KVZ_graphiclib_get_drawspainted() { return push(draws_painted); }
int KVZ_graphiclib_get_fpgsloaded() { return push(fpgs_loaded); }
int KVZ_graphiclib_get_mapsloaded() { return push(maps_loaded); }
int KVZ_graphiclib_get_regionsdefined() { return push(regions_defined); }
