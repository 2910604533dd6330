// The text module: bitmap fonts (FNT files and the built-in 6 x 8 system
// font) and texts drawn through the graphics module's blit lists.
//
// Module-global state and the routines shared between the module's source
// files.  Everything here is hidden; only the two entry points are exported.
#ifndef KVZ_TEXT2D_H
#define KVZ_TEXT2D_H

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "kvz_api.h"
#include "kvz_device2d.h"
#include "kvz_graphics.h"
#include "kvz_module.h"

// ---------------------------------------------------------------------
// Fonts
// ---------------------------------------------------------------------
struct __KVZFntGlyph2D__ {
    int32_t offset;   // file data offset; 0: the glyph does not exist
    int32_t yoffset;  // from the top of the line to the top of the picture
    int32_t width;    // advance and picture width
    int32_t height;   // picture height
};

struct __KVZFnt2D__ {
    uint8_t used;
    uint8_t alpha;           // glyph pixels carry alpha
    char name[80];
    int32_t spacewidth;      // advance of code 32 when its glyph has no width
    int32_t height;          // line height
    int32_t bpp;             // depth of the file's pixels
    uint8_t newformat;       // 0: old 8-bit format, texts go through win_to_dos
    __KVZFntGlyph2D__ glyphs[256];
    __KVZSurface2D__ *surfaces[256];
    uint32_t memoryusage;
};
static_assert(sizeof(__KVZFnt2D__) == 5224, "font slot size is part of the reported memory use");

// Bytes a font slot and each glyph add to the reported memory use.
constexpr uint32_t kFntSlotBytes = 5224;
constexpr uint32_t kFntGlyphBytes = 72;

constexpr int kFntListFirst = 5;
constexpr int kFntListStep = 4;
constexpr int kFntListMax = 65537;

extern __KVZFnt2D__ *fnt;
extern int max_fnt;
extern int fnts_loaded;

int CreateFNTList();
int ResizeFNTList();
void DeleteFNTList();
// Deletes the glyph surfaces of a slot and sets them to NULL.
void fnt_free_glyphs(__KVZFnt2D__ &f);
// First free slot from 1 upward, growing the list when all are taken; -1
// when the list cannot grow.
int fnt_find_free_slot();
// True for a font number of the list whose slot holds a font.
bool fnt_valid(int font);

int KVZ_fnt_load();

// System font
extern uint32_t sys_fnt_color0, sys_fnt_color1, sys_fnt_color2;
// 256 glyphs of 8 rows of 6 cells: 0 background, 1 face, 2 shadow.
extern const uint8_t *const fnt06x08;
void load_sys_fnt();
void update_sys_fnt();
void unload_sys_fnt();

// ---------------------------------------------------------------------
// Texts
// ---------------------------------------------------------------------
enum TextType : int32_t {
    kTextFixed0 = 0,     // fixed string written with mode 0
    kTextFixed1 = 1,     // fixed string written with mode 1
    kTextInt8 = 2,
    kTextInt16 = 3,
    kTextInt32 = 4,
    kTextFloat = 5,
    kTextDouble = 6,
    kTextStrVar = 7,     // a followed string variable
};

union TextValue {
    int8_t i8;
    int16_t i16;
    int32_t i32;
    float f;
    double d;
    const char *s;
    uint8_t bytes[8];
};

struct __KVZText2D__ {
    uint8_t used;
    uint8_t dirty;
    int32_t type;
    int32_t mode;
    int32_t is_unsigned;
    const char *strvar;
    void *var;
    TextValue value;
    char *buffer;
    char format[128];
    int32_t font;
    int32_t raw;
    int32_t align;
    int32_t width, height;
    uint8_t locked;
    uint8_t fixed;
    uint8_t visible;
    __KVZBlit2D__ blit;
    // Bookkeeping of our own, after the record proper.
    size_t bufsize;          // bytes of buffer
    int32_t lock_file;       // where a locked text draws: the screen (0, 0)
    int32_t lock_graph;      // unless text_set_destination chose a graph
};

constexpr int kTextListStep = 16;
constexpr int kTextListMax = 65536;

extern __KVZText2D__ *text;
extern int max_text;
extern int texts_written, texts_fixed, texts_locked;
extern int writer_behaviour;

