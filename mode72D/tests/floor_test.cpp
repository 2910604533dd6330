// Every floor renderer, keyed and unkeyed, simple and tiled, with every fog
// curve, against the per-pixel model on small floors.
#include "mode7_fixture.h"

namespace {

struct FloorCase {
    int bpp;
    bool complex;
    bool region;
};

class Mode7Floor : public Mode7Test, public ::testing::WithParamInterface<FloorCase> {
  protected:
    __KVZProcess__ *cam = nullptr;

    void randomize(m7ref::Fields &f) {
        static const int heights[] = {-40, -9, 0, 3, 16, 32, 77};
        static const int focuses[] = {40, 256, 900};
        static const float densities[] = {-0.5f, 0.0f, 0.25f, 0.5f, 1.0f, 1.7f};
        cam->x = -10 + (int)(rng() % 36);
        cam->y = -10 + (int)(rng() % 31);
        cam->angle = -400000 + (int)(rng() % 1200000);
        cam->resolution = rng() % 4 == 0 ? 2 : 0;
        f.distance = -10 + (int)(rng() % 41);
        f.height = heights[rng() % 7];
        f.horizon = -5 + (int)(rng() % 51);
        f.focus = focuses[rng() % 3];
        f.flags = rng() % 2 ? 8 : 0;
        uint32_t colors[] = {0, (uint32_t)rng(), 0x10000, 0x100};
        f.color = (int32_t)colors[rng() % 4];
        f.fog = -3 + (int)(rng() % 16);
        f.fogcolor = (int32_t)rng();
        f.fogdensity = densities[rng() % 6];
    }

    // Draws the view once and compares the whole destination with the model.
    void check_view(int n, const m7ref::Graph &floor, const m7ref::Graph *outer, int vx, int vy, int vw, int vh,
                    const char *what) {
        m7ref::Fields &f = m7(n);
        m7ref::Eye e = m7ref::eye(cam->x, cam->y, cam->resolution, cam->angle, f.distance);
        fill_random(d->screen);
        std::vector<uint32_t> want = pixels(d->screen);
        m7ref::draw_floor(want, d->screen->width, d->mode->bpp, f, e, vx, vy, vw, vh, floor, outer,
                          d->mode->bpp > 8);
        ASSERT_EQ(blit_view(n), 1);
        std::vector<uint32_t> got = pixels(d->screen);
        for (size_t k = 0; k < got.size(); k++)
            ASSERT_EQ(got[k], want[k]) << what << ": pixel " << k % d->screen->width << "," << k / d->screen->width
                                       << " angle " << cam->angle << " height " << f.height << " horizon "
                                       << f.horizon << " flags " << f.flags << " color " << f.color << " fog "
                                       << f.fog << " density " << f.fogdensity;
    }
};

}  // namespace

TEST_P(Mode7Floor, MatchesThePerPixelModel) {
    const FloorCase c = GetParam();
    set_mode(c.bpp);
    m7ref::Graph floor, outer;
    int g1 = new_graph(13, 9, &floor);
    int g2 = new_graph(8, 4, &outer);
    ASSERT_EQ(call_i("region_define(I,I,I,I,I)", {1, 5, 3, 50, 40}), 1);
    ASSERT_EQ(start(0, g1, c.complex ? g2 : 0, c.region ? 1 : -1, 0), 0);
    cam = camera(0, 0);
    m7(0).camera = (int32_t)(intptr_t)cam;
    for (int round = 0; round < 150; round++) {
        randomize(m7(0));
        if (round < 18) m7(0).fog = round / 2, m7(0).fogdensity = 0.5f;  // every curve, keyed and not
        if (round < 18) m7(0).flags = round % 2 ? 8 : 0;
        if (c.region) check_view(0, floor, c.complex ? &outer : nullptr, 5, 3, 50, 40, "region view");
        else check_view(0, floor, c.complex ? &outer : nullptr, 0, 0, 64, 48, "whole view");
        if (HasFatalFailure()) return;
    }
    EXPECT_TRUE(h.errors.empty());
}

