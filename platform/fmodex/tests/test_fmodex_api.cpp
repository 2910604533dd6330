// The engine's contract at its edges: set-up order, handles, arguments,
// file errors, groups and statistics.
#include "fmx_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#ifdef _WIN32
#include <windows.h>
#endif

using namespace fmxtest;

namespace {

// Writes a mono file holding the constant 8192, a quarter of full scale (8192 / 32768); at 44100
// Hz the default 1000 frames last about 23 ms. The file name is fixed, so a second call with the
// same folder writes over the first file.
std::string short_wav(const std::string &dir, int frames = 1000) {
    std::string p = dir + "/short.wav";
    write_wav16(p, 44100, 1, std::vector<int16_t>((size_t)frames, 8192));
    return p;
}

}  // namespace

// Takes one system through its whole life: created, initialised, closed, initialised again and
// released. It makes the raw calls itself because an Engine is already past Init when its
// constructor returns, and half of the checks here concern the state before that.
TEST(FmodexSystem, VersionDriversAndSetUpOrder) {
    FMOD_SYSTEM *sys = nullptr;
    ASSERT_EQ(FMOD_System_Create(&sys), FMOD_OK);
    unsigned version = 0;
    EXPECT_EQ(FMOD_System_GetVersion(sys, &version), FMOD_OK);
    EXPECT_EQ(version, 0x44417u);
    int drivers = 0;
    EXPECT_EQ(FMOD_System_GetNumDrivers(sys, &drivers), FMOD_OK);
    EXPECT_EQ(drivers, 2);
    char name[8];
    // Eight bytes hold seven characters and the terminator, so the expected text keeps the space
    // that follows the first word of the longer name.
    EXPECT_EQ(FMOD_System_GetDriverInfo(sys, 1, name, sizeof name, nullptr), FMOD_OK);
    EXPECT_STREQ(name, "Memory ");  // cut to the buffer, terminated
    // With two drivers the valid indexes are 0 and 1, which makes 2 the first one out of range.
    EXPECT_EQ(FMOD_System_SetDriver(sys, 2), FMOD_ERR_INVALID_PARAM);
    EXPECT_EQ(FMOD_System_SetDriver(sys, 1), FMOD_OK);
    // Starts at a value other than FMOD_CAPS_NONE, so the check below shows that the call wrote
    // its output.
    FMOD_CAPS caps = 99;
    EXPECT_EQ(FMOD_System_GetDriverCaps(sys, 0, &caps, nullptr, nullptr), FMOD_OK);
    EXPECT_EQ(caps, FMOD_CAPS_NONE);

    // Before Init: nothing to play with.
    FMOD_SOUND *snd = (FMOD_SOUND *)1;
    // The state of the system is what gets reported, not anything about x.wav. The handle starts
    // non-null so that the next line proves a failed call clears it.
    EXPECT_EQ(FMOD_System_CreateSound(sys, "x.wav", FMOD_2D, nullptr, &snd), FMOD_ERR_UNINITIALIZED);
    EXPECT_EQ(snd, nullptr);
    EXPECT_EQ(FMOD_System_Update(sys), FMOD_ERR_UNINITIALIZED);

    // These set-up calls are accepted only in the span between Create (or Close) and Init; the
    // block after Init repeats them and expects a refusal.
    EXPECT_EQ(FMOD_System_SetDSPBufferSize(sys, 1024, 10), FMOD_OK);
    EXPECT_EQ(FMOD_System_SetSoftwareFormat(sys, 22050, FMOD_SOUND_FORMAT_PCM16, 0, 0, FMOD_DSP_RESAMPLER_MAX), FMOD_OK);
    EXPECT_EQ(FMOD_System_SetSpeakerMode(sys, FMOD_SPEAKERMODE_MONO), FMOD_OK);
    EXPECT_EQ(FMOD_System_SetSoftwareChannels(sys, 304), FMOD_OK);
    EXPECT_EQ(FMOD_System_SetStreamBufferSize(sys, 16384, FMOD_TIMEUNIT_RAWBYTES), FMOD_OK);
    EXPECT_EQ(FMOD_System_Init(sys, 304, FMOD_INIT_NORMAL, nullptr), FMOD_OK);
    int n = 0;
    EXPECT_EQ(FMOD_System_GetSoftwareChannels(sys, &n), FMOD_OK);
    EXPECT_EQ(n, 304);
    // n still holds 304 from the call before, so reading 0 shows that this call wrote it.
    EXPECT_EQ(FMOD_System_GetHardwareChannels(sys, &n), FMOD_OK);
    EXPECT_EQ(n, 0);

    // After Init the set-up is fixed until Close.
    EXPECT_EQ(FMOD_System_Init(sys, 4, FMOD_INIT_NORMAL, nullptr), FMOD_ERR_INITIALIZED);
    EXPECT_EQ(FMOD_System_SetDriver(sys, 0), FMOD_ERR_INITIALIZED);
    EXPECT_EQ(FMOD_System_SetDSPBufferSize(sys, 512, 4), FMOD_ERR_INITIALIZED);
    EXPECT_EQ(FMOD_System_SetSoftwareFormat(sys, 44100, FMOD_SOUND_FORMAT_PCM16, 0, 0, FMOD_DSP_RESAMPLER_LINEAR),
              FMOD_ERR_INITIALIZED);
    EXPECT_EQ(FMOD_System_SetSpeakerMode(sys, FMOD_SPEAKERMODE_STEREO), FMOD_ERR_INITIALIZED);
    EXPECT_EQ(FMOD_System_SetSoftwareChannels(sys, 8), FMOD_ERR_INITIALIZED);
    // Update was refused before Init and works now, which also shows that the refused set-up calls
    // above left the system running.
    EXPECT_EQ(FMOD_System_Update(sys), FMOD_OK);

    // Close frees what was made and lets the set-up change again.
    std::string dir = temp_dir("setup");
    // The sound is left unreleased on purpose: Close has to end its life, and the old handle must
    // then be refused instead of reaching freed memory.
    ASSERT_EQ(FMOD_System_CreateSound(sys, short_wav(dir).c_str(), FMOD_2D, nullptr, &snd), FMOD_OK);
    EXPECT_EQ(FMOD_System_Close(sys), FMOD_OK);
    FMOD_SOUND_TYPE type;
    EXPECT_EQ(FMOD_Sound_GetFormat(snd, &type, nullptr, nullptr, nullptr), FMOD_ERR_INVALID_HANDLE);
    // The same kind of call that gave FMOD_ERR_INITIALIZED above is accepted again, because Close
    // took the system back to its set-up state.
    EXPECT_EQ(FMOD_System_SetDriver(sys, 1), FMOD_OK);
    EXPECT_EQ(FMOD_System_Init(sys, 8, FMOD_INIT_NORMAL, nullptr), FMOD_OK);
    // No Close comes first: Release must also accept a system that is still initialised.
    EXPECT_EQ(FMOD_System_Release(sys), FMOD_OK);

    // A released system is refused everywhere.
    EXPECT_EQ(FMOD_System_GetVersion(sys, &version), FMOD_ERR_INVALID_HANDLE);
    // A second Release is answered as a bad handle, so releasing twice is an error result and not
    // a double free.
    EXPECT_EQ(FMOD_System_Release(sys), FMOD_ERR_INVALID_HANDLE);
    EXPECT_EQ(FMOD_System_Init(sys, 8, 0, nullptr), FMOD_ERR_INVALID_HANDLE);
}

