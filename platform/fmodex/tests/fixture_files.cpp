/*
 * Builds small audio files with known content for tests. Most writers assemble the complete image
 * in a byte vector, with le for little-endian numbers and tag for chunk names, and pass it to
 * write_bytes; write_sndfile instead lets libsndfile write to the path directly. The writers
 * create no directories, so temp_dir or the like has to run first.
 */
#include "fixture_files.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>

#include "fixture_midi.h"

namespace fixture_files {

namespace {
void make_dir(const std::string &d) {
#ifdef _WIN32
    mkdir(d.c_str());
#else
    mkdir(d.c_str(), 0755);
#endif
}
}  // namespace

// mkdir makes one level at a time, so the root comes before the child. Results are not checked,
// and a directory that already exists is simply used.
std::string temp_dir(const std::string &root, const std::string &name) {
    std::string d = root;
    make_dir(d);
    d += "/" + name;
    make_dir(d);
    return d;
}

// ASSERT_NE needs a function returning void, and on failure it leaves only this function: the
// calling writer carries on.
void write_bytes(const std::string &path, const std::vector<uint8_t> &bytes) {
    FILE *f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr) << path;
    if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

namespace {
// Appends the low n bytes of v, lowest first: 0x1234 with n = 2 gives 34 12.
void le(std::vector<uint8_t> &b, uint32_t v, int n) {
    for (int i = 0; i < n; ++i) b.push_back((uint8_t)(v >> (8 * i)));
}
void tag(std::vector<uint8_t> &b, const char *t) { b.insert(b.end(), t, t + std::strlen(t)); }
}  // namespace

void write_wav16(const std::string &path, int rate, int channels, const std::vector<int16_t> &samples) {
    std::vector<uint8_t> b;
    uint32_t data = (uint32_t)samples.size() * 2;
    // The RIFF size leaves out its own 8-byte header: 4 for WAVE, 24 for the fmt chunk and 8 for
    // the data header make 36. Four samples give 8 data bytes, a size of 44 and a file of 52
    // bytes.
    tag(b, "RIFF"); le(b, 36 + data, 4); tag(b, "WAVE");
    tag(b, "fmt "); le(b, 16, 4); le(b, 1, 2); le(b, channels, 2); le(b, rate, 4);
    le(b, rate * channels * 2, 4); le(b, channels * 2, 2); le(b, 16, 2);
    tag(b, "data"); le(b, data, 4);
    for (int16_t s : samples) le(b, (uint16_t)s, 2);
    write_bytes(path, b);
}

bool write_sndfile(const std::string &path, int format, int rate, int channels, const std::vector<float> &samples) {
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = channels;
    info.format = format;
    // Checked before the open, so a refused format leaves no file behind.
    if (!sf_format_check(&info)) return false;
    SNDFILE *f = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!f) return false;
    sf_count_t frames = (sf_count_t)samples.size() / channels;
    bool ok = sf_writef_float(f, samples.data(), frames) == frames;
    sf_close(f);
    return ok;
}

// The header takes 1084 bytes and each pattern 1024, followed by the 64 sample bytes. The order
// table has 128 places, so orders must not be longer.
void write_mod(const std::string &path, const std::vector<uint8_t> &orders, int patterns, const char *title) {
    std::vector<uint8_t> b(20, 0);
    std::memcpy(b.data(), title, std::min<size_t>(std::strlen(title), 20));
    const int sample_words = 32;  // 64 bytes: one square period, looped
    for (int s = 0; s < 31; ++s) {
        std::vector<uint8_t> h(30, 0);
        if (s == 0) {
            std::memcpy(h.data(), "square", 6);
            h[22] = 0; h[23] = sample_words;  // length in words
            h[25] = 64;                       // volume
            h[26] = 0; h[27] = 0;             // repeat start
            h[28] = 0; h[29] = sample_words;  // repeat length
        } else {
            h[29] = 1;
        }
        b.insert(b.end(), h.begin(), h.end());
    }
    b.push_back((uint8_t)orders.size());
    b.push_back(127);
    std::vector<uint8_t> table(128, 0);
    for (size_t i = 0; i < orders.size(); ++i) table[i] = orders[i];
    b.insert(b.end(), table.begin(), table.end());
    tag(b, "M.K.");
    for (int p = 0; p < patterns; ++p)
        for (int row = 0; row < 64; ++row)
            for (int ch = 0; ch < 4; ++ch) {
                uint8_t cell[4] = {0, 0, 0, 0};
                if (ch == 0) {
                    int period = 428;  // sample 1 on every row of channel 0
                    // Period 428 is 0x1AC, split into 01 and AC. The sample number sits in the
                    // high nibbles of bytes 0 and 2, so 0x10 selects sample 1.
                    cell[0] = (uint8_t)(period >> 8);
                    cell[1] = (uint8_t)period;
                    cell[2] = 0x10;
                }
                if (ch == 1 && row == 0) { cell[2] = 0x0F; cell[3] = 0x01; }  // speed 1
                b.insert(b.end(), cell, cell + 4);
            }
    // Samples are signed bytes: 32 at +96, then 32 at -96.
    for (int i = 0; i < sample_words * 2; ++i) b.push_back(i < sample_words ? 0x60 : 0xA0);
    write_bytes(path, b);
}

void write_midi(const std::string &path, int quarters) {
    write_bytes(path, fixture_midi::file({fixture_midi::notes(quarters)}, 0));
}

std::string write_disc(const std::string &dir, const std::vector<int> &sectors, bool negate_right) {
    std::vector<uint8_t> bin;
    std::string cue = "FILE \"disc.bin\" BINARY\n";
    int at = 0;
    for (size_t t = 0; t < sectors.size(); ++t) {
        char line[128];
        // The position is counted in sectors, 75 a second: a track starting at sector 160 is
        // written 00:02:10.
        std::snprintf(line, sizeof line, "  TRACK %02d AUDIO\n    INDEX 01 %02d:%02d:%02d\n", (int)t + 1,
                      at / (75 * 60), at / 75 % 60, at % 75);
        cue += line;
        // The level rises by 1000 a track so that each can be told apart; 16 bits hold this up to
        // track 32.
        int16_t l = (int16_t)((t + 1) * 1000), r = negate_right ? (int16_t)-((int)(t + 1) * 1000) : l;
        // A sector holds 588 stereo frames of 4 bytes, 2352 in all.
        for (int f = 0; f < sectors[t] * 588; ++f) {
            le(bin, (uint16_t)l, 2);
            le(bin, (uint16_t)r, 2);
        }
        at += sectors[t];
    }
    write_bytes(dir + "/disc.bin", bin);
    std::string path = dir + "/disc.cue";
    write_bytes(path, std::vector<uint8_t>(cue.begin(), cue.end()));
    return path;
}

}  // namespace fixture_files
