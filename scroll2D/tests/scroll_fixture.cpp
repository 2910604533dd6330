/*
 * Brings up a host with the graphics and scroll modules, fills graphs with repeatable random
 * pixels, and checks a window's pixels against a plain redraw computed pixel by pixel. The host
 * has to be started before a mode is set or a graph is made, since both go through its device. The
 * check compares the script's plane positions with what is already on the destination, so a frame
 * must have drawn the window first.
 */
#include "scroll_fixture.h"
#include "surface_pixels.h"

#include <cstring>

void ScrollTest::start(int w, int h, int depth) {
    scroll_alloc = scroll_ring_alloc;
    // Destroys the old host before the next is built; assignment alone would construct the new one
    // while the old still lived.
    host.reset();
    host = std::make_unique<kvz::Host>();
    ASSERT_TRUE(host->load("graphics2D")) << host->last_error();
    ASSERT_EQ(KVZ_mod_scroll2D_MainLibraryExports(host->registrar()), 1);
    host->init();
    ASSERT_TRUE(host->fatals.empty()) << host->fatals[0].text;
    host->frame();
    set_mode(w, h, depth);
    // Drops reports from the setup, so that a test counts only its own errors.
    host->clear_reports();
}

void ScrollTest::set_mode(int w, int h, int depth) {
    ASSERT_EQ(call("mode_set(I,I,I)", {w, h, depth}).i, 1);
    ASSERT_EQ(d()->mode->bpp, depth);
    ASSERT_EQ(d()->screen->width, w);
    // Let the fade of the mode change finish: it darkens the screen.
    for (int k = 0; k < 200 && host->global_int("fading") != 0; ++k) host->frame();
    // The wait above gives up after 200 frames, so a fade that never ends fails here instead of
    // hanging the test.
    ASSERT_EQ(host->global_int("fading"), 0);
}

uint32_t ScrollTest::get(const __KVZSurface2D__ *s, int x, int y) { return kvz::get_pixel(s, x, y); }

void ScrollTest::put(__KVZSurface2D__ *s, int x, int y, uint32_t v) { kvz::put_pixel(s, x, y, v); }

int ScrollTest::random_graph(int w, int h, uint32_t seed, int zero_every, uint32_t alpha_mask) {
    Lcg r(seed);
    // At 32 bits the top byte stays clear; alpha_mask can fill it for pixels that are not
    // transparent.
    const uint32_t mask = bpp() == 8 ? 0xFFu : bpp() == 16 ? 0xFFFFu : 0x00FFFFFFu;
    return graph(w, h, [&](int, int) -> uint32_t {
        uint32_t v = r.next() & mask;
        // A transparent pixel stays exactly 0, without alpha_mask. With zero_every 0 the second
        // test is skipped, which avoids a division by zero, yet a masked value may still come out
        // as 0.
        if (v == 0 || (zero_every && r.next() % zero_every == 0)) return 0;
        return v | alpha_mask;
    });
}

namespace {

int wrap(int a, int b) {
    // The remainder takes the sign of a, so wrap(-3, 400) gets -3 here and returns 397. b must be
    // positive.
    int r = a % b;
    return r < 0 ? r + b : r;
}

}  // namespace

int ScrollTest::compare_with_full_redraw(int n) {
    __KVZScroll2D__ &w = scroll_sys[n];
    KVZScrollVars &e = elem(n);
    const __KVZSurface2D__ *dst = w.destination;
    const __KVZSurface2D__ *g1 = d()->GetMAP(w.file, w.graph1)->surface;
    const __KVZSurface2D__ *g2 = w.planes == 2 ? d()->GetMAP(w.file, w.graph2)->surface : nullptr;
    int bad = 0;
    std::vector<uint32_t> shown;
    for (int j = 0; j < w.window_height; ++j)
        for (int i = 0; i < w.window_width; ++i) {
            uint32_t want = get(g1, wrap(e.x0 + i, g1->width), wrap(e.y0 + j, g1->height));
            if (g2 && want == 0) want = get(g2, wrap(e.x1 + i, g2->width), wrap(e.y1 + j, g2->height));
            const uint32_t got = get(dst, w.window_x + i, w.window_y + j);
            shown.push_back(got);
            // The count goes up only on a mismatch, and only the first is reported. The second
            // pass shares it, so a pixel wrong in both counts twice.
            if (got != want && bad++ == 0)
                ADD_FAILURE() << "window " << n << " pixel (" << i << ", " << j << ") shows " << got << ", a full redraw "
                              << want << " (planes at " << e.x0 << "," << e.y0 << " / " << e.x1 << "," << e.y1 << ")";
        }
    // The module's own full refill at the same positions draws the same.
    // The rings are put back afterwards so that the incremental path goes
    // on from where it was.
    const size_t bytes = (size_t)(w.window_height + 1) * w.pitch;
    std::vector<uint8_t> keep1(w.ring1, w.ring1 + bytes), keep2;
    if (w.ring2) keep2.assign(w.ring2, w.ring2 + bytes);
    // Ring starts are kept as offsets from their buffers and turned back into pointers when
    // restored.
    const ptrdiff_t s1 = w.ring_start1 - w.ring1, s2 = w.ring2 ? w.ring_start2 - w.ring2 : 0;
    const int r1 = w.rows_to_wrap1, r2 = w.rows_to_wrap2;
    // The set and draw calls below take no window number; they work on the window made current
    // here, which stays current on return.
    make_current(n);
    set_scroll(1, w.plane1_x, w.plane1_y);
    if (w.planes == 2) set_scroll(2, w.plane2_x, w.plane2_y);
    if (w.planes == 2) draw_scroll_parallax();
    else draw_scroll_simple();
    // Pixels, start and rows to wrap describe one ring state and must go back together. The
    // destination keeps the refill's pixels, which the last loop compares with those saved in
    // shown, in the same row order.
    memcpy(w.ring1, keep1.data(), bytes);
    if (w.ring2) memcpy(w.ring2, keep2.data(), bytes);
    w.ring_start1 = w.ring1 + s1;
    if (w.ring2) w.ring_start2 = w.ring2 + s2;
    w.rows_to_wrap1 = r1;
    w.rows_to_wrap2 = r2;
    size_t k = 0;
    for (int j = 0; j < w.window_height; ++j)
        for (int i = 0; i < w.window_width; ++i, ++k)
            if (get(dst, w.window_x + i, w.window_y + j) != shown[k] && bad++ == 0)
                ADD_FAILURE() << "window " << n << " pixel (" << i << ", " << j << ") differs after a full refill";
    return bad;
}
