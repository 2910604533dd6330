// The library store: lookups other modules use, dynamic codes, free
// library numbers and the counters.
#include "graphlib_fixture.h"

namespace {

using Store = GraphlibTest;

TEST_F(Store, LookupsAnswerAsTheTableSays) {
    EXPECT_EQ(GetMAP(0, 0), &fpg[0].maps[0]);
    EXPECT_EQ(GetMAP(0, 0)->surface, nullptr);
    EXPECT_EQ(GetMAP(0, max_map), nullptr);
    EXPECT_EQ(GetMAP(0, 1000), &fpg[0].maps[1000]);
    EXPECT_EQ(GetMAP(-1, 1), nullptr);
    EXPECT_EQ(GetMAP(0, -1), nullptr);
    EXPECT_EQ(GetMAP(3, 5), nullptr);
    EXPECT_EQ(GetFPG(max_fpg), nullptr);
    EXPECT_EQ(GetFPG(3), &fpg[3]);
    ok("fpg_new()");
    ok("fpg_new()");
    ok("fpg_new()");
    EXPECT_EQ(ok("fpg_new()"), 3);
    EXPECT_NE(GetMAP(3, 5), nullptr);
    EXPECT_EQ(GetMAP(2, 1000), nullptr);

    __KVZSurface2D__ *s = device2D.CreateGFXSurface(4, 4, 8, 1);
    EXPECT_EQ(RecMAPCode(0, 999, s), 0);
    EXPECT_EQ(RecMAPCode(1, 1000, s), 0);
    EXPECT_EQ(RecMAPCode(0, 1000, nullptr), 0);
    EXPECT_EQ(RecMAPCode(0, max_map, s), 0);
    EXPECT_EQ(RecMAPCode(0, 1000, s), 1);
    EXPECT_EQ(image_loaded[0], 1);
    EXPECT_EQ(maps_loaded, 1);
}

TEST_F(Store, DynamicCodesStartAt1000AndLibrary0Grows) {
    for (int code = 1000; code < 1256; code++) ASSERT_EQ(ok("map_new(I,I)", {2, 2}), code);
    EXPECT_EQ(max_map, 1256);
    __KVZSurface2D__ *keep = graph(0, 1003);
    EXPECT_EQ(GetMAPCode(0), 1256);
    EXPECT_EQ(max_map, 1512);
    EXPECT_EQ(image_loaded[1256 - 1000], 0);
    EXPECT_EQ(graph(0, 1003), keep) << "graphs keep their codes across a growth";
    EXPECT_EQ(ok("map_unload(I)", {1003}), 1);
    EXPECT_EQ(ok("map_new(I,I)", {2, 2}), 1003);
    EXPECT_EQ(maps_loaded, 256);
    EXPECT_EQ(ok("graphiclib_get_mapsloaded()"), 256);
    EXPECT_EQ(GetMAPCode(1), 0);
}

TEST_F(Store, FreeLibrariesAreTakenLowestFirstAndTheTableGrowsByFour) {
    EXPECT_EQ(ok("fpg_new()"), 0);
    EXPECT_EQ(ok("fpg_exists(I)", {0}), 1);
    EXPECT_EQ(ok("fpg_new()"), 1);
    EXPECT_EQ(ok("fpg_new()"), 2);
    EXPECT_EQ(ok("fpg_new()"), 3);
    EXPECT_EQ(max_fpg, 4);
    EXPECT_EQ(ok("fpg_new()"), 4);
    EXPECT_EQ(max_fpg, 8);
    EXPECT_EQ(ok("graphiclib_get_fpgsloaded()"), 5);
    EXPECT_EQ(ok("fpg_unload(I)", {2}), 1);
    EXPECT_EQ(fpg[2].maps, nullptr);
    EXPECT_EQ(ok("fpg_new()"), 2);
    EXPECT_EQ(ok("fpg_unload(I)", {-1}), 5);
    EXPECT_EQ(fpgs_loaded, 0);
}

TEST_F(Store, LibraryMemoryCountsFollowTheGraphs) {
    depth(16);
    EXPECT_EQ(ok("map_new(I,I)", {320, 200}), 1000);
    EXPECT_EQ(ok("map_get_memoryusage(I,I)", {0, 1000}), 616);
    EXPECT_EQ(graph(0, 1000)->cpoint[0].x, 160);
    EXPECT_EQ(graph(0, 1000)->cpoint[0].defined, 0);
    int lib = ok("fpg_new()");
    EXPECT_EQ(lib, 0);
    int n = ok("fpg_new()");
    EXPECT_EQ(ok("fpg_get_memoryusage(I)", {n}), 16);
    ok("fpg_new_map(I,I,I,I)", {n, 7, 4, 4});
    ok("fpg_new_map(I,I,I,I)", {n, 9, 4, 4});
    EXPECT_EQ(ok("fpg_get_memoryusage(I)", {n}), 16 + 2 * 616);
    EXPECT_EQ(ok("fpg_get_nummaps(I)", {n}), 2);
    EXPECT_EQ(ok("fpg_unload_map(I,I)", {n, 7}), 1);
    EXPECT_EQ(ok("fpg_get_memoryusage(I)", {n}), 16 + 616);
    EXPECT_EQ(ok("fpg_add_map(I,I,I,I)", {n, 3, 0, 1000}), 3);
    EXPECT_EQ(ok("fpg_get_memoryusage(I)", {n}), 16 + 2 * 616);
    EXPECT_EQ(ok("fpg_clone(I)", {n}), n + 1);
    EXPECT_EQ(ok("fpg_get_memoryusage(I)", {n + 1}), 16 + 2 * 616);
    EXPECT_EQ(ok("fpg_get_nummaps(I)", {n + 1}), 2);
}

// Taking library 0 as a free library deletes the graphs 1 to 999 it held
// (they used to be cleared away without being freed); its num_maps goes on
// counting the dynamic graphs and its memoryusage stops counting them, so
// unloading them takes neither counter below what is left.
TEST_F(Store, TakingLibrary0FreesItsGraphsAndKeepsCountsConsistent) {
    ok("map_new(I,I)", {8, 8});
    ok("map_new(I,I)", {8, 8});
    EXPECT_EQ(ok("fpg_new_map(I,I,I,I)", {0, 5, 16, 16}), 5);
    int before = surfaces();
    EXPECT_EQ(fpg[0].num_maps, 3);
    EXPECT_EQ(ok("fpg_new()"), 0);
    EXPECT_EQ(surfaces(), before - 1);
    EXPECT_EQ(graph(0, 5), nullptr);
    EXPECT_EQ(fpg[0].num_maps, 2);
    EXPECT_EQ(ok("map_unload(I)", {-1}), 2);
    EXPECT_EQ(ok("fpg_get_nummaps(I)", {0}), 0);
    EXPECT_EQ(ok("fpg_get_memoryusage(I)", {0}), 16);
    EXPECT_EQ(ok("fpg_is_empty(I)", {0}), 1);
    EXPECT_EQ(ok("fpg_unload(I)", {0}), 1);
    EXPECT_EQ(fpg[0].maps != nullptr, true);
}

// An FPG library created, loaded or cloned into library 0 counts its own
// 16 bytes and its graphs, never the dynamic graphs made before it.
TEST_F(Store, Library0MemoryStartsAtSixteenWhenAnFpgTakesIt) {
    depth(16);
    EXPECT_EQ(ok("map_new(I,I)", {10, 10}), 1000);
    EXPECT_EQ(ok("fpg_new()"), 0);
    EXPECT_EQ(ok("fpg_get_memoryusage(I)", {0}), 16);
    EXPECT_EQ(ok("fpg_new_map(I,I,I,I)", {0, 1, 10, 10}), 1);
    EXPECT_EQ(ok("fpg_get_memoryusage(I)", {0}), 16 + 616);
    EXPECT_EQ(ok("fpg_save(I,S)", {0, "one.fpg"}), 1);
    EXPECT_EQ(ok("fpg_unload(I)", {0}), 1);
    EXPECT_EQ(ok("fpg_load(S)", {"one.fpg"}), 0);
    const int one = ok("map_get_memoryusage(I,I)", {0, 1});
    EXPECT_EQ(ok("fpg_get_memoryusage(I)", {0}), 16 + one);
    EXPECT_EQ(ok("fpg_get_nummaps(I)", {0}), 2);  // the dynamic graph still counts here
    // A dynamic graph made before the load is outside the count: its new
    // control point and its unloading leave the count alone, and one
    // made after it is counted.
    EXPECT_EQ(ok("map_new_cpoint(I,I,I,I,I)", {0, 1000, 3, 1, 1}), 1);
    EXPECT_EQ(ok("map_unload(I)", {1000}), 1);
    EXPECT_EQ(ok("fpg_get_memoryusage(I)", {0}), 16 + one);
    EXPECT_EQ(ok("map_new(I,I)", {10, 10}), 1000);
    EXPECT_EQ(ok("fpg_get_memoryusage(I)", {0}), 16 + one + 616);
    EXPECT_EQ(ok("map_new_cpoint(I,I,I,I,I)", {0, 1000, 3, 1, 1}), 1);
    EXPECT_EQ(ok("fpg_get_memoryusage(I)", {0}), 16 + one + 616 + 12);
    // A clone takes its source's count, into library 0 too.
    const int source = ok("fpg_get_memoryusage(I)", {0});
    EXPECT_EQ(ok("fpg_clone(I)", {0}), 1);
    EXPECT_EQ(ok("fpg_get_memoryusage(I)", {1}), source);
    EXPECT_EQ(ok("fpg_unload(I)", {0}), 1);
    EXPECT_EQ(ok("fpg_unload_map(I,I)", {1, 1}), 1);
    EXPECT_EQ(ok("fpg_new_map(I,I,I,I)", {1, 2, 4, 4}), 2);
    EXPECT_EQ(ok("fpg_clone(I)", {1}), 0);
    EXPECT_EQ(ok("fpg_get_memoryusage(I)", {0}), ok("fpg_get_memoryusage(I)", {1}));
}

TEST_F(Store, CounterFunctionsAnswerTheEngineCounters) {
    draws_fixed = 3;
    draws_locked = 4;
    draws_painted = 5;
    EXPECT_EQ(ok("graphiclib_get_drawsfixed()"), 3);
    EXPECT_EQ(ok("graphiclib_get_drawslocked()"), 4);
    EXPECT_EQ(ok("graphiclib_get_drawspainted()"), 5);
    EXPECT_EQ(ok("graphiclib_get_regionsdefined()"), regions_defined);
    EXPECT_EQ(ok("graphiclib_get_fpgsloaded()"), 0);
}

}  // namespace