TEST(FmodexSystem, EmulatedCapsFromEnvironment) {
    // The variable is set before Create and stays set until the capabilities have been read, so
    // the test holds whichever of the two calls looks at it.
    setenv("KVZ_FMODEX_EMULATED", "1", 1);
    FMOD_SYSTEM *sys = nullptr;
    ASSERT_EQ(FMOD_System_Create(&sys), FMOD_OK);
    FMOD_CAPS caps = 0;
    EXPECT_EQ(FMOD_System_GetDriverCaps(sys, 0, &caps, nullptr, nullptr), FMOD_OK);
    // Only this one bit is compared; other capability bits may be set or clear.
    EXPECT_EQ(caps & FMOD_CAPS_HARDWARE_EMULATED, FMOD_CAPS_HARDWARE_EMULATED);
    // The environment belongs to the whole process. Left set, the variable would reach tests that
    // run later, such as the one that expects FMOD_CAPS_NONE from the same driver.
    unsetenv("KVZ_FMODEX_EMULATED");
    FMOD_System_Release(sys);
}

// The system is never initialised here. After Init the set-up calls answer FMOD_ERR_INITIALIZED,
// which would hide the argument errors this table is after.
TEST(FmodexSystem, ArgumentsOutOfRange) {
    FMOD_SYSTEM *sys = nullptr;
    ASSERT_EQ(FMOD_System_Create(&sys), FMOD_OK);
    struct Case {
        const char *what;
        std::function<FMOD_RESULT()> call;
    };
    // The lambdas capture sys by reference and run in the loop below, so sys must not be released
    // before it. The rows that set something up stand ahead of the Init row: had Init wrongly
    // accepted -1, they would otherwise fail for a second, misleading reason.
    const Case cases[] = {
        {"dsp buffer too small", [&] { return FMOD_System_SetDSPBufferSize(sys, 8, 4); }},
        {"one dsp buffer", [&] { return FMOD_System_SetDSPBufferSize(sys, 1024, 1); }},
        {"rate too low", [&] { return FMOD_System_SetSoftwareFormat(sys, 100, FMOD_SOUND_FORMAT_PCM16, 0, 0, FMOD_DSP_RESAMPLER_LINEAR); }},
        {"format none", [&] { return FMOD_System_SetSoftwareFormat(sys, 44100, FMOD_SOUND_FORMAT_NONE, 0, 0, FMOD_DSP_RESAMPLER_LINEAR); }},
        {"resampler 5", [&] { return FMOD_System_SetSoftwareFormat(sys, 44100, FMOD_SOUND_FORMAT_PCM16, 0, 0, (FMOD_DSP_RESAMPLER)5); }},
        {"speaker 7", [&] { return FMOD_System_SetSpeakerMode(sys, (FMOD_SPEAKERMODE)7); }},
        {"channels -1", [&] { return FMOD_System_SetSoftwareChannels(sys, -1); }},
        {"stream unit", [&] { return FMOD_System_SetStreamBufferSize(sys, 100, FMOD_TIMEUNIT_MODROW); }},
        {"init -1", [&] { return FMOD_System_Init(sys, -1, 0, nullptr); }},
        {"version NULL", [&] { return FMOD_System_GetVersion(sys, nullptr); }},
        {"caps driver 9", [&] { return FMOD_System_GetDriverCaps(sys, 9, nullptr, nullptr, nullptr); }},
        {"drive -1", [&] { return FMOD_System_GetCDROMDriveName(sys, -1, nullptr, 0, nullptr, 0, nullptr, 0); }},
        {"create NULL out", [&] { return FMOD_System_Create(nullptr); }},
    };
    for (const Case &c : cases) EXPECT_EQ(c.call(), FMOD_ERR_INVALID_PARAM) << c.what;
    FMOD_System_Release(sys);
}

