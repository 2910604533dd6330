// Graphic libraries: the image staging record, the blank graphs, the
// containers that wrap MAP and FPG files, the MAP and FPG readers and
// writers, and what the map editing functions share.  The palettes these
// files carry are read and written through palette_file.h.  Internal to
// the graphics module.
#ifndef KVZ_GFX_GRAPHLIB_H
#define KVZ_GFX_GRAPHLIB_H

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "graphlib_env.h"
#include "store/store.h"

// The part of a path after its last slash, else after its last backslash.
inline const char *base_name(const char *path) {
    const char *s = strrchr(path, '/');
    if (!s) s = strrchr(path, '\\');
    return s ? s + 1 : path;
}

// ---------------------------------------------------------------------
// Blank graphs (mapfuncs.cpp)
// ---------------------------------------------------------------------
// The arguments map_new and fpg_new_map share, after their own leading
// ones: width, height, then by the form's length the centre, the colour
// and the alpha flag (colour and alpha 0 and the centre the middle,
// rounded down, when left out).
struct BlankGraphArgs {
    int32_t w = 0, h = 0, cx = 0, cy = 0;
    uint32_t color = 0, alpha = 0;
    bool centred = false;
};
// Pops them from a call of `count` arguments whose first `lead` are the
// caller's own (2 to 6 remain: width, height [, colour [, alpha]] or
// width, height, centre x, centre y, colour [, alpha]).
BlankGraphArgs pop_blank_graph_args(int count, int lead);
// The checks of both functions, in their order, under `fn` with the width
// at position `width_pos` (height, centre x, centre y and colour follow
// it): a side below 1 or above max_side 153; in an 8-bit mode a colour
// above 255 154, in a 16-bit mode above 65535 a silent refusal; a centre
// outside the graph 155; an alpha above 1 a silent refusal.  False when
// refused (reported where the rule says).
bool check_blank_graph_args(const char *fn, BlankGraphArgs &a, int width_pos, int32_t max_side);
// The blank graph of a: the mode's depth, cleared for colour 0 and filled
// with the colour otherwise, control point 0 the centre (defined and
// counted when given), the alpha flag.  NULL when it cannot be made.
__KVZSurface2D__ *make_blank_graph(const BlankGraphArgs &a);

// ---------------------------------------------------------------------
// Image staging record (staging.cpp)
// ---------------------------------------------------------------------
extern void *image_data;
extern int32_t image_error;
extern int32_t image_max_cpoint_defined;
extern int32_t image_num_cpoints;
extern int32_t image_id;
extern uint8_t image_alphachannel;
extern int32_t image_bpp;
extern int32_t image_h;
extern int32_t image_w;
extern uint32_t image_palette_crc;
extern int32_t image_flags;
extern char *image_name;
extern char image_desc[260];
extern __KVZSurface2D__ *image_surface;
extern __KVZCPoint2D__ *image_cpoint;
extern __KVZPalette2D__ image_palette[256];

enum : int32_t {
    IMG_FORMAT_MAP = 1,
    IMG_FORMAT_BMP = 2,
    IMG_FORMAT_JPEG = 3,
    IMG_FORMAT_PCX = 4,
    IMG_FORMAT_PNG = 5,
    IMG_FORMAT_TGA = 6,
};

// Bytes of a packed w x h block at bpp, computed in 64 bits; -1 when the
// sizes are not 1..65535 or the block would not fit a surface.
int64_t graph_pixel_bytes(int64_t w, int64_t h, int bpp);

// The largest picture, in pixels, that a reader believes when the file's
// data could not cover it (a run-length file that skips, a JPEG whose
// scans end every block at once): above it a picture must come with data
// in proportion.
constexpr int64_t kUncoveredPictureLimit = (int64_t)4096 * 4096;

// The palette palette_load took last, in the units it read them (a whole
// copy, so that a remap decision compares every entry, not a checksum that
// only sees the last few).  remember_loaded_palette also sets palette_crc.
extern uint8_t palette_loaded_units[768];
extern uint8_t palette_loaded_units_set;
void remember_loaded_palette(const uint8_t *units768);
// True when a graph drawn with the palette `units768` (6-bit units) needs
// no remap into the forced palette: it is the palette last loaded.
bool palette_matches_loaded(const uint8_t *units768);

