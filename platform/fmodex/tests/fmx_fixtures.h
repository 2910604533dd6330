// Files the engine tests write for themselves, and a capture-driver engine.
#ifndef FMX_FIXTURES_H
#define FMX_FIXTURES_H

#include "fmod_standin.h"

#include <cstdint>
#include <string>
#include <vector>

namespace fmxtest {

// A fresh directory under the build tree for one test's files.
std::string temp_dir(const std::string &name);

// 16-bit PCM WAV written byte by byte (interleaved samples).
void write_wav16(const std::string &path, int rate, int channels, const std::vector<int16_t> &samples);
// Any libsndfile format (SF_FORMAT_* major | minor); false when libsndfile cannot write it.
bool write_sndfile(const std::string &path, int format, int rate, int channels, const std::vector<float> &samples);
// A 4-channel ProTracker module: `orders` entries over `patterns` patterns, speed 1
// (64 rows = 1.28 s per pattern), a square-wave sample on channel 0 every row.
void write_mod(const std::string &path, const std::vector<uint8_t> &orders, int patterns);
// A type-0 MIDI file at 120 bpm: notes on channel 0 for `quarters` quarter notes.
void write_midi(const std::string &path, int quarters);
// A BIN/CUE image: track i holds `sectors[i]` sectors of the constant sample
// (i + 1) * 1000 on the left and -(i + 1) * 1000 on the right.  Gives the .cue path.
std::string write_disc(const std::string &dir, const std::vector<int> &sectors);
void write_bytes(const std::string &path, const std::vector<uint8_t> &bytes);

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
