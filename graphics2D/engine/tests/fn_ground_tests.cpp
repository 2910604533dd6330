// Ground, screen and colour script functions through the host.
#include <cctype>

#include "fn_tests.h"

namespace {

using kvz::Arg;

// Calls script functions by signature through the host and checks the result, the error report and
// the pixels or records left behind. Each test starts in a 320 x 200 8-bit mode and prepares
// graphs or surfaces itself. The ground_ functions change device2D.ground at once, while the
// screen_draw_ functions queue records that a later host.frame() draws. Depth, screen colour,
// regions and fades are engine state, so the order of the calls inside a test matters.
class GroundScripts : public ScriptTest {
  protected:
    void SetUp() override {
        ScriptTest::SetUp();
        // No fading: the frames below show the pixels as drawn.
        ASSERT_EQ(ci("mode_set(I,I,I,I)", {320, 200, 8, 64}), 1);
        // Lets the frames that follow the mode change go by before a test looks at pixels.
        host.frames(10);
    }
    // Reads the surface directly, so a check does not depend on the script functions that read
    // pixels.
    uint32_t ground(int x, int y) { return get(device2D.ground, x, y); }
    // Graph whose pixel (x, y) is (x + 16 y) + 1, low byte.
    int gradient_graph(int w, int h, int bpp = 8) {
        // In a 4 x 4 graph the values run from 1 at (0, 0) to 3 + 48 + 1 = 52 at (3, 3). None is
        // 0, so a 0 on the ground means that nothing was drawn there. Larger graphs can wrap to 0,
        // first where x + 16 y is 255.
        int g = make_graph(w, h, bpp);
        for (int y = 0; y < h; y++)
            for (int x = 0; x < w; x++) put(graph(g), x, y, (uint32_t)((x + 16 * y + 1) & 255));
        return g;
    }
};

// Each bad argument has its own code: 108 for the region, 109 for a negative library, 110 for a
// graph number out of range, 111 for a library without entries and 121 for a missing graph. Graph
// 1000 in library 3 gives 110 and not 111, so the range of the number is checked before the
// library.
TEST_F(GroundScripts, GraphAddressingAndRegionErrors) {
    const int g = make_graph(4, 4, 8, 3);
    // `position` counts the script arguments from 1 and `value` is the offending argument. `name`
    // is the full function name even when the script used a short form: put reports GROUND_PUT.
    struct Case {
        const char *sig;
        std::vector<Arg> args;
        int result, code;
        const char *name;
        int position, value;
    } const cases[] = {
        {"ground_put(I,I,I,I)", {0, g + 1, 10, 10}, KVZ_FAIL, 121, "GROUND_PUT", 2, g + 1},
        {"put(I,I,I,I)", {-1, g, 10, 10}, KVZ_FAIL, 109, "GROUND_PUT", 1, -1},
        {"ground_put(I,I,I,I)", {0, 0, 10, 10}, KVZ_FAIL, 110, "GROUND_PUT", 2, 0},
        {"ground_put(I,I,I,I)", {3, 3, 10, 10}, KVZ_FAIL, 111, "GROUND_PUT", 1, 3},
        {"ground_put(I,I,I,I)", {3, 1000, 10, 10}, KVZ_FAIL, 110, "GROUND_PUT", 2, 1000},
        {"ground_put_tile(I,I,I,I)", {3, 3, 0, 0}, 0, 111, "GROUND_PUT_TILE", 1, 3},
        {"ground_put_block(I,I,I,I,I,I,I,I,I,I)", {0, g, 0, 0, 0, 0, 2, 2, 0, 9}, KVZ_FAIL, 108, "GROUND_PUT_BLOCK", 10, 9},
        {"ground_put_tile(I,I,I,I,I,I)", {0, g, 0, 0, 0, 9}, KVZ_FAIL, 108, "GROUND_PUT_TILE", 6, 9},
        {"ground_xput(I,I,I,I,I,I,I,I)", {0, g, 0, 0, 0, 100, 0, 9}, KVZ_FAIL, 108, "GROUND_XPUT", 8, 9},
        {"ground_xxput(I,I,I,I,I,I,I,I,I,I,I,I,I,I)", {0, g, 0, 0, 0, 100, 100, 0, 0, 0, 0, 9, 255, 0},
         KVZ_FAIL, 108, "GROUND_XXPUT", 12, 9},
        {"ground_put_screen(I,I)", {0, g + 1}, KVZ_FAIL, 121, "GROUND_PUT_SCREEN", 2, g + 1},
        {"ground_get(I,I)", {0, g + 1}, KVZ_FAIL, 121, "GROUND_GET", 2, g + 1},
        {"screen_draw_graphic(I,I,I,I,I,I,I,I,I,I,I,I,I,I)", {0, g, 0, 0, 0, 0, 0, 100, 100, 0, 0, 0, 0, 9},
         KVZ_FAIL, 108, "SCREEN_DRAW_GRAPHIC", 14, 9},
        {"screen_draw_graphic(I,I,I,I,I,I)", {3, 3, 0, 0, 0, 0}, KVZ_FAIL, 111, "SCREEN_DRAW_GRAPHIC", 1, 3},
        {"screen_draw_block(I,I,I,I,I,I,I,I,I,I,I)", {0, g, 0, 0, 0, 0, 2, 2, 0, 0, 9}, KVZ_FAIL, 108,
         "SCREEN_DRAW_BLOCK", 11, 9},
        {"screen_draw_tile(I,I,I,I,I,I,I)", {0, g, 0, 0, 0, 0, 9}, KVZ_FAIL, 108, "SCREEN_DRAW_TILE", 7, 9},
        {"screen_draw_tile(I,I,I,I,I)", {0, 0, 0, 0, 0}, KVZ_FAIL, 110, "SCREEN_DRAW_TILE", 2, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.sig);
        EXPECT_EQ(ci(c.sig, c.args), c.result);
        expect_error(c.code, c.name, c.position, c.value);
    }
    // Tiles take only flags 0 and 8; refused without a report.
    EXPECT_TRUE(call("ground_put_tile(I,I,I,I,I,I)", {0, g, 0, 0, 1, 0}).is_fail());
    EXPECT_TRUE(call("screen_draw_tile(I,I,I,I,I,I,I)", {0, g, 0, 0, 0, 2, 0}).is_fail());
    // Checked after all the refusals, so a record queued by any of the screen_draw_ calls above
    // would show here.
    EXPECT_EQ(GetNumsBlitOnList(), 0u);
    expect_no_error();
}

// Every engine function that names a graph tells a library without entries
// (111, at the file's position) from one that has its entries but not the
// graph (121, at the graph's position): library 0 always has its entries,
// fresh, after fpg_new and once its last graph is unloaded; a library made
// by fpg_new has them until fpg_unload.  The map functions do the same.
TEST_F(GroundScripts, AMissingGraphOfALibraryWithEntriesIsAGraphWithoutPixels) {
    // The probe carries the file and graph under test; the target is the other party for collision
    // and overlap. A script names a process by its address as an int.
    __KVZProcess__ *target = host.spawn();
    __KVZProcess__ *probe = host.spawn();
    const int tid = (int)(intptr_t)target, pid = (int)(intptr_t)probe;
    // How each function takes (file, graph): its arguments, the positions
    // reported and its results after 111 and after 121.
    struct Function {
        // The signature also supplies the reported name. Positions of 0 mark functions that take
        // file and graph from the process, where no argument is to blame.
        const char *sig;
        std::function<std::vector<Arg>(int, int)> args;
        int file_position, graph_position, after_111, after_121;
    };
    // For functions that start with file and graph. The tail is captured by value because the
    // returned lambda outlives this call.
    const auto fg = [](std::vector<int32_t> tail) {
        return [tail](int f, int g) {
            std::vector<Arg> a{f, g};
            for (int32_t v : tail) a.push_back(v);
            return a;
        };
    };
    // Region 0 comes first here, which moves the file to position 2 and the graph to position 3.
    const auto region_first = [](int f, int g) { return std::vector<Arg>{0, f, g, 0, 0, 5, 5}; };
    // The out tests and collisions read file and graph from the process.
    const auto from_process = [&](std::vector<int32_t> tail) {
        // Building the arguments also writes file and graph into the probe. They must therefore be
        // built anew for each call, just before it, or the function would see the previous case.
        return [&, tail](int f, int g) {
            probe->file = f, probe->graph = g;
            std::vector<Arg> a{pid};
            for (int32_t v : tail) a.push_back(v);
            return a;
        };
    };
    // ground_put_tile is the one entry whose two results differ: 0 for a library without entries,
    // KVZ_FAIL for a missing graph. The functions that read the process answer 0 both times, which
    // is their plain "no".
    const Function functions[] = {
        {"ground_put(I,I,I,I)", fg({10, 10}), 1, 2, KVZ_FAIL, KVZ_FAIL},
        {"ground_put_block(I,I,I,I,I,I,I,I)", fg({0, 0, 0, 0, 2, 2}), 1, 2, KVZ_FAIL, KVZ_FAIL},
        {"ground_put_tile(I,I,I,I)", fg({0, 0}), 1, 2, 0, KVZ_FAIL},
        {"ground_xput(I,I,I,I,I,I,I,I)", fg({0, 0, 0, 100, 0, 0}), 1, 2, KVZ_FAIL, KVZ_FAIL},
        {"ground_xxput(I,I,I,I,I,I,I,I,I,I,I,I,I,I)", fg({0, 0, 0, 100, 100, 0, 0, 0, 0, 0, 255, 0}), 1, 2,
         KVZ_FAIL, KVZ_FAIL},
        {"ground_put_screen(I,I)", fg({}), 1, 2, KVZ_FAIL, KVZ_FAIL},
        {"ground_get(I,I)", fg({}), 1, 2, KVZ_FAIL, KVZ_FAIL},
        {"ground_copy(I,I,I,I,I,I,I)", region_first, 2, 3, KVZ_FAIL, KVZ_FAIL},
        {"screen_copy(I,I,I,I,I,I,I)", region_first, 2, 3, KVZ_FAIL, KVZ_FAIL},
        {"screen_get(I,I)", fg({}), 1, 2, KVZ_FAIL, KVZ_FAIL},
        {"screen_draw_graphic(I,I,I,I,I,I)", fg({0, 0, 0, 0}), 1, 2, KVZ_FAIL, KVZ_FAIL},
        {"screen_draw_block(I,I,I,I,I,I,I,I,I)", fg({0, 0, 0, 0, 2, 2, 0}), 1, 2, KVZ_FAIL, KVZ_FAIL},
        {"screen_draw_tile(I,I,I,I,I)", fg({0, 0, 0}), 1, 2, KVZ_FAIL, KVZ_FAIL},
        {"region_is_out(I,I)", from_process({0}), 0, 0, 0, 0},
        {"region_is_xout(I,I)", from_process({0}), 0, 0, 0, 0},
        {"region_is_out(I,I,I,I,I)", from_process({0, 0, 5, 5}), 0, 0, 0, 0},
        {"region_is_xout(I,I,I,I,I)", from_process({0, 0, 5, 5}), 0, 0, 0, 0},
        {"collision(I,I)", from_process({tid}), 0, 0, 0, 0},
        {"overlap(I,I)", from_process({tid}), 0, 0, 0, 0},
        {"map_get_pixel(I,I,I,I)", fg({0, 0}), 1, 2, KVZ_FAIL, KVZ_FAIL},
    };
    struct Case {
        const char *what;
        int file, graph, code;
    };
    // Runs every function against every case, so a state of the libraries has to be set up before
    // the call.
    const auto check = [&](std::initializer_list<Case> cases) {
        for (const Function &f : functions)
            for (const Case &c : cases) {
                SCOPED_TRACE(std::string(f.sig) + ": " + c.what);
                // Cuts the signature at its bracket and raises the case: "ground_put(I,I,I,I)"
                // gives GROUND_PUT.
                std::string name(f.sig, strcspn(f.sig, "("));
                // The cast matters: toupper is undefined for a negative char other than EOF.
                for (char &ch : name) ch = (char)toupper((unsigned char)ch);
                EXPECT_EQ(ci(f.sig, f.args(c.file, c.graph)), c.code == 111 ? f.after_111 : f.after_121);
                // The blamed value follows the code: the library number for 111, the graph number
                // for 121.
                if (c.code == 111) expect_error(111, name, f.file_position, c.file);
                else expect_error(121, name, f.graph_position, c.graph);
                EXPECT_EQ(GetNumsBlitOnList(), 0u);
            }
    };
    // Has to run before the first fpg_new, which would end the fresh state of library 0. Library 3
    // is not created anywhere in this test.
    check({{"fresh library 0", 0, 5, 121}, {"library never loaded", 3, 5, 111}});

    // The first fpg_new answers 0, so library 0 is handed out like any other. Unloading 2 then
    // leaves libraries 0 and 1 with entries and 2 without.
    ASSERT_EQ(ci("fpg_new()"), 0);
    ASSERT_EQ(ci("fpg_new()"), 1);
    ASSERT_EQ(ci("fpg_new()"), 2);
    ASSERT_EQ(ci("fpg_unload(I)", {2}), 1);
    // map_new puts its graph in library 0 with a code from 1000 up. Unloading it empties the
    // library, yet the entries stay, which is why the code below is 121 and not 111.
    const int g = ci("map_new(I,I,I)", {4, 4, 8});
    ASSERT_GE(g, 1000);
    ASSERT_EQ(ci("map_unload(I)", {g}), 1);
    ASSERT_EQ(GetFPG(0)->num_maps, 0);
    expect_no_error();
    check({{"library 0 after fpg_new", 0, 5, 121},
           {"library 1 after fpg_new", 1, 5, 121},
           {"library 0 with its last graph unloaded", 0, g, 121},
           {"library unloaded", 2, 5, 111}});
}

// One gradient graph is drawn by each kind of blit, and the value found on the ground tells which
// source pixel landed there.
TEST_F(GroundScripts, GraphicBlitsLandOnTheGround) {
    const int g = gradient_graph(4, 4);
    EXPECT_EQ(ci("ground_put(I,I,I,I)", {0, g, 10, 10}), 1);
    // Drawn at (10, 10) with its centre (2, 2), the graph covers 8 to 11 both ways, so its corners
    // 1 and 52 land on (8, 8) and (11, 11).
    EXPECT_EQ(ground(8, 8), 1u);  // centre 2, 2
    EXPECT_EQ(ground(11, 11), 52u);
    EXPECT_EQ(ground_puting, 1);
    // Two full turns and size 100: a plain blit.
    EXPECT_EQ(ci("xput(I,I,I,I,I,I,I,I)", {0, g, 30, 10, 720000, 100, 0, 0}), 1);
    EXPECT_EQ(ground(28, 8), 1u);
    EXPECT_EQ(ground(31, 11), 52u);
    // Scaled to 200 %: each pixel doubled.
    EXPECT_EQ(ci("ground_xput(I,I,I,I,I,I,I,I)", {0, g, 60, 60, 0, 200, 0, 0}), 1);
    // The centre offset doubles as well: 60 - 2 * 2 = 56. Source pixel (0, 0) fills columns 56 and
    // 57, and source pixel (1, 0), value 2, begins at 58.
    EXPECT_EQ(ground(56, 56), 1u);
    EXPECT_EQ(ground(57, 57), 1u);
    EXPECT_EQ(ground(58, 56), 2u);
    EXPECT_EQ(ci("ground_xxput(I,I,I,I,I,I,I,I,I,I,I,I,I,I,I,I)",
                 {0, g, 100, 100, 0, 100, 100, 0, 0, 0, 1, 0, 255, 0, 0, 0}),
              1);
    // The leftmost column now shows source column 3 of row 0: 3 + 0 + 1 = 4.
    EXPECT_EQ(ground(98, 98), 4u);  // mirrored horizontally
    // The block (1, 1) to (2, 2) at (20, 40) of region 0.
    EXPECT_EQ(ci("ground_put_block(I,I,I,I,I,I,I,I)", {0, g, 20, 40, 1, 1, 2, 2}), 1);
    // A block is placed by its top-left corner, not by the graph's centre. Source (1, 1) is 1 + 16
    // + 1 = 18 and (2, 2) is 2 + 32 + 1 = 35; column 22 is already past the block.
    EXPECT_EQ(ground(20, 40), 18u);
    EXPECT_EQ(ground(21, 41), 35u);
    EXPECT_EQ(ground(22, 40), 0u);
    // A tile covers the region.
    ASSERT_EQ(ci("region_define(I,I,I,I,I)", {1, 200, 100, 8, 8}), 1);
    // Region 1 spans 200 to 207 and 100 to 107. The gradient holds no 0, so a 0 inside would be a
    // gap between tiles, and column 208 shows that the tiling stops at the region's edge.
    EXPECT_EQ(ci("ground_put_tile(I,I,I,I,I,I)", {0, g, 0, 0, 8, 1}), 1);
    for (int y = 100; y < 108; y++)
        for (int x = 200; x < 208; x++) ASSERT_NE(ground(x, y), 0u);
    EXPECT_EQ(ground(208, 100), 0u);
    // put_screen clears to the screen colour, then centres the graph.
    EXPECT_EQ(ci("ground_put_screen(I,I)", {0, g}), 1);
    // The first put left a pixel of the graph here, so a 0 proves the clear. The graph's corner
    // then goes to 160 - 2 = 158 and 100 - 2 = 98.
    EXPECT_EQ(ground(10, 10), 0u);
    EXPECT_EQ(ground(158, 98), 1u);
    EXPECT_EQ(ground(161, 101), 52u);
    // The frame restores the screen from the ground.
    host.frame();
    EXPECT_EQ(get(device2D.screen, 158, 98), 1u);
    EXPECT_EQ(ci("screen_get_pixel(I,I)", {161, 101}), 52);
    EXPECT_EQ(ci("screen_clear()"), 1);
    EXPECT_EQ(ground(158, 98), 0u);
    // The flag went to 1 with the first put; clearing the ground takes it back to 0.
    EXPECT_EQ(ground_puting, 0);
    expect_no_error();
}

// An invalid colour is reported in 8 bits but refused silently in 16 bits, and invalid sizes or
// modes are refused silently. Valid shapes are then checked at their edges.
TEST_F(GroundScripts, ShapesCheckColourAndSizesPerDepth) {
    ASSERT_NE(device2D.draw_pixel, nullptr);
    EXPECT_TRUE(call("ground_put_pixel(I,I,I)", {10, 10, 300}).is_fail());
    expect_error(154, "GROUND_PUT_PIXEL", 3, 300);
    EXPECT_TRUE(call("ground_put_circle(I,I,I,I,I)", {10, 10, 5, 256, 0}).is_fail());
    expect_error(154, "GROUND_PUT_CIRCLE", 4, 256);
    EXPECT_TRUE(call("ground_put_rect(I,I,I,I,I,I)", {0, 0, 5, 5, 999, 0}).is_fail());
    expect_error(154, "GROUND_PUT_RECT", 5, 999);
    // Each entry has one bad argument: a last argument of 2 or -1, or a width, height or radius of
    // 0.
    const std::pair<const char *, std::vector<Arg>> refused[] = {
        {"ground_put_pixel(I,I,I,I)", {1, 1, 1, 2}},       {"ground_put_rect(I,I,I,I,I,I)", {0, 0, 5, 5, 1, 2}},
        {"ground_put_srect(I,I,I,I,I,I)", {0, 0, 0, 5, 1, 0}}, {"ground_put_csrect(I,I,I,I,I,I)", {9, 9, 5, 0, 1, 0}},
        {"ground_put_circle(I,I,I,I,I)", {9, 9, 0, 1, 0}},  {"ground_put_ellipse(I,I,I,I,I,I)", {0, 0, 5, 5, 1, -1}},
        {"ground_put_csellipse(I,I,I,I,I,I)", {9, 9, 0, 4, 1, 0}},
    };
    for (auto &r : refused) EXPECT_TRUE(call(r.first, r.second).is_fail()) << r.first;
    expect_no_error();

    EXPECT_EQ(ci("put_pixel(I,I,I)", {10, 10, 5}), 1);
    EXPECT_EQ(ci("get_pixel(I,I)", {10, 10}), 5);
    EXPECT_EQ(ground_puting, 1);
    EXPECT_EQ(ci("ground_put_line(I,I,I,I,I)", {5, 7, 20, 7, 6}), 1);  // horizontal
    for (int x = 5; x <= 20; x++) ASSERT_EQ(ground(x, 7), 6u) << x;
    EXPECT_EQ(ci("ground_put_line(I,I,I,I,I)", {30, 7, 30, 20, 7}), 1);  // vertical
    for (int y = 7; y <= 20; y++) ASSERT_EQ(ground(30, y), 7u) << y;
    EXPECT_EQ(ci("ground_put_line(I,I,I,I,I)", {40, 40, 50, 50, 8}), 1);
    EXPECT_EQ(ground(45, 45), 8u);
    EXPECT_EQ(ci("ground_put_srect(I,I,I,I,I,I)", {100, 100, 4, 3, 9, 1}), 1);
    // Position (100, 100) and size 4 x 3 end at (103, 102), so column 104 must be untouched.
    EXPECT_EQ(ground(103, 102), 9u);
    EXPECT_EQ(ground(104, 102), 0u);
    EXPECT_EQ(ci("ground_put_circle(I,I,I,I,I)", {200, 100, 5, 10, 1}), 1);
    EXPECT_EQ(ground(200, 100), 10u);
    // Reading outside the surface answers 0 and is not an error.
    EXPECT_EQ(ci("ground_get_pixel(I,I)", {-1, 5}), 0);

    set_mode(320, 200, 16);
    // 70000 does not fit in 16 bits.
    EXPECT_TRUE(call("ground_put_pixel(I,I,I)", {10, 10, 70000}).is_fail());
    expect_no_error();
    EXPECT_EQ(ci("ground_put_pixel(I,I,I)", {10, 10, 0xF81F}), 1);
    EXPECT_EQ(ci("ground_get_pixel(I,I)", {10, 10}), 0xF81F);
    set_mode(320, 200, 32);
    EXPECT_EQ(ci("ground_put_pixel(I,I,I)", {10, 10, (int)0xFFFFFFFF}), 1);
    // The top byte is not part of the answer: 0xFFFFFFFF reads back as 0xFFFFFF.
    EXPECT_EQ(ci("ground_get_pixel(I,I)", {10, 10}), 0xFFFFFF);
    expect_no_error();
}

// The ground holds x + y in its low byte, so each copied pixel shows where it was read from.
TEST_F(GroundScripts, GetAndCopyReadTheGround) {
    for (int y = 0; y < 200; y++)
        for (int x = 0; x < 320; x++) put(device2D.ground, x, y, (uint32_t)((x + y) & 255));
    const int full = make_graph(320, 200, 8, 0);
    EXPECT_EQ(ci("ground_get(I,I)", {0, full}), 1);
    for (auto &p : std::vector<std::pair<int, int>>{{0, 0}, {5, 7}, {319, 199}, {160, 100}})
        EXPECT_EQ(get(graph(full), p.first, p.second), (uint32_t)((p.first + p.second) & 255));
    // One column too narrow is enough for ground_get to refuse; unlike ground_copy it neither
    // scales nor cuts.
    const int narrow = make_graph(319, 200, 8, 0);
    EXPECT_TRUE(call("ground_get(I,I)", {0, narrow}).is_fail());

    // 100 x 50 into 50 x 50: every second column, every row.
    ASSERT_EQ(ci("region_define(I,I,I,I,I)", {1, 10, 20, 100, 50}), 1);
    const int dst = make_graph(60, 60, 8, 0);
    // Target (5 + i, 5 + j) reads ground (10 + 2 i, 20 + j). For i = 3 and j = 7 that is (16, 27),
    // value 43.
    EXPECT_EQ(ci("ground_copy(I,I,I,I,I,I,I)", {1, 0, dst, 5, 5, 50, 50}), 1);
    for (int j = 0; j < 50; j += 7)
        for (int i = 0; i < 50; i += 3)
            ASSERT_EQ(get(graph(dst), 5 + i, 5 + j), (uint32_t)((10 + 2 * i + 20 + j) & 255)) << i << "," << j;
    // The copy fills columns 5 to 54; columns 4 and 55 on either side keep the graph's 0.
    EXPECT_EQ(get(graph(dst), 4, 5), 0u);
    EXPECT_EQ(get(graph(dst), 55, 5), 0u);
    // A rectangle cut at the graph's edges; negative corners start at 0.
    EXPECT_EQ(ci("ground_copy(I,I,I,I,I,I,I)", {0, 0, dst, -3, -3, 100, 100}), 1);
    // The target becomes 0 to 59 both ways and region 0 is scaled into it. The last pixel reads
    // column 59 * 320 / 60 = 314 and row 59 * 200 / 60 = 196; 314 + 196 = 510, low byte 254.
    EXPECT_EQ(get(graph(dst), 59, 59), (uint32_t)(((59 * 320) / 60 + (59 * 200) / 60) & 255));

    const int other_depth = make_graph(10, 10, 16, 0);
    // One argument is wrong in each entry, and the position counts from the region: 1 region, 2
    // library, 3 graph.
    const struct {
        std::vector<Arg> args;
        int code, position, value;
    } errors[] = {
        {{9, 0, dst, 0, 0, 5, 5}, 108, 1, 9},        {{1, -1, dst, 0, 0, 5, 5}, 109, 2, -1},
        {{1, 0, 0, 0, 0, 5, 5}, 110, 3, 0},          {{1, 3, 3, 0, 0, 5, 5}, 111, 2, 3},
        {{1, 0, dst + 99, 0, 0, 5, 5}, 121, 3, dst + 99},
    };
    for (auto &e : errors) {
        EXPECT_TRUE(call("ground_copy(I,I,I,I,I,I,I)", e.args).is_fail());
        expect_error(e.code, "GROUND_COPY", e.position, e.value);
    }
    // Nothing to copy, and a graph of another depth: refused quietly.
    EXPECT_TRUE(call("ground_copy(I,I,I,I,I,I,I)", {1, 0, dst, 60, 0, 5, 5}).is_fail());
    EXPECT_TRUE(call("ground_copy(I,I,I,I,I,I,I)", {1, 0, dst, 0, 0, 0, 5}).is_fail());
    EXPECT_TRUE(call("ground_copy(I,I,I,I,I,I,I)", {1, 0, other_depth, 0, 0, 5, 5}).is_fail());
    EXPECT_EQ(get(graph(other_depth), 0, 0), 0u);
    expect_no_error();

    // The screen versions read the screen surface.
    for (int y = 0; y < 200; y++)
        for (int x = 0; x < 320; x++) put(device2D.screen, x, y, 77);
    // 77 tells the surfaces apart: the same copy taken from the ground would put 100 + 65 = 165 at
    // (9, 9).
    EXPECT_EQ(ci("screen_copy(I,I,I,I,I,I,I)", {1, 0, dst, 0, 0, 10, 10}), 1);
    EXPECT_EQ(get(graph(dst), 9, 9), 77u);
    EXPECT_EQ(ci("screen_get(I,I)", {0, full}), 1);
    EXPECT_EQ(get(graph(full), 300, 150), 77u);
    EXPECT_TRUE(call("screen_copy(I,I,I,I,I,I,I)", {1, 0, other_depth, 0, 0, 5, 5}).is_fail());
    EXPECT_TRUE(call("screen_copy(I,I,I,I,I,I,I)", {9, 0, dst, 0, 0, 5, 5}).is_fail());
    expect_error(108, "SCREEN_COPY", 1, 9);
}

// A copy is 1:1 whatever the graph's control point 0 and whatever the
// ground's own: every pixel lands on the same place, and the graph keeps
// its point.
TEST_F(GroundScripts, GetCopiesOneToOneWhateverTheControlPoints) {
    // For the cases without a one-shot centre, center_x and center_y are still filled in but
    // center_set is 0, so they must have no effect.
    struct Case {
        const char *label;
        int graph_cx, graph_cy;  // the graph's point 0
        bool source_centre;      // the source holds a one-shot centre
    } const cases[] = {
        {"graph at its top-left", 0, 0, false},
        {"graph off centre", 17, 190, false},
        {"graph at its bottom-right", 319, 199, false},
        {"source with a one-shot centre", 0, 0, true},
    };
    for (const char *sig : {"ground_get(I,I)", "screen_get(I,I)"}) {
        // The surface must be the one the function reads, as the pattern and the centre are
        // written into it directly.
        __KVZSurface2D__ *src = std::string(sig) == "ground_get(I,I)" ? device2D.ground : device2D.screen;
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(sig) + ": " + c.label);
            for (int y = 0; y < 200; y++)
                for (int x = 0; x < 320; x++) put(src, x, y, (uint32_t)((x * 3 + y * 7) % 255 + 1));
            src->center_set = c.source_centre;
            src->center_x = 40;
            src->center_y = 9;
            const int g = make_graph(320, 200, 8, 0);
            ASSERT_EQ(ci("map_set_center(I,I,I,I)", {0, g, c.graph_cx, c.graph_cy}), 1);
            EXPECT_EQ(ci(sig, {0, g}), 1);
            // Counting gives one failure with a total in place of up to 64000 messages.
            int wrong = 0;
            for (int y = 0; y < 200; y++)
                for (int x = 0; x < 320; x++) wrong += get(graph(g), x, y) != get(src, x, y);
            EXPECT_EQ(wrong, 0);
            // A blit that places by the control point may have to move it for the copy; the script
            // must not see that afterwards.
            EXPECT_EQ(graph(g)->cpoint[0].x, c.graph_cx);
            EXPECT_EQ(graph(g)->cpoint[0].y, c.graph_cy);
            // The one-shot centre is used up by the copy, so it cannot shift a later blit.
            EXPECT_EQ(src->center_set, 0);
        }
    }
    expect_no_error();
}

