// Hostile files kept from fuzzing runs (fuzz/regressions): each is refused
// or loaded in every video depth, quickly, and leaves nothing behind.
#include <dirent.h>

#include <algorithm>

#include "graphlib_fixture.h"
#include "images.h"

namespace {

using Hostile = GraphlibTest;

std::vector<std::string> regression_files() {
    std::vector<std::string> names;
    if (DIR *d = opendir(KVZ_FUZZ_REGRESSIONS)) {
        while (dirent *e = readdir(d))
            if (e->d_name[0] != '.') names.push_back(e->d_name);
        closedir(d);
    }
    std::sort(names.begin(), names.end());
    return names;
}

Bytes kept(const std::string &name) {
    Bytes b;
    if (FILE *f = fopen((std::string(KVZ_FUZZ_REGRESSIONS) + "/" + name).c_str(), "rb")) {
        for (int c; (c = fgetc(f)) != EOF;) b.push_back((uint8_t)c);
        fclose(f);
    }
    return b;
}

TEST_F(Hostile, HeadersThatClaimMoreThanTheirDataAreRefused) {
    // A run-length BMP of 61439 x 4373 pixels in 445 bytes, and a PCX of
    // 24437 x 2804 pixels with 86 bytes of data.
    depth(32);
    const int before = surfaces();
    for (const char *name : {"rle-large.bmp", "short-large.pcx"}) {
        SCOPED_TRACE(name);
        const Bytes b = kept(name);
        ASSERT_FALSE(b.empty());
        write_file(name, b);
        refused("image_load(S)", {name}, 144, "IMAGE_LOAD", 1);
        EXPECT_EQ(image_data, nullptr);
        EXPECT_EQ(surfaces(), before);
    }
}

TEST_F(Hostile, EveryKeptFileLeavesNothingBehind) {
    const std::vector<std::string> names = regression_files();
    ASSERT_FALSE(names.empty());
    for (int bpp : {8, 16, 32}) {
        depth(bpp);
        const int before = surfaces();
        for (const std::string &name : names) {
            SCOPED_TRACE(name + " in " + std::to_string(bpp) + " bits");
            write_file("input", kept(name));
            call("image_load(S)", {"input"});
            call("image_unload(I)", {-1});
            EXPECT_EQ(image_data, nullptr);
            EXPECT_EQ(surfaces(), before);
            EXPECT_EQ(maps_loaded, 0);
        }
    }
}

}  // namespace
