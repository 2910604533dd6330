// What reaches the output: exact samples through the capture driver for
// volume, pan, groups, frequency, loops, positions, pause and raw PCM.
#include "fmx_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <unistd.h>
#ifndef _WIN32
#include <sys/resource.h>
#endif

using namespace fmxtest;

namespace {

// A mono ramp: sample i is (i % 256 - 128) * 128, so every frame is distinct
// within a period and exact in float.
std::vector<int16_t> ramp(int frames) {
    // Values run from -16384 (i = 0) through 0 (i = 128) to 16256 (i = 255), so the narrowing cast
    // never overflows, and the pattern starts again at i = 256.
    std::vector<int16_t> s((size_t)frames);
    for (int i = 0; i < frames; ++i) s[i] = (int16_t)((i % 256 - 128) * 128);
    return s;
}
// The float the mixer must give for sample i of ramp(). The divisor is a power of two, so the
// result is exact (i = 0 gives -0.5, i = 100 gives -0.109375) and tests may compare with
// ASSERT_EQ. The formula must change together with ramp().
float ramp_at(int i) { return (float)((i % 256 - 128) * 128) / 32768.0f; }

std::string ramp_wav(const std::string &dir, int frames, int rate = 44100) {
    // Frame count and rate are both in the name, so ramps of different shape can share one
    // directory; the same pair writes the same file again.
    std::string p = dir + "/ramp" + std::to_string(frames) + "_" + std::to_string(rate) + ".wav";
    write_wav16(p, rate, 1, ramp(frames));
    return p;
}

// Frames of the output holding sound (any non-zero sample).
int audible_frames(const std::vector<float> &out) {
    int n = 0;
    // The output is interleaved stereo, hence the step of two. A ramp frame whose value is 0 (i =
    // 128, 384, ...) counts as silence, so the count equals the frames played only for ramps of at
    // most 128 frames.
    for (size_t i = 0; i < out.size(); i += 2)
        if (out[i] != 0.0f || out[i + 1] != 0.0f) ++n;
    return n;
}

}  // namespace

TEST(FmodexMix, SampleReachesOutputExactlyAndEnds) {
    Engine e;
    std::string dir = temp_dir("exact");
    FMOD_SOUND *snd = e.load(ramp_wav(dir, 1000));
    FMOD_CHANNEL *c = e.play(snd);
    // Mixes 200 frames beyond the end of the sound, so that both the silence after it and the end
    // of the channel can be seen.
    std::vector<float> out = e.mix(1200);
    for (int i = 0; i < 1000; ++i) {
        ASSERT_EQ(out[i * 2], ramp_at(i)) << i;
        ASSERT_EQ(out[i * 2 + 1], ramp_at(i)) << i;
    }
    for (int i = 1000; i < 1200; ++i) ASSERT_EQ(out[i * 2], 0.0f) << i;
    EXPECT_FALSE(e.playing(c));
}

