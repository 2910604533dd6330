// The MMX screen composition in the Windows module: under render type 2
// the engine takes draw_screen from the MMX tables (the MMX routine in the
// cells that have one, the plain routine elsewhere), and frames composed
// by them straight into Direct3D's back buffer show what the plain
// routines compose, but for the border columns of the Scale2x kernels.
#include <cstring>
#include <string>
#include <vector>

#include "d3d9_api.h"
#include "engine_fixture.h"
#include "screen/mmx/screen_mmx.h"

namespace {

// The cells filled with MMX routines: table 0 is drawscreen's layout
// (depth pair x 5 + scanline column), table 1 drawscreen_scale's (depth
// pair x 10 + filter x 5 + column).
struct MmxCell {
    int table, index;
    KVZScreenFn fn;
};
const MmxCell kMmxCells[] = {
    {0, 1, draw_screen_8to8bits_scanline1x_mmx},
    {0, 2, draw_screen_8to8bits_scanline1x_mmx},
    {0, 3, draw_screen_8to8bits_scanline1x_mmx},
    {0, 4, draw_screen_8to8bits_scanline1x_mmx},
    {0, 16, draw_screen_16to16bits_scanline1x_25percent_mmx},
    {0, 17, draw_screen_16to16bits_scanline1x_50percent_mmx},
    {0, 18, draw_screen_16to16bits_scanline1x_75percent_mmx},
    {0, 19, draw_screen_16to16bits_scanline1x_mmx},
    {1, 0, draw_screen_8to8bits_normal2x_mmx},
    {1, 1, draw_screen_8to8bits_normal2x_scanline1x_mmx},
    {1, 2, draw_screen_8to8bits_normal2x_scanline1x_mmx},
    {1, 3, draw_screen_8to8bits_normal2x_scanline1x_mmx},
    {1, 4, draw_screen_8to8bits_normal2x_scanline1x_mmx},
    {1, 5, draw_screen_8to8bits_scale2x_mmx},
    {1, 6, draw_screen_8to8bits_scale2x_scanline1x_mmx},
    {1, 7, draw_screen_8to8bits_scale2x_scanline1x_mmx},
    {1, 8, draw_screen_8to8bits_scale2x_scanline1x_mmx},
    {1, 9, draw_screen_8to8bits_scale2x_scanline1x_mmx},
    {1, 30, draw_screen_16to16bits_normal2x_mmx},
    {1, 31, draw_screen_16to16bits_normal2x_scanline1x_25percent_mmx},
    {1, 32, draw_screen_16to16bits_normal2x_scanline1x_50percent_mmx},
    {1, 33, draw_screen_16to16bits_normal2x_scanline1x_75percent_mmx},
    {1, 34, draw_screen_16to16bits_normal2x_scanline1x_mmx},
    {1, 35, draw_screen_16to16bits_scale2x_mmx},
    {1, 36, draw_screen_16to16bits_scale2x_scanline1x_25percent_mmx},
    {1, 37, draw_screen_16to16bits_scale2x_scanline1x_50percent_mmx},
    {1, 38, draw_screen_16to16bits_scale2x_scanline1x_75percent_mmx},
    {1, 39, draw_screen_16to16bits_scale2x_scanline1x_mmx},
    {1, 50, draw_screen_32to32bits_normal2x_mmx},
    {1, 54, draw_screen_32to32bits_normal2x_scanline1x_mmx},
    {1, 55, draw_screen_32to32bits_scale2x_mmx},
    {1, 59, draw_screen_32to32bits_scale2x_scanline1x_mmx},
};

KVZScreenFn mmx_cell(int table, int index) {
    for (const MmxCell &c : kMmxCells)
        if (c.table == table && c.index == index) return c.fn;
    return nullptr;
}

// The virtual display has one depth, so windowed devices get a 32-bit
// back buffer; a 16-bit mode asks for an RGB565 one here, which gives the
// 16to16 pair its composition straight into Direct3D's memory.
bool rgb565_back_buffer = false;
HRESULT with_format(D3DPRESENT_PARAMETERS *pp) {
    if (rgb565_back_buffer) pp->BackBufferFormat = D3DFMT_R5G6B5;
    return S_OK;
}
KVZD3D9Api back_buffer_seam() {
    KVZD3D9Api api = kvz_d3d_real;
    api.CreateDevice = [](IDirect3D9 *d, HWND w, D3DPRESENT_PARAMETERS *pp, IDirect3DDevice9 **dev) {
        with_format(pp);
        return kvz_d3d_real.CreateDevice(d, w, pp, dev);
    };
    api.Reset = [](IDirect3DDevice9 *dev, D3DPRESENT_PARAMETERS *pp) {
        with_format(pp);
        return kvz_d3d_real.Reset(dev, pp);
    };
    return api;
}

class MmxScreen : public EngineTest {
  protected:
    void SetUp() override {
        kvz_d3d = back_buffer_seam();
        EngineTest::SetUp();
    }
    void TearDown() override {
        kvz_d3d = kvz_d3d_real;
        rgb565_back_buffer = false;
        rendering2D_type = 1;
        filter_scale = filter_scanline_percent = 0;
        virtual_resolution = 0;
        host.shutdown();
    }
};

}  // namespace

