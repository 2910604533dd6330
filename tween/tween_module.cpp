// Registration of the tween module: 32 constants, 97 function records and
// the frame and release hooks.
#include "tween.h"

// Describes the module to the script runtime through three static tables: named integer constants,
// function records and hooks. The list macro holds the bare function names once and is expanded to
// declare the handlers, whose addresses the function table then takes. The exported entry point at
// the end passes all three tables to the registration call. After that, control comes in through
// the function pointers in the records and through the frame and release hooks. A new script
// function needs both a declaration and a record, and the expected record count has to change with
// it.
#define TWEEN_FUNCTIONS(X)                                                                    \
    X(tween_delete) X(tween_new_SB) X(tween_new_B) X(tween_new_SW) X(tween_new_W)            \
    X(tween_new_I) X(tween_new_DW) X(tween_new_F) X(tween_is_playing) X(tween_pause)         \
    X(tween_play) X(tween_resume) X(tween_stop) X(tween_exists) X(tween_get_amplitude)       \
    X(tween_get_duration) X(tween_get_easing) X(tween_get_end) X(tween_get_loop)             \
    X(tween_get_loopcount) X(tween_get_overshoot) X(tween_get_period) X(tween_get_start)     \
    X(tween_get_status) X(tween_get_type) X(tween_set_amplitude) X(tween_set_duration)       \
    X(tween_set_easing) X(tween_set_end) X(tween_set_loop) X(tween_set_overshoot)            \
    X(tween_set_period) X(tween_set_start) X(tween_set_type) X(tweengroup_delete)            \
    X(tweengroup_new) X(tweengroup_attach_tween) X(tweengroup_attach_tween_SB)               \
    X(tweengroup_attach_tween_B) X(tweengroup_attach_tween_SW) X(tweengroup_attach_tween_W)  \
    X(tweengroup_attach_tween_I) X(tweengroup_attach_tween_DW) X(tweengroup_attach_tween_F)  \
    X(tweengroup_delete_tween) X(tweengroup_detach_tween) X(tweengroup_move_tween)           \
    X(tweengroup_is_playing) X(tweengroup_pause) X(tweengroup_play) X(tweengroup_resume)     \
    X(tweengroup_stop) X(tweengroup_exists) X(tweengroup_tween_exists)                       \
    X(tween_get_amplitude_TG) X(tween_get_duration_TG) X(tween_get_easing_TG)                \
    X(tween_get_end_TG) X(tween_get_overshoot_TG) X(tween_get_period_TG)                     \
    X(tween_get_start_TG) X(tween_get_type_TG) X(tweengroup_get_numtweens)                   \
    X(tweengroup_get_loop) X(tweengroup_get_loopcount) X(tweengroup_get_status)              \
    X(tweengroup_get_tweenplaying) X(tweengroup_get_type) X(tween_set_amplitude_TG)          \
    X(tween_set_easing_TG) X(tween_set_end_TG) X(tween_set_duration_TG)                      \
    X(tween_set_overshoot_TG) X(tween_set_period_TG) X(tween_set_start_TG)                   \
    X(tween_set_type_TG) X(tweengroup_set_loop) X(tweenlib_get_numtweens)                    \
    X(tweenlib_get_numtweengroups) X(tweenlib_get_tweensplaying)                             \
    X(tweenlib_get_tweengroupsplaying)

// The semicolon belongs to the macro because the list has only spaces between its entries. Each
// entry thus becomes a complete declaration.
#define TWEEN_DECLARE(name) TWEEN_SCRIPT_FN(name);
// This has to come before kFunctions, which takes the address of every handler. The two
// tween_interpolate handlers are not in the list, as they are plain functions rather than
// TWEEN_SCRIPT_FN ones; their declarations have to come from tween.h.
TWEEN_FUNCTIONS(TWEEN_DECLARE)
#undef TWEEN_DECLARE

static void KVZ_mod_tween_frame(void) { UpdateTweenGroups(); }
// Like the frame wrapper above, this is static and is reached only through its entry in kHooks.
static void KVZ_mod_tween_release(void) { Destroy(); }

