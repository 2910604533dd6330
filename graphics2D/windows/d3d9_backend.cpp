// Video back end over Direct3D 9 (the Windows build): lists the display
// modes, creates or resets the device for the host's window or for the
// full-screen display mode the front chose, lets the picture be composed
// straight into the locked back buffer and presents it.  A lost device
// skips frames until it can be reset.  These are the operations of the
// front's table (video_backend.h); the mode choice, the mode set, restore
// and frame are the front's.
#include <cstdio>
#include <cstring>

#include "d3d9_api.h"
#include "module_host.h"
#include "palette.h"
#include "video.h"
#include "video_backend.h"
// AppendVideoMode, the mode list Init fills with the display's modes, and
// vsync_mode, which the presentation interval follows.
#include "videomodes.h"

namespace {

typedef IDirect3D9 *(WINAPI *Direct3DCreate9Fn)(UINT);

HMODULE real_load(const char *name) { return LoadLibraryA(name); }
BOOL real_free(HMODULE lib) { return FreeLibrary(lib); }
IDirect3D9 *real_create(HMODULE lib, UINT sdk) {
    Direct3DCreate9Fn create = (Direct3DCreate9Fn)(void *)GetProcAddress(lib, "Direct3DCreate9");
    return create ? create(sdk) : nullptr;
}
BOOL real_enum(DWORD n, DEVMODEA *m) { return EnumDisplaySettingsA(nullptr, n, m); }
BOOL real_iconic(HWND w) { return IsIconic(w); }
HRESULT real_create_device(IDirect3D9 *d3d, HWND w, D3DPRESENT_PARAMETERS *pp, IDirect3DDevice9 **dev) {
    return d3d->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, w, D3DCREATE_SOFTWARE_VERTEXPROCESSING, pp, dev);
}
HRESULT real_test(IDirect3DDevice9 *dev) { return dev->TestCooperativeLevel(); }
HRESULT real_reset(IDirect3DDevice9 *dev, D3DPRESENT_PARAMETERS *pp) { return dev->Reset(pp); }
HRESULT real_present(IDirect3DDevice9 *dev) { return dev->Present(nullptr, nullptr, nullptr, nullptr); }
HRESULT real_back_buffer(IDirect3DDevice9 *dev, IDirect3DSurface9 **s) {
    return dev->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, s);
}
HRESULT real_fill(IDirect3DDevice9 *dev, IDirect3DSurface9 *s, D3DCOLOR c) { return dev->ColorFill(s, nullptr, c); }
HRESULT real_desc(IDirect3DSurface9 *s, D3DSURFACE_DESC *d) { return s->GetDesc(d); }
HRESULT real_lock(IDirect3DSurface9 *s, D3DLOCKED_RECT *l, const RECT *r, DWORD f) { return s->LockRect(l, r, f); }
HRESULT real_unlock(IDirect3DSurface9 *s) { return s->UnlockRect(); }

}  // namespace

const KVZD3D9Api kvz_d3d_real = {
    real_load,  real_free,  real_create,      real_enum, real_iconic, real_create_device, real_test,
    real_reset, real_present, real_back_buffer, real_fill, real_desc, real_lock,       real_unlock,
};
KVZD3D9Api kvz_d3d = kvz_d3d_real;

// Full screen and no size: the first mode set makes the device.
KVZD3D9Video d3d9_video = {nullptr, nullptr, nullptr, nullptr, {}, {}, {}, 0, 0, 1, 0, 0, 0, nullptr, {}};

