#include "sound_fixture.h"

#include <dlfcn.h>
#include <sndfile.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace sndtest {

double SoundTest::now_ms = 1000000.0;

std::string temp_dir(const std::string &name) {
    std::string d = "snd_tmp";
    mkdir(d.c_str(), 0755);
    d += "/" + name;
    mkdir(d.c_str(), 0755);
    return d;
}

void write_bytes(const std::string &path, const std::vector<uint8_t> &bytes) {
    FILE *f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr) << path;
    if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

namespace {
void le(std::vector<uint8_t> &b, uint32_t v, int n) {
    for (int i = 0; i < n; ++i) b.push_back((uint8_t)(v >> (8 * i)));
}
void be(std::vector<uint8_t> &b, uint32_t v, int n) {
    for (int i = n - 1; i >= 0; --i) b.push_back((uint8_t)(v >> (8 * i)));
}
void tag(std::vector<uint8_t> &b, const char *t) { b.insert(b.end(), t, t + std::strlen(t)); }
}  // namespace

void write_wav(const std::string &path, int rate, int frames, int16_t value) {
    std::vector<uint8_t> b;
    uint32_t data = (uint32_t)frames * 2;
    tag(b, "RIFF"); le(b, 36 + data, 4); tag(b, "WAVE");
    tag(b, "fmt "); le(b, 16, 4); le(b, 1, 2); le(b, 1, 2); le(b, rate, 4);
    le(b, rate * 2, 4); le(b, 2, 2); le(b, 16, 2);
    tag(b, "data"); le(b, data, 4);
    for (int i = 0; i < frames; i++) le(b, (uint16_t)value, 2);
    write_bytes(path, b);
}

bool write_ogg(const std::string &path, int rate, int frames, float value) {
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = 1;
    info.format = SF_FORMAT_OGG | SF_FORMAT_VORBIS;
    if (!sf_format_check(&info)) return false;
    SNDFILE *f = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!f) return false;
    std::vector<float> s((size_t)frames, value);
    bool ok = sf_writef_float(f, s.data(), frames) == frames;
    sf_close(f);
    return ok;
}

void write_mod(const std::string &path, const std::vector<uint8_t> &orders, int patterns) {
    std::vector<uint8_t> b(20, 0);
    std::memcpy(b.data(), "kvz sound test", 14);
    const int words = 32;
    for (int s = 0; s < 31; ++s) {
        std::vector<uint8_t> h(30, 0);
        if (s == 0) {
            std::memcpy(h.data(), "square", 6);
            h[23] = words;
            h[25] = 64;
            h[29] = words;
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
                    cell[0] = 428 >> 8;
                    cell[1] = 428 & 0xFF;
                    cell[2] = 0x10;
                }
                if (ch == 1 && row == 0) { cell[2] = 0x0F; cell[3] = 0x01; }  // speed 1
                b.insert(b.end(), cell, cell + 4);
            }
    for (int i = 0; i < words * 2; ++i) b.push_back(i < words ? 0x60 : 0xA0);
    write_bytes(path, b);
}

void write_midi(const std::string &path, int quarters) {
    std::vector<uint8_t> trk;
    auto ev = [&](uint32_t delta, std::initializer_list<uint8_t> bytes) {
        uint32_t buf = delta & 0x7F;
        while (delta >>= 7) buf = (buf << 8) | 0x80 | (delta & 0x7F);
        for (;;) { trk.push_back((uint8_t)buf); if (buf & 0x80) buf >>= 8; else break; }
        trk.insert(trk.end(), bytes);
    };
    ev(0, {0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20});
    ev(0, {0xC0, 0x00});
    for (int q = 0; q < quarters; ++q) {
        ev(0, {0x90, 60, 100});
        ev(96, {0x80, 60, 0});
    }
    ev(0, {0xFF, 0x2F, 0x00});
    std::vector<uint8_t> b;
    tag(b, "MThd"); be(b, 6, 4); be(b, 0, 2); be(b, 1, 2); be(b, 96, 2);
    tag(b, "MTrk"); be(b, (uint32_t)trk.size(), 4);
    b.insert(b.end(), trk.begin(), trk.end());
    write_bytes(path, b);
}

std::string write_disc(const std::string &dir, const std::vector<int> &sectors) {
    std::vector<uint8_t> bin;
    std::string cue = "FILE \"disc.bin\" BINARY\n";
    int at = 0;
    for (size_t t = 0; t < sectors.size(); ++t) {
        char line[128];
        std::snprintf(line, sizeof line, "  TRACK %02d AUDIO\n    INDEX 01 %02d:%02d:%02d\n", (int)t + 1,
                      at / (75 * 60), at / 75 % 60, at % 75);
        cue += line;
        int16_t v = (int16_t)((t + 1) * 1000);
        for (int f = 0; f < sectors[t] * 588; ++f) {
            le(bin, (uint16_t)v, 2);
            le(bin, (uint16_t)v, 2);
        }
        at += sectors[t];
    }
    write_bytes(dir + "/disc.bin", bin);
    std::string path = dir + "/disc.cue";
    write_bytes(path, std::vector<uint8_t>(cue.begin(), cue.end()));
    return path;
}

static double fake_clock() { return SoundTest::now_ms; }

void SoundTest::SetUp() {
    const ::testing::TestInfo *info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "_" + info->name();
    for (char &c : name)
        if (c == '/') c = '_';
    dir = temp_dir(name);
    setenv("KVZ_FMODEX_OUTPUT", "capture", 1);
    setenv("KVZ_FMODEX_NO_DEVICES", "1", 1);
    unsetenv("KVZ_FMODEX_EMULATED");
    unsetenv("KVZ_FMODEX_CDROM");
    ASSERT_TRUE(host.load(KVZ_SOUND_SEAMS_LIB)) << host.last_error();
    auto set_clock = (void (*)(double (*)(void)))seam("KVZ_mod_sound_TestSetClock");
    ASSERT_NE(set_clock, nullptr);
    set_clock(fake_clock);
    before_init();
    host.init();
}

void SoundTest::TearDown() { host.shutdown(); }

void *SoundTest::seam(const char *name) {
    const kvz::ModuleInfo *m = host.module("sound");
    return m ? dlsym(m->handle, name) : nullptr;
}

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
    for (size_t i = 0; i < m.size(); i += 2) peak = std::max(peak, std::abs((int)m[i]));
    return peak;
}

std::string SoundTest::wav(const std::string &name, int frames, int16_t value, int rate) {
    std::string p = dir + "/" + name;
    write_wav(p, rate, frames, value);
    return p;
}

}  // namespace sndtest
