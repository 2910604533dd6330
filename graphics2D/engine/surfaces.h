// Surfaces: pixel rectangles of 8, 16 or 32 bits, every one kept in one
// module-wide list so that the release hook frees them all.  The largest
// pixel block a surface may own is KVZ_SURFACE_MAX_BYTES
// (graphlib/graphlib_env.h).
#ifndef KVZ_GFX_SURFACES_H
#define KVZ_GFX_SURFACES_H

#include <cstddef>
#include <cstdint>

#include "kvz_graphics.h"

struct __KVZSurfaceList2D__ {
    int32_t count;
    __KVZSurface2D__ *first;
    __KVZSurface2D__ *last;
};
extern __KVZSurfaceList2D__ *gfxsurfaces;

void *aligned_malloc(size_t n);
void aligned_free(void *p);

__KVZSurface2D__ *KVZGI2D_CreateGFXSurface(int width, int height, int bpp, uint8_t clear);
__KVZSurface2D__ *KVZGI2D_CreateGFXSurfaceWrapper(int width, int height, int bpp);
int KVZGI2D_ResizeGFXSurface(__KVZSurface2D__ *s, int width, int height, uint8_t recenter, uint8_t clear);
int KVZGI2D_ResizeGFXSurfaceWrapper(__KVZSurface2D__ *s, int width, int height, uint8_t recenter, uint8_t clear);
void KVZGI2D_DeleteGFXSurface(__KVZSurface2D__ *s);
void KVZGI2D_DeleteGFXSurfaceBufferData(__KVZSurface2D__ *s);
void KVZGI2D_DeleteAllGFXSurfaces();
int KVZGI2D_Internal_CreateGFXSurfaceList();
int KVZGI2D_Internal_AddGFXSurfaceOnList(__KVZSurface2D__ *s);
void KVZGI2D_Internal_DelGFXSurfaceOnList(__KVZSurface2D__ *s);
void KVZGI2D_Internal_DeleteGFXSurfaceList();
// All pixels 0 (the surface's own byte size).
void gfx_clear_surface(__KVZSurface2D__ *s);

#endif