namespace {

// The state, under a short name.
KVZD3D9Video &d3d = d3d9_video;

const DWORD kLockFlags = D3DLOCK_DONOTWAIT | D3DLOCK_NOSYSLOCK;

UINT presentation_interval() { return vsync_mode ? D3DPRESENT_INTERVAL_ONE : D3DPRESENT_INTERVAL_IMMEDIATE; }

void release_back_buffer() {
    if (d3d.pD3DBackBuffer) d3d.pD3DBackBuffer->Release();
    d3d.pD3DBackBuffer = nullptr;
}

// The presentation parameters for a back buffer of w x h.
void fill_parameters(int w, int h, D3DFORMAT format, BOOL windowed, int32_t buffer_behaviour) {
    memset(&d3d.d3dpp, 0, sizeof d3d.d3dpp);
    d3d.d3dpp.BackBufferWidth = (UINT)w;
    d3d.d3dpp.BackBufferHeight = (UINT)h;
    d3d.d3dpp.BackBufferFormat = format;
    d3d.d3dpp.BackBufferCount = 1;
    d3d.d3dpp.SwapEffect = buffer_behaviour == 1024 ? D3DSWAPEFFECT_COPY : D3DSWAPEFFECT_DISCARD;
    d3d.d3dpp.hDeviceWindow = d3d.hWndProg;
    d3d.d3dpp.Windowed = windowed;
    d3d.d3dpp.Flags = D3DPRESENTFLAG_LOCKABLE_BACKBUFFER;
    d3d.d3dpp.FullScreen_RefreshRateInHz = 0;
    d3d.d3dpp.PresentationInterval = presentation_interval();
}

// Resets the device with d3dpp, or creates it; a lost device counts as a
// success and is brought back by a later frame.
bool reset_or_create(const char *reset_step, const char *create_step) {
    HRESULT r;
    if (d3d.pD3DDevice) {
        release_back_buffer();
        r = kvz_d3d.Reset(d3d.pD3DDevice, &d3d.d3dpp);
        if (r == D3DERR_DEVICELOST) {
            d3d.d3d_device_lost = 1;
            return true;
        }
        if (FAILED(r)) {
            D3D9_Error(reset_step, r);
            return false;
        }
        return true;
    }
    r = kvz_d3d.CreateDevice(d3d.pD3D, d3d.hWndProg, &d3d.d3dpp, &d3d.pD3DDevice);
    if (FAILED(r) || !d3d.pD3DDevice) {
        d3d.pD3DDevice = nullptr;
        D3D9_Error(create_step, FAILED(r) ? r : E_FAIL);
        return false;
    }
    return true;
}

// The back buffer, fetched and cleared to the screen colour when it is not
// held, and its description.
bool take_back_buffer(const char *get_step, const char *desc_step, D3DSURFACE_DESC *desc) {
    if (!d3d.pD3DBackBuffer) {
        HRESULT r = kvz_d3d.GetBackBuffer(d3d.pD3DDevice, &d3d.pD3DBackBuffer);
        if (FAILED(r) || !d3d.pD3DBackBuffer) {
            d3d.pD3DBackBuffer = nullptr;
            D3D9_Error(get_step, FAILED(r) ? r : E_FAIL);
            return false;
        }
        kvz_d3d.ColorFill(d3d.pD3DDevice, d3d.pD3DBackBuffer, (D3DCOLOR)screen_color);
    }
    HRESULT r = kvz_d3d.GetDesc(d3d.pD3DBackBuffer, desc);
    if (FAILED(r)) {
        D3D9_Error(desc_step, r);
        return false;
    }
    return true;
}

// The picture's area of the back buffer (right and bottom exclusive).
void picture_rect() {
    const KVZVideoOutput &o = d3d.output;
    d3d.d3d_lockrect.left = o.x;
    d3d.d3d_lockrect.top = o.y;
    d3d.d3d_lockrect.right = o.x + o.width;
    d3d.d3d_lockrect.bottom = o.y + o.height;
}

// Locks the picture's area, waiting while the device is still drawing; a
// lock refused for another reason (a lost device) gives up.
bool lock_picture() {
    picture_rect();
    for (;;) {
        HRESULT r = kvz_d3d.LockRect(d3d.pD3DBackBuffer, &d3d.d3d_lockedrect, &d3d.d3d_lockrect, kLockFlags);
        if (r == D3DERR_WASSTILLDRAWING) {
            Sleep(0);
            continue;
        }
        return SUCCEEDED(r);
    }
}

// The output buffer describes the locked back buffer.  In an emulated
// full-screen mode the picture sits inside a larger back buffer: then it
// takes the picture's size, so that nothing composed into it can reach
// past the back buffer's end.
void follow_back_buffer(const D3DSURFACE_DESC &desc) {
    buffer->bpp = desc.Format == D3DFMT_R5G6B5 ? 16 : 32;
    buffer->pitch = d3d.d3d_lockedrect.Pitch;
    const KVZVideoOutput &o = d3d.output;
    const bool inside = o.x != 0 || o.y != 0;
    buffer->width = inside ? o.width : (int)desc.Width;
    buffer->height = inside ? o.height : (int)desc.Height;
    buffer->num_pixels = buffer->width * buffer->height;
    buffer->size = buffer->pitch * buffer->height;
    buffer->data = d3d.d3d_lockedrect.pBits;
}

}  // namespace

// ---------------------------------------------------------------------
// Direct3D 9 operations
// ---------------------------------------------------------------------
int D3D9_GetModes() {
    DEVMODEA dm;
    for (DWORD n = 0;; n++) {
        memset(&dm, 0, sizeof dm);
        dm.dmSize = sizeof dm;
        if (!kvz_d3d.EnumDisplaySettings(n, &dm)) break;
        if (!AppendVideoMode((int)dm.dmPelsWidth, (int)dm.dmPelsHeight, (int)dm.dmBitsPerPel,
                             (int)dm.dmDisplayFrequency))
            return 0;
    }
    return 1;
}

