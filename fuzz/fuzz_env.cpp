// Shared start-up of the fuzz targets.
#include "fuzz_env.h"

#include "engine.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

// Brings the graphics module up once in this process and gives the fuzz targets their way of
// driving and checking it. The first call to host() does the start-up and ends in set_depth(),
// which records how many surfaces exist at rest. put_file() and call() go through host(), so
// either may come first. expect_clean() measures against that record, and a failed check ends in
// finding(), which aborts.
extern "C" int KVZ_mod_graphics2D_MainLibraryExports(__KVZRegistrar__ *registrar);

namespace kvzfuzz {
namespace {

kvz::Host *the_host = nullptr;
int base_surfaces = 0;
std::string scratch;
void (*extra_registration)(__KVZRegistrar__ *) = nullptr;

// -1 stands for no surface list, so a list missing both before and after compares as equal.
int live_surfaces() { return gfxsurfaces ? gfxsurfaces->count : -1; }

}  // namespace

void finding(const char *what) {
    fprintf(stderr, "kvz fuzz finding: %s\n", what);
    abort();
}

void also_register(void (*reg)(__KVZRegistrar__ *registrar)) { extra_registration = reg; }

void set_depth(int bpp) {
    mode.width = 320;
    mode.height = 200;
    mode.bpp = bpp;
    change_mode = filtering_mode = 0;
    // cur_mode still holds the previous depth here, so asking for the same depth again skips the
    // table and routine set-up.
    if (bpp != cur_mode) {
        engine_do_tables();
        set_blitter_routines();
        set_graphics2D_drawing_routines();
    }
    if (device2D.VID_SetGFXMode() != 1) finding("mode set failed");
    cur_mode = bpp;
    // Taken after the mode set, so surfaces that exist by then are not reported as left over by
    // expect_clean().
    base_surfaces = live_surfaces();
}

kvz::Host &host() {
    if (the_host) return *the_host;
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    char tmpl[] = "/tmp/kvz_fuzz_XXXXXX";
    if (!mkdtemp(tmpl)) finding("no scratch folder");
    scratch = tmpl;
    the_host = new kvz::Host;
    the_host->working_path = scratch;
    the_host->system()->desktopWidth = 1024;
    the_host->system()->desktopHeight = 768;
    the_host->system()->desktopBpp = 32;
    if (KVZ_mod_graphics2D_MainLibraryExports(the_host->registrar()) != 1) finding("registration failed");
    // Read only here, during start-up, so a hook registered after the first host() never runs.
    if (extra_registration) extra_registration(the_host->registrar());
    the_host->init();
    if (!the_host->fatals.empty()) finding("start-up failed");
    const char *bpp = getenv("KVZ_FUZZ_BPP");
    set_depth(bpp ? atoi(bpp) : 8);
    return *the_host;
}

std::string put_file(const char *name, const uint8_t *data, size_t size) {
    // scratch is empty until start-up has run; without this call the path would become
    // "/input.map", at the root.
    host();
    std::string path = scratch + "/" + name;
    FILE *f = fopen(path.c_str(), "wb");
    if (!f) finding("cannot write the input file");
    if (size && fwrite(data, 1, size, f) != size) finding("short write of the input file");
    fclose(f);
    return name;
}

int32_t call(const std::string &sig, const std::vector<kvz::Arg> &args) {
    kvz::Host &h = host();
    h.clear_reports();
    kvz::Result r = h.call(sig, args);
    if (!r.found) finding(sig.c_str());
    if (r.ended) finding("a script function ended the program");
    return r.i;
}

void expect_clean(const char *where) {
    char what[160];
    auto check = [&](bool bad, const char *part, int n) {
        if (!bad) return;
        snprintf(what, sizeof what, "%s: %s (library %d)", where, part, n);
        finding(what);
    };
    check(image_data || image_cpoint, "staging buffers left", -1);
    check(maps_loaded != 0 || fpgs_loaded != 0, "counters not back at 0", -1);
    for (int n = 0; n < max_fpg; n++) {
        check(fpg[n].used || fpg[n].num_maps != 0, "library still holds graphs", n);
        // Library 0 may keep its entry array between inputs; the others must have none.
        check(n != 0 && fpg[n].maps, "entry array left", n);
    }
    check(live_surfaces() != base_surfaces, "surfaces left", -1);
}

}  // namespace kvzfuzz
