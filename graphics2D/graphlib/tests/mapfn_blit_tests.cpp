// Graphs drawn into graphs at once: the two-graph lookup order of every
// form, the silent tile refusal, the entry point each call picks and the
// record it fills, and the pixels that reach the destination.
#include <cstring>

#include "mapfn_fixture.h"

namespace {

// The blit entry points in device2D order (slots 19 to 26).
enum Entry { kBlit, kScale, kRotate, kRotScale, kScaleShear, kRotScaleShear, kTile, kBlock, kEntries };

// Index of the slot that ran last, or -1 when none has run since forget().
int g_last = -1;
int g_calls = 0;
__KVZBlit2D__ g_seen;
// The device's own pointers while the spies are installed. spy_on() fills the array and TearDown()
// reads it back, so it holds nothing useful in a test that never spies.
KVZBlitFn g_real[kEntries];

// A slot is a plain function pointer and carries no context, so the slot number is baked in as the
// template argument and each instance knows which entry it stands for.
template <int N>
int spy(__KVZBlit2D__ *b) {
    g_last = N;
    g_calls++;
    // The record is copied before the real blit runs, so the fields are seen as the script
    // function left them, whatever the blit does with the record afterwards.
    g_seen = *b;
    // A slot with no function behind it gives 0 instead of a call through null.
    return g_real[N] ? g_real[N](b) : 0;
}
// The order must follow Entry: spy_on() puts kSpies[i] into slot i, and the tests compare g_last
// with the Entry names.
const KVZBlitFn kSpies[kEntries] = {spy<0>, spy<1>, spy<2>, spy<3>, spy<4>, spy<5>, spy<6>, spy<7>};

class MapBlit : public MapFnTest {
  protected:
    bool spying = false;
    // Treats Blit and the pointers after it as one array, which holds as long as the entry points
    // stay adjacent in device2D and in the order of Entry.
    KVZBlitFn *slots() { return &device2D.Blit; }
    // Records which entry point each call reaches (and passes it on).
    void spy_on() {
        // Run this once per test. A second run would save the spies themselves in g_real, and
        // spy<N> would then call itself without end.
        for (int i = 0; i < kEntries; i++) {
            g_real[i] = slots()[i];
            slots()[i] = kSpies[i];
        }
        spying = true;
        forget();
    }
    void forget() {
        g_last = -1;
        g_calls = 0;
    }
    // Puts the real pointers back before the base class cleans up, so no spy outlives its test.
    // Without the spying test, a fixture that never called spy_on() would write stale or null
    // pointers into the device.
    void TearDown() override {
        if (spying)
            for (int i = 0; i < kEntries; i++) slots()[i] = g_real[i];
        MapFnTest::TearDown();
    }
};

// One form of a two-graph function.
struct Form {
    // fn is the name the script function is called by, NAME the spelling expected in the error
    // report.
    const char *fn, *NAME;
    int n;           // arguments
    bool two;        // two-library form
    int src_at;      // index of the source library in the two-library layout
    int src_missing; // code for a source entry without a surface
};

// The forms come in pairs: the two-library form takes one argument more than its partner, the
// source library at src_at. In map_block_copy the destination x and y come before the source,
// hence 4 instead of 2.
const Form kForms[] = {
    {"map_put", "MAP_PUT", 5, false, 2, 110},
    {"map_put", "MAP_PUT", 6, true, 2, 110},
    {"map_xput", "MAP_XPUT", 8, false, 2, 110},
    {"map_xput", "MAP_XPUT", 9, true, 2, 110},
    {"map_xxput", "MAP_XXPUT", 14, false, 2, 110},
    {"map_xxput", "MAP_XXPUT", 15, true, 2, 110},
    {"map_xxput", "MAP_XXPUT", 16, false, 2, 110},
    {"map_xxput", "MAP_XXPUT", 17, true, 2, 110},
    {"map_put_tile", "MAP_PUT_TILE", 5, false, 2, 110},
    {"map_put_tile", "MAP_PUT_TILE", 6, true, 2, 110},
    {"map_put_tile", "MAP_PUT_TILE", 8, false, 2, 110},
    {"map_put_tile", "MAP_PUT_TILE", 9, true, 2, 110},
    {"map_put_tile", "MAP_PUT_TILE", 10, false, 2, 110},
    {"map_put_tile", "MAP_PUT_TILE", 11, true, 2, 110},
    {"map_block_copy", "MAP_BLOCK_COPY", 9, false, 4, 121},
    {"map_block_copy", "MAP_BLOCK_COPY", 10, true, 4, 121},
    {"map_block_copy", "MAP_BLOCK_COPY", 12, false, 4, 121},
    {"map_block_copy", "MAP_BLOCK_COPY", 13, true, 4, 121},
    {"map_block_copy", "MAP_BLOCK_COPY", 14, false, 4, 121},
    {"map_block_copy", "MAP_BLOCK_COPY", 15, true, 4, 121},
};

// The arguments of a form for the two graphs; everything else harmless
// (no transform, plain blend, a 4 x 4 block).
std::vector<int32_t> build(const Form &f, int fd, int gd, int fs, int gs) {
    // Builds the longest two-library argument list of the function first and then cuts it down, so
    // one layout serves all of its forms.
    std::vector<int32_t> v;
    if (f.src_at == 2) {
        v = {fd, gd, fs, gs, 0, 0};
        std::vector<int32_t> rest;
        // Angle 0, size 100 and flags 0; the map_xxput list below has 100 for both scales and 255
        // for alpha.
        if (!strcmp(f.fn, "map_xput")) rest = {0, 100, 0};
        else if (!strcmp(f.fn, "map_xxput")) rest = {0, 100, 100, 0, 0, 0, 0, 255, 0, 0, 0};
        else rest = {0, 255, 0, 0, 0};
        v.insert(v.end(), rest.begin(), rest.end());
    } else {
        v = {fd, gd, 0, 0, fs, gs, 0, 0, 4, 4, 0, 255, 0, 0, 0};
    }
    // A one-library form keeps one value extra here because the source library is erased next. For
    // map_put with 5 arguments, {fd, gd, fs, gs, 0, 0} stays at 6 values and becomes {fd, gd, gs,
    // 0, 0}.
    v.resize(f.n + (f.two ? 0 : 1));
    if (!f.two) v.erase(v.begin() + f.src_at);
    return v;
}

TEST_F(MapBlit, EveryFormLooksBothGraphsUpInTheSplitOrder) {
    const int D = make(8, 8), S = make(4, 4);
    // A code inside library 0's range that has no surface, so it passes the range tests and fails
    // at the entry test.
    const int freecode = 1005;
    // The cases depend on this setup: library 1 is in range but has no entries, and 4 is the first
    // library number out of range.
    ASSERT_EQ(fpg[1].maps, nullptr);
    ASSERT_EQ(max_fpg, 4);
    // Expected report per case: where 'f'/'g' is the destination's library
    // and graph position, 'F'/'G' the source's.
    struct Case {
        int fd, gd, fs, gs;
        // 0 stands for the form's own src_missing code, 110 or 121.
        int code;
        char at;
        // Set for cases whose outcome hangs on a source library different from the destination's,
        // which a one-library form cannot express.
        bool two_only;
    };
    // Together the rows fix this order: range of the destination library and graph, range of the
    // source library and graph, then the destination's library and entry, and last the source's
    // library and entry. Most rows break two rules at once, and the one reported shows which test
    // ran first.
    const Case cases[] = {
        {-1, 0, -1, 0, 109, 'f', false},            // a negative library before anything else
        {4, D, 0, S, 109, 'f', false},              // max_fpg itself is out of range
        {0, 0, 4, 0, 110, 'g', false},              // destination graph before the source
        {0, 1256, 0, S, 110, 'g', false},           // library 0 ends at max_map
        {3, 1000, 0, S, 110, 'g', false},           // other libraries end at 999
        {1, 5, 4, D, 109, 'F', true},               // source range before the destination's library
        {1, 5, 0, 0, 110, 'G', false},              // likewise the source graph
        {3, 999, 0, S, 111, 'f', true},             // 999 is in range; library 3 has no entries
        {3, 999, 3, 999, 111, 'f', false},
        {1, 5, 1, 7, 111, 'f', false},
        {0, freecode, 1, 5, 121, 'g', false},       // destination entry before the source library
        {0, D, 1, 5, 111, 'F', true},
        {0, D, 3, 999, 111, 'F', true},
        {0, D, 0, freecode, 0, 'G', false},         // the source entry: the function's own code
    };
    for (const Form &f : kForms) {
        const int pos_f = 1, pos_g = 2;
        // Positions count from 1. In map_block_copy with 10 arguments the source library is 5 and
        // the graph 6; with 9 arguments the graph moves up to 5 and the library is the shared one
        // at 1.
        const int pos_F = f.two ? f.src_at + 1 : 1, pos_G = f.two ? f.src_at + 2 : f.src_at + 1;
        for (const Case &c : cases) {
            if (c.two_only && !f.two) continue;
            SCOPED_TRACE(::testing::Message() << f.fn << "/" << f.n << " case " << (&c - cases));
            kvz::Result r = callv(f.fn, build(f, c.fd, c.gd, f.two ? c.fs : c.fd, c.gs));
            ASSERT_TRUE(r.found);
            EXPECT_EQ(r.i, KVZ_FAIL);
            const int pos = c.at == 'f' ? pos_f : c.at == 'g' ? pos_g : c.at == 'F' ? pos_F : pos_G;
            EXPECT_EQ(report(), std::make_pair(c.code ? c.code : f.src_missing, pos));
            // With no report the comparison above has already failed, and errors[0] must not be
            // read from an empty list.
            if (!host.errors.empty()) {
                EXPECT_EQ(host.errors[0].name, f.NAME);
            }
        }
        // Both graphs valid: the entry point runs.
        kvz::Result r = callv(f.fn, build(f, 0, D, 0, S));
        EXPECT_TRUE(host.errors.empty()) << f.fn << "/" << f.n;
        EXPECT_NE(r.i, KVZ_FAIL) << f.fn << "/" << f.n;
    }
}

TEST_F(MapBlit, TileRefusesOtherFlagsSilentlyBetweenRangeAndLibraryTests) {
    const int D = make(8, 8), S = make(3, 3);
    ok("map_clear(I,I,I)", {0, S, 5});
    spy_on();
    // 9 contains the bit of the accepted value 8 and is refused all the same, so having that bit
    // set is not enough.
    for (int flags : {1, 4, 2, 9, 16, -1}) {
        SCOPED_TRACE(flags);
        silent_fail("map_put_tile(I,I,I,I,I,I,I,I)", {0, D, S, 0, 0, flags, 255, 0});
        // The range tests still come first ...
        refused("map_put_tile(I,I,I,I,I,I,I,I,I)", {0, D, 0, 0, 0, 0, flags, 255, 0}, 110, "MAP_PUT_TILE", 4);
        // ... the library tests after: a library without entries goes unnoticed.
        silent_fail("map_put_tile(I,I,I,I,I,I,I,I,I)", {0, D, 1, 5, 0, 0, flags, 255, 0});
    }
    // The refusal happens before any entry point is reached, and the destination still holds its
    // 64 zeros.
    EXPECT_EQ(g_calls, 0);
    EXPECT_EQ(count(g(D), 0), 64);
    EXPECT_EQ(ok("map_put_tile(I,I,I,I,I,I,I,I)", {0, D, S, 0, 0, 8, 255, 0}), 1);
    EXPECT_EQ(count(g(D), 5), 64);
}

TEST_F(MapBlit, XputPicksTheEntryPointByRemainderAndSize) {
    depth(16);
    const int D = make(16, 16), S = make(4, 4);
    ok("map_clear(I,I,I)", {0, S, 0x1234});
    spy_on();
    // Sets a tfmorder that map_xput must leave alone.
    ok("map_xxput(I,I,I,I,I,I,I,I,I,I,I,I,I,I)", {0, D, S, 8, 8, 0, 100, 100, 0, 0, 3, 0, 255, 0});
    // kept_angle is the remainder by 360000 with the sign of the input: 450000 becomes 90000,
    // while -90000 stays negative. A remainder of 0 selects the unrotated entries, and size 0
    // still goes to kScale, which returns 0.
    struct Case {
        int angle, size, entry, kept_angle;
    } cases[] = {
        {360000, 100, kBlit, 0}, {720000, 100, kBlit, 0},     {0, 50, kScale, 0},
        {0, 0, kScale, 0},       {90000, 100, kRotate, 90000}, {-90000, 200, kRotScale, -90000},
        {450000, 150, kRotScale, 90000},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.angle);
        forget();
        kvz::Result r = call("map_xput(I,I,I,I,I,I,I,I,I)", {0, D, 0, S, 8, 7, c.angle, c.size, 1});
        EXPECT_EQ(g_last, c.entry);
        EXPECT_EQ(g_calls, 1);
        EXPECT_EQ(g_seen.angle, c.kept_angle);
        // map_xput hands its scale over in size and leaves both axis scales at 100; map_xxput does
        // the reverse.
        EXPECT_EQ(g_seen.size, c.size);
        EXPECT_EQ(g_seen.size_x, 100);
        EXPECT_EQ(g_seen.size_y, 100);
        EXPECT_EQ(g_seen.flags, 1);
        EXPECT_EQ(g_seen.alpha, 255);
        EXPECT_EQ(g_seen.fxmode, 0);
        // Still the 3 from the map_xxput call before the loop: the record is shared between calls,
        // and a field that a function does not write keeps its last value.
        EXPECT_EQ(g_seen.tfmorder, 3);
        EXPECT_EQ(g_seen.x, 8);
        EXPECT_EQ(g_seen.y, 7);
        EXPECT_EQ(g_seen.region, -1);
        EXPECT_EQ(g_seen.use_clip, 0);
        EXPECT_EQ(g_seen.owner, nullptr);
        EXPECT_EQ(g_seen.src, g(S));
        EXPECT_EQ(g_seen.dst, g(D));
        EXPECT_EQ(r.i, c.size == 0 ? 0 : 1);
    }
    // 360000 and size 100 is exactly map_put.
    ok("map_clear(I,I,I)", {0, D, 0});
    ok("map_xput(I,I,I,I,I,I,I,I)", {0, D, S, 3, 3, 360000, 100, 0});
    Bytes a((uint8_t *)g(D)->data, (uint8_t *)g(D)->data + g(D)->size);
    // Both drawings must start from the same cleared graph, or the byte comparison would also see
    // leftovers of the first.
    ok("map_clear(I,I,I)", {0, D, 0});
    ok("map_put(I,I,I,I,I)", {0, D, S, 3, 3});
    EXPECT_EQ(Bytes((uint8_t *)g(D)->data, (uint8_t *)g(D)->data + g(D)->size), a);
    EXPECT_EQ(count(g(D), 0x1234), 16);
}

