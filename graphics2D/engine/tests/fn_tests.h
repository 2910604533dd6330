// Fixture of the engine's script-function tests: the engine is linked in
// and registered by hand, a scripted display stands in for the real one, and every
// call goes through the host with the argument stack watched, so that a
// function that leaves arguments behind (or pops too many) fails its test.
#ifndef KVZ_FN_TESTS_H
#define KVZ_FN_TESTS_H

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine_fixture.h"
#include "scripted_display.h"
#include "surface_pixels.h"

class ScriptTest : public EngineTest {
  protected:
    ScriptedDisplay display;

    void SetUp() override {
        for (int bpp : {8, 16, 32}) display.offer(bpp, {{320, 200}, {640, 480}, {800, 600}});
        EngineTest::SetUp();
        ASSERT_TRUE(start());
        watch_stack();
        host.clear_reports();
    }

    // Calls a script function; the arguments must be consumed exactly.
    kvz::Result call(const std::string &sig, const std::vector<kvz::Arg> &args = {}) {
        Watch &w = watch();
        w.left = (int)args.size();
        w.argc = w.left;
        kvz::Result r = host.call(sig, args);
        EXPECT_TRUE(r.found) << sig;
        EXPECT_EQ(w.left, 0) << sig << " left the argument stack unbalanced";
        return r;
    }
    int ci(const std::string &sig, const std::vector<kvz::Arg> &args = {}) { return call(sig, args).i; }

    // One RuntimeError tuple expected (and cleared).
    void expect_error(int code, const std::string &name, int position, int32_t value) {
        ASSERT_EQ(host.errors.size(), 1u) << name;
        EXPECT_EQ(host.errors[0].code, code);
        EXPECT_EQ(host.errors[0].name, name);
        EXPECT_EQ(host.errors[0].argument, position);
        EXPECT_EQ(host.errors[0].value, value);
        host.errors.clear();
    }
    void expect_no_error() {
        EXPECT_TRUE(host.errors.empty()) << (host.errors.empty() ? "" : host.errors[0].name);
        host.errors.clear();
    }

    // A full mode set through the script function.
    void set_mode(int w, int h, int bpp) {
        ASSERT_EQ(ci("mode_set(I,I,I)", {w, h, bpp}), 1);
        ASSERT_TRUE(host.fatals.empty() && host.exit_programs.empty());
    }

    // A new graph in library 0 filled with `fill`; returns its code.
    int make_graph(int w, int h, int bpp, uint32_t fill = 0) {
        __KVZSurface2D__ *s = device2D.CreateGFXSurface(w, h, bpp, 1);
        EXPECT_NE(s, nullptr);
        for (int y = 0; y < h; y++)
            for (int x = 0; x < w; x++) put(s, x, y, fill);
        int code = device2D.GetMAPCode(0);
        EXPECT_EQ(device2D.RecMAPCode(0, code, s), 1);
        return code;
    }
    __KVZSurface2D__ *graph(int code) { return GetMAP(0, code)->surface; }

    static uint32_t get(const __KVZSurface2D__ *s, int x, int y) { return kvz::get_pixel(s, x, y); }
    static void put(__KVZSurface2D__ *s, int x, int y, uint32_t c) { kvz::put_pixel(s, x, y, c); }

    // A file in the test's working directory, removed at the end.
    std::string temp_file(const std::string &name, const std::vector<uint8_t> &bytes) {
        std::string path = name;
        FILE *f = fopen(path.c_str(), "wb");
        EXPECT_NE(f, nullptr);
        if (f) {
            if (!bytes.empty()) fwrite(bytes.data(), 1, bytes.size(), f);
            fclose(f);
        }
        files_.push_back(path);
        return path;
    }
    static std::vector<uint8_t> read_file(const std::string &path) {
        std::vector<uint8_t> v;
        FILE *f = fopen(path.c_str(), "rb");
        if (!f) return v;
        int c;
        while ((c = fgetc(f)) != EOF) v.push_back((uint8_t)c);
        fclose(f);
        return v;
    }
    void TearDown() override {
        for (auto &f : files_) remove(f.c_str());
    }

  private:
    std::vector<std::string> files_;

    struct Watch {
        int left = 0, argc = 0;
        __KVZRuntime__ real;
    };
    static Watch &watch() {
        static Watch w;
        return w;
    }
    // Wraps the runtime's argument slots to count what a call consumes.
    void watch_stack() {
        __KVZRuntime__ *rt = host.runtime();
        Watch &w = watch();
        w.real = *rt;
        rt->PopInt = [] { return watch().left--, watch().real.PopInt(); };
        rt->PopDword = [] { return watch().left--, watch().real.PopDword(); };
        rt->PopString = [] { return watch().left--, watch().real.PopString(); };
        rt->PopIntPtr = [] { return watch().left--, watch().real.PopIntPtr(); };
        rt->PopFloat = [] { return watch().left--, watch().real.PopFloat(); };
        rt->UnpopArgs = [](int n) {
            Watch &x = watch();
            x.left = std::min(x.argc, x.left + n);
            x.real.UnpopArgs(n);
        };
        rt->DiscardArgs = [](int n) {
            watch().left = 0;
            watch().real.DiscardArgs(n);
        };
    }
};

#endif
