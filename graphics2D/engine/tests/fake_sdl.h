// A scripted display for the video back end: tests install it in place of
// the real SDL to reach the full-screen, flip and mode-list paths that the
// dummy driver does not offer.
#ifndef KVZ_FAKE_SDL_H
#define KVZ_FAKE_SDL_H

#include <cstdlib>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "sdl_api.h"

// Swaps most of the kvz_sdl function table for captureless lambdas that find the live object
// through current(). A test scripts the answers in the public fields, runs the video code, then
// reads the requests, counters and last values back. The constructor installs the entries and the
// destructor puts kvz_sdl_real back and frees the surfaces handed out. The table and current() are
// shared by the whole program, so one object may be alive at a time.
struct FakeSdl {
    struct Request {
        int w, h, bpp;
        Uint32 flags;
        bool granted;
    };
    // Modes answered per depth (in the order ListModes gives them);
    // a depth missing here answers NULL, `any_size` answers -1.
    std::map<int, std::vector<SDL_Rect>> modes;
    // Looked up before `modes`: a depth listed in both answers -1.
    std::vector<int> any_size;
    // Refuses a SetVideoMode request when this returns true.
    std::function<bool(int w, int h, int bpp, Uint32 flags)> refuse;
    // The refused call still counts in `palettes` and still stores its colours; just the answer
    // changes to 0.
    bool refuse_palette = false;
    // The window is minimised (the application is not active).
    bool minimised = false;

    // Holds refused requests too, with granted false, so a test can follow a chain of fallbacks in
    // order.
    std::vector<Request> requests;
    int flips = 0, updates = 0, fills = 0, locks = 0, palettes = 0, set_colors = 0;
    SDL_Rect last_update{};
    // Filled from entry 0 whatever first index the caller gave, and unset until the first palette
    // call.
    SDL_Color last_colors[256];

    // The table takes plain function pointers, so the lambdas cannot capture `this` and need this
    // static slot.
    static FakeSdl *&current() {
        static FakeSdl *f = nullptr;
        return f;
    }

    FakeSdl() {
        current() = this;
        kvz_sdl.WasInit = [](Uint32) -> Uint32 { return SDL_INIT_VIDEO; };
        kvz_sdl.InitSubSystem = [](Uint32) { return 0; };
        kvz_sdl.QuitSubSystem = [](Uint32) {};
        kvz_sdl.ListModes = [](SDL_PixelFormat *fmt, Uint32) -> SDL_Rect ** { return current()->list(fmt->BitsPerPixel); };
        kvz_sdl.SetVideoMode = [](int w, int h, int bpp, Uint32 flags) { return current()->set_mode(w, h, bpp, flags); };
        kvz_sdl.SetPalette = [](SDL_Surface *, int, SDL_Color *c, int, int n) {
            FakeSdl *f = current();
            f->palettes++;
            for (int i = 0; i < n && i < 256; i++) f->last_colors[i] = c[i];
            return f->refuse_palette ? 0 : 1;
        };
        kvz_sdl.SetColors = [](SDL_Surface *, SDL_Color *c, int, int n) {
            FakeSdl *f = current();
            f->set_colors++;
            for (int i = 0; i < n && i < 256; i++) f->last_colors[i] = c[i];
            return 1;
        };
        kvz_sdl.LockSurface = [](SDL_Surface *) {
            current()->locks++;
            return 0;
        };
        kvz_sdl.UnlockSurface = [](SDL_Surface *) {};
        kvz_sdl.Flip = [](SDL_Surface *) {
            current()->flips++;
            return 0;
        };
        kvz_sdl.UpdateRect = [](SDL_Surface *, Sint32 x, Sint32 y, Uint32 w, Uint32 h) {
            FakeSdl *f = current();
            f->updates++;
            f->last_update = {(Sint16)x, (Sint16)y, (Uint16)w, (Uint16)h};
        };
        kvz_sdl.ShowCursor = [](int) { return 0; };
        kvz_sdl.FillRect = [](SDL_Surface *, SDL_Rect *, Uint32) {
            current()->fills++;
            return 0;
        };
        // Minimised drops SDL_APPACTIVE but keeps the input focus, so code must test the active
        // bit itself.
        kvz_sdl.GetAppState = []() -> Uint8 {
            return current()->minimised ? SDL_APPINPUTFOCUS : SDL_APPACTIVE | SDL_APPINPUTFOCUS | SDL_APPMOUSEFOCUS;
        };
    }
    ~FakeSdl() {
        kvz_sdl = kvz_sdl_real;
        current() = nullptr;
        for (SDL_Surface *s : surfaces_) {
            free(s->pixels);
            delete s;
        }
    }
    FakeSdl(const FakeSdl &) = delete;
    FakeSdl &operator=(const FakeSdl &) = delete;

  private:
    std::map<int, std::vector<SDL_Rect *>> lists_;
    std::map<int, SDL_PixelFormat> formats_;
    std::vector<SDL_Surface *> surfaces_;

    // The array points into the vectors of `modes`; it stays valid until that depth is listed
    // again or its vector changes.
    SDL_Rect **list(int bpp) {
        for (int a : any_size)
            if (a == bpp) return (SDL_Rect **)-1;
        auto it = modes.find(bpp);
        if (it == modes.end()) return nullptr;
        auto &l = lists_[bpp];
        l.clear();
        for (SDL_Rect &r : it->second) l.push_back(&r);
        l.push_back(nullptr);
        return l.data();
    }

    // Recorded before the answer, so refusals show. The pitch has no padding: 320 pixels at 16
    // bits give 640 bytes.
    SDL_Surface *set_mode(int w, int h, int bpp, Uint32 flags) {
        bool no = refuse && refuse(w, h, bpp, flags);
        requests.push_back({w, h, bpp, flags, !no});
        if (no) return nullptr;
        // Surfaces of one depth share this format; std::map keeps its address when other depths
        // are added. The colour masks stay 0.
        SDL_PixelFormat &fmt = formats_[bpp];
        fmt.BitsPerPixel = (Uint8)bpp;
        fmt.BytesPerPixel = (Uint8)(bpp / 8);
        SDL_Surface *s = new SDL_Surface();
        s->flags = flags;
        s->format = &fmt;
        s->w = w;
        s->h = h;
        s->pitch = (Uint16)(w * (bpp / 8));
        s->pixels = calloc((size_t)s->pitch * h, 1);
        surfaces_.push_back(s);
        return s;
    }
};

#endif
