// The FLI/FLC animation module: one animation at a time, decoded frame by
// frame into an 8-bit surface that the frame hook queues on the graphics
// module's blit list.  The host's file layer reads the file; the graphics
// module's device2D table gives the mode, surfaces, palette and blits.
#include <new>

#include "flic_player.h"
#include "kvz_api.h"
#include "kvz_device2d.h"
#include "kvz_graphics.h"
#include "kvz_module.h"

using kvz::fail;
using kvz::push;

__KVZRuntime__ *kvzre = nullptr;

namespace {

using kvz::d2d;
inline __KVZDeviceSystem__ *sys() { return kvzre->deviceSystem; }

// The file through the host's file layer.
class HostFile : public flic::FlicFile {
  public:
    explicit HostFile(__KVZFile__ *f) : f_(f) {
        __KVZDeviceSystem__ *s = sys();
        int64_t at = s->FileTell(f_);
        if (at >= 0 && s->FileSeek(f_, 0, 2) == 0) size_ = s->FileTell(f_);
        if (at >= 0) s->FileSeek(f_, (int)at, 0);
    }
    ~HostFile() override { sys()->FileClose(f_); }
    bool Read(void *buffer, uint32_t bytes) override {
        return bytes == 0 || sys()->FileRead(buffer, (int)bytes, 1, 0, f_) == 1;
    }
    bool Seek(uint32_t position) override {
        return position <= 0x7FFFFFFFu && sys()->FileSeek(f_, (int)position, 0) == 0;
    }
    int64_t Tell() override { return sys()->FileTell(f_); }
    int64_t Size() override { return size_; }

  private:
    __KVZFile__ *f_;
    int64_t size_ = -1;
};

// The frame surface and the graphics module's palette.
class SurfaceCanvas : public flic::FlicCanvas {
  public:
    __KVZSurface2D__ *surface = nullptr;
    void Attach(__KVZSurface2D__ *s) {
        surface = s;
        pixels = s ? (uint8_t *)s->data : nullptr;
        width = s ? s->width : 0;
        height = s ? s->height : 0;
        pitch = s ? s->pitch : 0;
    }
    bool CopyPalette(uint8_t palette[768]) override {
        return d2d()->copy_palette((__KVZPalette2D__ *)palette) != 0;
    }
    bool SetPalette(const uint8_t palette[768]) override {
        return d2d()->set_palette((__KVZPalette2D__ *)palette) != 0;
    }
    void Black() override { d2d()->BlitFill(surface, 0, 0); }
};

flic::FliPlayer *g_player = nullptr;
HostFile *g_file = nullptr;
SurfaceCanvas g_canvas;
int g_x = 0, g_y = 0;
int g_ready = -1;  // 1: a decoded frame waits to be shown

bool EightBitMode() { return d2d()->mode->bpp == 8; }

void CloseFliPlayer() {
    delete g_player;
    g_player = nullptr;
    delete g_file;  // closes the file
    g_file = nullptr;
    __KVZSurface2D__ *canvas = g_canvas.surface;
    kvz::delete_surface(canvas);
    g_canvas.Attach(nullptr);
    g_ready = 0;
}

bool OpenFliPlayer(__KVZFile__ *handle) {
    g_file = new (std::nothrow) HostFile(handle);
    if (!g_file) {
        sys()->FileClose(handle);
        return false;
    }
    g_player = new (std::nothrow) flic::FliPlayer;
    __KVZMode2D__ *mode = d2d()->mode;
    bool ok = g_player && g_player->Open(g_file) && (int64_t)g_player->width() + g_x <= mode->width &&
              (int64_t)g_player->height() + g_y <= mode->height;
    if (ok) {
        // Cleared, so that a frame queued before the first decode shows
        // index 0 rather than whatever the memory held.
        __KVZSurface2D__ *s = d2d()->CreateGFXSurface(g_player->width(), g_player->height(), 8, 1);
        ok = s != nullptr;
        if (ok) {
            // The frame's top-left corner goes to the blit position.  Point
            // 0 is allocated with every surface; count it as present, so
            // that the blitter reads it rather than the surface's middle.
            s->cpoint[0].x = 0;
            s->cpoint[0].y = 0;
            if (s->num_cpoints < 1) s->num_cpoints = 1;
            g_canvas.Attach(s);
        }
    }
    if (!ok) CloseFliPlayer();
    return ok;
}

}  // namespace

