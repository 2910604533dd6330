// Shared fixture of the sound module's tests: the module (test build) in
// the stand-in host on the engine's memory capture output, a clock the
// tests move by hand, and writers of the audio files the tests play.
#ifndef SOUND_FIXTURE_H
#define SOUND_FIXTURE_H

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "fixture_files.h"
#include "fmod_standin.h"
#include "kvz_graphics.h"
#include "kvz_host.h"

namespace sndtest {

// A fresh folder for one test's files (relative to the working directory).
std::string temp_dir(const std::string &name);
using fixture_files::write_bytes;
// Mono 16-bit PCM WAV of `frames` frames of the constant `value`.
void write_wav(const std::string &path, int rate, int frames, int16_t value);
// Ogg Vorbis through libsndfile; false when it cannot be written.
bool write_ogg(const std::string &path, int rate, int frames, float value);
// A 4-channel ProTracker module with these orders over `patterns` patterns.
void write_mod(const std::string &path, const std::vector<uint8_t> &orders, int patterns);
// A type-0 MIDI file of `quarters` quarter notes at 120 bpm.
using fixture_files::write_midi;
// A BIN/CUE image of one audio track per entry, each `sectors` long (75 a
// second), track i the constant (i + 1) * 1000 on both sides; gives the
// .cue path.
std::string write_disc(const std::string &dir, const std::vector<int> &sectors);

class SoundTest : public ::testing::Test {
  public:
    static double now_ms;  // what the module's fade clock reads

  protected:
    kvz::Host host;
    std::string dir;

    // Loads the module and runs init; `before_init` may change the
    // environment or the seams first.
    void SetUp() override;
    void TearDown() override;
    virtual void before_init() {}

    kvz::Result call(const std::string &sig, const std::vector<kvz::Arg> &args = {});
    int32_t ci(const std::string &sig, const std::vector<kvz::Arg> &args = {});
    std::string cs(const std::string &sig, const std::vector<kvz::Arg> &args = {});

    int32_t *audio_setup() { return &host.global_int("audio_setup.driver"); }
    int32_t &setup_field(const char *name) { return host.global_int(std::string("setup.") + name); }
    int32_t &as_field(const char *name) { return host.global_int(std::string("audio_setup.") + name); }
    int32_t channel_flag(int i) { return (&host.global_int("channel"))[i]; }

    // Mixes `frames` stereo 16-bit frames of the capture output.
    std::vector<int16_t> mix(unsigned frames);
    // Peak of the left samples of a mix of `frames` frames.
    int peak_left(unsigned frames);
    void *seam(const char *name);
    void advance(double ms) { now_ms += ms; }

    std::string wav(const std::string &name, int frames = 44100, int16_t value = 16000, int rate = 44100);
};

}  // namespace sndtest

#endif
