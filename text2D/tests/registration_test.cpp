// What the module registers with the host: constants, globals, the 98
// function records and the hooks, checked against the published list.
#include <map>
#include <set>

#include "text_fixture.h"

namespace {

const char *const kSignatures[] = {
    "load_fnt(S)", "unload_fnt(I)", "fnt_clone(I)", "fnt_convert_palette(I,IP,I)", "fnt_get_memoryusage(I)",
    "fnt_get_strheight(I,S)", "fnt_get_strwidth(I,S)", "fnt_load(S)", "fnt_load(S,S)", "fnt_set_color(I,I,I,I)",
    "fnt_set_colour(I,I,I,I)", "fnt_unload(I)", "write(I,I,I,I,S)", "write(I,I,I,I,S,I)", "write(I,I,I,I,SBP)",
    "write(I,I,I,I,SBP,I)", "write(I,I,I,I,BP)", "write(I,I,I,I,BP,I)", "write(I,I,I,I,SWP)",
    "write(I,I,I,I,SWP,I)", "write(I,I,I,I,WP)", "write(I,I,I,I,WP,I)", "write(I,I,I,I,IP)",
    "write(I,I,I,I,IP,I)", "write(I,I,I,I,DWP)", "write(I,I,I,I,DWP,I)", "write(I,I,I,I,FP)",
    "write(I,I,I,I,FP,I)", "write(I,I,I,I,FP,I,I)", "write(I,I,I,I,DP)", "write(I,I,I,I,DP,I)",
    "write(I,I,I,I,DP,I,I)", "write(I,I,I,I,VP)", "write(I,I,I,I,VP,I)", "write_in_map(I,V,I)",
    "write_int(I,I,I,I,VP)", "writer_get_behaviour()", "writer_set_behaviour(I)", "delete_text(I)",
    "move_text(I,I,I)", "text_delete(I)", "text_exists(I)", "text_fix(I,I)", "text_get_align(I)",
    "text_get_alpha(I)", "text_get_angle(I)", "text_get_destination(I,IP,IP)", "text_get_flags(I)",
    "text_get_fnt(I)", "text_get_fx(I,IP,IP,IP)", "text_get_height(I)", "text_get_pos(I,IP,IP)",
    "text_get_region(I)", "text_get_shear(I,IP,IP)", "text_get_size(I,IP,IP)", "text_get_tfmorder(I)",
    "text_get_type(I)", "text_get_value(I)", "text_get_visible(I)", "text_get_width(I)", "text_get_x(I)",
    "text_get_y(I)", "text_get_z(I)", "text_is_fixed(I)", "text_is_locked(I)", "text_lock(I)",
    "text_move(I,I,I)", "text_set_alpha(I,I)", "text_set_angle(I,I)", "text_set_color(I,I,I)",
    "text_set_colour(I,I,I)", "text_set_destination(I,I,I)", "text_set_flags(I,I)", "text_set_fx(I,I)",
    "text_set_fx(I,I,I,I)", "text_set_region(I,I)", "text_set_shear(I,I,I)", "text_set_size(I,I,I)",
    "text_set_tfmorder(I,I)", "text_set_visible(I,I)", "text_set_z(I,I)", "text_unlock(I)",
    "map_put_text(I,S,I,I,I,I,I)", "map_put_text(I,S,I,I,I,I,I,I,I,I,I,I,I,I,I,I,I)",
    "map_put_text(I,S,I,I,I,I,I,I,I,I,I,I,I,I,I,I,I,I,I)", "ground_put_text(I,S,I,I,I)",
    "ground_put_text(I,S,I,I,I,I,I,I,I,I,I,I,I,I,I)", "ground_put_text(I,S,I,I,I,I,I,I,I,I,I,I,I,I,I,I,I)",
    "screen_draw_text(I,S,I,I,I,I)", "screen_draw_text(I,S,I,I,I,I,I,I,I)",
    "screen_draw_text(I,S,I,I,I,I,I,I,I,I,I,I)", "screen_draw_text(I,S,I,I,I,I,I,I,I,I,I,I,I,I)",
    "screen_draw_text(I,S,I,I,I,I,I,I,I,I,I,I,I,I,I,I)", "screen_draw_text(I,S,I,I,I,I,I,I,I,I,I,I,I,I,I,I,I,I)",
    "textlib_get_fntsloaded()", "textlib_get_textsfixed()", "textlib_get_textslocked()",
    "textlib_get_textswritten()",
};

// Records that run one implementation.
const std::vector<std::vector<const char *>> kShared = {
    {"load_fnt(S)", "fnt_load(S)", "fnt_load(S,S)"},
    {"unload_fnt(I)", "fnt_unload(I)"},
    {"fnt_set_color(I,I,I,I)", "fnt_set_colour(I,I,I,I)"},
    {"delete_text(I)", "text_delete(I)"},
    {"move_text(I,I,I)", "text_move(I,I,I)"},
    {"text_set_color(I,I,I)", "text_set_colour(I,I,I)"},
    {"write(I,I,I,I,S)", "write(I,I,I,I,S,I)"},
    {"write(I,I,I,I,IP)", "write(I,I,I,I,IP,I)", "write_int(I,I,I,I,VP)"},
    {"write(I,I,I,I,FP)", "write(I,I,I,I,FP,I)", "write(I,I,I,I,FP,I,I)"},
    {"write(I,I,I,I,DP)", "write(I,I,I,I,DP,I)", "write(I,I,I,I,DP,I,I)"},
    {"write(I,I,I,I,VP)", "write(I,I,I,I,VP,I)"},
    {"map_put_text(I,S,I,I,I,I,I)", "map_put_text(I,S,I,I,I,I,I,I,I,I,I,I,I,I,I,I,I)",
     "map_put_text(I,S,I,I,I,I,I,I,I,I,I,I,I,I,I,I,I,I,I)"},
};

const char kGlobals[] =
    "int text_z                 = -256;int text_angle             = 0;int text_size_x            = 100;"
    "int text_size_y            = 100;int text_shear_x           = 0;int text_shear_y           = 0;"
    "int text_tfmorder          = 0;int text_flags             = 0;int text_region            = 0;"
    "int text_fxmode            = 0;int text_fxcolor           = 0;int text_fxintensity       = 0;"
    "int text_alpha             = 255;int text_destination_file  = 0;int text_destination_graph = 0;"
    "int text_visible           = 1;";

}  // namespace