int D3D9_Init() {
    __KVZWindowManager__ *wm = vid_window_manager();
    d3d.hWndProg = wm && wm->GetWindowHandle ? (HWND)wm->GetWindowHandle() : nullptr;
    d3d.hD3DLibrary = kvz_d3d.LoadLibrary("D3D9.DLL");
    if (!d3d.hD3DLibrary) {
        gfx_fatal("D3D9.DLL load error, reinstall DirectX!");
        return 0;
    }
    d3d.pD3D = kvz_d3d.Create(d3d.hD3DLibrary, D3D_SDK_VERSION);
    if (!d3d.pD3D) {
        D3D9_Error("Direct3DCreate9", E_FAIL);
        return 0;
    }
    if (!D3D9_GetModes()) {
        D3D9_Error("GetModes", E_FAIL);
        return 0;
    }
    return 1;
}

namespace {

// The device follows a successful mode call: its size and full-screen
// flag, the vsync it presents with, and the output it shows.
void device_opened(const KVZVideoOutput *out, int w, int h) {
    d3d.d3d_w = w;
    d3d.d3d_h = h;
    d3d.d3d_fullscreen = out->full_screen;
    d3d.d3d_vsync = vsync_mode;
    d3d.output = *out;
    d3d.d3d_ready = 1;
}

}  // namespace

int D3D9_SetWindowedMode(KVZVideoOutput *out) {
    vid_refresh_window();
    if (!kvz_d3d.IsIconic(d3d.hWndProg)) vid_show_window();
    if (vid_desktop_depth() < out->bpp)
        gfx_fatal("The desktop DEPTH (%dBits) is too low to support the program DEPTH (%dBits) in WINDOWED MODE",
                  vid_desktop_depth(), out->bpp);
    if (out->full_screen != (d3d.d3d_fullscreen != 0) || out->width != d3d.d3d_w || out->height != d3d.d3d_h) {
        fill_parameters(out->width, out->height, D3DFMT_UNKNOWN, TRUE, out->buffer_behaviour);
        if (!reset_or_create("Reset (WINDOWED)", "CreateDevice (WINDOWED)")) return 0;
    }
    out->flipping = false;
    device_opened(out, out->width, out->height);
    return 1;
}

int D3D9_SetFullScreenMode(KVZVideoOutput *out) {
    const int w = out->display_w, h = out->display_h;
    // With a virtual resolution, a picture inside a larger display mode
    // is presented by copy.
    if (out->emulated && out->virtual_resolution) out->buffer_behaviour = 1024;
    // A depth change at the same size needs a back buffer of the new
    // format as much as a new size does: the 16 and 32-bit compositions
    // each write only a buffer of their own depth.  d3dpp holds the format
    // the device was last made or reset with.
    const D3DFORMAT format = out->bpp == 16 ? D3DFMT_R5G6B5 : D3DFMT_X8R8G8B8;
    if (out->full_screen != (d3d.d3d_fullscreen != 0) || w != d3d.d3d_w || h != d3d.d3d_h ||
        format != d3d.d3dpp.BackBufferFormat) {
        vid_display_change_begin(w, h);
        fill_parameters(w, h, format, FALSE, out->buffer_behaviour);
        const bool ok = reset_or_create("Reset (FULLSCREEN)", "CreateDevice (FULLSCREEN)");
        vid_display_change_end(ok);
        if (!ok) return 0;
    }
    out->flipping = out->buffer_behaviour == 2048;
    device_opened(out, w, h);
    return 1;
}

int D3D9_SetMode() { return vid_set_mode(); }
int D3D9_RestoreMode() { return vid_restore_mode(); }
// One procedure under the two names of the front.
void D3D9_DrawFrame_Windowed() { vid_draw_frame(false); }
void D3D9_DrawFrame_FullScreen() { vid_draw_frame(true); }

void D3D9_Quit() {
    if (!d3d.pD3D) return;
    release_back_buffer();
    if (d3d.pD3DDevice) d3d.pD3DDevice->Release();
    d3d.pD3DDevice = nullptr;
    d3d.pD3D->Release();
    d3d.pD3D = nullptr;
}

