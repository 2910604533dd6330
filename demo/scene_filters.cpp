// The output filters: the same picture doubled, smoothed with Scale2x and
// given scanlines, each written from the output buffer (the SDL video
// surface the screen is composed into, or Direct3D 9's back buffer as it
// was presented), not from the screen surface.
#if defined(KVZ_DEMO_OUTPUT_D3D9)
#include <windows.h>
#include <d3d9.h>
#elif defined(KVZ_DEMO_OUTPUT_BUFFER)
#include <SDL/SDL.h>
#endif

#include <cstdio>
#include <string>

#include "demo.h"
#include "png_out.h"

namespace {

int constant(const Demo &d, const char *name, int fallback) {
    const kvz::ModuleInfo *m = d.host.module("graphics2D");
    if (m)
        for (const auto &c : m->int_constants)
            if (c.first == name) return c.second;
    return fallback;
}

#if defined(KVZ_DEMO_OUTPUT_D3D9)
// The graphics module keeps its Direct3D device to itself.  Every
// IDirect3D9 object of the process shares the library's one method table,
// so the demo points that table's CreateDevice at a wrapper that notes the
// device made, before the module starts.
IDirect3DDevice9 *made_device = nullptr;
typedef HRESULT(STDMETHODCALLTYPE *CreateDeviceFn)(IDirect3D9 *, UINT, D3DDEVTYPE, HWND, DWORD,
                                                  D3DPRESENT_PARAMETERS *, IDirect3DDevice9 **);
CreateDeviceFn real_create_device = nullptr;
// CreateDevice's place in the table: IUnknown's three methods, then
// RegisterSoftwareDevice to GetAdapterMonitor.
const int kCreateDeviceSlot = 16;

HRESULT STDMETHODCALLTYPE note_device(IDirect3D9 *d3d, UINT adapter, D3DDEVTYPE type, HWND window, DWORD flags,
                                      D3DPRESENT_PARAMETERS *pp, IDirect3DDevice9 **device) {
    const HRESULT r = real_create_device(d3d, adapter, type, window, flags, pp, device);
    if (SUCCEEDED(r) && device) made_device = *device;
    return r;
}

// Writes the back buffer of the last presented frame: the copy swap
// effect of the module's windowed device keeps it after the present.
bool write_output(const std::string &path, int *w, int *h) {
    if (!made_device) return false;
    IDirect3DSurface9 *back = nullptr;
    if (FAILED(made_device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back)) || !back) return false;
    D3DSURFACE_DESC desc;
    D3DLOCKED_RECT locked;
    bool ok = false;
    if (SUCCEEDED(back->GetDesc(&desc)) &&
        (desc.Format == D3DFMT_X8R8G8B8 || desc.Format == D3DFMT_A8R8G8B8 || desc.Format == D3DFMT_R5G6B5) &&
        SUCCEEDED(back->LockRect(&locked, nullptr, D3DLOCK_READONLY))) {
        __KVZSurface2D__ s{};
        s.is_wrapper = 1;
        s.width = (int)desc.Width;
        s.height = (int)desc.Height;
        s.bpp = desc.Format == D3DFMT_R5G6B5 ? 16 : 32;
        s.pitch = locked.Pitch;
        s.data = locked.pBits;
        ok = write_png(path, &s, nullptr);
        back->UnlockRect();
        *w = s.width, *h = s.height;
    }
    back->Release();
    return ok;
}
#elif defined(KVZ_DEMO_OUTPUT_BUFFER)
// Writes the SDL video surface; false when there is none or it cannot be
// written.
bool write_output(const std::string &path, int *w, int *h) {
    SDL_Surface *out = SDL_GetVideoSurface();
    if (!out || !out->pixels) return false;
    int bpp = out->format->BitsPerPixel;
    if (bpp != 8 && bpp != 16 && bpp != 32) return false;
    if (SDL_MUSTLOCK(out) && SDL_LockSurface(out) != 0) return false;
    __KVZSurface2D__ s{};
    s.is_wrapper = 1;
    s.width = out->w;
    s.height = out->h;
    s.bpp = bpp;
    s.pitch = out->pitch;
    s.data = out->pixels;
    __KVZPalette2D__ pal[256] = {};
    if (bpp == 8 && out->format->palette)
        for (int k = 0; k < out->format->palette->ncolors && k < 256; k++)
            pal[k] = {out->format->palette->colors[k].r, out->format->palette->colors[k].g,
                      out->format->palette->colors[k].b};
    bool ok = write_png(path, &s, pal);
    if (SDL_MUSTLOCK(out)) SDL_UnlockSurface(out);
    *w = s.width, *h = s.height;
    return ok;
}
#else
bool write_output(const std::string &, int *, int *) { return false; }
#endif

}  // namespace

void scene_filters(Demo &d) {
    const char *scene = "filters";
    if (!d.has("mode_set_filter(I,I)")) {
        std::printf("%s: mode_set_filter is not registered\n", scene);
        return;
    }
    struct Run { const char *suffix, *what; int scale, scanline; };
    const Run runs[] = {
        {"_out.png", "unfiltered", 0, 0},
        {"_out_2x.png", "2x", constant(d, "filter_scale_normal2x", 1), 0},
        {"_out_scale2x.png", "Scale2x", constant(d, "filter_scale_scale2x", 2), 0},
        {"_out_scale2x_scanlines.png", "Scale2x with 50 % scanlines", constant(d, "filter_scale_scale2x", 2),
         constant(d, "filter_scanline_50percent", 32)},
    };
    for (const Run &r : runs) {
        if (d.call(scene, "mode_set_filter(I,I)", {r.scale, r.scanline}) != 1) continue;
        for (auto &f : d.each_frame) f(d.frame);
        d.host.frame();
        int w = 0, h = 0;
        std::string file = d.path(r.suffix);
        if (write_output(file, &w, &h))
            std::printf("%s: %s output buffer (%dx%d) written to %s\n", scene, r.what, w, h, file.c_str());
        else
            std::printf("%s: %s: no output buffer to write\n", scene, r.what);
    }
    d.call(scene, "mode_set_filter(I,I)", {0, 0});
}

#if defined(KVZ_DEMO_OUTPUT_D3D9)
void watch_output() {
    HMODULE lib = LoadLibraryA("D3D9.DLL");  // held: the module's load gets the same library
    typedef IDirect3D9 *(WINAPI * Create9Fn)(UINT);
    Create9Fn create = lib ? (Create9Fn)(void *)GetProcAddress(lib, "Direct3DCreate9") : nullptr;
    IDirect3D9 *d3d = create ? create(D3D_SDK_VERSION) : nullptr;
    if (!d3d) return;
    void **slot = *(void ***)d3d + kCreateDeviceSlot;
    DWORD was = 0;
    if (VirtualProtect(slot, sizeof *slot, PAGE_READWRITE, &was)) {
        real_create_device = (CreateDeviceFn)*slot;
        *slot = (void *)note_device;
        VirtualProtect(slot, sizeof *slot, was, &was);
    }
    d3d->Release();
}
#else
void watch_output() {}
#endif
