/*
 * Records shared between the graphics module and the modules that draw
 * through it: surfaces, blit records and lists, the video-mode record,
 * regions, palettes, graphic libraries, the device2D table, and the tables
 * that the input, sound, scroll and mode 7 modules publish.
 *
 * 32-bit contract: every field is 4 bytes unless stated, pointers are 4
 * bytes; static_asserts below pin the layouts other modules rely on.
 */
#ifndef KVZ_GRAPHICS_H
#define KVZ_GRAPHICS_H

#include "kvz_api.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Clip rectangle, inclusive; note x1 comes before y0. */
typedef struct __KVZRegion__ {
    /* Both bounds belong to the rectangle, so a width is x1 - x0 + 1 and a height y1 - y0 + 1. A
       region over a whole 320x200 surface is {0, 319, 0, 199} in field order; an initialiser
       written as x0, y0, x1, y1 still compiles, but describes another rectangle. */
    int32_t x0, x1, y0, y1;
} __KVZRegion__;

/* Two signed 32-bit coordinates in the usual x, y order, unlike the region above. The scroll
   table's GetScrollPoint and GetScrollPos take pointers to caller-supplied records of this type,
   so its 8 bytes are part of the contract between modules. */
typedef struct __KVZPoint2D__ {
    int32_t x, y;
} __KVZPoint2D__;

/* The float counterpart of the integer point: the same size, but the bits mean something else, so
   a pointer to one must not be cast to the other. */
typedef struct __FPoint__ {
    float x, y;
} __FPoint__;

/* Four floats, 16 bytes without padding. No assertion below pins this layout, so a change here
   does not stop the build by itself. */
typedef struct __Vertex__ {
    float x, y, u, v;
} __Vertex__;

/* Control point; a coordinate of 65535 means "not set". */
#define KVZ_CPOINT_UNSET 65535
typedef struct __KVZCPoint2D__ {
    /* The marker 65535 is an ordinary positive value in these 32-bit fields. It has to be compared
       as 65535: a test against -1 does not match it. The separate defined field means that a
       record is 12 bytes, so entry n of a surface's array starts at byte 12 * n. */
    int32_t x, y, defined;
} __KVZCPoint2D__;

/* 256 entries of red, green, blue bytes (768 bytes, no header). */
typedef struct __KVZPalette2D__ {
    /* The type is one entry, not the whole palette: a __KVZPalette2D__ * points at the first of
       256. Copying a palette therefore takes 256 * sizeof(__KVZPalette2D__) = 768 bytes, while
       sizeof of the type alone is 3. */
    uint8_t r, g, b;
} __KVZPalette2D__;

/* Describes one pixel buffer together with its control points and its links in a list. A plain
   struct copy duplicates the data, cpoint, prev and next pointers but not what they point to, so
   the copy shares the pixels and is not itself linked into the list. */
typedef struct __KVZSurface2D__ {
    /* Tells who frees the pixels: when this is 1 the memory behind data belongs to someone else
       and must outlive the surface's use of it. The single byte is followed by three of padding,
       which puts width at +4. */
    uint8_t is_wrapper;           /* +0: 1 = pixels not owned */
    int32_t width;                /* +4  */
    int32_t height;               /* +8  */
    int32_t bpp;                  /* +12: 8, 16 or 32 */
    /* Follows from width and bpp as the rows are packed: at 320x200 and 16 bpp, pitch is 320 * 2 =
       640, num_pixels 64000 and size 128000. The fields depend on one another, so changing width,
       height or bpp alone leaves the rest describing another buffer. */
    int32_t pitch;                /* +16: bytes per row, rows packed */
    int32_t num_pixels;           /* +20 */
    int32_t size;                 /* +24: bytes of pixels */
    /* A void pointer, so row arithmetic has to go through a byte pointer: pixel (x, y) lies at y *
       pitch + x * (bpp / 8) bytes from here. For (3, 2) in a 16 bpp surface with a pitch of 640
       that is 1280 + 6 = 1286. */
    void *data;                   /* +28: 16-byte aligned when owned */
    uint8_t alphachannel;         /* +32 */
    int32_t num_cpoints;          /* +36 */
    int32_t max_cpoint_defined;   /* +40 */
    /* Separately stored array, reached by the control point's number. An entry may exist and still
       be unset, so its coordinates need checking against KVZ_CPOINT_UNSET before they are used as
       a position. */
    __KVZCPoint2D__ *cpoint;      /* +44: entry 0 is the centre */
    /* While this is set, center_x and center_y below give the centre. It serves a single blit, so
       a caller that wants the same centre for several blits has to set it again before each one. */
    uint8_t center_set;           /* +48: one-shot centre for the next blit */
    int32_t center_x;             /* +52 */
    int32_t center_y;             /* +56 */
    struct __KVZSurface2D__ *prev;/* +60 */
    struct __KVZSurface2D__ *next;/* +64 */
} __KVZSurface2D__;

