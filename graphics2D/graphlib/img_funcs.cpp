// The image script functions (image_load, image_save, image_unload and the
// PCX-only load_pcx, save_pcx, unload_pcx) and the file plumbing that the
// PCX, BMP and TGA readers and writers share.
#include <cstdlib>
#include <cstring>

#include "graphlib.h"
#include "images.h"
#include "kvz_module.h"


// ---------------------------------------------------------------------
// File plumbing
// ---------------------------------------------------------------------
namespace {

// Larger files cannot hold an image a surface could take.
constexpr long kMaxImageFile = 0x7FFFFFFF - 64;

FILE *open_resolved(const char *name, int mode) {
    __KVZDeviceSystem__ *sys = deviceSystem_graphics2D;
    if (!name || !sys || !sys->FileFind) return nullptr;
    const char *path = sys->FileFind(name, mode);
    if (!path) return nullptr;
    return fopen(path, mode == 1 ? "rb" : "wb");
}

}  // namespace

bool img_read_file(const char *name, std::vector<uint8_t> &out) {
    out.clear();
    FILE *f = open_resolved(name, 1);
    if (!f) return false;
    bool ok = fseek(f, 0, SEEK_END) == 0;
    long size = ok ? ftell(f) : -1;
    ok = ok && size >= 0 && size <= kMaxImageFile && fseek(f, 0, SEEK_SET) == 0;
    if (ok) {
        try {
            out.resize((size_t)size);
        } catch (...) {
            ok = false;
        }
    }
    if (ok && size > 0) ok = fread(out.data(), 1, (size_t)size, f) == (size_t)size;
    fclose(f);
    if (!ok) std::vector<uint8_t>().swap(out);
    return ok;
}

int img_read_head(const char *name, uint8_t *buf, int n) {
    FILE *f = open_resolved(name, 1);
    if (!f) return -1;
    int got = (int)fread(buf, 1, (size_t)n, f);
    fclose(f);
    return got;
}

ImgWriter::~ImgWriter() {
    if (f) fclose(f);
}

bool ImgWriter::open(const char *name) {
    f = open_resolved(name, 2);
    failed = f == nullptr;
    return f != nullptr;
}

void ImgWriter::put(const void *p, size_t n) {
    if (!f || failed || !n) return;
    if (fwrite(p, 1, n, f) != n) failed = true;
}

void ImgWriter::put8(uint32_t v) {
    uint8_t b = (uint8_t)v;
    put(&b, 1);
}

void ImgWriter::put16(uint32_t v) {
    uint8_t b[2] = {(uint8_t)v, (uint8_t)(v >> 8)};
    put(b, 2);
}

void ImgWriter::put32(uint32_t v) {
    uint8_t b[4] = {(uint8_t)v, (uint8_t)(v >> 8), (uint8_t)(v >> 16), (uint8_t)(v >> 24)};
    put(b, 4);
}

void ImgWriter::seek(long offset) {
    if (!f || failed) return;
    // Buffered bytes go out first, so that a full device shows here.
    if (fflush(f) != 0 || fseek(f, offset, SEEK_SET) != 0) failed = true;
}

bool ImgWriter::finish() {
    if (!f) return false;
    bool ok = !failed && fflush(f) == 0 && !ferror(f);
    if (fclose(f) != 0) ok = false;
    f = nullptr;
    return ok;
}

void *img_alloc_pixels(int64_t w, int64_t h, int bpp) {
    int64_t bytes = graph_pixel_bytes(w, h, bpp);
    if (bytes < 0) return nullptr;
    return aligned_malloc((size_t)bytes);
}

const __KVZPalette2D__ *img_system_palette() { return palette ? palette : default_palette; }

