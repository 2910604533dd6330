// MMX screen composition speed beside the plain routines and beside memcpy
// of the same number of output bytes, for a 640x480 screen doubled into a
// 1280x960 buffer at 8, 16 and 32 bits:
//   normal2x  every pixel a 2x2 block
//   scale2x   the Scale2x rule (the MMX routines through their row kernels)
#include <benchmark/benchmark.h>
#include <stdio.h>
#include <string.h>

#include <map>
#include <string>
#include <vector>

#include "screen_env.h"
#include "screen_mmx.h"

// Defined outside the unnamed namespace to have external linkage; inside it, no other unit could
// refer to it by name.
KVZScreenMMXTables screen_mmx_tables;

namespace {

constexpr int W = 640, H = 480;

// The record's data pointer leads into px. Moving a Surface into the maps below keeps the vector's
// buffer and so the pointer; a copy would be left pointing at the source's pixels.
struct Surface {
    __KVZSurface2D__ s{};
    std::vector<uint8_t> px;
    Surface(int w, int h, int bpp) : px((size_t)w * h * bpp / 8) {
        s.width = w;
        s.height = h;
        s.bpp = bpp;
        s.pitch = w * bpp / 8;
        s.num_pixels = w * h;
        s.size = (int32_t)px.size();
        s.data = px.data();
    }
};

// A picture like a game's: flat 16x16 tiles of a few colours with
// diagonal strokes across them, so Scale2x meets both flat areas and edges.
Surface &screen_surface(int bpp) {
    // Built once per depth and then shared by the plain and MMX runs. Map nodes stay where they
    // are when others are added, so the pointers that compose stores remain valid.
    static std::map<int, Surface> made;
    auto it = made.find(bpp);
    if (it != made.end()) return it->second;
    Surface &r = made.emplace(bpp, Surface(W, H, bpp)).first->second;
    const uint32_t colours[4] = {0xFF203040u, 0xFF80A0C0u, 0xFFFFFFFFu, 0xFF000000u};
    // The seed restarts for each depth, so all depths get the same layout of tiles.
    uint32_t seed = 12345;
    for (int ty = 0; ty < H / 16; ++ty)
        for (int tx = 0; tx < W / 16; ++tx) {
            seed = seed * 1103515245u + 12345u;
            // The two colours come from separate bits and may coincide, which leaves that tile
            // entirely flat.
            uint32_t c = colours[(seed >> 16) & 3], d = colours[(seed >> 20) & 3];
            for (int y = 0; y < 16; ++y)
                for (int x = 0; x < 16; ++x) {
                    // Both diagonals of the tile take the second colour: in row 3 these are
                    // columns 3 and 12.
                    const uint32_t v = (x == y || x + y == 15) ? d : c;
                    const size_t i = (size_t)(ty * 16 + y) * W + tx * 16 + x;
                    // Narrower depths keep the low bits of the colour. The four stay distinct:
                    // 0x40, 0xC0, 0xFF and 0x00 at 8 bits, 0x3040, 0xA0C0, 0xFFFF and 0 at 16 on a
                    // little-endian machine.
                    if (bpp == 8) r.px[i] = (uint8_t)v;
                    else if (bpp == 16) memcpy(&r.px[2 * i], &v, 2);
                    else memcpy(&r.px[4 * i], &v, 4);
                }
        }
    return r;
}

// The doubled buffer, one per depth. Composition and memcpy write to the same memory, so their
// times differ by the work and not by the destination.
Surface &output_surface(int bpp) {
    static std::map<int, Surface> made;
    auto it = made.find(bpp);
    if (it != made.end()) return it->second;
    return made.emplace(bpp, Surface(2 * W, 2 * H, bpp)).first->second;
}

// The routines take their source and target from the globals device2D.screen and buffer, so both
// must be set to surfaces of the routine's depth before the first call.
void compose(benchmark::State &st, int bpp, void (*fn)(int)) {
    device2D.screen = &screen_surface(bpp).s;
    buffer = &output_surface(bpp).s;
    for (auto _ : st) {
        fn(1);
        benchmark::ClobberMemory();
    }
}

void copy(benchmark::State &st, int bpp) {
    // As many bytes as the output holds, four times the screen's: 2457600 at 16 bits. The copy
    // therefore reads more than a composition does but writes the same amount.
    std::vector<uint8_t> from((size_t)4 * W * H * bpp / 8, 0x5A);
    Surface &out = output_surface(bpp);
    for (auto _ : st) {
        memcpy(out.px.data(), from.data(), from.size());
        benchmark::ClobberMemory();
    }
}

// Both routines must suit bpp, since compose picks the surfaces by it alone.
struct Case {
    const char *name;
    int bpp;
    void (*plain)(int), (*mmx)(int);
};
const Case kCases[] = {
    {"normal2x_8", 8, draw_screen_8to8bits_normal2x, draw_screen_8to8bits_normal2x_mmx},
    {"scale2x_8", 8, draw_screen_8to8bits_scale2x, draw_screen_8to8bits_scale2x_mmx},
    {"normal2x_16", 16, draw_screen_16to16bits_normal2x, draw_screen_16to16bits_normal2x_mmx},
    {"scale2x_16", 16, draw_screen_16to16bits_scale2x, draw_screen_16to16bits_scale2x_mmx},
    {"normal2x_32", 32, draw_screen_32to32bits_normal2x, draw_screen_32to32bits_normal2x_mmx},
    {"scale2x_32", 32, draw_screen_32to32bits_scale2x, draw_screen_32to32bits_scale2x_mmx},
};

// Keeps every run's time per iteration for the summary.
class TableReporter : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> ns;
    void ReportRuns(const std::vector<Run> &runs) override {
        // Only measured runs are kept; aggregates such as means are left out. If a benchmark is
        // repeated, the last repetition's time stands.
        for (const Run &r : runs)
            if (r.run_type == Run::RT_Iteration) ns[r.benchmark_name()] = r.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
};

}  // namespace

