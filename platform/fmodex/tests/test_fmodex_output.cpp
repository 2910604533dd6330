// The SDL output: a sound played through SDL's disk driver reaches the file
// with its length and level; without a usable driver playback goes on
// silently in real time.
#include "fmx_fixtures.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

using namespace fmxtest;

namespace {

struct EnvVar {
    std::string name, old;
    bool had;
    EnvVar(const char *n, const std::string &value) : name(n) {
        const char *o = std::getenv(n);
        had = o != nullptr;
        if (o) old = o;
        setenv(n, value.c_str(), 1);
    }
    ~EnvVar() {
        if (had) setenv(name.c_str(), old.c_str(), 1);
        else unsetenv(name.c_str());
    }
};

FMOD_SYSTEM *start_sdl_engine() {
    FMOD_SYSTEM *sys = nullptr;
    EXPECT_EQ(FMOD_System_Create(&sys), FMOD_OK);
    EXPECT_EQ(FMOD_System_SetDSPBufferSize(sys, 1024, 4), FMOD_OK);
    EXPECT_EQ(FMOD_System_SetSoftwareFormat(sys, 44100, FMOD_SOUND_FORMAT_PCM16, 0, 0, FMOD_DSP_RESAMPLER_LINEAR), FMOD_OK);
    EXPECT_EQ(FMOD_System_Init(sys, 8, FMOD_INIT_NORMAL, nullptr), FMOD_OK);
    return sys;
}

// Waits (up to 20 s) for a channel to end by itself.
bool wait_end(FMOD_CHANNEL *c) {
    for (int i = 0; i < 4000; ++i) {
        FMOD_BOOL p = 1;
        FMOD_Channel_IsPlaying(c, &p);
        if (!p) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

}  // namespace

TEST(FmodexOutput, DiskDriverWritesThePlayedSound) {
    std::string dir = temp_dir("disk");
    std::string out = dir + "/out.raw";
    std::remove(out.c_str());
    EnvVar drv("SDL_AUDIODRIVER", "disk"), file("SDL_DISKAUDIOFILE", out), delay("SDL_DISKAUDIODELAY", "1");
    std::string wav = dir + "/level.wav";
    const int frames = 11025;
    std::vector<int16_t> s(2 * frames);
    for (int i = 0; i < frames; ++i) {
        s[i * 2] = 8192;
        s[i * 2 + 1] = -4096;
    }
    write_wav16(wav, 44100, 2, s);

    FMOD_SYSTEM *sys = start_sdl_engine();
    FMOD_SOUND *snd = nullptr;
    ASSERT_EQ(FMOD_System_CreateSound(sys, wav.c_str(), FMOD_2D, nullptr, &snd), FMOD_OK);
    FMOD_CHANNEL *c = nullptr;
    ASSERT_EQ(FMOD_System_PlaySound(sys, FMOD_CHANNEL_FREE, snd, 0, &c), FMOD_OK);
    ASSERT_EQ(FMOD_Channel_SetVolume(c, 0.5f), FMOD_OK);
    EXPECT_TRUE(wait_end(c));
    EXPECT_EQ(FMOD_System_Release(sys), FMOD_OK);

    FILE *f = std::fopen(out.c_str(), "rb");
    ASSERT_NE(f, nullptr) << "SDL's disk driver wrote nothing";
    std::vector<int16_t> got;
    int16_t buf[4096];
    size_t n;
    while ((n = std::fread(buf, 2, 4096, f)) > 0) got.insert(got.end(), buf, buf + n);
    std::fclose(f);
    int level = 0, other = 0;
    for (size_t i = 0; i + 1 < got.size(); i += 2) {
        if (got[i] == 4096 && got[i + 1] == -2048) ++level;
        else if (got[i] || got[i + 1]) ++other;
    }
    EXPECT_EQ(level, frames);
    EXPECT_EQ(other, 0);
}

TEST(FmodexOutput, DummyAndMissingDriversPlayInRealTime) {
    for (const char *driver : {"dummy", "no-such-driver"}) {
        SCOPED_TRACE(driver);
        EnvVar drv("SDL_AUDIODRIVER", driver);
        std::string dir = temp_dir("realtime");
        std::string wav = dir + "/tick.wav";
        write_wav16(wav, 44100, 1, std::vector<int16_t>(2205, 1000));  // 50 ms
        FMOD_SYSTEM *sys = start_sdl_engine();
        FMOD_SOUND *snd = nullptr;
        ASSERT_EQ(FMOD_System_CreateSound(sys, wav.c_str(), FMOD_2D, nullptr, &snd), FMOD_OK);
        FMOD_CHANNEL *c = nullptr;
        ASSERT_EQ(FMOD_System_PlaySound(sys, FMOD_CHANNEL_FREE, snd, 0, &c), FMOD_OK);
        EXPECT_TRUE(wait_end(c));
        EXPECT_EQ(KVZFMOD_System_MixCapture(sys, nullptr, 0), FMOD_ERR_BADCOMMAND);
        EXPECT_EQ(FMOD_System_Release(sys), FMOD_OK);
    }
}