// Every call taking a handle refuses NULL, a forged value, a handle of
// another kind and one whose object is gone.
TEST(FmodexHandles, NullForgedWrongKindAndStale) {
    Engine e;
    std::string dir = temp_dir("handles");
    FMOD_SOUND *snd = e.load(short_wav(dir));
    FMOD_CHANNEL *stopped = e.play(snd);
    // Stopping by hand makes the handle stale at once. A sound that ends by itself leaves its
    // handle partly usable, as the ended-channel test shows, so it would not serve as a bad handle
    // here.
    ASSERT_EQ(FMOD_Channel_Stop(stopped), FMOD_OK);
    FMOD_SOUND *released = e.load(short_wav(dir));
    ASSERT_EQ(FMOD_Sound_Release(released), FMOD_OK);
    FMOD_CHANNELGROUP *gone = nullptr;
    ASSERT_EQ(FMOD_System_CreateChannelGroup(e.sys, "g", &gone), FMOD_OK);
    ASSERT_EQ(FMOD_ChannelGroup_Release(gone), FMOD_OK);
    // Played after the stop, so it may occupy the channel that `stopped` once named; the stale
    // handle must still not reach it. No frames are mixed in this test, so the 1000-frame sound
    // cannot run out before the final check.
    FMOD_CHANNEL *live = e.play(snd);

    // The forged values are not addresses of anything, so a call that followed one before checking
    // it would crash. The channel and system rows are live handles, so a check that an object
    // exists is not enough: its kind must match too.
    std::vector<std::pair<const char *, void *>> bad_sounds = {
        {"NULL", nullptr}, {"forged", (void *)0x1234}, {"channel", live}, {"system", e.sys}, {"released", released}};
    std::vector<std::pair<const char *, void *>> bad_channels = {
        {"NULL", nullptr}, {"forged", (void *)0x7FFF0}, {"sound", snd}, {"stopped", stopped}};
    std::vector<std::pair<const char *, void *>> bad_groups = {
        {"NULL", nullptr}, {"forged", (void *)0x20}, {"sound", snd}, {"released", gone}};
    std::vector<std::pair<const char *, void *>> bad_systems = {{"NULL", nullptr}, {"sound", snd}, {"forged", (void *)4}};

    // Outputs shared by the loops below. Most are there only so that a call has a valid place to
    // write, leaving the handle as the one thing wrong with it.
    unsigned u;
    float f;
    int i;
    FMOD_BOOL b;
    char name[16];
    FMOD_SOUND *sub;
    FMOD_CHANNEL *ch;
    FMOD_CHANNELGROUP *grp;
    for (auto &[what, h] : bad_sounds) {
        FMOD_SOUND *s = (FMOD_SOUND *)h;
        // Names the kind of bad handle in any failure below, since the same checks run for each
        // row.
        SCOPED_TRACE(what);
        EXPECT_EQ(FMOD_Sound_Release(s), FMOD_ERR_INVALID_HANDLE);
        EXPECT_EQ(FMOD_Sound_GetFormat(s, nullptr, nullptr, &i, nullptr), FMOD_ERR_INVALID_HANDLE);
        EXPECT_EQ(FMOD_Sound_GetDefaults(s, &f, nullptr, nullptr, nullptr), FMOD_ERR_INVALID_HANDLE);
        EXPECT_EQ(FMOD_Sound_GetLength(s, &u, FMOD_TIMEUNIT_MS), FMOD_ERR_INVALID_HANDLE);
        EXPECT_EQ(FMOD_Sound_GetName(s, name, sizeof name), FMOD_ERR_INVALID_HANDLE);
        EXPECT_EQ(FMOD_Sound_GetMemoryInfo(s, ~0u, ~0u, &u, nullptr), FMOD_ERR_INVALID_HANDLE);
        EXPECT_EQ(FMOD_Sound_SetLoopCount(s, 1), FMOD_ERR_INVALID_HANDLE);
        EXPECT_EQ(FMOD_Sound_SetMode(s, FMOD_LOOP_NORMAL), FMOD_ERR_INVALID_HANDLE);
        EXPECT_EQ(FMOD_Sound_GetNumSubSounds(s, &i), FMOD_ERR_INVALID_HANDLE);
        EXPECT_EQ(FMOD_Sound_GetSubSound(s, 0, &sub), FMOD_ERR_INVALID_HANDLE);
        EXPECT_EQ(FMOD_Sound_SetSubSoundSentence(s, &i, 1), FMOD_ERR_INVALID_HANDLE);
        EXPECT_EQ(FMOD_Sound_GetMusicNumChannels(s, &i), FMOD_ERR_INVALID_HANDLE);
        EXPECT_EQ(FMOD_Sound_GetMusicChannelVolume(s, 0, &f), FMOD_ERR_INVALID_HANDLE);
        EXPECT_EQ(FMOD_Sound_SetMusicChannelVolume(s, 0, 1.0f), FMOD_ERR_INVALID_HANDLE);
        // The system is good and only the sound is bad. The output handle must come back null, so
        // that a caller who ignores the result holds nothing stale.
        EXPECT_EQ(FMOD_System_PlaySound(e.sys, FMOD_CHANNEL_FREE, s, 0, &ch), FMOD_ERR_INVALID_HANDLE);
        EXPECT_EQ(ch, nullptr);
    }
    for (auto &[what, h] : bad_channels) {
        FMOD_CHANNEL *c = (FMOD_CHANNEL *)h;
        SCOPED_TRACE(what);
        EXPECT_EQ(FMOD_Channel_Stop(c), FMOD_ERR_INVALID_HANDLE);
        EXPECT_EQ(FMOD_Channel_SetPaused(c, 1), FMOD_ERR_INVALID_HANDLE);
        // 7 is neither of the answers, so the 0 afterwards must have been written by the refused
        // call. Engine::playing relies on the same behaviour of IsPlaying.
        b = 7;
        EXPECT_EQ(FMOD_Channel_GetPaused(c, &b), FMOD_ERR_INVALID_HANDLE);
        EXPECT_EQ(b, 0);
        b = 7;
        EXPECT_EQ(FMOD_Channel_IsPlaying(c, &b), FMOD_ERR_INVALID_HANDLE);
        EXPECT_EQ(b, 0);
        EXPECT_EQ(FMOD_Channel_SetVolume(c, 1), FMOD_ERR_INVALID_HANDLE);
        EXPECT_EQ(FMOD_Channel_GetVolume(c, &f), FMOD_ERR_INVALID_HANDLE);
        EXPECT_EQ(FMOD_Channel_SetFrequency(c, 100), FMOD_ERR_INVALID_HANDLE);
        EXPECT_EQ(FMOD_Channel_GetFrequency(c, &f), FMOD_ERR_INVALID_HANDLE);
        EXPECT_EQ(FMOD_Channel_SetPan(c, 0), FMOD_ERR_INVALID_HANDLE);
        EXPECT_EQ(FMOD_Channel_SetMute(c, 1), FMOD_ERR_INVALID_HANDLE);
        EXPECT_EQ(FMOD_Channel_SetMode(c, FMOD_LOOP_OFF), FMOD_ERR_INVALID_HANDLE);
        EXPECT_EQ(FMOD_Channel_SetLoopCount(c, 0), FMOD_ERR_INVALID_HANDLE);
        EXPECT_EQ(FMOD_Channel_SetPosition(c, 0, FMOD_TIMEUNIT_PCM), FMOD_ERR_INVALID_HANDLE);
        EXPECT_EQ(FMOD_Channel_GetPosition(c, &u, FMOD_TIMEUNIT_PCM), FMOD_ERR_INVALID_HANDLE);
        EXPECT_EQ(FMOD_Channel_SetChannelGroup(c, nullptr), FMOD_ERR_INVALID_HANDLE);
        EXPECT_EQ(FMOD_Channel_GetMemoryInfo(c, ~0u, ~0u, &u, nullptr), FMOD_ERR_INVALID_HANDLE);
    }
    // A valid group to pair with each bad one, so that a refusal can only be about the bad handle.
    FMOD_CHANNELGROUP *master = nullptr;
    ASSERT_EQ(FMOD_System_GetMasterChannelGroup(e.sys, &master), FMOD_OK);
    for (auto &[what, h] : bad_groups) {
        FMOD_CHANNELGROUP *g = (FMOD_CHANNELGROUP *)h;
        SCOPED_TRACE(what);
        EXPECT_EQ(FMOD_ChannelGroup_AddGroup(master, g), FMOD_ERR_INVALID_HANDLE);
        // A good parent refuses the master as a child with FMOD_ERR_INVALID_PARAM, as the groups
        // test shows. Here the bad parent handle has to be reported ahead of that.
        EXPECT_EQ(FMOD_ChannelGroup_AddGroup(g, master), FMOD_ERR_INVALID_HANDLE);
        EXPECT_EQ(FMOD_ChannelGroup_Release(g), FMOD_ERR_INVALID_HANDLE);
        EXPECT_EQ(FMOD_ChannelGroup_SetPaused(g, 1), FMOD_ERR_INVALID_HANDLE);
        EXPECT_EQ(FMOD_ChannelGroup_SetVolume(g, 0.5f), FMOD_ERR_INVALID_HANDLE);
        EXPECT_EQ(FMOD_ChannelGroup_Stop(g), FMOD_ERR_INVALID_HANDLE);
        // NULL is left out: this test makes no claim about giving a live channel a null group.
        if (h) {
            EXPECT_EQ(FMOD_Channel_SetChannelGroup(live, g), FMOD_ERR_INVALID_HANDLE);
        }
    }
    for (auto &[what, h] : bad_systems) {
        FMOD_SYSTEM *s = (FMOD_SYSTEM *)h;
        SCOPED_TRACE(what);
        EXPECT_EQ(FMOD_System_GetNumDrivers(s, &i), FMOD_ERR_INVALID_HANDLE);
        EXPECT_EQ(FMOD_System_Update(s), FMOD_ERR_INVALID_HANDLE);
        EXPECT_EQ(FMOD_System_CreateSound(s, "x", FMOD_2D, nullptr, &sub), FMOD_ERR_INVALID_HANDLE);
        EXPECT_EQ(FMOD_System_CreateChannelGroup(s, "x", &grp), FMOD_ERR_INVALID_HANDLE);
        EXPECT_EQ(FMOD_System_GetMasterChannelGroup(s, &grp), FMOD_ERR_INVALID_HANDLE);
        // snd is a valid sound, so the refusal comes from the system handle alone.
        EXPECT_EQ(FMOD_System_PlaySound(s, FMOD_CHANNEL_FREE, snd, 0, &ch), FMOD_ERR_INVALID_HANDLE);
        EXPECT_EQ(FMOD_System_GetChannelsPlaying(s, &i), FMOD_ERR_INVALID_HANDLE);
        EXPECT_EQ(FMOD_System_GetCPUUsage(s, &f, &f, &f, &f, &f), FMOD_ERR_INVALID_HANDLE);
        EXPECT_EQ(FMOD_System_GetMemoryInfo(s, ~0u, ~0u, &u, nullptr), FMOD_ERR_INVALID_HANDLE);
        EXPECT_EQ(FMOD_System_GetNumCDROMDrives(s, &i), FMOD_ERR_INVALID_HANDLE);
        // One stereo float frame takes 8 bytes, so the 16-byte name buffer is large enough even if
        // the call were to write.
        EXPECT_EQ(KVZFMOD_System_MixCapture(s, name, 1), FMOD_ERR_INVALID_HANDLE);
    }
    EXPECT_TRUE(e.playing(live));  // none of that touched the live channel
}

