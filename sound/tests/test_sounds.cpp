// Sounds: loading every kind of file, the play forms and their limits,
// per-sound settings, queries and unloading.
#include <sndfile.h>

#include <cstdio>

#include "sound_fixture.h"

namespace {

using sndtest::SoundTest;
using Sounds = SoundTest;

// The ids pile up because nothing is unloaded between cases, so the count at the end proves that
// each kind took a slot of its own.
TEST_F(Sounds, LoadsEachKindOfFileWithItsFigures) {
    std::string ogg = dir + "/tone.ogg", aiff = dir + "/tone.aiff", raw = dir + "/blob.raw";
    ASSERT_TRUE(sndtest::write_ogg(ogg, 22050, 22050, 0.5f));
    {
        SF_INFO info{};
        info.samplerate = 8000;
        info.channels = 1;
        // AIFF loads but is not among the names the queries know, so its case expects the unknown
        // answers. 8000 mono frames at 8000 Hz last 1000 ms and take 8000 * 2 = 16000 bytes.
        info.format = SF_FORMAT_AIFF | SF_FORMAT_PCM_16;
        SNDFILE *f = sf_open(aiff.c_str(), SFM_WRITE, &info);
        ASSERT_NE(f, nullptr);
        std::vector<short> s(8000, 1000);
        sf_write_short(f, s.data(), (sf_count_t)s.size());
        // The file has to be closed before the load below, since closing flushes the samples and
        // completes the header.
        sf_close(f);
    }
    // A raw file has no header to give a rate, and the figures expected below show what is
    // assumed: one byte a sample at 11025 Hz, so 11025 bytes last 1000 ms.
    sndtest::write_bytes(raw, std::vector<uint8_t>(11025, 0x00));
    struct Case {
        std::string path;
        const char *type, *format;
        // The size is that of the decoded samples, not of the file: the Ogg case expects 22050
        // frames * 2 bytes = 44100, however small the compressed file is.
        int frequency, lengthms, size;
    } cases[] = {
        {wav("w.wav", 44100 * 2), "Microsoft WAV", "WAV", 44100, 2000, 44100 * 2 * 2},
        {ogg, "Ogg vorbis", "OGG", 22050, 1000, 22050 * 2},
        {aiff, "Unknown Format", "Unknown", 8000, 1000, 8000 * 2},
        {raw, "PCM data", "PCM", 11025, 1000, 11025},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path);
        int id = ci("sound_load(S)", {c.path});
        ASSERT_GE(id, 0);
        EXPECT_EQ(cs("sound_get_type(I)", {id}), c.type);
        EXPECT_EQ(cs("sound_get_format(I)", {id}), c.format);
        EXPECT_EQ(ci("sound_get_frequency(I)", {id}), c.frequency);
        EXPECT_EQ(ci("sound_get_lengthms(I)", {id}), c.lengthms);
        // The length is in whole seconds, so 2000 ms reads as 2. All four files last a whole
        // number of seconds, so rounding plays no part here.
        EXPECT_EQ(ci("sound_get_length(I)", {id}), c.lengthms / 1000);
        EXPECT_EQ(ci("sound_get_size(I)", {id}), c.size);
        // A fresh sound has 256 in all three settings: full volume, the file's own speed, and the
        // middle of a pan range that runs from 0 to 512.
        EXPECT_EQ(ci("sound_get_volume(I)", {id}), 256);
        EXPECT_EQ(ci("sound_get_speed(I)", {id}), 256);
        EXPECT_EQ(ci("sound_get_pan(I)", {id}), 256);
        EXPECT_FALSE(cs("sound_get_name(I)", {id}).empty());
        FMOD_MEMORY_USAGE_DETAILS details{};
        EXPECT_GT(ci("sound_get_memoryusage(I,TP(audio_memory_usage))", {id, kvz::Arg((const void *)&details)}), 0);
    }
    EXPECT_TRUE(host.errors.empty());
    EXPECT_EQ(ci("audiolib_get_soundsloaded()"), 4);
}