TEST_F(MapBlit, XxputPicksTheEntryPointAndFillsEveryField) {
    depth(32);
    const int D = make(16, 16), S = make(4, 4);
    ok("map_clear(I,I,I)", {0, S, 0xFF102030});
    spy_on();
    // A shear on either axis selects the shear entries even at scale 100, and a non-zero angle
    // remainder selects the rotating ones. That is why -45000 with shear 3 and no scaling reaches
    // kRotScaleShear.
    struct Case {
        int angle, sx, sy, hx, hy, entry;
    } cases[] = {
        {0, 100, 100, 0, 0, kBlit},          {360000, 100, 100, 0, 0, kBlit},  {0, 50, 100, 0, 0, kScale},
        {0, 100, 100, 10, 0, kScaleShear},   {0, 50, 100, 0, 5, kScaleShear}, {45000, 100, 100, 0, 0, kRotate},
        {45000, 50, 50, 0, 0, kRotScale},    {-45000, 100, 100, 0, 3, kRotScaleShear},
        {45000, 120, 80, 7, 0, kRotScaleShear},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(::testing::Message() << c.angle << " " << c.sx << " " << c.hx);
        forget();
        call("map_xxput(I,I,I,I,I,I,I,I,I,I,I,I,I,I,I,I,I)",
             {0, D, 0, S, 5, 6, c.angle, c.sx, c.sy, c.hx, c.hy, 2, 1, 200, 13, 0x00FF00, 77});
        EXPECT_EQ(g_last, c.entry);
        EXPECT_EQ(g_seen.angle, c.angle % 360000);
        EXPECT_EQ(g_seen.size, 100);
        EXPECT_EQ(g_seen.size_x, c.sx);
        EXPECT_EQ(g_seen.size_y, c.sy);
        EXPECT_EQ(g_seen.shear_x, c.hx);
        EXPECT_EQ(g_seen.shear_y, c.hy);
        EXPECT_EQ(g_seen.tfmorder, 2);
        EXPECT_EQ(g_seen.flags, 1);
        EXPECT_EQ(g_seen.alpha, 200);
        EXPECT_EQ(g_seen.fxmode, 13);
        EXPECT_EQ(g_seen.fxcolor, 0x00FF00);
        EXPECT_EQ(g_seen.fxintensity, 77);
    }
    // The forms without fxcolor and fxintensity write 0 for them.
    call("map_xxput(I,I,I,I,I,I,I,I,I,I,I,I,I,I)", {0, D, S, 5, 6, 0, 100, 100, 0, 0, 0, 0, 255, 0});
    // The last call in the loop left 0x00FF00 and 77 in the shared record, so zeros here prove
    // that the shorter form overwrites them.
    EXPECT_EQ(g_seen.fxcolor, 0);
    EXPECT_EQ(g_seen.fxintensity, 0);
    // A zero scale draws nothing.
    EXPECT_EQ(call("map_xxput(I,I,I,I,I,I,I,I,I,I,I,I,I,I)", {0, D, S, 5, 6, 0, 0, 100, 0, 0, 0, 0, 255, 0}).i, 0);
    EXPECT_EQ(call("map_xxput(I,I,I,I,I,I,I,I,I,I,I,I,I,I)", {0, D, S, 5, 6, 0, 100, 0, 0, 0, 0, 0, 255, 0}).i, 0);
}

