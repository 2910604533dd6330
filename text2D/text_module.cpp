// Registration of the text module with the host, its script globals and
// its four hooks.
#include <cstdlib>
#include <cstring>

#include "text2d.h"

__KVZRuntime__ *kvzre = nullptr;
int text2D_cur_bpp = 8;
int32_t *text_globals[G_COUNT];

// Functions implemented in the module's other files.
int KVZ_fnt_unload();
int KVZ_fnt_clone();
int KVZ_fnt_convert_palette();
int KVZ_fnt_get_memoryusage();
int KVZ_fnt_get_strheight();
int KVZ_fnt_get_strwidth();
int KVZ_fnt_set_color();
int KVZ_write();
int KVZ_write_sbyte();
int KVZ_write_byte();
int KVZ_write_short();
int KVZ_write_word();
int KVZ_write_int();
int KVZ_write_dword();
int KVZ_write_float();
int KVZ_write_double();
int KVZ_write_voidptr();
int KVZ_write_in_map();
int KVZ_writer_get_behaviour();
int KVZ_writer_set_behaviour();
int KVZ_text_delete();
int KVZ_text_move();
int KVZ_text_exists();
int KVZ_text_fix();
int KVZ_text_get_align();
int KVZ_text_get_alpha();
int KVZ_text_get_angle();
int KVZ_text_get_destination();
int KVZ_text_get_flags();
int KVZ_text_get_fnt();
int KVZ_text_get_fx();
int KVZ_text_get_height();
int KVZ_text_get_pos();
int KVZ_text_get_region();
int KVZ_text_get_shear();
int KVZ_text_get_size();
int KVZ_text_get_tfmorder();
int KVZ_text_get_type();
int KVZ_text_get_value();
int KVZ_text_get_visible();
int KVZ_text_get_width();
int KVZ_text_get_x();
int KVZ_text_get_y();
int KVZ_text_get_z();
int KVZ_text_is_fixed();
int KVZ_text_is_locked();
int KVZ_text_lock();
int KVZ_text_set_alpha();
int KVZ_text_set_angle();
int KVZ_text_set_color();
int KVZ_text_set_destination();
int KVZ_text_set_flags();
int KVZ_text_set_fx();
int KVZ_text_set_region();
int KVZ_text_set_shear();
int KVZ_text_set_size();
int KVZ_text_set_tfmorder();
int KVZ_text_set_visible();
int KVZ_text_set_z();
int KVZ_text_unlock();
int KVZ_map_put_text();
int KVZ_ground_put_text();
int KVZ_screen_draw_text();
int KVZ_textlib_get_fntsloaded();
int KVZ_textlib_get_textsfixed();
int KVZ_textlib_get_textslocked();
int KVZ_textlib_get_textswritten();

