/*
 * Gives each test a freshly loaded module and a folder of its own. SetUp clears the environment,
 * loads the module, installs the clock, lets the test class adjust things through before_init and
 * only then runs init. Tests then drive the module through call, ci and cs, which look script
 * functions up by signature, and hear the result through mix and peak_left.
 */
#include "sound_fixture.h"

#include "host_platform.h"

#include <sndfile.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace sndtest {

// Shared by all tests and not reset by SetUp, so time only carries on from one test to the next;
// tests should rely on differences.
double SoundTest::now_ms = 1000000.0;

std::string temp_dir(const std::string &name) { return fixture_files::temp_dir("snd_tmp", name); }

void write_wav(const std::string &path, int rate, int frames, int16_t value) {
    fixture_files::write_wav16(path, rate, 1, std::vector<int16_t>((size_t)frames, value));
}

bool write_ogg(const std::string &path, int rate, int frames, float value) {
    return fixture_files::write_sndfile(path, SF_FORMAT_OGG | SF_FORMAT_VORBIS, rate, 1,
                                        std::vector<float>((size_t)frames, value));
}

void write_mod(const std::string &path, const std::vector<uint8_t> &orders, int patterns) {
    fixture_files::write_mod(path, orders, patterns, "kvz sound test");
}

std::string write_disc(const std::string &dir, const std::vector<int> &sectors) {
    return fixture_files::write_disc(dir, sectors, false);
}

static double fake_clock() { return SoundTest::now_ms; }

void SoundTest::SetUp() {
    const ::testing::TestInfo *info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "_" + info->name();
    // Names of parameterized tests contain slashes, which would otherwise be read as nested
    // folders.
    for (char &c : name)
        if (c == '/') c = '_';
    dir = temp_dir(name);
    setenv("KVZ_FMODEX_OUTPUT", "capture", 1);
    setenv("KVZ_FMODEX_NO_DEVICES", "1", 1);
    // Environment variables outlive a test in the same process, so a disc image set by an earlier
    // class must be removed. This comes before before_init, which may set it again.
    unsetenv("KVZ_FMODEX_EMULATED");
    unsetenv("KVZ_FMODEX_CDROM");
    ASSERT_TRUE(host.load(KVZ_SOUND_SEAMS_LIB)) << host.last_error();
    // The symbol can be found only once the module is loaded, and the clock has to be in place
    // before init runs.
    auto set_clock = (void (*)(double (*)(void)))seam("KVZ_mod_sound_TestSetClock");
    ASSERT_NE(set_clock, nullptr);
    set_clock(fake_clock);
    before_init();
    host.init();
}

void SoundTest::TearDown() { host.shutdown(); }

void *SoundTest::seam(const char *name) {
    const kvz::ModuleInfo *m = host.module("sound");
    return m ? kvz::platform::find_symbol(m->handle, name) : nullptr;
}

// A missing function is recorded as a test failure, but the test goes on with the returned result.
kvz::Result SoundTest::call(const std::string &sig, const std::vector<kvz::Arg> &args) {
    kvz::Result r = host.call(sig, args);
    EXPECT_TRUE(r.found) << sig;
    return r;
}

int32_t SoundTest::ci(const std::string &sig, const std::vector<kvz::Arg> &args) {
    kvz::Result r = call(sig, args);
    EXPECT_EQ(r.kind, 'I') << sig;
    return r.i;
}

std::string SoundTest::cs(const std::string &sig, const std::vector<kvz::Arg> &args) {
    return call(sig, args).str();
}

std::vector<int16_t> SoundTest::mix(unsigned frames) {
    std::vector<int16_t> out((size_t)frames * 2, 0);
    EXPECT_EQ(KVZFMOD_System_MixCapture(KVZFMOD_LastSystem(), out.data(), frames), FMOD_OK);
    return out;
}

int SoundTest::peak_left(unsigned frames) {
    std::vector<int16_t> m = mix(frames);
    int peak = 0;
    // Samples are interleaved left, right, so a step of 2 reads the left side only. Widening to
    // int first lets -32768 have an absolute value.
    for (size_t i = 0; i < m.size(); i += 2) peak = std::max(peak, std::abs((int)m[i]));
    return peak;
}

std::string SoundTest::wav(const std::string &name, int frames, int16_t value, int rate) {
    std::string p = dir + "/" + name;
    write_wav(p, rate, frames, value);
    return p;
}

}  // namespace sndtest
