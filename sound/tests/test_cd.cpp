// CD audio on a BIN/CUE image standing for drive 0: the four play modes,
// following tracks, track changes, stops, ends and the counts.
#include <cstdio>
#include <cstdlib>

#include "sound_fixture.h"

namespace {

using sndtest::SoundTest;

constexpr int kTrackFrames = 8 * 588;  // 8 sectors of 588 frames

class CD : public SoundTest {
  protected:
    std::string cue;
    void before_init() override {
        std::string d = sndtest::temp_dir("cd_image");
        cue = sndtest::write_disc(d, std::vector<int>(12, 8));
        setenv("KVZ_FMODEX_CDROM", cue.c_str(), 1);
    }
    void channels(int n) {
        as_field("cd_channels") = n;
        ASSERT_EQ(ci("reset_sound()"), 1);
    }
};

TEST_F(CD, TheFourModes) {
    EXPECT_EQ(ci("audiolib_get_numcddrives()"), 1);
    struct Case {
        int mode;
        bool playing_after_track;
        int track_after;
    } cases[] = {{0, false, 0}, {1, true, 4}, {2, true, 3}, {3, true, 4}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.mode);
        int ch = ci("cd_play(I,I)", {3, c.mode});
        ASSERT_EQ(ch, 0);
        EXPECT_EQ(channel_flag(280), 1);
        EXPECT_EQ(ci("cd_get_numtracks(I)", {0}), 12);
        EXPECT_EQ(ci("cdchannel_get_trackplaying(I)", {ch}), 3);
        EXPECT_EQ(ci("cdchannel_get_mode(I)", {ch}), c.mode);
        EXPECT_EQ(ci("cdchannel_get_tracklengthms(I)", {ch}), kTrackFrames * 1000 / 44100);
        EXPECT_EQ(ci("audiolib_get_cdsloaded()"), 1);
        EXPECT_EQ(ci("audiolib_get_cdsplaying()"), 1);
        mix(kTrackFrames + 200);
        host.frame();
        EXPECT_EQ(ci("cdchannel_is_playing(I)", {ch}), c.playing_after_track ? 1 : 0);
        if (c.playing_after_track) {
            EXPECT_EQ(ci("cdchannel_get_trackplaying(I)", {ch}), c.track_after);
            EXPECT_EQ(ci("stop_cd()"), 1);
        }
        EXPECT_EQ(ci("audiolib_get_cdsloaded()"), 0);
        EXPECT_EQ(ci("audiolib_get_cdsplaying()"), 0);
    }
}

TEST_F(CD, RefusedPlays) {
    EXPECT_EQ(ci("cd_play(I,I)", {13, 0}), KVZ_FAIL);
    EXPECT_EQ(ci("play_cd(I,I)", {0, 0}), KVZ_FAIL);
    EXPECT_EQ(ci("cd_play(I,I)", {1, 4}), KVZ_FAIL);
    EXPECT_EQ(ci("cd_play(I,I,I)", {24, 1, 0}), KVZ_FAIL);
    EXPECT_EQ(ci("cd_play(I,I,I)", {1, 1, 0}), KVZ_FAIL);  // no such drive
    EXPECT_EQ(cs("cd_get_name(I)", {30}), "(null)");
    EXPECT_EQ(ci("cd_get_numtracks(I)", {1}), -1);
    channels(0);
    EXPECT_EQ(ci("cd_play(I,I)", {1, 0}), -1);
}

TEST_F(CD, DriveSettingsApplyToTheNextPlay) {
    EXPECT_EQ(ci("cd_set_volume(I,I)", {0, 128}), 1);
    EXPECT_EQ(ci("cd_set_speed(I,I)", {0, 5000}), 1);
    EXPECT_EQ(ci("cd_play(I,I)", {3, 0}), 0);
    EXPECT_EQ(ci("cd_get_speed(I)", {0}), 1024);
    EXPECT_EQ(ci("cdchannel_get_volume(I)", {0}), 128);
    EXPECT_EQ(ci("cdchannel_get_frequency(I)", {0}), 44100 * 4);
    EXPECT_NEAR(peak_left(64), 3000 / 2, 10);  // track 3 holds the value 3000
    EXPECT_EQ(ci("cdchannel_set_speed(I,I)", {0, 256}), 1);
    EXPECT_EQ(ci("cdchannel_get_frequency(I)", {0}), 44100);
    EXPECT_FALSE(cs("cdchannel_get_trackname(I)", {0}).empty());
    EXPECT_NE(cs("cd_get_name(I)", {0}), "(null)");
}

TEST_F(CD, TrackChangesKeepAPausedChannelPaused) {
    int ch = ci("cd_play(I,I)", {2, 1});
    EXPECT_EQ(ci("cdchannel_pause(I)", {ch}), 1);
    EXPECT_EQ(ci("cdchannel_set_track(I,I)", {ch, 5}), 1);
    EXPECT_EQ(ci("cdchannel_is_paused(I)", {ch}), 1);
    EXPECT_EQ(ci("cdchannel_get_trackplaying(I)", {ch}), 5);
    EXPECT_EQ(ci("cdchannel_set_track(I,I)", {ch, 13}), 0);
    EXPECT_EQ(ci("cdchannel_set_track(I,I)", {ch, 101}), KVZ_FAIL);
    EXPECT_EQ(ci("cdchannel_resume(I)", {ch}), 1);
    EXPECT_NEAR(peak_left(64), 5000, 10);
    EXPECT_EQ(ci("cdchannel_set_timems(I,I)", {ch, 50}), 1);
    EXPECT_EQ(ci("cdchannel_get_tracktimems(I)", {ch}), 50);
    EXPECT_EQ(ci("cdchannel_set_timems(I,I)", {ch, 5000}), 0);
    EXPECT_EQ(ci("cdchannel_stop()"), 1);
    EXPECT_EQ(ci("audiolib_get_cdsloaded()"), 0);
    EXPECT_EQ(ci("audiolib_get_cdsplaying()"), 0);
}

