// Songs and song channels: streams, tracker modules and MIDI files, the
// single-channel takeover, music-channel volumes and tracker positions.
#include <cstdio>

#include "fixture_midi.h"
#include "sound_fixture.h"

namespace {

using sndtest::SoundTest;

// Gives the tests a tracker module and a MIDI file on disk. The module plays the order list 0, 1,
// 0 over two patterns, which is where the 3 orders and 2 patterns expected below come from.
class Songs : public SoundTest {
  protected:
    std::string mod_path, mid_path;
    void SetUp() override {
        SoundTest::SetUp();
        mod_path = dir + "/tune.mod";
        sndtest::write_mod(mod_path, {0, 1, 0}, 2);
        mid_path = dir + "/tune.mid";
        sndtest::write_midi(mid_path, 8);
    }
    // Changes the number of song channels and re-creates the engine, which stops what plays and
    // reloads the loaded songs from their files. n must differ from the current number, 1 at the
    // start, because reset_sound answers 0 when nothing changed and the ASSERT then fails.
    void channels(int n) {
        as_field("song_channels") = n;
        ASSERT_EQ(ci("reset_sound()"), 1);
    }
};

// A figure of -1 means that the kind of song has no such thing: a stream has neither music
// channels nor orders, and a MIDI file has channels but no orders. Pan separation follows the
// music channels, so it too is -1 for the stream.
TEST_F(Songs, EachKindLoadsWithItsFigures) {
    struct Case {
        std::string path;
        const char *type, *format;
        int numchannels, numorders;
    } cases[] = {
        {mod_path, "Protracker / Fasttracker", "MOD", 4, 3},
        {mid_path, "MIDI", "MID", 16, -1},
        {wav("stream.wav"), "Microsoft WAV", "WAV", -1, -1},
    };
    int loaded = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path);
        if (!KVZFMX_MIDI && c.path == mid_path) {
            // A build without MIDI takes the file for one of an unknown format.
            host.clear_reports();
            EXPECT_EQ(ci("song_load(S)", {c.path}), KVZ_FAIL);
            ASSERT_EQ(host.errors.size(), 1u);
            EXPECT_EQ(host.errors[0].code, 167);
            host.clear_reports();
            continue;
        }
        // Counts the files that opened, so that the total checked at the end holds with and
        // without MIDI.
        ++loaded;
        int id = ci("song_load(S)", {c.path});
        ASSERT_GE(id, 0);
        EXPECT_EQ(cs("song_get_type(I)", {id}), c.type);
        EXPECT_EQ(cs("song_get_format(I)", {id}), c.format);
        EXPECT_EQ(ci("song_get_numchannels(I)", {id}), c.numchannels);
        EXPECT_EQ(ci("song_get_numorders(I)", {id}), c.numorders);
        EXPECT_EQ(ci("song_get_volume(I)", {id}), 256);
        EXPECT_EQ(ci("song_get_pansep(I)", {id}), c.numchannels < 0 ? -1 : 256);
        EXPECT_GT(ci("song_get_lengthms(I)", {id}), 0);
    }
    // The module was loaded first and so has id 0.
    EXPECT_EQ(ci("song_get_numpatterns(I)", {0}), 2);
    EXPECT_EQ(ci("audiolib_get_songsloaded()"), loaded);
    EXPECT_TRUE(host.errors.empty());
}