/* Declared ahead because the two types need each other: the function type takes a pointer to the
   record, and the record ends with a field of the function type. */
struct __KVZBlit2D__;
typedef int (*KVZBlitFn)(struct __KVZBlit2D__ *b);

/* One drawing request, passed whole to a blit function: what to draw, where, with which transform
   and effects, and the function that does it. Client modules fill these records as well, so the
   offsets are fixed; a new field in the middle would move everything after it for modules built
   against the old layout. */
typedef struct __KVZBlit2D__ {
    int32_t id;                   /* +0: free for client modules */
    __KVZProcess__ *owner;        /* +4  */
    int32_t drawn;                /* +8  */
    /* An output field: its value describes a drawing only after the blit has run. Like every
       region it is inclusive, so a box with x0 equal to x1 is one pixel wide, not empty. */
    __KVZRegion__ box;            /* +12: drawn rectangle, written by the blit */
    int32_t ctype;                /* +28 */
    int32_t cnumber;              /* +32 */
    int32_t file;                 /* +36 */
    int32_t graph;                /* +40 */
    int32_t *xgraph;              /* +44 */
    int32_t x;                    /* +48 */
    int32_t y;                    /* +52 */
    int32_t z;                    /* +56 */
    int32_t visible;              /* +60 */
    int32_t region;               /* +64 */
    int32_t resolution;           /* +68 */
    int32_t destination_file;     /* +72 */
    int32_t destination_graph;    /* +76 */
    int32_t tfmorder;             /* +80 */
    int32_t angle;                /* +84 */
    int32_t size;                 /* +88 */
    int32_t size_x;               /* +92 */
    int32_t size_y;               /* +96 */
    int32_t shear_x;              /* +100 */
    int32_t shear_y;              /* +104 */
    int32_t flags;                /* +108 */
    int32_t alpha;                /* +112 */
    int32_t fxmode;               /* +116 */
    int32_t fxcolor;              /* +120 */
    int32_t fxintensity;          /* +124 */
    /* Holds a position and a size, whereas clip below holds inclusive bounds. The block {10, 20,
       32, 16} covers x 10 to 41 and y 20 to 35, which as a region is {10, 41, 20, 35}. */
    int32_t block[4];             /* +128: x, y, w, h for BlitBlock */
    int32_t use_clip;             /* +144 */
    __KVZRegion__ clip;           /* +148 */
    /* The graphics module neither reads nor frees this, so the client that stores a pointer here
       keeps ownership and must keep the target alive for as long as its own blit function may use
       it. */
    void *userdata;               /* +164: client data, never touched by the graphics module */
    __KVZSurface2D__ *src;        /* +168 */
    __KVZSurface2D__ *dst;        /* +172 */
    /* Called with the record itself, as b->blit(b). Slots 19 to 26 of the device table,
       BlitScroll2D and BlitMode7 all have this signature, so any of them can be stored here, and a
       client can supply a function of its own. */
    KVZBlitFn blit;               /* +176 */
} __KVZBlit2D__;

/* A named, growable set of blit records with a second array for their order. The records lie by
   value in blits, while zorder holds pointers to records, so an order can change by moving 4-byte
   pointers instead of 180-byte records. */
