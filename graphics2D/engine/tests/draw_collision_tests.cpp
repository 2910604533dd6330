// Collision and overlap between processes, with the mouse and at a
// point; the scans and their resumption; angle, distance and movement.
#include <cmath>

#include "draw_fixture.h"

namespace {

constexpr int kFail = KVZ_FAIL;

class Collision : public DrawTest {
  protected:
    int collision(__KVZProcess__ *p, int target) { return call("collision(I,I)", {id(p), target}); }
    int overlap(__KVZProcess__ *p, int target) { return call("overlap(I,I)", {id(p), target}); }
    int hit(int x, int y, int target) { return call("collision(I,I,I)", {x, y, target}); }
    int hit_overlap(int x, int y, int target) { return call("overlap(I,I,I)", {x, y, target}); }
};

TEST_F(Collision, BoxesSharingOneColumnCompareThatColumnsPixels) {
    const int a = graph(32, 32, 1), b = graph(32, 32, 1);
    __KVZProcess__ *pa = process(a, 16, 16), *pb = process(b, 47, 16);  // boxes 0..31 and 31..62
    EXPECT_EQ(collision(pa, id(pb)), id(pb));
    EXPECT_EQ(pa->id_scan, id(pb));
    for (int y = 0; y < 32; y++) put(surface(a), 31, y, 0);
    EXPECT_EQ(collision(pa, id(pb)), 0);
    EXPECT_EQ(pa->id_scan, id(pb));  // set whether or not it hit
    put(surface(a), 31, 20, 1);
    put(surface(b), 0, 21, 0);
    put(surface(b), 0, 20, 0);
    EXPECT_EQ(collision(pa, id(pb)), 0);  // the solid pixels do not meet
    put(surface(b), 0, 20, 1);
    EXPECT_EQ(collision(pb, id(pa)), id(pa));
    EXPECT_EQ(overlap(pa, id(pb)), id(pb));  // rectangles touching along an edge overlap
    pb->x = 48;
    EXPECT_EQ(collision(pb, id(pa)), 0);
    EXPECT_EQ(overlap(pa, id(pb)), 0);
    EXPECT_EQ(collision(pa, id(pa)), 0);
    expect_no_report();
}

TEST_F(Collision, APointOnTheLastColumnHitsAndOneFurtherDoesNot) {
    const int g = graph(10, 6, 3);
    __KVZProcess__ *p = process(g, 100, 50);  // box 95..104 x 47..52
    EXPECT_EQ(hit(104, 52, id(p)), id(p));
    EXPECT_EQ(hit(105, 52, id(p)), 0);
    EXPECT_EQ(hit(95, 47, -1), id(p));
    EXPECT_EQ(hit(95, 46, -1), 0);
    put(surface(g), 9, 5, 0);
    EXPECT_EQ(hit(104, 52, 1), 0);  // by type
    EXPECT_EQ(hit_overlap(103, 51, 1), id(p));
    EXPECT_EQ(hit_overlap(106, 51, 1), 0);
    p->resolution = 10;  // the point is compared after resolution
    p->x = 1000;
    p->y = 500;
    EXPECT_EQ(hit(95, 47, -1), id(p));
}

TEST_F(Collision, TheMousePointerHitsTheCallersOpaquePixels) {
    const int g = graph(8, 8, 2);
    put(surface(g), 1, 1, 0);
    __KVZProcess__ *p = process(g, 20, 20);  // box 16..23
    host.set_caller(p);
    mouse() = MouseView{0, 0, 18, 18, -512, 0, 100, 0};
    EXPECT_EQ(call("collision(I)", {0}), 0);  // the mouse has no graph
    mouse().graph = g;
    EXPECT_EQ(call("collision(I)", {0}), id(p));
    EXPECT_EQ(call("overlap(I)", {0}), id(p));
    mouse().x = 17;
    mouse().y = 17;
    EXPECT_EQ(call("collision(I)", {0}), 0);  // transparent pixel
    EXPECT_EQ(call("overlap(I)", {0}), id(p));
    mouse().x = 30;
    EXPECT_EQ(call("overlap(I)", {0}), 0);
    mouse().file = 9;
    mouse().x = 17;
    EXPECT_EQ(call("collision(I)", {0}), 0);
    EXPECT_EQ(hit(17, 17, 0), 1);  // exactly the mouse position
    EXPECT_EQ(hit(17, 18, 0), 0);
}

TEST_F(Collision, RotatedScaledAndMirroredShapesAreTestedWhereTheyAreDrawn) {
    // A horizontal bar 21 x 3 about its middle.
    const int g = graph(21, 3, 4);
    __KVZProcess__ *p = process(g, 100, 100);
    EXPECT_EQ(hit(109, 100, id(p)), id(p));
    EXPECT_EQ(hit(100, 109, id(p)), 0);
    p->angle = 90000;  // now vertical
    EXPECT_EQ(hit(100, 109, id(p)), id(p));
    EXPECT_EQ(hit(100, 91, id(p)), id(p));
    EXPECT_EQ(hit(109, 100, id(p)), 0);
    EXPECT_EQ(hit_overlap(100, 109, id(p)), id(p));
    EXPECT_EQ(hit_overlap(109, 100, id(p)), 0);
    p->angle = 0;
    p->size = 200;
    EXPECT_EQ(hit(119, 100, id(p)), id(p));
    EXPECT_EQ(hit(123, 100, id(p)), 0);
    p->size = 100;
    p->size_y = 300;
    EXPECT_EQ(hit(100, 103, id(p)), id(p));

    // Mirrored: compare with the pixels the frame draws.
    const int m = graph(4, 4, 0);
    for (int y = 0; y < 4; y++) put(surface(m), 0, y, 5);  // left column only
    __KVZProcess__ *q = process(m, 50, 50);
    q->flags = 1;
    q->z = -1000;
    frame();
    int drawn = -1;
    for (int x = 40; x < 60; x++)
        if (screen(x, 50) == 5) drawn = x;
    ASSERT_GE(drawn, 0);
    EXPECT_EQ(hit(drawn, 50, id(q)), id(q));
    EXPECT_EQ(hit(drawn - 1, 50, id(q)), 0);
    EXPECT_EQ(hit(drawn - 3, 50, id(q)), 0);
    q->flags = 5;  // a ghost flag collides as without it
    EXPECT_EQ(hit(drawn, 50, id(q)), id(q));
    // Two mirrored processes meet on their drawn columns.
    __KVZProcess__ *r = process(m, drawn + 2, 50);  // unmirrored: its column is x - 2
    EXPECT_EQ(collision(q, id(r)), id(r));
    r->x = drawn + 3;
    EXPECT_EQ(collision(q, id(r)), 0);
    expect_no_report();
}

TEST_F(Collision, AlphaChannelPixelsAreSolidAboveTheThreshold) {
    ASSERT_TRUE(mode_set(320, 200, 32));
    const int g = graph(4, 4, 0x80FFFFFFu);
    surface(g)->alphachannel = 1;
    __KVZProcess__ *p = process(g, 10, 10);
    EXPECT_EQ(call("collision_get_alphathreshold()"), 128);
    EXPECT_EQ(hit(10, 10, id(p)), 0);
    EXPECT_EQ(call("collision_set_alphathreshold(I)", {255}), kFail);
    EXPECT_EQ(call("collision_set_alphathreshold(I)", {-1}), kFail);
    EXPECT_EQ(call("collision_get_alphathreshold()"), 128);
    EXPECT_EQ(call("collision_set_alphathreshold(I)", {127}), 1);
    EXPECT_EQ(hit(10, 10, id(p)), id(p));
    EXPECT_EQ(call("collision_set_alphathreshold(I)", {254}), 1);
    EXPECT_EQ(hit(10, 10, id(p)), 0);
    surface(g)->alphachannel = 0;  // without the channel any non-zero pixel is solid
    EXPECT_EQ(hit(10, 10, id(p)), id(p));
    expect_no_report();
}

TEST_F(Collision, SixteenAndThirtyTwoBitProcessesCollide) {
    for (int bpp : {16, 32}) {
        ASSERT_TRUE(mode_set(320, 200, bpp));
        const int a = graph(6, 6, 0x1F), b = graph(6, 6, 0x1F);
        __KVZProcess__ *pa = process(a, 10, 10), *pb = process(b, 13, 13);
        EXPECT_EQ(collision(pa, id(pb)), id(pb)) << bpp;
        pb->angle = 45000;
        EXPECT_EQ(collision(pa, id(pb)), id(pb)) << bpp;
        pb->x = 20;
        pb->y = 20;
        EXPECT_EQ(collision(pa, id(pb)), 0) << bpp;
        host.kill(pa);
        host.kill(pb);
    }
    expect_no_report();
}

TEST_F(Collision, TypeScansYieldEachHitOnceThenZero) {
    const int g = graph(10, 10, 1);
    __KVZProcess__ *me = process(g, 50, 50, 1);
    __KVZProcess__ *a = process(g, 55, 50, 2);
    process(g, 200, 50, 2);  // far away
    __KVZProcess__ *b = process(g, 45, 50, 2);
    __KVZProcess__ *asleep = process(g, 50, 52, 2);
    asleep->status = 3;
    __KVZProcess__ *m7 = process(g, 50, 52, 2);
    m7->ctype = 2;
    __KVZProcess__ *hidden = process(g, 51, 51, 3);
    hidden->visible = 0;
    host.set_caller(me);
    EXPECT_EQ(call("collision(I)", {2}), id(a));
    EXPECT_EQ(call("collision(I)", {2}), id(b));
    EXPECT_EQ(call("collision(I)", {2}), 0);
    EXPECT_EQ(call("collision(I)", {2}), 0);
    EXPECT_EQ(me->id_scan, id(m7));  // the last process examined
    EXPECT_EQ(call("collision(I)", {3}), id(hidden));  // another type starts again
    me->id_scan = 0;
    EXPECT_EQ(call("overlap(I)", {2}), id(a));
    EXPECT_EQ(call("overlap(I)", {2}), id(b));
    // Every process, from the start.
    me->id_scan = 0;
    EXPECT_EQ(call("collision(I)", {-1}), id(a));
    EXPECT_EQ(call("collision(I)", {-1}), id(b));
    EXPECT_EQ(call("collision(I)", {-1}), id(hidden));
    EXPECT_EQ(call("collision(I)", {-1}), 0);
    // A single test sets the position a following walk continues from.
    me->id_scan = 0;
    EXPECT_EQ(call("collision(I)", {id(a)}), id(a));
    EXPECT_EQ(call("collision(I)", {2}), id(b));
    EXPECT_EQ(call("collision(I)", {2}), 0);
    expect_no_report();
}

// A walk by type resumes from id_scan's process and stops when that
// process is of another type; the type is read from the record, so a host
// whose nodes keep something else in the words the interface leaves to it
// gives every hit too.
TEST_F(Collision, TypeScansResumeWhateverTheHostKeepsInItsNodes) {
    for (bool foreign : {false, true}) {
        SCOPED_TRACE(foreign ? "foreign node words" : "stand-in host's nodes");
        host.set_foreign_node_words(foreign);
        const int g = graph(10, 10, 1);
        __KVZProcess__ *me = process(g, 50, 50, 1);
        __KVZProcess__ *a = process(g, 55, 50, 2);
        __KVZProcess__ *other = process(g, 50, 55, 3);
        __KVZProcess__ *b = process(g, 45, 50, 2);
        EXPECT_EQ(host.node(a)->typeCode == 2, !foreign);
        host.set_caller(me);
        EXPECT_EQ(call("collision(I)", {2}), id(a));
        EXPECT_EQ(call("collision(I)", {2}), id(b));
        EXPECT_EQ(call("collision(I)", {2}), 0);
        // A single test of a type-3 process leaves type_scan at 2: the
        // walk by type 2 cannot go on from it.
        me->id_scan = 0;
        EXPECT_EQ(call("collision(I)", {2}), id(a));
        EXPECT_EQ(call("collision(I)", {id(other)}), id(other));
        EXPECT_EQ(call("collision(I)", {2}), 0);
        EXPECT_EQ(me->id_scan, id(other));
        expect_no_report();
        for (__KVZProcess__ *p : {me, a, other, b}) host.kill(p);
    }
    host.set_foreign_node_words(false);
}

TEST_F(Collision, AResumedScanNeverReadsAnEndedProcess) {
    const int g = graph(10, 10, 1);
    __KVZProcess__ *me = process(g, 50, 50, 1);
    __KVZProcess__ *a = process(g, 55, 50, 2);
    process(g, 45, 50, 2);
    host.set_caller(me);
    EXPECT_EQ(call("collision(I)", {2}), id(a));
    host.kill(a);  // the record is freed
    EXPECT_EQ(call("collision(I)", {2}), 0);
    EXPECT_EQ(call("collision(I)", {-1}), 0);
    me->id_scan = 12345;  // any value a script writes
    EXPECT_EQ(call("collision(I)", {-1}), 0);
    EXPECT_EQ(call("collision(I)", {2}), 0);
    expect_no_report();
}

TEST_F(Collision, TheProbingProcessIsReported) {
    const int g = graph(4, 4, 1);
    __KVZProcess__ *p = process(g, 10, 10), *q = process(g, 10, 10);
    p->ctype = 2;
    EXPECT_EQ(collision(p, id(q)), 0);
    expect_report(139, "COLLISION", 1, id(q));
    EXPECT_EQ(overlap(p, -1), 0);
    expect_report(139, "OVERLAP", 0, -1);
    p->ctype = 0;
    struct Case {
        int file, graph, code, value;
    } cases[] = {{7, g, 109, 7}, {0, 0, 110, 0}, {1, 5, 111, 1}, {0, 1200, 121, 1200}};
    for (const Case &k : cases) {
        p->file = k.file;
        p->graph = k.graph;
        EXPECT_EQ(collision(p, id(q)), 0);
        expect_report(k.code, "COLLISION", 0, k.value);
    }
    EXPECT_EQ(call("collision(I,I)", {12345, id(q)}), 0);  // not a process: silent
    int table[3] = {0, g, g};
    p->file = 0;
    p->xgraph = (int32_t)(intptr_t)table;
    EXPECT_EQ(collision(p, id(q)), 0);  // a bad table count: silent
    expect_no_report();
    table[0] = 2;
    p->angle = 190000;  // the second sector, mirrored entry
    table[2] = -g;
    EXPECT_EQ(collision(p, id(q)), id(q));
    EXPECT_EQ(p->flags & 1, 1);
}

TEST_F(Collision, AngleDistanceAndMovement) {
    __KVZProcess__ *p = process(0, 0, 0), *q = process(0, 0, 0);
    struct Case {
        int x, y, angle, dist, distsq;
    } cases[] = {
        {0, 0, 0, 0, 0},          {0, 10, -90000, 10, 100}, {-10, 0, 180000, 10, 100},
        {3, -4, 53130, 5, 25},    {46000, 0, 0, 46000, 46000 * 46000},
        {100000, 100000, -45000, 141421, 0x7FFFFFFF},
    };
    for (const Case &k : cases) {
        q->x = k.x;
        q->y = k.y;
        EXPECT_EQ(call("get_angle(I,I)", {id(p), id(q)}), k.angle) << k.x << "," << k.y;
        EXPECT_EQ(call("get_dist(I,I)", {id(p), id(q)}), k.dist) << k.x << "," << k.y;
        EXPECT_EQ(call("get_distsq(I,I)", {id(p), id(q)}), k.distsq) << k.x << "," << k.y;
    }
    host.set_caller(p);
    q->x = 3;
    q->y = 4;
    EXPECT_EQ(call("get_dist(I)", {id(q)}), 5);
    EXPECT_EQ(call("get_angle(I)", {12345}), kFail);
    EXPECT_EQ(call("get_distsq(I,I)", {12345, id(q)}), kFail);

    struct Move {
        int angle, dist, dx, dy;
    } moves[] = {{45000, 10, 7, -7}, {0, 10, 10, 0}, {180000, 3, -3, 0}, {-90000, 4, 0, 4}};
    for (const Move &m : moves) {
        p->x = p->y = 0;
        p->angle = m.angle;
        EXPECT_EQ(call("advance(I)", {m.dist}), 1);
        EXPECT_EQ(p->x, m.dx) << m.angle;
        EXPECT_EQ(p->y, m.dy) << m.angle;
    }
    p->x = p->y = 0;
    EXPECT_EQ(call("xadvance(I,I)", {90000, 5}), 1);
    EXPECT_EQ(p->x, 0);
    EXPECT_EQ(p->y, -5);
    EXPECT_EQ(call("xadvance(I,I,I)", {id(q), 0, 2}), 1);
    EXPECT_EQ(q->x, 5);
    EXPECT_EQ(call("advance(I,I)", {id(q), 2}), 1);
    EXPECT_EQ(call("advance(I,I)", {12345, 2}), kFail);
    expect_no_report();
}

}  // namespace
