// Processes on the plane: which are collected, their depth and lateral
// offset, the draw order, and every field of the blit record handed to the
// graphics module, caught by putting recorders in the blit slots.
#include <algorithm>

#include "mode7_fixture.h"

namespace {

// The centre is copied next to the record because it lives in the source surface, which the
// recorder changes before it returns.
struct Caught {
    int slot;
    __KVZBlit2D__ b;
    uint8_t center_set;
    int32_t center_x, center_y;
};
// Blit slots are plain function pointers and carry no state, so the recorders share this list.
// Tests clear it before the blit they want to look at.
std::vector<Caught> caught;

// The template argument makes a separate function for each slot, so a record tells which blitter
// the module chose. Nothing is drawn.
template <int Slot> int recorder(__KVZBlit2D__ *b) {
    caught.push_back({Slot, *b, b->src->center_set, b->src->center_x, b->src->center_y});
    // Resetting the flag means that a centre seen in a later record was set for that record, not
    // left over from an earlier process with the same graph.
    b->src->center_set = 0;
    return 1;
}

class Mode7Sprites : public Mode7Test {
  protected:
    __KVZProcess__ *cam = nullptr;
    KVZBlitFn saved[4];
    int floor_graph = 0;

    void SetUp() override {
        Mode7Test::SetUp();
        // The mode comes before the graph because new_graph() takes its depth from the current
        // mode. The view then covers 320 by 200 pixels.
        set_mode(32, 320, 200);
        floor_graph = new_graph(8, 8);
        ASSERT_EQ(start(0, floor_graph), 0);
        cam = camera(0, 0, 0);
        m7(0).camera = (int32_t)(intptr_t)cam;
        caught.clear();
    }
    void record() {
        // The order here, scale, scale with shear, rotate, rotate with shear, must match the one
        // in TearDown().
        saved[0] = d->BlitScale, saved[1] = d->BlitScaleShear, saved[2] = d->BlitRotScale,
        saved[3] = d->BlitRotScaleShear;
        d->BlitScale = recorder<20>;
        d->BlitRotScale = recorder<22>;
        d->BlitScaleShear = recorder<23>;
        d->BlitRotScaleShear = recorder<24>;
    }
    void TearDown() override {
        if (saved[0]) {
            d->BlitScale = saved[0], d->BlitScaleShear = saved[1], d->BlitRotScale = saved[2];
            d->BlitRotScaleShear = saved[3];
        }
    }
    // Returns a reference, so tests can set a local as well as read it.
    int &local(__KVZProcess__ *p, const char *name) { return h.local_int(p, name); }
    // The eye of view 0 as the model sees it.
    m7ref::Eye eye() { return m7ref::eye(cam->x, cam->y, cam->resolution, cam->angle, m7(0).distance); }
};

// What the module should hand to the blitter for one process.
struct Expected {
    __KVZProcess__ *p;
    int32_t depth, lateral;
};

}  // namespace

