// Songs: 128 slots of streams, tracker modules and MIDI files, played on the
// song channels (one song on at most one channel; a single song channel is
// taken over by each new play), with per-song and per-music-channel
// settings, and the song channel functions.
#include <new>

#include "sound_slots.h"

// A playing song and its channel point at each other: sng[id].channel_index holds the channel
// number and sngchn[ch].song_id the song number. Code that starts or ends a voice has to change
// both sides, together with the count nums_sng_playing.
__KVZSong__ sng[kMaxSongs];
__KVZSongChannel__ sngchn[kMaxSongChannels];
__KVZSong__ *psng = nullptr;
static __KVZSongChannel__ *psngchn = nullptr;

// Binds the shared slot templates to the song globals. The members loaded, playing, group and the
// two current pointers are references, so K::loaded++ in the shared load step changes
// audio_setup.songsloaded itself.
struct SongKind {
    using Slot = __KVZSong__;
    using Rec = __KVZSongChannel__;
    static constexpr int kSlots = kMaxSongs;
    static constexpr int kMax = kMaxSongChannels;
    // Song channel ch is marked in the script array `channel` at kSongChannelFlags + ch, so
    // channel 3 sets the entry three past the base.
    static constexpr int kFlags = kSongChannelFlags;
    static constexpr bool kSong = true;
    static constexpr auto &slots = sng;
    static constexpr auto &channels = sngchn;
    static constexpr auto &current_slot = psng;
    static constexpr auto &current_channel = psngchn;
    static constexpr auto &loaded = audio_setup.songsloaded;
    static constexpr auto &playing = nums_sng_playing;
    static constexpr auto &group = song_group;
    // The loops over voices run to this number, which the set-up decides, while the range checks
    // on script arguments use kMax.
    static int configured() { return audio_setup.song_channels; }
    static int32_t &slot_of(Rec &c) { return c.song_id; }
    // The song is no longer playing, and the single song channel no longer
    // holds its voice.
    static void released(Rec &c) {
        // SlotChannels::release calls this before free_channel, while the record still has its
        // voice and song number; in the other order neither test here could match.
        if (audio_setup.song_channels == 1 && song_unique_chnid == c.channel) song_unique_chnid = nullptr;
        // The unsigned comparison also turns away -1, the song number of an empty channel, because
        // it converts to the largest unsigned value.
        if ((unsigned)c.song_id < (unsigned)kMaxSongs) sng[c.song_id].playing = 0;
    }
    // The pointer is cleared along with the table because the music-channel functions take a null
    // channel_volumes as having no table to read.
    static void slot_freed(Slot &s) {
        delete[] s.channel_volumes;
        s.channel_volumes = nullptr;
        s.channel = nullptr;
        s.playing = 0;
    }
    // A song plays on one channel at the most.
    template <class F>
    static void each_channel_of(Slot &s, int id, F f) {
        // An index of -1, as a fresh load leaves it, fails the unsigned test, so the array is not
        // touched for a song that has not been played yet.
        if (!s.playing || (unsigned)s.channel_index >= (unsigned)kMaxSongChannels) return;
        Rec &c = sngchn[s.channel_index];
        // The record must still name this song before a setting is applied to it, otherwise a
        // change meant for one song could reach the voice of another.
        if (c.channel && c.song_id == id) f(c);
    }
};
using GC = sound_slots::SlotChannels<SongKind>;

// Overwrites the records without freeing anything, so names, tables and sounds the slots own have
// to be released beforehand.
void songs_reset_records(void) {
    for (int i = 0; i < kMaxSongs; i++) {
        __KVZSong__ &s = sng[i];
        s = __KVZSong__{};
        // Kind is -1 before a first load, 0 for a song without music channels, 1 for a tracker
        // module with orders and patterns, and above 1 for a song with music channels but no
        // orders.
        s.kind = -1;
        s.volume = s.speed = s.pan = -1;
        s.frequency = s.default_frequency = -1.0f;
        s.numchannels = -1;
        // Zero would be a valid channel number, so "no channel" has to be written as -1 after the
        // zeroing above.
        s.channel_index = -1;
        s.pansep = -1;
        s.id = -1;
    }
    sound_slots::reset_channels<GC>();
    psng = nullptr;
    song_unique_chnid = nullptr;
}

