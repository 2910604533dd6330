// Script functions that draw one graph into another at once: a plain copy,
// rotated and scaled copies, every transform and blend setting, a tiled
// cover and a block copy.  Each fills the immediate blit record and calls
// one blit entry point through device2D; the result is the entry point's.
#include <initializer_list>

#include "graphlib.h"

__KVZBlit2D__ bltGraphics2D;

namespace {

constexpr int kMaxArgs = 17;


// The arguments of a two-graph form, laid out as its two-library form: in
// a one-library form the single library is copied into the source
// library's place, so that every form reads the same indices afterwards.
struct PairArgs {
    int32_t a[kMaxArgs + 1] = {};
    int count = 0;          // arguments of the two-library layout
    int pos_src_file = 0;   // argument positions the source is reported at
    int pos_src_graph = 0;

    int32_t file_dst() const { return a[0]; }
    int32_t graph_dst() const { return a[1]; }
};

// Pops every argument (last first).  `src_at` is the index of the source
// library in the two-library layout; `two` tells which form was called.
PairArgs take_pair(int src_at, bool two) {
    PairArgs p;
    int n = kvzre->GetArgCount();
    if (n > kMaxArgs) n = kMaxArgs;
    int32_t raw[kMaxArgs];
    kvz::pop_ints(kvzre, raw, n);
    if (two) {
        for (int i = 0; i < n; i++) p.a[i] = raw[i];
        p.count = n;
        p.pos_src_file = src_at + 1;
        p.pos_src_graph = src_at + 2;
    } else {
        for (int i = 0, j = 0; i < n; i++, j++) {
            if (j == src_at) p.a[j++] = raw[0];
            p.a[j] = raw[i];
        }
        p.count = n + 1;
        p.pos_src_file = 1;
        p.pos_src_graph = src_at + 1;
    }
    return p;
}

struct GraphPair {
    __KVZSurface2D__ *dst = nullptr, *src = nullptr;
};

// The lookups of both graphs, split as the two-graph functions do it: the
// range tests of the destination, then of the source, then `extra_ok` (a
// silent test on the numbers alone), then the library tests of the
// destination and of the source.  A source entry without a surface is
// reported with `src_missing`.  False after the first failing test.
bool lookup_pair(const char *name, const PairArgs &p, int src_at, int src_missing, bool extra_ok, GraphPair &g) {
    const int fs = p.a[src_at], gs = p.a[src_at + 1];
    if (!check_graph_range(name, p.file_dst(), p.graph_dst(), 1, 2)) return false;
    if (!check_graph_range(name, fs, gs, p.pos_src_file, p.pos_src_graph)) return false;
    if (!extra_ok) return false;
    __KVZMap2D__ *d = check_graph_entry(name, p.file_dst(), p.graph_dst(), 1, 2);
    if (!d) return false;
    if (!fpg[fs].maps) {
        kvz::report(111, name, p.pos_src_file, fs);
        return false;
    }
    __KVZMap2D__ *s = &fpg[fs].maps[gs];
    if (!s->surface) {
        kvz::report(src_missing, name, p.pos_src_graph, gs);
        return false;
    }
    g.dst = d->surface;
    g.src = s->surface;
    return true;
}

// Fills the fields every function of the family writes, lets `fill` add
// its own and runs the entry point.  Graphs of different depths are not
// copied into each other (their pixels are of different sizes): the call
// then draws nothing, leaves the record alone and answers 0.
template <typename Fill>
int run(const GraphPair &g, int x, int y, KVZBlitFn fn, Fill fill) {
    if (g.src->bpp != g.dst->bpp) return push(0);
    __KVZBlit2D__ &b = bltGraphics2D;
    b.owner = nullptr;
    b.region = -1;
    b.use_clip = 0;
    b.src = g.src;
    b.dst = g.dst;
    b.x = x;
    b.y = y;
    fill(b);
    return push(fn ? fn(&b) : 0);
}

// An angle reduced to one turn, keeping its sign (C's remainder).
int32_t turn(int32_t angle) { return angle % 360000; }

// Blend arguments of the tile and block forms: flags, alpha, fxmode and
// optionally fxcolor, fxintensity, at `at` in the layout.
struct Blend {
    int32_t flags = 0, alpha = 255, fxmode = 0, fxcolor = 0, fxintensity = 0;
};

Blend take_blend(const PairArgs &p, int at) {
    Blend e;
    const int extra = p.count - at;
    if (extra >= 3) {
        e.flags = p.a[at];
        e.alpha = p.a[at + 1];
        e.fxmode = p.a[at + 2];
    }
    if (extra >= 5) {
        e.fxcolor = p.a[at + 3];
        e.fxintensity = p.a[at + 4];
    }
    return e;
}

void put_blend(__KVZBlit2D__ &b, const Blend &e) {
    b.flags = e.flags;
    b.alpha = e.alpha;
    b.fxmode = e.fxmode;
    b.fxcolor = e.fxcolor;
    b.fxintensity = e.fxintensity;
}

// Whether an argument count is the two-library form of a family whose
// one-library forms have `base` arguments plus one of `extras`.
bool two_library(int n, int base, std::initializer_list<int> extras) {
    for (int e : extras)
        if (n == base + 1 + e) return true;
    return false;
}

}  // namespace

