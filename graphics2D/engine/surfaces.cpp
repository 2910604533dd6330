// Surfaces: pixel rectangles of 8, 16 or 32 bits, every one kept in one
// module-wide list so that the release hook frees them all.
#include "surfaces.h"

#include <cstdlib>
#include <cstring>

#include "blitlist.h"
#include "kvz_pixel_blocks.h"
#include "videomodes.h"

// The layers below redeclare what this file defines (their *_env.h): each
// is included so that the compiler holds its declarations to the
// definitions here.  graphlib_env.h also gives the largest pixel block a
// surface may own.
#include "graphlib/graphlib_env.h"

__KVZSurfaceList2D__ *gfxsurfaces = nullptr;

// Pixel blocks of surfaces and images (16-byte aligned; large ones on
// large pages).
void *aligned_malloc(size_t n) { return kvz::alloc_pixel_block(n); }

void aligned_free(void *p) { kvz::free_pixel_block(p); }

namespace {

bool valid_geometry(int width, int height, int bpp) {
    if (width < 1 || width > 65535 || height < 1 || height > 65535) return false;
    return bpp == 8 || bpp == 16 || bpp == 32;
}

// Byte size of a packed pixel block, computed in 64 bits: 65535 x 65535 x 4
// does not fit 32 bits.  Negative when it does not fit the record.
int64_t pixel_bytes(int width, int height, int bpp) {
    int64_t bytes = (int64_t)(bpp / 8) * width * height;
    return bytes > KVZ_SURFACE_MAX_BYTES ? -1 : bytes;
}

void set_geometry(__KVZSurface2D__ *s, int width, int height) {
    s->width = width;
    s->height = height;
    s->pitch = (s->bpp / 8) * width;
    s->num_pixels = width * height;
    s->size = s->pitch * height;
}

__KVZSurface2D__ *new_header(int width, int height, int bpp, uint8_t wrapper) {
    if (!valid_geometry(width, height, bpp) || pixel_bytes(width, height, bpp) < 0) return nullptr;
    __KVZSurface2D__ *s = (__KVZSurface2D__ *)calloc(1, sizeof(__KVZSurface2D__));
    if (!s) return nullptr;
    s->is_wrapper = wrapper;
    s->bpp = bpp;
    set_geometry(s, width, height);
    s->cpoint = (__KVZCPoint2D__ *)malloc(sizeof(__KVZCPoint2D__));
    if (!s->cpoint) {
        free(s);
        return nullptr;
    }
    s->cpoint[0].x = width / 2;
    s->cpoint[0].y = height / 2;
    s->cpoint[0].defined = 0;
    return s;
}

void free_surface(__KVZSurface2D__ *s) {
    free(s->cpoint);
    if (!s->is_wrapper) aligned_free(s->data);
    free(s);
}

}  // namespace

void gfx_clear_surface(__KVZSurface2D__ *s) {
    if (s && s->data) memset(s->data, 0, (size_t)s->size);
}

int KVZGI2D_Internal_CreateGFXSurfaceList() {
    gfxsurfaces = (__KVZSurfaceList2D__ *)calloc(1, sizeof(__KVZSurfaceList2D__));
    return gfxsurfaces != nullptr;
}

int KVZGI2D_Internal_AddGFXSurfaceOnList(__KVZSurface2D__ *s) {
    if (!gfxsurfaces) return 0;
    s->next = nullptr;
    if (!gfxsurfaces->first) {
        s->prev = nullptr;
        gfxsurfaces->first = gfxsurfaces->last = s;
    } else {
        s->prev = gfxsurfaces->last;
        gfxsurfaces->last->next = s;
        gfxsurfaces->last = s;
    }
    gfxsurfaces->count++;
    return 1;
}

void KVZGI2D_Internal_DelGFXSurfaceOnList(__KVZSurface2D__ *s) {
    if (!gfxsurfaces || !s) return;
    if (s == gfxsurfaces->first) {
        gfxsurfaces->first = s->next;
        if (s->next) s->next->prev = nullptr;
        if (s == gfxsurfaces->last) gfxsurfaces->last = s->prev;
    } else if (s == gfxsurfaces->last) {
        gfxsurfaces->last = s->prev;
        if (s->prev) s->prev->next = nullptr;
    } else {
        if (s->prev) s->prev->next = s->next;
        if (s->next) s->next->prev = s->prev;
    }
    s->prev = s->next = nullptr;
    gfxsurfaces->count--;
    if (gfxsurfaces->count <= 0) {
        gfxsurfaces->count = 0;
        gfxsurfaces->first = gfxsurfaces->last = nullptr;
    }
}