// One loaded image as a reader hands it over.  It owns its pixel block
// (aligned_malloc, rows top to bottom, packed) and its control points
// (malloc'd, max_cpoint_defined + 1 records, or none), and carries its
// own palette; whatever it still owns goes with it.
struct StagedImage {
    int32_t w = 0, h = 0, bpp = 0;
    uint8_t alphachannel = 0;
    int32_t id = 1;               // a MAP file's own code, else 1
    char desc[260] = {};          // a MAP description, a TGA identification field
    void *data = nullptr;
    __KVZCPoint2D__ *cpoint = nullptr;
    int32_t num_cpoints = 0;      // the defined ones
    int32_t max_cpoint_defined = 0;
    // An 8-bit image's colours (8-bit components).  Entries the file does
    // not give stay black, so that a file's graph never depends on what
    // was loaded before it.
    __KVZPalette2D__ palette[256] = {};
    bool given[256] = {};

    StagedImage() = default;
    StagedImage(const StagedImage &) = delete;
    StagedImage &operator=(const StagedImage &) = delete;
    ~StagedImage() { clear(); }
    // Frees the pixels and control points and forgets the picture, its
    // palette too: a reader starts from here.
    void clear();
    void set_colour(int i, uint8_t r, uint8_t g, uint8_t b) {
        palette[i] = {r, g, b};
        given[i] = true;
    }
    void grey_ramp() {
        for (int i = 0; i < 256; i++) set_colour(i, (uint8_t)i, (uint8_t)i, (uint8_t)i);
    }
};

// The staging record's side of a read, for the format functions whose
// interface is that record (KVZ_Load<F>, KVZ_Load<F>Palette):
// copies the palette entries the file gave into image_palette (the others
// keep what they held) ...
void record_staged_palette(const StagedImage &img);
// ... and, after a load, hands the picture over: size, depth, alpha, code,
// description and palette, the pixels and control points as the record's
// own.  1 when `loaded`; otherwise image_data is left NULL and 0 returned.
int record_staged_image(bool loaded, StagedImage &img);

// The memory an entry of a loaded graph starts from: 604 bytes and 12
// for every defined control point.
inline uint32_t staged_entry_bytes(const StagedImage &img) { return 604 + 12 * (uint32_t)img.num_cpoints; }
// Turns img into graph `code` of library 0, the one way every loader
// registers what it read: the palette adopted in an 8-bit mode, the
// surface taking over the pixels and control points (control point 0 the
// centre when the file has none), the conversion to the mode depth or the
// remap into a forced palette, the entry's id, description and base name
// of `name`, its memory `base` plus the pixel bytes, and the mark.
// Reports 100 under `fn` and returns false when a surface cannot be made,
// leaving no graph behind; img is emptied either way.
bool install_staged_image(StagedImage &img, int code, const char *name, const char *fn, uint32_t base, int32_t mark);

// The palette of an 8-bit graph loaded in an 8-bit mode (rgb: 8-bit
// components; units768: the 6-bit form): the first one loaded becomes the
// palette; under a forced palette the remap table is built from it.  False
// when a palette had been loaded before (the graph's palette is then only
// a source of the remap).
bool adopt_loaded_palette(const __KVZPalette2D__ *rgb, const uint8_t *units768);
// Adopting an 8-bit image's palette (8-bit components) in an 8-bit mode.
// Under a forced palette that does not become the palette, sets
// image_palette_crc.
void adopt_image_palette(const __KVZPalette2D__ *pal);
// After the graph exists: remaps an 8-bit surface into the forced palette
// when its palette differs from the one last loaded.
void force_image_surface(__KVZSurface2D__ *s, const uint8_t *units768);
// An 8-bit surface (through `pal`, 8-bit components) or a 16-bit surface
// converted to `bpp`; the new surface takes over the control points and s
// is deleted.  NULL when the new surface cannot be made (s untouched).
__KVZSurface2D__ *convert_surface_depth(__KVZSurface2D__ *s, int bpp, const __KVZPalette2D__ *pal);
// Whether a graph of depth `from` is converted in a mode of depth `to`.
inline bool depth_converts(int from, int to) { return from < to && (from == 8 || from == 16); }

// ---------------------------------------------------------------------
// Containers (container.cpp)
// ---------------------------------------------------------------------
extern const uint8_t kvz_compressed_magic[8];
extern const uint8_t kvz_encrypted_magic[8];
extern const uint8_t kvz_check_block[16];