typedef struct __KVZBlitList2D__ {
    char *name;
    uint32_t capacity;
    uint32_t grow;
    uint32_t count;
    uint32_t zcapacity;
    /* Records stored by value in one block: if the block is moved to make room, every pointer into
       it goes stale. An index into the list survives such a move. */
    __KVZBlit2D__ *blits;
    __KVZBlit2D__ **zorder;
} __KVZBlitList2D__;

/* The video mode as the modules see it through slot 0 of the device table. The last field is one
   byte, but the struct's 4-byte alignment pads the record to 36 bytes. */
typedef struct __KVZMode2D__ {
    int32_t x;                    /* +0  */
    int32_t y;                    /* +4  */
    int32_t width;                /* +8  */
    int32_t height;               /* +12 */
    int32_t bpp;                  /* +16 */
    int32_t type;                 /* +20: 1 window, 2 full screen */
    int32_t bufferbehaviour;      /* +24: 1024 copy, 2048 flip */
    int32_t rate;                 /* +28 */
    uint8_t geometry_reset;       /* +32 */
} __KVZMode2D__;

/* One entry of a graphic library: a code, its texts and the surface it names. The two text arrays
   lie inside the record, which is why an entry takes 4 + 4 + 256 + 260 + 4 + 4 = 532 bytes and why
   the surface pointer sits as far in as +524. */
typedef struct __KVZMap2D__ {
    /* Has to be checked before the rest of the entry is used, since a free entry still occupies
       its place in the array. It also means that 0 cannot serve as the code of a real graphic. */
    int32_t code;                 /* +0: 0 = entry free */
    int32_t id;                   /* +4  */
    /* Fixed room, terminator included: 255 characters here and 259 in name. A longer write runs on
       into the next field, from desc into name and from name into the surface pointer. */
    char desc[256];               /* +8  */
    char name[260];               /* +264 */
    __KVZSurface2D__ *surface;    /* +524 */
    uint32_t memoryusage;         /* +528 */
} __KVZMap2D__;

/* A graphic library: an array of map entries held through a pointer. The used byte and its three
   bytes of padding fill the first word, so num_maps starts at +4. */
typedef struct __KVZFpg2D__ {
    uint8_t used;                 /* +0  */
    int32_t num_maps;             /* +4  */
    __KVZMap2D__ *maps;           /* +8  */
    uint32_t memoryusage;         /* +12 */
} __KVZFpg2D__;

/* ------------------------------------------------------------------ */
/* Tables of other modules                                             */
/* ------------------------------------------------------------------ */

typedef struct __KVZDeviceInput__ {
    /* Callers reach each function by its position, so the order of the members is the interface.
       Inserting one before the end would make modules built earlier call the neighbour of the
       function they meant. */
    int (*ResetDevices)(void);                                      /* 0 */
    int (*ConnectKeyboard)(void);                                   /* 1 */
    void (*UpdateKeyboardStatus)(unsigned ascii, unsigned scancode, unsigned message); /* 2 */
    int (*DisconnectKeyboard)(void);                                /* 3 */
    void (*UpdateMouseButtonsStatus)(unsigned buttons);             /* 4 */
    void (*UpdateMouseWheelStatus)(int delta);                      /* 5 */
    void (*UpdateMouseMovementStatus)(int x, int y);                /* 6 */
    void (*PositionMouse)(unsigned char center);                    /* 7 */
    int (*ConnectJoysticks)(void);                                  /* 8 */
    int (*DisconnectJoysticks)(void);                               /* 9 */
} __KVZDeviceInput__;

typedef struct __KVZDeviceSound__ {
    /* A table of one slot, kept as a struct so that it is reached in the same way as the other
       modules' tables. */
    int (*KVZSI_PauseSystem)(unsigned char pause);                  /* 0 */
} __KVZDeviceSound__;

