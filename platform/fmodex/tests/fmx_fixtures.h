// Files the engine tests write for themselves (fixture_files.h), and a
// capture-driver engine.
#ifndef FMX_FIXTURES_H
#define FMX_FIXTURES_H

#include "fixture_files.h"
#include "fmod_standin.h"

#include <cstdint>
#include <string>
#include <vector>

namespace fmxtest {

// A fresh directory under the build tree for one test's files.
std::string temp_dir(const std::string &name);

using fixture_files::write_bytes;
using fixture_files::write_disc;
using fixture_files::write_midi;
using fixture_files::write_mod;
using fixture_files::write_sndfile;
using fixture_files::write_wav16;

// An engine on the memory capture driver, float stereo output.
struct Engine {
    FMOD_SYSTEM *sys = nullptr;
    explicit Engine(int rate = 44100, FMOD_SOUND_FORMAT format = FMOD_SOUND_FORMAT_PCMFLOAT,
                    FMOD_DSP_RESAMPLER resampler = FMOD_DSP_RESAMPLER_NOINTERP,
                    FMOD_SPEAKERMODE speaker = FMOD_SPEAKERMODE_STEREO, int channels = 32);
    ~Engine();
    FMOD_SOUND *load(const std::string &path, FMOD_MODE mode = FMOD_LOOP_OFF | FMOD_2D | FMOD_SOFTWARE);
    FMOD_CHANNEL *play(FMOD_SOUND *s, bool paused = false);
    std::vector<float> mix(unsigned frames);  // stereo float frames
    unsigned position(FMOD_CHANNEL *c, FMOD_TIMEUNIT unit);
    bool playing(FMOD_CHANNEL *c);
};

}  // namespace fmxtest

#endif
