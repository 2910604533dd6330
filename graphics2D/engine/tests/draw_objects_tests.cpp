// Draw objects through the script functions: handles and the table,
// locking, fixing, the frame's queueing and drawing onto the screen or a
// graph, and the refusals of every function.
#include "draw_fixture.h"

namespace {

constexpr int kFail = KVZ_FAIL;

// Tests that set no mode run in 8 bits, where the refusal cases below show colours ending at 255
// and alphas at 15.
class DrawObjects : public DrawTest {
  protected:
    // draw_new(type, colour, alpha, region, x0, y0, x1, y1)
    int make(int type, uint32_t colour, int alpha, int x0, int y0, int x1, int y1, int region = 0) {
        // The region is last in make() but fourth in the script call, so a test can leave it out
        // and get region 0. The result is the new handle, or kFail when the object is refused.
        return call("draw_new(I,I,I,I,I,I,I,I)", {type, colour, alpha, region, x0, y0, x1, y1});
    }
    int opaque() const { return mode.bpp == 8 ? 15 : 255; }
};

// A handle is 2 * slot + 1, so slots 0 to 15 give 1, 3, 5 up to 31, and an even number can't be a
// handle.
TEST_F(DrawObjects, HandlesAreOddSlotsReusedLowestFirstAndTheTableGrows) {
    for (int i = 0; i < 16; i++) EXPECT_EQ(make(1, 1, 15, 0, 0, 1, 1), 2 * i + 1);
    EXPECT_EQ(max_draw, 16);
    // Slots 0 to 15 are taken, so this object needs slot 16, handle 2 * 16 + 1 = 33, and the table
    // doubles to make room.
    EXPECT_EQ(make(1, 1, 15, 0, 0, 1, 1), 33);
    EXPECT_EQ(max_draw, 32);
    EXPECT_EQ(draws_painted, 17);
    // Handle 7 is slot (7 - 1) / 2 = 3. Freeing it leaves a hole below the slots still in use,
    // which the last draw() call must fill before slot 17 is touched.
    EXPECT_EQ(call("draw_delete(I)", {7}), 1);
    EXPECT_EQ(call("draw_exists(I)", {7}), 0);
    EXPECT_EQ(call("draw_exists(I)", {9}), 1);
    // An even number and -1 get a plain 0 here and no report, whereas a getter given -1 fails with
    // report 175.
    EXPECT_EQ(call("draw_exists(I)", {8}), 0);
    EXPECT_EQ(call("draw_exists(I)", {-1}), 0);
    EXPECT_EQ(call("draw(I,I,I,I,I,I,I,I)", {1, 1, 15, 0, 0, 0, 1, 1}), 7);
    expect_no_report();
}

TEST_F(DrawObjects, AFullTableRefusesANewObject) {
    // The table, its size and the painted count are replaced together, so that the engine sees one
    // consistent table with every slot in use.
    free(draws);
    draws = (__KVZDraw2D__ *)calloc(KVZ_DRAW_MAX, sizeof(__KVZDraw2D__));
    max_draw = KVZ_DRAW_MAX;
    for (int i = 0; i < KVZ_DRAW_MAX; i++) draws[i].used = 1, draws[i].type = 1;
    draws_painted = KVZ_DRAW_MAX;
    // The report carries argument 1 and its value, the type 3, although the cause is the full
    // table and not the type.
    EXPECT_EQ(make(3, 1, 15, 0, 0, 1, 1), kFail);
    expect_report(172, "DRAW_NEW", 1, 3);
    EXPECT_EQ(max_draw, KVZ_DRAW_MAX);
}

// The four objects have handles 1, 3, 5 and 7. The calls return how many objects they changed, and
// -1 stands for all objects, so on an empty table it gives 0 and is not an error.
TEST_F(DrawObjects, DeleteLeavesFixedObjectsAndCountsWhatItFrees) {
    EXPECT_EQ(call("draw_delete(I)", {-1}), 0);
    for (int i = 0; i < 4; i++) make(2, 1, 15, 0, 0, 5, 5);
    EXPECT_EQ(call("draw_fix(I,I)", {3, 1}), 1);
    // Handle 3 is fixed already, so only 1, 5 and 7 are counted; the repeat then finds nothing
    // left to change.
    EXPECT_EQ(call("draw_fix(I,I)", {-1, 1}), 3);
    EXPECT_EQ(call("draw_fix(I,I)", {-1, 1}), 0);
    EXPECT_EQ(call("draw_fix(I,I)", {1, 0}), 1);
    EXPECT_EQ(call("draw_fix(I,I)", {5, 0}), 1);
    EXPECT_EQ(draws_fixed, 2);
    // The second argument must be 0 or 1; 2 fails, but without a report.
    EXPECT_EQ(call("draw_fix(I,I)", {1, 2}), kFail);
    expect_no_report();
    // Fixing does not stop locking: all four are locked, the fixed 3 and 7 included.
    EXPECT_EQ(call("draw_lock(I)", {-1}), 4);
    EXPECT_EQ(draws_locked, 4);
    EXPECT_EQ(call("draw_unlock(I)", {7}), 1);
    EXPECT_EQ(draws_locked, 3);
    EXPECT_EQ(call("delete_draw(I)", {-1}), 2);  // 1 and 5; 3 and 7 are fixed
    EXPECT_EQ(draws_painted, 2);
    // Deleting the locked objects 1 and 5 takes them off the locked count as well: 3 - 2 = 1,
    // which is handle 3.
    EXPECT_EQ(draws_locked, 1);
    EXPECT_EQ(call("draw_is_fixed(I)", {3}), 1);
    EXPECT_EQ(call("draw_delete(I)", {3}), 0);
    EXPECT_EQ(call("draw_exists(I)", {3}), 1);
}

// On an unlocked object a setter returns 0 and changes nothing, so the depth still reads -255
// after the first call.
TEST_F(DrawObjects, SettersChangeOnlyLockedObjects) {
    const int h = make(3, 1, 15, 10, 10, 20, 20);
    EXPECT_EQ(call("draw_set_z(I,I)", {h, 10}), 0);
    EXPECT_EQ(call("draw_get_z(I)", {h}), -255);
    EXPECT_EQ(call("draw_lock(I)", {h}), 1);
    EXPECT_EQ(call("draw_is_locked(I)", {h}), 1);
    EXPECT_EQ(call("draw_set_z(I,I)", {h, 10}), 1);
    // Only the low byte is kept: 0x102 reads back as 2.
    EXPECT_EQ(call("draw_set_visible(I,I)", {h, 0x102}), 1);
    EXPECT_EQ(call("draw_set_alpha(I,I)", {h, 9}), 1);
    EXPECT_EQ(call("draw_set_color(I,I)", {h, 200}), 1);
    // With -1 the setter goes over the objects and returns the number changed, here the single
    // locked one.
    EXPECT_EQ(call("draw_set_region(I,I)", {-1, 0}), 1);
    EXPECT_EQ(call("draw_get_z(I)", {h}), 10);
    EXPECT_EQ(call("draw_get_visible(I)", {h}), 2);
    EXPECT_EQ(call("draw_get_alpha(I)", {h}), 9);
    EXPECT_EQ(call("draw_get_color(I)", {h}), 200);
    EXPECT_EQ(call("draw_get_type(I)", {h}), 3);
    EXPECT_EQ(call("draw_get_region(I)", {h}), 0);
    expect_no_report();
}

// Sizes count both end columns and rows whichever corner comes first: |2 - 7| + 1 = 6 rows. The
// object is never locked, so moving and recolouring through draw_move do not need the lock that
// the setters do.
TEST_F(DrawObjects, MoveAndTheGetters) {
    const int h = make(1, 3, 15, -5, 7, 5, 2);
    EXPECT_EQ(call("draw_get_width(I)", {h}), 11);  // the columns -5 .. 5
    EXPECT_EQ(call("draw_get_height(I)", {h}), 6);
    EXPECT_EQ(call("draw_move(I,I,I,I,I)", {h, 1, 2, 3, 4}), 1);  // works whatever the alpha in 8 bits
    // Packs the four coordinates into one decimal number, so a swapped pair shows up as, say,
    // 2134.
    EXPECT_EQ(call("draw_get_x0(I)", {h}) * 1000 + call("draw_get_y0(I)", {h}) * 100 + call("draw_get_x1(I)", {h}) * 10 +
                  call("draw_get_y1(I)", {h}),
              1234);
    // The longer form takes colour and alpha ahead of the box.
    EXPECT_EQ(call("move_draw(I,I,I,I,I,I,I)", {h, 9, 4, 10, 20, 30, 40}), 1);
    EXPECT_EQ(call("draw_get_color(I)", {h}), 9);
    EXPECT_EQ(call("draw_get_alpha(I)", {h}), 4);
    // Sixteen bytes give room for four 32-bit coordinates. The second pointer is null to show that
    // a coordinate may be left out while the others are still written.
    int32_t *box = (int32_t *)host.literal(std::string(16, '\0'));
    EXPECT_EQ(call("draw_get_box(I,IP,IP,IP,IP)", {h, box, nullptr, box + 2, box + 3}), 1);
    EXPECT_EQ(box[0], 10);
    EXPECT_EQ(box[2], 30);
    EXPECT_EQ(box[3], 40);
    expect_no_report();
}

// Only slot 0 is in use, and the table has 16 slots. An odd handle within the table is reported by
// its slot, so 5 gives value 2 and 9 gives 4; a number that can't be a handle here, such as 2, -3
// or 33 (slot 16), is reported as passed. The object stays unlocked, so the bad alpha, colour and
// region cases also show that arguments are checked before the lock.
TEST_F(DrawObjects, EveryFunctionReportsItsRefusals) {
    const int h = make(2, 3, 15, 0, 0, 9, 9);
    struct Case {
        const char *sig;
        std::vector<kvz::Arg> args;
        int code;
        const char *name;
        int argument, value;
    } cases[] = {
        {"draw_new(I,I,I,I,I,I,I,I)", {6, 1, 15, 0, 0, 0, 1, 1}, 173, "DRAW_NEW", 1, 6},
        {"draw_new(I,I,I,I,I,I,I,I)", {1, 256, 15, 0, 0, 0, 1, 1}, 154, "DRAW_NEW", 2, 256},
        {"draw_new(I,I,I,I,I,I,I,I)", {1, 1, 16, 0, 0, 0, 1, 1}, 174, "DRAW_NEW", 3, 16},
        {"draw_new(I,I,I,I,I,I,I,I)", {1, 1, -1, 0, 0, 0, 1, 1}, 174, "DRAW_NEW", 3, -1},
        {"draw_new(I,I,I,I,I,I,I,I)", {1, 1, 15, 40, 0, 0, 1, 1}, 108, "DRAW_NEW", 4, 40},
        {"draw_new(I,I,I,I,I,I,I,I)", {1, 1, 15, 5, 0, 0, 1, 1}, 108, "DRAW_NEW", 4, 5},
        {"draw_delete(I)", {2}, 175, "DRAW_DELETE", 1, 2},
        {"draw_delete(I)", {-3}, 175, "DRAW_DELETE", 1, -3},
        {"draw_delete(I)", {33}, 175, "DRAW_DELETE", 1, 33},
        {"draw_delete(I)", {5}, 175, "DRAW_DELETE", 1, 2},
        {"draw_get_x0(I)", {-1}, 175, "DRAW_GET_X0", 1, -1},
        {"draw_get_width(I)", {0}, 175, "DRAW_GET_WIDTH", 1, 0},
        {"draw_move(I,I,I,I,I)", {3, 0, 0, 1, 1}, 175, "DRAW_MOVE", 1, 1},
        {"draw_move(I,I,I,I,I,I,I)", {h, 300, 1, 0, 0, 1, 1}, 154, "DRAW_MOVE", 2, 300},
        {"draw_move(I,I,I,I,I,I,I)", {h, 3, 99, 0, 0, 1, 1}, 174, "DRAW_MOVE", 3, 99},
        {"draw_set_alpha(I,I)", {h, 20}, 174, "DRAW_SET_ALPHA", 2, 20},
        {"draw_set_color(I,I)", {h, 1000}, 154, "DRAW_SET_COLOR", 2, 1000},
        {"draw_set_region(I,I)", {h, -1}, 108, "DRAW_SET_REGION", 2, -1},
        {"draw_set_destination(I,I,I)", {h, -1, 0}, 109, "DRAW_SET_DESTINATION", 2, -1},
        {"draw_set_destination(I,I,I)", {h, 0, 1 << 20}, 110, "DRAW_SET_DESTINATION", 3, 1 << 20},
        {"draw_set_z(I,I)", {9, 0}, 175, "DRAW_SET_Z", 1, 4},
        {"draw_lock(I)", {4}, 175, "DRAW_LOCK", 1, 4},
        {"draw_get_box(I,IP,IP,IP,IP)", {3, nullptr, nullptr, nullptr, nullptr}, 175, "DRAW_GET_BOX", 1, 1},
    };
    for (const Case &k : cases) {
        EXPECT_EQ(call(k.sig, k.args), kFail) << k.sig;
        // Each call must leave exactly one report, and this clears it so that the next case starts
        // from none.
        expect_report(k.code, k.name, k.argument, k.value);
    }
    // Silent refusals.
    EXPECT_EQ(call("draw_set_destination(I,I,I)", {h, 1, 0}), 0);
    EXPECT_EQ(call("draw_set_destination(I,I,I)", {h, 0, 1100}), 0);
    expect_no_report();
    // The refused calls have left the object in place.
    EXPECT_EQ(call("draw_get_type(I)", {h}), 2);
}

// 0x10000 needs a 17th bit and 0xFFFF is the largest colour that fits. Alpha runs to 255 in this
// depth. The accepted object gets handle 1, so the two refusals used up no slot.
TEST_F(DrawObjects, SixteenBitColoursAboveTheFormatFailSilently) {
    ASSERT_TRUE(mode_set(320, 200, 16));
    EXPECT_EQ(make(1, 0x10000, 255, 0, 0, 1, 1), kFail);
    EXPECT_EQ(make(1, 1, 256, 0, 0, 1, 1), kFail);
    expect_no_report();
    EXPECT_EQ(make(1, 0xFFFF, 200, 0, 0, 1, 1), 1);
}

// Object a is a filled box and the other an outline whose corner (15, 15) lies inside it. That
// pixel tells which of the two was painted last, while (16, 16) is inside the outline and shows a
// in the first frame.
TEST_F(DrawObjects, ObjectsAreDrawnEveryFrameAtTheirDepth) {
    const int a = make(3, 5, 15, 10, 10, 20, 20);
    make(2, 6, 15, 15, 15, 30, 25);
    frame();
    EXPECT_EQ(screen(12, 12), 5u);
    EXPECT_EQ(screen(15, 15), 6u);  // same depth: queued later, drawn later
    EXPECT_EQ(screen(16, 16), 5u);
    EXPECT_EQ(screen(30, 20), 6u);
    frame();
    EXPECT_EQ(screen(12, 12), 5u);  // again in the next frame
    EXPECT_EQ(call("draw_lock(I)", {a}), 1);
    // A lower depth is nearer the viewer, so -1000 beats the other object's, and -2000 below beats
    // -1000 in turn.
    EXPECT_EQ(call("draw_set_z(I,I)", {a, -1000}), 1);
    frame();
    EXPECT_EQ(screen(15, 15), 5u);  // now in front
    host.global_int("draw_z") = -2000;  // the unlocked one follows draw_z
    frame();
    EXPECT_EQ(screen(15, 15), 6u);

    host.global_int("draw_visible") = 0;
    frame();
    // The 0 also shows that the outline painted by the frame before has been cleared from the
    // screen.
    EXPECT_EQ(screen(30, 20), 0u);
    EXPECT_EQ(screen(12, 12), 5u);  // locked: its own visibility
    EXPECT_EQ(call("draw_set_visible(I,I)", {a, 0}), 1);
    frame();
    EXPECT_EQ(screen(12, 12), 0u);
    host.global_int("draw_visible") = 1;
    // The unlocked object now aims at file 3, so it misses the screen, and the frame raises no
    // report about it.
    host.global_int("draw_destination_file") = 3;
    frame();
    EXPECT_EQ(screen(30, 20), 0u);
    expect_no_report();
    host.global_int("draw_destination_file") = 0;
    // Locking does not protect an object from deletion; only fixing does, so both go.
    EXPECT_EQ(call("draw_delete(I)", {-1}), 2);
    frame();
    EXPECT_EQ(screen(30, 20), 0u);
}

// A graph takes the place of the screen: what is painted into it must not show up at the same
// position on screen.
TEST_F(DrawObjects, LockedObjectsDrawIntoTheirGraph) {
    const int g = graph(16, 16, 0);
    const int h = make(5, 9, 15, 0, 0, 15, 15);
    EXPECT_EQ(call("draw_set_destination(I,I,I)", {h, 0, g}), 0);  // unlocked
    call("draw_lock(I)", {h});
    EXPECT_EQ(call("draw_set_destination(I,I,I)", {h, 0, g}), 1);
    frame();
    EXPECT_EQ(get(surface(g), 8, 8), 9u);
    EXPECT_EQ(screen(8, 8), 0u);
    // Unlocked objects follow the destination globals.
    const int u = make(3, 4, 15, 0, 0, 1, 1);
    host.global_int("draw_destination_graph") = g;
    frame();
    EXPECT_EQ(get(surface(g), 1, 1), 4u);
    host.global_int("draw_destination_graph") = 0;
    (void)u;
    expect_no_report();
}

// The graph is made with an explicit 8 bits and outlives the switch to 32. Setting it as
// destination is accepted, so the mismatch is caught while drawing, and the box, larger than the
// graph, must leave all 64 pixels alone.
TEST_F(DrawObjects, ADestinationOfAnotherDepthIsSkipped) {
    const int g = graph(8, 8, 0x11, 8);
    ASSERT_TRUE(mode_set(320, 200, 32));
    const int h = make(3, 0xFFFFFFFFu, 255, 0, 0, 100, 100);
    call("draw_lock(I)", {h});
    ASSERT_EQ(call("draw_set_destination(I,I,I)", {h, 0, g}), 1);
    frame();
    for (int y = 0; y < 8; y++)
        for (int x = 0; x < 8; x++) ASSERT_EQ(get(surface(g), x, y), 0x11u);
    // A locked object on the screen follows the screen through mode sets.
    const int s = make(3, 0xFF00FF00u, 255, 0, 0, 3, 3);
    call("draw_lock(I)", {s});
    ASSERT_TRUE(mode_set(320, 240, 32));
    frame();
    EXPECT_EQ(screen(2, 2), 0xFF00FF00u);
}

// At 255 the colour is stored whole, alpha byte included. At 254 each channel is blended over
// black: 255 * 254 = 64770, and 64770 >> 8 = 253 = 0xFD.
TEST_F(DrawObjects, TranslucencyDependsOnTheDepth) {
    ASSERT_TRUE(mode_set(320, 200, 32));
    make(3, 0xFFFFFFFFu, 255, 0, 0, 3, 3);
    make(3, 0xFFFFFFFFu, 254, 10, 0, 13, 3);
    frame();
    EXPECT_EQ(screen(1, 1), 0xFFFFFFFFu);
    EXPECT_EQ(screen(11, 1), 0x00FDFDFDu);  // 0 + 255 * 254 >> 8, alpha byte 0
}

TEST_F(DrawObjects, OnlyObjectsInsideTheirRegionAreQueuedWithAnOrderedBox) {
    // The order is left, right, top, bottom: columns 50 to 99 and rows 40 to 79.
    regions[1] = {50, 99, 40, 79};
    regions_defined_flags[1] = 1;
    ASSERT_TRUE(RegionExists(1));
    make(2, 1, 15, 0, 0, 30, 30, 1);  // outside region 1
    make(2, 2, 15, 120, 90, 60, 20, 1);  // corners reversed, partly outside
    // Queues without painting, so that the list can be examined before a frame consumes it.
    UseBlitList((uint32_t)graphics2D_blitlist);
    do_drawings();
    ASSERT_EQ(GetNumsBlitOnList(), 1u);
    const __KVZBlit2D__ *b = &GetPtrBlitList()->blits[0];
    // The id is the slot, 1 for the second object, and not its handle 3. Its corners sort to
    // 60..120 by 20..90, which the region cuts to 60..99 by 40..79.
    EXPECT_EQ(b->id, 1);
    EXPECT_EQ(b->box.x0, 60);
    EXPECT_EQ(b->box.x1, 99);
    EXPECT_EQ(b->box.y0, 40);
    EXPECT_EQ(b->box.y1, 79);
    EXPECT_EQ(b->blit, BlitDrawing);
    ResetBlitList();

    // With dirty zones the drawn box becomes a zone.
    host.global_int("dump_type") = 0;
    host.global_int("restore_type") = 0;
    frame_dump_type = frame_restore_type = old_dump_type = old_restore_type = 0;
    num_framezones = 0;
    frame();
    // Must stop the test on failure, since the next lines read framezones[0].
    ASSERT_GE(num_framezones, 1);
    EXPECT_EQ(framezones[0].x0, 60);
    EXPECT_EQ(framezones[0].y0, 40);
    EXPECT_EQ(framezones[0].x1, 99);
    EXPECT_EQ(framezones[0].y1, 79);
    // Only the left side lies in the region; it starts at the region's top.
    EXPECT_EQ(screen(60, 40), 2u);
    EXPECT_EQ(screen(60, 79), 2u);
    // The top side is at row 20, above the region. It is dropped and not redrawn along the clipped
    // edge, so the pixel beside the left side stays empty.
    EXPECT_EQ(screen(61, 40), 0u);
    EXPECT_EQ(screen(60, 80), 0u);
}

}  // namespace