TEST_F(TextTest, RegistersTheWholeTableInOrder) {
    const kvz::ModuleInfo *m = h.module("text2D");
    ASSERT_NE(m, nullptr);
    ASSERT_EQ(m->functions.size(), sizeof kSignatures / sizeof kSignatures[0]);
    ASSERT_EQ(m->functions.size(), 98u);
    std::map<std::string, KVZScriptFn> fn;
    std::set<KVZScriptFn> distinct;
    for (size_t k = 0; k < m->functions.size(); k++) {
        const kvz::FunctionRecord &r = m->functions[k];
        EXPECT_EQ(r.signature, kSignatures[k]) << k;
        std::string want_result = r.signature == "fnt_get_memoryusage(I)" ? "DW"
                                  : r.signature == "text_get_value(I)"   ? "S"
                                                                         : "I";
        EXPECT_EQ(r.result, want_result) << r.signature;
        bool loader = r.name == "load_fnt" || r.name == "fnt_load";
        EXPECT_EQ(r.flags, loader ? KVZ_FN_SLOW : 0) << r.signature;
        ASSERT_NE(r.function, nullptr) << r.signature;
        fn[r.signature] = r.function;
        distinct.insert(r.function);
    }
    for (const auto &group : kShared)
        for (const char *s : group) EXPECT_EQ(fn[s], fn[group[0]]) << s;
    // The typed writes each have their own implementation.
    std::set<KVZScriptFn> writes;
    for (const char *s : {"write(I,I,I,I,S)", "write(I,I,I,I,SBP)", "write(I,I,I,I,BP)", "write(I,I,I,I,SWP)",
                          "write(I,I,I,I,WP)", "write(I,I,I,I,IP)", "write(I,I,I,I,DWP)", "write(I,I,I,I,FP)",
                          "write(I,I,I,I,DP)", "write(I,I,I,I,VP)"})
        writes.insert(fn[s]);
    EXPECT_EQ(writes.size(), 10u);
}

TEST_F(TextTest, RegistersConstantsGlobalsHooksAndDependency) {
    const kvz::ModuleInfo *m = h.module("text2D");
    ASSERT_NE(m, nullptr);
    const std::vector<std::pair<std::string, int32_t>> constants = {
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
    };
    EXPECT_EQ(m->int_constants, constants);
    EXPECT_TRUE(m->float_constants.empty());
    EXPECT_TRUE(m->double_constants.empty());
    EXPECT_EQ(m->globals, kGlobals);
    EXPECT_TRUE(m->types.empty());
    EXPECT_TRUE(m->locals.empty());
    EXPECT_FALSE(m->has_priority);
    // Registrar slots in order: int constants, globals, functions, hooks, runtime.
    EXPECT_EQ(m->slots_called, (std::vector<int>{0, 16, 24, 28, 36}));
    ASSERT_EQ(m->hooks.size(), 4u);
    for (int k = 0; k < 4; k++) {
        EXPECT_EQ(m->hooks[k].first, k + 1);
        EXPECT_NE(m->hooks[k].second, nullptr);
    }
    EXPECT_EQ(m->dependencies, std::vector<std::string>{"KVZ_mod_graphics2D"});
    EXPECT_EQ(m->export_result, 1);
    // The globals start at their declared values.
    EXPECT_EQ(h.global_int("text_z"), -256);
    EXPECT_EQ(h.global_int("text_alpha"), 255);
    EXPECT_EQ(h.global_int("text_size_y"), 100);
    EXPECT_EQ(h.global_int("text_visible"), 1);
}
