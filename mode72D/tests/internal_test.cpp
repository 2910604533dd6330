// The module's internals, reached by linking its objects into the test and
// registering it by hand: the trigonometric and fog tables, the fog curves,
// the sort of the processes, and what happens when memory runs out.
#include <algorithm>

#include "mode7.h"
#include "mode7_fixture.h"
#include "kvz_cpu.h"
#include "kvz_isa.h"

typedef void (*FloorRenderer)(int32_t Ex, int32_t H14, int32_t Ey, int32_t a);
extern FloorRenderer draw_mode7_world;
namespace kvz_mode7_isa {
KVZ_ISA_BOTH(extern const FloorRenderer renderers[3][2][2];)
}

namespace {

class Mode7Internal : public Mode7Test {
  protected:
    void load_mode7() override { ASSERT_EQ(KVZ_mod_mode72D_MainLibraryExports(h.registrar()), 1); }
    void TearDown() override { mode7_calloc = calloc; }
};

// Fails every allocation from the (n+1)-th on.
int allowed_allocations = 0;
void *limited_calloc(size_t count, size_t size) {
    if (allowed_allocations <= 0) return nullptr;
    allowed_allocations--;
    return calloc(count, size);
}

}  // namespace

TEST_F(Mode7Internal, TrigonometricTables) {
    EXPECT_EQ(sin_table[1024], 16777216);
    EXPECT_EQ(sin_table[3072], -16777216);
    EXPECT_EQ(cos_table[2048], -16777216);
    EXPECT_EQ(cos_table[0], 16777216);
    EXPECT_EQ(cos_table[4096], 16777216);
    EXPECT_EQ(sin_table[0], 0);
    EXPECT_EQ(sin_table[4096], 0);
    EXPECT_EQ(sin_table[512], cos_table[512]);
    for (int k = 0; k <= 4096; k++) {
        EXPECT_EQ(sin_table[k], m7ref::trig().sin[k]) << k;
        EXPECT_EQ(cos_table[k], m7ref::trig().cos[k]) << k;
        double t = k * 2 * M_PI / 4096;
        EXPECT_NEAR(sin_table[k] / 16777216.0, std::sin(t), 2e-5) << k;
        EXPECT_NEAR(cos_table[k] / 16777216.0, std::cos(t), 2e-5) << k;
    }
}

TEST_F(Mode7Internal, FogTablesHoldTheScaledDifferences) {
    set_mode(16);
    set_mode(32);
    ASSERT_TRUE(fog16_ready);
    ASSERT_TRUE(fog32_ready);
    for (int I = 0; I < 256; I++) {
        for (int diff = -63; diff <= 63; diff++)
            ASSERT_EQ(FOG16_table[I][63 + diff], (I * diff) / 255) << I << " " << diff;
        for (int diff = -255; diff <= 255; diff++)
            ASSERT_EQ(FOG32_table[I][255 + diff], (I * diff) / 255) << I << " " << diff;
    }
    EXPECT_EQ(FOG16_table[255][0], -63);
    EXPECT_EQ(FOG16_table[100][0], -24);
    EXPECT_EQ(FOG32_table[255][510], 255);
}

TEST_F(Mode7Internal, FogCurves) {
    // The default band of a view 320 wide: 257 lines, half of them fogged.
    fogscanlines = 257;
    fog_density = 0.5f;
    fog_horizon = 10;
    auto at = [](int curve, int line) {
        fogscanline = line;
        return get_fog_intensity_at_scanline[curve]();
    };
    EXPECT_EQ(at(1, 10), 255);
    EXPECT_EQ(at(1, 74), 128);
    EXPECT_EQ(at(1, 138), 0);
    EXPECT_EQ(at(1, 300), 0);
    EXPECT_EQ(get_fog_intensity_at_scanline[0], nullptr);
    for (int k = 9; k < 16; k++) EXPECT_EQ(get_fog_intensity_at_scanline[k], nullptr);
    for (int curve = 1; curve <= 8; curve++) {
        SCOPED_TRACE(curve);
        EXPECT_EQ(at(curve, 10), 255);
        EXPECT_EQ(at(curve, 10 + 128), 0);
        int last = 0;
        for (int line = -300; line <= 10; line++) {
            int v = at(curve, line), w = at(curve, 20 - line);  // symmetric about the horizon
            ASSERT_EQ(v, w) << line;
            ASSERT_GE(v, 0);
            ASSERT_GE(v, last) << line;  // rises toward the horizon
            ASSERT_EQ(v, m7ref::fog_intensity(curve, 10 - line, 128)) << line;
            last = v;
        }
        // A density of 0 leaves no fog at all.
        fog_density = 0.0f;
        EXPECT_EQ(at(curve, 10), 0);
        fog_density = 0.5f;
    }
}

TEST_F(Mode7Internal, SortIsStableByDepthThenZ) {
    std::mt19937 r(7);
    M7ObjectsList = (__KVZMode7Object__ *)calloc(64, sizeof(__KVZMode7Object__));
    for (int round = 0; round < 300; round++) {
        int count = 1 + (int)(r() % 64);
        std::vector<__KVZMode7Object__> v(count);
        for (int k = 0; k < count; k++)
            v[k] = {(__KVZProcess__ *)(intptr_t)(k + 1), (int32_t)(r() % 6), 0, (int32_t)(r() % 3) - 1};
        std::copy(v.begin(), v.end(), M7ObjectsList);
        SortMode7ObjectsList(count - 1);
        std::stable_sort(v.begin(), v.end(), [](const __KVZMode7Object__ &a, const __KVZMode7Object__ &b) {
            return a.depth > b.depth || (a.depth == b.depth && a.z > b.z);
        });
        for (int k = 0; k < count; k++) ASSERT_EQ(M7ObjectsList[k].process, v[k].process) << round << " " << k;
    }
    free(M7ObjectsList);
    M7ObjectsList = nullptr;
}

