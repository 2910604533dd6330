// What the two video back ends share: the SDL 1.2 one of the Linux build
// (sdl_backend.cpp) and the Direct3D 9 one of the Windows build
// (../windows/d3d9_backend.cpp).  Each fills the VID_* front of engine.h;
// the steps that do not depend on the platform live here once.
#ifndef KVZ_GFX_VIDEO_BACKEND_H
#define KVZ_GFX_VIDEO_BACKEND_H

#include <cstdint>

#include "engine.h"

// The host's window manager, or NULL.
__KVZWindowManager__ *vid_window_manager();
int vid_desktop_width();
int vid_desktop_height();
int vid_desktop_depth();
// Pauses (1) or resumes (0) the sound module, when it is loaded.
void vid_pause_sound(uint8_t pause);

// The start-up state and lists of VID_Init_Graphics2D before the back end
// starts its platform: false after a fatal report.
bool vid_start();
// The releases of VID_Quit_Graphics2D after the back end has stopped its
// platform.
void vid_release();

// The largest mode the module makes: a mode whose game size (W x H, the
// screen and background surfaces) or output size (filter_w x filter_h,
// the display's surface) has a side above kMaxModeSide or more than
// kMaxModePixels pixels is shown by no display, and its surfaces would not
// fit in a 32-bit process.  The back ends refuse such a mode as their
// display refuses one, before anything is allocated.
constexpr int kMaxModeSide = 16384;
constexpr int kMaxModePixels = 8192 * 8192;  // 256 MB at 32 bits
bool vid_mode_fits(int W, int H);

// The background and screen surfaces follow a mode set: resized to W x H
// when they keep their depth, re-created otherwise; region 0 is the whole
// screen.
void vid_follow_game_surfaces(int W, int H);
// After the surfaces have taken the mode's depth: the per-depth routines
// and the collision surfaces follow it, and the other modules' update
// hooks run (or wait for the first frame).
void vid_follow_depth();
// After a mode set: the input module resets its devices and, with mouse
// centring, positions the mouse.
void vid_reset_input();

#endif
