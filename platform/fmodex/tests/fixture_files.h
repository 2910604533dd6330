// Writers of the audio files the engine tests and the sound module's tests
// make for themselves: byte-built WAV, ProTracker, MIDI and BIN/CUE images,
// and any format libsndfile writes.
#ifndef FIXTURE_FILES_H
#define FIXTURE_FILES_H

#include <cstdint>
#include <string>
#include <vector>

#ifdef _WIN32
#include <stdlib.h>
// The POSIX environment calls the tests make, over the C run time's (which
// the engine's getenv reads too).
inline int setenv(const char *name, const char *value, int) { return _putenv_s(name, value); }
inline int unsetenv(const char *name) { return _putenv_s(name, ""); }
#endif

namespace fixture_files {

// What separates the paths of a list in an environment variable.
#ifdef _WIN32
constexpr const char *kPathListSeparator = ";";
#else
constexpr const char *kPathListSeparator = ":";
#endif

// A fresh directory `root`/`name` (relative to the working directory).
std::string temp_dir(const std::string &root, const std::string &name);
void write_bytes(const std::string &path, const std::vector<uint8_t> &bytes);
// 16-bit PCM WAV written byte by byte (interleaved samples).
void write_wav16(const std::string &path, int rate, int channels, const std::vector<int16_t> &samples);
// Any libsndfile format (SF_FORMAT_* major | minor); false when libsndfile cannot write it.
bool write_sndfile(const std::string &path, int format, int rate, int channels, const std::vector<float> &samples);
// A 4-channel ProTracker module titled `title`: `orders` entries over
// `patterns` patterns, speed 1 (64 rows = 1.28 s per pattern), a square-wave
// sample on channel 0 every row.
void write_mod(const std::string &path, const std::vector<uint8_t> &orders, int patterns,
               const char *title = "kvz test module");
// A type-0 MIDI file at 120 bpm: notes on channel 0 for `quarters` quarter notes.
void write_midi(const std::string &path, int quarters);
// A BIN/CUE image: track i holds `sectors[i]` sectors (75 a second) of the
// constant sample (i + 1) * 1000 on the left and, on the right, the same
// negated (`negate_right`) or not.  Gives the .cue path.
std::string write_disc(const std::string &dir, const std::vector<int> &sectors, bool negate_right = true);

}  // namespace fixture_files

#endif