// The values are part of the contract with the code that receives them, so they can't be
// renumbered here alone. The tween_type and tween_ease values are the row and column of the ease
// table: tween_type_back (8) with tween_ease_out (2) selects entry 8 * 5 + 2 = 42. The tween_move
// values are negative so that tweengroup_move_tween can tell them from positions, which start at
// 1. A zero such as all_tween is what tweengroup_delete_tween takes as the request to empty the
// group.
static const __KVZIntConstant__ kConstants[] = {
    {"all_tween", 0},
    {"all_tweengroup", 0},
    {"tween_loop_none", 0},
    {"tween_loop_infinite", -1},
    {"tween_paused", 0},
    {"tween_playing", 1},
    {"tween_stopped", 2},
    {"tween_autoplay", 1},
    {"tween_ease_none", 0},
    {"tween_ease_in", 1},
    {"tween_ease_out", 2},
    {"tween_ease_inout", 3},
    {"tween_ease_outin", 4},
    {"tween_type_linear", 0},
    {"tween_type_quad", 1},
    {"tween_type_cubic", 2},
    {"tween_type_quart", 3},
    {"tween_type_quint", 4},
    {"tween_type_sine", 5},
    {"tween_type_exp", 6},
    {"tween_type_circ", 7},
    {"tween_type_back", 8},
    {"tween_type_bounce", 9},
    {"tween_type_elastic", 10},
    {"tween_target_init_off", 0},
    {"tween_target_init_on", 1},
    {"tweengroup_type_parallel", 0},
    {"tweengroup_type_sequential", 1},
    {"tween_move_first", -1},
    {"tween_move_last", -2},
    {"tween_move_backward", -3},
    {"tween_move_forward", -4},
    {NULL, 0},
};

// Pastes the KVZ_ prefix onto the handler name. The script name sits in the signature string and
// is independent of it, so several signatures can lead to one handler and one script name to
// several handlers.
#define FN(sig, res, name) {sig, res, 0, KVZ_##name}

