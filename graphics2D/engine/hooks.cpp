// The module's hooks: init builds the engine and opens the first video
// mode, frame draws one frame, release frees everything.
#include <cstdlib>

#include "collision.h"
#include "device2d.h"
#include "drawobjects.h"
#include "fading.h"
#include "frame.h"
#include "graphlib/store/store.h"
#include "module_host.h"
#include "palette.h"
#include "regions.h"
#include "script_globals.h"
#include "video.h"
#include "videomodes.h"

// The layers below redeclare what this file defines (their *_env.h): each
// is included so that the compiler holds its declarations to the
// definitions here.
#include "graphlib/graphlib_env.h"

uint8_t first_frame = 1;
// The program window was shown, at the first frame.
static uint8_t program_visible = 0;
// A mode set made by a script before the first frame cannot run the other
// modules' update hooks yet (they follow the engine from its first frame
// on); the first frame runs them, so that no module keeps routines of the
// start-up depth.
uint8_t engine_started = 0, update_hooks_pending = 0;
int32_t graphics2D_blitlist = 0;
int32_t frame_dump_type = 1, frame_restore_type = 1, old_dump_type = 1, old_restore_type = 1;
int32_t draws_painted = 0, draws_fixed = 0, draws_locked = 0;

int32_t *g_fading = nullptr;
int32_t *g_num_video_modes = nullptr, *g_num_video_bits = nullptr, *g_num_video_rates = nullptr;
int32_t *g_video_modes = nullptr, *g_video_bits = nullptr, *g_video_rates = nullptr;
int32_t *g_vsync = nullptr, *g_draw_z = nullptr, *g_draw_destination_file = nullptr;
int32_t *g_draw_destination_graph = nullptr, *g_draw_visible = nullptr;

namespace {

// The script globals only the frame hook reads.
int32_t *g_dump_type = nullptr, *g_restore_type = nullptr, *g_fps = nullptr, *g_mouse = nullptr;

constexpr int32_t kPrimaryEntries = 1256;

int32_t *global_address(const char *name) {
    return (int32_t *)(kvzre->globalData + kvzre->FindVariable(0, name));
}

void take_globals() {
    struct {
        int32_t **slot;
        const char *name;
    } const globals[] = {
        {&g_dump_type, "dump_type"},
        {&g_restore_type, "restore_type"},
        {&g_fading, "fading"},
        {&g_fps, "fps"},
        {&g_num_video_modes, "num_video_modes"},
        {&g_num_video_bits, "num_video_bits"},
        {&g_num_video_rates, "num_video_rates"},
        {&g_video_modes, "video_modes"},
        {&g_video_bits, "video_bits"},
        {&g_video_rates, "video_rates"},
        {&g_vsync, "vsync"},
        {&g_draw_z, "draw_z"},
        {&g_draw_destination_file, "draw_destination_file"},
        {&g_draw_destination_graph, "draw_destination_graph"},
        {&g_draw_visible, "draw_visible"},
        {&g_mouse, "mouse"},
    };
    for (const auto &g : globals) *g.slot = global_address(g.name);
}

}  // namespace

void KVZ_mod_graphics2D_init() {
    first_frame = 1;
    engine_started = 0;
    update_hooks_pending = 0;
    program_visible = 0;
    complete_frame = 0;
    ground_puting = 0;
    num_framezones = 0;
    screen_color_set_pixel(0, 8);

    deviceSystem_graphics2D = kvzre->deviceSystem;
    full_screen = deviceSystem_graphics2D && deviceSystem_graphics2D->fullScreen ? *deviceSystem_graphics2D->fullScreen : 0;

    if (!KVZGI2D_Internal_InitGFXDevice()) {
        gfx_fatal("Device 2D init error");
        return;
    }
    kvzre->device2D = &device2D;
    device2D.scrollSystem = nullptr;
    device2D.mode7System = nullptr;

    if (!VID_Init_Graphics2D()) {
        gfx_fatal("Graphics2D init error");
        return;
    }
    mode.type = full_screen ? 2 : 1;  // the host's flag decides the first mode set

    fpgs_loaded = 0;
    maps_loaded = 0;
    max_map = kPrimaryEntries;
    uncount_library0_graphs();
    fpg[0].maps = (__KVZMap2D__ *)calloc(kPrimaryEntries, sizeof(__KVZMap2D__));
    if (!fpg[0].maps) {
        gfx_fatal("No enough memory to create primary FPG");
        return;
    }
    image_loaded = (int32_t *)calloc(kPrimaryEntries - 1000, sizeof(int32_t));
    if (!image_loaded) {
        gfx_fatal("No enough memory to create primary FPG");
        return;
    }

    regions_defined = 0;
    max_region = KVZ_MAX_REGIONS;
    regions = (__KVZRegion__ *)malloc(KVZ_MAX_REGIONS * sizeof(__KVZRegion__));
    regions_defined_flags = (uint8_t *)calloc(KVZ_MAX_REGIONS, 1);
    if (!regions || !regions_defined_flags) {
        gfx_fatal("No enough memory to create REGIONS");
        return;
    }
    regions[0] = {0, 0, 0, 0};
    for (int i = 1; i < KVZ_MAX_REGIONS; i++) regions[i] = {-1, -1, -1, -1};
    regions_defined_flags[0] = 1;
    device2D.regions = regions;

    draws_painted = 0;
    take_globals();
    fading_run = 0;
    old_dump_type = 1;
    old_restore_type = 1;

    set_blitter_routines();
    set_graphics2D_drawing_routines();
    update_video_structs();
    create_collision_surfaces();
    device2D.VID_SetGFXMode();
    fade_off();
    fade_on();
    engine_started = 1;
}

void KVZ_mod_graphics2D_frame() {
    if (!g_dump_type) return;  // the init hook did not complete
    if (first_frame) {
        first_frame = 0;
        if (update_hooks_pending && kvzre && kvzre->CallHooks) {
            update_hooks_pending = 0;
            kvzre->CallHooks(KVZ_HOOK_UPDATE);
        }
    } else if (!program_visible) {
        __KVZWindowManager__ *wm = deviceSystem_graphics2D ? deviceSystem_graphics2D->windowManager : nullptr;
        if (wm && wm->WindowSetVisible) wm->WindowSetVisible(1);
        program_visible = 1;
    }
    if (deviceSystem_graphics2D && deviceSystem_graphics2D->currentFps) *g_fps = *deviceSystem_graphics2D->currentFps;
    *g_vsync = *g_vsync < 0 ? 0 : *g_vsync > 1 ? 1 : *g_vsync;
    vsync_mode = *g_vsync;
    frame_dump_type = *g_dump_type;
    frame_restore_type = *g_restore_type;

    if (device2D.UseBlitList((uint32_t)graphics2D_blitlist)) {
        uint8_t *skip = deviceSystem_graphics2D ? deviceSystem_graphics2D->skipDraw : nullptr;
        if (skip && *skip) {
            device2D.ResetBlitList();
        } else {
            do_processes();
            do_drawings();
            draw_frame();
        }
    }
    old_dump_type = frame_dump_type;
    old_restore_type = frame_restore_type;
}

void KVZ_mod_graphics2D_release() {
    if (fpg) {
        for (int i = 0; i < max_fpg; i++) {
            free(fpg[i].maps);
            fpg[i].maps = nullptr;
        }
    }
    free(image_loaded);
    image_loaded = nullptr;
    VID_Quit_Graphics2D();
    KVZGI2D_Internal_QuitGFXDevice();
    g_dump_type = nullptr;
    if (kvzre && kvzre->device2D == &device2D) kvzre->device2D = nullptr;
}
