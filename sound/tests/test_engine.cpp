// The engine: start-up checks, re-creation from the script's set-up, the
// group volumes and the pause slot.
#include <cstdlib>

#include "sound_fixture.h"

namespace {

using sndtest::SoundTest;

// Answers in place of the library's own version query with a number one below the 0x44417 the
// module asks for, and reports success, so that the number alone makes the check fail.
FMOD_RESULT wrong_version(FMOD_SYSTEM *, unsigned int *v) {
    *v = 0x44416;
    return FMOD_OK;
}

class WrongVersion : public SoundTest {
    void before_init() override {
        // The cast has to spell the exact signature of wrong_version, because the compiler cannot
        // check it against a function looked up by name.
        auto set = (void (*)(FMOD_RESULT (*)(FMOD_SYSTEM *, unsigned int *)))seam("KVZ_mod_sound_TestSetVersionQuery");
        // A failed ASSERT returns from before_init, so set is not called through a null pointer.
        ASSERT_NE(set, nullptr);
        set(wrong_version);
    }
};

TEST_F(WrongVersion, StartUpIsRefusedWithTheVersionsFound) {
    // This has to be an ASSERT, as the next lines index the first entry.
    ASSERT_EQ(host.fatals.size(), 1u);
    EXPECT_EQ(host.fatals[0].level, 2);
    // Both versions are printed as bare hexadecimal digits, so 0x44416 reads as 44416. The text is
    // compared whole, double spaces included.
    EXPECT_EQ(host.fatals[0].text,
              "Broken FMOD Ex Library (Dynamic Link Library)\n\n Current  Version: 44416\n Request Version: 44417");
}

class EmulatedDriver : public SoundTest {
    void before_init() override { setenv("KVZ_FMODEX_EMULATED", "1", 1); }
};

// The variable is set before the module starts, since the driver's figures are read at start-up.
// The buffer of 1024 is the same as without emulation; the latency of 10, against 4 in the default
// test, is what shows that the emulated driver was used.
TEST_F(EmulatedDriver, MixingBufferIsSetFromTheDriverAndShownToTheScript) {
    EXPECT_TRUE(host.fatals.empty());
    EXPECT_EQ(as_field("mixerbuffer"), 1024);
    EXPECT_EQ(as_field("mixerlatency"), 10);
}

using Engine = SoundTest;

TEST_F(Engine, StartsWithTheDeclaredDefaults) {
    EXPECT_TRUE(host.fatals.empty());
    EXPECT_EQ(ci("audiolib_get_soundchannels()"), 64);
    EXPECT_EQ(ci("audiolib_get_songchannels()"), 1);
    EXPECT_EQ(ci("audiolib_get_cdchannels()"), 1);
    // The mixer needs a voice for each channel of the three kinds: 64 + 1 + 1 = 66.
    EXPECT_EQ(ci("audiolib_get_softwarechannels()"), 66);
    EXPECT_EQ(ci("audiolib_get_numdrivers()"), 2);
    EXPECT_EQ(as_field("mixerbuffer"), 1024);
    EXPECT_EQ(as_field("mixerlatency"), 4);
}

// An answer of 0 means that the engine was left alone. A re-creation would have stopped the
// channel, so the test also checks that it still plays and is heard.
TEST_F(Engine, ResetWithNothingChangedKeepsPlaying) {
    int s = ci("sound_load(S)", {wav("a.wav")});
    int ch = ci("sound_play(I)", {s});
    EXPECT_EQ(ci("reset_sound()"), 0);
    EXPECT_EQ(ci("audio_refresh_setup()"), 0);
    EXPECT_EQ(ci("audio_refresh_setup(I)", {0}), 0);
    EXPECT_EQ(ci("soundchannel_is_playing(I)", {ch}), 1);
    EXPECT_GT(peak_left(256), 15000);
}

// Each field gets a value outside its range, and the reset writes the clamped value back where the
// script can read it. The answer is still 1, because the clamped values differ from those in use,
// such as 256 sound channels against 64.
TEST_F(Engine, ResetClampsTheScriptSetup) {
    as_field("sound_channels") = 300;
    as_field("song_channels") = -3;
    as_field("cd_channels") = 99;
    as_field("driver") = 7;
    as_field("mixerbuffer") = 1;
    as_field("rate") = 500000;
    setup_field("bits") = 99;
    EXPECT_EQ(ci("reset_sound()"), 1);
    EXPECT_EQ(as_field("sound_channels"), 256);
    EXPECT_EQ(as_field("song_channels"), 0);
    EXPECT_EQ(as_field("cd_channels"), 24);
    // Two drivers are present, so 1 is the highest index.
    EXPECT_EQ(as_field("driver"), 1);
    EXPECT_EQ(as_field("mixerbuffer"), 64);
    EXPECT_EQ(as_field("rate"), 192000);
    EXPECT_EQ(setup_field("bits"), 33);
    EXPECT_EQ(ci("audiolib_get_soundchannels()"), 256);
    EXPECT_EQ(ci("audiolib_get_songchannels()"), 0);
}

TEST_F(Engine, RecreationKeepsSoundIdsAndSettings) {
    int a = ci("sound_load(S)", {wav("a.wav")});
    int b = ci("sound_load(S,I)", {wav("b.wav", 44100, 8000), 1});
    EXPECT_EQ(ci("sound_set_volume(I,I,I)", {b, 100, 0}), 1);
    EXPECT_EQ(ci("sound_set_pan(I,I,I)", {b, 0, 0}), 1);
    ci("sound_play(I)", {a});
    // The pointer is kept across the reset to read the script's own array afterwards, so a
    // re-creation must clear its entries in place.
    int32_t *flags = &host.global_int("channel");
    flags[140] = 7;  // beyond the entries a re-creation clears
    // Some set-up field has to change here, or reset_sound would answer 0 and re-create nothing.
    as_field("mixer") = 3;
    EXPECT_EQ(ci("reset_sound()"), 1);
    EXPECT_EQ(flags[0], 0);
    EXPECT_EQ(flags[140], 7);
    EXPECT_EQ(ci("audiolib_get_soundsplaying()"), 0);
    EXPECT_EQ(ci("soundchannel_is_playing(I)", {0}), 0);
    EXPECT_EQ(ci("audiolib_get_soundsloaded()"), 2);
    EXPECT_EQ(ci("sound_get_volume(I)", {b}), 100);
    EXPECT_EQ(ci("sound_get_pan(I)", {b}), 0);
    EXPECT_EQ(ci("sound_get_loop(I)", {b}), 1);
    // The length can be read again because the sound itself was loaded anew under its old id.
    EXPECT_EQ(ci("sound_get_lengthms(I)", {a}), 1000);
    int ch = ci("sound_play(I)", {b});
    EXPECT_GE(ch, 0);
    EXPECT_EQ(ci("soundchannel_get_volume(I)", {ch}), 100);
}

TEST_F(Engine, OldSetupRateRestartsTheEngineUnlessTheNewFieldChanged) {
    // A 0.1 s sound lasts as many output frames as a tenth of the output rate.
    std::string path = wav("tenth.wav", 4410);
    // The file's 4410 frames last 2205 output frames at 22050 Hz, so the sound outlives the first
    // mix of 1200 and ends within the second, at 2400. At 44100 Hz it would last 4410 frames and
    // still be playing.
    int s = ci("sound_load(S)", {path});
    setup_field("rate") = 22050;
    EXPECT_EQ(ci("reset_sound()"), 1);
    int ch = ci("sound_play(I)", {s});
    mix(1200);
    // Mixing alone does not free a channel; the module notices the end in its next frame.
    host.frame();
    EXPECT_EQ(ci("soundchannel_is_playing(I)", {ch}), 1);
    mix(1200);
    host.frame();
    EXPECT_EQ(ci("soundchannel_is_playing(I)", {ch}), 0);

    // Both rates change at once and the new field wins: at 11025 Hz the sound lasts about 1103
    // frames and ends within one mix, while at 44100 Hz it would play on.
    setup_field("rate") = 44100;
    as_field("rate") = 11025;
    EXPECT_EQ(ci("reset_sound()"), 1);
    ch = ci("sound_play(I)", {s});
    mix(1200);
    host.frame();
    EXPECT_EQ(ci("soundchannel_is_playing(I)", {ch}), 0);
}

TEST_F(Engine, GroupVolumesFollowBothSetupStructures) {
    int s = ci("sound_load(S)", {wav("a.wav", 44100, 16000)});
    ci("sound_play(I)", {s});
    EXPECT_EQ(ci("set_volume()"), 0);
    setup_field("sound_fx") = 8;  // 8 x 17 = 136 of 256
    EXPECT_EQ(ci("set_volume()"), 1);
    EXPECT_NEAR(peak_left(256), 16000 * 136 / 256, 40);
    // The master halves the group's level: 16000 x 136 / 256 = 8500, then 4250.
    as_field("master_volume") = 128;
    EXPECT_EQ(ci("audio_refresh_setup(I)", {1}), 1);
    EXPECT_NEAR(peak_left(256), 16000 * 136 / 256 / 2, 40);
    setup_field("sound_fx") = 15;  // 15 is the full level
    // The changed old field replaces the 128 set above instead of multiplying with it: 10 x 17 =
    // 170, so the peak is 10625.
    setup_field("master") = 10;
    EXPECT_EQ(ci("set_volume()"), 1);
    EXPECT_NEAR(peak_left(256), 16000 * 170 / 256, 40);
    setup_field("master") = 15;
    EXPECT_EQ(ci("set_volume()"), 1);
    EXPECT_NEAR(peak_left(256), 16000, 40);
    as_field("cdaudio_volume") = 999;  // clamped to what it was: nothing to apply
    EXPECT_EQ(ci("set_volume()"), 0);
    EXPECT_EQ(as_field("cdaudio_volume"), 256);
}

TEST_F(Engine, RefreshRefusesUnknownParts) {
    // The parts that exist are 0, the engine's set-up, and 1, the volumes.
    for (int what : {2, -1, 0x7fffffff}) EXPECT_EQ(ci("audio_refresh_setup(I)", {what}), KVZ_FAIL) << what;
}

TEST_F(Engine, DeviceSoundPausesEverything) {
    int s = ci("sound_load(S)", {wav("a.wav")});
    int ch = ci("sound_play(I)", {s});
    auto *dev = (__KVZDeviceSound__ *)host.runtime()->deviceSound;
    ASSERT_NE(dev, nullptr);
    EXPECT_EQ(dev->KVZSI_PauseSystem(1), 0);
    EXPECT_EQ(peak_left(256), 0);
    EXPECT_EQ(ci("soundchannel_is_paused(I)", {ch}), 0);  // the channel's own state is untouched
    EXPECT_EQ(dev->KVZSI_PauseSystem(0), 0);
    EXPECT_GT(peak_left(256), 15000);
}

}  // namespace