typedef struct __KVZScrollSystem__ {
    /* Has the KVZBlitFn signature, so a scroll can be queued as an ordinary blit record with this
       function in its blit field. */
    int (*BlitScroll2D)(__KVZBlit2D__ *b);                                          /* 0 */
    /* The result goes through out, leaving the int return free as a status. The rectangle passed
       in is x, y, w, h, but the one handed back is a region in x0, x1, y0, y1 order. */
    int (*GetScrollRegion)(int n, int cnumber, int x, int y, int w, int h, __KVZRegion__ *out); /* 1 */
    int (*GetScrollPoint)(int n, int cnumber, __KVZPoint2D__ *out);                 /* 2 */
    int (*GetScrollPos)(int n, int cnumber, __KVZPoint2D__ *plane1, __KVZPoint2D__ *plane2); /* 3 */
    int (*GetProcessInScroll)(int n, int cnumber);                                  /* 4 */
    int (*GetProcessOutScroll)(int n, int cnumber);                                 /* 5 */
    void (*StopScroll)(int n);                                                      /* 6 */
    void (*StopAllScroll)(void);                                                    /* 7 */
} __KVZScrollSystem__;

typedef struct __KVZMode7System__ {
    /* Also a KVZBlitFn, which lets a mode 7 view take its place in a blit list among ordinary
       graphics. */
    int (*BlitMode7)(__KVZBlit2D__ *b);                             /* 0 */
    void (*StopMode7)(int n);                                       /* 1 */
    void (*StopAllMode7)(void);                                     /* 2 */
} __KVZMode7System__;

/* ------------------------------------------------------------------ */
/* device2D: the graphics module's table, 87 slots                      */
/* ------------------------------------------------------------------ */