TEST(FmodexHandles, ChannelArgumentsAndEndedChannel) {
    Engine e;
    std::string dir = temp_dir("chanargs");
    // Only 100 frames long, which sets the two numbers used below: position 101 lies past the end,
    // and a mix of 200 frames plays it right out.
    FMOD_SOUND *snd = e.load(short_wav(dir, 100));
    FMOD_CHANNEL *c = e.play(snd);
    // A value that is not a number is an error, while an ordinary value that is too large is
    // clamped: 3.0 below is accepted and reads back as 1.0.
    EXPECT_EQ(FMOD_Channel_SetVolume(c, NAN), FMOD_ERR_INVALID_PARAM);
    EXPECT_EQ(FMOD_Channel_SetFrequency(c, -1.0f), FMOD_ERR_INVALID_PARAM);
    EXPECT_EQ(FMOD_Channel_SetPan(c, INFINITY), FMOD_ERR_INVALID_PARAM);
    EXPECT_EQ(FMOD_Channel_SetLoopCount(c, -2), FMOD_ERR_INVALID_PARAM);
    // The two loop modes contradict each other, so the pair is refused and neither is picked.
    EXPECT_EQ(FMOD_Channel_SetMode(c, FMOD_LOOP_OFF | FMOD_LOOP_NORMAL), FMOD_ERR_INVALID_PARAM);
    EXPECT_EQ(FMOD_Channel_SetPosition(c, 101, FMOD_TIMEUNIT_PCM), FMOD_ERR_INVALID_POSITION);
    // Orders and rows belong to tracker modules. For a WAV file the unit itself is unsupported,
    // which is a different answer from a position out of range, even though 0 would be a valid
    // position in frames.
    EXPECT_EQ(FMOD_Channel_SetPosition(c, 0, FMOD_TIMEUNIT_MODORDER), FMOD_ERR_UNSUPPORTED);
    EXPECT_EQ(FMOD_Channel_GetPosition(c, nullptr, FMOD_TIMEUNIT_PCM), FMOD_ERR_INVALID_PARAM);
    unsigned u;
    EXPECT_EQ(FMOD_Channel_GetPosition(c, &u, FMOD_TIMEUNIT_MODROW), FMOD_ERR_UNSUPPORTED);
    EXPECT_EQ(FMOD_Channel_SetVolume(c, 3.0f), FMOD_OK);  // clamped
    float v = 0;
    EXPECT_EQ(FMOD_Channel_GetVolume(c, &v), FMOD_OK);
    EXPECT_EQ(v, 1.0f);
    FMOD_CHANNEL *other = nullptr;
    // The Engine default is 32 channels, numbered 0 to 31, so 32 is the first index out of range.
    EXPECT_EQ(FMOD_System_PlaySound(e.sys, 32, snd, 0, &other), FMOD_ERR_INVALID_PARAM);

    // The sound ends by itself: IsPlaying and GetPaused answer, the rest refuses.
    e.mix(200);
    // Preset to 1 so that the 0 below has to come from the call.
    FMOD_BOOL b = 1;
    EXPECT_EQ(FMOD_Channel_IsPlaying(c, &b), FMOD_OK);
    EXPECT_EQ(b, 0);
    EXPECT_EQ(FMOD_Channel_GetPaused(c, &b), FMOD_OK);
    EXPECT_EQ(b, 0);
    EXPECT_EQ(FMOD_Channel_SetVolume(c, 0.5f), FMOD_ERR_INVALID_HANDLE);
    EXPECT_EQ(FMOD_Channel_GetPosition(c, &u, FMOD_TIMEUNIT_PCM), FMOD_ERR_INVALID_HANDLE);
    // An ended channel still takes one Stop. That call retires the handle for good, so the second
    // Stop is refused like one on any other stale handle.
    EXPECT_EQ(FMOD_Channel_Stop(c), FMOD_OK);
    EXPECT_EQ(FMOD_Channel_Stop(c), FMOD_ERR_INVALID_HANDLE);

    // Playing on a named channel takes it over; the old handle goes stale.
    FMOD_CHANNEL *a = nullptr, *b2 = nullptr;
    // Both are started paused on channel 5. The handles must differ although the channel number is
    // the same; otherwise the holder of the first could go on controlling the second sound.
    ASSERT_EQ(FMOD_System_PlaySound(e.sys, 5, snd, 1, &a), FMOD_OK);
    ASSERT_EQ(FMOD_System_PlaySound(e.sys, 5, snd, 1, &b2), FMOD_OK);
    EXPECT_NE(a, b2);
    EXPECT_FALSE(e.playing(a));
    // A paused channel still counts as playing, so this holds without mixing a single frame.
    EXPECT_TRUE(e.playing(b2));
}

