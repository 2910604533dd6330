// Queued records whose graph goes before the frame that draws them.
//
// A record waits in the blit list across script calls: one queued by a
// screen function until the next frame, and one that a module's frame hook
// queued after the graphics module's frame hook had run (the real host may
// run them in that order) until the frame after.  A script call in between
// that frees the graph's surface (unloading the graph or its library,
// giving its code another graph, swapping in a new surface) leaves such a
// record drawing nothing, whether the graph was its source or its
// destination; the modules that keep a graph's code rather than its
// surface (scroll windows, mode 7 views) look it up again.  Graphs that
// stay are drawn as before.
//
// The modules run through the stand-in host, as the real host loads them.
// What is checked is mostly that nothing reads freed memory (the sanitizer
// build reports it), and that nothing is drawn.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "flic_writer.h"
#include "kvz_graphics.h"
#include "kvz_host.h"
#include "surface_pixels.h"

namespace {

// A graph as the scripts name it.
struct Graph {
    int file, code;
};

constexpr int kCode = 5;          // the graph of the library that the records hold
constexpr int kOtherCode = 6;     // a second graph of the library
constexpr uint32_t kColour = 0x00C86432;
constexpr uint32_t kOtherColour = 0x00204080;

// The case tables below drive the fixture from outside: its state is public.
class FreedGraphTest : public ::testing::Test {
  public:
    kvz::Host h;
    __KVZDevice2D__ *d = nullptr;
    int lib = -1;
    int loaded_map = 0;   // a graph map_load made, which map_unload takes
    int source_map = 0;   // a graph of library 0 that fpg_add_map copies

  protected:
    void SetUp() override {
        for (const char *m : {"graphics2D", "text2D", "input", "flic", "scroll2D", "mode72D"})
            ASSERT_TRUE(h.load(m)) << h.last_error();
        h.init();
        ASSERT_TRUE(h.fatals.empty());
        d = (__KVZDevice2D__ *)h.runtime()->device2D;
        ASSERT_NE(d, nullptr);
        h.frame();
    }
    void TearDown() override {
        for (const std::string &f : files) remove(f.c_str());
    }

  public:
    int call(const std::string &sig, const std::vector<kvz::Arg> &args = {}) {
        kvz::Result r = h.call(sig, args);
        EXPECT_TRUE(r.found) << sig;
        return r.i;
    }
    // A mode without fading the picture in (flag 64), and frames until any
    // fade has ended, so that the screen holds what the frame drew.
    void set_mode(int bpp) {
        ASSERT_EQ(call("mode_set(I,I,I,I)", {320, 200, bpp, 64}), 1);
        ASSERT_EQ(d->mode->bpp, bpp);
        for (int k = 0; k < 500 && h.global_int("fading") != 0; k++) h.frame();
        ASSERT_EQ(h.global_int("fading"), 0);
    }
    std::string file_name(const char *suffix) {
        const ::testing::TestInfo *t = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string n = std::string("freed_") + t->name() + suffix;
        for (char &c : n)
            if (c == '/') c = '_';
        files.push_back(n);
        return n;
    }
    // The library with graphs kCode and kOtherCode, a loaded map and a
    // source map, all of one colour.
    void make_graphs() {
        lib = call("fpg_new()");
        ASSERT_GE(lib, 0);
        ASSERT_EQ(call("fpg_new_map(I,I,I,I,I)", {lib, kCode, 64, 64, (int)kColour}), kCode);
        ASSERT_EQ(call("fpg_new_map(I,I,I,I,I)", {lib, kOtherCode, 64, 64, (int)kOtherColour}), kOtherCode);
        const int made = call("map_new(I,I,I)", {64, 64, (int)kColour});
        ASSERT_GT(made, 0);
        const std::string map = file_name(".map");
        ASSERT_EQ(call("map_save(I,I,S)", {0, made, map.c_str()}), 1);
        loaded_map = call("map_load(S)", {map.c_str()});
        ASSERT_GT(loaded_map, 0);
        source_map = made;
        ASSERT_TRUE(h.errors.empty());
    }
    __KVZSurface2D__ *surface(Graph g) {
        __KVZMap2D__ *m = d->GetMAP(g.file, g.code);
        return m ? m->surface : nullptr;
    }
    // Whether a record waiting in list 0 holds s as its source or its
    // destination.
    bool waiting_with(const __KVZSurface2D__ *s) {
        d->UseBlitList(0);
        const __KVZBlitList2D__ *l = d->GetPtrBlitList();
        for (uint32_t k = 0; k < l->count; k++)
            if (l->blits[k].src == s || l->blits[k].dst == s) return true;
        return false;
    }
    uint32_t waiting() {
        d->UseBlitList(0);
        return d->GetNumsBlitOnList();
    }
    // Screen pixels that are not black.
    int lit_pixels() {
        const __KVZSurface2D__ *s = d->screen;
        const uint32_t mask = s->bpp == 32 ? 0x00FFFFFF : 0xFFFFFFFF;
        int n = 0;
        for (int y = 0; y < s->height; y++)
            for (int x = 0; x < s->width; x++)
                if (kvz::get_pixel(s, x, y) & mask) n++;
        return n;
    }
    static std::vector<uint32_t> pixels(const __KVZSurface2D__ *s) {
        std::vector<uint32_t> p;
        if (!s) return p;
        for (int y = 0; y < s->height; y++)
            for (int x = 0; x < s->width; x++) p.push_back(kvz::get_pixel(s, x, y));
        return p;
    }
    std::string fli(int frames) {
        FlicWriter w(0xAF11, 16, 8);
        for (int f = 0; f < frames; f++) w.Frame({CopyChunk(Bytes(16 * 8, (uint8_t)(7 + f)))});
        const std::string n = file_name(".fli");
        WriteFile(n, w.Finish());
        return n;
    }