void KVZGI2D_Internal_DeleteGFXSurfaceList() {
    free(gfxsurfaces);
    gfxsurfaces = nullptr;
}

__KVZSurface2D__ *KVZGI2D_CreateGFXSurface(int width, int height, int bpp, uint8_t clear) {
    if (!gfxsurfaces) return nullptr;
    __KVZSurface2D__ *s = new_header(width, height, bpp, 0);
    if (!s) return nullptr;
    s->data = aligned_malloc((size_t)s->size);
    if (!s->data) {
        free_surface(s);
        return nullptr;
    }
    if (clear) gfx_clear_surface(s);
    KVZGI2D_Internal_AddGFXSurfaceOnList(s);
    return s;
}

__KVZSurface2D__ *KVZGI2D_CreateGFXSurfaceWrapper(int width, int height, int bpp) {
    if (!gfxsurfaces) return nullptr;
    __KVZSurface2D__ *s = new_header(width, height, bpp, 1);
    if (!s) return nullptr;
    KVZGI2D_Internal_AddGFXSurfaceOnList(s);
    return s;
}

int KVZGI2D_ResizeGFXSurface(__KVZSurface2D__ *s, int width, int height, uint8_t recenter, uint8_t clear) {
    if (!s || s->is_wrapper || !valid_geometry(width, height, s->bpp)) return 0;
    int64_t bytes = pixel_bytes(width, height, s->bpp);
    if (bytes < 0) return 0;
    if (width == s->width && height == s->height) {
        if (!s->data) {
            s->data = aligned_malloc((size_t)bytes);
            if (!s->data) return 0;
        }
        if (clear) gfx_clear_surface(s);
        return 1;
    }
    void *pixels = aligned_malloc((size_t)bytes);
    if (!pixels) return 0;
    aligned_free(s->data);
    s->data = pixels;
    set_geometry(s, width, height);
    if (recenter) {
        s->cpoint[0].x = width / 2;
        s->cpoint[0].y = height / 2;
    }
    if (clear) gfx_clear_surface(s);
    return 1;
}

int KVZGI2D_ResizeGFXSurfaceWrapper(__KVZSurface2D__ *s, int width, int height, uint8_t recenter, uint8_t clear) {
    if (!s || !s->is_wrapper || !valid_geometry(width, height, s->bpp)) return 0;
    if (pixel_bytes(width, height, s->bpp) < 0) return 0;
    if (width != s->width || height != s->height) {
        set_geometry(s, width, height);
        if (recenter) {
            s->cpoint[0].x = width / 2;
            s->cpoint[0].y = height / 2;
        }
    }
    if (clear && s->bpp == mode.bpp && s->data) gfx_clear_surface(s);
    return 1;
}

// Every surface the modules free goes through here (graphs unloaded or
// replaced, a graph's pixels swapped for a new surface, texts, frames of an
// animation): a record still waiting for its frame with the surface is
// told first.
void KVZGI2D_DeleteGFXSurface(__KVZSurface2D__ *s) {
    if (!s) return;
    KVZGI2D_Internal_ForgetQueuedSurface(s);
    KVZGI2D_Internal_DelGFXSurfaceOnList(s);
    free_surface(s);
}

void KVZGI2D_DeleteGFXSurfaceBufferData(__KVZSurface2D__ *s) {
    if (!s || s->is_wrapper) return;
    aligned_free(s->data);
    s->data = nullptr;
}

void KVZGI2D_DeleteAllGFXSurfaces() {
    if (!gfxsurfaces) return;
    __KVZSurface2D__ *s = gfxsurfaces->first;
    while (s) {
        __KVZSurface2D__ *next = s->next;
        free_surface(s);
        s = next;
    }
    gfxsurfaces->first = gfxsurfaces->last = nullptr;
    gfxsurfaces->count = 0;
}