TEST_F(Songs, UnplayableFilesAreReportedAndLeaveTheSlotFree) {
    std::string raw = dir + "/noise.bin";
    // A thousand equal bytes match no known format, which gives 167, while a file that does not
    // exist gives 188.
    sndtest::write_bytes(raw, std::vector<uint8_t>(1000, 0x33));
    struct Case {
        std::string path;
        int code;
    } cases[] = {{dir + "/missing.ogg", 188}, {raw, 167}};
    for (const Case &c : cases) {
        host.clear_reports();
        EXPECT_EQ(ci("song_load(S,I)", {c.path, 0}), KVZ_FAIL);
        ASSERT_EQ(host.errors.size(), 1u);
        EXPECT_EQ(host.errors[0].code, c.code);
        EXPECT_EQ(host.errors[0].name, "SONG_LOAD");
    }
    // The second argument may be 0 or 1; 2 is refused before a slot is taken.
    EXPECT_EQ(ci("song_load(S,I)", {mod_path, 2}), KVZ_FAIL);
    // Id 0 shows that none of the three failed loads used up the slot.
    EXPECT_EQ(ci("song_load(S)", {mod_path}), 0);
}

TEST_F(Songs, OneSongChannelIsTakenOverByEachPlay) {
    int a = ci("song_load(S)", {mod_path});
    int b = ci("load_song(S,I)", {wav("b.wav"), 1});
    EXPECT_EQ(ci("song_play(I)", {a}), 0);
    EXPECT_EQ(ci("song(I)", {b}), 0);
    EXPECT_EQ(ci("audiolib_get_songsplaying()"), 1);
    // The second play took over channel 0, so song a no longer sounds although it stays loaded.
    EXPECT_EQ(ci("songchannel_get_song(I)", {0}), b);
    // Sound channels are numbered up to 255 at most, so the flag of song channel 0 comes right
    // after them, at 256.
    EXPECT_EQ(channel_flag(256), 1);
    // With 1 as the last argument the volume also goes to a channel that plays this very song.
    // Channel 0 plays b, so setting a to 100 leaves the channel at 256, while setting b to 50
    // below reaches it.
    EXPECT_EQ(ci("song_set_volume(I,I,I)", {a, 100, 1}), 1);
    EXPECT_EQ(ci("song_get_volume(I)", {a}), 100);
    EXPECT_EQ(ci("songchannel_get_volume(I)", {0}), 256);
    EXPECT_EQ(ci("song_set_volume(I,I,I)", {b, 50, 1}), 1);
    EXPECT_EQ(ci("songchannel_get_volume(I)", {0}), 50);
    EXPECT_EQ(ci("song_play(I,I)", {a, 2}), KVZ_FAIL);
    // Unlike 2, -1 is accepted and leaves the song's own setting in force: a was loaded without a
    // loop, so the channel reads 0.
    EXPECT_EQ(ci("song_play(I,I,I)", {a, -1, -1}), 0);
    EXPECT_EQ(ci("songchannel_get_loop(I)", {0}), 0);
    EXPECT_EQ(ci("stop_song()"), 1);
    EXPECT_EQ(ci("audiolib_get_songsplaying()"), 0);
    EXPECT_EQ(ci("is_playing_song()"), 0);
}

// A song that already plays is restarted on its own channel, here 0, although channel 2 is free.
// The count therefore stays at 2.
TEST_F(Songs, ReplayOnSeveralChannelsKeepsTheCount) {
    channels(3);
    int a = ci("song_load(S)", {mod_path});
    int b = ci("song_load(S)", {wav("b.wav")});
    EXPECT_EQ(ci("song_play(I)", {a}), 0);
    EXPECT_EQ(ci("song_play(I)", {b}), 1);
    EXPECT_EQ(ci("song_play(I)", {a}), 0);
    EXPECT_EQ(ci("audiolib_get_songsplaying()"), 2);
    // The frames give the module the chance to look for ended songs. If it took the replaced play
    // of a for one, the count would drop to 1.
    for (int i = 0; i < 3; i++) host.frame();
    EXPECT_EQ(ci("audiolib_get_songsplaying()"), 2);
    EXPECT_EQ(ci("songchannel_stop()"), 2);
    EXPECT_EQ(ci("songchannel_is_playing(I)", {0}), 0);
    EXPECT_EQ(ci("songchannel_is_playing(I)", {1}), 0);
    EXPECT_EQ(ci("audiolib_get_songsplaying()"), 0);
    // A channel number that is not configured reads as not playing, but setting a position on one
    // is an error.
    EXPECT_EQ(ci("songchannel_is_playing(I)", {40}), 0);
    EXPECT_EQ(ci("songchannel_set_pos(I,I)", {30, 0}), KVZ_FAIL);
}

