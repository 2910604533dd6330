// The image script functions (image_load, image_save, image_unload and the
// PCX-only load_pcx, save_pcx, unload_pcx) and the list the formats are
// probed in.
#include <cstdlib>
#include <cstring>

#include "graphlib.h"
#include "images.h"
#include "kvz_module.h"

namespace {

// The order matters, because probing stops at the first test that accepts the bytes; TGA, which
// has no leading signature, comes last. MAP is not in the table, so its callers handle it on their
// own path.
constexpr ImageFormat kFormats[] = {
    {IMG_FORMAT_BMP, bmp_test, bmp_read, bmp_read_palette, bmp_write, KVZ_CheckBMPHeader, KVZ_LoadBMPPalette},
    {IMG_FORMAT_JPEG, jpeg_test, jpeg_read, jpeg_read_palette, jpeg_write, KVZ_CheckJPEGHeader, KVZ_LoadJPEGPalette},
    {IMG_FORMAT_PCX, pcx_test, pcx_read, pcx_read_palette, pcx_write, KVZ_CheckPCXHeader, KVZ_LoadPCXPalette},
    {IMG_FORMAT_PNG, png_test, png_read, png_read_palette, png_write, KVZ_CheckPNGHeader, KVZ_LoadPNGPalette},
    {IMG_FORMAT_TGA, tga_test, tga_read, tga_read_palette, tga_write, KVZ_CheckTGAHeader, KVZ_LoadTGAPalette},
};

// The staging record describes the last image written: its size, depth,
// alpha flag and description (a MAP save adds the code and the
// control-point word).  The writers take the graph itself.
void note_written_graph(const __KVZMap2D__ *m) {
    // These are shared globals, set before the writer runs, so they keep the new values even when
    // the write then fails.
    const __KVZSurface2D__ *s = m->surface;
    image_w = s->width;
    image_h = s->height;
    image_bpp = s->bpp;
    image_alphachannel = s->alphachannel;
    copy_text(image_desc, sizeof image_desc, m->desc);
}

// Writes the graph of entry m in a foreign format; 0 when it is no
// picture the writer can take or the writer fails.
int write_graph(const __KVZMap2D__ *m, int32_t format, const char *name, int option) {
    note_written_graph(m);
    const std::optional<ImageView> v = ImageView::of(m->surface);
    // The lookup result is used unchecked, so format must be one of the numbers in kFormats.
    // IMAGE_SAVE sends MAP elsewhere before it gets here, and SAVE_PCX passes a constant.
    return v ? image_format(format)->write(name, *v, option) : 0;
}

}  // namespace

// The pointer returned points into the constant table, so it stays valid and must not be freed.
const ImageFormat *probe_image_bytes(const uint8_t *p, size_t n) {
    for (const ImageFormat &f : kFormats)
        if (f.test(p, n)) return &f;
    return nullptr;
}

// Only the leading bytes are read, so each test has to decide from at most kImageHeadBytes. An
// empty file is still probed, with a length of 0.
const ImageFormat *probe_image_format(const char *name) {
    uint8_t head[kImageHeadBytes];
    int got = img_read_head(name, head, (int)sizeof head);
    return got < 0 ? nullptr : probe_image_bytes(head, (size_t)got);
}

const ImageFormat *image_format(int32_t number) {
    for (const ImageFormat &f : kFormats)
        if (f.number == number) return &f;
    return nullptr;
}

int KVZ_image_load() {
    // Arguments come off the stack last first, so the optional key has to be popped before the
    // name.
    const kvz::TextArg key_arg = kvz::pop_text_if(kvzre, kvzre->GetArgCount() >= 2);
    const kvz::TextArg name_arg = kvz::pop_text(kvzre);
    // These pointers belong to the two TextArg locals, which must stay in scope for as long as the
    // names are used.
    const char *key = key_arg.c_str(), *name = name_arg.c_str();
    int code = GetMAPCode(0);
    if (!code) return fail();
    __KVZDeviceSystem__ *sys = deviceSystem_graphics2D;
    // Opened and closed again just to tell a file that cannot be opened (error 143) from one that
    // opens but holds no loadable picture (error 144).
    __KVZFile__ *f = sys && sys->FileOpen ? sys->FileOpen(name, 1, 1, nullptr) : nullptr;
    if (!f) {
        kvz::report_text(143, "IMAGE_LOAD", 1, name);
        return fail();
    }
    sys->FileClose(f);

    StagedImage img;
    int32_t format = 0;
    bool loaded = false;
    // MAP is tried before the table, as probe_image_bytes cannot find it. Note that map_read
    // signals success with 0, while the table's readers return true.
    if (KVZ_CheckMAPHeader(name, key)) {
        format = IMG_FORMAT_MAP;
        loaded = map_read(name, key, img) == 0;
    } else {
        // A foreign image is read once; its format and picture come from
        // the same bytes.
        std::vector<uint8_t> bytes;
        const ImageFormat *fm = img_read_file(name, bytes) ? probe_image_bytes(bytes.data(), bytes.size()) : nullptr;
        if (fm) {
            format = fm->number;
            loaded = fm->read(bytes.data(), bytes.size(), img);
        }
    }
    // An unreadable file, an unknown format and a failed decode all end here with the same error.
    if (!loaded) {
        kvz::report_text(144, "IMAGE_LOAD", 1, name);
        return fail();
    }
    if (!install_staged_image(img, code, name, "IMAGE_LOAD", staged_entry_bytes(img), format)) return fail();
    return push(code);
}

