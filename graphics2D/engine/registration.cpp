// Registration of the graphics module with the host: its integer
// constants, global and local declarations, script functions, hooks and
// priority.
#include "blit/blit_modes.h"
#include "frame.h"
#include "kvz_module.h"
#include "script_functions.h"

namespace {

// Gathers what the module offers the host into static tables and declaration strings, which the
// exported entry point at the end passes on in one call. The constant, function and hook tables
// each end in an empty row. Mode constants are width and height written side by side: m1280x720 is
// 1280720, while the four-digit height of m1280x1024 gives 12801024. The mode_ switches from
// mode_window on are single bits that can be added, and so are the mirror, ghost and nokey flags:
// flg_ghost_hvmirror is 4 + 2 + 1. The depth values 8, 16 and 32 equal some of those switches, so
// the two groups cannot share one integer.
const __KVZIntConstant__ kIntConstants[] = {
    {"m320x200", 320200},
    {"m320x240", 320240},
    {"m320x400", 320400},
    {"m360x240", 360240},
    {"m360x360", 360360},
    {"m376x282", 376282},
    {"m400x300", 400300},
    {"m512x384", 512384},
    {"m640x400", 640400},
    {"m640x480", 640480},
    {"m800x600", 800600},
    {"m848x480", 848480},
    {"m960x600", 960600},
    {"m1024x768", 1024768},
    {"m1152x864", 1152864},
    {"m1280x720", 1280720},
    {"m1280x768", 1280768},
    {"m1280x800", 1280800},
    {"m1280x960", 1280960},
    {"m1280x1024", 12801024},
    {"mode_8bits", 8},
    {"mode_16bits", 16},
    {"mode_32bits", 32},
    {"mode_window", 1},
    {"mode_fullscreen", 2},
    {"mode_donotcenterwindow", 4},
    {"mode_centerwindow", 8},
    {"mode_donotcentermouse", 16},
    {"mode_centermouse", 32},
    {"mode_donotfade", 64},
    {"mode_fade", 128},
    {"mode_buffercopy", 1024},
    {"mode_bufferflip", 2048},
    {"mode_donotwaitvsync", 4096},
    {"mode_waitvsync", 8192},
    {"mode_rate_default", 0},
    {"mode_rate_60", 60},
    {"mode_rate_70", 70},
    {"mode_rate_75", 75},
    {"mode_rate_100", 100},
    {"mode_rate_150", 150},
    {"mode_rate_200", 200},
    {"filter_scaletype", 0},
    {"filter_scanlinetype", 1},
    {"filter_scanlinepercent", 2},
    {"filter_scale_noscale", 0},
    {"filter_scale_normal2x", 1},
    {"filter_scale_scale2x", 2},
    {"filter_scanline_noscanline", 0},
    {"filter_scanline_1x", 1},
    {"filter_scanline_25percent", 16},
    {"filter_scanline_50percent", 32},
    {"filter_scanline_75percent", 64},
    {"filter_scanline_100percent", 128},
    {"rendering2D_mode", 0},
    {"rendering3D_mode", 1},
    {"rendering2D_autodetect", 0},
    {"rendering2D_software", 1},
    {"rendering2D_mmx", 2},
    {"rendering3D_autodetect", 0},
    {"rendering3D_software", 1},
    {"rendering3D_sse", 2},
    {"min_fps", 1},
    {"default_fps", 24},
    {"max_fps", 0},
    {"no_jump", 0},
    {"min_jump", 1},
    {"max_jump", 100},
    {"partial_dump", 0},
    {"complete_dump", 1},
    {"no_restore", -1},
    {"partial_restore", 0},
    {"complete_restore", 1},
    {"g_wide", 0},
    {"g_width", 0},
    {"g_height", 1},
    {"g_x_center", 2},
    {"g_y_center", 3},
    {"g_numcpoints", 4},
    {"g_alphachannel", 5},
    {"flg_normal", 0},
    {"flg_hmirror", 1},
    {"flg_vmirror", 2},
    {"flg_hvmirror", 3},
    {"flg_ghost", 4},
    {"flg_ghost_hmirror", 5},
    {"flg_ghost_vmirror", 6},
    {"flg_ghost_hvmirror", 7},
    {"flg_nokey", 8},
    {"flg_nokey_hmirror", 9},
    {"flg_nokey_vmirror", 10},
    {"flg_nokey_hvmirror", 11},
    KVZ_BLEND_CONSTANTS
    {"tfm_hsr", 0},
    {"tfm_hrs", 1},
    {"tfm_shr", 2},
    {"tfm_srh", 3},
    {"tfm_rhs", 4},
    {"tfm_rsh", 5},
    {"img_format_map", 1},
    {"img_format_bmp", 2},
    {"img_format_jpeg", 3},
    {"img_format_pcx", 4},
    {"img_format_png", 5},
    {"img_format_tga", 6},
    {"all_drawing", -1},
    {"all_fpg", -1},
    {"all_map", -1},
    {"all_image", -1},
    {"c_screen", 0},
    {nullptr, 0},
};

// Declarations in the script language, with their starting values. The compiler joins the pieces
// into one string, so the space after each "end" is needed to keep it apart from the "struct" that
// follows.
const char kGlobals[] =
    "int dump_type              = 1;int restore_type           = 1;int fading                 = 0;"
    "int fps                    = 0;int num_video_modes        = 0;int num_video_bits         = 0;"
    "int num_video_rates        = 0;int vsync                  = 0;int draw_z                 = -255;"
    "int draw_destination_file  = 0;int draw_destination_graph = 0;int draw_visible           = 1;"
    "struct video_modes[64] int wide   = 0;int width  = 0;int height = 0;int mode   = 0;end "
    "struct video_bits[3] int bpp = 0;end struct video_rates[32] int rate = 0;end ";

// The starting values draw a graphic plainly: visible, at 100 in each size and with alpha 255.
// Every piece ends in a semicolon, so the joined string stays well formed when a piece is added.
const char kLocals[] =
    "int  file              = 0;int  graph             = 0;int *xgraph            = 0;"
    "int  x                 = 0;int  y                 = 0;int  z                 = 0;"
    "int  visible           = 1;int  region            = 0;int  resolution        = 0;"
    "int  destination_file  = 0;int  destination_graph = 0;int  tfmorder          = 0;"
    "int  angle             = 0;int  size              = 100;int  size_x            = 100;"
    "int  size_y            = 100;int  shear_x           = 0;int  shear_y           = 0;"
    "int  flags             = 0;int  alpha             = 255;int  fxmode            = 0;"
    "int  fxcolor           = 0;int  fxintensity       = 0;";

// Each KVZ_FN line of function_table.inc becomes one row. The macro also reorders its arguments:
// the function comes first in the list but last in the row. It is undefined at once, so the name
// is free for another expansion of the same list.
const __KVZFunction__ kFunctions[] = {
#define KVZ_FN(fn, sig, res, fl) {sig, res, fl, fn},
#include "function_table.inc"
#undef KVZ_FN
    {nullptr, nullptr, 0, nullptr},
};

// Ties the module's init, frame and release functions to the host's hook numbers.
const __KVZHook__ kHooks[] = {
    {KVZ_HOOK_INIT, KVZ_mod_graphics2D_init},
    {KVZ_HOOK_FRAME, KVZ_mod_graphics2D_frame},
    {KVZ_HOOK_RELEASE, KVZ_mod_graphics2D_release},
    {0, nullptr},
};

// Adding or removing a constant means changing the count here too. The rows from
// KVZ_BLEND_CONSTANTS are included, and the + 1 is the closing null row.
static_assert(sizeof(kIntConstants) / sizeof(kIntConstants[0]) == 152 + 1, "152 integer constants");

}  // namespace

// C linkage keeps the exported name unmangled, so it can be looked up by its plain name.
extern "C" KVZ_EXPORT int KVZ_mod_graphics2D_MainLibraryExports(__KVZRegistrar__ *registrar) {
    // The tables have static storage, so their addresses hold for as long as the module stays
    // loaded. Globals and Locals label two strings that would otherwise look alike in the argument
    // list. The result of register_module goes back to the caller unchanged.
    return kvz::register_module(registrar, kIntConstants, kvz::Globals{kGlobals}, kvz::Locals{kLocals}, kFunctions,
                                kHooks, kvz::Priority{32768});
}