namespace {

const __KVZIntConstant__ int_constants[] = {
    {"all_fnt", 0},
    {"all_text", 0},
    {"txt_align_topleft", 0},
    {"txt_align_topcenter", 1},
    {"txt_align_topright", 2},
    {"txt_align_left", 3},
    {"txt_align_center", 4},
    {"txt_align_right", 5},
    {"txt_align_bottomleft", 6},
    {"txt_align_bottomcenter", 7},
    {"txt_align_bottomright", 8},
    {"wri_behaviour_new", 1},
    {"wri_behaviour_overwrite", 2},
    {nullptr, 0},
};

const char globals_text[] =
    "int text_z                 = -256;"
    "int text_angle             = 0;"
    "int text_size_x            = 100;"
    "int text_size_y            = 100;"
    "int text_shear_x           = 0;"
    "int text_shear_y           = 0;"
    "int text_tfmorder          = 0;"
    "int text_flags             = 0;"
    "int text_region            = 0;"
    "int text_fxmode            = 0;"
    "int text_fxcolor           = 0;"
    "int text_fxintensity       = 0;"
    "int text_alpha             = 255;"
    "int text_destination_file  = 0;"
    "int text_destination_graph = 0;"
    "int text_visible           = 1;";

const char *const global_names[G_COUNT] = {
    "text_z", "text_angle", "text_size_x", "text_size_y", "text_shear_x", "text_shear_y",
    "text_tfmorder", "text_flags", "text_region", "text_fxmode", "text_fxcolor",
    "text_fxintensity", "text_alpha", "text_destination_file", "text_destination_graph",
    "text_visible",
};

#define FN(sig, res, flags, fn) {sig, res, flags, fn}
const __KVZFunction__ functions[] = {
    FN("load_fnt(S)", "I", KVZ_FN_SLOW, KVZ_fnt_load),
    FN("unload_fnt(I)", "I", 0, KVZ_fnt_unload),
    FN("fnt_clone(I)", "I", 0, KVZ_fnt_clone),
    FN("fnt_convert_palette(I,IP,I)", "I", 0, KVZ_fnt_convert_palette),
    FN("fnt_get_memoryusage(I)", "DW", 0, KVZ_fnt_get_memoryusage),
    FN("fnt_get_strheight(I,S)", "I", 0, KVZ_fnt_get_strheight),
    FN("fnt_get_strwidth(I,S)", "I", 0, KVZ_fnt_get_strwidth),
    FN("fnt_load(S)", "I", KVZ_FN_SLOW, KVZ_fnt_load),
    FN("fnt_load(S,S)", "I", KVZ_FN_SLOW, KVZ_fnt_load),
    FN("fnt_set_color(I,I,I,I)", "I", 0, KVZ_fnt_set_color),
    FN("fnt_set_colour(I,I,I,I)", "I", 0, KVZ_fnt_set_color),
    FN("fnt_unload(I)", "I", 0, KVZ_fnt_unload),
    FN("write(I,I,I,I,S)", "I", 0, KVZ_write),
    FN("write(I,I,I,I,S,I)", "I", 0, KVZ_write),
    FN("write(I,I,I,I,SBP)", "I", 0, KVZ_write_sbyte),
    FN("write(I,I,I,I,SBP,I)", "I", 0, KVZ_write_sbyte),
    FN("write(I,I,I,I,BP)", "I", 0, KVZ_write_byte),
    FN("write(I,I,I,I,BP,I)", "I", 0, KVZ_write_byte),
    FN("write(I,I,I,I,SWP)", "I", 0, KVZ_write_short),
    FN("write(I,I,I,I,SWP,I)", "I", 0, KVZ_write_short),
    FN("write(I,I,I,I,WP)", "I", 0, KVZ_write_word),
    FN("write(I,I,I,I,WP,I)", "I", 0, KVZ_write_word),
    FN("write(I,I,I,I,IP)", "I", 0, KVZ_write_int),
    FN("write(I,I,I,I,IP,I)", "I", 0, KVZ_write_int),
    FN("write(I,I,I,I,DWP)", "I", 0, KVZ_write_dword),
    FN("write(I,I,I,I,DWP,I)", "I", 0, KVZ_write_dword),
    FN("write(I,I,I,I,FP)", "I", 0, KVZ_write_float),
    FN("write(I,I,I,I,FP,I)", "I", 0, KVZ_write_float),
    FN("write(I,I,I,I,FP,I,I)", "I", 0, KVZ_write_float),
    FN("write(I,I,I,I,DP)", "I", 0, KVZ_write_double),
    FN("write(I,I,I,I,DP,I)", "I", 0, KVZ_write_double),
    FN("write(I,I,I,I,DP,I,I)", "I", 0, KVZ_write_double),
    FN("write(I,I,I,I,VP)", "I", 0, KVZ_write_voidptr),
    FN("write(I,I,I,I,VP,I)", "I", 0, KVZ_write_voidptr),
    FN("write_in_map(I,V,I)", "I", 0, KVZ_write_in_map),
    FN("write_int(I,I,I,I,VP)", "I", 0, KVZ_write_int),
    FN("writer_get_behaviour()", "I", 0, KVZ_writer_get_behaviour),
    FN("writer_set_behaviour(I)", "I", 0, KVZ_writer_set_behaviour),
    FN("delete_text(I)", "I", 0, KVZ_text_delete),
    FN("move_text(I,I,I)", "I", 0, KVZ_text_move),
    FN("text_delete(I)", "I", 0, KVZ_text_delete),
    FN("text_exists(I)", "I", 0, KVZ_text_exists),
    FN("text_fix(I,I)", "I", 0, KVZ_text_fix),
    FN("text_get_align(I)", "I", 0, KVZ_text_get_align),
    FN("text_get_alpha(I)", "I", 0, KVZ_text_get_alpha),
    FN("text_get_angle(I)", "I", 0, KVZ_text_get_angle),
    FN("text_get_destination(I,IP,IP)", "I", 0, KVZ_text_get_destination),
    FN("text_get_flags(I)", "I", 0, KVZ_text_get_flags),
    FN("text_get_fnt(I)", "I", 0, KVZ_text_get_fnt),
    FN("text_get_fx(I,IP,IP,IP)", "I", 0, KVZ_text_get_fx),
    FN("text_get_height(I)", "I", 0, KVZ_text_get_height),
    FN("text_get_pos(I,IP,IP)", "I", 0, KVZ_text_get_pos),
    FN("text_get_region(I)", "I", 0, KVZ_text_get_region),
    FN("text_get_shear(I,IP,IP)", "I", 0, KVZ_text_get_shear),
    FN("text_get_size(I,IP,IP)", "I", 0, KVZ_text_get_size),
    FN("text_get_tfmorder(I)", "I", 0, KVZ_text_get_tfmorder),
    FN("text_get_type(I)", "I", 0, KVZ_text_get_type),
    FN("text_get_value(I)", "S", 0, KVZ_text_get_value),
    FN("text_get_visible(I)", "I", 0, KVZ_text_get_visible),
    FN("text_get_width(I)", "I", 0, KVZ_text_get_width),
    FN("text_get_x(I)", "I", 0, KVZ_text_get_x),
    FN("text_get_y(I)", "I", 0, KVZ_text_get_y),
    FN("text_get_z(I)", "I", 0, KVZ_text_get_z),
    FN("text_is_fixed(I)", "I", 0, KVZ_text_is_fixed),
    FN("text_is_locked(I)", "I", 0, KVZ_text_is_locked),
    FN("text_lock(I)", "I", 0, KVZ_text_lock),
    FN("text_move(I,I,I)", "I", 0, KVZ_text_move),
    FN("text_set_alpha(I,I)", "I", 0, KVZ_text_set_alpha),
    FN("text_set_angle(I,I)", "I", 0, KVZ_text_set_angle),
    FN("text_set_color(I,I,I)", "I", 0, KVZ_text_set_color),
    FN("text_set_colour(I,I,I)", "I", 0, KVZ_text_set_color),
    FN("text_set_destination(I,I,I)", "I", 0, KVZ_text_set_destination),
    FN("text_set_flags(I,I)", "I", 0, KVZ_text_set_flags),
    FN("text_set_fx(I,I)", "I", 0, KVZ_text_set_fx),
    FN("text_set_fx(I,I,I,I)", "I", 0, KVZ_text_set_fx),
    FN("text_set_region(I,I)", "I", 0, KVZ_text_set_region),
    FN("text_set_shear(I,I,I)", "I", 0, KVZ_text_set_shear),
    FN("text_set_size(I,I,I)", "I", 0, KVZ_text_set_size),
    FN("text_set_tfmorder(I,I)", "I", 0, KVZ_text_set_tfmorder),
    FN("text_set_visible(I,I)", "I", 0, KVZ_text_set_visible),
    FN("text_set_z(I,I)", "I", 0, KVZ_text_set_z),
    FN("text_unlock(I)", "I", 0, KVZ_text_unlock),
    FN("map_put_text(I,S,I,I,I,I,I)", "I", 0, KVZ_map_put_text),
    FN("map_put_text(I,S,I,I,I,I,I,I,I,I,I,I,I,I,I,I,I)", "I", 0, KVZ_map_put_text),
    FN("map_put_text(I,S,I,I,I,I,I,I,I,I,I,I,I,I,I,I,I,I,I)", "I", 0, KVZ_map_put_text),
    FN("ground_put_text(I,S,I,I,I)", "I", 0, KVZ_ground_put_text),
    FN("ground_put_text(I,S,I,I,I,I,I,I,I,I,I,I,I,I,I)", "I", 0, KVZ_ground_put_text),
    FN("ground_put_text(I,S,I,I,I,I,I,I,I,I,I,I,I,I,I,I,I)", "I", 0, KVZ_ground_put_text),
    FN("screen_draw_text(I,S,I,I,I,I)", "I", 0, KVZ_screen_draw_text),
    FN("screen_draw_text(I,S,I,I,I,I,I,I,I)", "I", 0, KVZ_screen_draw_text),
    FN("screen_draw_text(I,S,I,I,I,I,I,I,I,I,I,I)", "I", 0, KVZ_screen_draw_text),
    FN("screen_draw_text(I,S,I,I,I,I,I,I,I,I,I,I,I,I)", "I", 0, KVZ_screen_draw_text),
    FN("screen_draw_text(I,S,I,I,I,I,I,I,I,I,I,I,I,I,I,I)", "I", 0, KVZ_screen_draw_text),
    FN("screen_draw_text(I,S,I,I,I,I,I,I,I,I,I,I,I,I,I,I,I,I)", "I", 0, KVZ_screen_draw_text),
    FN("textlib_get_fntsloaded()", "I", 0, KVZ_textlib_get_fntsloaded),
    FN("textlib_get_textsfixed()", "I", 0, KVZ_textlib_get_textsfixed),
    FN("textlib_get_textslocked()", "I", 0, KVZ_textlib_get_textslocked),
    FN("textlib_get_textswritten()", "I", 0, KVZ_textlib_get_textswritten),
    {nullptr, nullptr, 0, nullptr},
};
#undef FN
static_assert(sizeof(functions) / sizeof(functions[0]) == 99, "98 records and the end record");

void KVZ_mod_text2D_init();
void KVZ_mod_text2D_frame();
void KVZ_mod_text2D_update();
void KVZ_mod_text2D_release();

const __KVZHook__ hooks[] = {
    {KVZ_HOOK_INIT, KVZ_mod_text2D_init},
    {KVZ_HOOK_FRAME, KVZ_mod_text2D_frame},
    {KVZ_HOOK_UPDATE, KVZ_mod_text2D_update},
    {KVZ_HOOK_RELEASE, KVZ_mod_text2D_release},
    {0, nullptr},
};

void KVZ_mod_text2D_init() {
    text2D_cur_bpp = d2d()->mode->bpp;
    if (!CreateFNTList()) kvzre->FatalError(2, "TEXT 2D: Error to Create FNT list");
    if (!CreateTextList()) kvzre->FatalError(2, "TEXT 2D: Error to Create TEXT2D list");
    load_sys_fnt();
    for (int g = 0; g < G_COUNT; g++)
        text_globals[g] = (int32_t *)(kvzre->globalData + kvzre->FindVariable(0, global_names[g]));
    writer_behaviour = 1;
    text2D_set_drawing_routines();
}

void KVZ_mod_text2D_frame() {
    __KVZDevice2D__ *d = d2d();
    screen_text_drop_stale();
    if (d->mode->bpp == 8 && d->force_sys_fnt && *d->force_sys_fnt) update_sys_fnt();
    if (texts_written == 0) return;
    __KVZDeviceSystem__ *sys = kvzre->deviceSystem;
    if (sys && sys->skipDraw && *sys->skipDraw) return;
    draw_texts();
}

void KVZ_mod_text2D_update() {
    __KVZDevice2D__ *d = d2d();
    int bpp = d->mode->bpp;
    if (bpp != text2D_cur_bpp) {
        text2D_cur_bpp = bpp;
        unload_sys_fnt();
        load_sys_fnt();
        if (ptxtmap_draw) {
            d->DeleteGFXSurface(ptxtmap_draw);
            ptxtmap_draw = d->CreateGFXSurface(1, 1, text2D_cur_bpp, 1);
            if (!ptxtmap_draw) kvz::report(100, "KVZ_mod_text2D internal", 0, 0);
        }
        // Rendered texts are of the old depth, which the blitter refuses to
        // mix with the new one: render every text again at its next drawing.
        for (int k = 0; text && k < max_text; k++)
            if (text[k].used) text[k].dirty = 1;
    }
    text2D_set_drawing_routines();
}

// Safe before or after the graphics module's release: the surfaces go
// back through kvz::delete_surface, which only forgets them once the
// graphics module (and every surface with it) is gone.
void KVZ_mod_text2D_release() {
    screen_text_release_all();
    for (int k = 0; text && k < max_text; k++) {
        __KVZText2D__ &t = text[k];
        if (!t.used) continue;
        kvz::delete_surface(t.blit.src);
        free(t.buffer);
        t.buffer = nullptr;
    }
    DeleteTextList();
    unload_sys_fnt();
    for (int k = 1; fnt && k < max_fnt; k++) fnt_free_glyphs(fnt[k]);
    DeleteFNTList();
    kvz::delete_surface(ptxtmap_draw);
}

}  // namespace

extern "C" KVZ_EXPORT const char *const KVZ_mod_text2D_MainLibraryDependencies[] = {"KVZ_mod_graphics2D", nullptr};

extern "C" KVZ_EXPORT int KVZ_mod_text2D_MainLibraryExports(__KVZRegistrar__ *registrar) {
    return kvz::register_module(registrar, int_constants, kvz::Globals{globals_text}, functions, hooks);
}
