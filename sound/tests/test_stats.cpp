// Statistics and the global mute.
#include "sound_fixture.h"

namespace {

using sndtest::SoundTest;
using Stats = SoundTest;

TEST_F(Stats, CountsFollowLoadsPlaysAndEnds) {
    int a = ci("sound_load(S)", {wav("a.wav", 441)});
    ci("sound_load(S)", {wav("b.wav")});
    ci("sound_play(I)", {a});
    EXPECT_EQ(ci("audiolib_get_soundsloaded()"), 2);
    EXPECT_EQ(ci("audiolib_get_soundsplaying()"), 1);
    EXPECT_EQ(ci("audiolib_get_channelsplaying()"), 1);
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
    float cpu[5] = {-1, -1, -1, -1, -1};
    kvz::Result r = call("audiolib_get_cpuusage(TP(audio_cpu_usage))", {kvz::Arg((const void *)cpu)});
    EXPECT_EQ(r.kind, 'F');
    EXPECT_EQ(r.f, cpu[4]);
    EXPECT_GE(cpu[0], 0.0f);
    r = call("audiolib_get_cpuusage(TP(audio_cpu_usage))", {nullptr});
    EXPECT_EQ(r.kind, 'F');
    FMOD_MEMORY_USAGE_DETAILS d{};
    EXPECT_GT((uint32_t)ci("audio_get_memoryusage(TP(audio_memory_usage))", {kvz::Arg((const void *)&d)}), 0u);
    EXPECT_GE(ci("audiolib_get_memoryusage()"), 0);
}

TEST_F(Stats, GlobalMuteActsOnEveryKindAndIsReported) {
    int s = ci("sound_load(S,I)", {wav("a.wav"), 1});
    int g = ci("song_load(S)", {wav("g.wav")});
    ci("sound_play(I)", {s});
    ci("song_play(I)", {g});
    EXPECT_EQ(ci("audio_is_muted()"), 0);
    EXPECT_EQ(ci("audio_mute()"), 1);
    EXPECT_EQ(ci("audio_is_muted()"), 1);
    EXPECT_EQ(ci("soundchannel_is_muted(I)", {0}), 1);
    EXPECT_EQ(ci("songchannel_is_muted(I)", {0}), 1);
    EXPECT_EQ(peak_left(128), 0);
    EXPECT_EQ(ci("audio_unmute()"), 1);
    EXPECT_EQ(ci("audio_is_muted()"), 0);
    EXPECT_GT(peak_left(128), 15000);
    EXPECT_EQ(ci("audio_mute()"), 1);
    EXPECT_EQ(ci("soundchannel_unmute(I)", {0}), 1);
    EXPECT_EQ(ci("audio_is_muted()"), 0);  // a channel is heard again
}

}  // namespace