TEST_F(Mode7Sprites, RecordsAreFilledAndSortedFarToNear) {
    record();
    // Anchors: g has control point 0 set, gc has it unset and g0 has no
    // control point counted; the last two stand on their bottom centre.
    int g = new_graph(16, 8);
    int gc = new_graph(7, 5);
    int g0 = new_graph(9, 3);
    d->GetMAP(0, g)->surface->num_cpoints = 1;
    __KVZSurface2D__ *sc = d->GetMAP(0, gc)->surface;
    sc->num_cpoints = 1;
    // 65535 marks the control point as not set. The 7 by 5 graph is then anchored at 7 / 2 = 3 and
    // 5 - 1 = 4.
    sc->cpoint[0].x = 65535;
    m7(0).fog = 1;
    m7(0).fogcolor = 0x123456;
    // With a turned camera both x and y enter into the depth and the lateral offset, so a mix-up
    // of the axes would show.
    cam->angle = 30000;
    std::vector<__KVZProcess__ *> ps;
    auto add = [&](int x, int y, int z, int graph) {
        __KVZProcess__ *p = plane_process(x, y, graph);
        p->z = z;
        // Size 100 selects the branch that scales size_x and size_y one by one; b leaves it below
        // with size 150.
        p->size = 100, p->size_x = 100, p->size_y = 100, p->alpha = 255;
        ps.push_back(p);
        return p;
    };
    __KVZProcess__ *a = add(100, 10, 0, g);
    a->size_x = 200, a->size_y = 50, a->fxmode = 4, a->fxcolor = 7, a->fxintensity = 9;
    local(a, "m7_fog") = 0;
    __KVZProcess__ *b = add(100, 10, 5, gc);  // same depth, higher z: drawn first
    local(b, "m7_angle") = -370000;
    b->size = 150;
    __KVZProcess__ *c = add(100, 10, 5, g);  // same depth and z: after b
    c->shear_x = 3;
    local(c, "height") = 20;
    local(c, "m7_fog") = 7;
    __KVZProcess__ *dd = add(300, -40, 1, g);  // farther
    // Angle and shear together need the fourth slot. a has neither, b only an angle and c only
    // shear, so the four blitters are each reached once or more.
    local(dd, "m7_angle") = 1000;
    dd->shear_y = -2;
    dd->flags = 6;
    dd->alpha = 128;
    // The position is divided by the resolution, so this process stands at 150, -20 and is still
    // the farthest.
    dd->resolution = 2;
    add(-200, 0, 0, g);  // behind the eye
    // A graph or file that does not exist gives no blit, but the process still gets its depth and
    // counts as painted.
    __KVZProcess__ *missing = add(50, 0, 0, 999);
    __KVZProcess__ *badfile = add(60, 0, 0, g);
    badfile->file = -1;
    __KVZProcess__ *hidden = add(70, 0, 0, g);
    hidden->visible = 0;
    // A marker value: if the module computed a depth for the hidden process, 77 would be gone.
    hidden->m8_object = 77;
    __KVZProcess__ *asleep = add(80, 0, 0, g);
    asleep->status = KVZ_STATUS_SLEEPING;
    // Unlike a sleeping process, a frozen one is still drawn.
    __KVZProcess__ *frozen = add(90, 3, 0, g0);
    frozen->status = KVZ_STATUS_FROZEN;
    __KVZProcess__ *elsewhere = add(95, 0, 0, g);
    elsewhere->cnumber = 2;  // view 1 only

    ASSERT_EQ(blit_view(0), 1);

    m7ref::Eye e = eye();
    m7ref::Fields &f = m7(0);
    std::vector<Expected> list;
    for (__KVZProcess__ *p : ps) {
        if (p == asleep || p == elsewhere) {
            EXPECT_EQ(p->m8_object, 0);
            continue;
        }
        if (p == hidden) {
            EXPECT_EQ(p->is_painted, 0);
            EXPECT_EQ(p->m8_object, 77);
            continue;
        }
        // Multiplying by 16 before the division keeps the fraction: 300 at resolution 2 gives 2400
        // sixteenths.
        int32_t px = 16 * p->x, py = 16 * p->y;
        if (p->resolution >= 1) px /= p->resolution, py /= p->resolution;
        Expected x{p, 0, 0};
        ASSERT_TRUE(m7ref::position(e, px, py, x.depth, x.lateral));
        // The module leaves the depth in m8_object and the lateral offset in old_ctype of the
        // process itself.
        EXPECT_EQ(p->m8_object, x.depth);
        EXPECT_EQ(p->old_ctype, x.lateral);
        EXPECT_EQ(p->is_painted, x.depth >= 32) << (p - ps[0]);
        list.push_back(x);
    }
    // Greater depth comes first, then higher z. The sort must be stable because b and c tie on
    // both and have to stay in the order they were created.
    std::stable_sort(list.begin(), list.end(), [](const Expected &l, const Expected &r) {
        return l.depth > r.depth || (l.depth == r.depth && l.p->z > r.p->z);
    });
    std::vector<Expected> drawn;
    for (const Expected &x : list)
        if (x.depth >= 32 && x.p != missing && x.p != badfile) drawn.push_back(x);
    // Asserted, not just expected, because the checks below index both lists.
    ASSERT_EQ(caught.size(), drawn.size());
    EXPECT_EQ(drawn[0].p, dd);
    EXPECT_EQ(drawn[1].p, b);
    EXPECT_EQ(drawn[2].p, c);
    EXPECT_EQ(drawn[3].p, a);

    int32_t F = (320 * f.focus) / 20;
    int32_t T0 = f.height - ((32 - F) * f.height) / 32;
    // The fog band as draw_floor() works it out, so processes and floor fade over the same lines.
    int L = (int)((float)(std::abs(T0 / 4) / 4 + 1) * f.fogdensity);
    for (size_t k = 0; k < drawn.size(); k++) {
        SCOPED_TRACE(k);
        const Expected &x = drawn[k];
        __KVZProcess__ *p = x.p;
        const Caught &r = caught[k];
        m7ref::Screen s = m7ref::project(f, 0, 0, 320, x.depth, x.lateral, local(p, "height"));
        EXPECT_EQ(r.b.x, s.sx);
        EXPECT_EQ(r.b.y, s.sy);
        // The remainder keeps its sign: -370000 becomes -10000, not 350000.
        int32_t angle = local(p, "m7_angle") % 360000;
        EXPECT_EQ(r.b.angle, angle);
        // The scale goes into one place only. At size 100 it multiplies size_x and size_y, so
        // size_x 200 at scale 390 gives 78; at any other size it multiplies size alone and the two
        // axes are passed as 100.
        if (p->size == 100) {
            EXPECT_EQ(r.b.size, 100);
            EXPECT_EQ(r.b.size_x, p->size_x * s.P / 1000);
            EXPECT_EQ(r.b.size_y, s.P * p->size_y / 1000);
        } else {
            EXPECT_EQ(r.b.size, p->size * s.P / 1000);
            EXPECT_EQ(r.b.size_x, 100);
            EXPECT_EQ(r.b.size_y, 100);
        }
        EXPECT_EQ(r.b.flags, p->flags);
        // No region is named; the view's limits travel in the clip rectangle, whose far edges are
        // inclusive.
        EXPECT_EQ(r.b.region, 0);
        EXPECT_EQ(r.b.owner, p);
        EXPECT_EQ(r.b.alpha, p->alpha);
        EXPECT_EQ(r.b.use_clip, 1);
        EXPECT_EQ(r.b.clip.x0, 0);
        EXPECT_EQ(r.b.clip.x1, 319);
        EXPECT_EQ(r.b.clip.y0, 0);
        EXPECT_EQ(r.b.clip.y1, 199);
        EXPECT_EQ(r.b.src, d->GetMAP(0, p->graph)->surface);
        EXPECT_EQ(r.b.dst, d->screen);
        bool shear = p->shear_x || p->shear_y;
        EXPECT_EQ(r.b.shear_x, p->shear_x);
        EXPECT_EQ(r.b.shear_y, p->shear_y);
        EXPECT_EQ(r.slot, angle == 0 ? (shear ? 23 : 20) : (shear ? 24 : 22));
        if (local(p, "m7_fog") <= 0) {
            EXPECT_EQ(r.b.fxmode, p->fxmode);
            EXPECT_EQ(r.b.fxcolor, p->fxcolor);
            EXPECT_EQ(r.b.fxintensity, p->fxintensity);
        } else {
            // Fog is measured where the process touches the floor, at elevation 0, so raising c by
            // 20 does not change its tint.
            m7ref::Screen foot = m7ref::project(f, 0, 0, 320, x.depth, x.lateral, 0);
            EXPECT_EQ(r.b.fxmode, 1015);
            EXPECT_EQ(r.b.fxcolor, 0x123456);
            EXPECT_EQ(r.b.fxintensity, m7ref::fog_intensity(1, std::abs(f.horizon - foot.sy), L));
        }
        if (p->graph == gc) {
            EXPECT_EQ(r.center_set, 1);
            EXPECT_EQ(r.center_x, 3);
            EXPECT_EQ(r.center_y, 4);
        } else if (p->graph == g0) {
            EXPECT_EQ(r.center_set, 1);
            EXPECT_EQ(r.center_x, 4);
            EXPECT_EQ(r.center_y, 2);
        } else {
            // A graph with its control point set is left as it is.
            EXPECT_EQ(r.center_set, 0);
        }
    }
    EXPECT_TRUE(h.errors.empty());
}

