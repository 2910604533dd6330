// The file plumbing that the image readers and writers share: whole-file
// and leading-byte reads through the host's FileFind, the name-based forms
// over the byte readers and the writers, a writer that remembers its
// failures, and the pixel block of a staged image.
#include <cstdlib>
#include <cstring>

#include "graphlib.h"
#include "images.h"
#include "kvz_little_endian.h"

namespace {

// Larger files cannot hold an image a surface could take.
constexpr long kMaxImageFile = 0x7FFFFFFF - 64;

// Mode 1 opens for reading; any other mode opens with "wb", which empties an existing file at
// once. Null covers a missing name, host hook, path or file alike.
FILE *open_resolved(const char *name, int mode) {
    __KVZDeviceSystem__ *sys = deviceSystem_graphics2D;
    if (!name || !sys || !sys->FileFind) return nullptr;
    const char *path = sys->FileFind(name, mode);
    if (!path) return nullptr;
    return fopen(path, mode == 1 ? "rb" : "wb");
}

}  // namespace

// Measures the file by seeking to its end, then rewinds and reads it in one go. An empty file
// succeeds with an empty vector, so the format readers must cope with zero bytes.
bool img_read_file(const char *name, std::vector<uint8_t> &out) {
    out.clear();
    FILE *f = open_resolved(name, 1);
    if (!f) return false;
    bool ok = fseek(f, 0, SEEK_END) == 0;
    long size = ok ? ftell(f) : -1;
    ok = ok && size >= 0 && size <= kMaxImageFile && fseek(f, 0, SEEK_SET) == 0;
    if (ok) {
        try {
            // An allocation failure is caught here so that control still reaches fclose below.
            out.resize((size_t)size);
        } catch (...) {
            ok = false;
        }
    }
    if (ok && size > 0) ok = fread(out.data(), 1, (size_t)size, f) == (size_t)size;
    fclose(f);
    // Swapping with a fresh vector also gives the memory back, which clear() need not do.
    if (!ok) std::vector<uint8_t>().swap(out);
    return ok;
}

// Returns -1 only when the file cannot be opened; a file shorter than n gives the smaller count.
int img_read_head(const char *name, uint8_t *buf, int n) {
    FILE *f = open_resolved(name, 1);
    if (!f) return -1;
    int got = (int)fread(buf, 1, (size_t)n, f);
    fclose(f);
    return got;
}

// The test gets the number of bytes really read, so it must check the length itself: a one-byte
// file reaches jpeg_test with n = 1 and is refused.
int img_check_file(const char *name, size_t head, bool (*test)(const uint8_t *, size_t)) {
    uint8_t b[kImageHeadBytes];
    if (head > sizeof b) head = sizeof b;
    int got = img_read_head(name, b, (int)head);
    return got >= 0 && test(b, (size_t)got) ? 1 : 0;
}

int img_load_file_palette(const char *name, bool (*read)(const uint8_t *, size_t, StagedImage &)) {
    std::vector<uint8_t> b;
    StagedImage img;
    if (!img_read_file(name, b) || !read(b.data(), b.size(), img)) return 0;
    record_staged_palette(img);
    return 1;
}

// record_staged_image is called after a failed load too, and its result is what the caller gets.
int img_load_file(const char *name, bool (*read)(const uint8_t *, size_t, StagedImage &)) {
    std::vector<uint8_t> b;
    StagedImage img;
    bool loaded = img_read_file(name, b) && read(b.data(), b.size(), img);
    return record_staged_image(loaded, img);
}

int img_save_staged(const char *name, int option, int (*write)(const char *, const ImageView &, int)) {
    const std::optional<ImageView> v = ImageView::staged();
    return v ? write(name, *v, option) : 0;
}

FILE *img_open_write(const char *name) { return open_resolved(name, 2); }

// The view borrows the pixels and does not free them, so they must outlive it. The alpha flag
// survives only at 32 bits per pixel.
std::optional<ImageView> ImageView::of(int32_t w, int32_t h, int32_t bpp, uint8_t alphachannel, const void *data) {
    if (!data || graph_pixel_bytes(w, h, bpp) < 0) return std::nullopt;
    ImageView v;
    v.w = w;
    v.h = h;
    v.bpp = bpp;
    v.alpha = bpp == 32 && alphachannel;
    v.data = (const uint8_t *)data;
    return v;
}

// Closes a file whose writer gave up before finish(); finish() clears f, so nothing is closed
// twice.
ImgWriter::~ImgWriter() {
    if (f) fclose(f);
}

bool ImgWriter::open(const char *name) {
    f = open_resolved(name, 2);
    failed = f == nullptr;
    return f != nullptr;
}

// After the first failure every later put is dropped, so a format writer can emit a whole file and
// check only finish().
void ImgWriter::put(const void *p, size_t n) {
    if (!f || failed || !n) return;
    if (fwrite(p, 1, n, f) != n) failed = true;
}

void ImgWriter::put8(uint32_t v) {
    uint8_t b = (uint8_t)v;
    put(&b, 1);
}

void ImgWriter::put16(uint32_t v) {
    uint8_t b[2];
    kvz::write_le16(b, v);
    put(b, 2);
}

void ImgWriter::put32(uint32_t v) {
    uint8_t b[4];
    kvz::write_le32(b, v);
    put(b, 4);
}

void ImgWriter::seek(long offset) {
    if (!f || failed) return;
    // Buffered bytes go out first, so that a full device shows here.
    if (fflush(f) != 0 || fseek(f, offset, SEEK_SET) != 0) failed = true;
}

// The close counts as well, since it can still report a write error. The file is closed even after
// a failure, and a second call returns false.
bool ImgWriter::finish() {
    if (!f) return false;
    bool ok = !failed && fflush(f) == 0 && !ferror(f);
    if (fclose(f) != 0) ok = false;
    f = nullptr;
    return ok;
}

// The block comes from aligned_malloc, so release it with aligned_free, not free.
void *img_alloc_pixels(int64_t w, int64_t h, int bpp) {
    int64_t bytes = graph_pixel_bytes(w, h, bpp);
    if (bytes < 0) return nullptr;
    return aligned_malloc((size_t)bytes);
}

const __KVZPalette2D__ *img_system_palette() { return palette ? palette : default_palette; }