// Mute of every CD channel (-1) answers 1 only when each configured one
// plays; the free channel keeps is_muted(-1) at 0.
TEST_F(CD, MuteOfEveryChannelAnswersForEachConfiguredOne) {
    for (int configured : {2, 1}) {  // 1 last: the set-up starts with it
        SCOPED_TRACE(configured);
        channels(configured);
        int ch = ci("cd_play(I,I)", {1, 1});
        ASSERT_EQ(ch, 0);
        int answer = configured == 1 ? 1 : 0;
        EXPECT_EQ(ci("cdchannel_mute(I)", {-1}), answer);
        EXPECT_EQ(ci("cdchannel_is_muted(I)", {-1}), answer);
        EXPECT_EQ(ci("cdchannel_is_muted(I)", {ch}), 1);
        EXPECT_EQ(peak_left(64), 0);
        EXPECT_EQ(ci("cdchannel_unmute(I)", {ch}), 1);
        EXPECT_EQ(ci("cdchannel_is_muted(I)", {-1}), 0);
        EXPECT_EQ(ci("cdchannel_stop()"), 1);
    }
}

// A replay that fails after the drive's channel was given up leaves no
// record behind: later frames do not count it as ending again.
TEST_F(CD, AFailedReplayLeavesTheCountsRight) {
    channels(2);
    EXPECT_EQ(ci("cd_play(I,I)", {1, 1}), 0);
    std::remove(cue.c_str());
    EXPECT_EQ(ci("cd_play(I,I)", {1, 1}), KVZ_FAIL);
    for (int i = 0; i < 3; i++) host.frame();
    EXPECT_EQ(ci("audiolib_get_cdsplaying()"), 0);
    EXPECT_EQ(ci("audiolib_get_cdsloaded()"), 0);
    EXPECT_EQ(ci("cdchannel_is_playing(I)", {0}), 0);
    EXPECT_EQ(ci("cdchannel_stop(I)", {-1}), 0);
}

// Two drives, one CD channel (the set-up's default).
class TwoDrives : public SoundTest {
  protected:
    void before_init() override {
        std::string a = sndtest::write_disc(sndtest::temp_dir("cd_drive_a"), std::vector<int>(12, 8));
        std::string b = sndtest::write_disc(sndtest::temp_dir("cd_drive_b"), std::vector<int>(5, 8));
        setenv("KVZ_FMODEX_CDROM", (a + fixture_files::kPathListSeparator + b).c_str(), 1);
    }
};

// A play on another drive takes the only CD channel: the drive that had it
// stops playing, but its CD stays open and counted until that drive plays
// again (the CD is then opened anew) or the engine is re-created.
TEST_F(TwoDrives, TakingTheOnlyChannelLeavesTheOtherCDOpen) {
    ASSERT_EQ(ci("audiolib_get_numcddrives()"), 2);
    ASSERT_EQ(ci("cd_play(I,I,I)", {0, 3, 0}), 0);
    ASSERT_EQ(ci("cd_play(I,I,I)", {1, 2, 0}), 0);
    EXPECT_EQ(ci("cdchannel_get_drive(I)", {0}), 1);
    EXPECT_EQ(ci("audiolib_get_cdsplaying()"), 1);
    EXPECT_EQ(ci("audiolib_get_cdsloaded()"), 2);
    EXPECT_EQ(ci("cd_get_numtracks(I)", {0}), 12);
    EXPECT_NE(cs("cd_get_name(I)", {0}), "(null)");
    EXPECT_EQ(ci("cd_get_numtracks(I)", {1}), 5);
    EXPECT_NEAR(peak_left(64), 2000, 10);  // drive 1's track 2 alone
    for (int i = 0; i < 3; i++) host.frame();
    EXPECT_EQ(ci("audiolib_get_cdsplaying()"), 1);
    // The drive that plays closes its CD when it stops; the other stays.
    EXPECT_EQ(ci("cdchannel_stop(I)", {0}), 1);
    EXPECT_EQ(ci("audiolib_get_cdsloaded()"), 1);
    EXPECT_EQ(ci("cd_get_numtracks(I)", {1}), -1);
    EXPECT_EQ(ci("cd_get_numtracks(I)", {0}), 12);
    // Playing the first drive again reopens its CD: one open, not two.
    ASSERT_EQ(ci("cd_play(I,I,I)", {0, 1, 0}), 0);
    EXPECT_EQ(ci("audiolib_get_cdsloaded()"), 1);
    EXPECT_EQ(ci("audiolib_get_cdsplaying()"), 1);
    EXPECT_NEAR(peak_left(64), 1000, 10);
    EXPECT_EQ(ci("cdchannel_stop(I)", {0}), 1);
    EXPECT_EQ(ci("audiolib_get_cdsloaded()"), 0);
    EXPECT_EQ(ci("audiolib_get_cdsplaying()"), 0);
}

class ManyDrives : public SoundTest {
    void before_init() override {
        std::string list;
        for (int i = 0; i < 30; i++) list += (i ? fixture_files::kPathListSeparator : "") + std::string("drive") + std::to_string(i) + ".cue";
        setenv("KVZ_FMODEX_CDROM", list.c_str(), 1);
    }
};

TEST_F(ManyDrives, TheDriveCountIsHeldToTheTable) {
    EXPECT_EQ(ci("audiolib_get_numcddrives()"), 24);
}

}  // namespace