// Mute of every channel (-1) answers 1 only when each configured song
// channel plays, and is_muted(-1) only when each has its flag set.
TEST_F(Songs, MuteOfEveryChannelAnswersForEachConfiguredOne) {
    struct Case {
        int configured, playing, answer;
    } cases[] = {{3, 2, 0}, {2, 2, 1}, {1, 1, 1}};  // 1 last: the set-up starts with it
    for (const Case &c : cases) {
        SCOPED_TRACE(c.configured);
        channels(c.configured);
        for (int i = 0; i < c.playing; i++)
            ASSERT_EQ(ci("song_play(I)", {ci("song_load(S)", {wav("m" + std::to_string(i) + ".wav")})}), i);
        EXPECT_EQ(ci("songchannel_mute(I)", {-1}), c.answer);
        EXPECT_EQ(ci("songchannel_is_muted(I)", {-1}), c.answer);
        // The channels that play are muted even where the answer is 0, as with two of three
        // playing.
        for (int i = 0; i < c.playing; i++) EXPECT_EQ(ci("songchannel_is_muted(I)", {i}), 1);
        EXPECT_EQ(ci("songchannel_unmute(I)", {-1}), c.answer);
        EXPECT_EQ(ci("songchannel_is_muted(I)", {0}), 0);
        EXPECT_EQ(ci("songchannel_stop()"), c.playing);
        // Unloading everything empties the slots, so the next case starts again with song 0 on
        // channel 0.
        EXPECT_EQ(ci("song_unload(I)", {-1}), c.playing);
    }
}

TEST_F(Songs, MusicChannelVolumesAndMutes) {
    int s = ci("song_load(S)", {mod_path});
    int w = ci("song_load(S)", {wav("w.wav")});
    // The module has four music channels, 0 to 3. Muting answers 1 for a change and 0 when the
    // channel was muted already.
    EXPECT_EQ(ci("song_mutechannel(I,I)", {s, 3}), 1);
    EXPECT_EQ(ci("song_mutechannel(I,I)", {s, 3}), 0);
    EXPECT_EQ(ci("song_is_channelmuted(I,I)", {s, 3}), 1);
    EXPECT_EQ(ci("song_set_channelvolume(I,I,I)", {s, 3, 128}), 1);
    // The answer 1 shows that setting the volume did not lift the mute, and the 128 read below
    // that the volume set meanwhile is kept.
    EXPECT_EQ(ci("song_unmutechannel(I,I)", {s, 3}), 1);
    EXPECT_EQ(ci("song_is_channelmuted(I,I)", {s, 3}), 0);
    EXPECT_EQ(ci("song_get_channelvolume(I,I)", {s, 3}), 128);
    // An index past the last music channel and a song id out of range are errors, while a stream,
    // which has no music channels at all, answers -1.
    EXPECT_EQ(ci("song_get_channelvolume(I,I)", {s, 4}), KVZ_FAIL);
    EXPECT_EQ(ci("song_get_channelvolume(I,I)", {128, 0}), KVZ_FAIL);
    EXPECT_EQ(ci("song_set_channelvolume(I,I,I)", {w, 0, 10}), -1);
    EXPECT_EQ(ci("song_mutechannel(I,I)", {w, 0}), -1);
}