// Records with the same script name differ in their parameter lists. For example, tween_get_end(I)
// goes to the stand-alone handler and tween_get_end(I,I) to the _TG one. The tween_new and
// pointer-taking tweengroup_attach_tween forms come in pairs, with and without one more trailing
// integer, and both records of a pair share a handler. The letters must agree in number, order and
// type with what the handler pops: tweengroup_move_tween(I,I,I) matches its three int32_t values,
// and the nine-argument tween_interpolate ends in the three floats that KVZ_tween_interpolateEx
// pops first. Nothing in this table lets the compiler check that agreement.
static const __KVZFunction__ kFunctions[] = {
    FN("tween_delete(I)", "I", tween_delete),
    FN("tween_new(SBP,I,I,I,I,I,I,I)", "I", tween_new_SB),
    FN("tween_new(SBP,I,I,I,I,I,I,I,I)", "I", tween_new_SB),
    FN("tween_new(BP,I,I,I,I,I,I,I)", "I", tween_new_B),
    FN("tween_new(BP,I,I,I,I,I,I,I,I)", "I", tween_new_B),
    FN("tween_new(SWP,I,I,I,I,I,I,I)", "I", tween_new_SW),
    FN("tween_new(SWP,I,I,I,I,I,I,I,I)", "I", tween_new_SW),
    FN("tween_new(WP,I,I,I,I,I,I,I)", "I", tween_new_W),
    FN("tween_new(WP,I,I,I,I,I,I,I,I)", "I", tween_new_W),
    FN("tween_new(IP,I,I,I,I,I,I,I)", "I", tween_new_I),
    FN("tween_new(IP,I,I,I,I,I,I,I,I)", "I", tween_new_I),
    FN("tween_new(DWP,I,I,I,I,I,I,I)", "I", tween_new_DW),
    FN("tween_new(DWP,I,I,I,I,I,I,I,I)", "I", tween_new_DW),
    FN("tween_new(FP,F,F,I,I,I,I,I)", "I", tween_new_F),
    FN("tween_new(FP,F,F,I,I,I,I,I,I)", "I", tween_new_F),
    FN("tween_is_playing(I)", "I", tween_is_playing),
    FN("tween_pause(I)", "I", tween_pause),
    FN("tween_play(I)", "I", tween_play),
    FN("tween_resume(I)", "I", tween_resume),
    FN("tween_stop(I)", "I", tween_stop),
    FN("tween_exists(I)", "I", tween_exists),
    FN("tween_get_amplitude(I)", "F", tween_get_amplitude),
    FN("tween_get_duration(I)", "I", tween_get_duration),
    FN("tween_get_easing(I)", "I", tween_get_easing),
    FN("tween_get_end(I)", "F", tween_get_end),
    FN("tween_get_loop(I)", "I", tween_get_loop),
    FN("tween_get_loopcount(I)", "I", tween_get_loopcount),
    FN("tween_get_overshoot(I)", "F", tween_get_overshoot),
    FN("tween_get_period(I)", "F", tween_get_period),
    FN("tween_get_start(I)", "F", tween_get_start),
    FN("tween_get_status(I)", "I", tween_get_status),
    FN("tween_get_type(I)", "I", tween_get_type),
    FN("tween_set_amplitude(I,F)", "F", tween_set_amplitude),
    FN("tween_set_duration(I,I)", "I", tween_set_duration),
    FN("tween_set_easing(I,I)", "I", tween_set_easing),
    FN("tween_set_end(I,F)", "F", tween_set_end),
    FN("tween_set_loop(I,I)", "I", tween_set_loop),
    FN("tween_set_overshoot(I,F)", "F", tween_set_overshoot),
    FN("tween_set_period(I,F)", "F", tween_set_period),
    FN("tween_set_start(I,F)", "F", tween_set_start),
    FN("tween_set_type(I,I)", "I", tween_set_type),
    FN("tweengroup_delete(I)", "I", tweengroup_delete),
    FN("tweengroup_new(I)", "I", tweengroup_new),
    FN("tweengroup_attach_tween(I,I)", "I", tweengroup_attach_tween),
    FN("tweengroup_attach_tween(I,SBP,I,I,I,I,I)", "I", tweengroup_attach_tween_SB),
    FN("tweengroup_attach_tween(I,SBP,I,I,I,I,I,I)", "I", tweengroup_attach_tween_SB),
    FN("tweengroup_attach_tween(I,BP,I,I,I,I,I)", "I", tweengroup_attach_tween_B),
    FN("tweengroup_attach_tween(I,BP,I,I,I,I,I,I)", "I", tweengroup_attach_tween_B),
    FN("tweengroup_attach_tween(I,SWP,I,I,I,I,I)", "I", tweengroup_attach_tween_SW),
    FN("tweengroup_attach_tween(I,SWP,I,I,I,I,I,I)", "I", tweengroup_attach_tween_SW),
    FN("tweengroup_attach_tween(I,WP,I,I,I,I,I)", "I", tweengroup_attach_tween_W),
    FN("tweengroup_attach_tween(I,WP,I,I,I,I,I,I)", "I", tweengroup_attach_tween_W),
    FN("tweengroup_attach_tween(I,IP,I,I,I,I,I)", "I", tweengroup_attach_tween_I),
    FN("tweengroup_attach_tween(I,IP,I,I,I,I,I,I)", "I", tweengroup_attach_tween_I),
    FN("tweengroup_attach_tween(I,DWP,I,I,I,I,I)", "I", tweengroup_attach_tween_DW),
    FN("tweengroup_attach_tween(I,DWP,I,I,I,I,I,I)", "I", tweengroup_attach_tween_DW),
    FN("tweengroup_attach_tween(I,FP,F,F,I,I,I)", "I", tweengroup_attach_tween_F),
    FN("tweengroup_attach_tween(I,FP,F,F,I,I,I,I)", "I", tweengroup_attach_tween_F),
    FN("tweengroup_delete_tween(I,I)", "I", tweengroup_delete_tween),
    FN("tweengroup_detach_tween(I,I)", "I", tweengroup_detach_tween),
    FN("tweengroup_move_tween(I,I,I)", "I", tweengroup_move_tween),
    FN("tweengroup_is_playing(I)", "I", tweengroup_is_playing),
    FN("tweengroup_pause(I)", "I", tweengroup_pause),
    FN("tweengroup_play(I)", "I", tweengroup_play),
    FN("tweengroup_resume(I)", "I", tweengroup_resume),
    FN("tweengroup_stop(I)", "I", tweengroup_stop),
    FN("tweengroup_exists(I)", "I", tweengroup_exists),
    FN("tweengroup_tween_exists(I,I)", "I", tweengroup_tween_exists),
    FN("tween_get_amplitude(I,I)", "F", tween_get_amplitude_TG),
    FN("tween_get_duration(I,I)", "I", tween_get_duration_TG),
    FN("tween_get_easing(I,I)", "I", tween_get_easing_TG),
    FN("tween_get_end(I,I)", "F", tween_get_end_TG),
    FN("tween_get_overshoot(I,I)", "F", tween_get_overshoot_TG),
    FN("tween_get_period(I,I)", "F", tween_get_period_TG),
    FN("tween_get_start(I,I)", "F", tween_get_start_TG),
    FN("tween_get_type(I,I)", "I", tween_get_type_TG),
    FN("tweengroup_get_numtweens(I)", "I", tweengroup_get_numtweens),
    FN("tweengroup_get_loop(I)", "I", tweengroup_get_loop),
    FN("tweengroup_get_loopcount(I)", "I", tweengroup_get_loopcount),
    FN("tweengroup_get_status(I)", "I", tweengroup_get_status),
    FN("tweengroup_get_tweenplaying(I)", "I", tweengroup_get_tweenplaying),
    FN("tweengroup_get_type(I)", "I", tweengroup_get_type),
    FN("tween_set_amplitude(I,I,F)", "F", tween_set_amplitude_TG),
    FN("tween_set_easing(I,I,I)", "I", tween_set_easing_TG),
    FN("tween_set_end(I,I,F)", "F", tween_set_end_TG),
    FN("tween_set_duration(I,I,I)", "I", tween_set_duration_TG),
    FN("tween_set_overshoot(I,I,F)", "F", tween_set_overshoot_TG),
    FN("tween_set_period(I,I,F)", "F", tween_set_period_TG),
    FN("tween_set_start(I,I,F)", "F", tween_set_start_TG),
    FN("tween_set_type(I,I,I)", "I", tween_set_type_TG),
    FN("tweengroup_set_loop(I,I)", "I", tweengroup_set_loop),
    FN("tween_interpolate(F,F,F,F,I,I)", "F", tween_interpolate),
    FN("tween_interpolate(F,F,F,F,I,I,F,F,F)", "F", tween_interpolateEx),
    FN("tweenlib_get_numtweens()", "I", tweenlib_get_numtweens),
    FN("tweenlib_get_numtweengroups()", "I", tweenlib_get_numtweengroups),
    FN("tweenlib_get_tweensplaying()", "I", tweenlib_get_tweensplaying),
    FN("tweenlib_get_tweengroupsplaying()", "I", tweenlib_get_tweengroupsplaying),
    {NULL, NULL, 0, NULL},
};