// Each gain is a plain factor: the expected sample is the ramp times channel volume, group volume,
// master volume and the pan factor of its side. In the last case 0.5 * 0.5 * 0.5 turns the first
// frame, -0.5, into -0.0625.
TEST(FmodexMix, VolumePanMuteAndGroupGains) {
    struct Case {
        const char *what;
        float volume, pan, group, master;
        bool mute;
        // Pan lowers the far side linearly and leaves the near side at full level: pan 0.5 gives
        // left 0.5 and right 1, and the centre keeps both at 1. Mute is expressed here as 0 on
        // both sides.
        float left, right;  // pan factors
    };
    const Case cases[] = {
        {"plain", 1, 0, 1, 1, false, 1, 1},
        {"half volume", 0.5f, 0, 1, 1, false, 1, 1},
        {"full left", 1, -1, 1, 1, false, 1, 0},
        {"full right", 1, 1, 1, 1, false, 0, 1},
        {"half right", 1, 0.5f, 1, 1, false, 0.5f, 1},
        {"muted", 1, 0, 1, 1, true, 0, 0},
        {"group and master", 0.5f, 0, 0.5f, 0.5f, false, 1, 1},
    };
    std::string dir = temp_dir("gains");
    for (const Case &k : cases) {
        SCOPED_TRACE(k.what);
        // A fresh engine per case keeps the master volume and group of one case out of the next.
        Engine e;
        FMOD_SOUND *snd = e.load(ramp_wav(dir, 512));
        FMOD_CHANNELGROUP *master = nullptr, *g = nullptr;
        ASSERT_EQ(FMOD_System_GetMasterChannelGroup(e.sys, &master), FMOD_OK);
        ASSERT_EQ(FMOD_System_CreateChannelGroup(e.sys, "g", &g), FMOD_OK);
        // The channel is started before its gains are set. Nothing is mixed until e.mix(), so
        // frame 0 already carries all of them.
        FMOD_CHANNEL *c = e.play(snd);
        ASSERT_EQ(FMOD_Channel_SetChannelGroup(c, g), FMOD_OK);
        ASSERT_EQ(FMOD_Channel_SetVolume(c, k.volume), FMOD_OK);
        ASSERT_EQ(FMOD_Channel_SetPan(c, k.pan), FMOD_OK);
        ASSERT_EQ(FMOD_Channel_SetMute(c, k.mute), FMOD_OK);
        ASSERT_EQ(FMOD_ChannelGroup_SetVolume(g, k.group), FMOD_OK);
        // The channel sits in g, not directly in the master group, so this volume reaches it only
        // if the master applies to the groups below it.
        ASSERT_EQ(FMOD_ChannelGroup_SetVolume(master, k.master), FMOD_OK);
        std::vector<float> out = e.mix(512);
        for (int i : {0, 1, 100, 511}) {
            EXPECT_FLOAT_EQ(out[i * 2], ramp_at(i) * k.volume * k.group * k.master * k.left) << i;
            EXPECT_FLOAT_EQ(out[i * 2 + 1], ramp_at(i) * k.volume * k.group * k.master * k.right) << i;
        }
        // The sound is exactly 512 frames long, so this also requires the handle to answer with
        // the full length once the last frame is consumed, neither wrapped to 0 nor refused.
        EXPECT_EQ(e.position(c, FMOD_TIMEUNIT_PCM), 512u);  // a muted channel plays on
    }
}