// Queued draws are inspected as records before a frame consumes them: first the defaults of the
// short form, then the blitter chosen by each form, then every argument of the longest form.
TEST_F(GroundScripts, QueuedScreenDrawsFillTheirRecords) {
    const int g = make_graph(4, 4, 8, 3);
    ASSERT_EQ(ci("screen_draw_graphic(I,I,I,I,I,I)", {0, g, 320, 200, 10, 2}), 1);
    ASSERT_EQ(GetNumsBlitOnList(), 1u);
    __KVZBlit2D__ *b = GetNumBlitOnList(0);
    // The record holds half of the (320, 200) passed, the last argument being 2.
    EXPECT_EQ(b->x, 160);
    EXPECT_EQ(b->y, 100);
    EXPECT_EQ(b->z, 10);
    EXPECT_EQ(b->file, 0);
    EXPECT_EQ(b->graph, g);
    EXPECT_EQ(b->owner, nullptr);
    EXPECT_EQ(b->use_clip, 0);
    EXPECT_EQ(b->box.x0, -1);
    EXPECT_EQ(b->size, 100);
    EXPECT_EQ(b->size_x, 100);
    EXPECT_EQ(b->alpha, 255);
    EXPECT_EQ(b->src, graph(g));
    EXPECT_EQ(b->dst, device2D.screen);
    // Angle 0, size 100 and no shear select the plain blitter.
    EXPECT_EQ(b->blit, device2D.Blit);

    // The blitter follows from what is left after the angle is reduced by full turns. 370000
    // leaves 10000 and rotates; 360000 leaves 0, so the 50 x 100 size needs scaling alone. Shear
    // without an angle takes BlitScaleShear, and with one BlitRotScaleShear.
    struct Case {
        const char *sig;
        std::vector<Arg> args;
        KVZBlitFn want;
    } const forms[] = {
        {"screen_draw_graphic(I,I,I,I,I,I,I,I,I)", {0, g, 50, 50, 1, 0, 370000, 100, 100}, device2D.BlitRotate},
        {"screen_draw_graphic(I,I,I,I,I,I,I,I,I)", {0, g, 50, 50, 1, 0, 360000, 50, 100}, device2D.BlitScale},
        {"screen_draw_graphic(I,I,I,I,I,I,I,I,I)", {0, g, 50, 50, 1, 0, 1000, 100, 150}, device2D.BlitRotScale},
        {"screen_draw_graphic(I,I,I,I,I,I,I,I,I,I,I,I)", {0, g, 50, 50, 1, 0, 0, 100, 100, 5, 0, 1},
         device2D.BlitScaleShear},
        {"screen_draw_graphic(I,I,I,I,I,I,I,I,I,I,I,I)", {0, g, 50, 50, 1, 0, 5, 100, 100, 0, 5, 1},
         device2D.BlitRotScaleShear},
        {"screen_draw_block(I,I,I,I,I,I,I,I,I)", {0, g, 5, 6, 1, 2, 3, 4, -7}, device2D.BlitBlock},
        {"screen_draw_tile(I,I,I,I,I)", {0, g, 5, 6, 7}, device2D.BlitTile},
    };
    for (const Case &c : forms) {
        ASSERT_EQ(ci(c.sig, c.args), 1) << c.sig;
        // The latest draw is the last record of the list, whatever its z.
        EXPECT_EQ(GetNumBlitOnList(GetNumsBlitOnList() - 1)->blit, c.want) << c.sig;
    }
    EXPECT_EQ(GetNumBlitOnList(1)->angle, 10000);
    // Record 0 is the draw made before the table, so the sixth form, the block, is record 6.
    __KVZBlit2D__ *blk = GetNumBlitOnList(6);
    EXPECT_EQ(blk->block[0], 1);
    EXPECT_EQ(blk->block[3], 4);
    EXPECT_EQ(blk->z, -7);
    EXPECT_EQ(blk->alpha, 255);

    ASSERT_EQ(ci("region_define(I,I,I,I,I)", {2, 0, 0, 50, 50}), 1);
    // Each argument gets a value of its own so that a swapped pair would show. -720000 is two full
    // turns backwards and reduces to 0, which with size 100 and no shear brings back the plain
    // blitter.
    ASSERT_EQ(ci("screen_draw_graphic(I,I,I,I,I,I,I,I,I,I,I,I,I,I,I,I,I,I)",
                 {0, g, 8, 9, 3, 0, -720000, 100, 100, 0, 0, 2, 8, 2, 128, 4, 0x112233, 77}),
              1);
    __KVZBlit2D__ *f = GetNumBlitOnList(GetNumsBlitOnList() - 1);
    EXPECT_EQ(f->angle, 0);
    EXPECT_EQ(f->tfmorder, 2);
    EXPECT_EQ(f->flags, 8);
    EXPECT_EQ(f->region, 2);
    EXPECT_EQ(f->alpha, 128);
    EXPECT_EQ(f->fxmode, 4);
    EXPECT_EQ(f->fxcolor, 0x112233);
    EXPECT_EQ(f->fxintensity, 77);
    EXPECT_EQ(f->blit, device2D.Blit);
    expect_no_error();
    // Drawn in the next frame.
    host.frame();
    EXPECT_EQ(get(device2D.screen, 160, 100), 3u);
    // A record lasts one frame; a script has to queue it again to keep it visible.
    EXPECT_EQ(GetNumsBlitOnList(), 0u);
}