// Opens a song's stream and reads its figures (steps shared by the load and
// the reload; a reload keeps the slot's type and volume).  Gives false with
// the report made; the slot's music-channel table is replaced only when the
// new one could be had.
static bool open_song(__KVZSong__ &s, const char *name, int loop, bool reload, int *kind) {
    // The accurate-time flag makes the engine work out exact lengths when opening, at the price of
    // a slower open; read_defaults takes the slot's lengths and byte size from them.
    FMOD_MODE mode = FMOD_ACCURATETIME | FMOD_CREATESTREAM | FMOD_SOFTWARE | FMOD_2D |
                     (loop == 1 ? FMOD_LOOP_NORMAL : FMOD_LOOP_OFF);
    // The previous handle is dropped without a release. A load comes here with a slot that has no
    // sound, and a reload with a handle from before the engine was re-created.
    s.sound = nullptr;
    if ((res = FMOD_System_CreateSound(snd_system, name, mode, nullptr, &s.sound)) != FMOD_OK) {
        s.sound = nullptr;
        kvz::report_text(res == FMOD_ERR_FILE_NOTFOUND ? 188 : 167, "SONG_LOAD", 1, name);
        return false;
    }
    FMOD_SOUND_TYPE type = FMOD_SOUND_TYPE_UNKNOWN;
    FMOD_Sound_GetFormat(s.sound, &type, nullptr, nullptr, nullptr);
    *kind = song_kind(type);
    // A negative kind means the file opened but its type is not accepted as a song. The sound is
    // released and the handle cleared, so that the slot reads as empty again.
    if (*kind < 0) {
        FMOD_Sound_Release(s.sound);
        s.sound = nullptr;
        kvz::report_text(184, "SONG_LOAD", 1, name);
        return false;
    }
    if (!reload) s.type = type;
    float vol = slot_settings::read_defaults(s);
    // Converts the engine's scale, where 1.0 is full, to the script's 0 to 256 with the fraction
    // cut off: 0.7 gives 179.2 and is stored as 179.
    if (!reload) s.volume = (int)(vol * 256.0f);
    if (*kind >= 1) {
        // If the engine gives no count, n stays 0 and every music channel number is then out of
        // range.
        int n = 0;
        FMOD_Sound_GetMusicNumChannels(s.sound, &n);
        s.numchannels = n;
        if (*kind == 1) {
            unsigned int orders = 0, patterns = 0;
            FMOD_Sound_GetLength(s.sound, &orders, FMOD_TIMEUNIT_MODORDER);
            FMOD_Sound_GetLength(s.sound, &patterns, FMOD_TIMEUNIT_MODPATTERN);
            s.numorders = (int)orders;
            s.numpatterns = (int)patterns;
        }
        // At least one element is allocated, so that a module reporting no channels still has a
        // table. The nothrow form gives null instead of an exception, which lets the failure be
        // reported and the sound released below.
        __KVZSongChannelVolume__ *volumes = new (std::nothrow) __KVZSongChannelVolume__[n > 0 ? n : 1];
        if (!volumes) {
            FMOD_Sound_Release(s.sound);
            s.sound = nullptr;
            kvz::report(100, "SONG_LOAD", 0, 0);
            return false;
        }
        for (int i = 0; i < n; i++) {
            // A channel whose volume cannot be read counts as full, 256.
            float v = 1.0f;
            FMOD_Sound_GetMusicChannelVolume(s.sound, i, &v);
            volumes[i].volume = (int)(v * 256.0f);
            volumes[i].muted = 0;
        }
        // The old table goes once no failure can follow. A reload, or a load into a kept slot,
        // arrives here with a table that must survive a failed open.
        delete[] s.channel_volumes;
        s.channel_volumes = volumes;
    } else {
        delete[] s.channel_volumes;
        s.channel_volumes = nullptr;
        // With -1 channels, music_channel_out refuses every channel number.
        s.numchannels = -1;
    }
    return true;
}

// Reopens slot resetting_count after an engine re-creation.
static int reload_song(void) {
    // The slot comes from resetting_count and not from a script argument; name and loop are those
    // the slot kept from its load.
    __KVZSong__ &s = sng[resetting_count];
    int kind;
    s.channel = nullptr;
    bool reopened = open_song(s, s.name, s.loop, true, &kind);
    if (reopened) s.kind = kind;
    return sound_slots::reload_done<GC>(s, reopened);
}

