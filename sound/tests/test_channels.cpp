// Sound channels: fades on the module's clock, the one volume scale,
// mute, pause and stop over every channel, positions and the end of a
// sound.
#include "sound_fixture.h"

namespace {

using sndtest::SoundTest;

class Channels : public SoundTest {
  protected:
    int looping = -1;
    void SetUp() override {
        SoundTest::SetUp();
        looping = ci("sound_load(S,I)", {wav("loop.wav", 44100, 16000), 1});
        ASSERT_GE(looping, 0);
    }
    // Moves the clock and runs one frame.
    void step(double ms) {
        advance(ms);
        host.frame();
    }
    int level() { return peak_left(128); }
};

TEST_F(Channels, FadeOutAndInFollowTheClockNotTheFrames) {
    int ch = ci("sound_play(I)", {looping});
    EXPECT_EQ(ci("soundchannel_fade_out(I)", {ch}), 1);
    step(1000);
    EXPECT_EQ(ci("soundchannel_is_fading(I)", {ch}), 1);
    EXPECT_NEAR(level(), 12000, 30);
    for (int i = 0; i < 10; i++) step(0);  // frames without time change nothing
    EXPECT_NEAR(level(), 12000, 30);
    step(3000);
    EXPECT_EQ(level(), 0);
    step(16);  // the fade notices its end
    EXPECT_EQ(ci("soundchannel_is_fading(I)", {ch}), 0);
    EXPECT_EQ(ci("soundchannel_is_playing(I)", {ch}), 1);

    EXPECT_EQ(ci("soundchannel_fade_in(I)", {ch}), 1);
    step(2000);
    EXPECT_NEAR(level(), 8000, 30);
    step(3000);  // past the end: held at the channel's volume
    EXPECT_NEAR(level(), 16000, 30);
    step(16);
    EXPECT_EQ(ci("soundchannel_is_fading(I)", {ch}), 0);
}

TEST_F(Channels, APausedFadeDoesNotJump) {
    int ch = ci("sound_play(I)", {looping});
    EXPECT_EQ(ci("soundchannel_fade(I,I,I)", {ch, 0, 4000}), 1);
    step(1000);
    EXPECT_EQ(ci("soundchannel_pause(I)", {ch}), 1);
    step(2000);
    EXPECT_EQ(ci("soundchannel_resume(I)", {ch}), 1);
    step(1000);
    EXPECT_NEAR(level(), 8000, 30);  // two steps of a quarter, not three
}

TEST_F(Channels, FadeArgumentsAndTheImmediateForm) {
    int ch = ci("sound_play(I)", {looping});
    EXPECT_EQ(ci("soundchannel_fade(I,I,I)", {ch, 2, 100}), KVZ_FAIL);
    EXPECT_EQ(ci("soundchannel_fade(I,I,I)", {ch, 1, -1}), KVZ_FAIL);
    EXPECT_EQ(ci("soundchannel_fade(I,I,I)", {300, 1, 100}), KVZ_FAIL);
    EXPECT_EQ(ci("soundchannel_fade(I,I,I)", {ch + 1, 1, 100}), 0);
    EXPECT_EQ(ci("soundchannel_set_volume(I,I)", {ch, 64}), 1);
    EXPECT_NEAR(level(), 4000, 30);
    EXPECT_EQ(ci("soundchannel_fade(I,I,I)", {ch, 1, 0}), 1);
    EXPECT_NEAR(level(), 16000, 30);
    EXPECT_EQ(ci("soundchannel_fade(I,I,I)", {ch, 0, 0}), 1);
    EXPECT_EQ(level(), 0);
}

// soundchannel_change and change_channel keep the volume on their 0..512
// scale as given: a script reads back what it wrote, and writing that back
// changes nothing.  The engine holds at most 1.0, so a fade in on such a
// volume ends at that cap instead of running for ever.
TEST_F(Channels, ChangeKeepsItsVolumeScaleAndFadesEndAtTheCap) {
    int ch = ci("sound_play(I)", {looping});
    struct Case {
        const char *sig;
        int volume, arg, stored, level;
    } cases[] = {
        {"soundchannel_change(I,I,I)", 400, 256, 400, 12500},
        {"soundchannel_change(I,I,I)", 512, 256, 512, 16000},
        {"soundchannel_change(I,I,I)", 256, 256, 256, 8000},
        {"soundchannel_change(I,I,I)", 900, 256, 512, 16000},
        {"change_channel(I,I,I)", 300, 128, 300, 16000},
        {"change_channel(I,I,I)", 128, 128, 128, 8000},
        {"change_channel(I,I,I)", -5, 128, 0, 0},
        {"soundchannel_change(I,I,I)", INT32_MAX, INT32_MIN, 512, 16000},
        {"change_channel(I,I,I)", INT32_MAX, INT32_MIN, 512, 16000},
        {"soundchannel_change(I,I,I)", INT32_MIN, INT32_MAX, 0, 0},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(ci(c.sig, {ch, c.volume, c.arg}), 1) << c.sig << " " << c.volume;
        EXPECT_EQ(ci("soundchannel_get_volume(I)", {ch}), c.stored) << c.sig << " " << c.volume;
        EXPECT_NEAR(level(), c.level, 30) << c.sig << " " << c.volume;
    }
    EXPECT_EQ(ci("soundchannel_change(I,I,I)", {ch, 400, 256}), 1);
    EXPECT_EQ(ci("soundchannel_get_frequency(I)", {ch}), 44100);
    EXPECT_EQ(ci("soundchannel_change(I,I,I)", {ch, ci("soundchannel_get_volume(I)", {ch}), 256}), 1);
    EXPECT_EQ(ci("soundchannel_get_volume(I)", {ch}), 400);
    EXPECT_NEAR(level(), 12500, 30);

    // A fade steps by the stored volume over its time: 400/256 of the full
    // level in 4000 ms, so a fade out from 12500 is silent after 2000 ms.
    ci("soundchannel_fade_out(I)", {ch});
    step(1000);
    EXPECT_NEAR(level(), 6250, 30);
    step(1000);
    step(16);
    EXPECT_EQ(level(), 0);
    EXPECT_EQ(ci("soundchannel_is_fading(I)", {ch}), 0);
    // The fade in rises at the same pace to the engine's cap and ends there.
    ci("soundchannel_fade_in(I)", {ch});
    step(1000);
    EXPECT_NEAR(level(), 6250, 30);
    EXPECT_EQ(ci("soundchannel_is_fading(I)", {ch}), 1);
    step(2000);
    EXPECT_NEAR(level(), 16000, 30);
    step(16);
    EXPECT_EQ(ci("soundchannel_is_fading(I)", {ch}), 0);
    step(16);
    EXPECT_EQ(ci("soundchannel_is_fading(I)", {ch}), 0);
    EXPECT_EQ(ci("soundchannel_get_volume(I)", {ch}), 400);

    EXPECT_EQ(ci("change_channel(I,I,I)", {ch, 512, 128}), 1);
    EXPECT_EQ(ci("soundchannel_get_pan(I)", {ch}), 128);
    ci("soundchannel_fade(I,I,I)", {ch, 0, 0});
    ci("soundchannel_fade_in(I)", {ch});
    step(2000);
    step(16);
    EXPECT_EQ(ci("soundchannel_is_fading(I)", {ch}), 0);
    EXPECT_NEAR(level(), 16000, 30);

    // The pan 0..256 maps linearly to -1..1: both ends and the points
    // between, where a mapping on another scale parts from this one.
    struct Pan {
        int pan, left, right;
    } pans[] = {{0, 16000, 0}, {64, 16000, 8000}, {192, 8000, 16000}, {256, 0, 16000}};
    for (const Pan &p : pans) {
        EXPECT_EQ(ci("change_channel(I,I,I)", {ch, 256, p.pan}), 1);
        EXPECT_EQ(ci("soundchannel_get_pan(I)", {ch}), p.pan);
        std::vector<int16_t> m = mix(64);
        EXPECT_NEAR(m[40], p.left, 30) << p.pan;
        EXPECT_NEAR(m[41], p.right, 30) << p.pan;
    }
    EXPECT_EQ(ci("change_channel(I,I,I)", {64, 256, 0}), KVZ_FAIL);
    EXPECT_EQ(ci("change_channel(I,I,I)", {ch + 1, 256, 0}), 0);
    EXPECT_EQ(ci("soundchannel_change(I,I,I)", {ch + 1, 256, 256}), -1);
}

TEST_F(Channels, MutePauseAndStopOverEveryChannel) {
    int c[3];
    for (int &x : c) x = ci("sound_play(I)", {looping});
    // Of the 64 configured channels only 3 play: -1 mutes those 3 and
    // answers 0, and the free channels keep -1 from reading as muted.
    EXPECT_EQ(ci("soundchannel_mute(I)", {-1}), 0);
    EXPECT_EQ(ci("soundchannel_is_muted(I)", {-1}), 0);
    for (int x : c) EXPECT_EQ(ci("soundchannel_is_muted(I)", {x}), 1);
    EXPECT_EQ(level(), 0);
    EXPECT_EQ(ci("soundchannel_unmute(I)", {c[0]}), 1);
    EXPECT_EQ(ci("soundchannel_is_muted(I)", {c[0]}), 0);
    EXPECT_EQ(ci("soundchannel_unmute(I)", {-1}), 0);
    EXPECT_EQ(ci("soundchannel_is_muted(I)", {c[2]}), 0);
    EXPECT_EQ(ci("soundchannel_mute(I)", {40}), 0);
    EXPECT_EQ(ci("soundchannel_mute(I)", {256}), KVZ_FAIL);
    EXPECT_EQ(ci("soundchannel_is_muted(I)", {-2}), 0);
    EXPECT_EQ(level(), 32767);  // three channels heard again (clipped)

    EXPECT_EQ(ci("soundchannel_pause(I)", {-1}), 3);
    EXPECT_EQ(ci("soundchannel_is_paused(I)", {c[2]}), 1);
    EXPECT_EQ(ci("soundchannel_is_playing(I)", {c[2]}), 0);
    EXPECT_EQ(ci("soundchannel_pause(I)", {-1}), 0);
    EXPECT_EQ(ci("soundchannel_resume(I)", {-1}), 3);
    EXPECT_EQ(ci("stop_sound(I)", {c[1]}), 1);
    EXPECT_EQ(ci("audiolib_get_soundsplaying()"), 2);
    EXPECT_EQ(ci("soundchannel_stop(I)", {-1}), 2);
    EXPECT_EQ(ci("audiolib_get_soundsplaying()"), 0);
    EXPECT_EQ(ci("soundchannel_stop(I)", {-7}), KVZ_FAIL);
}

// With every configured channel playing, -1 answers 1; the flags, not the
// voices, answer is_muted, so a muted channel reads muted after its stop.
TEST_F(Channels, MuteOfEveryChannelWhenAllPlay) {
    as_field("sound_channels") = 3;
    ASSERT_EQ(ci("reset_sound()"), 1);
    int c[3];
    for (int &x : c) x = ci("sound_play(I)", {looping});
    ASSERT_EQ(c[2], 2);
    EXPECT_EQ(ci("soundchannel_mute(I)", {-1}), 1);
    EXPECT_EQ(ci("soundchannel_is_muted(I)", {-1}), 1);
    EXPECT_EQ(level(), 0);
    EXPECT_EQ(ci("soundchannel_stop(I)", {c[1]}), 1);
    EXPECT_EQ(ci("soundchannel_is_muted(I)", {c[1]}), 1);
    EXPECT_EQ(ci("soundchannel_is_muted(I)", {-1}), 1);
    EXPECT_EQ(ci("soundchannel_mute(I)", {-1}), 0);    // channel 1 no longer plays
    EXPECT_EQ(ci("soundchannel_unmute(I)", {c[1]}), 0);  // nor is changed
    EXPECT_EQ(ci("soundchannel_unmute(I)", {c[0]}), 1);
    EXPECT_EQ(ci("soundchannel_is_muted(I)", {-1}), 0);
    EXPECT_GT(level(), 15000);
}

TEST_F(Channels, CommonRulesOfChannelNumbers) {
    EXPECT_EQ(ci("soundchannel_get_volume(I)", {300}), KVZ_FAIL);
    EXPECT_EQ(ci("soundchannel_is_playing(I)", {300}), 0);
    EXPECT_EQ(ci("is_playing_sound(I)", {-1}), 0);
    EXPECT_EQ(ci("soundchannel_get_volume(I)", {100}), -1);
    EXPECT_EQ(ci("soundchannel_get_pos(I)", {3}), -1);
    EXPECT_EQ(ci("soundchannel_set_volume(I,I)", {3, 10}), 0);
    EXPECT_EQ(ci("soundchannel_set_loop(I,I)", {3, 5}), KVZ_FAIL);
    FMOD_MEMORY_USAGE_DETAILS d{};
    EXPECT_EQ(ci("soundchannel_get_memoryusage(I,TP(audio_memory_usage))", {300, kvz::Arg((const void *)&d)}), 0);
    as_field("sound_channels") = 0;
    ASSERT_EQ(ci("reset_sound()"), 1);
    EXPECT_EQ(ci("soundchannel_get_volume(I)", {0}), -1);
    EXPECT_EQ(ci("soundchannel_stop(I)", {-1}), -1);
    EXPECT_EQ(ci("soundchannel_is_muted(I)", {0}), 0);
}

TEST_F(Channels, PositionsAndTimesStayInsideTheSound) {
    int s = ci("sound_load(S)", {wav("two.wav", 88200)});
    int ch = ci("sound_play(I)", {s});
    int size = ci("sound_get_size(I)", {s});
    EXPECT_EQ(ci("soundchannel_set_pos(I,I)", {ch, size + 1}), 0);
    EXPECT_EQ(ci("soundchannel_get_pos(I)", {ch}), 0);
    EXPECT_EQ(ci("soundchannel_set_pos(I,I)", {ch, 44100}), 1);
    EXPECT_EQ(ci("soundchannel_get_pos(I)", {ch}), 44100);
    EXPECT_EQ(ci("soundchannel_get_timems(I)", {ch}), 500);
    EXPECT_EQ(ci("soundchannel_set_pos(I,I)", {ch, -1}), KVZ_FAIL);
    EXPECT_EQ(ci("soundchannel_set_time(I,I)", {ch, 3}), 0);
    EXPECT_EQ(ci("soundchannel_set_time(I,I)", {ch, 1}), 1);
    EXPECT_EQ(ci("soundchannel_get_time(I)", {ch}), 1);
    EXPECT_EQ(ci("soundchannel_set_timems(I,I)", {ch, 2001}), 0);
    EXPECT_EQ(ci("soundchannel_set_timems(I,I)", {ch, 1500}), 1);
    EXPECT_EQ(ci("soundchannel_get_timems(I)", {ch}), 1500);
    EXPECT_EQ(ci("soundchannel_set_speed(I,I)", {ch, 5000}), 1);
    EXPECT_EQ(ci("soundchannel_get_speed(I)", {ch}), 1024);
    EXPECT_EQ(ci("soundchannel_set_pan(I,I)", {ch, -9}), 1);
    EXPECT_EQ(ci("soundchannel_get_pan(I)", {ch}), 0);
    EXPECT_EQ(ci("soundchannel_set_loopcount(I,I)", {ch, 2}), 1);
    EXPECT_EQ(ci("soundchannel_get_loopcount(I)", {ch}), 2);
}

TEST_F(Channels, AnEndedSoundFreesItsChannelInTheNextFrame) {
    int s = ci("sound_load(S)", {wav("short.wav", 441)});
    int ch = ci("sound_play(I)", {s});
    EXPECT_EQ(ci("audiolib_get_soundsplaying()"), 1);
    mix(1000);
    EXPECT_EQ(ci("soundchannel_is_playing(I)", {ch}), 1);
    host.frame();
    EXPECT_EQ(ci("soundchannel_is_playing(I)", {ch}), 0);
    EXPECT_EQ(ci("soundchannel_get_volume(I)", {ch}), -1);
    EXPECT_EQ(ci("audiolib_get_soundsplaying()"), 0);
    host.frame();
    EXPECT_EQ(ci("audiolib_get_soundsplaying()"), 0);
    EXPECT_EQ(ci("sound_play(I)", {s}), ch);  // the channel is free again
}

}  // namespace