TEST(FmodexMix, FrequencyAndResamplers) {
    std::string dir = temp_dir("freq");
    {
        // A 22050 Hz file on a 44100 Hz output: each frame twice (no interpolation).
        Engine e;
        FMOD_SOUND *snd = e.load(ramp_wav(dir, 100, 22050));
        float f = 0;
        ASSERT_EQ(FMOD_Sound_GetDefaults(snd, &f, nullptr, nullptr, nullptr), FMOD_OK);
        EXPECT_EQ(f, 22050.0f);
        FMOD_CHANNEL *c = e.play(snd);
        std::vector<float> out = e.mix(200);
        // The source advances half a frame per output frame, and the integer division i / 2 names
        // the frame held: outputs 0 and 1 are frame 0, outputs 2 and 3 are frame 1.
        for (int i = 0; i < 200; ++i) ASSERT_EQ(out[i * 2], ramp_at(i / 2)) << i;
        EXPECT_EQ(e.position(c, FMOD_TIMEUNIT_PCM), 100u);
    }
    {
        // Linear interpolation gives the midpoints; a doubled rate skips frames.
        Engine e(44100, FMOD_SOUND_FORMAT_PCMFLOAT, FMOD_DSP_RESAMPLER_LINEAR);
        FMOD_SOUND *snd = e.load(ramp_wav(dir, 200));
        FMOD_CHANNEL *c = e.play(snd);
        // Half the file's own rate, so odd outputs fall between two frames: output 3 is the mean
        // of frames 1 and 2, (-127 - 126) / 2 / 256 = -0.494140625.
        ASSERT_EQ(FMOD_Channel_SetFrequency(c, 22050.0f), FMOD_OK);
        std::vector<float> out = e.mix(20);
        for (int i = 0; i < 20; ++i)
            ASSERT_FLOAT_EQ(out[i * 2], i % 2 ? (ramp_at(i / 2) + ramp_at(i / 2 + 1)) / 2 : ramp_at(i / 2)) << i;
        ASSERT_EQ(FMOD_Channel_SetFrequency(c, 88200.0f), FMOD_OK);
        float got = 0;
        ASSERT_EQ(FMOD_Channel_GetFrequency(c, &got), FMOD_OK);
        EXPECT_EQ(got, 88200.0f);
        // Twenty outputs at half a frame each bring the channel to about frame 10. The position is
        // read back instead of assumed, and the comparison below starts at output 1, two source
        // frames further on.
        unsigned at = e.position(c, FMOD_TIMEUNIT_PCM);
        out = e.mix(10);
        for (int i = 1; i < 10; ++i) ASSERT_FLOAT_EQ(out[i * 2], ramp_at((int)at + 2 * i)) << i;
        ASSERT_EQ(FMOD_Channel_SetFrequency(c, 0.0f), FMOD_OK);  // stalls, still playing
        // Some 170 frames of the sound remain, so 1000 outputs at the earlier rate would have
        // ended it; a channel at frequency 0 must not move at all.
        e.mix(1000);
        EXPECT_TRUE(e.playing(c));
    }
    {
        // Cubic passes through the frames themselves at whole steps.
        Engine e(44100, FMOD_SOUND_FORMAT_PCMFLOAT, FMOD_DSP_RESAMPLER_CUBIC);
        FMOD_SOUND *snd = e.load(ramp_wav(dir, 300));
        e.play(snd);
        std::vector<float> out = e.mix(300);
        // The 300 frames include the ramp's jump from 127/256 to -128/256 at frame 256 and the
        // last frame of the sound, where a cubic curve that missed its points would show.
        for (int i = 0; i < 300; ++i) ASSERT_EQ(out[i * 2], ramp_at(i)) << i;
    }
}

// A loop count says how often the sound repeats after its first pass: n gives n + 1 passes, so 2
// on 100 frames is 300 audible frames, 0 is a single pass and -1 never ends.
TEST(FmodexMix, LoopCounts) {
    std::string dir = temp_dir("loops");
    std::string path = ramp_wav(dir, 100);
    struct Case {
        const char *what;
        int sound_count;   // FMOD_Sound_SetLoopCount
        // The marker is -2 because -1 and 0 are both real loop counts.
        int channel_count; // FMOD_Channel_SetLoopCount, -2 for none
        bool loop;
        int audible;       // frames heard out of 1000
    };
    const Case cases[] = {
        {"loop off", -1, -2, false, 100},
        {"twice more", 2, -2, true, 300},
        {"once, from the channel", -1, 0, true, 100},
        {"channel overrides sound", 5, 1, true, 200},
        {"forever", -1, -2, true, 1000},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.what);
        Engine e;
        FMOD_SOUND *snd = e.load(path, (k.loop ? FMOD_LOOP_NORMAL : FMOD_LOOP_OFF) | FMOD_2D);
        ASSERT_EQ(FMOD_Sound_SetLoopCount(snd, k.sound_count), FMOD_OK);
        FMOD_CHANNEL *c = e.play(snd);
        // Set after the start, so it replaces the count the channel took from its sound: 5 on the
        // sound and 1 on the channel gives two passes, 200 frames.
        if (k.channel_count != -2) {
            ASSERT_EQ(FMOD_Channel_SetLoopCount(c, k.channel_count), FMOD_OK);
        }
        // The first 100 frames of the ramp are never zero, so every played frame is audible.
        std::vector<float> out = e.mix(1000);
        EXPECT_EQ(audible_frames(out), k.audible);
        // i % 100 checks that each pass starts again at frame 0, with no gap or repeated frame at
        // the seam. The endless case is judged by its count alone.
        if (k.audible <= 900) {
            for (int i = 0; i < k.audible; ++i) ASSERT_EQ(out[i * 2], ramp_at(i % 100)) << i;
        }
    }
    // Switching looping off on the channel ends it at the end of the pass.
    Engine e;
    FMOD_SOUND *snd = e.load(path, FMOD_LOOP_NORMAL | FMOD_2D);
    FMOD_CHANNEL *c = e.play(snd);
    // Stops in the middle of the second pass, at frame 50. The 50 frames left fit in the next mix
    // of 100, so the channel must have ended by then.
    e.mix(150);
    ASSERT_EQ(FMOD_Channel_SetMode(c, FMOD_LOOP_OFF), FMOD_OK);
    e.mix(100);
    EXPECT_FALSE(e.playing(c));
    // And the sound's mode is what new channels start with.
    ASSERT_EQ(FMOD_Sound_SetMode(snd, FMOD_LOOP_OFF), FMOD_OK);
    c = e.play(snd);
    // The earlier channel has already ended, so these 100 frames come from the new one alone.
    EXPECT_EQ(audible_frames(e.mix(300)), 100);
}

