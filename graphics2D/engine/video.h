// The video front's functions (video_front.cpp): start-up and shut-down of
// the video, the mode set and restore, the frame's presentation, and the
// output buffer the screen routines compose into.
#ifndef KVZ_GFX_VIDEO_H
#define KVZ_GFX_VIDEO_H

#include <cstdint>

#include "kvz_graphics.h"

// The output's picture, described by the back end at each lock.
extern __KVZSurface2D__ *buffer;
// Frames are shown by flipping the whole display (full screen with flip
// buffering, as the back end granted it).
extern uint8_t mode_bufferflipping;
// The presentation routine the last mode set installed.
extern void (*VID_DrawFrame)();

int VID_Init_Graphics2D();
int VID_SetGFXMode();
int VID_RestoreGFXMode();
void VID_GFXPaint();
void VID_GetGFXDC();
void VID_ReleaseGFXDC();
void VID_Quit_Graphics2D();

#endif
