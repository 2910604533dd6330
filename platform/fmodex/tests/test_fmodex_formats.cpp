// Decoding the files the tests write: libsndfile formats, a tracker module
// written byte by byte, a MIDI file and a BIN/CUE image standing for a drive.
#include "fixture_midi.h"
#include "fmx_fixtures.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <sys/stat.h>
#ifdef _WIN32
#include <windows.h>
#endif

using namespace fmxtest;

namespace {

double rms(const std::vector<float> &out, size_t from_frame, size_t to_frame, int side = 0) {
    double s = 0;
    for (size_t i = from_frame; i < to_frame; ++i) s += (double)out[i * 2 + side] * out[i * 2 + side];
    return std::sqrt(s / (double)(to_frame - from_frame));
}

std::vector<float> sine(int frames, float amp) {
    std::vector<float> s((size_t)frames);
    for (int i = 0; i < frames; ++i) s[i] = amp * (float)std::sin(2 * M_PI * 440.0 * i / 44100.0);
    return s;
}

#ifdef _WIN32
// The folder of the engine's library, with its separator.
std::string engine_folder() {
    char path[MAX_PATH] = {};
    HMODULE lib = GetModuleHandleA("libkvzfmodex.dll");
    DWORD n = lib ? GetModuleFileNameA(lib, path, MAX_PATH) : 0;
    std::string p(path, n);
    size_t cut = p.find_last_of("\\/");
    return cut == std::string::npos ? "" : p.substr(0, cut + 1);
}
#endif

// Whether the engine finds a SoundFont, where it looks for one.
bool soundfont_present() {
    struct stat st;
    const char *env = std::getenv("KVZ_FMODEX_SOUNDFONT");
#ifdef _WIN32
    std::string dir = engine_folder(), a = dir + "FluidR3_GM.sf2", b = dir + "default-GM.sf2";
    for (const char *p : {env, a.c_str(), b.c_str()})
#else
    for (const char *p : {env, "/usr/share/sounds/sf2/FluidR3_GM.sf2", "/usr/share/sounds/sf2/default-GM.sf2"})
#endif
        if (p && *p && stat(p, &st) == 0) return true;
    return false;
}

}  // namespace