typedef struct __KVZDevice2D__ {
    /* The first seven slots point at data, not at functions. Reading through the pointer at each
       use sees the current value, while a copy kept by a client goes stale when the graphics
       module changes it. */
    __KVZMode2D__ *mode;                                            /* 0 */
    __KVZSurface2D__ *ground;                                       /* 1 */
    __KVZSurface2D__ *screen;                                       /* 2 */
    int32_t *rendering2D_type;                                      /* 3 */
    __KVZRegion__ *regions;                                         /* 4 */
    uint8_t *force_sys_fnt;                                         /* 5 */
    uint8_t *palette_forced;                                        /* 6 */
    void (*VID_GetGFXDC)(void);                                     /* 7 */
    void (*VID_ReleaseGFXDC)(void);                                 /* 8 */
    int (*VID_SetGFXMode)(void);                                    /* 9 */
    int (*VID_RestoreGFXMode)(void);                                /* 10 */
    void (*VID_GFXPaint)(void);                                     /* 11 */
    __KVZSurface2D__ *(*CreateGFXSurface)(int w, int h, int bpp, uint8_t clear);        /* 12 */
    /* Takes no pixel pointer and no clear flag, unlike slot 12: a wrapper does not own its pixels,
       so the memory has to be supplied through the surface's data field. */
    __KVZSurface2D__ *(*CreateGFXSurfaceWrapper)(int w, int h, int bpp);                /* 13 */
    int (*ResizeGFXSurface)(__KVZSurface2D__ *s, int w, int h, uint8_t recenter, uint8_t clear);        /* 14 */
    /* Has the same signature as slot 14, so the compiler cannot tell a mix-up of the two. The
       surface's is_wrapper byte says which kind it is. */
    int (*ResizeGFXSurfaceWrapper)(__KVZSurface2D__ *s, int w, int h, uint8_t recenter, uint8_t clear); /* 15 */
    void (*DeleteGFXSurface)(__KVZSurface2D__ *s);                  /* 16 */
    void (*DeleteGFXSurfaceBufferData)(__KVZSurface2D__ *s);        /* 17 */
    int (*ForceSurface)(__KVZSurface2D__ *s);                       /* 18: 1, or 0 for NULL */
    /* This slot and the seven after it share one function type, so choosing a transform comes down
       to choosing which pointer to call or to store in a record. */
    KVZBlitFn Blit;                                                 /* 19 */
    KVZBlitFn BlitScale;                                            /* 20 */
    KVZBlitFn BlitRotate;                                           /* 21 */
    KVZBlitFn BlitRotScale;                                         /* 22 */
    KVZBlitFn BlitScaleShear;                                       /* 23 */
    KVZBlitFn BlitRotScaleShear;                                    /* 24 */
    KVZBlitFn BlitTile;                                             /* 25 */
    KVZBlitFn BlitBlock;                                            /* 26 */
    int (*BlitFill)(__KVZSurface2D__ *s, uint32_t color, int keep_alpha);  /* 27: 1, or 0 for NULL */
    int (*ClearScreen)(void);                                       /* 28: 1 */
    int (*CreateBlitList)(const char *name, uint32_t capacity, uint32_t grow); /* 29 */
    int (*UseBlitList)(uint32_t index);                             /* 30 */
    __KVZBlit2D__ *(*GetAndUpdateBlitList)(void);                   /* 31 */
    int (*ChangeBlitList)(uint32_t index, __KVZBlit2D__ *src);      /* 32 */
    void (*SortBlitList)(void);                                     /* 33 */
    void (*ResetBlitList)(void);                                    /* 34 */
    __KVZBlitList2D__ *(*GetPtrBlitList)(void);                     /* 35 */
    uint32_t (*GetNumsBlitOnList)(void);                            /* 36 */
    /* Keeps the place of slot 37 at byte 148. Without it GetMAPCode would slide from 152 to 148,
       and every later slot with it. */
    void *unused37;                                                 /* 37: always NULL */
    int (*GetMAPCode)(int file);                                    /* 38 */
    int (*RecMAPCode)(int file, int code, __KVZSurface2D__ *s);     /* 39 */
    __KVZFpg2D__ *(*GetFPG)(int file);                              /* 40 */
    int (*GetMaxFPG)(void);                                         /* 41 */
    int (*GetMaxMAP)(void);                                         /* 42 */
    int (*GetMaxREGION)(void);                                      /* 43 */
    __KVZMap2D__ *(*GetMAP)(int file, int graph);                   /* 44 */
    int (*RegionExists)(int index);                                 /* 45 */
    int (*GetFilterNxMode)(void);                                   /* 46 */
    int (*GetEmulatedMode)(void);                                   /* 47 */
    int (*GetEmulatedWidth)(void);                                  /* 48 */
    int (*GetEmulatedHeight)(void);                                 /* 49 */
    int (*GetEmulatedXOffset)(void);                                /* 50 */
    int (*GetEmulatedYOffset)(void);                                /* 51 */
    int (*GetVirtualResolution)(void);                              /* 52 */
    int (*GetVirtualResolutionAspectRatio)(void);                   /* 53 */
    int (*GetVirtualResolutionWidth)(void);                         /* 54 */
    int (*GetVirtualResolutionHeight)(void);                        /* 55 */
    int (*GetVirtualResolutionRatioWidth)(void);                    /* 56 */
    int (*GetVirtualResolutionRatioHeight)(void);                   /* 57 */
    int (*GetVirtualResolutionXOffset)(void);                       /* 58 */
    int (*GetVirtualResolutionYOffset)(void);                       /* 59 */
    int (*set_color)(uint32_t index, int r, int g, int b);          /* 60: 1 */
    int (*find_color)(int r, int g, int b);                         /* 61 */
    void (*draw_pixels)(__KVZSurface2D__ *s, uint32_t from, uint32_t to); /* 62 */
    uint32_t (*set_rgb)(int r, int g, int b);                       /* 63 */
    uint32_t (*set_rgbx)(int r, int g, int b);                      /* 64 */
    uint32_t (*set_rgba)(int r, int g, int b, int a);               /* 65 */
    int (*get_rgb_bits)(uint32_t color, int *r, int *g, int *b);    /* 66: 1 */
    int (*get_rgba_bits)(uint32_t color, int *r, int *g, int *b, int *a);  /* 67: 1 */
    int (*init_force_palette)(__KVZPalette2D__ *p);                 /* 68 */
    /* Takes the address of a pointer, so the caller receives a pointer to palette entries rather
       than a copy; copy_palette in slot 71 takes a palette pointer directly. */
    int (*get_palette)(__KVZPalette2D__ **out);                     /* 69 */
    int (*set_palette)(__KVZPalette2D__ *p);                        /* 70 */
    int (*copy_palette)(__KVZPalette2D__ *p);                       /* 71 */
    void (*fade_off)(void);                                         /* 72 */
    void (*fade_on)(void);                                          /* 73 */
    uint32_t (*get_pixel_bits)(__KVZSurface2D__ *s, int x, int y);  /* 74 */
    void (*draw_pixel)(__KVZSurface2D__ *s, int x, int y, uint32_t color, int flag);                 /* 75 */
    void (*draw_circle)(__KVZSurface2D__ *s, int cx, int cy, int r, uint32_t color, int fill);        /* 76 */
    void (*draw_csellipse)(__KVZSurface2D__ *s, int cx, int cy, int w, int h, uint32_t color, int fill); /* 77 */
    void (*draw_ellipse)(__KVZSurface2D__ *s, int x0, int y0, int x1, int y1, uint32_t color, int fill); /* 78 */
    void (*draw_line)(__KVZSurface2D__ *s, int x0, int y0, int x1, int y1, uint32_t color);          /* 79 */
    /* The fixed coordinate comes last in both straight-line calls: x0, x1, y here and y0, y1, x in
       slot 81. All are plain ints, so arguments given in draw_line's order compile and draw
       elsewhere. */
    void (*draw_hline)(__KVZSurface2D__ *s, int x0, int x1, int y, uint32_t color);                  /* 80 */
    void (*draw_vline)(__KVZSurface2D__ *s, int y0, int y1, int x, uint32_t color);                  /* 81 */
    /* Three rectangle calls take four ints with different meanings: a centre and a size here, two
       corners in slot 83, a corner and a size in slot 84. A rectangle with its corner at 10, 20
       and a size of 30 by 40 is 10, 20, 30, 40 for draw_srect, but those numbers are two corners
       to draw_rect. */
    void (*draw_csrect)(__KVZSurface2D__ *s, int cx, int cy, int w, int h, uint32_t color, int fill);  /* 82 */
    void (*draw_rect)(__KVZSurface2D__ *s, int x0, int y0, int x1, int y1, uint32_t color, int fill);  /* 83 */
    void (*draw_srect)(__KVZSurface2D__ *s, int x, int y, int w, int h, uint32_t color, int fill);     /* 84 */
    /* This and the next slot lead to tables that other modules publish, so a caller goes through
       two pointers: the device table, then the system's own table. */
    __KVZScrollSystem__ *scrollSystem;                              /* 85 */
    __KVZMode7System__ *mode7System;                                /* 86 */
} __KVZDevice2D__;