// The sound queries name only the stream and sample types; a tracker
// module or a MIDI file that loads as a sound is of no format they know,
// though the song queries name it.
TEST_F(Sounds, SongTypesAreUnknownToTheSoundQueries) {
    std::string mod = dir + "/tune.mod";
    sndtest::write_mod(mod, {0}, 1);
    int id = ci("sound_load(S)", {mod});
    ASSERT_GE(id, 0);
    EXPECT_EQ(cs("sound_get_type(I)", {id}), "Unknown Format");
    EXPECT_EQ(cs("sound_get_format(I)", {id}), "Unknown");
    // The same file goes in a second time as a song, so the two sets of answers differ only by the
    // kind of query asked.
    int song = ci("song_load(S)", {mod});
    ASSERT_GE(song, 0);
    EXPECT_EQ(cs("song_get_type(I)", {song}), "Protracker / Fasttracker");
    EXPECT_EQ(cs("song_get_format(I)", {song}), "MOD");
}

// In unsigned 8-bit samples silence is 0x80, so 0x00 is the lowest level and 0xFF the highest.
// Read as signed, the two bytes would be 0 and -1, both next to silence, and neither case would
// pass its limit of 30000.
TEST_F(Sounds, RawBytesAreUnsignedSamples) {
    struct Case {
        uint8_t byte;
        int sign;
    } cases[] = {{0x00, -1}, {0xFF, 1}};
    for (const Case &c : cases) {
        std::string raw = dir + "/r" + std::to_string(c.byte) + ".raw";
        sndtest::write_bytes(raw, std::vector<uint8_t>(4000, c.byte));
        int id = ci("load_pcm(S,I)", {raw, 0});
        int ch = ci("sound_play(I)", {id});
        // 4000 samples at 11025 Hz last over 360 ms, so the sound is still playing throughout this
        // short block.
        std::vector<int16_t> m = mix(64);
        EXPECT_EQ(c.sign < 0 ? m[40] < -30000 : m[40] > 30000, true) << (int)c.byte << " gave " << m[40];
        // Without the stop, this constant level would still be playing while the next case mixes
        // its own, and the two would add up.
        ci("soundchannel_stop(I)", {ch});
    }
}

// Every load form reports a missing file once and returns KVZ_FAIL. The report carries the name of
// the function the script called, so LOAD_WAV and SOUND_LOAD stay distinct although they open the
// same kind of file.
TEST_F(Sounds, MissingFilesAreReportedWithTheCallersName) {
    struct Case {
        const char *sig;
        std::vector<kvz::Arg> args;
        const char *name;
    } cases[] = {
        {"sound_load(S)", {"nothing1.wav"}, "SOUND_LOAD"},
        {"load_wav(S,I)", {"nothing2.wav", 0}, "LOAD_WAV"},
        {"sound_load(S,I)", {"nothing3.wav", 1}, "SOUND_LOAD"},
        {"load_pcm(S,I)", {"nothing4.raw", 0}, "LOAD_PCM"},
    };
    for (const Case &c : cases) {
        // Cleared for each case, so that a count of one below means one report for this call
        // alone.
        host.clear_reports();
        EXPECT_EQ(ci(c.sig, c.args), KVZ_FAIL) << c.sig;
        ASSERT_EQ(host.errors.size(), 1u) << c.sig;
        EXPECT_EQ(host.errors[0].code, 192);
        EXPECT_EQ(host.errors[0].name, c.name);
        EXPECT_EQ(host.errors[0].is_text, 1);
        EXPECT_EQ(host.errors[0].argument, 1);
        // The report carries the file name exactly as the script passed it.
        EXPECT_EQ(host.errors[0].text, c.args[0].text);
    }
    // A character code is the one-character name.
    host.clear_reports();
    EXPECT_EQ(ci("sound_load(S)", {kvz::Arg::word('Z')}), KVZ_FAIL);
    ASSERT_EQ(host.errors.size(), 1u);
    EXPECT_EQ(host.errors[0].code, 192);
    EXPECT_EQ(host.errors[0].text, "Z");
    // None of the five failed loads may leave a slot marked as used.
    EXPECT_EQ(ci("audiolib_get_soundsloaded()"), 0);
}