INSTANTIATE_TEST_SUITE_P(AllRenderers, Mode7Floor,
                         ::testing::Values(FloorCase{8, false, false}, FloorCase{8, true, true},
                                           FloorCase{16, false, false}, FloorCase{16, true, false},
                                           FloorCase{16, false, true}, FloorCase{32, false, false},
                                           FloorCase{32, true, false}, FloorCase{32, true, true}),
                         [](const ::testing::TestParamInfo<FloorCase> &i) {
                             return std::to_string(i.param.bpp) + (i.param.complex ? "Complex" : "Simple") +
                                    (i.param.region ? "Region" : "Whole");
                         });

TEST_F(Mode7Floor, GraphChoiceAtStart) {
    set_mode(32);
    m7ref::Graph outer, odd;
    int g2 = new_graph(8, 4, &outer);
    int g3 = new_graph(100, 64, &odd);
    cam = camera(3, 2);
    m7(0).camera = (int32_t)(intptr_t)cam;
    // A missing floor graph: the outer graph becomes the floor, with the
    // plain colour around it.
    ASSERT_EQ(start(0, g3 + 1, g2), 0);
    for (int round = 0; round < 20; round++) {
        randomize(m7(0));
        check_view(0, outer, nullptr, 0, 0, 64, 48, "outer as floor");
        if (HasFatalFailure()) return;
    }
    // An outer graph whose width is no power of two is ignored.
    ASSERT_EQ(start(0, g2, g3), 0);
    for (int round = 0; round < 20; round++) {
        randomize(m7(0));
        check_view(0, outer, nullptr, 0, 0, 64, 48, "odd outer");
        if (HasFatalFailure()) return;
    }
}

TEST_F(Mode7Floor, GraphsOfAnotherDepthAreNotDrawn) {
    set_mode(16);
    int g1 = new_graph(13, 9);
    int g8 = -1;
    {
        __KVZSurface2D__ *s = d->CreateGFXSurface(8, 4, 8, 1);
        g8 = d->GetMAPCode(0);
        ASSERT_EQ(d->RecMAPCode(0, g8, s), 1);
    }
    cam = camera(3, 2);
    m7(0).camera = (int32_t)(intptr_t)cam;
    // An 8-bit floor under a 16-bit mode, and an 8-bit outer graph: not drawn.
    ASSERT_EQ(start(0, g8), 0);
    fill_random(d->screen);
    std::vector<uint32_t> before = pixels(d->screen);
    EXPECT_EQ(blit_view(0), 0);
    ASSERT_EQ(start(0, g1, g8), 0);
    EXPECT_EQ(blit_view(0), 0);
    EXPECT_EQ(pixels(d->screen), before);
    // After a change to 32 bits the 16-bit floor is not drawn either.
    ASSERT_EQ(start(0, g1), 0);
    EXPECT_EQ(blit_view(0), 1);
    set_mode(32);
    ASSERT_EQ(start(0, g1), 0);
    fill_random(d->screen);
    before = pixels(d->screen);
    EXPECT_EQ(blit_view(0), 0);
    EXPECT_EQ(pixels(d->screen), before);
    // A destination graph of another depth is not drawn into.
    int g32 = new_graph(13, 9);
    ASSERT_EQ(call_i("mode7_set_destination(I,I,I,I)", {0, 0, g1, -1}), 1);
    ASSERT_EQ(start(0, g32), 0);
    EXPECT_EQ(blit_view(0), 0);
}

TEST_F(Mode7Floor, FogFollowsTheDepthAcrossModeChanges) {
    // The blend table is made for each depth the first time a mode of that
    // depth is set, so fog works in 32 bits after 16 bits and back.
    for (int bpp : {16, 32, 16}) {
        SCOPED_TRACE(bpp);
        set_mode(bpp);
        m7ref::Graph floor;
        int g1 = new_graph(13, 9, &floor);
        ASSERT_EQ(start(0, g1), 0);
        cam = camera(0, 0);
        m7(0).camera = (int32_t)(intptr_t)cam;
        for (int round = 0; round < 20; round++) {
            randomize(m7(0));
            m7(0).fog = 1 + round % 8;
            check_view(0, floor, nullptr, 0, 0, 64, 48, "fog");
            if (HasFatalFailure()) return;
        }
    }
}