SND_SCRIPT_FN(song_load) {
    // This branch has to come before load_args, since a reload pops no arguments.
    if (resetting_sound) return reload_song();
    sound_slots::LoadArgs a;
    if (!sound_slots::load_args<GC>(a)) return fail();
    __KVZSong__ &s = sng[a.slot];
    // A slot kept without its sound by a re-creation stays as it was when
    // this load fails (its table is not freed by a failed open).
    const __KVZSong__ kept = s;
    int kind;
    if (!open_song(s, a.name, a.loop, false, &kind)) {
        // Copying the whole record back is sound because open_song fails before it deletes the
        // table and the name is replaced later, in load_done; both pointers in the copy are still
        // live. A slot that was not kept needs no restoring, as its sound is null and it was not
        // counted.
        if (a.kept) s = kept;
        return fail();
    }
    s.kind = kind;
    s.pansep = 256;
    s.playing = 0;
    s.channel = nullptr;
    s.channel_index = -1;
    // load_done comes last because it counts the slot and swaps the name, which must not happen
    // for a load that failed.
    return push(sound_slots::load_done<GC>(s, a));
}

// Arguments are popped last first. For loop and loopcount, -1 keeps the song's own setting, while
// a loopcount of 0 is handed to the engine as -1, endless looping. The answer is the channel
// number, -1 when no channel can be had, or a failure.
SND_SCRIPT_FN(song_play) {
    int argc = kvzre->GetArgCount();
    int loop = -1, loopcount = -1;
    if (argc >= 3) loopcount = kvz::pop<int32_t>(kvzre);
    if (argc >= 2) loop = kvz::pop<int32_t>(kvzre);
    int id = kvz::pop<int32_t>(kvzre);
    if ((unsigned)id >= (unsigned)kMaxSongs || loop < -1 || loop > 1 || loopcount < -1) return fail();
    if (audio_setup.song_channels == 0) return push(-1);
    __KVZSong__ &s = sng[id];
    psng = &s;
    if (!s.sound) return fail();

    // A channel given up here is freed at once, so that a play that then
    // fails leaves no record that the frame update would count as ending.
    int ch = -1;
    if (audio_setup.song_channels == 1) {
        if (song_unique_chnid) {
            FMOD_Channel_Stop(song_unique_chnid);
            song_unique_chnid = nullptr;
        }
        __KVZSongChannel__ &old = sngchn[0];
        // The old song number has to be read before free_channel sets it to -1.
        if ((unsigned)old.song_id < (unsigned)kMaxSongs) sng[old.song_id].playing = 0;
        GC::free_channel(old);
        // The count is set outright instead of going through GC::release, which would take one off
        // even when the single channel was idle.
        nums_sng_playing = 0;
        ch = 0;
    } else if (s.playing) {
        FMOD_Channel_Stop(s.channel);
        // A song that is already playing restarts on its own channel. The count is lowered here
        // and free_channel used below, because GC::release would lower it a second time.
        nums_sng_playing--;
        ch = s.channel_index;
        GC::free_channel(sngchn[ch]);
        s.playing = 0;
    } else {
        // Takes the lowest free channel; with several channels configured, another song's voice is
        // not cut off to make room.
        for (int i = 0; i < audio_setup.song_channels && ch < 0; i++)
            if (!sngchn[i].channel) ch = i;
        if (ch < 0) return push(-1);
    }
    s.channel = nullptr;
    if (FMOD_System_PlaySound(snd_system, FMOD_CHANNEL_FREE, s.sound, 0, &s.channel) != FMOD_OK || !s.channel) {
        s.channel = nullptr;
        return fail();
    }
    FMOD_CHANNEL *voice = s.channel;
    sound_slots::voice_setup<GC>(voice, s, loop, loopcount, s.volume, s.speed);
    FMOD_Channel_SetPosition(voice, 0, FMOD_TIMEUNIT_PCM);
    s.playing = 1;
    s.channel_index = ch;
    // The kind is copied into the channel record so that the position functions can choose their
    // unit without looking up the song.
    sound_slots::channel_started<GC>(ch, voice, s, id, loop, loopcount, s.volume, s.speed).kind = s.kind;
    if (audio_setup.song_channels == 1) song_unique_chnid = voice;
    return push(ch);
}

SOUND_SLOT_FUNCTIONS(song, GC)

// ---- music channels -------------------------------------------------------------------

static bool music_channel_out(const __KVZSong__ &s, int ch) { return ch < 0 || ch >= s.numchannels; }

SND_SCRIPT_FN(song_get_channelvolume) {
    int id, ch;
    kvz::pop_args(kvzre, id, ch);
    if ((unsigned)id >= (unsigned)kMaxSongs || music_channel_out(sng[id], ch)) return fail();
    __KVZSong__ &s = sng[id];
    psng = &s;
    if (s.kind == 0 || !s.sound || !s.channel_volumes) return push(-1);
    // Gives the stored volume, which muting leaves alone, so a muted channel still answers its
    // former level.
    return push(s.channel_volumes[ch].volume);
}