TEST_F(Sounds, SlotsFillInOrderUpTo128) {
    std::string p = wav("a.wav", 100);
    // The loop flag takes 0 or 1 and the loop count may not be negative. Such arguments are
    // refused silently, with KVZ_FAIL but no error report, unlike a missing file.
    EXPECT_EQ(ci("sound_load(S,I)", {p, 2}), KVZ_FAIL);
    EXPECT_EQ(ci("sound_load(S,I,I)", {p, 1, -1}), KVZ_FAIL);
    EXPECT_TRUE(host.errors.empty());
    // Loading one path again never shares a slot: each load takes the lowest free one, giving 0 to
    // 127.
    for (int i = 0; i < 128; i++) ASSERT_EQ(ci("sound_load(S)", {p}), i);
    EXPECT_EQ(ci("sound_load(S)", {p}), KVZ_FAIL);
    EXPECT_EQ(ci("sound_unload(I)", {5}), 1);
    // With 127 slots used, the hole at 5 is the only place left, so the load must return 5. It
    // also shows that the loop arguments end up in the slot's settings.
    EXPECT_EQ(ci("sound_load(S,I,I)", {p, 1, 3}), 5);
    EXPECT_EQ(ci("sound_get_loop(I)", {5}), 1);
    EXPECT_EQ(ci("sound_get_loopcount(I)", {5}), 3);
    EXPECT_EQ(ci("audiolib_get_soundsloaded()"), 128);
    // An id of -1 means every sound, and the result is the number unloaded.
    EXPECT_EQ(ci("sound_unload(I)", {-1}), 128);
    EXPECT_EQ(ci("audiolib_get_soundsloaded()"), 0);
}

// Covers the play forms in three stages: automatic channel choice with nothing reserved, channels
// named by the script after a reservation, and an engine set up with no sound channels at all.
TEST_F(Sounds, PlayFormsAndTheirLimits) {
    int s = ci("sound_load(S)", {wav("a.wav")});
    int ch = ci("sound_play(I)", {s});
    EXPECT_EQ(ch, 0);
    EXPECT_EQ(channel_flag(0), 1);
    EXPECT_EQ(ci("soundchannel_get_volume(I)", {ch}), 256);
    EXPECT_EQ(ci("soundchannel_get_speed(I)", {ch}), 256);
    EXPECT_EQ(ci("soundchannel_get_pan(I)", {ch}), 256);
    EXPECT_EQ(ci("soundchannel_get_sound(I)", {ch}), s);
    // Out-of-range values are clamped, not refused: volume 300 becomes 256 and speed 4 becomes 8.
    int c2 = ci("sound_play(I,I,I)", {s, 300, 4});
    EXPECT_EQ(ci("soundchannel_get_volume(I)", {c2}), 256);
    EXPECT_EQ(ci("soundchannel_get_speed(I)", {c2}), 8);
    // Speed is a multiple of 256, so 512 plays at 512 / 256 = 2 times the file's 44100 Hz, which
    // is 88200.
    int c3 = ci("sound(I,I,I)", {s, 128, 512});
    EXPECT_EQ(ci("soundchannel_get_frequency(I)", {c3}), 88200);
    EXPECT_EQ(ci("sound_play(I,I,I,I,I)", {s, 100, 256, 1, 2}), 3);
    EXPECT_EQ(ci("soundchannel_get_loop(I)", {3}), 1);
    EXPECT_EQ(ci("soundchannel_get_loopcount(I)", {3}), 2);
    EXPECT_EQ(ci("audiolib_get_soundsplaying()"), 4);

    // These run while channels 0 to 3 play and none is reserved. They cover a channel named
    // without a reservation, ids outside 0 to 127, an empty slot, a loop flag of 2 and a negative
    // loop count.
    struct Refused {
        const char *sig;
        std::vector<kvz::Arg> args;
    } refused[] = {
        {"sound_play(I,I)", {s, 0}},                  // nothing reserved yet
        {"sound_play(I,I)", {s, 10}},                 // free, but nothing reserved yet
        {"sound_play(I)", {128}},
        {"sound_play(I)", {-1}},
        {"sound_play(I)", {7}},                       // empty slot
        {"sound_play(I,I,I,I)", {s, 256, 256, 2}},
        {"sound_play(I,I,I,I,I)", {s, 256, 256, 1, -2}},
    };
    for (const Refused &r : refused) EXPECT_EQ(ci(r.sig, r.args), KVZ_FAIL) << r.sig;

    // Stopping -1 stops every sound channel and returns how many were playing, here the four
    // started above.
    EXPECT_EQ(ci("soundchannel_stop(I)", {-1}), 4);
    EXPECT_EQ(ci("sound_reserve_channels(I)", {4}), 1);
    EXPECT_EQ(ci("sound_reserve_channels(I)", {65}), KVZ_FAIL);
    // Reserving 4 sets channels 0 to 3 aside, so the automatic choice skips them although they are
    // free, and begins at 4.
    for (int i = 0; i < 3; i++) EXPECT_EQ(ci("sound_play(I)", {s}), 4 + i);
    // A reserved channel is used only when it is named, and only while it is idle, so the same
    // call fails when repeated.
    EXPECT_EQ(ci("sound_play(I,I)", {s, 2}), 2);
    EXPECT_EQ(ci("sound_play(I,I)", {s, 2}), KVZ_FAIL);  // busy
    EXPECT_EQ(ci("sound_play(I,I)", {s, 4}), KVZ_FAIL);  // not reserved
    EXPECT_EQ(ci("sound_play(I,I)", {s, 7}), KVZ_FAIL);  // free, but not reserved
    // In the longest form the channel comes last, after volume, speed, loop and loop count, and
    // follows the same rule: 7 is refused, 1 is accepted.
    EXPECT_EQ(ci("sound_play(I,I,I,I,I,I)", {s, 256, 256, 0, 0, 7}), KVZ_FAIL);
    EXPECT_EQ(ci("sound_play(I,I,I,I,I,I)", {s, 256, 256, 0, 0, 1}), 1);

    // The field is read when the engine is re-created, so reset_sound() has to follow the change.
    // The loaded sound keeps its id, but with no channels a play answers -1.
    as_field("sound_channels") = 0;
    EXPECT_EQ(ci("reset_sound()"), 1);
    EXPECT_EQ(ci("sound_play(I)", {s}), -1);
    EXPECT_EQ(ci("sound_reserve_channels(I)", {0}), -1);
}