TEST(FmodexMix, PositionsInEveryUnit) {
    Engine e;
    std::string dir = temp_dir("pos");
    std::string p = dir + "/stereo.wav";
    std::vector<int16_t> st(2 * 22050);
    // Both sides of frame f hold f % 1000 + 1: the value tells which frame is heard, and the + 1
    // keeps every frame from being silent.
    for (size_t i = 0; i < st.size(); ++i) st[i] = (int16_t)((i / 2) % 1000 + 1);
    write_wav16(p, 22050, 2, st);  // one second
    FMOD_SOUND *snd = e.load(p);
    unsigned len = 0;
    ASSERT_EQ(FMOD_Sound_GetLength(snd, &len, FMOD_TIMEUNIT_MS), FMOD_OK);
    EXPECT_EQ(len, 1000u);
    ASSERT_EQ(FMOD_Sound_GetLength(snd, &len, FMOD_TIMEUNIT_PCM), FMOD_OK);
    EXPECT_EQ(len, 22050u);
    ASSERT_EQ(FMOD_Sound_GetLength(snd, &len, FMOD_TIMEUNIT_PCMBYTES), FMOD_OK);
    // A frame of 16-bit stereo is 4 bytes.
    EXPECT_EQ(len, 22050u * 4);
    EXPECT_EQ(FMOD_Sound_GetLength(snd, &len, FMOD_TIMEUNIT_MODORDER), FMOD_ERR_UNSUPPORTED);

    FMOD_CHANNEL *c = e.play(snd);
    EXPECT_EQ(e.position(c, FMOD_TIMEUNIT_PCM), 0u);
    e.mix(8820);  // 0.2 s of output, 4410 source frames
    EXPECT_EQ(e.position(c, FMOD_TIMEUNIT_PCM), 4410u);
    EXPECT_EQ(e.position(c, FMOD_TIMEUNIT_MS), 200u);
    EXPECT_EQ(e.position(c, FMOD_TIMEUNIT_PCMBYTES), 4410u * 4);
    // For a sound without a sentence the sentence units still answer: the subsound is 0 and the
    // sentence time equals the plain time. The BUFFERED flag does not change the value.
    EXPECT_EQ(e.position(c, FMOD_TIMEUNIT_SENTENCE_SUBSOUND), 0u);
    EXPECT_EQ(e.position(c, FMOD_TIMEUNIT_SENTENCE_MS | FMOD_TIMEUNIT_BUFFERED), 200u);

    struct Case { unsigned pos; FMOD_TIMEUNIT unit; unsigned frame; };
    // The expected frames follow from the file's format: 500 ms * 22050 / 1000 = 11025, and 4000
    // bytes / 4 = 1000.
    for (Case k : {Case{500, FMOD_TIMEUNIT_MS, 11025}, Case{123, FMOD_TIMEUNIT_PCM, 123},
                   Case{4000, FMOD_TIMEUNIT_PCMBYTES, 1000}}) {
        ASSERT_EQ(FMOD_Channel_SetPosition(c, k.pos, k.unit), FMOD_OK);
        // The new position must be readable at once, before anything is mixed.
        EXPECT_EQ(e.position(c, FMOD_TIMEUNIT_PCM), k.frame);
        std::vector<float> out = e.mix(2);
        // Only the first output is compared, being the frame the seek landed on: frame 11025 holds
        // 11025 % 1000 + 1 = 26, so 26 / 32768.
        EXPECT_EQ(out[0], (float)(k.frame % 1000 + 1) / 32768.0f) << k.unit;
    }
    // The sound lasts 1000 ms, so 1001 is past its end and is refused, not clamped. Sentence time,
    // readable above, cannot be set.
    EXPECT_EQ(FMOD_Channel_SetPosition(c, 1001, FMOD_TIMEUNIT_MS), FMOD_ERR_INVALID_POSITION);
    EXPECT_EQ(FMOD_Channel_SetPosition(c, 0, FMOD_TIMEUNIT_SENTENCE_MS), FMOD_ERR_INVALID_PARAM);
}