TEST(FmodexFormats, LibsndfileFilesAsSamplesAndStreams) {
    struct Case {
        const char *file;
        int sf_format;
        FMOD_SOUND_TYPE type;
        FMOD_SOUND_FORMAT format;
        bool lossy;
    };
    const Case cases[] = {
        {"a.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_24, FMOD_SOUND_TYPE_WAV, FMOD_SOUND_FORMAT_PCM24, false},
        {"a.aiff", SF_FORMAT_AIFF | SF_FORMAT_PCM_16, FMOD_SOUND_TYPE_AIFF, FMOD_SOUND_FORMAT_PCM16, false},
        {"a.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, FMOD_SOUND_TYPE_FLAC, FMOD_SOUND_FORMAT_PCM16, false},
        {"a.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, FMOD_SOUND_TYPE_OGGVORBIS, FMOD_SOUND_FORMAT_PCM16, true},
        {"a.mp3", SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III, FMOD_SOUND_TYPE_MPEG, FMOD_SOUND_FORMAT_PCM16, true},
    };
    std::string dir = temp_dir("sndfile");
    for (const Case &k : cases) {
        SCOPED_TRACE(k.file);
        std::string p = dir + "/" + k.file;
        if (!write_sndfile(p, k.sf_format, 44100, 1, sine(44100, 0.5f))) {
            ADD_FAILURE() << "libsndfile cannot write " << k.file;
            continue;
        }
        Engine e;
        for (FMOD_MODE mode : {FMOD_LOOP_OFF | FMOD_2D, FMOD_CREATESTREAM | FMOD_LOOP_OFF | FMOD_2D}) {
            FMOD_SOUND *snd = e.load(p, mode);
            ASSERT_NE(snd, nullptr);
            FMOD_SOUND_TYPE type;
            FMOD_SOUND_FORMAT format;
            int ch = 0;
            ASSERT_EQ(FMOD_Sound_GetFormat(snd, &type, &format, &ch, nullptr), FMOD_OK);
            EXPECT_EQ(type, k.type);
            EXPECT_EQ(format, k.format);
            EXPECT_EQ(ch, 1);
            float freq = 0, vol = 0;
            ASSERT_EQ(FMOD_Sound_GetDefaults(snd, &freq, &vol, nullptr, nullptr), FMOD_OK);
            EXPECT_EQ(freq, 44100.0f);
            EXPECT_EQ(vol, 1.0f);
            unsigned ms = 0;
            ASSERT_EQ(FMOD_Sound_GetLength(snd, &ms, FMOD_TIMEUNIT_MS), FMOD_OK);
            if (k.lossy) EXPECT_NEAR(ms, 1000.0, 80.0);
            else EXPECT_EQ(ms, 1000u);
            char name[64];
            ASSERT_EQ(FMOD_Sound_GetName(snd, name, sizeof name), FMOD_OK);
            EXPECT_STREQ(name, k.file);
            FMOD_CHANNEL *c = e.play(snd);
            std::vector<float> out = e.mix(44100 + 8000);
            EXPECT_NEAR(rms(out, 4410, 39690), 0.5 / std::sqrt(2.0), 0.03);
            EXPECT_FALSE(e.playing(c));
        }
        // Identification only: the type is known, nothing plays.
        FMOD_SOUND *probe = e.load(p, FMOD_OPENONLY);
        FMOD_SOUND_TYPE type;
        ASSERT_EQ(FMOD_Sound_GetFormat(probe, &type, nullptr, nullptr, nullptr), FMOD_OK);
        EXPECT_EQ(type, k.type);
        FMOD_CHANNEL *c = nullptr;
        EXPECT_EQ(FMOD_System_PlaySound(e.sys, FMOD_CHANNEL_FREE, probe, 0, &c), FMOD_ERR_BADCOMMAND);
        EXPECT_EQ(FMOD_Sound_Release(probe), FMOD_OK);
    }
}

TEST(FmodexFormats, TrackerModuleOrdersRowsAndChannels) {
    std::string dir = temp_dir("module");
    std::string p = dir + "/song.mod";
    write_mod(p, {0, 1, 0}, 2);
    Engine e;
    FMOD_SOUND *snd = e.load(p, FMOD_CREATESTREAM | FMOD_LOOP_OFF | FMOD_2D | FMOD_ACCURATETIME);
    ASSERT_NE(snd, nullptr);
    FMOD_SOUND_TYPE type;
    ASSERT_EQ(FMOD_Sound_GetFormat(snd, &type, nullptr, nullptr, nullptr), FMOD_OK);
    EXPECT_EQ(type, FMOD_SOUND_TYPE_MOD);
    char name[64];
    ASSERT_EQ(FMOD_Sound_GetName(snd, name, sizeof name), FMOD_OK);
    EXPECT_STREQ(name, "kvz test module");
    int n = 0;
    ASSERT_EQ(FMOD_Sound_GetMusicNumChannels(snd, &n), FMOD_OK);
    EXPECT_EQ(n, 4);
    unsigned v = 0;
    ASSERT_EQ(FMOD_Sound_GetLength(snd, &v, FMOD_TIMEUNIT_MODORDER), FMOD_OK);
    EXPECT_EQ(v, 3u);
    ASSERT_EQ(FMOD_Sound_GetLength(snd, &v, FMOD_TIMEUNIT_MODPATTERN), FMOD_OK);
    EXPECT_EQ(v, 2u);
    ASSERT_EQ(FMOD_Sound_GetLength(snd, &v, FMOD_TIMEUNIT_MODROW), FMOD_OK);
    EXPECT_EQ(v, 64u);
    ASSERT_EQ(FMOD_Sound_GetLength(snd, &v, FMOD_TIMEUNIT_MS), FMOD_OK);
    EXPECT_NEAR(v, 3840.0, 30.0);  // 3 orders x 64 rows x 20 ms
    float cv = 0;
    ASSERT_EQ(FMOD_Sound_GetMusicChannelVolume(snd, 0, &cv), FMOD_OK);
    EXPECT_EQ(cv, 1.0f);
    EXPECT_EQ(FMOD_Sound_GetMusicChannelVolume(snd, 4, &cv), FMOD_ERR_INVALID_PARAM);

    FMOD_CHANNEL *c = e.play(snd);
    std::vector<float> out = e.mix(44100 * 13 / 10);  // 1.3 s: order 1, second row or so
    EXPECT_GT(rms(out, 0, out.size() / 2), 0.01);
    EXPECT_EQ(e.position(c, FMOD_TIMEUNIT_MODORDER), 1u);
    EXPECT_EQ(e.position(c, FMOD_TIMEUNIT_MODPATTERN | FMOD_TIMEUNIT_BUFFERED), 1u);
    EXPECT_LT(e.position(c, FMOD_TIMEUNIT_MODROW), 4u);
    ASSERT_EQ(FMOD_Channel_SetPosition(c, 2, FMOD_TIMEUNIT_MODORDER), FMOD_OK);
    e.mix(441);
    EXPECT_EQ(e.position(c, FMOD_TIMEUNIT_MODORDER), 2u);
    EXPECT_EQ(e.position(c, FMOD_TIMEUNIT_MODPATTERN), 0u);
    EXPECT_NEAR(e.position(c, FMOD_TIMEUNIT_MS), 2560.0 + 10, 15.0);
    EXPECT_EQ(FMOD_Channel_SetPosition(c, 3, FMOD_TIMEUNIT_MODORDER), FMOD_ERR_INVALID_POSITION);

    // Silencing the only music channel with notes silences the song.
    ASSERT_EQ(FMOD_Sound_SetMusicChannelVolume(snd, 0, 0.0f), FMOD_OK);
    ASSERT_EQ(FMOD_Sound_GetMusicChannelVolume(snd, 0, &cv), FMOD_OK);
    EXPECT_EQ(cv, 0.0f);
    out = e.mix(4410);
    EXPECT_LT(rms(out, 1000, 4410), 1e-3);
    ASSERT_EQ(FMOD_Sound_SetMusicChannelVolume(snd, 0, 1.0f), FMOD_OK);
    out = e.mix(4410);
    EXPECT_GT(rms(out, 1000, 4410), 0.01);
    e.mix(44100 * 2);
    EXPECT_FALSE(e.playing(c));

    // Looped once more, the song plays twice through.
    ASSERT_EQ(FMOD_Sound_SetMode(snd, FMOD_LOOP_NORMAL), FMOD_OK);
    ASSERT_EQ(FMOD_Sound_SetLoopCount(snd, 1), FMOD_OK);
    c = e.play(snd);
    e.mix(44100 * 5);
    EXPECT_TRUE(e.playing(c));
    EXPECT_EQ(e.position(c, FMOD_TIMEUNIT_MODORDER), 0u);
    e.mix(44100 * 3);
    EXPECT_FALSE(e.playing(c));
}

TEST(FmodexFormats, MidiFile) {
    std::string dir = temp_dir("midi");
    std::string p = dir + "/tune.mid";
    write_midi(p, 2);  // two quarters at 120 bpm: one second
    Engine e;
#if !KVZFMX_MIDI
    // A build without MIDI takes the file for one of an unknown format.
    FMOD_SOUND *none = nullptr;
    EXPECT_EQ(FMOD_System_CreateSound(e.sys, p.c_str(), FMOD_OPENONLY, nullptr, &none), FMOD_ERR_FORMAT);
    EXPECT_EQ(FMOD_System_CreateSound(e.sys, p.c_str(), FMOD_CREATESTREAM, nullptr, &none), FMOD_ERR_FORMAT);
    EXPECT_EQ(none, nullptr);
    return;
#endif
    FMOD_SOUND *probe = e.load(p, FMOD_OPENONLY);
    FMOD_SOUND_TYPE type;
    ASSERT_EQ(FMOD_Sound_GetFormat(probe, &type, nullptr, nullptr, nullptr), FMOD_OK);
    EXPECT_EQ(type, FMOD_SOUND_TYPE_MIDI);
    unsigned ms = 0;
    ASSERT_EQ(FMOD_Sound_GetLength(probe, &ms, FMOD_TIMEUNIT_MS), FMOD_OK);
    EXPECT_EQ(ms, 1000u);
    if (!soundfont_present())
        GTEST_SKIP() << "no SoundFont to play MIDI with: KVZ_FMODEX_SOUNDFONT is unset and "
                        "/usr/share/sounds/sf2 has neither FluidR3_GM.sf2 nor default-GM.sf2 "
                        "(scripts/setup.sh installs them with fluid-soundfont-gm)";
    FMOD_SOUND *snd = e.load(p, FMOD_CREATESTREAM | FMOD_LOOP_OFF | FMOD_2D);
    ASSERT_NE(snd, nullptr);
    int n = 0;
    ASSERT_EQ(FMOD_Sound_GetMusicNumChannels(snd, &n), FMOD_OK);
    EXPECT_EQ(n, 16);
    FMOD_CHANNEL *c = e.play(snd);
    std::vector<float> out = e.mix(22050);
    EXPECT_GT(rms(out, 2000, 22050), 0.005);
    ASSERT_EQ(FMOD_Sound_SetMusicChannelVolume(snd, 0, 0.0f), FMOD_OK);
    out = e.mix(11025);
    EXPECT_LT(rms(out, 4410, 11025), 0.001);
    EXPECT_EQ(e.position(c, FMOD_TIMEUNIT_MS), 750u);
    e.mix(22050);
    EXPECT_FALSE(e.playing(c));
}

// A MIDI file opens only as the synthesiser's reader takes it: what that
// reader refuses, or reads as holding no track, fails as a corrupt file
// does (it would play as silence), and what it reads in its own way (the
// running status of meta and system exclusive events, carried on into the
// next track) is read the same way here, for the length.
TEST(FmodexFormats, MidiFilesOpenAsTheSynthesiserReadsThem) {
    using fixture_midi::Bytes;
    using fixture_midi::event;
    using fixture_midi::file;
    Bytes conductor;
    event(conductor, 0, {0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20});
    event(conductor, 0, {0xFF, 0x2F, 0x00});
    const Bytes tune = fixture_midi::notes(4, false);  // two seconds
    const Bytes three = file({conductor, tune, tune});
    const size_t third = three.size() - (8 + tune.size());
    auto with = [](Bytes b, std::initializer_list<uint8_t> more) {
        b.insert(b.end(), more);
        return b;
    };
    // A track body: a note on, `between`, then a note off 192 ticks (one
    // second) later.
    auto note_around = [](std::initializer_list<uint8_t> between) {
        Bytes t;
        event(t, 0, {0x90, 60, 100});
        t.insert(t.end(), between);
        event(t, 192, {0x80, 60, 0});
        event(t, 0, {0xFF, 0x2F, 0x00});
        return t;
    };
    // A track that leaves a note on, and one that begins with its note off
    // in running status.
    Bytes open_note, closing, tempo0 = {0x00, 0xFF, 0x51, 0x03, 0, 0, 0};
    event(open_note, 0, {0x90, 60, 100});
    event(closing, 192, {60, 0});
    event(closing, 0, {0xFF, 0x2F, 0x00});
    // A second's note, then one more event a second later (the track ends
    // without an end-of-track event).
    auto note_then = [](std::initializer_list<uint8_t> last) {
        Bytes t;
        event(t, 0, {0x90, 60, 100});
        event(t, 192, {0x80, 60, 0});
        event(t, 192, last);
        return t;
    };
    Bytes header7 = file({tune}, 0);
    header7[7] = 7;
    header7.insert(header7.begin() + 14, 0);
    Bytes chunk_first = file({}, 0, 1);
    chunk_first.insert(chunk_first.end(), {'X', 'F', 'I', 'H', 0, 0, 0, 2, 1, 2});
    chunk_first.insert(chunk_first.end(), three.begin() + 14 + 8 + conductor.size(), three.end() - 8 - tune.size());
    std::vector<Bytes> many(128, tune);
    tempo0.insert(tempo0.end(), tune.begin(), tune.end());
    struct Case {
        const char *name;
        Bytes bytes;
        unsigned ms;  // the length, for a file that opens
        FMOD_RESULT expect;
    } cases[] = {
        {"three tracks", three, 2000, FMOD_OK},
        {"three tracks and a chunk after them", with(three, {'X', 'F', 'I', 'H', 0, 0, 0, 1, 9}), 2000, FMOD_OK},
        {"a data byte after a meta event continues it: a text meta event of no bytes",
         file({note_around({0x00, 0xFF, 0x01, 0x00, 0x00, 0x01, 0x00})}, 0), 1000, FMOD_OK},
        {"a data byte after a system exclusive event continues it",
         file({note_around({0x00, 0xF0, 0x01, 0xF7, 0x00, 0x01, 0xF7})}, 0), 1000, FMOD_OK},
        {"the running status carries on into the next track", file({open_note, closing}), 1000,
         FMOD_OK},
        {"a key signature last, which the synthesiser drops", file({note_then({0xFF, 0x59, 0x02, 0, 0})}, 0), 1000,
         FMOD_OK},
        {"a system exclusive event of no bytes last", file({note_then({0xF0, 0x00})}, 0), 1000, FMOD_OK},
        {"a text event last, which it keeps", file({note_then({0xFF, 0x01, 0x01, 'x'})}, 0), 2000, FMOD_OK},
        {"three tracks, cut inside the third track's header", Bytes(three.begin(), three.begin() + third + 5), 0,
         FMOD_ERR_FILE_BAD},
        {"three tracks, cut before the third", Bytes(three.begin(), three.begin() + third), 0, FMOD_ERR_FILE_BAD},
        {"three tracks, cut inside the third", Bytes(three.begin(), three.end() - 2), 0, FMOD_ERR_FILE_BAD},
        {"SMPTE time", file({tune}, 0, -1, 0xE728), 0, FMOD_ERR_FILE_BAD},
        {"a header of seven bytes", header7, 0, FMOD_ERR_FILE_BAD},
        {"no track", file({}, 0), 0, FMOD_ERR_FILE_BAD},
        {"128 tracks", file(many), 0, FMOD_ERR_FILE_BAD},
        {"a chunk before a track", chunk_first, 0, FMOD_ERR_FILE_BAD},
        {"an end of track of one byte", file({note_around({0x00, 0xFF, 0x2F, 0x01, 0x00})}, 0), 0,
         FMOD_ERR_FILE_BAD},
        {"a tempo of 0", file({tempo0}, 0), 0, FMOD_ERR_FILE_BAD},
        {"a tempo of two bytes", file({note_around({0x00, 0xFF, 0x51, 0x02, 0x07, 0xA1})}, 0), 0,
         FMOD_ERR_FILE_BAD},
        {"a time signature of three bytes", file({note_around({0x00, 0xFF, 0x58, 0x03, 4, 2, 24})}, 0), 0,
         FMOD_ERR_FILE_BAD},
        {"an escape (0xF7) event", file({note_around({0x00, 0xF7, 0x01, 0x00})}, 0), 0, FMOD_ERR_FILE_BAD},
        {"a data byte before any status", file({with({0x00, 60, 100}, {0x00, 0xFF, 0x2F, 0x00})}, 0), 0,
         FMOD_ERR_FILE_BAD},
        {"a data byte after a meta event continues it: a length past the track",
         file({note_around({0x00, 0xFF, 0x01, 0x00, 0x00, 0x01, 0x64})}, 0), 0, FMOD_ERR_FILE_BAD},
    };
    std::string dir = temp_dir("midi-reader");
    Engine e;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::string p = dir + "/m.mid";
        write_bytes(p, c.bytes);
        FMOD_SOUND *snd = (FMOD_SOUND *)1;
        FMOD_RESULT expect = KVZFMX_MIDI ? c.expect : FMOD_ERR_FORMAT;
        EXPECT_EQ(FMOD_System_CreateSound(e.sys, p.c_str(), FMOD_OPENONLY, nullptr, &snd), expect);
        if (expect != FMOD_OK) {
            EXPECT_EQ(snd, nullptr);
            EXPECT_EQ(FMOD_System_CreateSound(e.sys, p.c_str(), FMOD_CREATESTREAM, nullptr, &snd), expect);
            continue;
        }
        unsigned ms = 1;
        EXPECT_EQ(FMOD_Sound_GetLength(snd, &ms, FMOD_TIMEUNIT_MS), FMOD_OK);
        EXPECT_EQ(ms, c.ms);
        FMOD_Sound_Release(snd);
    }
}

// A MIDI file that fails for want of a SoundFont the synthesiser reads
// fails as a corrupt file does; the library says why on the standard error,
// once.
TEST(FmodexFormats, NoSoundFontToPlayMidiWithIsSaidOnce) {
    if (!KVZFMX_MIDI) GTEST_SKIP() << "a build without MIDI opens no MIDI file";
    std::string dir = temp_dir("midi-font");
    std::string p = dir + "/tune.mid", font = dir + "/not-a-soundfont.sf2";
    write_midi(p, 2);
    write_bytes(font, std::vector<uint8_t>(64, 'x'));
    const char *env = std::getenv("KVZ_FMODEX_SOUNDFONT");
    const std::string had = env ? env : "";
    setenv("KVZ_FMODEX_SOUNDFONT", font.c_str(), 1);
    Engine e;
    FMOD_SOUND *snd = nullptr;
    testing::internal::CaptureStderr();
    FMOD_RESULT first = FMOD_System_CreateSound(e.sys, p.c_str(), FMOD_CREATESTREAM, nullptr, &snd);
    FMOD_RESULT again = FMOD_System_CreateSound(e.sys, p.c_str(), FMOD_CREATESTREAM, nullptr, &snd);
    std::string said = testing::internal::GetCapturedStderr();
    if (env) setenv("KVZ_FMODEX_SOUNDFONT", had.c_str(), 1);
    else unsetenv("KVZ_FMODEX_SOUNDFONT");
    EXPECT_EQ(first, FMOD_ERR_INTERNAL);
    EXPECT_EQ(again, FMOD_ERR_INTERNAL);
    EXPECT_EQ(snd, nullptr);
    // (Debian's FluidSynth lets its SoundFont library's own complaints out
    // there too.)
    const std::string note = "kvzfmodex: MIDI files do not play: FluidSynth cannot read the SoundFont " + font + "\n";
    size_t at = said.find(note);
    EXPECT_NE(at, std::string::npos) << said;
    EXPECT_EQ(said.find(note, at + 1), std::string::npos) << "said once: " << said;
}

#ifdef _WIN32
// Where KVZ_FMODEX_SOUNDFONT names none, the Windows build plays MIDI with
// the SoundFont beside its library (the module DLLs' folder); with neither,
// a MIDI file still opens for its figures but does not play.  The test
// copies the SoundFont the run names beside the library and removes it.
TEST(FmodexFormats, WindowsSoundFontBesideTheLibrary) {
    const char *env = std::getenv("KVZ_FMODEX_SOUNDFONT");
    if (!(env && *env))
        GTEST_SKIP() << "no SoundFont to copy: the Windows tests name the one the Linux build finds "
                        "(fluid-soundfont-gm's) in KVZ_FMODEX_SOUNDFONT";
    const std::string font = env, dir = engine_folder();
    ASSERT_FALSE(dir.empty());
    const std::string beside = dir + "FluidR3_GM.sf2";
    std::string p = temp_dir("midi-beside") + "/tune.mid";
    write_midi(p, 2);
    auto render = [&](FMOD_RESULT *r) {
        Engine e;
        FMOD_SOUND *snd = nullptr;
        std::vector<float> out;
        *r = FMOD_System_CreateSound(e.sys, p.c_str(), FMOD_CREATESTREAM | FMOD_LOOP_OFF | FMOD_2D, nullptr, &snd);
        if (*r == FMOD_OK) {
            e.play(snd);
            out = e.mix(22050);
        } else {
            EXPECT_EQ(snd, nullptr);
        }
        return out;
    };
    FMOD_RESULT r;
    std::vector<float> named = render(&r);
    ASSERT_EQ(r, FMOD_OK);

    DeleteFileA(beside.c_str());  // left by a run cut short
    unsetenv("KVZ_FMODEX_SOUNDFONT");
    {
        Engine e;
        FMOD_SOUND *probe = e.load(p, FMOD_OPENONLY);
        unsigned ms = 0;
        ASSERT_EQ(FMOD_Sound_GetLength(probe, &ms, FMOD_TIMEUNIT_MS), FMOD_OK);
        EXPECT_EQ(ms, 1000u);
    }
    testing::internal::CaptureStderr();
    render(&r);
    render(&r);
    std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(r, FMOD_ERR_INTERNAL) << "with no SoundFont anywhere";
    EXPECT_EQ(said, "kvzfmodex: MIDI files do not play: no SoundFont found; looked for KVZ_FMODEX_SOUNDFONT (not set), " +
                        dir + "FluidR3_GM.sf2, " + dir + "default-GM.sf2\n")
        << "said once, naming where it looked";

    ASSERT_TRUE(CopyFileA(font.c_str(), beside.c_str(), FALSE)) << font << " to " << beside;
    std::vector<float> found = render(&r);
    DeleteFileA(beside.c_str());
    setenv("KVZ_FMODEX_SOUNDFONT", font.c_str(), 1);
    ASSERT_EQ(r, FMOD_OK);
    EXPECT_GT(rms(found, 2000, 22050), 0.005);
    EXPECT_TRUE(found == named) << "the same SoundFont, found beside the library, plays the same samples";
}
#endif

TEST(FmodexFormats, DiscImageTracksAndSentences) {
    std::string dir = temp_dir("disc");
    std::string cue = write_disc(dir, {75, 150, 75});  // 1 s, 2 s, 1 s
    setenv("KVZ_FMODEX_CDROM", cue.c_str(), 1);
    Engine e;
    int drives = 0;
    ASSERT_EQ(FMOD_System_GetNumCDROMDrives(e.sys, &drives), FMOD_OK);
    EXPECT_EQ(drives, 1);
    char drive[257] = {};
    ASSERT_EQ(FMOD_System_GetCDROMDriveName(e.sys, 0, drive, 257, nullptr, 0, nullptr, 0), FMOD_OK);
    EXPECT_EQ(std::string(drive), cue);
    unsetenv("KVZ_FMODEX_CDROM");

    FMOD_SOUND *cd = e.load(drive, FMOD_CREATESTREAM | FMOD_SOFTWARE | FMOD_2D);
    ASSERT_NE(cd, nullptr);
    FMOD_SOUND_TYPE type;
    ASSERT_EQ(FMOD_Sound_GetFormat(cd, &type, nullptr, nullptr, nullptr), FMOD_OK);
    EXPECT_EQ(type, FMOD_SOUND_TYPE_CDDA);
    int tracks = 0;
    ASSERT_EQ(FMOD_Sound_GetNumSubSounds(cd, &tracks), FMOD_OK);
    ASSERT_EQ(tracks, 3);
    unsigned ms = 0;
    ASSERT_EQ(FMOD_Sound_GetLength(cd, &ms, FMOD_TIMEUNIT_MS), FMOD_OK);
    EXPECT_EQ(ms, 4000u);
    const unsigned expect_ms[] = {1000, 2000, 1000};
    for (int i = 0; i < 3; ++i) {
        FMOD_SOUND *t = nullptr;
        ASSERT_EQ(FMOD_Sound_GetSubSound(cd, i, &t), FMOD_OK);
        ASSERT_EQ(FMOD_Sound_GetLength(t, &ms, FMOD_TIMEUNIT_MS), FMOD_OK);
        EXPECT_EQ(ms, expect_ms[i]);
        char name[16];
        ASSERT_EQ(FMOD_Sound_GetName(t, name, sizeof name), FMOD_OK);
        EXPECT_EQ(std::string(name), "Track 0" + std::to_string(i + 1));
        EXPECT_EQ(FMOD_Sound_Release(t), FMOD_ERR_SUBSOUNDS);
    }
    FMOD_SOUND *t = nullptr;
    EXPECT_EQ(FMOD_Sound_GetSubSound(cd, 3, &t), FMOD_ERR_INVALID_PARAM);
    int bad[] = {1, 3};
    EXPECT_EQ(FMOD_Sound_SetSubSoundSentence(cd, bad, 2), FMOD_ERR_INVALID_PARAM);

    // Tracks 2 and 3, once: the track markers follow the play list.
    int list[] = {0, 1, 2};
    ASSERT_EQ(FMOD_Sound_SetSubSoundSentence(cd, &list[1], 2), FMOD_OK);
    ASSERT_EQ(FMOD_Sound_GetLength(cd, &ms, FMOD_TIMEUNIT_MS), FMOD_OK);
    EXPECT_EQ(ms, 3000u);
    FMOD_CHANNEL *c = e.play(cd);
    std::vector<float> out = e.mix(4410);
    EXPECT_EQ(out[0], 2000 / 32768.0f);
    EXPECT_EQ(out[1], -2000 / 32768.0f);
    EXPECT_EQ(e.position(c, FMOD_TIMEUNIT_SENTENCE_SUBSOUND | FMOD_TIMEUNIT_BUFFERED), 0u);
    out = e.mix(44100 * 2);
    EXPECT_EQ(out.back() * 32768.0f, -3000.0f);
    EXPECT_EQ(e.position(c, FMOD_TIMEUNIT_SENTENCE_SUBSOUND | FMOD_TIMEUNIT_BUFFERED), 1u);
    EXPECT_EQ(e.position(c, FMOD_TIMEUNIT_SENTENCE_MS), 100u);
    ASSERT_EQ(FMOD_Channel_SetPosition(c, 2500, FMOD_TIMEUNIT_MS), FMOD_OK);
    EXPECT_EQ(e.position(c, FMOD_TIMEUNIT_SENTENCE_MS), 500u);
    e.mix(44100);
    EXPECT_FALSE(e.playing(c));

    // Track 3 alone, looped.
    ASSERT_EQ(FMOD_Sound_SetSubSoundSentence(cd, &list[2], 1), FMOD_OK);
    ASSERT_EQ(FMOD_Sound_SetMode(cd, FMOD_LOOP_NORMAL), FMOD_OK);
    c = e.play(cd);
    out = e.mix(44100 * 5 / 2);
    EXPECT_TRUE(e.playing(c));
    EXPECT_EQ(out.back() * 32768.0f, -3000.0f);
    EXPECT_EQ(e.position(c, FMOD_TIMEUNIT_SENTENCE_MS), 500u);
    ASSERT_EQ(FMOD_Sound_Release(cd), FMOD_OK);
    EXPECT_FALSE(e.playing(c));

    // An image whose data file is missing cannot be read.
    std::remove((dir + "/disc.bin").c_str());
    FMOD_SOUND *none = (FMOD_SOUND *)1;
    EXPECT_EQ(FMOD_System_CreateSound(e.sys, cue.c_str(), FMOD_CREATESTREAM, nullptr, &none), FMOD_ERR_CDDA);
    EXPECT_EQ(none, nullptr);
}

// Every prefix-cut of each kind of file is either opened or refused; none
// makes a decoder read past the bytes it was given (checked under ASan).
TEST(FmodexFormats, TruncatedFilesAreSafe) {
    std::string dir = temp_dir("truncated");
    std::vector<std::string> sources;
    write_mod(dir + "/m.mod", {0, 1}, 2);
    write_midi(dir + "/m.mid", 3);
    write_wav16(dir + "/m.wav", 8000, 1, std::vector<int16_t>(800, 100));
    sources = {dir + "/m.mod", dir + "/m.mid", dir + "/m.wav"};
    if (write_sndfile(dir + "/m.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, 8000, 1, sine(8000, 0.3f)))
        sources.push_back(dir + "/m.ogg");
    if (write_sndfile(dir + "/m.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 8000, 1, sine(8000, 0.3f)))
        sources.push_back(dir + "/m.flac");
    Engine e;
    for (const std::string &src : sources) {
        FILE *f = std::fopen(src.c_str(), "rb");
        ASSERT_NE(f, nullptr);
        std::vector<uint8_t> all;
        int ch;
        while ((ch = std::fgetc(f)) != EOF) all.push_back((uint8_t)ch);
        std::fclose(f);
        for (size_t cut : {(size_t)4, (size_t)13, (size_t)45, (size_t)100, all.size() / 3, all.size() / 2,
                           all.size() - 1}) {
            if (cut >= all.size()) continue;
            std::string p = src + ".cut";
            write_bytes(p, std::vector<uint8_t>(all.begin(), all.begin() + cut));
            for (FMOD_MODE mode : {FMOD_2D, FMOD_CREATESTREAM | FMOD_2D}) {
                FMOD_SOUND *s = nullptr;
                FMOD_RESULT r = FMOD_System_CreateSound(e.sys, p.c_str(), mode, nullptr, &s);
                EXPECT_NE(r, FMOD_ERR_FILE_NOTFOUND) << src << " " << cut;
                if (r == FMOD_OK) {
                    e.play(s);
                    e.mix(20000);
                    EXPECT_EQ(FMOD_Sound_Release(s), FMOD_OK);
                } else {
                    EXPECT_EQ(s, nullptr);
                }
            }
        }
    }
}

// The decoded samples of every format this build plays, against another
// build's (the Windows build's against the Linux build's, run by the test
// script): with KVZ_FMODEX_DECODED_OUT set, the fixture files and their
// decoded mixes go to that folder; with KVZ_FMODEX_DECODED_REF set, the
// files found there are decoded and compared with the mixes beside them:
// PCM files and tracker modules bit for bit, the lossy formats within one
// unit of 16-bit output.  MIDI is synthesised by FluidSynth 2.3 (Debian
// bookworm's package) on Linux and 2.4 (trixie's, built here) on Windows,
// which do not give the same samples: with the same SoundFont, 2.4 renders
// the fixture's piano a steady 1.4 % louder in energy (0.7 % in amplitude),
// and up to 7 % in a 10 ms block as a note dies away, with the same
// waveform otherwise (a correlation of 0.9995).  So the two mixes are held
// to the same sounding length, a correlation of at least 0.999 (the same
// notes at the same moments), energies within 3 % over the whole mix and
// within 10 % in each 10 ms block that sounds; the song's figures (music
// channels, length, positions and looping) must be equal.
// A format this build lacks must be refused as an unknown one.
TEST(FmodexFormats, DecodedSamplesAgreeAcrossBuilds) {
    const char *out = std::getenv("KVZ_FMODEX_DECODED_OUT");
    const char *ref = std::getenv("KVZ_FMODEX_DECODED_REF");
    if (!(out && *out) && !(ref && *ref)) GTEST_SKIP() << "no folder to write to or compare with";
    enum Kind { Sndfile, Module, Midi };
    enum Match { Exact, OneStep, Energy };
    struct Case {
        const char *file;
        Kind kind;
        int sf_format, channels;
        Match match;
    };
    const Case cases[] = {
        {"pcm16.wav", Sndfile, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2, Exact},
        {"pcm24.wav", Sndfile, SF_FORMAT_WAV | SF_FORMAT_PCM_24, 1, Exact},
        {"float.wav", Sndfile, SF_FORMAT_WAV | SF_FORMAT_FLOAT, 1, Exact},
        {"pcm8.wav", Sndfile, SF_FORMAT_WAV | SF_FORMAT_PCM_U8, 1, Exact},
        {"pcm16.aiff", Sndfile, SF_FORMAT_AIFF | SF_FORMAT_PCM_16, 2, Exact},
        {"pcm16.flac", Sndfile, SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 2, Exact},
        {"vorbis.ogg", Sndfile, SF_FORMAT_OGG | SF_FORMAT_VORBIS, 2, OneStep},
        {"layer3.mp3", Sndfile, SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III, 1, OneStep},
        {"song.mod", Module, 0, 2, Exact},
        {"tune.mid", Midi, 0, 2, Energy},
    };
    const unsigned frames = 44100 * 3 / 2;
    auto decode = [&](const std::string &p, std::vector<float> *mixed) {
        Engine e;
        FMOD_SOUND *snd = nullptr;
        FMOD_RESULT r = FMOD_System_CreateSound(e.sys, p.c_str(), FMOD_LOOP_OFF | FMOD_2D, nullptr, &snd);
        if (r == FMOD_OK) {
            e.play(snd);
            *mixed = e.mix(frames);
        }
        return r;
    };
    // What a song's caller is told: its music channels and length, and the
    // position of a looping stream of it after a stretch, a pause, a seek
    // and a turn past its end, as text.
    auto figures = [&](const std::string &p) {
        Engine e;
        FMOD_SOUND *snd = e.load(p, FMOD_CREATESTREAM | FMOD_LOOP_NORMAL | FMOD_2D);
        if (!snd) return std::string("no stream");
        int n = -1;
        unsigned ms = 0, pcm = 0;
        FMOD_Sound_GetMusicNumChannels(snd, &n);
        FMOD_Sound_GetLength(snd, &ms, FMOD_TIMEUNIT_MS);
        FMOD_Sound_GetLength(snd, &pcm, FMOD_TIMEUNIT_PCM);
        std::string t = std::to_string(n) + " channels, " + std::to_string(ms) + " ms, " + std::to_string(pcm) +
                        " frames; at";
        FMOD_CHANNEL *c = e.play(snd);
        e.mix(11025);
        t += " " + std::to_string(e.position(c, FMOD_TIMEUNIT_MS));
        FMOD_Channel_SetPaused(c, 1);
        e.mix(4410);
        t += " " + std::to_string(e.position(c, FMOD_TIMEUNIT_MS));
        FMOD_Channel_SetPaused(c, 0);
        FMOD_Channel_SetPosition(c, 700, FMOD_TIMEUNIT_MS);
        e.mix(2205);
        t += " " + std::to_string(e.position(c, FMOD_TIMEUNIT_PCM));
        e.mix(44100 * 3 / 4);  // past the end: around again
        t += " " + std::to_string(e.position(c, FMOD_TIMEUNIT_MS)) + (e.playing(c) ? " playing" : " stopped");
        return t;
    };
    if (out && *out) {
        std::string dir = out;
        fixture_files::temp_dir(dir, ".");
        for (const Case &k : cases) {
            SCOPED_TRACE(k.file);
            std::string p = dir + "/" + k.file;
            if (k.kind == Midi && (!KVZFMX_MIDI || !soundfont_present())) continue;
            if (k.kind == Module) {
                write_mod(p, {0, 1, 0}, 2);
            } else if (k.kind == Midi) {
                write_midi(p, 2);
            } else {
                std::vector<float> s = sine(44100, 0.5f), st;
                for (float v : s)
                    for (int c = 0; c < k.channels; ++c) st.push_back(c ? -0.5f * v : v);
                ASSERT_TRUE(write_sndfile(p, k.sf_format, 44100, k.channels, st));
            }
            std::vector<float> mixed;
            ASSERT_EQ(decode(p, &mixed), FMOD_OK);
            FILE *f = std::fopen((p + ".f32").c_str(), "wb");
            ASSERT_NE(f, nullptr);
            std::fwrite(mixed.data(), sizeof(float), mixed.size(), f);
            std::fclose(f);
            if (k.kind == Midi) {
                f = std::fopen((p + ".txt").c_str(), "wb");
                ASSERT_NE(f, nullptr);
                std::string t = figures(p);
                std::fwrite(t.data(), 1, t.size(), f);
                std::fclose(f);
            }
        }
    }
    if (ref && *ref) {
        int compared = 0;
        for (const Case &k : cases) {
            SCOPED_TRACE(k.file);
            std::string p = std::string(ref) + "/" + k.file;
            FILE *f = std::fopen((p + ".f32").c_str(), "rb");
            if (!f) continue;
            std::vector<float> want((size_t)frames * 2);
            size_t got = std::fread(want.data(), sizeof(float), want.size(), f);
            std::fclose(f);
            ASSERT_EQ(got, want.size());
            std::vector<float> mixed;
            FMOD_RESULT r = decode(p, &mixed);
            if (k.kind == Midi && !KVZFMX_MIDI) {
                EXPECT_EQ(r, FMOD_ERR_FORMAT);
                continue;
            }
            ASSERT_EQ(r, FMOD_OK);
            ++compared;
            size_t differ = 0;
            long worst = 0;
            for (size_t i = 0; i < want.size(); ++i) {
                if (std::memcmp(&want[i], &mixed[i], sizeof(float)) != 0) ++differ;
                worst = std::max(worst, std::labs(std::lround(want[i] * 32767.0) - std::lround(mixed[i] * 32767.0)));
            }
            if (k.match == Exact) {
                EXPECT_EQ(differ, 0u) << "of " << want.size() << " samples; worst 16-bit step " << worst;
            } else if (k.match == OneStep) {
                EXPECT_LE(worst, 1) << differ << " of " << want.size() << " samples differ";
            }
            if (k.match == Energy) {
                std::cout << k.file << ": " << differ << " of " << want.size() << " samples differ, worst 16-bit step "
                          << worst << "\n";
                // The sounding length: the last frame either mix has above
                // the floor, and each 10 ms block's energy.
                auto sounding = [](const std::vector<float> &v) {
                    size_t last = 0;
                    for (size_t i = 0; i < v.size(); ++i)
                        if (std::fabs(v[i]) > 1e-4f) last = i / 2 + 1;
                    return last;
                };
                EXPECT_EQ(sounding(mixed), sounding(want));
                EXPECT_GT(sounding(want), (size_t)44100 * 9 / 10);
                double ew = 0, em = 0, cross = 0;
                for (size_t i = 0; i < want.size(); ++i) {
                    ew += (double)want[i] * want[i];
                    em += (double)mixed[i] * mixed[i];
                    cross += (double)want[i] * mixed[i];
                }
                EXPECT_GE(cross / std::sqrt(ew * em), 0.999);
                EXPECT_NEAR(em, ew, 0.03 * ew);
                const size_t block = 441;
                double floor = 0;
                for (float v : want) floor = std::max(floor, (double)v * v * block * 2);
                floor *= 1e-6;  // blocks 60 dB below the loudest sample are near silence either way
                for (size_t b = 0; b + block <= frames; b += block) {
                    double bw = 0, bm = 0;
                    for (size_t i = b * 2; i < (b + block) * 2; ++i) {
                        bw += (double)want[i] * want[i];
                        bm += (double)mixed[i] * mixed[i];
                    }
                    if (bw < floor && bm < floor) continue;
                    EXPECT_NEAR(bm, bw, 0.1 * bw) << "the block at frame " << b;
                }
                f = std::fopen((p + ".txt").c_str(), "rb");
                ASSERT_NE(f, nullptr);
                char text[512] = {};
                size_t n = std::fread(text, 1, sizeof text - 1, f);
                std::fclose(f);
                EXPECT_EQ(figures(p), std::string(text, n));
            }
        }
        EXPECT_GT(compared, 0) << "nothing to compare with in " << ref;
    }
}