TEST_F(Sounds, FreeChannelsRunOutAtTheConfiguredCount) {
    as_field("sound_channels") = 3;
    ASSERT_EQ(ci("reset_sound()"), 1);
    int s = ci("sound_load(S)", {wav("a.wav")});
    // Nothing is mixed between the plays, so no channel can come free: the plays take 0, 1 and 2,
    // and the fourth finds none.
    for (int i = 0; i < 3; i++) EXPECT_EQ(ci("sound_play(I)", {s}), i);
    EXPECT_EQ(ci("sound_play(I)", {s}), -1);
}

// With apply 1 a sound's setting reaches every playing sound channel,
// paused ones and those of other sounds too; the speed hands on the
// sound's own frequency.
TEST_F(Sounds, SettersWithApplyReachEveryPlayingChannel) {
    int a = ci("sound_load(S)", {wav("a.wav")});
    int b = ci("sound_load(S)", {wav("b.wav", 22050, 16000, 22050)});
    // Two channels play sound a and one plays sound b, so a setting made through a can be seen to
    // reach a channel that does not play it.
    int a1 = ci("sound_play(I)", {a}), bch = ci("sound_play(I)", {b}), a2 = ci("sound_play(I)", {a});
    ASSERT_EQ(ci("soundchannel_pause(I)", {a2}), 1);
    struct Case {
        const char *sig, *getter;
        // The value is what the script passes and stored is what must be read back after clamping:
        // volume 300 gives 256, speed 2000 gives 1024.
        int value, stored;
    } cases[] = {
        {"sound_set_pan(I,I,I)", "soundchannel_get_pan(I)", 0, 0},
        {"sound_set_volume(I,I,I)", "soundchannel_get_volume(I)", 300, 256},
        {"sound_set_volume(I,I,I)", "soundchannel_get_volume(I)", 64, 64},
        {"sound_set_speed(I,I,I)", "soundchannel_get_speed(I)", 2000, 1024},
        {"sound_set_loop(I,I,I)", "soundchannel_get_loop(I)", 1, 1},
        {"sound_set_loopcount(I,I,I)", "soundchannel_get_loopcount(I)", 4, 4},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(ci(c.sig, {a, c.value, 1}), 1) << c.sig;
        for (int ch : {a1, bch, a2}) EXPECT_EQ(ci(c.getter, {ch}), c.stored) << c.sig << " channel " << ch;
    }
    // Speed 1024 is 1024 / 256 = 4 times normal, so a reads 44100 * 4 = 176400 Hz.
    EXPECT_EQ(ci("sound_get_frequency(I)", {a}), 44100 * 4);
    EXPECT_EQ(ci("soundchannel_get_frequency(I)", {a1}), 44100 * 4);
    // The channel of b now runs at the frequency of a. Scaling its own rate would have given 22050
    // * 4 = 88200 instead.
    EXPECT_EQ(ci("soundchannel_get_frequency(I)", {bch}), 44100 * 4);
    // Apply changes the channels of other sounds, never those sounds' own settings.
    EXPECT_EQ(ci("sound_get_frequency(I)", {b}), 22050);
    EXPECT_EQ(ci("sound_set_pan(I,I,I)", {b, 512, 1}), 1);
    EXPECT_EQ(ci("soundchannel_get_pan(I)", {a1}), 512);
    // Without apply only the sound changes.
    EXPECT_EQ(ci("sound_set_pan(I,I,I)", {b, 100, 0}), 1);
    EXPECT_EQ(ci("sound_get_pan(I)", {b}), 100);
    EXPECT_EQ(ci("soundchannel_get_pan(I)", {bch}), 512);
    // Clamping applies to the stored setting as well, without any channel involved: 600 becomes
    // 512.
    EXPECT_EQ(ci("sound_set_pan(I,I,I)", {b, 600, 0}), 1);
    EXPECT_EQ(ci("sound_get_pan(I)", {b}), 512);
    // Refusals and empty slots.
    EXPECT_EQ(ci("sound_set_pan(I,I,I)", {a, 0, 2}), KVZ_FAIL);
    EXPECT_EQ(ci("sound_set_pan(I,I,I)", {128, 0, 0}), KVZ_FAIL);
    EXPECT_EQ(ci("sound_set_loop(I,I,I)", {a, 2, 0}), KVZ_FAIL);
    EXPECT_EQ(ci("sound_set_loopcount(I,I,I)", {a, -1, 0}), KVZ_FAIL);
    // Slot 9 is a valid id but empty, so the setter answers 0, while 128 above lies outside the
    // range and fails.
    EXPECT_EQ(ci("sound_set_volume(I,I,I)", {9, 10, 0}), 0);
}