TEST_F(MmxScreen, RenderTypeTwoChoosesFromTheMmxTables) {
    __KVZSurface2D__ out{};
    __KVZSurface2D__ *saved = buffer;
    const __KVZMode2D__ saved_mode = mode;
    buffer = &out;
    const struct {
        int bpp, buffer_bpp;
    } pairs[6] = {{8, 8}, {8, 16}, {8, 32}, {16, 16}, {16, 32}, {32, 32}};
    auto select = [&](int type, int p, int scale, int col, int vr) {
        rendering2D_type = type;
        mode.bpp = pairs[p].bpp;
        out.bpp = pairs[p].buffer_bpp;
        filter_scale = scale;
        filter_scanline_percent = col;
        virtual_resolution = (uint8_t)vr;
        draw_screen = nullptr;
        set_screen_routines();
        return draw_screen;
    };
    for (int p = 0; p < 6; ++p)
        for (int scale = 0; scale <= 2; ++scale)
            for (int col = 0; col <= 4; ++col) {
                SCOPED_TRACE("pair " + std::to_string(p) + " filter " + std::to_string(scale) + " column " +
                             std::to_string(col));
                const KVZScreenFn plain = select(1, p, scale, col, 0);
                ASSERT_NE(plain, nullptr);
                const KVZScreenFn mmx = scale == 0 ? mmx_cell(0, p * 5 + col) : mmx_cell(1, p * 10 + (scale - 1) * 5 + col);
                EXPECT_EQ(select(2, p, scale, col, 0), mmx ? mmx : plain);
                // Virtual resolution has no MMX routine.
                EXPECT_EQ(select(2, p, scale, col, 1), select(1, p, scale, col, 1));
            }
    buffer = saved;
    mode = saved_mode;
}

// Frames presented under render type 2 through every filter of the 16- and
// 32-bit modes, read back from the back buffer and compared with the plain
// routine of the cell composed into memory.
TEST_F(MmxScreen, FramesThroughDirect3DEqualThePlainComposition) {
    ASSERT_TRUE(start());
    const int W = 160, H = 120;
    for (int bpp : {16, 32})
        for (int scale = 0; scale <= 2; ++scale)
            for (int col = 0; col <= 4; ++col) {
                SCOPED_TRACE(std::to_string(bpp) + " bits, filter " + std::to_string(scale) + ", column " +
                             std::to_string(col));
                rendering2D_type = 1;
                rgb565_back_buffer = bpp == 16;
                filter_scale = scale;
                filter_scanline_percent = col;
                ASSERT_TRUE(apply_mode(W, H, bpp));
                const KVZScreenFn plain = draw_screen;
                rendering2D_type = 2;
                set_screen_routines();
                ASSERT_EQ(buffer->bpp, bpp);
                const int pair = bpp == 16 ? 3 : 5;
                const KVZScreenFn mmx = scale == 0 ? mmx_cell(0, pair * 5 + col) : mmx_cell(1, pair * 10 + (scale - 1) * 5 + col);
                EXPECT_EQ(draw_screen, mmx ? mmx : plain);
                // Few values, 0 among them, so that Scale2x corners occur.
                __KVZSurface2D__ *s = device2D.screen;
                const uint32_t values[4] = {0, bpp == 16 ? 0xFFFFu : 0xFFFFFFFFu, 0x8410, bpp == 16 ? 0xF81Fu : 0xFF00FF00u};
                uint32_t seed = 12345;
                for (int y = 0; y < s->height; y++)
                    for (int x = 0; x < s->width; x++) {
                        seed = seed * 1103515245u + 12345u;
                        const uint32_t v = values[(seed >> 16) & 3];
                        uint8_t *row = (uint8_t *)s->data + y * s->pitch;
                        if (bpp == 32) ((uint32_t *)row)[x] = v;
                        else ((uint16_t *)row)[x] = (uint16_t)v;
                    }
                old_dump_type = 1;
                VID_DrawFrame();
                D3DLOCKED_RECT lr;
                RECT all = {0, 0, buffer->width, buffer->height};
                ASSERT_EQ(d3d9_video.pD3DBackBuffer->LockRect(&lr, &all, D3DLOCK_READONLY), S_OK);
                std::vector<uint8_t> shown((size_t)lr.Pitch * buffer->height), composed(shown.size());
                memcpy(shown.data(), lr.pBits, shown.size());
                d3d9_video.pD3DBackBuffer->UnlockRect();
                void *saved = buffer->data;
                buffer->data = composed.data();
                filter_status = -1;
                plain(1);
                buffer->data = saved;
                const bool kernels = scale == 2 && mmx;  // 160 is a multiple of 8
                const int bytes = bpp / 8;
                for (int y = 0; y < buffer->height; y++)
                    for (int x = 0; x < buffer->width; x++) {
                        if (kernels && (x < 2 || x >= buffer->width - 2)) continue;
                        uint32_t a = 0, e = 0;
                        memcpy(&a, shown.data() + y * lr.Pitch + x * bytes, bytes);
                        memcpy(&e, composed.data() + y * lr.Pitch + x * bytes, bytes);
                        // the X byte of the back buffer's format is not kept
                        if (bpp == 32) a &= 0xFFFFFFu, e &= 0xFFFFFFu;
                        ASSERT_EQ(a, e) << "pixel " << x << ", " << y;
                    }
            }
}