#ifdef __cplusplus
} /* extern "C" */
#endif

/* The assertions turn a layout change into a build error instead of wrong reads in another module.
   They assume 4-byte pointers, so a 64-bit build stops at the records that hold pointers. */
KVZ_STATIC_ASSERT(sizeof(__KVZRegion__) == 16, "region");
KVZ_STATIC_ASSERT(offsetof(__KVZRegion__, x1) == 4, "region x1 before y0");
KVZ_STATIC_ASSERT(sizeof(__KVZPoint2D__) == 8, "point");
KVZ_STATIC_ASSERT(sizeof(__KVZCPoint2D__) == 12, "control point");
KVZ_STATIC_ASSERT(sizeof(__KVZPalette2D__) == 3, "palette entry");
KVZ_STATIC_ASSERT(offsetof(__KVZSurface2D__, width) == 4, "surface +4");
KVZ_STATIC_ASSERT(offsetof(__KVZSurface2D__, pitch) == 16, "surface +16");
KVZ_STATIC_ASSERT(offsetof(__KVZSurface2D__, data) == 28, "surface +28");
KVZ_STATIC_ASSERT(offsetof(__KVZSurface2D__, alphachannel) == 32, "surface +32");
KVZ_STATIC_ASSERT(offsetof(__KVZSurface2D__, cpoint) == 44, "surface +44");
KVZ_STATIC_ASSERT(offsetof(__KVZSurface2D__, center_set) == 48, "surface +48");
KVZ_STATIC_ASSERT(offsetof(__KVZSurface2D__, next) == 64, "surface +64");
KVZ_STATIC_ASSERT(sizeof(__KVZSurface2D__) == 68, "surface");
KVZ_STATIC_ASSERT(offsetof(__KVZBlit2D__, box) == 12, "blit +12");
KVZ_STATIC_ASSERT(offsetof(__KVZBlit2D__, file) == 36, "blit +36");
KVZ_STATIC_ASSERT(offsetof(__KVZBlit2D__, x) == 48, "blit +48");
KVZ_STATIC_ASSERT(offsetof(__KVZBlit2D__, z) == 56, "blit +56");
KVZ_STATIC_ASSERT(offsetof(__KVZBlit2D__, tfmorder) == 80, "blit +80");
KVZ_STATIC_ASSERT(offsetof(__KVZBlit2D__, flags) == 108, "blit +108");
KVZ_STATIC_ASSERT(offsetof(__KVZBlit2D__, fxintensity) == 124, "blit +124");
KVZ_STATIC_ASSERT(offsetof(__KVZBlit2D__, block) == 128, "blit +128");
KVZ_STATIC_ASSERT(offsetof(__KVZBlit2D__, use_clip) == 144, "blit +144");
KVZ_STATIC_ASSERT(offsetof(__KVZBlit2D__, clip) == 148, "blit +148");
KVZ_STATIC_ASSERT(offsetof(__KVZBlit2D__, userdata) == 164, "blit +164");
KVZ_STATIC_ASSERT(offsetof(__KVZBlit2D__, src) == 168, "blit +168");
KVZ_STATIC_ASSERT(offsetof(__KVZBlit2D__, dst) == 172, "blit +172");
KVZ_STATIC_ASSERT(offsetof(__KVZBlit2D__, blit) == 176, "blit +176");
/* The last field starts at 176 and is a 4-byte pointer, giving 180. This size is also the stride
   of an array of records, so a field added at the end still changes the position of every record
   but the first. */