// The same calls count in orders for a module and in the stream's own units for a wave file. Rows
// and orders do not exist for the stream, so they read -1.
TEST_F(Songs, TrackerPositionsOfAModuleAndBytesOfAStream) {
    channels(2);
    int m = ci("song_load(S)", {mod_path});
    int w = ci("song_load(S)", {wav("w.wav")});
    int cm = ci("song_play(I)", {m}), cw = ci("song_play(I)", {w});
    // The forms without a channel number mean channel 0, which is where the module plays because
    // it was started first.
    EXPECT_EQ(ci("songchannel_get_pos()"), 0);
    EXPECT_EQ(ci("songchannel_get_numrows(I)", {cm}), 64);
    // The module has the orders 0 to 2, so 4 is refused and the position stays as it was.
    EXPECT_EQ(ci("songchannel_set_pos(I)", {4}), 0);
    EXPECT_EQ(ci("set_song_pos(I)", {1}), 1);
    EXPECT_EQ(ci("get_song_pos()"), 1);
    // Order 1 names pattern 1 in the list 0, 1, 0, and a jump starts at the pattern's first row.
    EXPECT_EQ(ci("songchannel_get_order(I)", {cm}), 1);
    EXPECT_EQ(ci("songchannel_get_pattern(I)", {cm}), 1);
    EXPECT_EQ(ci("get_song_line()"), 0);
    EXPECT_EQ(ci("songchannel_get_row(I)", {cw}), -1);
    EXPECT_EQ(ci("songchannel_get_order(I)", {cw}), -1);
    EXPECT_EQ(ci("songchannel_set_pos(I,I)", {cw, 1000}), 1);
    EXPECT_EQ(ci("songchannel_get_pos(I)", {cw}), 1000);
}

TEST_F(Songs, RecreationReloadsSongsWithTheirSettings) {
    int a = ci("song_load(S)", {mod_path});
    ci("song_mutechannel(I,I)", {a, 1});
    ci("song_set_speed(I,I,I)", {a, 512, 0});
    ci("song_play(I)", {a});
    // A changed mixer field is what makes the reset re-create the engine.
    as_field("mixer") = 0;
    EXPECT_EQ(ci("reset_sound()"), 1);
    EXPECT_EQ(ci("audiolib_get_songsplaying()"), 0);
    EXPECT_EQ(ci("audiolib_get_songsloaded()"), 1);
    // The speed is kept with the song and applied again after the reload. The mute of a music
    // channel is not kept, so it is lost with the old sound.
    EXPECT_EQ(ci("song_get_speed(I)", {a}), 512);
    EXPECT_EQ(ci("song_is_channelmuted(I,I)", {a, 1}), 0);  // back to the file's
    EXPECT_EQ(ci("song_play(I)", {a}), 0);
    // Unloading a song that plays also stops it, so both counts return to 0.
    EXPECT_EQ(ci("song_unload(I)", {-1}), 1);
    EXPECT_EQ(ci("audiolib_get_songsplaying()"), 0);
    EXPECT_EQ(ci("audiolib_get_songsloaded()"), 0);
}