TEST_F(MapBlit, PlainCopyTileAndBlockReachTheRightPixels) {
    const int D = make(8, 8), S = make(3, 3);
    __KVZSurface2D__ *d = g(D), *s = g(S);
    // Nine different values, so that a shifted or mirrored copy could not pass.
    for (int i = 0; i < 9; i++) put(s, i % 3, i / 3, 1 + i);
    put(s, 0, 0, 0);  // transparent
    ok("map_clear(I,I,I)", {0, D, 99});
    spy_on();
    EXPECT_EQ(ok("map_put(I,I,I,I,I)", {0, D, S, 4, 4}), 1);
    EXPECT_EQ(g_last, kBlit);
    EXPECT_EQ(g_seen.flags, 0);
    EXPECT_EQ(g_seen.alpha, 255);
    for (int y = 0; y < 8; y++)
        for (int x = 0; x < 8; x++) {
            // The centre of a 3 x 3 graph is (1, 1), so drawing it at (4, 4) covers 3 to 5 on both
            // axes. Its transparent corner lands on (3, 3), where the 99 must survive.
            const bool in = x >= 3 && x <= 5 && y >= 3 && y <= 5;
            const uint32_t want = in ? pixel(s, x - 3, y - 3) : 99;
            EXPECT_EQ(pixel(d, x, y), (x == 3 && y == 3) ? 99u : want) << x << "," << y;
        }
    // A graph into itself is accepted.
    EXPECT_EQ(ok("map_put(I,I,I,I,I)", {0, S, S, 1, 1}), 1);

    // Tile: (x, y) scrolls the pattern; the centre of a 4 x 2 source is (2, 1).
    const int T = make(4, 2);
    for (int i = 0; i < 8; i++) put(g(T), i % 4, i / 4, 10 + i);
    const int W = make(7, 5);
    EXPECT_EQ(ok("map_put_tile(I,I,I,I,I)", {0, W, T, 5, 3}), 1);
    EXPECT_EQ(g_last, kTile);
    EXPECT_EQ(g_seen.flags, 0);
    EXPECT_EQ(g_seen.alpha, 255);
    EXPECT_EQ(g_seen.fxmode, 0);
    // Destination (0, 0) takes source column (5 - 2) % 4 = 3 and row (3 - 1) % 2 = 0, the value
    // 13. From there the pattern repeats every 4 columns and 2 rows.
    for (int j = 0; j < 5; j++)
        for (int i = 0; i < 7; i++)
            EXPECT_EQ(pixel(g(W), i, j), pixel(g(T), (5 - 2 + i) % 4, (3 - 1 + j) % 2)) << i << "," << j;

    // Block: cut to the source, no centre applied, at (1, 2).
    const int B = make(6, 6);
    EXPECT_EQ(ok("map_block_copy(I,I,I,I,I,I,I,I,I)", {0, B, 1, 2, T, 2, 0, 5, 2}), 1);
    EXPECT_EQ(g_last, kBlock);
    EXPECT_EQ(g_seen.block[0], 2);
    // The record carries the width as requested. Source columns 2 to 6 are asked for, but the
    // 4-wide graph has just 2 and 3, so two columns are drawn, at 1 and 2 of the destination.
    EXPECT_EQ(g_seen.block[2], 5);
    for (int j = 0; j < 6; j++)
        for (int i = 0; i < 6; i++) {
            const bool in = i >= 1 && i <= 2 && j >= 2 && j <= 3;
            EXPECT_EQ(pixel(g(B), i, j), in ? pixel(g(T), 2 + i - 1, j - 2) : 0u) << i << "," << j;
        }
    // A block of zero width or zero height gives 0.
    EXPECT_EQ(ok("map_block_copy(I,I,I,I,I,I,I,I,I)", {0, B, 0, 0, T, 0, 0, 0, 2}), 0);
    EXPECT_EQ(ok("map_block_copy(I,I,I,I,I,I,I,I,I)", {0, B, 0, 0, T, 0, 0, 2, 0}), 0);
}