KVZ_STATIC_ASSERT(sizeof(__KVZBlit2D__) == 180, "blit record");
KVZ_STATIC_ASSERT(sizeof(__KVZBlitList2D__) == 28, "blit list");
KVZ_STATIC_ASSERT(offsetof(__KVZMode2D__, bpp) == 16, "mode +16");
KVZ_STATIC_ASSERT(offsetof(__KVZMode2D__, geometry_reset) == 32, "mode +32");
KVZ_STATIC_ASSERT(sizeof(__KVZMap2D__) == 532, "map entry");
KVZ_STATIC_ASSERT(offsetof(__KVZMap2D__, surface) == 524, "map +524");
KVZ_STATIC_ASSERT(sizeof(__KVZFpg2D__) == 16, "fpg");
KVZ_STATIC_ASSERT(sizeof(__KVZDeviceInput__) == 40, "deviceInput");
KVZ_STATIC_ASSERT(sizeof(__KVZScrollSystem__) == 32, "scrollSystem");
KVZ_STATIC_ASSERT(sizeof(__KVZMode7System__) == 12, "mode7System");
/* Slots are 4 bytes each, so slot n starts at 4 * n: slot 12 at 48, slot 85 at 340. The checks
   spread over the table narrow down where a slot was added or dropped; two slots that trade places
   between them move no offset, so the numbers beside the members matter there. */
KVZ_STATIC_ASSERT(offsetof(__KVZDevice2D__, CreateGFXSurface) == 12 * 4, "device2D slot 12");
KVZ_STATIC_ASSERT(offsetof(__KVZDevice2D__, Blit) == 19 * 4, "device2D slot 19");
KVZ_STATIC_ASSERT(offsetof(__KVZDevice2D__, CreateBlitList) == 29 * 4, "device2D slot 29");
KVZ_STATIC_ASSERT(offsetof(__KVZDevice2D__, GetMAPCode) == 38 * 4, "device2D slot 38");
KVZ_STATIC_ASSERT(offsetof(__KVZDevice2D__, set_color) == 60 * 4, "device2D slot 60");
KVZ_STATIC_ASSERT(offsetof(__KVZDevice2D__, get_pixel_bits) == 74 * 4, "device2D slot 74");
KVZ_STATIC_ASSERT(offsetof(__KVZDevice2D__, scrollSystem) == 85 * 4, "device2D slot 85");
KVZ_STATIC_ASSERT(sizeof(__KVZDevice2D__) == 87 * 4, "device2D has 87 slots");

#endif /* KVZ_GRAPHICS_H */
