// A recording seam over the Direct3D 9 and Windows calls of the video back
// end: every call goes to the real library under Wine, and a test can list
// display modes of its own, refuse the library or a device, make a present
// or a cooperative-level test report a lost device, and read what the back
// end asked for.
#ifndef KVZ_GFX_D3D9_SEAM_H
#define KVZ_GFX_D3D9_SEAM_H

#include <string>
#include <vector>

#include "d3d9_api.h"

namespace kvz_d3d9_seam {

// What the seam saw and what it is told to answer.
struct Seam {
    std::vector<std::string> calls;
    bool no_library = false, no_d3d = false;
    HRESULT create_result = S_OK;
    std::vector<HRESULT> present_results, cooperative_results;
    std::vector<DEVMODEA> modes;  // display modes to list instead of the real ones
    bool list_modes = false;
    D3DPRESENT_PARAMETERS pp = {};  // as passed to the last create or reset
    std::vector<D3DPRESENT_PARAMETERS> requests;  // every create and reset, in order
    // The virtual display cannot switch to full screen: such a device is
    // made as a window of the same size and back-buffer format, after the
    // parameters were seen.
    bool windowed_full_screen = false;
    // IsIconic answers that the program window is minimised.
    bool iconic = false;
};
inline Seam seam;

inline HRESULT next(std::vector<HRESULT> &q, HRESULT otherwise) {
    if (q.empty()) return otherwise;
    HRESULT r = q.front();
    q.erase(q.begin());
    return r;
}

inline const KVZD3D9Api kSeam = {
    [](const char *name) -> HMODULE {
        seam.calls.push_back(std::string("LoadLibrary ") + name);
        return seam.no_library ? nullptr : kvz_d3d_real.LoadLibrary(name);
    },
    [](HMODULE lib) -> BOOL {
        seam.calls.push_back("FreeLibrary");
        return kvz_d3d_real.FreeLibrary(lib);
    },
    [](HMODULE lib, UINT sdk) -> IDirect3D9 * {
        seam.calls.push_back("Direct3DCreate9 " + std::to_string(sdk));
        return seam.no_d3d ? nullptr : kvz_d3d_real.Create(lib, sdk);
    },
    [](DWORD n, DEVMODEA *m) -> BOOL {
        if (!seam.list_modes) return kvz_d3d_real.EnumDisplaySettings(n, m);
        if (n >= seam.modes.size()) return FALSE;
        *m = seam.modes[n];
        return TRUE;
    },
    [](HWND w) -> BOOL { return seam.iconic || kvz_d3d_real.IsIconic(w); },
    [](IDirect3D9 *d, HWND w, D3DPRESENT_PARAMETERS *pp, IDirect3DDevice9 **dev) -> HRESULT {
        seam.calls.push_back("CreateDevice");
        seam.pp = *pp;
        seam.requests.push_back(*pp);
        if (FAILED(seam.create_result)) return seam.create_result;
        D3DPRESENT_PARAMETERS real = *pp;
        if (seam.windowed_full_screen && !real.Windowed) real.Windowed = TRUE;
        return kvz_d3d_real.CreateDevice(d, w, &real, dev);
    },
    [](IDirect3DDevice9 *dev) -> HRESULT {
        seam.calls.push_back("TestCooperativeLevel");
        HRESULT r = next(seam.cooperative_results, S_OK);
        return r == S_OK ? kvz_d3d_real.TestCooperativeLevel(dev) : r;
    },
    [](IDirect3DDevice9 *dev, D3DPRESENT_PARAMETERS *pp) -> HRESULT {
        seam.calls.push_back("Reset");
        seam.pp = *pp;
        seam.requests.push_back(*pp);
        D3DPRESENT_PARAMETERS real = *pp;
        if (seam.windowed_full_screen && !real.Windowed) real.Windowed = TRUE;
        return kvz_d3d_real.Reset(dev, &real);
    },
    [](IDirect3DDevice9 *dev) -> HRESULT {
        seam.calls.push_back("Present");
        HRESULT r = kvz_d3d_real.Present(dev);
        return next(seam.present_results, r);
    },
    [](IDirect3DDevice9 *dev, IDirect3DSurface9 **s) -> HRESULT {
        seam.calls.push_back("GetBackBuffer");
        return kvz_d3d_real.GetBackBuffer(dev, s);
    },
    [](IDirect3DDevice9 *dev, IDirect3DSurface9 *s, D3DCOLOR c) -> HRESULT {
        seam.calls.push_back("ColorFill");
        return kvz_d3d_real.ColorFill(dev, s, c);
    },
    [](IDirect3DSurface9 *s, D3DSURFACE_DESC *d) -> HRESULT { return kvz_d3d_real.GetDesc(s, d); },
    [](IDirect3DSurface9 *s, D3DLOCKED_RECT *l, const RECT *r, DWORD f) -> HRESULT {
        seam.calls.push_back("LockRect");
        return kvz_d3d_real.LockRect(s, l, r, f);
    },
    [](IDirect3DSurface9 *s) -> HRESULT {
        seam.calls.push_back("UnlockRect");
        return kvz_d3d_real.UnlockRect(s);
    },
};

inline DEVMODEA display_mode(int w, int h, int bpp, int rate) {
    DEVMODEA m = {};
    m.dmSize = sizeof m;
    m.dmPelsWidth = w;
    m.dmPelsHeight = h;
    m.dmBitsPerPel = bpp;
    m.dmDisplayFrequency = rate;
    return m;
}

// Counts one call name in the record.
inline int count(const std::string &call) {
    int n = 0;
    for (const auto &c : seam.calls) n += c == call;
    return n;
}

}  // namespace kvz_d3d9_seam

#endif
