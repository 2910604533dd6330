// The real-time output: what the device is handed (SDL audio on Linux,
// waveOut on Windows), seen through the tap file that every build writes
// below its device, and through SDL's disk driver on Linux; without a
// usable device playback goes on silently in real time.
#include "fmx_fixtures.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>

#if !defined(_WIN32)
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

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

// A stereo level of 11025 frames (8192, -4096), played at half volume:
// the output must hold it exactly once, with silence around it.
std::string level_wav(const std::string &dir, int frames) {
    std::string wav = dir + "/level.wav";
    std::vector<int16_t> s(2 * frames);
    for (int i = 0; i < frames; ++i) {
        s[i * 2] = 8192;
        s[i * 2 + 1] = -4096;
    }
    write_wav16(wav, 44100, 2, s);
    return wav;
}

// Where the engine's mix goes; KVZ_FMODEX_TEST_DEVICE=1 says that a device
// must open (0: must not), and unset leaves it to the machine.
void expect_output(FMOD_SYSTEM *sys, int want) {
    int kind = 0;
    ASSERT_EQ(KVZFMOD_System_GetOutputKind(sys, &kind), FMOD_OK);
    if (want) EXPECT_EQ(kind, want);
    else EXPECT_TRUE(kind == KVZFMOD_OUTPUT_DEVICE || kind == KVZFMOD_OUTPUT_SILENT) << kind;
}

int wanted_output() {
    const char *d = std::getenv("KVZ_FMODEX_TEST_DEVICE");
    if (!d || !*d) return 0;
    return *d == '1' ? KVZFMOD_OUTPUT_DEVICE : KVZFMOD_OUTPUT_SILENT;
}

void play_level(const std::string &wav, int want) {
    FMOD_SYSTEM *sys = start_sdl_engine();
    expect_output(sys, want);
    FMOD_SOUND *snd = nullptr;
    ASSERT_EQ(FMOD_System_CreateSound(sys, wav.c_str(), FMOD_2D, nullptr, &snd), FMOD_OK);
    FMOD_CHANNEL *c = nullptr;
    // started paused: the output thread may mix a block between a start
    // and a volume set after it
    ASSERT_EQ(FMOD_System_PlaySound(sys, FMOD_CHANNEL_FREE, snd, 1, &c), FMOD_OK);
    ASSERT_EQ(FMOD_Channel_SetVolume(c, 0.5f), FMOD_OK);
    ASSERT_EQ(FMOD_Channel_SetPaused(c, 0), FMOD_OK);
    EXPECT_TRUE(wait_end(c));
    EXPECT_EQ(FMOD_System_Release(sys), FMOD_OK);
}

void expect_level(const std::string &raw, int frames) {
    FILE *f = std::fopen(raw.c_str(), "rb");
    ASSERT_NE(f, nullptr) << "nothing written to " << raw;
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

}  // namespace

// Whether a device opened or not, the tap holds what the output played.
TEST(FmodexOutput, TapHoldsWhatTheDeviceIsHanded) {
    std::string dir = temp_dir("tap");
    const int frames = 11025;
    std::string wav = level_wav(dir, frames);
#ifdef _WIN32
    const std::initializer_list<const char *> drivers = {nullptr};
#else
    const std::initializer_list<const char *> drivers = {nullptr, "no-such-driver"};
#endif
    for (const char *driver : drivers) {
        SCOPED_TRACE(driver ? driver : "the default device");
        std::string out = dir + "/tap.raw";
        std::remove(out.c_str());
        EnvVar tap("KVZ_FMODEX_TAP", out);
        std::optional<EnvVar> drv;
        if (driver) drv.emplace("SDL_AUDIODRIVER", driver);
        play_level(wav, driver ? KVZFMOD_OUTPUT_SILENT : wanted_output());
        expect_level(out, frames);
    }
}

#ifndef _WIN32
TEST(FmodexOutput, DiskDriverWritesThePlayedSound) {
    std::string dir = temp_dir("disk");
    std::string out = dir + "/out.raw";
    std::remove(out.c_str());
    EnvVar drv("SDL_AUDIODRIVER", "disk"), file("SDL_DISKAUDIOFILE", out), delay("SDL_DISKAUDIODELAY", "1");
    const int frames = 11025;
    play_level(level_wav(dir, frames), KVZFMOD_OUTPUT_DEVICE);
    expect_level(out, frames);
}
#endif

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

#if !defined(_WIN32)
// A process that forks while the output thread mixes: every child can still
// call the library (the lock the thread held at the fork is not the child's).
TEST(FmodexOutput, ForkedChildrenCallTheLibraryWhileTheOutputMixes) {
    EnvVar drv("SDL_AUDIODRIVER", "dummy");
    std::string dir = temp_dir("fork");
    std::string wav = dir + "/hum.wav";
    write_wav16(wav, 44100, 2, std::vector<int16_t>(2 * 44100, 1000));
    FMOD_SYSTEM *sys = nullptr;
    ASSERT_EQ(FMOD_System_Create(&sys), FMOD_OK);
    ASSERT_EQ(FMOD_System_SetDSPBufferSize(sys, 256, 2), FMOD_OK);
    ASSERT_EQ(FMOD_System_Init(sys, 32, FMOD_INIT_NORMAL, nullptr), FMOD_OK);
    FMOD_SOUND *snd = nullptr;
    ASSERT_EQ(FMOD_System_CreateSound(sys, wav.c_str(), FMOD_2D | FMOD_LOOP_NORMAL, nullptr, &snd), FMOD_OK);
    for (int i = 0; i < 32; ++i) {
        FMOD_CHANNEL *c = nullptr;
        ASSERT_EQ(FMOD_System_PlaySound(sys, FMOD_CHANNEL_FREE, snd, 0, &c), FMOD_OK);
    }
    int hung = 0;
    for (int i = 0; i < 400 && !hung; ++i) {
        pid_t pid = fork();
        if (pid == 0) {
            int playing = 0;
            _exit(FMOD_System_GetChannelsPlaying(sys, &playing) == FMOD_OK ? 0 : 1);
        }
        ASSERT_GT(pid, 0);
        int status = 0;
        pid_t r = 0;
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while ((r = waitpid(pid, &status, WNOHANG)) == 0 && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        if (r == 0) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            ++hung;
        } else {
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "fork " << i;
        }
    }
    EXPECT_EQ(hung, 0);
    EXPECT_EQ(FMOD_System_Release(sys), FMOD_OK);
}
#endif