TEST(FmodexMix, PauseHoldsPosition) {
    Engine e;
    std::string dir = temp_dir("pause");
    FMOD_SOUND *snd = e.load(ramp_wav(dir, 1000));
    FMOD_CHANNEL *c = e.play(snd, true);
    FMOD_BOOL p = 0;
    ASSERT_EQ(FMOD_Channel_GetPaused(c, &p), FMOD_OK);
    EXPECT_EQ(p, 1);
    EXPECT_TRUE(e.playing(c));  // paused counts as playing
    // Frame 0 of the ramp is -0.5, so a paused channel that leaked into the mix would be counted.
    EXPECT_EQ(audible_frames(e.mix(100)), 0);
    EXPECT_EQ(e.position(c, FMOD_TIMEUNIT_PCM), 0u);
    ASSERT_EQ(FMOD_Channel_SetPaused(c, 0), FMOD_OK);
    std::vector<float> out = e.mix(100);
    EXPECT_EQ(out[0], ramp_at(0));
    ASSERT_EQ(FMOD_Channel_SetPaused(c, 1), FMOD_OK);
    // These 100 frames pass while the channel is paused. If they moved it, the next sample would
    // be frame 200 instead of frame 100.
    e.mix(100);
    ASSERT_EQ(FMOD_Channel_SetPaused(c, 0), FMOD_OK);
    out = e.mix(1);
    EXPECT_EQ(out[0], ramp_at(100));
}

// A stream has one reading position, so playing it again ends its old channel and starts over; a
// sample has no such limit.
TEST(FmodexMix, StreamMovesToItsNewChannel) {
    Engine e;
    std::string dir = temp_dir("stream");
    FMOD_SOUND *snd = e.load(ramp_wav(dir, 5000), FMOD_CREATESTREAM | FMOD_2D);
    FMOD_CHANNEL *a = e.play(snd);
    // Moves the first channel well into the file, so that a second start which carried on from
    // there would not match ramp_at(0).
    e.mix(1000);
    FMOD_CHANNEL *b = e.play(snd);
    EXPECT_FALSE(e.playing(a));
    std::vector<float> out = e.mix(300);
    for (int i = 0; i < 300; ++i) ASSERT_EQ(out[i * 2], ramp_at(i)) << i;  // from the start, once
    // A sample plays on several channels at once.
    FMOD_SOUND *sample = e.load(ramp_wav(dir, 5000));
    FMOD_CHANNEL *c1 = e.play(sample), *c2 = e.play(sample);
    // The stream's channel is still playing; left alone it would add its own samples to the sum
    // checked below.
    FMOD_Channel_Stop(b);
    out = e.mix(10);
    EXPECT_TRUE(e.playing(c1) && e.playing(c2));
    // Index 2 is the left side of frame 1. Two channels in step add up to 2 * -127/256 =
    // -0.9921875, still within full scale.
    EXPECT_EQ(out[2], 2 * ramp_at(1));
}