// Packs pure red at each depth, then unpacks colours again. In 8 bits packing answers 0. In 16
// bits 255 becomes 31, which is 0xF800, and alpha is dropped. In 32 bits rgb leaves the top byte
// 0, rgbx sets it to 0xFF and rgba stores 64 as 0x40.
TEST_F(GroundScripts, ColourPackingPerDepth) {
    struct Case {
        int bpp;
        int rgb, rgbx, rgba;
    } const cases[] = {
        {8, 0, 0, 0},
        {16, 0xF800, 0xF800, 0xF800},
        {32, 0xFF0000, (int)0xFFFF0000, 0x40FF0000},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.bpp);
        set_mode(320, 200, c.bpp);
        EXPECT_EQ(ci("rgb(I,I,I)", {255, 0, 0}), c.rgb);
        EXPECT_EQ(ci("rgbx(I,I,I)", {255, 0, 0}), c.rgbx);
        EXPECT_EQ(ci("rgba(I,I,I,I)", {255, 0, 0, 64}), c.rgba);
    }
    // The -1 marks show which outputs a call has written.
    int r = -1, g = -1, b = -1, a = -1;
    // Still in the 32-bit mode left by the last case, which is why alpha is available.
    EXPECT_EQ(ci("get_rgba(I,IP,IP,IP,IP)", {(int)0x80112233, &r, &g, &b, &a}), 1);
    EXPECT_EQ(r, 0x11);
    EXPECT_EQ(g, 0x22);
    EXPECT_EQ(b, 0x33);
    EXPECT_EQ(a, 0x80);
    set_mode(320, 200, 16);
    r = g = b = a = -1;
    // A null output is skipped. Full channels read back as 31 * 8 = 248 and 63 * 4 = 252, since
    // the low bits are filled with 0.
    EXPECT_EQ(ci("get_rgb(I,IP,IP,IP)", {0xFFFF, &r, &g, nullptr}), 1);
    EXPECT_EQ(r, 248);
    EXPECT_EQ(g, 252);
    EXPECT_EQ(ci("get_rgba(I,IP,IP,IP,IP)", {0x001F, &r, &g, &b, &a}), 1);
    EXPECT_EQ(b, 248);
    EXPECT_EQ(a, -1);  // 16 bits have no alpha
    r = -1;
    // 65536 is one more than 16 bits can hold: the answer is 0 and no output is touched.
    EXPECT_EQ(ci("get_rgb(I,IP,IP,IP)", {65536, &r, &g, &b}), 0);
    EXPECT_EQ(r, -1);
    set_mode(320, 200, 8);
    // There is no unpacking in 8 bits, even for a valid index.
    EXPECT_EQ(ci("get_rgb(I,IP,IP,IP)", {5, &r, &g, &b}), 0);
    EXPECT_EQ(r, -1);
}

