// The video front (video_front.cpp) and its two back ends: SDL 1.2 in the
// Linux build (../sdl/sdl_backend.cpp), Direct3D 9 in the Windows build
// (../windows/d3d9_backend.cpp).  The front runs every mode set, restore
// and frame, and the VID_* functions of video.h; it keeps the mode lists
// and chooses the display mode and the picture's place in it.  A back end
// is only the table of the few operations in which the two platforms
// differ, which the front calls through: it lists the display's modes and
// opens the output the front chose, described by a KVZVideoOutput record;
// it reads none of the front's geometry state.
#ifndef KVZ_GFX_VIDEO_BACKEND_H
#define KVZ_GFX_VIDEO_BACKEND_H

#include <cstdint>
#include <cstdio>

#include "kvz_api.h"
#include "kvz_graphics.h"

// The output the front chose for a mode set or restore.  The back end keeps
// a copy of the last one it opened for its locks and presentations, and
// reports what it changed in the record it was handed.
struct KVZVideoOutput {
    bool full_screen;
    int32_t bpp;            // the mode's depth
    int32_t width, height;  // the output's size (the composed picture)
    // Full screen: the display mode that holds the picture, and the
    // picture's place in it; `emulated` when that mode is larger.
    int32_t display_w, display_h;
    int32_t x, y;
    bool emulated;
    bool virtual_resolution;
    // A window placed at the desktop's centre.
    bool centred_window;
    // The palette an 8-bit output starts with, or NULL.
    const __KVZPalette2D__ *palette;
    // In and out: the mode's buffer behaviour (1024 copy, 2048 flip); the
    // back end may fall back from flip to copy, and the front keeps what
    // the record holds after the call, whatever its result.
    int32_t buffer_behaviour;
    // Out, on success: frames are shown by flipping the whole display.
    bool flipping;
};

// What a lock of the output is for.
enum KVZVideoLock {
    kVideoLockModeSet,  // a mode set: the output may be new
    kVideoLockRestore,  // a restore of the display
    kVideoLockFrame,    // one frame: only the pixels' place is renewed
};

// The operations of one back end.
struct KVZVideoDevice {
    // Starts the platform and appends the display's modes to the mode list
    // (AppendVideoMode), once the front has set the start-up state; the
    // front then completes the lists.  0 after a critical report.
    int (*Init)();
    // Reports a mode no display shows (vid_mode_fits is false, or no listed
    // mode holds the full-screen picture) in a window or in full screen the
    // way the display refuses one, which ends the program.
    void (*RefuseMode)(bool full_screen);
    // Opens the output the record describes: a window of the output's
    // size, or full screen in the display mode the front chose.  0 after a
    // critical report.
    int (*SetWindowedMode)(KVZVideoOutput *out);
    int (*SetFullScreenMode)(KVZVideoOutput *out);
    // The presentation routines the front installs in VID_DrawFrame; both
    // run vid_draw_frame.
    void (*DrawFrame_Windowed)();
    void (*DrawFrame_FullScreen)();
    // Makes `buffer` describe the output's picture (its whole geometry for
    // a mode set or restore, its pixels' place for a frame): 1 when the
    // picture can be composed (Unlock follows), 0 when it cannot now, -1
    // after a critical report.
    int (*Lock)(KVZVideoLock why);
    void (*Unlock)();
    // Shows the composed frame; `full_screen_routine`: it came through
    // DrawFrame_FullScreen.
    void (*Present)(bool full_screen_routine);
    // Hands a palette to the display, after the depth tables took it.
    bool (*SetPalette)(const __KVZPalette2D__ *p);
    // The program window is minimised.
    bool (*IsMinimised)();
    // Stops the platform.
    void (*Quit)();
    // Non-zero while the output is ready for frames; the front clears it
    // before the output opens, the back end sets it once it is open.
    uint8_t *ready;
    // The output keeps 8-bit pixels and a palette; otherwise an 8-bit mode
    // is composed into a 32-bit output through the depth tables.
    bool indexed_output;
    // A restore applies the display again (its picture can be lost);
    // otherwise a restore only answers 1.
    bool restores;
    // A window is a display surface of its own, of the output's size,
    // which is then the real size a script reads; otherwise a window lies
    // in the desktop's mode and the real size reads 0 x 0.
    bool window_is_display;
};

// The build's back end.
extern const KVZVideoDevice vid_device;

// The front's sequences, which the back ends' named routines run.
int vid_set_mode();
int vid_restore_mode();
void vid_draw_frame(bool full_screen_routine);

// The host's window manager, or NULL.
__KVZWindowManager__ *vid_window_manager();
// The video state a critical report gives, as lines of text: the mode's
// size and depth, the emulated display mode, the output's size and the
// virtual resolution.
void vid_write_state(FILE *f);
// The host's window is refreshed; shown (hidden before the first frame).
void vid_refresh_window();
void vid_show_window();
// A full-screen display change of w x h as the host's window sees it: from
// vid_display_change_begin the mode record places the picture at 0, 0 and
// holds the display's size; vid_display_change_end refreshes and shows the
// window when the change succeeded, then gives the mode record its own
// size back (the place stays 0, 0).
void vid_display_change_begin(int w, int h);
void vid_display_change_end(bool ok);
int vid_desktop_width();
int vid_desktop_height();
int vid_desktop_depth();

// The largest mode the module makes: a mode whose game size (W x H, the
// screen and background surfaces) or output size (filter_w x filter_h,
// the display's surface) has a side above kMaxModeSide or more than
// kMaxModePixels pixels is shown by no display, and its surfaces would not
// fit in a 32-bit process.  The mode set refuses such a mode as the
// display refuses one, before anything is allocated.
constexpr int kMaxModeSide = 16384;
constexpr int kMaxModePixels = 8192 * 8192;  // 256 MB at 32 bits
bool vid_mode_fits(int W, int H);

#endif