TEST(FmodexMix, RawPcmWithReadCallback) {
    Engine e;
    std::string dir = temp_dir("raw");
    std::string p = dir + "/data.bin";
    std::vector<uint8_t> bytes(20000);
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = (uint8_t)(i % 4 == 0 ? 0x00 : i % 4 == 1 ? 0xFF : i % 4 == 2 ? 0x80 : 0x7F);
    write_bytes(p, bytes);

    // Static, because the callback is passed as a plain function pointer: a lambda converts to one
    // only without captures, yet it can use static locals. They are reset below since they outlive
    // a run of the test.
    static int calls;
    static unsigned seen;
    static FMOD_SOUND *who;
    calls = 0;
    seen = 0;
    who = nullptr;
    auto flip = [](FMOD_SOUND *s, void *data, unsigned len) -> FMOD_RESULT {
        ++calls;
        seen += len;
        who = s;
        uint8_t *b = static_cast<uint8_t *>(data);
        // Adding 128 modulo 256 flips the top bit, which turns unsigned 8-bit samples into signed
        // ones in the library's own buffer.
        for (unsigned i = 0; i < len; ++i) b[i] = (uint8_t)(b[i] + 128);
        return FMOD_OK;
    };
    FMOD_CREATESOUNDEXINFO ex;
    std::memset(&ex, 0, sizeof ex);
    static_assert(sizeof ex == 136, "the creation record is 136 bytes");
    ex.cbsize = sizeof ex;
    ex.length = (unsigned)bytes.size();
    ex.numchannels = 1;
    ex.defaultfrequency = 11025;
    ex.format = FMOD_SOUND_FORMAT_PCM8;
    ex.pcmreadcallback = flip;
    FMOD_SOUND *snd = nullptr;
    ASSERT_EQ(FMOD_System_CreateSound(e.sys, p.c_str(), FMOD_OPENRAW | FMOD_LOOP_OFF | FMOD_2D, &ex, &snd), FMOD_OK);
    EXPECT_GT(calls, 0);
    // The callback has seen the whole file by the time creation returns, each byte counted once,
    // in however many calls.
    EXPECT_EQ(seen, bytes.size());
    EXPECT_EQ(who, snd);
    FMOD_SOUND_TYPE type;
    FMOD_SOUND_FORMAT fmt;
    int ch = 0, bits = 0;
    ASSERT_EQ(FMOD_Sound_GetFormat(snd, &type, &fmt, &ch, &bits), FMOD_OK);
    EXPECT_EQ(type, FMOD_SOUND_TYPE_RAW);
    EXPECT_EQ(fmt, FMOD_SOUND_FORMAT_PCM8);
    EXPECT_EQ(ch, 1);
    EXPECT_EQ(bits, 8);
    unsigned len = 0;
    ASSERT_EQ(FMOD_Sound_GetLength(snd, &len, FMOD_TIMEUNIT_PCMBYTES), FMOD_OK);
    EXPECT_EQ(len, 20000u);
    ASSERT_EQ(FMOD_Sound_GetLength(snd, &len, FMOD_TIMEUNIT_MS), FMOD_OK);
    // Rounded down: 20,000,000 / 11025 is 1814.
    EXPECT_EQ(len, 20000u * 1000 / 11025);

    FMOD_CHANNEL *c = e.play(snd);
    // At its default 11025 Hz the channel would spend all four outputs on the first byte; at 44100
    // each output is one byte of the file.
    ASSERT_EQ(FMOD_Channel_SetFrequency(c, 44100.0f), FMOD_OK);
    std::vector<float> out = e.mix(4);
    // File bytes 00 FF 80 7F become 80 7F 00 FF: -128, 127, 0, -1 as signed 8-bit.
    EXPECT_EQ(out[0], -1.0f);
    EXPECT_EQ(out[2], 127 / 128.0f);
    EXPECT_EQ(out[4], 0.0f);
    EXPECT_EQ(out[6], -1 / 128.0f);

    // A callback that fails fails the creation with its result.
    auto refuse = [](FMOD_SOUND *, void *, unsigned) -> FMOD_RESULT { return FMOD_ERR_FILE_BAD; };
    ex.pcmreadcallback = refuse;
    // A non-null start value, so the null check below proves that the failed creation cleared the
    // handle.
    snd = (FMOD_SOUND *)1;
    EXPECT_EQ(FMOD_System_CreateSound(e.sys, p.c_str(), FMOD_OPENRAW, &ex, &snd), FMOD_ERR_FILE_BAD);
    EXPECT_EQ(snd, nullptr);
    // The refusing callback is still set, so this result shows that a missing file is reported
    // before any data reaches the callback.
    EXPECT_EQ(FMOD_System_CreateSound(e.sys, (dir + "/none").c_str(), FMOD_OPENRAW, &ex, &snd),
              FMOD_ERR_FILE_NOTFOUND);
}

