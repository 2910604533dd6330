// The release hooks in the orders a host may run them.  The graphics
// module's release frees every surface with the device; its clients hold
// surfaces, buffers and records of their own (texts, fonts, an animation,
// scroll windows, mode 7 views, the mouse pointer, path grids) and must
// release them whether the graphics module went before them or after.
// Then the program starts again in the same process and shuts down once
// more.  The sanitizer build reports any access to what is gone, and any
// leak.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../flic/tests/flic_writer.h"
#include "kvz_graphics.h"
#include "kvz_host.h"

namespace {

const std::vector<std::string> kLoadOrder = {"graphics2D", "text2D",  "flic",      "scroll2D",
                                             "mode72D",    "input",   "pathfind2D"};

class ReleaseOrder : public ::testing::Test {
  protected:
    kvz::Host h;
    std::string fli_name;

    void SetUp() override {
        for (const std::string &m : kLoadOrder) ASSERT_TRUE(h.load(m)) << h.last_error();
        h.init();
        ASSERT_TRUE(h.fatals.empty());
        FlicWriter w(0xAF11, 16, 8);
        for (int f = 0; f < 3; f++) w.Frame({CopyChunk(Bytes(16 * 8, (uint8_t)(f + 1)))});
        fli_name = "release_order.fli";
        WriteFile(fli_name, w.Finish());
    }
    void TearDown() override { remove(fli_name.c_str()); }

    __KVZDevice2D__ *d2d() { return (__KVZDevice2D__ *)h.runtime()->device2D; }
    int ci(const std::string &sig, const std::vector<kvz::Arg> &args = {}) {
        kvz::Result r = h.call(sig, args);
        EXPECT_TRUE(r.found) << sig;
        return r.i;
    }

    // Every client module given something to hold, in an 8-bit mode (the
    // animation's), then a few frames drawn.
    void hold_something_everywhere() {
        __KVZDevice2D__ *d = d2d();
        ASSERT_NE(d, nullptr);
        ASSERT_EQ(d->mode->bpp, 8);
        __KVZSurface2D__ *s = d->CreateGFXSurface(64, 64, 8, 1);
        ASSERT_NE(s, nullptr);
        const int g = d->GetMAPCode(0);
        ASSERT_EQ(d->RecMAPCode(0, g, s), 1);
        for (int i = 0; i < 64 * 64; i++) ((uint8_t *)s->data)[i] = (uint8_t)(1 + i % 7);

        EXPECT_GE(ci("write(I,I,I,I,S)", {0, 10, 10, 0, "system font"}), 1);
        const int font = ci("fnt_clone(I)", {0});
        EXPECT_GE(font, 1);
        EXPECT_GE(ci("write(I,I,I,I,S)", {font, 10, 30, 0, "a font of its own"}), 1);
        EXPECT_EQ(ci("start_fli(S,I,I)", {fli_name, 0, 0}), 3);
        EXPECT_EQ(ci("scroll_start(I,I,I,I,I,I)", {0, 0, g, 0, 0, 0}), 0);
        EXPECT_EQ(ci("mode7_start(I,I,I,I,I,I)", {0, 0, g, 0, 0, 0}), 0);
        h.global_int("mouse.graph") = g;
        int32_t points[64];
        EXPECT_GE(ci("path_find(I,I,I,I,I,I,I,I,VP,I)", {0, 0, g, 1, 2, 2, 40, 40, (const void *)points,
                                                          (int)sizeof points}),
                  0);
        EXPECT_EQ(ci("frame_fli()"), 1);
        h.frames(3);
        EXPECT_TRUE(h.fatals.empty());
    }

    void release_in(const std::vector<std::string> &order) {
        for (const std::string &m : order) {
            SCOPED_TRACE(m);
            ASSERT_TRUE(h.release(m));
            EXPECT_FALSE(h.last_hook_ended);
        }
        EXPECT_EQ(h.runtime()->device2D, nullptr);
    }
};

// Orders of the releases: the graphics module first (the load order), last
// (the reverse), and between its clients.
const std::vector<std::vector<std::string>> kOrders = {
    kLoadOrder,
    {"pathfind2D", "input", "mode72D", "scroll2D", "flic", "text2D", "graphics2D"},
    {"text2D", "scroll2D", "graphics2D", "flic", "pathfind2D", "mode72D", "input"},
};

class ReleaseOrders : public ReleaseOrder, public ::testing::WithParamInterface<size_t> {};

TEST_P(ReleaseOrders, EveryModuleReleasesWhatItHoldsAndStartsAgain) {
    hold_something_everywhere();
    release_in(kOrders[GetParam()]);
    // The program starts again in the same process and runs as before.
    h.restart();
    ASSERT_TRUE(h.fatals.empty());
    hold_something_everywhere();
    release_in(kOrders[(GetParam() + 1) % kOrders.size()]);
}

INSTANTIATE_TEST_SUITE_P(Orders, ReleaseOrders, ::testing::Range<size_t>(0, kOrders.size()));

}  // namespace