// ---------------------------------------------------------------------
// Script functions
// ---------------------------------------------------------------------
namespace {



void reset_staging() {
    image_id = 1;
    image_desc[0] = 0;
    image_cpoint = nullptr;
    image_num_cpoints = 0;
    image_max_cpoint_defined = 0;
    image_data = nullptr;
}

// Turns the staged image into graph `code` of library 0: palette, surface,
// entry, depth conversion, registration with `mark`.  The entry's memory
// is `base` plus the final surface's bytes.  Reports under `fn` and
// returns false on failure, leaving nothing behind.
bool stage_to_graph(int code, const char *name, const char *fn, uint32_t base, int32_t mark) {
    uint8_t units[768];
    palette_to_units(image_palette, units);
    if (image_bpp == 8 && mode.bpp == 8) adopt_image_palette();

    __KVZSurface2D__ *s = KVZGI2D_CreateGFXSurfaceWrapper(image_w, image_h, image_bpp);
    if (!s) {
        free_staged_image();
        kvzre->RuntimeError(100, fn, 1, 1, name);
        return false;
    }
    s->data = image_data;
    s->is_wrapper = 0;
    s->alphachannel = image_alphachannel;
    if (image_cpoint) {
        free(s->cpoint);
        s->cpoint = image_cpoint;
        s->num_cpoints = image_num_cpoints;
        s->max_cpoint_defined = image_max_cpoint_defined;
    } else {
        s->cpoint[0].x = image_w / 2;
        s->cpoint[0].y = image_h / 2;
    }
    image_data = nullptr;
    image_cpoint = nullptr;

    if (s->bpp == 8 && mode.bpp == 8) {
        force_image_surface(s, units);
    } else if (depth_converts(s->bpp, mode.bpp)) {
        __KVZSurface2D__ *c = convert_surface_depth(s, mode.bpp, image_palette);
        if (!c) {
            KVZGI2D_DeleteGFXSurface(s);
            kvzre->RuntimeError(100, fn, 1, 1, name);
            return false;
        }
        s = c;
    }
    __KVZMap2D__ &m = fpg[0].maps[code];
    m.id = image_id;
    copy_text(m.desc, sizeof m.desc, image_desc);
    memset(m.name, 0, sizeof m.name);
    copy_text(m.name, 257, base_name(name));
    register_dynamic_graph(code, s, base + (uint32_t)s->size, mark);
    return true;
}


// Deletes every graph of the selected codes whose mark passes `take`;
// the count, or -1 for a code outside the dynamic range.
template <typename Take>
int32_t unload_marked(int32_t code, Take take) {
    int32_t first = code, last = code;
    if (code == -1) {
        first = 1000;
        last = max_map - 1;
    } else if (code < 1000 || code >= max_map) {
        return -1;
    }
    int32_t unloaded = 0;
    for (int32_t c = first; c <= last; c++) {
        if (!take(image_loaded[c - 1000])) continue;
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
    return unloaded;
}

// Stages graph (file, graph) for a writer, after the range and entry
// tests of `fn`; NULL when one of them reported.
__KVZSurface2D__ *stage_graph(__KVZMap2D__ *m) {
    __KVZSurface2D__ *s = m->surface;
    image_w = s->width;
    image_h = s->height;
    // Graphs made in the current mode have its depth; one left from another
    // mode is written with its own, so the block is read as what it is.
    image_bpp = s->bpp;
    image_data = s->data;
    image_alphachannel = s->alphachannel;
    image_surface = s;
    copy_text(image_desc, sizeof image_desc, m->desc);
    return s;
}

// The staging record only borrowed the graph's pixels for the writer: no
// pointer into a graph stays behind for a later load to free.
void release_staged_graph() {
    image_data = nullptr;
    image_surface = nullptr;
}

}  // namespace

const ImageFormat *probe_image_format(const char *name) {
    static const ImageFormat kFormats[] = {
        {IMG_FORMAT_BMP, KVZ_CheckBMPHeader, KVZ_LoadBMP, KVZ_LoadBMPPalette},
        {IMG_FORMAT_JPEG, KVZ_CheckJPEGHeader, KVZ_LoadJPEG, KVZ_LoadJPEGPalette},
        {IMG_FORMAT_PCX, KVZ_CheckPCXHeader, KVZ_LoadPCX, KVZ_LoadPCXPalette},
        {IMG_FORMAT_PNG, KVZ_CheckPNGHeader, KVZ_LoadPNG, KVZ_LoadPNGPalette},
        {IMG_FORMAT_TGA, KVZ_CheckTGAHeader, KVZ_LoadTGA, KVZ_LoadTGAPalette},
    };
    for (const ImageFormat &f : kFormats)
        if (f.check(name)) return &f;
    return nullptr;
}

int KVZ_image_load() {
    const kvz::TextArg key_arg = kvz::pop_text_if(kvzre, kvzre->GetArgCount() >= 2);
    const kvz::TextArg name_arg = kvz::pop_text(kvzre);
    const char *key = key_arg.c_str(), *name = name_arg.c_str();
    int code = GetMAPCode(0);
    if (!code) return fail();
    __KVZDeviceSystem__ *sys = deviceSystem_graphics2D;
    __KVZFile__ *f = sys && sys->FileOpen ? sys->FileOpen(name, 1, 1, nullptr) : nullptr;
    if (!f) {
        kvzre->RuntimeError(143, "IMAGE_LOAD", 1, 1, name);
        return fail();
    }
    sys->FileClose(f);

    int32_t format = 0;
    int (*load)(const char *) = nullptr;
    if (KVZ_CheckMAPHeader(name, key)) {
        format = IMG_FORMAT_MAP;
    } else if (const ImageFormat *fm = probe_image_format(name)) {
        format = fm->number;
        load = fm->load;
    }
    if (!format) {
        kvzre->RuntimeError(144, "IMAGE_LOAD", 1, 1, name);
        return fail();
    }
    reset_staging();
    int loaded = format == IMG_FORMAT_MAP ? KVZ_LoadMAP(name, key) : load(name);
    if (!loaded) {
        free_staged_image();
        kvzre->RuntimeError(144, "IMAGE_LOAD", 1, 1, name);
        return fail();
    }
    uint32_t base = 604 + 12 * (uint32_t)image_num_cpoints;
    if (!stage_to_graph(code, name, "IMAGE_LOAD", base, format)) return fail();
    return push(code);
}

int KVZ_image_save() {
    int count = kvzre->GetArgCount();
    const kvz::TextArg key_arg = kvz::pop_text_if(kvzre, count >= 6);
    int32_t option = count >= 5 ? kvzre->PopInt() : -1;
    int32_t format = kvzre->PopInt();
    const kvz::TextArg name_arg = kvz::pop_text(kvzre);
    const char *key = key_arg.c_str(), *name = name_arg.c_str();
    int32_t graph = kvzre->PopInt();
    int32_t file = kvzre->PopInt();
    if (!check_graph_range("IMAGE_SAVE", file, graph, 1, 2)) return fail();
    if (format < IMG_FORMAT_MAP || format > IMG_FORMAT_TGA || option < -1 || option > 1) return fail();
    if (option == -1 && format != IMG_FORMAT_JPEG && format != IMG_FORMAT_PNG) option = 0;
    __KVZMap2D__ *m = check_graph_entry("IMAGE_SAVE", file, graph, 1, 2);
    if (!m) return fail();
    __KVZSurface2D__ *s = stage_graph(m);
    int written = 0;
    switch (format) {
    case IMG_FORMAT_MAP:
        image_id = m->id;
        image_flags = cpoint_word(s);
        written = KVZ_SaveMAP(name, option, key);
        break;
    case IMG_FORMAT_BMP: written = KVZ_SaveBMP(name, option); break;
    case IMG_FORMAT_JPEG: written = KVZ_SaveJPEG(name, option); break;
    case IMG_FORMAT_PCX: written = KVZ_SavePCX(name, option); break;
    case IMG_FORMAT_PNG: written = KVZ_SavePNG(name, option); break;
    default: written = KVZ_SaveTGA(name, option); break;
    }
    release_staged_graph();
    if (!written) {
        kvzre->RuntimeError(123, "IMAGE_SAVE", 1, 3, name);
        return fail();
    }
    return push(1);
}

int KVZ_image_unload() {
    int32_t n = unload_marked(kvzre->PopInt(), [](int32_t mark) { return mark > IMG_FORMAT_MAP; });
    return n < 0 ? fail() : push(n);
}

int KVZ_load_pcx() {
    const kvz::TextArg name_arg = kvz::pop_text(kvzre);
    const char *name = name_arg.c_str();
    int code = GetMAPCode(0);
    if (!code) return fail();
    if (!KVZ_CheckPCXHeader(name)) {
        kvzre->RuntimeError(144, "LOAD_PCX", 1, 1, name);
        return fail();
    }
    reset_staging();
    if (!KVZ_LoadPCX(name)) {
        free_staged_image();
        kvzre->RuntimeError(144, "LOAD_PCX", 1, 1, name);
        return fail();
    }
    if (!stage_to_graph(code, name, "LOAD_PCX", 616, IMG_FORMAT_PCX)) return fail();
    return push(code);
}

int KVZ_save_pcx() {
    const kvz::TextArg name_arg = kvz::pop_text(kvzre);
    const char *name = name_arg.c_str();
    int32_t graph = kvzre->PopInt();
    int32_t file = kvzre->PopInt();
    __KVZMap2D__ *m = lookup_graph("SAVE_PCX", file, graph, 1, 2);
    if (!m) return fail();
    stage_graph(m);
    int written = KVZ_SavePCX(name, 0);
    release_staged_graph();
    if (!written) {
        kvzre->RuntimeError(123, "SAVE_PCX", 1, 3, name);
        return fail();
    }
    return push(1);
}

int KVZ_unload_pcx() {
    int32_t n = unload_marked(kvzre->PopInt(), [](int32_t mark) { return mark == IMG_FORMAT_PCX; });
    return n < 0 ? fail() : push(n);
}