TEST_F(Mode7Internal, AFogTableFailureStillStopsTheViewsAndDrawsWithoutFog) {
    int g8 = new_graph(8, 8);
    ASSERT_EQ(start(0, g8), 0);
    ASSERT_EQ(start(3, g8), 3);
    __KVZProcess__ *p = plane_process(0, 0, 0);
    mode7_calloc = limited_calloc;
    allowed_allocations = 4;
    set_mode(16);
    ASSERT_EQ(h.errors.size(), 1u);
    expect_error(100, "KVZ_mod_mode72D internal initialization", 0, 4);
    EXPECT_FALSE(fog16_ready);
    // The views ran over 8-bit graphs: they are stopped all the same.
    EXPECT_EQ(call_i("stop_mode7(I)", {-1}), 0);
    EXPECT_FALSE(alive(p));

    // A fog view without a table is drawn without fog.
    m7ref::Graph floor;
    int g16 = new_graph(13, 9, &floor);
    ASSERT_EQ(start(0, g16), 0);
    __KVZProcess__ *cam = camera(2, 3, 45000);
    m7ref::Fields &f = m7(0);
    f.camera = (int32_t)(intptr_t)cam;
    f.distance = 5, f.height = 16, f.horizon = 4, f.fog = 1, f.fogcolor = 0xFFFF, f.flags = 0;
    auto check = [&](bool fog_on) {
        fill_random(d->screen);
        std::vector<uint32_t> want = pixels(d->screen);
        m7ref::Eye e = m7ref::eye(cam->x, cam->y, 0, cam->angle, f.distance);
        m7ref::draw_floor(want, 64, 16, f, e, 0, 0, 64, 48, floor, nullptr, fog_on);
        ASSERT_EQ(blit_view(0), 1);
        EXPECT_EQ(pixels(d->screen), want);
    };
    check(false);
    // The next reset at that depth builds the table, and the fog is back.
    mode7_calloc = calloc;
    h.clear_reports();
    set_mode(16);
    EXPECT_TRUE(h.errors.empty());
    EXPECT_TRUE(fog16_ready);
    ASSERT_EQ(start(0, g16), 0);
    check(true);
    // A 16-bit table does not serve 32 bits; its own table is made there.
    set_mode(32);
    EXPECT_TRUE(fog32_ready);
}

// The floor rows come from the kernel set the processor probe chose: the
// SSE2 one where its switch turned AVX2 off (mode72D_probe_off), whatever
// the processor has.
TEST_F(Mode7Internal, TheFloorRowsFollowTheProcessorProbe) {
    const FloorRenderer(&set)[3][2][2] = kvzcpu::avx2() ? kvz_mode7_isa::avx2::renderers : kvz_mode7_isa::sse2::renderers;
    for (int depth : {0, 1, 2}) {
        set_mode(8 << depth);
        ASSERT_EQ(start(0, new_graph(8, 8)), 0);
        mode7_num = 0;
        set_mode7_drawing_routines();
        const FloorRenderer *rows = &set[depth][0][0];
        EXPECT_NE(std::find(rows, rows + 4, draw_mode7_world), rows + 4) << (8 << depth) << " bits";
    }
}

TEST_F(Mode7Internal, TheObjectListFailingLeavesTheProcessesUndrawn) {
    set_mode(16);
    int g = new_graph(8, 8);
    ASSERT_EQ(start(0, g), 0);
    m7(0).camera = (int32_t)(intptr_t)camera(0, 0);
    std::vector<__KVZProcess__ *> ps;
    for (int k = 0; k < 17; k++) ps.push_back(plane_process(100 + k, 0, g));
    mode7_calloc = limited_calloc;
    allowed_allocations = 0;
    h.clear_reports();
    EXPECT_EQ(blit_view(0), 1);
    ASSERT_EQ(h.errors.size(), 1u);
    expect_error(100, "KVZ_mod_mode72D internal MODE7 PROCESS", 0, 0);
    for (__KVZProcess__ *p : ps) EXPECT_EQ(p->is_painted, 0);
    // The first 16 entries can be had, the growth to 32 cannot.
    allowed_allocations = 1;
    h.clear_reports();
    EXPECT_EQ(blit_view(0), 1);
    ASSERT_EQ(h.errors.size(), 1u);
    EXPECT_EQ(num_objects_list, 16);
    for (__KVZProcess__ *p : ps) EXPECT_EQ(p->is_painted, 0);
    // With memory again every process is drawn.
    mode7_calloc = calloc;
    h.clear_reports();
    EXPECT_EQ(blit_view(0), 1);
    EXPECT_TRUE(h.errors.empty());
    EXPECT_EQ(num_objects_list, 32);
    for (__KVZProcess__ *p : ps) EXPECT_EQ(p->is_painted, 1);
}