namespace {

// A file of `size` zero bytes that takes no room on disk.
std::string sparse_file(const std::string &dir, const char *name, off_t size) {
    std::string p = dir + "/" + name;
    FILE *f = std::fopen(p.c_str(), "wb");
    // Extending an empty file with ftruncate leaves a hole that reads as zeros. EXPECT is used
    // because a gtest ASSERT cannot return from a function with a result.
    EXPECT_TRUE(f && ftruncate(fileno(f), size) == 0);
    if (f) std::fclose(f);
    return p;
}

// The creation record of raw 8-bit mono PCM at 11025 Hz.
FMOD_CREATESOUNDEXINFO raw_pcm8() {
    FMOD_CREATESOUNDEXINFO ex;
    // The zeroed fields matter: length 0 takes the file to its end, fileoffset 0 starts at its
    // beginning, and there is no read callback.
    std::memset(&ex, 0, sizeof ex);
    ex.cbsize = sizeof ex;
    ex.numchannels = 1;
    ex.defaultfrequency = 11025;
    ex.format = FMOD_SOUND_FORMAT_PCM8;
    return ex;
}

}  // namespace

// Raw PCM widened to floats is held to the same cap as decoded sounds, and
// only the part the creation record names is read.
TEST(FmodexMix, RawPcmIsCapped) {
    Engine e;
    std::string dir = temp_dir("rawcap");
    FMOD_CREATESOUNDEXINFO ex = raw_pcm8();
    const off_t over = (64 << 20) + 1;   // one 8-bit sample more than 64 Mi floats
    const std::string big = sparse_file(dir, "big.raw", over);
    FMOD_SOUND *snd = (FMOD_SOUND *)1;
    EXPECT_EQ(FMOD_System_CreateSound(e.sys, big.c_str(), FMOD_OPENRAW, &ex, &snd), FMOD_ERR_MEMORY);
    EXPECT_EQ(snd, nullptr);
    ex.length = 1000;
    // Starts 600 bytes before the end while asking for 1000, so the length is cut to the 600 that
    // exist. The file itself is still over the cap, but the part read is not.
    ex.fileoffset = (unsigned)over - 600;
    ASSERT_EQ(FMOD_System_CreateSound(e.sys, big.c_str(), FMOD_OPENRAW, &ex, &snd), FMOD_OK);
    unsigned len = 0;
    EXPECT_EQ(FMOD_Sound_GetLength(snd, &len, FMOD_TIMEUNIT_PCMBYTES), FMOD_OK);
    EXPECT_EQ(len, 600u);
    EXPECT_EQ(FMOD_Sound_Release(snd), FMOD_OK);
}

// Memory that runs out while a sound is made is an error code, never an
// exception, and the engine carries on.
TEST(FmodexMix, OutOfMemoryIsAnError) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "not in the sanitizer build: AddressSanitizer's operator new ends the program when memory "
                    "runs out instead of throwing, so the engine's handling of the failure cannot be reached";
#elif defined(_WIN32)
    GTEST_SKIP() << "no limit on the data size of one process to set on Windows, so memory cannot be made to run out";