TEST_F(MapBlit, GraphsOfDifferentDepthsAreNotCopied) {
    depth(16);
    const int D = make(8, 8), S8 = make_depth(4, 4, 8), S32 = make_depth(4, 4, 32);
    ok("map_clear(I,I,I)", {0, S8, 7});
    spy_on();
    __KVZBlit2D__ before = bltGraphics2D;
    // One source shallower and one deeper than the 16-bit destination; the last call in the loop
    // swaps the roles. The angle, size and shear values would lead to the scaling, rotating and
    // shearing entries if the depths matched.
    for (int S : {S8, S32}) {
        EXPECT_EQ(ok("map_put(I,I,I,I,I)", {0, D, S, 4, 4}), 0);
        EXPECT_EQ(ok("map_xput(I,I,I,I,I,I,I,I)", {0, D, S, 4, 4, 1000, 50, 0}), 0);
        EXPECT_EQ(ok("map_xxput(I,I,I,I,I,I,I,I,I,I,I,I,I,I)", {0, D, S, 4, 4, 0, 100, 100, 5, 0, 0, 0, 255, 0}), 0);
        EXPECT_EQ(ok("map_put_tile(I,I,I,I,I)", {0, D, S, 0, 0}), 0);
        EXPECT_EQ(ok("map_block_copy(I,I,I,I,I,I,I,I,I)", {0, D, 0, 0, S, 0, 0, 4, 4}), 0);
        EXPECT_EQ(ok("map_put(I,I,I,I,I)", {0, S, D, 4, 4}), 0);
    }
    EXPECT_EQ(g_calls, 0);
    EXPECT_EQ(count(g(D), 0), 64);
    // The record is unchanged as well, so the depths are compared before any field is filled in.
    EXPECT_EQ(memcmp(&before, &bltGraphics2D, sizeof before), 0);
}

TEST_F(MapBlit, RefusedCallsLeaveTheImmediateRecordAlone) {
    const int D = make(8, 8), S = make(4, 4);
    // Fills the record with known values. The refused calls below pass other numbers, so a field
    // written too early would show in the comparison.
    ok("map_put(I,I,I,I,I)", {0, D, S, 1, 2});
    __KVZBlit2D__ before = bltGraphics2D;
    // The three calls stop at different stages: a source graph out of range, a tile flag that is
    // not accepted, and a source library without entries.
    refused("map_xxput(I,I,I,I,I,I,I,I,I,I,I,I,I,I,I)", {0, D, 0, 1200, 9, 9, 5, 5, 5, 5, 5, 5, 5, 5, 5}, 110,
            "MAP_XXPUT", 4);
    silent_fail("map_put_tile(I,I,I,I,I,I,I,I)", {0, D, S, 9, 9, 3, 9, 9});
    refused("map_block_copy(I,I,I,I,I,I,I,I,I,I)", {0, D, 9, 9, 1, 5, 1, 1, 1, 1}, 111, "MAP_BLOCK_COPY", 5);
    EXPECT_EQ(memcmp(&before, &bltGraphics2D, sizeof before), 0);
}

}  // namespace