// The same functions treat out-of-range input differently at each depth: 8 bits wrap the
// components, 32 bits clamp them.
TEST_F(GroundScripts, ScreenColourPerDepth) {
    int r = 0, g = 0, b = 0;
    EXPECT_TRUE(call("screen_set_color(I)", {300}).is_fail());
    // The report says position 3 although this form has a single argument.
    expect_error(154, "SCREEN_SET_COLOR", 3, 300);
    EXPECT_EQ(ci("screen_set_colour(I,I,I)", {63, 64, -64}), 1);  // 64 and -64 wrap to 0
    // 22 is the palette entry that reads back as 63, 0, 0. Components in this depth run from 0 to
    // 63.
    EXPECT_EQ(ci("screen_get_color()"), 22);
    EXPECT_EQ(ci("screen_get_colour(IP,IP,IP)", {&r, &g, &b}), 22);
    EXPECT_EQ(r, 63);
    EXPECT_EQ(g, 0);
    EXPECT_EQ(b, 0);

    set_mode(320, 200, 16);
    EXPECT_TRUE(call("screen_set_color(I)", {70000}).is_fail());
    expect_no_error();
    EXPECT_EQ(ci("screen_set_color(I,I,I)", {255, 255, 255}), 1);
    // White reads back as 248 and 252 after the loss to 5 and 6 bits; the null third output is
    // accepted.
    EXPECT_EQ(ci("screen_get_color(IP,IP,IP)", {&r, &g, nullptr}), 0xFFFF);
    EXPECT_EQ(r, 248);
    EXPECT_EQ(g, 252);
    EXPECT_EQ(ci("screen_set_color(I)", {0x07E0}), 1);
    EXPECT_EQ(ci("screen_get_color(IP,IP,IP)", {&r, &g, &b}), 0x07E0);
    EXPECT_EQ(g, 252);
    // The clear uses it.
    EXPECT_EQ(ci("screen_clear()"), 1);
    EXPECT_EQ(ground(5, 5), 0x07E0u);

    set_mode(320, 200, 32);
    // 300 is held at 255 and -5 at 0, giving 0xFF0080.
    EXPECT_EQ(ci("screen_set_color(I,I,I)", {300, -5, 128}), 1);
    EXPECT_EQ(ci("screen_get_color(IP,IP,IP)", {&r, &g, &b}), 0xFF0080);
    EXPECT_EQ(r, 255);
    EXPECT_EQ(g, 0);
    EXPECT_EQ(b, 128);
    expect_no_error();
}

