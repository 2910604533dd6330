// The image script functions (image_load, image_save, image_unload and the
// PCX-only load_pcx, save_pcx, unload_pcx) and the list the formats are
// probed in.
#include <cstdlib>
#include <cstring>

#include "graphlib.h"
#include "images.h"
#include "kvz_module.h"

namespace {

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
        {IMG_FORMAT_BMP, KVZ_CheckBMPHeader, bmp_read, KVZ_LoadBMPPalette},
        {IMG_FORMAT_JPEG, KVZ_CheckJPEGHeader, jpeg_read, KVZ_LoadJPEGPalette},
        {IMG_FORMAT_PCX, KVZ_CheckPCXHeader, pcx_read, KVZ_LoadPCXPalette},
        {IMG_FORMAT_PNG, KVZ_CheckPNGHeader, png_read, KVZ_LoadPNGPalette},
        {IMG_FORMAT_TGA, KVZ_CheckTGAHeader, tga_read, KVZ_LoadTGAPalette},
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
        kvz::report_text(143, "IMAGE_LOAD", 1, name);
        return fail();
    }
    sys->FileClose(f);

    int32_t format = 0;
    const ImageFormat *fm = nullptr;
    if (KVZ_CheckMAPHeader(name, key)) {
        format = IMG_FORMAT_MAP;
    } else if ((fm = probe_image_format(name)) != nullptr) {
        format = fm->number;
    }
    if (!format) {
        kvz::report_text(144, "IMAGE_LOAD", 1, name);
        return fail();
    }
    StagedImage img;
    bool loaded = fm ? fm->read(name, img) : map_read(name, key, img) == 0;
    if (!loaded) {
        kvz::report_text(144, "IMAGE_LOAD", 1, name);
        return fail();
    }
    if (!install_staged_image(img, code, name, "IMAGE_LOAD", staged_entry_bytes(img), format)) return fail();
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
        kvz::report_text(123, "IMAGE_SAVE", 3, name);
        return fail();
    }
    return push(1);
}

int KVZ_image_unload() {
    int32_t n = unload_marked_graphs(kvzre->PopInt(), [](int32_t mark) { return mark > IMG_FORMAT_MAP; });
    return n < 0 ? fail() : push(n);
}

int KVZ_load_pcx() {
    const kvz::TextArg name_arg = kvz::pop_text(kvzre);
    const char *name = name_arg.c_str();
    int code = GetMAPCode(0);
    if (!code) return fail();
    if (!KVZ_CheckPCXHeader(name)) {
        kvz::report_text(144, "LOAD_PCX", 1, name);
        return fail();
    }
    StagedImage img;
    if (!pcx_read(name, img)) {
        kvz::report_text(144, "LOAD_PCX", 1, name);
        return fail();
    }
    if (!install_staged_image(img, code, name, "LOAD_PCX", 616, IMG_FORMAT_PCX)) return fail();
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
        kvz::report_text(123, "SAVE_PCX", 3, name);
        return fail();
    }
    return push(1);
}

int KVZ_unload_pcx() {
    int32_t n = unload_marked_graphs(kvzre->PopInt(), [](int32_t mark) { return mark == IMG_FORMAT_PCX; });
    return n < 0 ? fail() : push(n);
}
