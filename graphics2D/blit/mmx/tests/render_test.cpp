// The Windows module's render type: chosen from the processor test at
// start-up, switched by scripts, and read by every blit, tile and fill
// entry point and by the choice of the colour replacement.
#include <gtest/gtest.h>

#include <vector>

#include "blit.h"
#include "kvz_cpu.h"
#include "engine_fixture.h"
#include "mmx.h"
#include "mmx_test.h"
#include "screen.h"

using namespace mmxtest;

namespace {

// At namespace scope because CallHooks is a plain function pointer: the lambda put there can
// capture nothing, so it could not reach a fixture member.
int hook_calls = 0;

class RenderType : public EngineTest {
protected:
    void (*saved_hooks)(int) = nullptr;
    void TearDown() override
    {
        // Null unless start_counting got past start(). The engine's own hook goes back before the
        // shutdown, so nothing from the shutdown on runs through the counting one.
        if (saved_hooks) kvzre->CallHooks = saved_hooks;
        host.shutdown();
    }
    // Replaces the hook only after start() has succeeded and then zeroes the counter, so the
    // counts hold just the updates that the test itself causes. The replacement does not call the
    // saved hook.
    bool start_counting()
    {
        if (!start()) return false;
        saved_hooks = kvzre->CallHooks;
        kvzre->CallHooks = [](int id) { hook_calls += id == KVZ_HOOK_UPDATE; };
        hook_calls = 0;
        return true;
    }
    // The number of arguments picks the script signature: one takes the single-integer form,
    // anything else the two-integer form.
    int set_render(const std::vector<kvz::Arg> &args)
    {
        return host.call(args.size() == 1 ? "mode_set_render(I)" : "mode_set_render(I,I)", args).i;
    }
};

TEST_F(RenderType, StartsWithMmxOnAProcessorThatHasIt)
{
    ASSERT_EQ(cpu_has_mmx(), 1);  // every processor this build runs on
    ASSERT_TRUE(start());
    EXPECT_EQ(rendering2D_type, 2);
    EXPECT_TRUE(render_mmx_available());
    EXPECT_EQ(device2D.draw_pixels, &draw_pixels_8to8bits_mmx);
    EXPECT_EQ(host.call("mode_get_render(I)", {0}).i, 2);
}

TEST_F(RenderType, ScriptsSwitchBetweenSoftwareAndMmx)
{
    ASSERT_TRUE(start_counting());
    struct Case {
        std::vector<kvz::Arg> args;
        int result, type;
    } const cases[] = {
        {{1}, 1, 1}, {{0}, 1, 2}, {{1, 2}, 1, 1}, {{2}, 1, 2},
        {{1, 3}, KVZ_FAIL, 2}, {{3}, KVZ_FAIL, 2}, {{-1}, KVZ_FAIL, 2}, {{1, -1}, KVZ_FAIL, 2},
        {{1}, 1, 1}, {{2, 0}, 1, 2},
    };
    // The rows depend on their order, as each starts from the type the one before it left. The
    // rejected rows expect type 2 because {2} came just before them, and the last row leaves 2 for
    // the query after the loop. Type 0 asks for the automatic choice, which is MMX here.
    for (const Case &c : cases) {
        const int hooks = hook_calls;
        EXPECT_EQ(set_render(c.args), c.result) << c.args[0].i;
        EXPECT_EQ(rendering2D_type, c.type) << c.args[0].i;
        // The comparison adds 1 or 0: an accepted call fires exactly one update hook, a rejected
        // one none.
        EXPECT_EQ(hook_calls, hooks + (c.result == 1)) << c.args[0].i;
        EXPECT_EQ(device2D.draw_pixels, c.type == 2 ? &draw_pixels_8to8bits_mmx : &draw_pixels_8to8bits);
    }
    EXPECT_EQ(host.call("mode_get_render(I)", {0}).i, 2);
    EXPECT_EQ(host.call("mode_get_render(I)", {1}).i, 0);
    EXPECT_TRUE(host.call("mode_get_render(I)", {2}).is_fail());
    EXPECT_TRUE(host.call("mode_get_render(I)", {-1}).is_fail());
}

TEST_F(RenderType, WithoutMmxStaysSoftware)
{
    const kvzcpu::SwitchGuard probe;
    // Has to come before the engine starts, because the type is chosen then.
    kvzcpu::set_switch("mmx");  // as on a processor without MMX
    ASSERT_TRUE(start_counting());
    EXPECT_EQ(rendering2D_type, 1);
    EXPECT_FALSE(render_mmx_available());
    // Asking for MMX or for the automatic choice is no error here: both calls return 1, fire the
    // hook and leave the software type, which makes the two hooks counted below.
    for (int t : {2, 0}) {
        EXPECT_EQ(set_render({t}), 1);
        EXPECT_EQ(rendering2D_type, 1);
    }
    EXPECT_EQ(hook_calls, 2);
    EXPECT_EQ(device2D.draw_pixels, &draw_pixels_8to8bits);
}

// The loop each entry point calls, under either render type.
TEST_F(RenderType, EntryPointsTakeTheTablesOfTheRenderType)
{
    ASSERT_TRUE(start());
    // The low two flag bits mirror; the bits above them pick the column. A draw slot is mode * 3 +
    // column, so flags 10 (8 + 2) give column 2, no key. Tile tables have two columns, so no key
    // is mode * 2 + 1. Rows naming the same loop twice are slots where the MMX table keeps the
    // plain member.
    struct Case {
        bool tile;
        int bpp, flags, fxmode, alpha;
        KVZLoopFn mmx, plain;
    } const cases[] = {
        {false, 8, 0, kvzblit::fx_solid, 255, draw_8to8_normal_mmx, SOFT_drawloop8[0]},
        {false, 8, 5, kvzblit::fx_srcoutdst, 255, draw_8to8_ghost_mmx, SOFT_drawloop8[kvzblit::fx::srcoutdst * 3 + 1]},
        {false, 8, 10, kvzblit::fx_srcoverdst, 255, draw_8to8_nokey_mmx, SOFT_drawloop8[kvzblit::fx::srcoverdst * 3 + 2]},
        {false, 8, 0, kvzblit::fx_dstoversrc, 255, SOFT_drawloop8[kvzblit::fx::dstoversrc * 3], SOFT_drawloop8[kvzblit::fx::dstoversrc * 3]},
        {false, 16, 0, kvzblit::fx_solid, 255, draw_16to16_normal_mmx, SOFT_drawloop16[0]},
        {false, 16, 6, kvzblit::fx_gbscale, 255, SOFT_drawloop16[1], SOFT_drawloop16[1]},  // every ghost blit
        {false, 16, 4, kvzblit::fx_solid, 100, SOFT_drawloop16[1], SOFT_drawloop16[1]},
        {false, 16, 1, kvzblit::fx_solid, 128, draw_16to16_normal_alphablend_mmx, SOFT_drawloop_alpha16[0]},
        {false, 16, 8, kvzblit::fx_srcindst, 128, draw_16to16_nokey_alphablend_mmx, SOFT_drawloop_alpha16[kvzblit::fx::srcindst * 3 + 2]},
        {false, 32, 0, kvzblit::fx_solid, 128, SOFT_drawloop_alpha32[0], SOFT_drawloop_alpha32[0]},
        // alpha 0 takes the global-alpha members like any alpha below 255
        {false, 16, 0, kvzblit::fx_solid, 0, draw_16to16_normal_alphablend_mmx, SOFT_drawloop_alpha16[0]},
        {false, 16, 8, kvzblit::fx_src, 0, SOFT_drawloop_alpha16[kvzblit::fx::src * 3 + 2], SOFT_drawloop_alpha16[kvzblit::fx::src * 3 + 2]},
        {true, 16, 8, kvzblit::fx_solid, 0, tile_16to16_nokey_alphablend_mmx, SOFT_tileloop_alpha16[1]},
        {false, 32, 8, kvzblit::fx_additiveblend, 255, MMX_drawloop32[kvzblit::fx::additiveblend * 3 + 2], SOFT_drawloop32[kvzblit::fx::additiveblend * 3 + 2]},
        {true, 8, 8, kvzblit::fx_solid, 255, tile_8to8_nokey_mmx, SOFT_tileloop8[1]},
        {true, 8, 0, kvzblit::fx_srcoverdst, 255, tile_8to8_normal_mmx, SOFT_tileloop8[6]},
        {true, 8, 0, kvzblit::fx_dstoversrc, 255, SOFT_tileloop8[8], SOFT_tileloop8[8]},
        {true, 16, 8, kvzblit::fx_solid, 128, tile_16to16_nokey_alphablend_mmx, SOFT_tileloop_alpha16[1]},
        {true, 16, 0, kvzblit::fx_solid, 255, SOFT_tileloop16[0], SOFT_tileloop16[0]},
        {true, 32, 8, kvzblit::fx_solid, 128, SOFT_tileloop_alpha32[1], SOFT_tileloop_alpha32[1]},  // no MMX level
        {true, 32, 8, kvzblit::fx_additiveblend, 255, MMX_tileloop32[kvzblit::fx::additiveblend * 2 + 1], SOFT_tileloop32[kvzblit::fx::additiveblend * 2 + 1]},
    };
    const int bpp0 = mode.bpp;
    // Only EXPECT checks are used inside the loops, so a mismatch does not return early and the
    // depth and type are still put back afterwards.
    for (const Case &c : cases)
        for (int type : {2, 1}) {
            mode.bpp = c.bpp;  // the blend modes the depth admits
            // Set directly and not through the script call, so that only the entry point's own
            // choice of table is tested.
            rendering2D_type = type;
            // The record places the source at (5, 2): its 4 rows end exactly at the destination's
            // 6, while its 10 columns pass the width of 12 by 3.
            Surface s(10, 4, c.bpp), d(12, 6, c.bpp);
            // scatter writes one element per pixel, here 40 bytes, so at 32 bits only the first
            // row gets noise. That is enough, since the check compares loop pointers and not
            // pixels.
            scatter<uint8_t>(s, 3);
            __KVZBlit2D__ b = entry_blit(s, d, c.flags, c.fxmode, c.alpha);
            EXPECT_EQ(c.tile ? KVZGI2D_BlitTile(&b) : KVZGI2D_Blit(&b), 1);
            // The entry point leaves the loop it chose in kvzblit::tile or kvzblit::draw, so these
            // are read only after the call above; the arguments of one EXPECT have no such order.
            EXPECT_EQ(c.tile ? kvzblit::tile : kvzblit::draw, type == 2 ? c.mmx : c.plain)
                << "type " << type << " bpp " << c.bpp << " flags " << c.flags << " mode " << c.fxmode;
        }
    mode.bpp = bpp0;
    rendering2D_type = 2;
}

TEST_F(RenderType, FillsGiveTheSamePixelsUnderEitherType)
{
    ASSERT_TRUE(start());
    for (int type : {2, 1}) {
        rendering2D_type = type;
        EXPECT_EQ(KVZGI2D_BlitFill(nullptr, 1, 0), 0);
        // An odd count: a fill that stores two 32-bit pixels at a time has one left over at the
        // end.
        Surface s(11, 1, 32);
        for (int i = 0; i < 11; ++i) s.px<uint32_t>()[i] = 0x40000000u;
        // With a last argument of 1 the destination keeps its alpha byte: 0x40 stays and the 0x99
        // of the colour is dropped. With 0, below, the whole word is written.
        EXPECT_EQ(KVZGI2D_BlitFill(&s.s, 0x99123456u, 1), 1);
        for (int i = 0; i < 11; ++i) EXPECT_EQ(s.px<uint32_t>()[i], 0x40123456u);
        EXPECT_EQ(KVZGI2D_BlitFill(&s.s, 0x99123456u, 0), 1);
        for (int i = 0; i < 11; ++i) EXPECT_EQ(s.px<uint32_t>()[i], 0x99123456u);
        screen_color = 7;
        EXPECT_EQ(KVZGI2D_ClearScreen(), 1);
        const __KVZSurface2D__ *g = device2D.ground;
        ASSERT_NE(g, nullptr);
        // ASSERT stops at the first wrong pixel, where EXPECT would report each one of the whole
        // ground surface.
        for (int i = 0; i < g->num_pixels; ++i) ASSERT_EQ(((uint8_t *)g->data)[i], 7) << i;
        EXPECT_EQ(ground_puting, 0);
    }
}

} // namespace