#else
    Engine e;
    std::string dir = temp_dir("rawmem");
    FMOD_CREATESOUNDEXINFO ex = raw_pcm8();
    FMOD_SOUND *snd = (FMOD_SOUND *)1;
    // 40 MiB of samples under the cap, with far less memory left than the
    // floats take.
    const std::string mid = sparse_file(dir, "mid.raw", 40 << 20);
    FILE *st = std::fopen("/proc/self/status", "r");
    char line[256];
    unsigned long kb = 0;
    // VmData is the data size the process has now. If the line cannot be read kb stays 0, and the
    // limit below is then just 64 MiB.
    while (st && std::fgets(line, sizeof line, st))
        if (std::sscanf(line, "VmData: %lu kB", &kb) == 1) break;
    if (st) std::fclose(st);
    struct rlimit old, capped;
    getrlimit(RLIMIT_DATA, &old);
    capped = old;
    // Leaves 64 MiB to grow, while 40 Mi samples need 160 MiB as floats. Only the soft limit is
    // lowered, so the process may raise it again.
    capped.rlim_cur = (rlim_t)kb * 1024 + (64u << 20);
    ASSERT_EQ(setrlimit(RLIMIT_DATA, &capped), 0);
    FMOD_RESULT r = FMOD_System_CreateSound(e.sys, mid.c_str(), FMOD_OPENRAW, &ex, &snd);
    // Restored before any check, so that gtest's own allocations for a failure message do not hit
    // the limit.
    setrlimit(RLIMIT_DATA, &old);
    EXPECT_EQ(r, FMOD_ERR_MEMORY);
    EXPECT_EQ(snd, nullptr);
    // The engine carries on.
    ex.length = 1000;
    EXPECT_EQ(FMOD_System_CreateSound(e.sys, mid.c_str(), FMOD_OPENRAW, &ex, &snd), FMOD_OK);
#endif
}

TEST(FmodexMix, OutputFormatsAndMono) {
    std::string dir = temp_dir("formats");
    std::string p = dir + "/half.wav";
    // The file holds 0.5 on the left and -0.5 on the right.
    write_wav16(p, 44100, 2, {16384, -16384, 16384, -16384});
    struct Case {
        FMOD_SOUND_FORMAT format;
        std::vector<uint8_t> first;  // bytes of the first stereo frame
    };
    // Samples are signed and little-endian: 0.5 is 0x40 in 8 bits and 0x4000 in 16, stored 00 40;
    // -0.5 is 0xC0 and 0xC000.
    const Case cases[] = {
        {FMOD_SOUND_FORMAT_PCM8, {0x40, 0xC0}},
        {FMOD_SOUND_FORMAT_PCM16, {0x00, 0x40, 0x00, 0xC0}},
        {FMOD_SOUND_FORMAT_PCM24, {0x00, 0x00, 0x40, 0x00, 0x00, 0xC0}},
        {FMOD_SOUND_FORMAT_PCM32, {0, 0, 0, 0x40, 0, 0, 0, 0xC0}},
    };
    for (const Case &k : cases) {
        Engine e(44100, k.format);
        e.play(e.load(p));
        // The filler occurs in none of the expected frames, so bytes the mixer leaves unwritten
        // cannot pass. The largest format needs 16 of the 64 bytes for its two frames.
        std::vector<uint8_t> out(64, 0xEE);
        ASSERT_EQ(KVZFMOD_System_MixCapture(e.sys, out.data(), 2), FMOD_OK);
        EXPECT_EQ(std::vector<uint8_t>(out.begin(), out.begin() + k.first.size()), k.first) << k.format;
    }
    // Mono output averages the two sides.
    Engine m(44100, FMOD_SOUND_FORMAT_PCMFLOAT, FMOD_DSP_RESAMPLER_NOINTERP, FMOD_SPEAKERMODE_MONO);
    std::string q = dir + "/lr.wav";
    write_wav16(q, 44100, 2, {16384, 0, 16384, 0});
    FMOD_CHANNEL *c = m.play(m.load(q));
    ASSERT_EQ(FMOD_Channel_SetPan(c, 0.0f), FMOD_OK);
    // With 0.5 on the left and 0 on the right the average is 0.25, where a sum would give 0.5. The
    // count passed to the capture is in frames, so two mono frames fill this array exactly.
    float mono[2] = {9, 9};
    ASSERT_EQ(KVZFMOD_System_MixCapture(m.sys, mono, 2), FMOD_OK);
    EXPECT_EQ(mono[0], 0.25f);
    EXPECT_EQ(mono[1], 0.25f);
}