  private:
    std::vector<std::string> files;
};

// ---------------------------------------------------------------------
// The holders: how a record that holds the graph comes to wait
// ---------------------------------------------------------------------
enum class Holds { Source, Destination, Code };

struct Holder {
    const char *name;
    Holds holds;
    // Queues the record of graph g (the graph the way then frees).
    std::function<void(FreedGraphTest &, Graph)> queue;
};

// The ways a script call frees the graph g (map_apply_fx swaps in a new
// surface when it mirrors).  `map` picks the graph: the loaded map rather
// than the library's graph.
struct Way {
    const char *name;
    bool map;
    std::function<void(FreedGraphTest &, Graph)> free;
};

struct Case {
    Holder holder;
    Way way;
};
void PrintTo(const Case &c, std::ostream *os) { *os << c.holder.name << " / " << c.way.name; }

// A hook's record waits when the graphics frame hook runs first.
void hooks_queue(FreedGraphTest &t) {
    t.h.graphics_frame_first = true;
    t.h.frame();
}

const Holder kDrawBlock = {"screen_draw_block", Holds::Source, [](FreedGraphTest &t, Graph g) {
                               ASSERT_EQ(t.call("screen_draw_block(I,I,I,I,I,I,I,I,I)",
                                                {g.file, g.code, 10, 10, 0, 0, 30, 30, 0}),
                                         1);
                           }};
const Holder kDrawGraphic = {"screen_draw_graphic", Holds::Source, [](FreedGraphTest &t, Graph g) {
                                 ASSERT_EQ(t.call("screen_draw_graphic(I,I,I,I,I,I)", {g.file, g.code, 60, 60, 0, 0}), 1);
                             }};
const Holder kDrawTile = {"screen_draw_tile", Holds::Source, [](FreedGraphTest &t, Graph g) {
                              ASSERT_EQ(t.call("screen_draw_tile(I,I,I,I,I)", {g.file, g.code, 0, 0, 0}), 1);
                          }};
const Holder kPointer = {"mouse_pointer", Holds::Source, [](FreedGraphTest &t, Graph g) {
                             t.h.global_int("mouse.file") = g.file;
                             t.h.global_int("mouse.graph") = g.code;
                             hooks_queue(t);
                         }};
// A text the text module draws into the graph (its record's destination).
const Holder kTextInGraph = {"text_in_graph", Holds::Destination, [](FreedGraphTest &t, Graph g) {
                                 ASSERT_GT(t.call("write(I,I,I,I,S)", {0, 2, 2, 0, "TEXT"}), 0);
                                 t.h.global_int("text_destination_file") = g.file;
                                 t.h.global_int("text_destination_graph") = g.code;
                                 hooks_queue(t);
                             }};
// The same for a locked text given the graph as its own destination.
const Holder kLockedText = {"locked_text_in_graph", Holds::Destination, [](FreedGraphTest &t, Graph g) {
                                const int id = t.call("write(I,I,I,I,S)", {0, 2, 2, 0, "TEXT"});
                                ASSERT_GT(id, 0);
                                ASSERT_EQ(t.call("text_lock(I)", {id}), 1);
                                ASSERT_EQ(t.call("text_set_destination(I,I,I)", {id, g.file, g.code}), 1);
                                hooks_queue(t);
                            }};
const Holder kScrollPlane = {"scroll_plane", Holds::Code, [](FreedGraphTest &t, Graph g) {
                                 ASSERT_EQ(t.call("scroll_start(I,I,I,I,I,I)", {0, g.file, g.code, 0, 0, 0}), 0);
                                 hooks_queue(t);
                             }};
const Holder kMode7Plane = {"mode7_plane", Holds::Code, [](FreedGraphTest &t, Graph g) {
                                ASSERT_EQ(t.call("mode7_start(I,I,I,I,I,I)", {0, g.file, g.code, 0, 0, 100}), 0);
                                hooks_queue(t);
                            }};
// A window of the library's other graph drawn into g (its whole surface):
// set_destination(0, g, -1), then start(0, the other graph, 0, -1, last).
void window_into(FreedGraphTest &t, Graph g, const char *set_destination, const char *start, int last) {
    ASSERT_EQ(t.call(set_destination, {0, g.file, g.code, -1}), 1);
    ASSERT_EQ(t.call(start, {0, t.lib, kOtherCode, 0, -1, last}), 0);
    hooks_queue(t);
}
const Holder kScrollDestination = {"scroll_destination", Holds::Code, [](FreedGraphTest &t, Graph g) {
                                       window_into(t, g, "scroll_set_destination(I,I,I,I)",
                                                   "scroll_start(I,I,I,I,I,I)", 3);
                                   }};
const Holder kMode7Destination = {"mode7_destination", Holds::Code, [](FreedGraphTest &t, Graph g) {
                                      window_into(t, g, "mode7_set_destination(I,I,I,I)",
                                                  "mode7_start(I,I,I,I,I,I)", 10);
                                  }};

const Way kUnloadLibrary = {"fpg_unload", false, [](FreedGraphTest &t, Graph g) {
                                EXPECT_EQ(t.call("fpg_unload(I)", {g.file}), 1);
                            }};
const Way kUnloadGraph = {"fpg_unload_map", false, [](FreedGraphTest &t, Graph g) {
                              EXPECT_EQ(t.call("fpg_unload_map(I,I)", {g.file, g.code}), 1);
                          }};
const Way kNewMapOverCode = {"fpg_new_map_over_it", false, [](FreedGraphTest &t, Graph g) {
                                 EXPECT_EQ(t.call("fpg_new_map(I,I,I,I,I)", {g.file, g.code, 64, 64, 0x00102030}),
                                           g.code);
                             }};
const Way kAddMapOverCode = {"fpg_add_map_over_it", false, [](FreedGraphTest &t, Graph g) {
                                 EXPECT_EQ(t.call("fpg_add_map(I,I,I,I)", {g.file, g.code, 0, t.source_map}), g.code);
                             }};
const Way kLoadMapOverCode = {"fpg_load_map_over_it", false, [](FreedGraphTest &t, Graph g) {
                                  const std::string f = t.file_name(".fpg");
                                  EXPECT_EQ(t.call("fpg_save(I,S)", {g.file, f.c_str()}), 1);
                                  EXPECT_EQ(t.call("fpg_load_map(S,I,I)", {f.c_str(), g.file, g.code}), g.code);
                              }};
const Way kApplyFx = {"map_apply_fx", false, [](FreedGraphTest &t, Graph g) {
                          __KVZSurface2D__ *before = t.surface(g);
                          EXPECT_EQ(t.call("map_apply_fx(I,I,I,I,I)", {g.file, g.code, 1, 255, 0}), 1);
                          EXPECT_NE(t.surface(g), before);
                      }};
const Way kMapUnload = {"map_unload", true, [](FreedGraphTest &t, Graph g) {
                            EXPECT_EQ(t.call("map_unload(I)", {g.code}), 1);
                        }};
// The code handed out again at once, to a graph of the same size.
const Way kMapUnloadThenNew = {"map_unload_then_map_new", true, [](FreedGraphTest &t, Graph g) {
                                   EXPECT_EQ(t.call("map_unload(I)", {g.code}), 1);
                                   EXPECT_EQ(t.call("map_new(I,I,I)", {64, 64, (int)kOtherColour}), g.code);
                               }};

const Way kAllWays[] = {kUnloadLibrary, kUnloadGraph, kNewMapOverCode, kAddMapOverCode,
                        kLoadMapOverCode, kApplyFx, kMapUnload, kMapUnloadThenNew};

std::vector<Case> cases() {
    std::vector<Case> c;
    for (const Holder &holder : {kDrawBlock, kPointer, kTextInGraph})
        for (const Way &way : kAllWays) c.push_back({holder, way});
    c.push_back({kDrawGraphic, kUnloadLibrary});
    c.push_back({kDrawTile, kApplyFx});
    c.push_back({kLockedText, kUnloadLibrary});
    c.push_back({kLockedText, kNewMapOverCode});
    // Windows and views keep the graph's code and look it up at the frame.
    for (const Holder &holder : {kScrollPlane, kScrollDestination, kMode7Plane, kMode7Destination}) {
        c.push_back({holder, kUnloadGraph});
        c.push_back({holder, kUnloadLibrary});
    }
    return c;
}

class FreedGraphCase : public FreedGraphTest, public ::testing::WithParamInterface<Case> {};

TEST_P(FreedGraphCase, TheWaitingRecordDrawsNothing) {
    const Case &c = GetParam();
    set_mode(32);
    make_graphs();
    const Graph g = c.way.map ? Graph{0, loaded_map} : Graph{lib, kCode};
    __KVZSurface2D__ *held = surface(g);
    ASSERT_NE(held, nullptr);
    c.holder.queue(*this, g);
    if (HasFatalFailure()) return;
    // The record waits for the frame, holding the surface.
    if (c.holder.holds == Holds::Code) ASSERT_GE(waiting(), 1u);
    else ASSERT_TRUE(waiting_with(held));

    c.way.free(*this, g);
    const std::vector<uint32_t> now = pixels(surface(g));  // what holds the code now, if anything
    h.frame();
    EXPECT_EQ(lit_pixels(), 0);
    EXPECT_EQ(pixels(surface(g)), now);
    EXPECT_TRUE(h.errors.empty()) << (h.errors.empty() ? "" : h.errors[0].name);
    // And the frames after it go on as usual.
    h.frame();
    h.frame();
    EXPECT_TRUE(h.fatals.empty());
}

std::string case_name(const ::testing::TestParamInfo<Case> &i) {
    return std::string(i.param.holder.name) + "_" + i.param.way.name;
}

INSTANTIATE_TEST_SUITE_P(EveryHolder, FreedGraphCase, ::testing::ValuesIn(cases()), case_name);

// The FLI module's frame surface, ended or replaced by a new animation
// while its record waits.
TEST_F(FreedGraphTest, TheAnimationFrameEndedWhileItsRecordWaits) {
    struct {
        const char *what;
        std::function<void(FreedGraphTest &)> end;
    } const ways[] = {
        {"fli_end", [](FreedGraphTest &t) { EXPECT_EQ(t.call("fli_end()"), 1); }},
        {"fli_start", [](FreedGraphTest &t) { EXPECT_EQ(t.call("fli_start(S,I,I)", {t.fli(2).c_str(), 100, 100}), 2); }},
    };
    set_mode(8);
    for (const auto &w : ways) {
        SCOPED_TRACE(w.what);
        h.graphics_frame_first = false;
        ASSERT_EQ(call("fli_start(S,I,I)", {fli(3).c_str(), 10, 10}), 3);
        ASSERT_EQ(call("fli_frame()"), 1);
        hooks_queue(*this);
        ASSERT_EQ(waiting(), 1u);
        const __KVZSurface2D__ *canvas = d->GetPtrBlitList()->blits[0].src;
        ASSERT_NE(canvas, nullptr);
        w.end(*this);
        h.frame();
        EXPECT_EQ(lit_pixels(), 0);
        EXPECT_TRUE(h.errors.empty());
        call("fli_end()");
        h.frame();
    }
}

// What stays is drawn: a record of another graph, and a text whose record
// was handed out holding the freed graph as a leftover of the frame before
// (the text module sets its source itself at the frame).
TEST_F(FreedGraphTest, RecordsOfGraphsThatStayAreDrawn) {
    set_mode(32);
    make_graphs();
    ASSERT_EQ(call("screen_draw_graphic(I,I,I,I,I,I)", {lib, kCode, 40, 40, 0, 0}), 1);
    ASSERT_EQ(call("screen_draw_graphic(I,I,I,I,I,I)", {lib, kOtherCode, 200, 100, 0, 0}), 1);
    ASSERT_EQ(call("fpg_unload_map(I,I)", {lib, kCode}), 1);
    h.frame();
    EXPECT_EQ(kvz::get_pixel(d->screen, 40, 40) & 0xFFFFFF, 0u);
    EXPECT_EQ(kvz::get_pixel(d->screen, 200, 100) & 0xFFFFFF, kOtherColour);
    EXPECT_EQ(lit_pixels(), 64 * 64);

    // Slot 0 of the list: drawn with the graph, then handed to the text.
    ASSERT_EQ(call("screen_draw_graphic(I,I,I,I,I,I)", {lib, kOtherCode, 200, 100, 0, 0}), 1);
    ASSERT_GT(call("write(I,I,I,I,S)", {0, 2, 2, 0, "TEXT"}), 0);
    hooks_queue(*this);
    ASSERT_EQ(waiting(), 1u);
    ASSERT_EQ(d->GetPtrBlitList()->blits[0].src, surface({lib, kOtherCode}));
    ASSERT_EQ(call("fpg_unload_map(I,I)", {lib, kOtherCode}), 1);
    h.frame();
    EXPECT_GT(lit_pixels(), 0);
    EXPECT_EQ(kvz::get_pixel(d->screen, 200, 100) & 0xFFFFFF, 0u);
    EXPECT_TRUE(h.errors.empty());
}

}  // namespace