#undef FN

// The extra 1 is the closing record with the NULL name. The check stops the build when a constant
// is added or dropped without updating the number.
static_assert(sizeof(kConstants) / sizeof(kConstants[0]) == 32 + 1, "32 constants");
// The 97 records are made up of 81 handlers from the list, 2 for tween_interpolate, and 14 second
// records for the optional last argument: 7 pointer types each for tween_new and
// tweengroup_attach_tween. The closing record is again counted apart.
static_assert(sizeof(kFunctions) / sizeof(kFunctions[0]) == 97 + 1, "97 function records");

// Ties each hook identifier to its wrapper. As in the other two tables, a record of zero and NULL
// closes the list and has to stay last.
static const __KVZHook__ kHooks[] = {
    {KVZ_HOOK_FRAME, KVZ_mod_tween_frame},
    {KVZ_HOOK_RELEASE, KVZ_mod_tween_release},
    {0, NULL},
};

// The C linkage keeps the exported name free of C++ mangling, so it can be looked up by this exact
// name. The tables handed over have static storage and stay valid after the call returns. The
// result of the registration is passed back to the caller unchanged.
extern "C" KVZ_EXPORT int KVZ_mod_tween_MainLibraryExports(__KVZRegistrar__ *registrar) {
    return kvz::register_module(registrar, kConstants, kFunctions, kHooks);
}