// A song whose file cannot be reopened at a re-creation stays used and
// counted, without a sound, and the next re-creation reopens it with its
// settings; meanwhile it reads as empty and plays nothing.  An unload frees
// it, and a load that takes it replaces it without counting it twice.
TEST_F(Songs, ASongAReloadCannotReopenIsKeptForTheNextOne) {
    std::string back = dir + "/tune.keep", stream = wav("stream.wav", 44100);
    ASSERT_EQ(ci("song_load(S)", {mod_path}), 0);
    ASSERT_EQ(ci("song_load(S)", {stream}), 1);
    // The size is noted while the file is there, to compare it with the reopened song later.
    int size = ci("song_get_size(I)", {0});
    EXPECT_EQ(ci("song_set_volume(I,I,I)", {0, 77, 0}), 1);
    // Moving the file away makes the coming re-creation fail to open it, while the stream stays
    // where it is.
    ASSERT_EQ(std::rename(mod_path.c_str(), back.c_str()), 0);
    // The list is emptied so that the one error found afterwards must come from the re-creation.
    host.clear_reports();
    channels(2);
    ASSERT_EQ(host.errors.size(), 1u);
    EXPECT_EQ(host.errors[0].code, 188);
    // Both songs count, although song 0 has no sound at the moment.
    EXPECT_EQ(ci("audiolib_get_songsloaded()"), 2);
    for (const char *getter : {"song_get_volume(I)", "song_get_size(I)", "song_get_numchannels(I)",
                               "song_get_numorders(I)", "song_get_speed(I)"})
        EXPECT_EQ(ci(getter, {0}), -1) << getter;
    EXPECT_EQ(cs("song_get_name(I)", {0}), "(null)");
    EXPECT_EQ(ci("song_play(I)", {0}), KVZ_FAIL);
    // The refused volume of 10 must not reach the kept settings: after the file returns the song
    // reads 77 again.
    EXPECT_EQ(ci("song_set_volume(I,I,I)", {0, 10, 1}), 0);
    EXPECT_EQ(ci("song_set_channelvolume(I,I,I)", {0, 1, 10}), 0);
    EXPECT_EQ(ci("song_get_channelvolume(I,I)", {0, 1}), -1);
    EXPECT_EQ(ci("song_mutechannel(I,I)", {0, 1}), 0);
    EXPECT_EQ(ci("song_is_channelmuted(I,I)", {0, 1}), 0);
    // One missing file does not stop the others from being reloaded.
    EXPECT_EQ(ci("song_play(I)", {1}), 0);

    ASSERT_EQ(std::rename(back.c_str(), mod_path.c_str()), 0);
    // Going back to one channel is a change once more, so this triggers the re-creation that
    // reopens song 0.
    channels(1);
    EXPECT_EQ(ci("audiolib_get_songsloaded()"), 2);
    EXPECT_EQ(ci("song_get_volume(I)", {0}), 77);
    EXPECT_EQ(ci("song_get_size(I)", {0}), size);
    EXPECT_EQ(ci("song_get_numorders(I)", {0}), 3);
    EXPECT_EQ(ci("song_play(I)", {0}), 0);

    // Kept again, then unloaded; kept again, then taken by a load.
    ASSERT_EQ(std::rename(mod_path.c_str(), back.c_str()), 0);
    channels(2);
    EXPECT_EQ(ci("song_unload(I)", {0}), 1);
    EXPECT_EQ(ci("audiolib_get_songsloaded()"), 1);
    // The second unload answers 0 because the first one freed the slot.
    EXPECT_EQ(ci("song_unload(I)", {0}), 0);
    ASSERT_EQ(std::rename(back.c_str(), mod_path.c_str()), 0);
    // Slot 0 is free after the unload, so the load takes it again, and the next re-creation leaves
    // it without a sound for the last part.
    ASSERT_EQ(ci("song_load(S)", {mod_path}), 0);
    ASSERT_EQ(std::rename(mod_path.c_str(), back.c_str()), 0);
    channels(1);
    EXPECT_EQ(ci("audiolib_get_songsloaded()"), 2);
    // A failed load must leave the kept song counted and its slot still open to the load that
    // follows.
    EXPECT_EQ(ci("song_load(S)", {dir + "/missing.mod"}), KVZ_FAIL);
    EXPECT_EQ(ci("song_load(S)", {wav("other.wav")}), 0);
    EXPECT_EQ(ci("audiolib_get_songsloaded()"), 2);
    EXPECT_EQ(ci("song_unload(I)", {-1}), 2);
    EXPECT_EQ(ci("audiolib_get_songsloaded()"), 0);
}