TEST_F(Sounds, UnloadStopsItsChannelsAndCountsSlots) {
    int a = ci("sound_load(S)", {wav("a.wav")});
    int b = ci("sound_load(S)", {wav("b.wav")});
    ci("sound_load(S)", {wav("c.wav")});
    ci("sound_play(I)", {a});
    int bch = ci("sound_play(I)", {b});
    // The unload stops the channel playing a, and the channel of b goes on undisturbed.
    EXPECT_EQ(ci("sound_unload(I)", {a}), 1);
    EXPECT_EQ(ci("audiolib_get_soundsplaying()"), 1);
    EXPECT_EQ(ci("soundchannel_is_playing(I)", {bch}), 1);
    EXPECT_EQ(ci("sound_unload(I)", {200}), KVZ_FAIL);
    EXPECT_EQ(ci("sound_unload(I)", {7}), 0);
    // Only b and c are left, so unloading all through this other name returns 2; the slot that a
    // had is empty and not counted.
    EXPECT_EQ(ci("unload_wav(I)", {-1}), 2);
    EXPECT_EQ(ci("audiolib_get_soundsplaying()"), 0);
    EXPECT_EQ(ci("audiolib_get_soundsloaded()"), 0);
}

TEST_F(Sounds, GettersOfEmptyAndInvalidSlots) {
    // 127 is the last valid id, so an empty slot there answers -1, and 128 is the first id refused
    // as out of range.
    EXPECT_EQ(ci("sound_get_volume(I)", {127}), -1);
    EXPECT_EQ(ci("sound_get_volume(I)", {128}), KVZ_FAIL);
    EXPECT_EQ(ci("sound_get_lengthms(I)", {-5}), KVZ_FAIL);
    // Text queries make no such difference: an id out of range and an empty slot both give
    // "(null)".
    EXPECT_EQ(cs("sound_get_name(I)", {-1}), "(null)");
    EXPECT_EQ(cs("sound_get_type(I)", {3}), "(null)");
    EXPECT_EQ(cs("sound_get_format(I)", {300}), "(null)");
    FMOD_MEMORY_USAGE_DETAILS details{};
    EXPECT_EQ(ci("sound_get_memoryusage(I,TP(audio_memory_usage))", {3, kvz::Arg((const void *)&details)}), 0);
}

