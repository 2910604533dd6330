/*
 * Drives an engine on driver 1, the capture driver, whose mixed frames a test pulls through mix.
 * The constructor chooses driver, format and speaker mode before Init, which fixes them, and the
 * destructor releases the system.
 */
#include "fmx_fixtures.h"

#include <gtest/gtest.h>

namespace fmxtest {

std::string temp_dir(const std::string &name) { return fixture_files::temp_dir("fmx_tmp", name); }

Engine::Engine(int rate, FMOD_SOUND_FORMAT format, FMOD_DSP_RESAMPLER resampler, FMOD_SPEAKERMODE speaker,
               int channels) {
    // EXPECT, not ASSERT, here and below: a fatal assertion returns void, which constructors and
    // value-returning functions cannot do.
    EXPECT_EQ(FMOD_System_Create(&sys), FMOD_OK);
    EXPECT_EQ(FMOD_System_SetDriver(sys, 1), FMOD_OK);
    EXPECT_EQ(FMOD_System_SetSoftwareFormat(sys, rate, format, 0, 0, resampler), FMOD_OK);
    EXPECT_EQ(FMOD_System_SetSpeakerMode(sys, speaker), FMOD_OK);
    EXPECT_EQ(FMOD_System_Init(sys, channels, FMOD_INIT_NORMAL, nullptr), FMOD_OK);
}

Engine::~Engine() { EXPECT_EQ(FMOD_System_Release(sys), FMOD_OK); }

FMOD_SOUND *Engine::load(const std::string &path, FMOD_MODE mode) {
    FMOD_SOUND *s = nullptr;
    EXPECT_EQ(FMOD_System_CreateSound(sys, path.c_str(), mode, nullptr, &s), FMOD_OK) << path;
    return s;
}

FMOD_CHANNEL *Engine::play(FMOD_SOUND *s, bool paused) {
    FMOD_CHANNEL *c = nullptr;
    EXPECT_EQ(FMOD_System_PlaySound(sys, FMOD_CHANNEL_FREE, s, paused, &c), FMOD_OK);
    return c;
}

std::vector<float> Engine::mix(unsigned frames) {
    // Two floats a frame, preset to -99, outside the sample range, so unwritten frames show.
    std::vector<float> out((size_t)frames * 2, -99.0f);
    EXPECT_EQ(KVZFMOD_System_MixCapture(sys, out.data(), frames), FMOD_OK);
    return out;
}

unsigned Engine::position(FMOD_CHANNEL *c, FMOD_TIMEUNIT unit) {
    unsigned p = 0xDEADBEEF;
    EXPECT_EQ(FMOD_Channel_GetPosition(c, &p, unit), FMOD_OK);
    return p;
}

bool Engine::playing(FMOD_CHANNEL *c) {
    FMOD_BOOL p = 0;
    // The result is dropped: a stale handle fails but still writes 0, read as not playing.
    FMOD_Channel_IsPlaying(c, &p);
    return p != 0;
}

}  // namespace fmxtest