TEST_F(Mode7Sprites, DirectionalGraphsFollowTheFacing) {
    record();
    int codes[4];
    for (int &c : codes) c = new_graph(4, 4);
    // The first entry is the number of directions and the graph codes follow. A negative code
    // means the same graph mirrored, which shows in bit 0 of the flags.
    int32_t table[5] = {4, codes[0], codes[1], -codes[2], codes[3]};
    __KVZProcess__ *p = plane_process(100, 0, 0);
    p->xgraph = (int32_t)(intptr_t)table;
    for (int angle = -360000; angle <= 720000; angle += 1750) {
        SCOPED_TRACE(angle);
        p->angle = angle;
        // Set again for each angle because the blit rewrites the flags; bit 0 has to start set for
        // its clearing to be seen.
        p->flags = 7;
        caught.clear();
        ASSERT_EQ(blit_view(0), 1);
        ASSERT_EQ(caught.size(), 1u);
        // The facing step against the camera (angle 0).
        float rel = (float)angle / 57295.78f - 0.0f;
        // Facing as a step of 4096, shifted by a quarter turn: angle 0 gives 1024, and 90000 gives
        // about 2048, which picks the mirrored graph. In this loop h is the facing and hides the
        // fixture's host.
        int h = (int)(((double)rel * 4096.0) / 6.2831853) + 1024;
        while (h < 0) h += 4096;
        while (h > 4095) h -= 4096;
        // Each graph covers 1024 steps centred on its direction, so the first one owns both ends
        // of the range, below 512 and from 3584 up.
        int k = h < 512 ? 0 : h < 1536 ? 1 : h < 2560 ? 2 : h < 3584 ? 3 : 0;
        EXPECT_EQ(p->graph, codes[k]);
        EXPECT_EQ(p->flags, k == 2 ? 7 : 6);
        EXPECT_EQ(caught[0].b.src, d->GetMAP(0, codes[k])->surface);
        EXPECT_EQ(caught[0].b.flags, p->flags);
    }
    // With a count of 0 or 300 no graph is chosen. Nothing is blitted, yet the process is marked
    // as painted; the flag is cleared first so that the 1 must come from this blit.
    for (int bad : {0, 300}) {
        table[0] = bad;
        caught.clear();
        p->is_painted = 0;
        ASSERT_EQ(blit_view(0), 1);
        EXPECT_TRUE(caught.empty());
        EXPECT_EQ(p->is_painted, 1);
    }
}

