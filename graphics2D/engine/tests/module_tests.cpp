// The graphics module as the host loads it: registration, start-up with
// the dummy video driver, and the device2D table other modules use.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "kvz_graphics.h"
#include "kvz_host.h"

namespace {

// The tables themselves: registration_table_tests.cpp.
TEST(GraphicsModule, RegistersItsFrameExactly) {
    kvz::Host host;
    ASSERT_TRUE(host.load("graphics2D")) << host.last_error();
    const kvz::ModuleInfo *m = host.module("graphics2D");
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->export_result, 1);
    EXPECT_EQ(m->slots_called, (std::vector<int>{0, 16, 20, 24, 28, 32, 36}));
    EXPECT_TRUE(m->has_priority);
    EXPECT_EQ(m->priority, 32768);
    EXPECT_TRUE(m->dependencies.empty());
    std::vector<int> hook_ids;
    for (auto &h : m->hooks) hook_ids.push_back(h.first);
    EXPECT_EQ(hook_ids, (std::vector<int>{1, 2, 4}));

    // The declared data as the host laid it out.
    EXPECT_EQ(host.global_int("dump_type"), 1);
    EXPECT_EQ(host.global_int("restore_type"), 1);
    EXPECT_EQ(host.global_int("draw_z"), -255);
    EXPECT_EQ(host.global_int("draw_visible"), 1);
    const kvz::Variable *vm = host.variable(0, "video_modes");
    ASSERT_NE(vm, nullptr);
    EXPECT_EQ(vm->count, 64);
    const struct {
        const char *name;
        int offset, value;
    } locals[] = {{"file", 108, 0},     {"graph", 112, 0},  {"xgraph", 116, 0},  {"x", 120, 0},
                  {"visible", 132, 1},  {"region", 136, 0}, {"angle", 156, 0},   {"size", 160, 100},
                  {"size_x", 164, 100}, {"size_y", 168, 100}, {"flags", 180, 0}, {"alpha", 184, 255},
                  {"fxintensity", 196, 0}};
    __KVZProcess__ *p = host.spawn();
    for (auto &l : locals) {
        EXPECT_EQ(host.find_variable(1, l.name), l.offset) << l.name;
        EXPECT_EQ(host.local_int(p, l.name), l.value) << l.name;
    }
    EXPECT_EQ(p->size, 100);
    EXPECT_EQ(p->alpha, 255);
}

TEST(GraphicsModule, StartsInAWindowAndPublishesDevice2D) {
    kvz::Host host;
    ASSERT_TRUE(host.load("graphics2D")) << host.last_error();
    host.init();
    ASSERT_TRUE(host.fatals.empty()) << host.fatals[0].text;
    auto *d = (__KVZDevice2D__ *)host.runtime()->device2D;
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->mode->width, 320);
    EXPECT_EQ(d->mode->height, 200);
    EXPECT_EQ(d->mode->bpp, 8);
    EXPECT_EQ(d->mode->type, 1);
    EXPECT_EQ(d->mode->bufferbehaviour, 1024);
    ASSERT_NE(d->screen, nullptr);
    ASSERT_NE(d->ground, nullptr);
    EXPECT_EQ(d->screen->width, 320);
    EXPECT_EQ(d->regions[0].x1, 319);
    EXPECT_EQ(d->regions[0].y1, 199);
    EXPECT_EQ(d->regions[1].x0, -1);
    EXPECT_EQ(d->GetMaxREGION(), 32);
    EXPECT_EQ(d->GetMaxFPG(), 4);
    EXPECT_EQ(d->GetMaxMAP(), 1256);
#if defined(_WIN32)
    EXPECT_EQ(*d->rendering2D_type, 2);  // MMX: every processor this build runs on has it
#else
    EXPECT_EQ(*d->rendering2D_type, 1);
