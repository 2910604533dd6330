// Video modes: the mode record and the state of the picture and where it
// goes (the output filters, window or full screen, an emulated full-screen
// mode, a virtual resolution), and the display-mode lists per depth that
// the video back end fills.
#ifndef KVZ_GFX_VIDEOMODES_H
#define KVZ_GFX_VIDEOMODES_H

#include <cstdint>

#include "kvz_graphics.h"

extern __KVZMode2D__ mode;
extern int32_t filter_w, filter_h, filter_scale, filter_scanline;
extern int32_t filter_scanlinepercent, filter_scanline_percent, filter_fx;
extern uint8_t full_screen;
extern int32_t mode_centerwindow, mode_centermouse, mode_fade;
extern uint8_t change_mode, filtering_mode;
extern int32_t cur_mode;
extern int32_t vsync_mode;  // the module's copy of the script global vsync
extern uint8_t emulated_mode;
extern int32_t emulated_w, emulated_h, emulated_x, emulated_y, mode_x, mode_y;
extern uint8_t virtual_resolution, virtual_resolution_aspectratio;
extern int32_t virtual_resolution_w, virtual_resolution_h;
extern int32_t virtual_resolution_ratiow, virtual_resolution_ratioh;
extern int32_t virtual_resolution_xoffset, virtual_resolution_yoffset;
extern int32_t *virtual_buffer_w, *virtual_buffer_h;
// Entries of the two maps as the last build made them (0 without maps).
extern int32_t virtual_buffer_w_count, virtual_buffer_h_count;

// One display mode: {width, height, bpp, rate, code}.
struct KVZVideoMode {
    int32_t width, height, bpp, rate, code;
};
// A list of display modes, to read.
struct KVZVideoModeList {
    const KVZVideoMode *modes;
    int32_t count;
};
// The display's modes as the back end listed them: every depth, repeats
// too, in the order listed.
KVZVideoModeList listed_video_modes();
// The modes of one depth (8, 16 or 32) as CreateVideoModesXList made
// them, sorted; empty for any other depth.
KVZVideoModeList video_modes_of_depth(int bpp);

int32_t video_mode_code(int w, int h);
bool CreateVideoModesList();
bool ResizeVideoModesList();
bool AppendVideoMode(int w, int h, int bpp, int rate);
void AdjustVideoModesList();
void DeleteVideoModesList();
void DeleteVideoModesXList();
int CreateVideoModesXList();
void SortVideoModesXList(int bpp);
// The order of a depth's list: by code, then by rate within each run of
// equal codes; equal entries keep their order.
void sort_video_modes(KVZVideoMode *v, int n);
bool find_video_mode8(int w, int h, int bpp, int rate);
bool find_video_mode16(int w, int h, int bpp, int rate);
bool find_video_mode32(int w, int h, int bpp, int rate);
bool find_video_mode(int w, int h, int bpp, int rate);  // by bpp
bool FindEmulatedMode();
void update_video_structs();
void update_output_size();            // filter_w/filter_h/filterNx_mode
void compute_virtual_resolution();    // ratio size, offsets, maps
void delete_virtual_resolution_maps();

// Device2D slots 46 to 59.
int GetFilterNxMode();
int GetEmulatedMode();
int GetEmulatedWidth();
int GetEmulatedHeight();
int GetEmulatedXOffset();
int GetEmulatedYOffset();
int GetVirtualResolution();
int GetVirtualResolutionAspectRatio();
int GetVirtualResolutionWidth();
int GetVirtualResolutionHeight();
int GetVirtualResolutionRatioWidth();
int GetVirtualResolutionRatioHeight();
int GetVirtualResolutionXOffset();
int GetVirtualResolutionYOffset();

#endif