int CreateTextList();
int ResizeTextList();
void DeleteTextList();
// Takes a text out of the list (surface, buffer, counters).
void text_delete_slot(int index);
// Makes the text's buffer hold at least n bytes (contents kept); false when
// memory runs out.
bool text_reserve(__KVZText2D__ &t, size_t n);
// Copies s into the text's buffer, growing it as needed.
bool text_set_buffer(__KVZText2D__ &t, const char *s);

// ---------------------------------------------------------------------
// Layout and drawing
// ---------------------------------------------------------------------
struct __GlyphDrawParams__ {
    int32_t src_x, src_y, dst_x, dst_y, width, height;
};
typedef void (*GlyphDrawer)(__KVZSurface2D__ *dst, __KVZSurface2D__ *glyph, __GlyphDrawParams__ *p);

extern GlyphDrawer draw_glyph;
extern const uint8_t win_to_dos[256];
void draw_glyph_8to8bits(__KVZSurface2D__ *dst, __KVZSurface2D__ *glyph, __GlyphDrawParams__ *p);
void draw_glyph_16to16bits(__KVZSurface2D__ *dst, __KVZSurface2D__ *glyph, __GlyphDrawParams__ *p);
void draw_glyph_32to32bits(__KVZSurface2D__ *dst, __KVZSurface2D__ *glyph, __GlyphDrawParams__ *p);
void text2D_set_drawing_routines();

// Measured width of a string in a font (raw: codes index glyphs directly).
int text_measure(const __KVZFnt2D__ &f, const char *s, bool raw);
// Control point 0 of a surface made for a string, by the alignment.
void text_align_surface(__KVZSurface2D__ *s, int align);
void text_layout(__KVZSurface2D__ *s, const __KVZFnt2D__ &f, const char *str, bool raw);
int make_text(int index);
// Picks the blit entry point by the record's angle, sizes and shear.
int text_blit(__KVZBlit2D__ *b);
void draw_texts();
int BlitText(__KVZBlit2D__ *b);

// Recolours a surface of the video depth; surfaces of another depth are
// left alone.
void text_replace_pixels(__KVZSurface2D__ *s, uint32_t from, uint32_t to);
// The colour checks of the recolouring functions (154 in 8-bit modes).
bool text_colour_args_ok(const char *name, uint32_t from, uint32_t to);

// Immediate drawing
extern __KVZSurface2D__ *ptxtmap_draw;
int DrawTextRoutine(__KVZBlit2D__ *b);
void screen_text_release_all();
void screen_text_drop_stale();

// ---------------------------------------------------------------------
// Host and graphics module
// ---------------------------------------------------------------------
extern __KVZRuntime__ *kvzre;
extern int text2D_cur_bpp;

using kvz::d2d;

// The sixteen script globals, in declaration order.
enum TextGlobal {
    G_Z, G_ANGLE, G_SIZE_X, G_SIZE_Y, G_SHEAR_X, G_SHEAR_Y, G_TFMORDER, G_FLAGS, G_REGION,
    G_FXMODE, G_FXCOLOR, G_FXINTENSITY, G_ALPHA, G_DEST_FILE, G_DEST_GRAPH, G_VISIBLE, G_COUNT
};
extern int32_t *text_globals[G_COUNT];
inline int32_t tg(TextGlobal g) { return *text_globals[g]; }

// The results of the script functions (kvz_module.h).  A rejected
// argument is reported and gives KVZ_FAIL.
using kvz::push;
using kvz::refuse;
using kvz::report;

// Grows a zeroed list of records by `step` (to `limit` at most), keeping
// the records it holds.  0 when it is at the limit already, or (after the
// fatal error `message`) when there is no memory for the larger list.
template <class T>
int grow_list(T *&list, int &count, int step, int limit, const char *message) {
    if (count >= limit) return 0;
    int n = count + step;
    if (n > limit) n = limit;
    T *grown = (T *)calloc((size_t)n, sizeof(T));
    if (!grown) {
        kvzre->FatalError(2, message);
        return 0;
    }
    memcpy(grown, list, (size_t)count * sizeof(T));
    free(list);
    list = grown;
    count = n;
    return 1;
}

#endif