TEST_F(Mode7Sprites, DepthThirtyTwoIsTheNearestDrawn) {
    record();
    int g = new_graph(4, 4);
    // The eye stands at floor x -64: 16 * x / resolution - (-1024) is the depth.
    __KVZProcess__ *at31 = plane_process(-993, 0, g);
    // Resolution 16 places the process to a sixteenth of a floor pixel: -993 + 1024 = 31, one
    // short of the limit. It has a real graph, so the empty list at the end shows that depth alone
    // kept it out.
    at31->resolution = 16;
    // 16 * -62 + 1024 = 32. With no graph to blit, is_painted shows that it was accepted.
    __KVZProcess__ *at32 = plane_process(-62, 0, 999);  // no such graph
    ASSERT_EQ(blit_view(0), 1);
    EXPECT_EQ(at31->m8_object, 31);
    EXPECT_EQ(at31->is_painted, 0);
    EXPECT_EQ(at32->m8_object, 32);
    EXPECT_EQ(at32->is_painted, 1);
    EXPECT_TRUE(caught.empty());
}

TEST_F(Mode7Sprites, CnumberSelectsTheViews) {
    record();
    int g = new_graph(4, 4);
    ASSERT_EQ(start(1, floor_graph), 1);
    ASSERT_EQ(start(2, floor_graph), 2);
    // Starting a view does not give it a camera, so the two new views borrow that of view 0 and
    // see the same depths.
    for (int n : {1, 2}) m7(n).camera = m7(0).camera;
    __KVZProcess__ *every = plane_process(100, 0, g, 0);
    // 5 is binary 101, which selects views 0 and 2.
    __KVZProcess__ *v02 = plane_process(110, 0, g, 5);
    std::vector<__KVZProcess__ *> owners[3];
    for (int n = 0; n < 3; n++) {
        caught.clear();
        ASSERT_EQ(blit_view(n), 1);
        for (const Caught &c : caught) owners[n].push_back(c.b.owner);
    }
    // Far to near: v02 stands farther than every.
    EXPECT_EQ(owners[0], (std::vector<__KVZProcess__ *>{v02, every}));
    EXPECT_EQ(owners[1], (std::vector<__KVZProcess__ *>{every}));
    EXPECT_EQ(owners[2], (std::vector<__KVZProcess__ *>{v02, every}));
}