// A slot whose file cannot be reopened when the engine is re-created stays
// used and counted, without a sound, with its settings, and the next
// re-creation reopens it; meanwhile it reads as empty and plays nothing.
TEST_F(Sounds, ASlotAReloadCannotReopenIsKeptForTheNextOne) {
    std::string first = dir + "/first.raw", second = dir + "/second.raw", back = dir + "/first.keep";
    // The two raw files differ in length, 100 and 300 bytes, so the size alone tells later which
    // file a slot holds.
    sndtest::write_bytes(first, std::vector<uint8_t>(100, 0x40));
    sndtest::write_bytes(second, std::vector<uint8_t>(300, 0xC0));
    std::string gone = wav("gone.wav");
    ASSERT_EQ(ci("sound_load(S)", {first}), 0);
    ASSERT_EQ(ci("sound_load(S)", {second}), 1);
    ASSERT_EQ(ci("sound_load(S)", {gone}), 2);
    EXPECT_EQ(ci("sound_set_volume(I,I,I)", {0, 77, 0}), 1);
    EXPECT_EQ(ci("sound_set_pan(I,I,I)", {0, 100, 0}), 1);
    // The first file is only moved aside and comes back later, while the WAV file is deleted for
    // good. One kept slot can therefore recover and the other cannot.
    ASSERT_EQ(std::rename(first.c_str(), back.c_str()), 0);
    std::remove(gone.c_str());
    as_field("song_channels") = 2;
    host.clear_reports();
    EXPECT_EQ(ci("reset_sound()"), 1);
    // The raw file is reopened through the file layer, which fails silently;
    // the WAV file reports as a load does.
    ASSERT_EQ(host.errors.size(), 1u);
    // The code differs from the 192 that a script's own failed load reports, although the name is
    // SOUND_LOAD in both.
    EXPECT_EQ(host.errors[0].code, 128);
    EXPECT_EQ(host.errors[0].name, "SOUND_LOAD");
    // The count includes the two slots that have no sound at the moment.
    EXPECT_EQ(ci("audiolib_get_soundsloaded()"), 3);
    EXPECT_EQ(ci("sound_get_size(I)", {1}), 300);

    // The kept slots read as empty slots do, and nothing plays them or
    // changes them.
    for (int id : {0, 2}) {
        SCOPED_TRACE(id);
        for (const char *getter : {"sound_get_size(I)", "sound_get_volume(I)", "sound_get_pan(I)",
                                   "sound_get_lengthms(I)", "sound_get_frequency(I)"})
            EXPECT_EQ(ci(getter, {id}), -1) << getter;
        for (const char *text : {"sound_get_name(I)", "sound_get_type(I)", "sound_get_format(I)"})
            EXPECT_EQ(cs(text, {id}), "(null)") << text;
        FMOD_MEMORY_USAGE_DETAILS details{};
        EXPECT_EQ(ci("sound_get_memoryusage(I,TP(audio_memory_usage))", {id, kvz::Arg((const void *)&details)}), 0);
        // Called with apply 1 and a value of 1, these must leave the kept settings alone. The
        // volume of 77 and pan of 100 read after the second re-creation prove it.
        for (const char *setter : {"sound_set_volume(I,I,I)", "sound_set_pan(I,I,I)", "sound_set_speed(I,I,I)",
                                   "sound_set_loop(I,I,I)", "sound_set_loopcount(I,I,I)"})
            EXPECT_EQ(ci(setter, {id, 1, 1}), 0) << setter;
        EXPECT_EQ(ci("sound_play(I)", {id}), KVZ_FAIL);
        EXPECT_EQ(ci("sound_play(I,I,I)", {id, 256, 256}), KVZ_FAIL);
    }
    // The refused plays must not have taken a channel either.
    EXPECT_EQ(ci("audiolib_get_soundsplaying()"), 0);
    host.frame();

    // Put back, the file is reopened by the next re-creation with the
    // slot's settings.
    ASSERT_EQ(std::rename(back.c_str(), first.c_str()), 0);
    as_field("song_channels") = 1;
    EXPECT_EQ(ci("reset_sound()"), 1);
    EXPECT_EQ(ci("audiolib_get_soundsloaded()"), 3);
    EXPECT_EQ(ci("sound_get_size(I)", {0}), 100);
    // These were set before the file went missing, so they have outlived two re-creations and the
    // setters refused in between.
    EXPECT_EQ(ci("sound_get_volume(I)", {0}), 77);
    EXPECT_EQ(ci("sound_get_pan(I)", {0}), 100);
    EXPECT_EQ(cs("sound_get_type(I)", {0}), "PCM data");
    EXPECT_EQ(ci("sound_play(I)", {0}), 0);
    // Its file is still missing, so slot 2 stays kept and goes on reading as empty.
    EXPECT_EQ(ci("sound_get_size(I)", {2}), -1);
}

