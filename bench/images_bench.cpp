// Image loading speed in a 32-bit mode: image_load and image_unload of
//   kept/<file>    each hostile file kept in fuzz/regressions (headers
//                  that claim far more pixels than their data holds; they
//                  should cost no more than their few bytes)
//   picture/<fmt>  a 640x480 picture written by the module in each format,
//                  for scale.
#include <benchmark/benchmark.h>
#include <dirent.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "kvz_graphics.h"
#include "kvz_host.h"

namespace {

struct Scene {
    kvz::Host host;
    std::string dir;

    Scene() {
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        char tmpl[] = "/tmp/kvz_bench_images_XXXXXX";
        if (!mkdtemp(tmpl) || !host.load("graphics2D")) {
            fprintf(stderr, "%s\n", host.last_error().c_str());
            exit(1);
        }
        dir = tmpl;
        host.working_path = dir;
        host.init();
        host.frame();
        host.call("mode_set(I,I,I)", {640, 480, 32});
    }
    ~Scene() {
        std::string cmd = "rm -rf '" + dir + "'";
        (void)!system(cmd.c_str());
    }
};

Scene &scene() {
    static Scene s;
    return s;
}

void load_unload(benchmark::State &state, const std::string &name) {
    Scene &s = scene();
    for (auto _ : state) {
        kvz::Result r = s.host.call("image_load(S)", {name});
        benchmark::DoNotOptimize(r.i);
        s.host.call("image_unload(I)", {-1});
    }
}

void BM_Kept(benchmark::State &state, const std::string &file) {
    std::string cmd = "cp '" + file + "' '" + scene().dir + "/kept'";
    if (system(cmd.c_str()) != 0) state.SkipWithError("cannot copy the file");
    load_unload(state, "kept");
}

void BM_Picture(benchmark::State &state, int format, const std::string &name) {
    Scene &s = scene();
    int code = s.host.call("map_new(I,I)", {640, 480}).i;
    s.host.call("map_clear(I,I,I)", {0, code, 0x336699});
    s.host.call("image_save(I,I,S,I)", {0, code, name, format});
    s.host.call("map_unload(I)", {code});
    load_unload(state, name);
}

int register_all() {
    std::vector<std::string> files;
    if (DIR *d = opendir(KVZ_FUZZ_REGRESSIONS)) {
        while (dirent *e = readdir(d))
            if (e->d_name[0] != '.') files.push_back(e->d_name);
        closedir(d);
    }
    for (const std::string &f : files)
        benchmark::RegisterBenchmark(("kept/" + f).c_str(), BM_Kept, std::string(KVZ_FUZZ_REGRESSIONS) + "/" + f)
            ->Unit(benchmark::kMicrosecond);
    // Format numbers of image_save: 2 BMP, 4 PCX, 5 PNG, 6 TGA.
    const struct {
        int format;
        const char *name;
    } pictures[] = {{5, "pic.png"}, {4, "pic.pcx"}, {2, "pic.bmp"}, {6, "pic.tga"}};
    for (const auto &p : pictures)
        benchmark::RegisterBenchmark((std::string("picture/") + p.name).c_str(), BM_Picture, p.format, p.name)
            ->Unit(benchmark::kMicrosecond);
    return 0;
}
const int registered = register_all();

}  // namespace

BENCHMARK_MAIN();