inline bool key_nonempty(const char *key) { return key && key[0]; }

enum class ProbeStatus { ok, open_failed, reopen_failed, key_error, unrecognised };

// A stream opened by the container probe, positioned after the wrapped
// file's 8-byte magic.  Reads are all-or-nothing; `size` is the stream's
// length when the host can tell it (-1 otherwise).
struct KVZInStream {
    __KVZFile__ *f = nullptr;
    bool encrypted = false;
    bool decipher = false;   // encrypted with a non-empty key
    uint8_t magic[8] = {};
    int64_t size = -1;

    ~KVZInStream() { close(); }
    // With key_rules false an encrypted container is passed whatever the
    // key (the signature test); a stream the host will not give up is
    // still the key error.
    ProbeStatus open(const char *name, const char *key, bool key_rules = true);
    bool read(void *p, size_t n, int flag = 0);
    // Reads an entry's first field: 1 read, 0 clean end, -1 torn.
    int read_or_end(void *p, size_t n);
    bool skip(int64_t n);
    bool eof();
    // Bytes left, or INT64_MAX when the size is unknown.
    int64_t remaining();
    void close();
};

// A stream written through the host's file layer; remembers any write
// that fell short so that finish() can refuse it.
struct KVZOutStream {
    __KVZFile__ *f = nullptr;
    bool encipher = false;
    bool failed = false;

    ~KVZOutStream();
    // Opens (mode 8 when compressed, else 2) and writes the container
    // magics and check block.  False when the file does not open.
    bool open(const char *name, bool compressed, const char *key);
    void write(const void *p, size_t n, int flag = 0);
    void write_u16(uint32_t v);
    void write_u32(uint32_t v);
    // Closes; true when every write and the close succeeded.
    bool finish();
};

// ---------------------------------------------------------------------
// MAP files (mapfile.cpp)
// ---------------------------------------------------------------------
int KVZ_CheckMAPHeader(const char *name, const char *key);
int KVZ_LoadMAP(const char *name, const char *key);
int KVZ_SaveMAP(const char *name, int compression, const char *key);
// The writer behind KVZ_SaveMAP: the header's size, depth, code,
// control-point word and description, then the points and pixels of
// `surface`.
struct MapPicture {
    int32_t w, h, bpp, id, flags;
    const char *desc;
    const __KVZSurface2D__ *surface;
};
int map_write(const char *name, int compression, const char *key, const MapPicture &m);
// The MAP reader behind KVZ_LoadMAP: 0 with the image in img, otherwise
// the error code KVZ_LoadMAP leaves in image_error (143, 144, 100, 105,
// 194) with img empty.
int map_read(const char *name, const char *key, StagedImage &img);
// Frees what a failed or abandoned load left in the staging record.
void free_staged_image();

// ---------------------------------------------------------------------
// FPG files (fpgfile.cpp)
// ---------------------------------------------------------------------
enum class FpgStatus { ok, not_found, open_failed, reopen_failed, key_error, depth_error, bad_file, memory, skip_failed };

// Reads every graph of an FPG file into `graphs` (indexed by code, 1000
// slots); on failure deletes what it made.
FpgStatus fpg_read_all(const char *name, const char *key, KVZGraph *graphs);
// Reads graph `code` of an FPG file into g.
FpgStatus fpg_read_one(const char *name, const char *key, int code, KVZGraph &g);
// Writes library n; false when the file does not open or a write fails.
bool fpg_write(int n, const char *name, int compression, const char *key);

// ---------------------------------------------------------------------
// Map editing script functions (mapblit.cpp, mappixels.cpp)
// ---------------------------------------------------------------------
// The module's one immediate blit record: the map functions that draw at
// once fill the fields they need and hand it to a blit entry point.
extern __KVZBlit2D__ bltGraphics2D;
// The colour check of the graph functions, by the video mode's depth:
// 8 bits reports 154 at `position` above 255, 16 bits refuses 0x10000 and
// more without a report, 32 bits takes every value.  False when refused.
bool map_colour_check(const char *name, uint32_t color, int position);
// The per-depth routines of the video mode serve graphs of its depth only:
// a graph of another depth would be read or written past its pixels.
inline bool graph_in_mode_depth(const __KVZSurface2D__ *s) { return s->bpp == mode.bpp; }

#endif