// A kept slot is freed by an unload, and a load that takes it replaces it
// without counting it twice; a load into it that fails leaves it kept.
TEST_F(Sounds, AKeptSlotIsUnloadedOrReusedOnce) {
    std::string a = wav("a.wav"), b = wav("b.wav");
    ASSERT_EQ(ci("sound_load(S)", {a}), 0);
    ASSERT_EQ(ci("sound_load(S)", {b}), 1);
    ASSERT_EQ(ci("sound_load(S)", {wav("c.wav")}), 2);
    // Both files go missing, so the re-creation below leaves slots 0 and 1 kept and reopens only
    // slot 2.
    std::remove(a.c_str());
    std::remove(b.c_str());
    as_field("mixer") = 2;
    EXPECT_EQ(ci("reset_sound()"), 1);
    EXPECT_EQ(ci("audiolib_get_soundsloaded()"), 3);

    // A kept slot counts as loaded for an unload, which returns 1 and lowers the count from 3 to
    // 2. Only then is the slot really empty, so a second unload returns 0.
    EXPECT_EQ(ci("sound_unload(I)", {1}), 1);
    EXPECT_EQ(ci("audiolib_get_soundsloaded()"), 2);
    EXPECT_EQ(ci("sound_unload(I)", {1}), 0);

    host.clear_reports();
    EXPECT_EQ(ci("sound_load(S)", {dir + "/missing.wav"}), KVZ_FAIL);
    ASSERT_EQ(host.errors.size(), 1u);
    EXPECT_EQ(host.errors[0].code, 192);
    // Slots 0 and 2 are still counted: the failed load did not drop the kept slot 0.
    EXPECT_EQ(ci("audiolib_get_soundsloaded()"), 2);
    // A load treats a kept slot as free, so 0 is taken before the empty slot 1. The count stays at
    // 2 because slot 0 was already in it.
    EXPECT_EQ(ci("sound_load(S)", {wav("d.wav", 2000)}), 0);  // slot 0, kept until now
    EXPECT_EQ(ci("audiolib_get_soundsloaded()"), 2);
    // 2000 frames of 2 bytes make 4000, which shows that the slot holds the new file.
    EXPECT_EQ(ci("sound_get_size(I)", {0}), 4000);
    EXPECT_EQ(ci("sound_load(S)", {wav("e.wav")}), 1);
    EXPECT_EQ(ci("audiolib_get_soundsloaded()"), 3);

    // Slot 0 now holds d.wav, which the next re-creation reopens.
    as_field("mixer") = 1;
    EXPECT_EQ(ci("reset_sound()"), 1);
    // The slot reopens the path of its latest load. Had it kept that of a.wav, which is gone, this
    // would read -1.
    EXPECT_EQ(ci("sound_get_size(I)", {0}), 4000);
    EXPECT_EQ(ci("sound_unload(I)", {-1}), 3);
    EXPECT_EQ(ci("audiolib_get_soundsloaded()"), 0);
}

}  // namespace