TEST(FmodexHandles, AllChannelsBusy) {
    // The last argument limits the engine to two channels, so two sounds fill it and a third finds
    // nothing free.
    Engine e(44100, FMOD_SOUND_FORMAT_PCMFLOAT, FMOD_DSP_RESAMPLER_NOINTERP, FMOD_SPEAKERMODE_STEREO, 2);
    std::string dir = temp_dir("busy");
    FMOD_SOUND *snd = e.load(short_wav(dir));
    e.play(snd);
    e.play(snd);
    // Non-null to begin with, so the null check shows that a failed PlaySound clears its output.
    FMOD_CHANNEL *c = (FMOD_CHANNEL *)1;
    EXPECT_EQ(FMOD_System_PlaySound(e.sys, FMOD_CHANNEL_FREE, snd, 0, &c), FMOD_ERR_CHANNEL_ALLOC);
    EXPECT_EQ(c, nullptr);
    int n = 0;
    EXPECT_EQ(FMOD_System_GetChannelsPlaying(e.sys, &n), FMOD_OK);
    EXPECT_EQ(n, 2);
    e.mix(2000);  // both end; their channels are free again
    // The count falls after the mix alone; no Update call is needed for ended sounds to free their
    // channels.
    EXPECT_EQ(FMOD_System_GetChannelsPlaying(e.sys, &n), FMOD_OK);
    EXPECT_EQ(n, 0);
    EXPECT_NE(e.play(snd), nullptr);
}