int main(int argc, char **argv) {
    // The prefixes and case names registered here are the keys by which the summary below finds
    // the times again.
    for (const Case &c : kCases) {
        benchmark::RegisterBenchmark((std::string("plain/") + c.name).c_str(), compose, c.bpp, c.plain);
        benchmark::RegisterBenchmark((std::string("mmx/") + c.name).c_str(), compose, c.bpp, c.mmx);
    }
    for (int bpp : {8, 16, 32}) benchmark::RegisterBenchmark(("memcpy/" + std::to_string(bpp)).c_str(), copy, bpp);
    benchmark::Initialize(&argc, argv);
    TableReporter rep;
    benchmark::RunSpecifiedBenchmarks(&rep);
    printf("\n640x480 into 1280x960, microseconds a frame\n");
    printf("  %-12s %10s %10s %10s %8s %8s\n", "", "mmx", "plain", "memcpy", "mmx/cpy", "pl/cpy");
    for (const Case &c : kCases) {
        auto m = rep.ns.find(std::string("mmx/") + c.name), p = rep.ns.find(std::string("plain/") + c.name);
        auto k = rep.ns.find("memcpy/" + std::to_string(c.bpp));
        // A filter on the command line can leave out any of the three runs, and the row is then
        // dropped. The last test keeps the ratios from dividing by zero.
        if (m == rep.ns.end() || p == rep.ns.end() || k == rep.ns.end() || k->second <= 0) continue;
        // Times are in nanoseconds, so 614400 prints as 614.4 microseconds. The last two columns
        // are multiples of the memcpy time: 1.00 means as fast as copying the output.
        printf("  %-12s %10.1f %10.1f %10.1f %8.2f %8.2f\n", c.name, m->second / 1e3, p->second / 1e3,
               k->second / 1e3, m->second / k->second, p->second / k->second);
    }
    benchmark::Shutdown();
    return 0;
}