int KVZ_map_put() {
    const bool two = kvzre->GetArgCount() == 6;
    PairArgs p = take_pair(2, two);
    GraphPair g;
    if (!lookup_pair("MAP_PUT", p, 2, 110, true, g)) return fail();
    return run(g, p.a[4], p.a[5], device2D.Blit, [](__KVZBlit2D__ &b) {
        b.flags = 0;
        b.alpha = 255;
        b.fxmode = 0;
    });
}

// tfmorder is left as the last immediate call set it: only the rotated and
// scaled entry point reads it.
int KVZ_map_xput() {
    const bool two = kvzre->GetArgCount() == 9;
    PairArgs p = take_pair(2, two);
    GraphPair g;
    if (!lookup_pair("MAP_XPUT", p, 2, 110, true, g)) return fail();
    const int32_t angle = turn(p.a[6]), size = p.a[7], flags = p.a[8];
    KVZBlitFn fn = choose_transform_blit(angle, size, size, 0, 0);
    return run(g, p.a[4], p.a[5], fn, [&](__KVZBlit2D__ &b) {
        b.angle = angle;
        b.size = size;
        b.size_x = b.size_y = 100;
        b.flags = flags;
        b.alpha = 255;
        b.fxmode = 0;
    });
}

int KVZ_map_xxput() {
    const int n = kvzre->GetArgCount();
    PairArgs p = take_pair(2, n == 15 || n == 17);
    GraphPair g;
    if (!lookup_pair("MAP_XXPUT", p, 2, 110, true, g)) return fail();
    const int32_t *v = p.a + 6;  // angle, size_x, size_y, shear_x, shear_y, tfmorder, flags, alpha, fxmode
    const int32_t angle = turn(v[0]);
    const bool fx = p.count >= 17;
    KVZBlitFn fn = choose_transform_blit(angle, v[1], v[2], v[3], v[4]);
    return run(g, p.a[4], p.a[5], fn, [&](__KVZBlit2D__ &b) {
        b.angle = angle;
        b.size = 100;
        b.size_x = v[1];
        b.size_y = v[2];
        b.shear_x = v[3];
        b.shear_y = v[4];
        b.tfmorder = v[5];
        b.flags = v[6];
        b.alpha = v[7];
        b.fxmode = v[8];
        b.fxcolor = fx ? v[9] : 0;
        b.fxintensity = fx ? v[10] : 0;
    });
}

int KVZ_map_put_tile() {
    PairArgs p = take_pair(2, two_library(kvzre->GetArgCount(), 5, {0, 3, 5}));
    const Blend e = take_blend(p, 6);
    GraphPair g;
    // Only a plain or an unkeyed cover can be tiled.
    const bool flags_ok = e.flags == 0 || e.flags == 8;
    if (!lookup_pair("MAP_PUT_TILE", p, 2, 110, flags_ok, g)) return fail();
    return run(g, p.a[4], p.a[5], device2D.BlitTile, [&](__KVZBlit2D__ &b) { put_blend(b, e); });
}

int KVZ_map_block_copy() {
    PairArgs p = take_pair(4, two_library(kvzre->GetArgCount(), 9, {0, 3, 5}));
    const Blend e = take_blend(p, 10);
    GraphPair g;
    if (!lookup_pair("MAP_BLOCK_COPY", p, 4, 121, true, g)) return fail();
    return run(g, p.a[2], p.a[3], device2D.BlitBlock, [&](__KVZBlit2D__ &b) {
        put_blend(b, e);
        for (int i = 0; i < 4; i++) b.block[i] = p.a[6 + i];
    });
}