TEST(FmodexFiles, MissingUnknownAndCorrupt) {
    Engine e;
    std::string dir = temp_dir("files");
    FMOD_SOUND *s = (FMOD_SOUND *)1;
    EXPECT_EQ(FMOD_System_CreateSound(e.sys, (dir + "/nothing.wav").c_str(), FMOD_2D, nullptr, &s),
              FMOD_ERR_FILE_NOTFOUND);
    EXPECT_EQ(s, nullptr);
    // A folder exists but is not a file, and is answered in the same way as a missing name.
    EXPECT_EQ(FMOD_System_CreateSound(e.sys, dir.c_str(), FMOD_2D, nullptr, &s), FMOD_ERR_FILE_NOTFOUND);
    // A missing cue sheet is an ordinary missing file. FMOD_ERR_CDDA is kept for a sheet that is
    // there but whose data file is not, as the disc image test in the formats file checks.
    EXPECT_EQ(FMOD_System_CreateSound(e.sys, (dir + "/nothing.cue").c_str(), FMOD_CREATESTREAM, nullptr, &s),
              FMOD_ERR_FILE_NOTFOUND);

    // Two failures are told apart. FMOD_ERR_FORMAT means that no format recognised the bytes;
    // FMOD_ERR_FILE_BAD means that a format did, by its signature, and then found the contents
    // broken.
    struct Case {
        const char *name;
        std::vector<uint8_t> bytes;
        FMOD_RESULT expect;
    };
    std::vector<uint8_t> text = {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd', '\n'};
    std::vector<uint8_t> noise(3000);
    // A fixed pattern instead of random bytes, so each run sees the same file: 11, 48, 85, 122 and
    // so on, wrapping at 256.
    for (size_t i = 0; i < noise.size(); ++i) noise[i] = (uint8_t)(i * 37 + 11);
    // The chunk length reads 0x7FFFFFFF, lowest byte first, but two bytes follow it. A reader must
    // compare the length with what the file holds before it allocates or skips that much.
    std::vector<uint8_t> wav = {'R', 'I', 'F', 'F', 0xFF, 0xFF, 0xFF, 0x7F, 'W', 'A', 'V', 'E',
                                'f', 'm', 't', ' ', 0xFF, 0xFF, 0xFF, 0x7F, 1, 0};
    // The same idea in MIDI's order, highest byte first: the track claims 0x7FFFFFFF bytes and has
    // two.
    std::vector<uint8_t> midi = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0, 96,
                                 'M', 'T', 'r', 'k', 0x7F, 0xFF, 0xFF, 0xFF, 0, 0x90};
    // The track's length of 4 is right. After a delta time of 0 comes 60, whose top bit is clear,
    // so it is data for a running status that no earlier event has set.
    std::vector<uint8_t> midi_running = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0, 96,
                                         'M', 'T', 'r', 'k', 0, 0, 0, 4, 0, 60, 100, 0};
    std::vector<uint8_t> ogg = {'O', 'g', 'g', 'S', 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 1, 2, 3, 4,
                                0, 0, 0, 0, 0, 0, 0, 0, 1, 30, 1, 'v', 'o', 'r', 'b', 'i', 's', 0, 0};
    std::vector<uint8_t> xm(60, 0);
    // Copies the 17 characters of the signature without the string's terminator; the rest of the
    // 60 bytes stays zero, so the file is recognised and then found empty.
    std::memcpy(xm.data(), "Extended Module: ", 17);
    std::vector<uint8_t> flac = {'f', 'L', 'a', 'C', 0, 0, 0, 34, 1, 2};
    const Case cases[] = {
        {"empty", {}, FMOD_ERR_FORMAT},
        {"text", text, FMOD_ERR_FORMAT},
        {"noise", noise, FMOD_ERR_FORMAT},
        {"wav header past the end", wav, FMOD_ERR_FILE_BAD},
        // (a build without MIDI knows no MIDI file, good or bad)
        {"midi track past the end", midi, KVZFMX_MIDI ? FMOD_ERR_FILE_BAD : FMOD_ERR_FORMAT},
        {"midi data without status", midi_running, KVZFMX_MIDI ? FMOD_ERR_FILE_BAD : FMOD_ERR_FORMAT},
        {"ogg cut short", ogg, FMOD_ERR_FILE_BAD},
        {"xm header only", xm, FMOD_ERR_FILE_BAD},
        {"flac cut short", flac, FMOD_ERR_FILE_BAD},
    };
    for (const Case &c : cases) {
        // The case name serves as the file name and has no extension, so the format has to be told
        // from the contents.
        std::string p = dir + "/" + c.name;
        write_bytes(p, c.bytes);
        // Loaded whole, streamed and only identified: the answer must be the same in each mode, so
        // a corrupt file is refused even when nothing is going to be played.
        for (FMOD_MODE mode : {FMOD_2D | FMOD_SOFTWARE, FMOD_CREATESTREAM | FMOD_2D, FMOD_OPENONLY}) {
            // Set again before each call, because the previous one left it null and the check
            // would then prove nothing.
            s = (FMOD_SOUND *)1;
            EXPECT_EQ(FMOD_System_CreateSound(e.sys, p.c_str(), mode, nullptr, &s), c.expect) << c.name << " " << mode;
            EXPECT_EQ(s, nullptr);
        }
    }
    // With FMOD_OPENRAW the caller must describe the data. A cbsize of 100 and a missing
    // description are both refused, although the file itself exists: the loop above wrote it as
    // the "text" case.
    FMOD_CREATESOUNDEXINFO ex{};
    ex.cbsize = 100;
    EXPECT_EQ(FMOD_System_CreateSound(e.sys, (dir + "/text").c_str(), FMOD_OPENRAW, &ex, &s), FMOD_ERR_INVALID_PARAM);
    EXPECT_EQ(FMOD_System_CreateSound(e.sys, (dir + "/text").c_str(), FMOD_OPENRAW, nullptr, &s), FMOD_ERR_INVALID_PARAM);
    // A word below 256 is no address of a name.
    EXPECT_EQ(FMOD_System_CreateSound(e.sys, (const char *)65, FMOD_OPENONLY, nullptr, &s), FMOD_ERR_INVALID_PARAM);
}