// A MIDI file the synthesiser cannot play is a file that fails to open:
// 167, and the slot stays free.  The file of three tracks (a tempo track and
// two of two seconds) is cut short at several places; a SoundFont the
// synthesiser cannot read fails the same way.
TEST_F(Songs, AMidiFileCutShortOrWithNoSoundFontFailsToOpen) {
    using fixture_midi::Bytes;
    Bytes tempo;
    // A tempo event of 0x07A120, or 500000 microseconds per quarter note. The 2000 ms expected of
    // the whole file are thus four quarters.
    fixture_midi::event(tempo, 0, {0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20});
    // The end-of-track event, which closes a track of a MIDI file.
    fixture_midi::event(tempo, 0, {0xFF, 0x2F, 0x00});
    const Bytes tune = fixture_midi::notes(4, false);
    const Bytes whole = fixture_midi::file({tempo, tune, tune});
    // A track is an 8-byte header, four letters and a length, followed by its events, so stepping
    // back 8 + tune.size() from the end finds the third track. The file header takes 14 bytes. A
    // cut at third + 5 therefore falls into the length field, and one at 10 into the file header's
    // data.
    const size_t third = whole.size() - (8 + tune.size()), header = 14;
    std::string font = dir + "/not-a-soundfont.sf2";
    // A SoundFont is a RIFF file, and 64 letters x do not begin like one.
    sndtest::write_bytes(font, Bytes(64, 'x'));
    struct Case {
        const char *name;
        size_t length;     // the file cut to this many bytes
        bool bad_font;
    } cases[] = {
        {"inside the third track's header", third + 5, false},
        {"before the third track", third, false},
        {"inside the third track's events", third + 8 + tune.size() / 2, false},
        {"within the last event", whole.size() - 1, false},
        {"inside the first track's header", header + 6, false},
        {"after the file header", header, false},
        {"inside the file header", 10, false},
        {"whole, with no SoundFont the synthesiser reads", whole.size(), true},
    };
    std::string path = dir + "/cut.mid";
    if (!KVZFMX_MIDI) GTEST_SKIP() << "a build without MIDI opens no MIDI file";
    sndtest::write_bytes(path, whole);
    // The uncut file has to load first: this shows that the failures below come from the cut or
    // the font and not from the tune itself. It is unloaded again because each case expects no
    // song loaded.
    ASSERT_EQ(ci("song_load(S)", {path}), 0);
    EXPECT_EQ(ci("song_get_lengthms(I)", {0}), 2000);
    EXPECT_EQ(ci("song_unload(I)", {0}), 1);
    const char *env = std::getenv("KVZ_FMODEX_SOUNDFONT");
    // The value is copied because a later setenv may invalidate the pointer getenv returned. From
    // then on env just tells whether the variable was set at all.
    const std::string had = env ? env : "";
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case is cut from the whole tune in memory, so the cuts do not add up.
        sndtest::write_bytes(path, Bytes(whole.begin(), whole.begin() + (long)c.length));
        if (c.bad_font) setenv("KVZ_FMODEX_SOUNDFONT", font.c_str(), 1);
        host.clear_reports();
        EXPECT_EQ(ci("song_load(S)", {path}), KVZ_FAIL);
        // The variable is put back straight after the load, before a check can end the case, and
        // is removed if it was not set before.
        if (c.bad_font) {
            if (env) setenv("KVZ_FMODEX_SOUNDFONT", had.c_str(), 1);
            else unsetenv("KVZ_FMODEX_SOUNDFONT");
        }
        // An EXPECT lets the remaining cases run after a failure, which is why the entry is read
        // only behind a test for an empty list.
        EXPECT_EQ(host.errors.size(), 1u);
        if (!host.errors.empty()) {
            EXPECT_EQ(host.errors[0].code, 167);
            EXPECT_EQ(host.errors[0].name, "SONG_LOAD");
        }
        EXPECT_EQ(ci("audiolib_get_songsloaded()"), 0);
        EXPECT_EQ(ci("song_get_lengthms(I)", {0}), -1);
        // Should a case load after all, this empties the slot so that the next one is not judged
        // by it.
        ci("song_unload(I)", {-1});
    }
    // The whole file opens again at id 0, so the failed loads have neither used the slot nor left
    // the synthesiser unusable.
    sndtest::write_bytes(path, whole);
    EXPECT_EQ(ci("song_load(S)", {path}), 0);
}

}  // namespace