#endif
    EXPECT_EQ(d->set_rgb, nullptr);  // 8 bits
    EXPECT_EQ(d->find_color(0, 0, 0), 240);
    EXPECT_EQ(host.global_int("fading"), 1);  // the first frames fade in

    // Other modules create surfaces and graphs through the table.
    __KVZSurface2D__ *s = d->CreateGFXSurface(16, 8, 8, 1);
    ASSERT_NE(s, nullptr);
    int code = d->GetMAPCode(0);
    EXPECT_EQ(code, 1000);
    EXPECT_EQ(d->RecMAPCode(0, code, s), 1);
    EXPECT_EQ(d->GetMAP(0, 1000)->surface, s);
    EXPECT_EQ(d->GetMAPCode(0), 1001);
    EXPECT_EQ(d->RecMAPCode(0, 999, s), 0);
    EXPECT_EQ(d->RecMAPCode(1, 1001, s), 0);
    EXPECT_EQ(d->RecMAPCode(0, 1001, nullptr), 0);
    EXPECT_EQ(d->GetMAP(0, 1256), nullptr);
    EXPECT_EQ(d->GetMAP(2, 5), nullptr);  // library 2 not in use
    EXPECT_NE(d->GetMAP(0, 0), nullptr);
    EXPECT_EQ(d->GetFPG(4), nullptr);

    // Blit lists: "GRAPHICS2D" is list 0.
    EXPECT_EQ(d->UseBlitList(0), 1);
    EXPECT_STREQ(d->GetPtrBlitList()->name, "GRAPHICS2D");
    EXPECT_EQ(d->UseBlitList(1), 0);
    EXPECT_EQ(d->CreateBlitList("SCROLL2D", 256, 256), 1);
    EXPECT_EQ(d->UseBlitList(0), 1);

    host.frames(3);
    EXPECT_TRUE(host.fatals.empty());
    host.shutdown();
    EXPECT_TRUE(host.fatals.empty());
}

#if !defined(_WIN32)  // SDL's dummy driver
TEST(GraphicsModule, FollowsTheHostsFullScreenFlagWithoutTheDummyListingModes) {
    // The dummy driver lists no full-screen modes: a full-screen start is a
    // critical video error, shown with the program name.
    kvz::Host host;
    host.full_screen = 1;
    host.program_name = "demo";
    ASSERT_TRUE(host.load("graphics2D")) << host.last_error();
    host.init();
    ASSERT_EQ(host.exit_programs, (std::vector<int>{1}));
    ASSERT_FALSE(host.messages.empty());
    EXPECT_EQ(host.messages[0].first, "SetMode (FULLSCREEN)");
    EXPECT_EQ(host.messages[0].second, "demo: Critical Error");
}
#endif

}  // namespace

namespace {

// A process drawn by the module as the host loads it: its graph comes
// from the graph store through device2D, the picture is read back from the
// screen surface.
TEST(GraphicsModule, DrawsProcessesEveryFrame) {
    kvz::Host host;
    ASSERT_TRUE(host.load("graphics2D")) << host.last_error();
    host.init();
    auto *d = (__KVZDevice2D__ *)host.runtime()->device2D;
    ASSERT_NE(d, nullptr);
    ASSERT_NE(d->Blit, nullptr);
    __KVZSurface2D__ *g = d->CreateGFXSurface(3, 3, 8, 1);
    memset(g->data, 40, (size_t)g->size);
    int code = d->GetMAPCode(0);
    ASSERT_EQ(d->RecMAPCode(0, code, g), 1);
    __KVZProcess__ *p = host.spawn();
    p->graph = code;
    p->x = 100;
    p->y = 50;
    host.frame();
    const uint8_t *px = (const uint8_t *)d->screen->data;
    EXPECT_EQ(px[49 * 320 + 99], 40);
    EXPECT_EQ(px[51 * 320 + 101], 40);
    EXPECT_EQ(px[49 * 320 + 98], 0);
    EXPECT_EQ(p->box_x0, 99);
    EXPECT_EQ(p->box_y1, 51);
    p->visible = 0;
    host.frame();
    EXPECT_EQ(px[49 * 320 + 99], 0);
    EXPECT_TRUE(host.fatals.empty());
}

}  // namespace