#ifdef _WIN32
// The Windows build opens files through the C library's ANSI calls: a name
// is read in the ANSI code page, so a file whose name has no form there
// cannot be named (its UTF-8 bytes, or the best-fit form, name no file),
// and a path must stay within MAX_PATH.
TEST(FmodexFiles, WindowsNamesAreReadInTheAnsiCodePageWithinMaxPath) {
    // The byte 0xE9 stands for e acute in Windows-1252 but may be something else in another code
    // page, so the expectations below hold only there.
    if (GetACP() != 1252) GTEST_SKIP() << "the ANSI code page is " << GetACP() << ", not Windows-1252";
    Engine e;
    std::string dir = temp_dir("ansi-names");
    wchar_t full[MAX_PATH];
    ASSERT_GT(GetFullPathNameW(std::wstring(dir.begin(), dir.end()).c_str(), MAX_PATH, full, nullptr), 0u);
    const std::wstring wdir = full;
    const std::string wav = short_wav(dir);
    // Puts a copy of the WAV file under a name the engine may be unable to express. The wide call
    // and the prefix bypass both the code page and MAX_PATH, so a later FMOD_ERR_FILE_NOTFOUND is
    // about the name and not about an absent file.
    auto place = [&](const std::wstring &name) {
        std::wstring to = L"\\\\?\\" + wdir + L"\\" + name;
        ASSERT_TRUE(CopyFileW(std::wstring(wav.begin(), wav.end()).c_str(), to.c_str(), FALSE)) << GetLastError();
    };
    place(L"\u00E9.wav");  // e acute: 0xE9 in Windows-1252
    place(L"\u0416.wav");  // Cyrillic Zhe: no Windows-1252 form
    // A folder and a file name that take the path past MAX_PATH.
    std::wstring deep = std::wstring(120, L'd');
    // A folder left by an earlier run is fine; any other failure stops the test.
    ASSERT_TRUE(CreateDirectoryW((L"\\\\?\\" + wdir + L"\\" + deep).c_str(), nullptr) ||
                GetLastError() == ERROR_ALREADY_EXISTS);
    // 120 + 1 + 150 + 4 characters make 275, past the 260 of MAX_PATH before the test folder is
    // even counted, while each single name stays within the file system's own limit.
    std::wstring tail = deep + L"\\" + std::wstring(150, L'f') + L".wav";
    place(tail);
    // Opens for identification only and releases whatever opened, so that just the result is left
    // to compare.
    auto opens = [&](const std::string &name) {
        FMOD_SOUND *snd = nullptr;
        FMOD_RESULT r = FMOD_System_CreateSound(e.sys, (dir + "/" + name).c_str(), FMOD_OPENONLY, nullptr, &snd);
        if (snd) FMOD_Sound_Release(snd);
        return r;
    };
    EXPECT_EQ(opens("\xE9.wav"), FMOD_OK);
    EXPECT_EQ(opens("\xC3\xA9.wav"), FMOD_ERR_FILE_NOTFOUND) << "the UTF-8 bytes of e acute";
    EXPECT_EQ(opens("\xD0\x96.wav"), FMOD_ERR_FILE_NOTFOUND) << "the UTF-8 bytes of Zhe";
    EXPECT_EQ(opens("?.wav"), FMOD_ERR_FILE_NOTFOUND) << "the best-fit form of Zhe";
    std::string long_name = std::string(120, 'd') + "/" + std::string(150, 'f') + ".wav";
    // Checks the premise: were the path short enough, the next expectation would be testing
    // something else.
    ASSERT_GT(dir.size() + 1 + long_name.size(), (size_t)MAX_PATH);
    EXPECT_EQ(opens(long_name), FMOD_ERR_FILE_NOTFOUND) << "a path of " << dir.size() + 1 + long_name.size();
}
#endif