int KVZ_fli_start(void) {
    if (!EightBitMode()) return fail();
    kvz::TextArg name_arg;
    int x, y;
    kvz::pop_args(kvzre, name_arg, x, y);
    const char *name = name_arg.c_str();
    // The null text is refused without a report; a one-character text is
    // a name like any other.
    if (!name_arg.word() || x < 0 || y < 0) return fail();
    if (g_player) CloseFliPlayer();
    __KVZFile__ *f = sys()->FileOpen(name, KVZ_FILE_READ, 1, nullptr);
    if (!f) {
        kvz::report_text(147, "FLI_START", 1, name);
        return fail();
    }
    g_x = x;
    g_y = y;
    if (!OpenFliPlayer(f)) {
        kvz::report_text(130, "FLI_START", 1, name);
        return fail();
    }
    d2d()->fade_on();
    return push(g_player->frames());
}

int KVZ_fli_frame(void) {
    if (!EightBitMode()) return fail();
    if (!g_player) return push(0);
    if (g_player->Step(g_canvas) == flic::StepResult::kFailed) {
        CloseFliPlayer();
        return push(0);
    }
    g_ready = g_player->ended() ? 0 : 1;
    return push(g_ready);
}

int KVZ_fli_reset(void) {
    if (!EightBitMode() || !g_player) return fail();
    // A rewind that cannot seek leaves the file at an unknown place: the
    // animation ends as it does on a frame that cannot be read.
    if (!g_player->Rewind()) {
        CloseFliPlayer();
        return push(0);
    }
    return push(1);
}

int KVZ_fli_end(void) {
    if (!EightBitMode() || !g_player) return fail();
    CloseFliPlayer();
    return push(1);
}

namespace {

void KVZ_mod_flic_init(void) {
    g_player = nullptr;
    g_file = nullptr;
    g_canvas.Attach(nullptr);
    g_ready = -1;
}

// Queues the current frame.  Not onto a screen of another depth: after a
// change to a 16- or 32-bit mode the 8-bit frame waits until the mode is
// 8-bit again.
void KVZ_mod_flic_frame(void) {
    __KVZDevice2D__ *d = d2d();
    if (!g_player || g_ready == 0 || !g_canvas.surface) return;
    if (!d->screen || d->screen->bpp != 8 || d->mode->bpp != 8) return;
    if (!d->UseBlitList(0)) return;
    __KVZBlit2D__ *b = d->GetAndUpdateBlitList();
    if (!b) return;
    b->id = 0;
    b->z = 0;
    b->x = g_x;
    b->y = g_y;
    b->owner = nullptr;
    b->flags = 8;  // flg_nokey: index 0 is drawn too
    b->region = 0;
    b->alpha = 255;
    b->fxmode = 0;
    b->fxcolor = 0;
    b->fxintensity = 0;
    b->use_clip = 0;
    b->src = g_canvas.surface;
    b->dst = d->screen;
    b->blit = d->Blit;
}

void KVZ_mod_flic_release(void) {
    if (g_player) CloseFliPlayer();
}

const __KVZFunction__ kFunctions[] = {
    {"end_fli()", "I", 0, KVZ_fli_end},
    {"frame_fli()", "I", 0, KVZ_fli_frame},
    {"reset_fli()", "I", 0, KVZ_fli_reset},
    {"start_fli(S,I,I)", "I", 0, KVZ_fli_start},
    {"fli_end()", "I", 0, KVZ_fli_end},
    {"fli_frame()", "I", 0, KVZ_fli_frame},
    {"fli_reset()", "I", 0, KVZ_fli_reset},
    {"fli_start(S,I,I)", "I", 0, KVZ_fli_start},
    {nullptr, nullptr, 0, nullptr},
};

const __KVZHook__ kHooks[] = {
    {KVZ_HOOK_INIT, KVZ_mod_flic_init},
    {KVZ_HOOK_FRAME, KVZ_mod_flic_frame},
    {KVZ_HOOK_RELEASE, KVZ_mod_flic_release},
    {0, nullptr},
};

}  // namespace

extern "C" KVZ_EXPORT const char *const KVZ_mod_flic_MainLibraryDependencies[] = {"KVZ_mod_graphics2D", nullptr};

extern "C" KVZ_EXPORT int KVZ_mod_flic_MainLibraryExports(__KVZRegistrar__ *registrar) {
    return kvz::register_module(registrar, kFunctions, kHooks, kvz::Priority{-256});
}