// ---------------------------------------------------------------------
// The back end's table
// ---------------------------------------------------------------------
namespace {

int d3d_init() {
    d3d.hD3DLibrary = nullptr;
    d3d.pD3D = nullptr;
    d3d.pD3DDevice = nullptr;
    d3d.pD3DBackBuffer = nullptr;
    d3d.d3d_ready = d3d.d3d_device_lost = 0;
    d3d.d3d_fullscreen = 1;
    d3d.d3d_w = d3d.d3d_h = 0;
    return D3D9_Init();
}

// Refused the way a display refuses a mode: no listed mode holds it in
// full screen, no window's back buffer can be made that large.
void d3d_refuse_mode(bool full_screen) {
    if (full_screen) D3D9_Error("CreateDevice (FULLSCREEN: FindMode)", E_FAIL);
    else D3D9_Error(d3d.pD3DDevice ? "Reset (WINDOWED)" : "CreateDevice (WINDOWED)", E_OUTOFMEMORY);
}

// A lost device is reset once it may be, and a change of vsync applied:
// false while the frame cannot be drawn.
bool recover_device() {
    if (d3d.d3d_device_lost) {
        const HRESULT r = kvz_d3d.TestCooperativeLevel(d3d.pD3DDevice);
        if (r == D3DERR_DEVICELOST) return false;
        if (r == D3DERR_DEVICENOTRESET) {
            release_back_buffer();
            if (FAILED(kvz_d3d.Reset(d3d.pD3DDevice, &d3d.d3dpp))) return false;
            if (FAILED(kvz_d3d.GetBackBuffer(d3d.pD3DDevice, &d3d.pD3DBackBuffer)) || !d3d.pD3DBackBuffer) {
                d3d.pD3DBackBuffer = nullptr;
                return false;
            }
            kvz_d3d.ColorFill(d3d.pD3DDevice, d3d.pD3DBackBuffer, (D3DCOLOR)screen_color);
        }
        d3d.d3d_device_lost = 0;
    }
    if (vsync_mode != d3d.d3d_vsync) {
        d3d.d3d_vsync = vsync_mode;
        d3d.d3dpp.PresentationInterval = presentation_interval();
        if (FAILED(kvz_d3d.Reset(d3d.pD3DDevice, &d3d.d3dpp))) {
            d3d.d3d_device_lost = 1;
            return false;
        }
    }
    return true;
}

// A frame locks once and skips when the device is busy; a mode set or
// restore fetches the back buffer and waits while the device is drawing.
int d3d_lock(KVZVideoLock why) {
    if (why == kVideoLockFrame) {
        if (!d3d.pD3DDevice || !recover_device()) return 0;
        // A frame is never composed without a back buffer.
        if (!d3d.pD3DBackBuffer) return 0;
        if (d3d.output.x == 0 && d3d.output.y == 0) {
            d3d.d3d_lockrect.left = d3d.d3d_lockrect.top = 0;
            d3d.d3d_lockrect.right = buffer->width;
            d3d.d3d_lockrect.bottom = buffer->height;
        } else {
            picture_rect();
        }
        if (FAILED(kvz_d3d.LockRect(d3d.pD3DBackBuffer, &d3d.d3d_lockedrect, &d3d.d3d_lockrect, kLockFlags))) return 0;
        buffer->data = d3d.d3d_lockedrect.pBits;
        return 1;
    }
    const bool set = why == kVideoLockModeSet;
    D3DSURFACE_DESC desc;
    if (!take_back_buffer(set ? "GetBackBuffer (SetMode)" : "GetBackBuffer (RestoreMode)",
                          set ? "GetDesc (SetMode)" : "GetDesc (RestoreMode)", &desc))
        return -1;
    if (!lock_picture()) return 0;
    follow_back_buffer(desc);
    return 1;
}

void d3d_unlock() { kvz_d3d.UnlockRect(d3d.pD3DBackBuffer); }

void d3d_present(bool) {
    if (kvz_d3d.Present(d3d.pD3DDevice) == D3DERR_DEVICELOST) d3d.d3d_device_lost = 1;
}

// The back buffer is never palettised: an 8-bit mode is shown through the
// depth tables the palette fills.
bool d3d_set_palette(const __KVZPalette2D__ *) { return true; }

bool d3d_is_minimised() { return kvz_d3d.IsIconic(d3d.hWndProg) != 0; }

void d3d_quit() {
    D3D9_Quit();
    if (d3d.hD3DLibrary) kvz_d3d.FreeLibrary(d3d.hD3DLibrary);
    d3d.hD3DLibrary = nullptr;
    d3d.d3d_ready = 0;
}

}  // namespace

const KVZVideoDevice vid_device = {
    d3d_init,
    d3d_refuse_mode,
    D3D9_SetWindowedMode,
    D3D9_SetFullScreenMode,
    D3D9_DrawFrame_Windowed,
    D3D9_DrawFrame_FullScreen,
    d3d_lock,
    d3d_unlock,
    d3d_present,
    d3d_set_palette,
    d3d_is_minimised,
    d3d_quit,
    &d3d9_video.d3d_ready,
    false,  // an 8-bit mode is composed into a 32-bit back buffer
    true,   // a device can lose its picture
    false,  // a window's back buffer lies in the desktop's mode
};