SND_SCRIPT_FN(song_set_channelvolume) {
    int id, ch, volume;
    kvz::pop_args(kvzre, id, ch, volume);
    if ((unsigned)id >= (unsigned)kMaxSongs) return fail();
    __KVZSong__ &s = sng[id];
    psng = &s;
    // Tested before the range: with numchannels at -1, a song of kind 0 would otherwise answer a
    // failure instead of -1.
    if (s.kind == 0) return push(-1);
    if (music_channel_out(s, ch)) return fail();
    if (!s.sound || !s.channel_volumes) return push(0);
    // A value of 300 becomes 256 and reaches the engine as 1.0; 128 becomes 0.5. The table takes
    // the new value after the engine has accepted it.
    volume = clampi(volume, 0, 256);
    if (FMOD_Sound_SetMusicChannelVolume(s.sound, ch, (float)volume / 256.0f) != FMOD_OK) return push(0);
    s.channel_volumes[ch].volume = volume;
    return push(1);
}

// Mute (1) or unmute (0) one music channel of a loaded module or MIDI song.
template <int Mute>
static int song_mute_music_channel() {
    int id, ch;
    kvz::pop_args(kvzre, id, ch);
    if ((unsigned)id >= (unsigned)kMaxSongs) return fail();
    __KVZSong__ &s = sng[id];
    psng = &s;
    if (s.kind == 0) return push(-1);
    if (music_channel_out(s, ch)) return fail();
    if (audio_setup.song_channels == 0) return push(-1);
    if (!s.sound || !s.channel_volumes) return push(0);
    __KVZSongChannelVolume__ &v = s.channel_volumes[ch];
    // A channel already in the wanted state answers 0, so a result of 1 means that this call
    // changed it.
    if (v.muted == Mute) return push(0);
    // Muting sends 0 to the engine but keeps v.volume, from which unmuting restores the level: a
    // stored 192 comes back as 0.75.
    float level = Mute ? 0.0f : (float)v.volume / 256.0f;
    if (FMOD_Sound_SetMusicChannelVolume(s.sound, ch, level) != FMOD_OK) return push(0);
    v.muted = Mute;
    return push(1);
}

SND_SCRIPT_FN(song_mutechannel) { return song_mute_music_channel<1>(); }
SND_SCRIPT_FN(song_unmutechannel) { return song_mute_music_channel<0>(); }

SND_SCRIPT_FN(song_is_channelmuted) {
    int id, ch;
    kvz::pop_args(kvzre, id, ch);
    if ((unsigned)id >= (unsigned)kMaxSongs || music_channel_out(sng[id], ch)) return push(0);
    __KVZSong__ &s = sng[id];
    psng = &s;
    if (audio_setup.song_channels == 0) return push(0);
    if (s.kind == 0) return push(-1);
    if (!s.sound || !s.channel_volumes) return push(0);
    return push(s.channel_volumes[ch].muted);
}

// ---- queries ------------------------------------------------------------------------

template <class Get>
static int song_getter(Get get) { return sound_slots::slot_get<GC>(get); }

SND_SCRIPT_FN(song_get_numchannels) {
    return song_getter([](__KVZSong__ &s) { return s.kind == 0 ? -1 : s.numchannels; });
}
SND_SCRIPT_FN(song_get_pansep) { return song_getter([](__KVZSong__ &s) { return s.kind == 0 ? -1 : s.pansep; }); }
// The kind test matters because open_song fills numorders and numpatterns for kind 1 alone; a slot
// reused for another kind can still hold the figures of its earlier module.
SND_SCRIPT_FN(song_get_numorders) {
    return song_getter([](__KVZSong__ &s) { return s.kind == 1 ? s.numorders : -1; });
}
SND_SCRIPT_FN(song_get_numpatterns) {
    return song_getter([](__KVZSong__ &s) { return s.kind == 1 ? s.numpatterns : -1; });
}

// ---- song channels ---------------------------------------------------------------------

using namespace sndchn_ops;

SOUND_SLOT_CHANNEL_FUNCTIONS(songchannel, GC)
SND_SCRIPT_FN(songchannel_get_song) {
    return get_field<GC, __KVZSongChannel__, int32_t, &__KVZSongChannel__::song_id>();
}

static int channel_arg_or_zero(void) { return kvzre->GetArgCount() >= 1 ? kvz::pop<int32_t>(kvzre) : 0; }