TEST(FmodexGroups, TreeReleaseAndStop) {
    Engine e;
    std::string dir = temp_dir("groups");
    // 100000 frames last over two seconds and the test mixes 400, so no channel ends by itself and
    // each one that stops was stopped by a group.
    FMOD_SOUND *snd = e.load(short_wav(dir, 100000));
    FMOD_CHANNELGROUP *master = nullptr, *a = nullptr, *b = nullptr;
    ASSERT_EQ(FMOD_System_GetMasterChannelGroup(e.sys, &master), FMOD_OK);
    ASSERT_EQ(FMOD_System_CreateChannelGroup(e.sys, "A", &a), FMOD_OK);
    ASSERT_EQ(FMOD_System_CreateChannelGroup(e.sys, nullptr, &b), FMOD_OK);
    EXPECT_EQ(FMOD_ChannelGroup_AddGroup(a, b), FMOD_OK);
    // b is already under a, so this would close a loop that a walk up or down the tree could not
    // leave. A group under itself is the shortest such loop.
    EXPECT_EQ(FMOD_ChannelGroup_AddGroup(b, a), FMOD_ERR_INVALID_PARAM);  // a cycle
    EXPECT_EQ(FMOD_ChannelGroup_AddGroup(a, a), FMOD_ERR_INVALID_PARAM);
    EXPECT_EQ(FMOD_ChannelGroup_AddGroup(a, master), FMOD_ERR_INVALID_PARAM);
    EXPECT_EQ(FMOD_ChannelGroup_Release(master), FMOD_ERR_BADCOMMAND);
    EXPECT_EQ(FMOD_ChannelGroup_SetVolume(a, NAN), FMOD_ERR_INVALID_PARAM);

    // cm is given no group, so it stays with the master and shows what happens outside a and b.
    FMOD_CHANNEL *ca = e.play(snd), *cb = e.play(snd), *cm = e.play(snd);
    ASSERT_EQ(FMOD_Channel_SetChannelGroup(ca, a), FMOD_OK);
    ASSERT_EQ(FMOD_Channel_SetChannelGroup(cb, b), FMOD_OK);
    // Pausing a holds both a and its child b; their own flags stay clear.
    ASSERT_EQ(FMOD_ChannelGroup_SetPaused(a, 1), FMOD_OK);
    e.mix(300);
    EXPECT_EQ(e.position(ca, FMOD_TIMEUNIT_PCM), 0u);
    EXPECT_EQ(e.position(cb, FMOD_TIMEUNIT_PCM), 0u);
    EXPECT_EQ(e.position(cm, FMOD_TIMEUNIT_PCM), 300u);
    FMOD_BOOL p = 1;
    EXPECT_EQ(FMOD_Channel_GetPaused(cb, &p), FMOD_OK);
    EXPECT_EQ(p, 0);
    ASSERT_EQ(FMOD_ChannelGroup_SetPaused(a, 0), FMOD_OK);
    e.mix(100);
    // Only the 100 frames since the release of the pause count. The 300 mixed while the group was
    // held did not move the channel, or this would read 400.
    EXPECT_EQ(e.position(cb, FMOD_TIMEUNIT_PCM), 100u);

    // Releasing a moves its channel and child to the master; b still works.
    ASSERT_EQ(FMOD_ChannelGroup_Release(a), FMOD_OK);
    EXPECT_TRUE(e.playing(ca));
    // Stops cb alone. ca had been in a, above b, and now belongs to the master, so it plays on.
    ASSERT_EQ(FMOD_ChannelGroup_Stop(b), FMOD_OK);
    EXPECT_FALSE(e.playing(cb));
    EXPECT_TRUE(e.playing(ca));
    // Reaches both ca, which moved here when its group was released, and cm, which was here from
    // the start.
    ASSERT_EQ(FMOD_ChannelGroup_Stop(master), FMOD_OK);
    EXPECT_FALSE(e.playing(ca));
    EXPECT_FALSE(e.playing(cm));
}

TEST(FmodexStats, MemoryAndCpu) {
    Engine e;
    std::string dir = temp_dir("stats");
    FMOD_SOUND *snd = e.load(short_wav(dir, 44100));
    FMOD_MEMORY_USAGE_DETAILS d;
    // Filled with a non-zero pattern so that the fields expected to be 0 must have been written by
    // the call.
    std::memset(&d, 0xAB, sizeof d);
    unsigned used = 0;
    ASSERT_EQ(FMOD_Sound_GetMemoryInfo(snd, FMOD_MEMBITS_ALL, FMOD_EVENT_MEMBITS_ALL, &used, &d), FMOD_OK);
    // At least 4 bytes for each of the 44100 frames, 176400 in all: twice the 2 bytes a frame
    // takes in the 16-bit mono file.
    EXPECT_GE(d.sound, 44100u * 4);  // the decoded frames
    EXPECT_EQ(d.eventsystem, 0u);
    EXPECT_EQ(d.eventinstancepool, 0u);
    unsigned only_sound = 0;
    // With a single bit in the mask the total shrinks to that one category, so it must equal the
    // matching field of the details.
    ASSERT_EQ(FMOD_Sound_GetMemoryInfo(snd, 1u << 9, 0, &only_sound, nullptr), FMOD_OK);  // bit 9: sound
    EXPECT_EQ(only_sound, d.sound);
    EXPECT_GT(used, only_sound);

    unsigned sys_used = 0;
    ASSERT_EQ(FMOD_System_GetMemoryInfo(e.sys, FMOD_MEMBITS_ALL, FMOD_EVENT_MEMBITS_ALL, &sys_used, &d), FMOD_OK);
    // The system's total takes in the sound loaded above along with the system's own memory, so it
    // has to be the larger one.
    EXPECT_GT(sys_used, used);
    EXPECT_GT(d.channel, 0u);
    int cur = 0, max = 0;
    ASSERT_EQ(FMOD_Memory_GetStats(&cur, &max, 0), FMOD_OK);
    // This figure covers the whole library, so it cannot be below what one system reports, and the
    // peak cannot be below the current value.
    EXPECT_GE(cur, (int)sys_used);
    EXPECT_GE(max, cur);

    FMOD_CHANNEL *c = e.play(snd);
    ASSERT_EQ(FMOD_Channel_GetMemoryInfo(c, FMOD_MEMBITS_ALL, 0, &used, nullptr), FMOD_OK);
    EXPECT_GT(used, 0u);
    e.mix(22050);
    // Both a mix and an Update have run before the figures are read, so each has had the chance to
    // record some work.
    FMOD_System_Update(e.sys);
    // No usage can be negative, so a -1 left behind would show an output that was not written.
    float dsp = -1, stream = -1, geo = -1, upd = -1, total = -1;
    ASSERT_EQ(FMOD_System_GetCPUUsage(e.sys, &dsp, &stream, &geo, &upd, &total), FMOD_OK);
    EXPECT_GE(dsp, 0.0f);
    EXPECT_GE(stream, 0.0f);
    EXPECT_EQ(geo, 0.0f);
    // Geometry is checked to be 0 just above, so the remaining three parts must make up the total.
    EXPECT_FLOAT_EQ(total, dsp + stream + upd);
    // A caller may ask for the total alone: null is accepted for the outputs it does not want.
    ASSERT_EQ(FMOD_System_GetCPUUsage(e.sys, nullptr, nullptr, nullptr, nullptr, &total), FMOD_OK);
}