TEST_F(Mode7Sprites, FoggedProcessesAreTintedAndStayInvisibleInEightBits) {
    // The view's fog (clamped to 0..8) and the process's m7_fog (clamped to
    // 0..1) decide the tint blend mode; the graphics blits do not draw it in
    // 8 bits, so a fogged process stays invisible there, while an unfogged
    // one is drawn with its own blend mode.  The floor's fog tables (none
    // in 8 bits) play no part.
    struct Case {
        int fog, m7_fog;
        bool tinted;
    } const cases[] = {{3, 1, true},   {12, 5, true},  {3, 0, false},
                       {3, -2, false}, {0, 1, false}, {-3, 1, false}};
    for (int bpp : {8, 16, 32}) {
        set_mode(bpp, 320, 200);
        // The graph and the view are made anew after each mode change so that they have the new
        // depth.
        floor_graph = new_graph(8, 8);
        ASSERT_EQ(start(0, floor_graph), 0);
        m7(0).height = 0;  // no floor: only the process draws
        m7(0).horizon = 100;
        m7(0).fogcolor = 0x123456;
        // A graph without zero pixels, so a blank screen can only mean that the blit drew nothing.
        __KVZProcess__ *p = plane_process(100, 0, new_graph(6, 6, nullptr, 0));
        p->size = 400;
        p->fxmode = 0;
        for (const Case &c : cases) {
            SCOPED_TRACE(testing::Message() << bpp << " bits, fog " << c.fog << ", m7_fog " << c.m7_fog);
            m7(0).fog = c.fog;
            local(p, "m7_fog") = c.m7_fog;
            // The first blit goes to a recorder and shows what was asked for. The real blitter is
            // then put back for a second blit, which shows what reaches the screen. One slot is
            // enough, as the process has neither angle nor shear.
            KVZBlitFn scale = d->BlitScale;
            d->BlitScale = recorder<20>;
            caught.clear();
            ASSERT_EQ(blit_view(0), 1);
            d->BlitScale = scale;
            ASSERT_EQ(caught.size(), 1u);
            EXPECT_EQ(caught[0].b.fxmode, c.tinted ? 1015 : 0);
            if (c.tinted) EXPECT_EQ(caught[0].b.fxcolor, 0x123456);

            // The screen is cleared first, so any pixel that is not 0 was drawn by the second
            // blit.
            d->BlitFill(d->screen, 0, 0);
            ASSERT_EQ(blit_view(0), 1);
            const std::vector<uint32_t> px = pixels(d->screen);
            const bool drawn = std::any_of(px.begin(), px.end(), [](uint32_t v) { return v != 0; });
            EXPECT_EQ(drawn, !(c.tinted && bpp == 8));
            // Painted means placed in the view, even where the tint leaves nothing on the screen.
            EXPECT_EQ(p->is_painted, 1);
        }
        // The next depth creates its own process, and a leftover one would break the count of one
        // record.
        h.kill(p);
    }
    EXPECT_TRUE(h.errors.empty());
}

TEST_F(Mode7Sprites, TheGraphicsBlitterDrawsThemOnTheView) {
    int g = new_graph(6, 6, nullptr, 0);
    __KVZProcess__ *p = plane_process(100, 0, g);
    __KVZProcess__ *behind = plane_process(-300, 0, g);
    // A marker that must survive, since the module should not touch the box of a process behind
    // the eye.
    behind->box_x0 = behind->box_x1 = -5;
    // At depth 2624 and height 0 the scale is (1000 + 560) / 4 = 390, so 400 becomes 156 % and the
    // 6 pixels about 9.
    p->size = 400;
    // Height 0 also puts the foot point exactly on the horizon line, 100.
    m7(0).height = 0;  // no floor: only the processes draw
    m7(0).horizon = 100;
    d->BlitFill(d->screen, 0, 0);
    ASSERT_EQ(blit_view(0), 1);
    // Standing on the foot point (160, 100), 6 pixels at 4 x 39 %.
    EXPECT_LE(p->box_x0, 159);
    EXPECT_GE(p->box_x1, 161);
    EXPECT_LE(p->box_y0, 95);
    EXPECT_GE(p->box_y1, 99);
    EXPECT_LE(p->box_y1, 101);
    int lit = 0;
    std::vector<uint32_t> px = pixels(d->screen);
    for (int k = 0; k < (int)px.size(); k++) {
        if (!px[k]) continue;
        lit++;
        int x = k % 320, y = k / 320;
        // The box must enclose each lit pixel. It may be larger than the drawing, but never
        // smaller.
        EXPECT_TRUE(x >= p->box_x0 && x <= p->box_x1 && y >= p->box_y0 && y <= p->box_y1) << x << "," << y;
    }
    EXPECT_GT(lit, 0);
    EXPECT_EQ(behind->box_x0, -5);
    EXPECT_EQ(behind->is_painted, 0);
}