SND_SCRIPT_FN(songchannel_is_playing) {
    return is_flag_of<GC, uint8_t, &__KVZChannelBase__::playing>(channel_arg_or_zero());
}

SND_SCRIPT_FN(songchannel_stop) {
    // Without an argument, -1 goes to stop_of in place of a channel number.
    int ch = kvzre->GetArgCount() >= 1 ? kvz::pop<int32_t>(kvzre) : -1;
    int r = stop_of<GC>(ch);
    if (r != KVZ_FAIL && r != -1 && audio_setup.song_channels == 1) song_unique_chnid = nullptr;
    return r;
}

// Tracker positions (kind 1 only); `get_pos` of other songs in PCM bytes.
template <FMOD_TIMEUNIT Unit>
static int tracker_position(int ch) {
    // The range test must stay ahead of GC::rec, which indexes the array unchecked and also makes
    // that record the current channel.
    if (out_of_range(ch, GC::kMax)) return fail();
    if (GC::configured() == 0) return push(-1);
    if (GC::rec(ch).kind != 1) return push(-1);
    return get_position_of<GC>(ch, Unit, 1);
}

SND_SCRIPT_FN(songchannel_get_pos) {
    int ch = channel_arg_or_zero();
    if (out_of_range(ch, GC::kMax)) return fail();
    // A module's position is counted in orders, any other song's in PCM bytes; songchannel_set_pos
    // takes its position in the same units.
    FMOD_TIMEUNIT unit = GC::rec(ch).kind == 1 ? FMOD_TIMEUNIT_MODORDER : FMOD_TIMEUNIT_PCMBYTES;
    return get_position_of<GC>(ch, unit, 1);
}
// The row query may be called without an argument and then means channel 0; the order and pattern
// queries pop their channel unconditionally.
SND_SCRIPT_FN(songchannel_get_row) { return tracker_position<FMOD_TIMEUNIT_MODROW>(channel_arg_or_zero()); }
SND_SCRIPT_FN(songchannel_get_order) { return tracker_position<FMOD_TIMEUNIT_MODORDER>(kvz::pop<int32_t>(kvzre)); }
SND_SCRIPT_FN(songchannel_get_pattern) { return tracker_position<FMOD_TIMEUNIT_MODPATTERN>(kvz::pop<int32_t>(kvzre)); }

SND_SCRIPT_FN(songchannel_get_numrows) {
    int ch = kvz::pop<int32_t>(kvzre);
    if (out_of_range(ch, GC::kMax)) return fail();
    if (GC::configured() == 0) return push(-1);
    __KVZSongChannel__ &c = GC::rec(ch);
    unsigned int rows = 0;
    // The row count belongs to the pattern being played, so the answer can change while the module
    // runs.
    if (!c.channel || c.kind != 1 || FMOD_Sound_GetLength(c.sound, &rows, FMOD_TIMEUNIT_MODROW) != FMOD_OK)
        return push(-1);
    return push((int)rows);
}

SND_SCRIPT_FN(songchannel_set_pos) {
    int position = kvz::pop<int32_t>(kvzre);
    int ch = kvzre->GetArgCount() >= 2 ? kvz::pop<int32_t>(kvzre) : 0;
    if (out_of_range(ch, GC::kMax)) return fail();
    if (GC::configured() == 0) return push(-1);
    __KVZSongChannel__ &c = GC::rec(ch);
    if (!c.channel) return push(0);
    // The limit stays 0 when the length cannot be read or the channel names no valid song, and
    // then position 0 is the one value that passes.
    unsigned int limit = 0;
    FMOD_TIMEUNIT unit = FMOD_TIMEUNIT_PCMBYTES;
    if (c.kind == 1) {
        unit = FMOD_TIMEUNIT_MODORDER;
        FMOD_Sound_GetLength(c.sound, &limit, FMOD_TIMEUNIT_MODORDER);
    } else if ((unsigned)c.song_id < (unsigned)kMaxSongs) {
        // The size in PCM bytes was read when the song was opened, and matches the unit used for
        // seeking here.
        limit = (unsigned)sng[c.song_id].size;
    }
    if (position < 0 || (unsigned)position > limit) return push(0);
    return push(FMOD_Channel_SetPosition(c.channel, (unsigned)position, unit) == FMOD_OK ? 1 : 0);
}

// Has to run regularly: it is what notices that a voice ended by itself and frees its channel,
// clears the song's playing mark and lowers the count. Otherwise song_play would go on finding
// finished channels taken.
void song_channels_update(void) { sound_slots::channels_update<GC>(); }