// Takes file, graph, name and format, then optionally option and key. With four arguments option
// is -1, meaning not given; with five the top one is the option; with six the key lies above it.
int KVZ_image_save() {
    int count = kvzre->GetArgCount();
    const kvz::TextArg key_arg = kvz::pop_text_if(kvzre, count >= 6);
    int32_t option = count >= 5 ? kvz::pop<int32_t>(kvzre) : -1;
    int32_t file, graph, format;
    kvz::TextArg name_arg;
    kvz::pop_args(kvzre, file, graph, name_arg, format);
    const char *key = key_arg.c_str(), *name = name_arg.c_str();
    if (!check_graph_range("IMAGE_SAVE", file, graph, 1, 2)) return fail();
    // A bad format or option fails here without a report from this function. The range test relies
    // on MAP having the lowest format number and TGA the highest.
    if (format < IMG_FORMAT_MAP || format > IMG_FORMAT_TGA || option < -1 || option > 1) return fail();
    // JPEG and PNG get to see -1 as "not given". In jpeg_write, -1 leaves libjpeg's default
    // quality alone, while 0 asks for quality 100 and 1 for 99. The other formats get 0.
    if (option == -1 && format != IMG_FORMAT_JPEG && format != IMG_FORMAT_PNG) option = 0;
    __KVZMap2D__ *m = check_graph_entry("IMAGE_SAVE", file, graph, 1, 2);
    if (!m) return fail();
    int written = 0;
    if (format == IMG_FORMAT_MAP) {
        // This branch does not go through write_graph, so it has to record the graph itself, then
        // add the code and flags.
        note_written_graph(m);
        const __KVZSurface2D__ *s = m->surface;
        const int32_t flags = cpoint_word(s);
        image_id = m->id;
        image_flags = flags;
        written = map_write(name, option, key, {s->width, s->height, s->bpp, m->id, flags, m->desc, s});
    } else {
        written = write_graph(m, format, name, option);
    }
    if (!written) {
        kvz::report_text(123, "IMAGE_SAVE", 3, name);
        return fail();
    }
    return push(1);
}

// Passes over MAP entries by comparing marks, which again needs MAP to be the lowest format
// number. A negative result becomes a failure; zero is pushed as an ordinary answer.
int KVZ_image_unload() {
    int32_t n = unload_marked_graphs(kvz::pop<int32_t>(kvzre), [](int32_t mark) { return mark > IMG_FORMAT_MAP; });
    return n < 0 ? fail() : push(n);
}

int KVZ_load_pcx() {
    const kvz::TextArg name_arg = kvz::pop_text(kvzre);
    const char *name = name_arg.c_str();
    int code = GetMAPCode(0);
    if (!code) return fail();
    std::vector<uint8_t> bytes;
    // There is no separate open test as in IMAGE_LOAD, so a missing file and a file of another
    // format both report 144.
    if (!img_read_file(name, bytes) || !pcx_test(bytes.data(), bytes.size())) {
        kvz::report_text(144, "LOAD_PCX", 1, name);
        return fail();
    }
    StagedImage img;
    if (!pcx_read(bytes.data(), bytes.size(), img)) {
        kvz::report_text(144, "LOAD_PCX", 1, name);
        return fail();
    }
    // Passes a fixed 616 where IMAGE_LOAD computes staged_entry_bytes(img).
    if (!install_staged_image(img, code, name, "LOAD_PCX", 616, IMG_FORMAT_PCX)) return fail();
    return push(code);
}

int KVZ_save_pcx() {
    int32_t file, graph;
    kvz::TextArg name_arg;
    kvz::pop_args(kvzre, file, graph, name_arg);
    const char *name = name_arg.c_str();
    __KVZMap2D__ *m = lookup_graph("SAVE_PCX", file, graph, 1, 2);
    if (!m) return fail();
    // The option is always 0 here, the same value IMAGE_SAVE gives PCX when the script names none.
    if (!write_graph(m, IMG_FORMAT_PCX, name, 0)) {
        kvz::report_text(123, "SAVE_PCX", 3, name);
        return fail();
    }
    return push(1);
}

int KVZ_unload_pcx() {
    // Matches the PCX number alone. IMAGE_LOAD hands install_staged_image that same number for a
    // PCX picture, just as LOAD_PCX does.
    int32_t n = unload_marked_graphs(kvz::pop<int32_t>(kvzre), [](int32_t mark) { return mark == IMG_FORMAT_PCX; });
    return n < 0 ? fail() : push(n);
}