// A change of depth converts the screen colour from the depth it was last
// expressed in; an 8-bit mode shows the nearest palette entry of a colour
// from another depth without changing the colour carried on.
TEST_F(GroundScripts, ScreenColourFollowsEachChangeOfDepth) {
    constexpr uint32_t kNearest = 0xFFFFFFFFu;  // find_color of `nearest`
    // `nearest` is used when `color` is kNearest, and holds components from 0 to 63.
    struct Step {
        int bpp;
        uint32_t color;
        int nearest[3];
    };
    // `given` is expressed in the depth `bpp`. Entry 22 is 63, 0, 0, so straight to 32 bits it
    // becomes 63 * 4 = 0xFC, but by way of 16 bits 31 * 8 = 0xF8. Likewise 0x123456 is cut to 2,
    // 13, 10 in 16 bits, 0x11AA, and returns as 0x103450. A step through 8 bits loses nothing.
    struct Case {
        const char *label;
        int bpp;
        uint32_t given;
        std::vector<Step> steps;
    } cases[] = {
        {"8 to 16 to 32", 8, 22, {{16, 0xF800, {}}, {32, 0xF80000, {}}, {8, kNearest, {62, 0, 0}}, {32, 0xF80000, {}}}},
        {"8 to 32 to 16", 8, 22, {{32, 0xFC0000, {}}, {16, 0xF800, {}}}},
        {"32 to 16 to 32", 32, 0x123456, {{16, 0x11AA, {}}, {32, 0x103450, {}}}},
        {"16 through 8", 16, 0x07E0, {{8, kNearest, {0, 63, 0}}, {16, 0x07E0, {}}, {32, 0x00FC00, {}}}},
        {"black through 8", 32, 0, {{8, 0, {}}, {16, 0, {}}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        // The mode comes first because screen_set_color reads its argument in the current depth.
        set_mode(320, 200, c.bpp);
        ASSERT_EQ(ci("screen_set_color(I)", {(int)c.given}), 1);
        for (const Step &st : c.steps) {
            SCOPED_TRACE(st.bpp);
            set_mode(320, 200, st.bpp);
            uint32_t want = st.color;
            // Looked up after the mode change, so the search runs in the 8-bit mode being tested.
            if (want == kNearest)
                want = (uint32_t)ci("palette_find_color(I,I,I)", {st.nearest[0], st.nearest[1], st.nearest[2]});
            EXPECT_EQ((uint32_t)ci("screen_get_color()"), want);
            // Clearing shows that the fill uses the converted colour and not just that the getter
            // reports it.
            EXPECT_EQ(ci("screen_clear()"), 1);
            EXPECT_EQ(ground(7, 3), want);
        }
    }
    expect_no_error();
}

// Follows the fade state through a sequence in which each call depends on the target left by the
// one before. A request for the target already being headed for answers 0.
TEST_F(GroundScripts, ScreenFades) {
    EXPECT_EQ(ci("screen_fade(I,I,I,I)", {300, -5, 100, 0}), 1);
    // Targets are held within 0 to 200: 300 becomes 200, -5 becomes 0 and 100 is kept. The speed
    // of 0 is raised to 1.
    EXPECT_EQ(fade_to[0], 200);
    EXPECT_EQ(fade_to[1], 0);
    EXPECT_EQ(fade_to[2], 100);
    EXPECT_EQ(fade_inc, 1);
    EXPECT_EQ(host.global_int("fading"), 1);
    host.frame();
    EXPECT_EQ(fade_step, 1);
    EXPECT_EQ(ci("fade(I,I,I,I)", {0, 0, 0, 8}), 1);
    // Same target as the call above, so no new fade starts.
    EXPECT_EQ(ci("fade(I,I,I,I)", {0, 0, 0, 8}), 0);
    EXPECT_EQ(ci("screen_fade_in()"), 1);
    EXPECT_EQ(ci("fade_on()"), 0);  // already heading for 100
    EXPECT_EQ(fade_inc, 8);

    EXPECT_EQ(ci("screen_fade_out()"), 1);
    // screen_fade_out finishes before it returns: without a host.frame() here the position is
    // already black and "fading" is 0.
    EXPECT_EQ(fade_pos[0], 0);
    EXPECT_EQ(fade_pos[1], 0);
    EXPECT_EQ(fade_pos[2], 0);
    EXPECT_EQ(host.global_int("fading"), 0);
    EXPECT_EQ(fadepalette[15].r, 0);  // the picture is black
    // Already black, so the second request has nothing to do.
    EXPECT_EQ(ci("fade_off()"), 0);
    host.frames(10);
    expect_no_error();
}

// The script's own fade to black under way: screen_fade_out answers 0 and
// the fade runs to its end, so that every later frame is black rather than
// held where the fade stood.
TEST_F(GroundScripts, FadeOutDuringTheScriptsFadeToBlackEndsBlack) {
    for (int bpp : {16, 32}) {
        SCOPED_TRACE(bpp);
        ASSERT_EQ(ci("mode_set(I,I,I,I)", {320, 200, bpp, 64}), 1);
        host.frames(10);
        // A white ground makes the brightness on the screen a direct measure of the fade.
        ASSERT_EQ(ci("screen_set_color(I,I,I)", {255, 255, 255}), 1);
        ASSERT_EQ(ci("screen_clear()"), 1);
        // Slow enough that ten frames leave it part way, the state this test needs.
        EXPECT_EQ(ci("fade(I,I,I,I)", {0, 0, 0, 1}), 1);
        host.frames(10);
        // At 32 bits the mask drops the top byte, which is not part of the colour compared.
        const uint32_t white = bpp == 32 ? 0xFFFFFFu : 0xFFFFu;
        const uint32_t half = get(device2D.screen, 10, 10) & white;
        EXPECT_NE(half, 0u);
        EXPECT_NE(half, white);
        if (bpp == 32) {
            // 0xD6 is 214, about 84 % of 255.
            EXPECT_EQ(half, 0xD6D6D6u);
        }
        EXPECT_EQ(ci("screen_fade_out()"), 0);
        EXPECT_EQ(get(device2D.screen, 10, 10) & white, 0u);  // the call returns with the picture black
        EXPECT_EQ(host.global_int("fading"), 0);
        // Further frames must not bring back the half-faded picture.
        host.frames(3);
        EXPECT_EQ(get(device2D.screen, 10, 10) & white, 0u);
        EXPECT_EQ(fade_pos[0] + fade_pos[1] + fade_pos[2], 0);
        // A fade in from here must reach full white, so the forced end leaves no lasting darkness.
        EXPECT_EQ(ci("screen_fade_in()"), 1);
        host.frames(10);
        EXPECT_EQ(get(device2D.screen, 10, 10) & white, white);
    }
    expect_no_error();
}

// What screen_load shows it drops as an unload does: the graphs loaded and
// library 0's memory stop counting it, for a MAP and for every image
// format (a JPEG in a 32-bit mode, where it loads).
TEST_F(GroundScripts, ScreenLoadLeavesTheCountersAsTheyWere) {
    // A graph of the test's own stays loaded throughout, so the counters compared are not 0 and a
    // drop below the right value shows as clearly as a rise.
    const struct {
        int format;
        const char *name;
    } formats[] = {{1, "one.map"}, {2, "one.bmp"}, {3, "one.jpg"}, {4, "one.pcx"}, {5, "one.png"}, {6, "one.tga"}};
    for (int bpp : {8, 32}) {
        SCOPED_TRACE(bpp);
        set_mode(320, 200, bpp);
        // A 1 x 1 graph saved in every format, then unloaded.
        const int one = ci("map_new(I,I,I)", {1, 1, bpp});
        ASSERT_GE(one, 1000);
        ASSERT_EQ(ci("map_put_pixel(I,I,I,I,I)", {0, one, 0, 0, 5}), 1);
        std::vector<std::string> files;
        for (const auto &f : formats) {
            if (f.format == 3 && bpp == 8) continue;
            // An empty file supplies the path, and image_save then writes over it. The depth in
            // front of the name keeps the two rounds apart.
            files.push_back(temp_file(std::to_string(bpp) + f.name, {}));
            ASSERT_EQ(ci("image_save(I,I,S,I)", {0, one, files.back(), f.format}), 1) << f.name;
        }
        // The saved graph goes before the counts are taken; what the loads below use comes from
        // the files.
        ASSERT_EQ(ci("map_unload(I)", {one}), 1);

        const int g = ci("map_new(I,I,I)", {4, 4, bpp});
        ASSERT_GE(g, 1000);
        const int maps = ci("graphiclib_get_mapsloaded()");
        const int memory = ci("fpg_get_memoryusage(I)", {0});
        const int graphs = ci("fpg_get_nummaps(I)", {0});
        // Three rounds over every file let a small error per load add up, and show that a repeated
        // load behaves like the first.
        for (int round = 0; round < 3; round++)
            for (const std::string &f : files) {
                SCOPED_TRACE(f);
                ASSERT_EQ(ci("screen_load(S)", {f}), 1);
                EXPECT_EQ(ci("graphiclib_get_mapsloaded()"), maps);
                EXPECT_EQ(ci("fpg_get_memoryusage(I)", {0}), memory);
                EXPECT_EQ(ci("fpg_get_nummaps(I)", {0}), graphs);
            }
        ASSERT_EQ(ci("map_unload(I)", {g}), 1);
        // Unloading the one real graph must lower each count by exactly 1, the proof that the
        // loads left nothing hidden behind equal totals.
        EXPECT_EQ(ci("graphiclib_get_mapsloaded()"), maps - 1);
        EXPECT_EQ(ci("fpg_get_nummaps(I)", {0}), graphs - 1);
    }
    expect_no_error();
}

// A full-size picture, a small one and a file of no known format go through screen_load. The graph
// it loads is temporary: the pixels stay on the ground and library 0 ends as it began.
TEST_F(GroundScripts, ScreenLoadShowsAndDropsTheGraphic) {
    // An 8-bit MAP: magic, size, code, 32-byte description, palette and
    // range block, no control points, pixels.
    auto map_file = [](int w, int h, uint8_t colour) {
        std::vector<uint8_t> f = {'m', 'a', 'p', 0x1A, 0x0D, 0x0A, 0x00, 0x00};
        // Sizes are stored low byte first: 320 is 0x0140, written as 0x40, 0x01.
        f.push_back((uint8_t)w), f.push_back((uint8_t)(w >> 8));
        f.push_back((uint8_t)h), f.push_back((uint8_t)(h >> 8));
        f.insert(f.end(), 4 + 32, 0);
        // The file keeps palette components of 6 bits, so 255 is stored as 63.
        for (int i = 0; i < 768; i++) f.push_back(((const uint8_t *)default_palette)[i] >> 2);
        // The last two of these bytes are the number of control points. With 0 there, the pixels
        // start right after, at byte 1394.
        f.insert(f.end(), 576 + 2, 0);
        f.insert(f.end(), (size_t)w * h, colour);
        return f;
    };
    const int before = fpg[0].num_maps;
    kvz::Result r = call("screen_load(S)", {temp_file("full.map", map_file(320, 200, 7))});
    EXPECT_EQ(r.i, 1);
    expect_no_error();
    EXPECT_EQ(ground(0, 0), 7u);
    EXPECT_EQ(ground(319, 199), 7u);
    EXPECT_EQ(fpg[0].num_maps, before);
    // The count alone could hide a graph left behind, so every code from 1000 up is checked for a
    // surface.
    for (int code = 1000; code < GetMaxMAP(); code++) ASSERT_EQ(GetMAP(0, code)->surface, nullptr);

    EXPECT_EQ(ci("load_screen(S)", {temp_file("small.map", map_file(10, 10, 9))}), 1);
    // The earlier picture left 7 here, so 0 shows that the ground is cleared first. The 10 x 10
    // graph is centred and covers 155 to 164 and 95 to 104.
    EXPECT_EQ(ground(0, 0), 0u);
    EXPECT_EQ(ground(155, 95), 9u);
    EXPECT_EQ(ground(164, 104), 9u);
    EXPECT_EQ(ground(165, 105), 0u);

    std::string junk = temp_file("junk.scr", std::vector<uint8_t>(64, 'z'));
    EXPECT_TRUE(call("screen_load(S)", {junk}).is_fail());
    // Asserted, not just expected, because the lines below index the first error. This report
    // carries the path as text in place of a number.
    ASSERT_EQ(host.errors.size(), 1u);
    EXPECT_EQ(host.errors[0].code, 143);
    EXPECT_EQ(host.errors[0].name, "SCREEN_LOAD");
    EXPECT_EQ(host.errors[0].is_text, 1);
    EXPECT_EQ(host.errors[0].text, junk);
    host.errors.clear();
    // The form with a second string must refuse the same file as well.
    EXPECT_TRUE(call("screen_load(S,S)", {junk, "key"}).is_fail());
    host.errors.clear();
}

}  // namespace
