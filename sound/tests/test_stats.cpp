// Statistics and the global mute.
#include "sound_fixture.h"

namespace {

using sndtest::SoundTest;
using Stats = SoundTest;

TEST_F(Stats, CountsFollowLoadsPlaysAndEnds) {
    // 441 frames at 44100 Hz last 10 ms, short enough for the sound to end within the mix below.
    int a = ci("sound_load(S)", {wav("a.wav", 441)});
    ci("sound_load(S)", {wav("b.wav")});
    ci("sound_play(I)", {a});
    EXPECT_EQ(ci("audiolib_get_soundsloaded()"), 2);
    EXPECT_EQ(ci("audiolib_get_soundsplaying()"), 1);
    EXPECT_EQ(ci("audiolib_get_channelsplaying()"), 1);
    // Mixing 1000 frames runs past the 441 of the sound, and a host frame follows before the
    // counts are read again.
    mix(1000);
    host.frame();
    EXPECT_EQ(ci("audiolib_get_soundsplaying()"), 0);
    EXPECT_EQ(ci("audiolib_get_channelsplaying()"), 0);
    EXPECT_EQ(ci("audiolib_get_driver()"), 0);
    EXPECT_EQ(ci("audiolib_get_hardwarechannels()"), 0);
}

TEST_F(Stats, EngineFiguresFromTheBackEnd) {
    std::string name = cs("audiolib_get_drivername()");
    EXPECT_FALSE(name.empty());
    EXPECT_LT(name.size(), 256u);
    // Filled with -1, a value no usage figure can have, so that a figure of 0 or more shows the
    // call wrote to the array.
    float cpu[5] = {-1, -1, -1, -1, -1};
    kvz::Result r = call("audiolib_get_cpuusage(TP(audio_cpu_usage))", {kvz::Arg((const void *)cpu)});
    EXPECT_EQ(r.kind, 'F');
    // The result repeats the last of the five floats written through the pointer.
    EXPECT_EQ(r.f, cpu[4]);
    EXPECT_GE(cpu[0], 0.0f);
    // The array is optional: with a null pointer the call still returns its float.
    r = call("audiolib_get_cpuusage(TP(audio_cpu_usage))", {nullptr});
    EXPECT_EQ(r.kind, 'F');
    FMOD_MEMORY_USAGE_DETAILS d{};
    // Read as unsigned, so that a figure with the top bit set would not count as negative.
    EXPECT_GT((uint32_t)ci("audio_get_memoryusage(TP(audio_memory_usage))", {kvz::Arg((const void *)&d)}), 0u);
    EXPECT_GE(ci("audiolib_get_memoryusage()"), 0);
}

TEST_F(Stats, GlobalMuteActsOnEveryKindAndIsReported) {
    // Loaded with loop 1, so that the sound does not run out between the peak measurements below.
    int s = ci("sound_load(S,I)", {wav("a.wav"), 1});
    int g = ci("song_load(S)", {wav("g.wav")});
    ci("sound_play(I)", {s});
    ci("song_play(I)", {g});
    EXPECT_EQ(ci("audio_is_muted()"), 0);
    EXPECT_EQ(ci("audio_mute()"), 1);
    // Two of the 304 channels play: the others' flags stay clear.
    EXPECT_EQ(ci("audio_is_muted()"), 0);
    EXPECT_EQ(ci("soundchannel_is_muted(I)", {0}), 1);
    EXPECT_EQ(ci("songchannel_is_muted(I)", {0}), 1);
    EXPECT_EQ(peak_left(128), 0);
    EXPECT_EQ(ci("audio_unmute()"), 1);
    EXPECT_EQ(ci("audio_is_muted()"), 0);
    // Muting silences the channels without stopping them, so the output is back as soon as the
    // mute is lifted.
    EXPECT_GT(peak_left(128), 15000);
    EXPECT_EQ(ci("audio_mute()"), 1);
    EXPECT_EQ(peak_left(128), 0);
    EXPECT_EQ(ci("soundchannel_unmute(I)", {0}), 1);
    EXPECT_EQ(ci("audio_is_muted()"), 0);
}

// Every one of the 256 sound, 24 song and 24 CD channels playing: the
// only way audio_mute() makes audio_is_muted() answer 1.
class EveryChannel : public SoundTest {
    // The drive list is put in the environment here because it has to be there before the engine
    // starts. It names one disc image 24 times, with a separator before each entry but the first,
    // which gives 24 drives.
    void before_init() override {
        std::string cue = sndtest::write_disc(sndtest::temp_dir("mute_disc"), {75});
        std::string list;
        for (int i = 0; i < 24; i++) list += (i ? fixture_files::kPathListSeparator : "") + cue;
        setenv("KVZ_FMODEX_CDROM", list.c_str(), 1);
    }
};

TEST_F(EveryChannel, GlobalMuteIsReportedOnlyWhenAllPlayed) {
    as_field("sound_channels") = 256;
    as_field("song_channels") = 24;
    as_field("cd_channels") = 24;
    ASSERT_EQ(ci("reset_sound()"), 1);
    // Each CD channel below needs a drive of its own, so the test cannot go on with fewer.
    ASSERT_EQ(ci("audiolib_get_numcddrives()"), 24);
    int s = ci("sound_load(S)", {wav("a.wav")});
    // Nothing is mixed while the channels fill up, so none can end early and each play must get
    // the next index.
    for (int i = 0; i < 256; i++) ASSERT_EQ(ci("sound_play(I)", {s}), i);
    for (int i = 0; i < 24; i++) {
        int g = ci("song_load(S)", {wav("g.wav")});
        ASSERT_EQ(ci("song_play(I)", {g}), i);
        ASSERT_EQ(ci("cd_play(I,I,I)", {i, 1, 0}), i);
    }
    EXPECT_EQ(ci("audio_is_muted()"), 0);
    EXPECT_EQ(ci("audio_mute()"), 1);
    // All 256 + 24 + 24 = 304 flags are now set, which is what the answer 1 requires.
    EXPECT_EQ(ci("audio_is_muted()"), 1);
    EXPECT_EQ(peak_left(64), 0);
    // One flag of each kind cleared, then set again by the global mute.
    const char *unmute[] = {"soundchannel_unmute(I)", "songchannel_unmute(I)", "cdchannel_unmute(I)"};
    for (const char *u : unmute) {
        SCOPED_TRACE(u);
        // Index 23 is the last song and CD channel and also a valid sound channel, so one number
        // serves all three kinds. A single clear flag among 304 turns the answer to 0.
        EXPECT_EQ(ci(u, {23}), 1);
        EXPECT_EQ(ci("audio_is_muted()"), 0);
        EXPECT_EQ(ci("audio_mute()"), 1);
        EXPECT_EQ(ci("audio_is_muted()"), 1);
    }
    // Only the flags are read: stopped channels keep theirs.
    ci("soundchannel_stop(I)", {-1});
    EXPECT_EQ(ci("audiolib_get_soundsplaying()"), 0);
    EXPECT_EQ(ci("audio_is_muted()"), 1);
    EXPECT_EQ(ci("audio_unmute()"), 1);
    EXPECT_EQ(ci("audio_is_muted()"), 0);
}

}  // namespace
