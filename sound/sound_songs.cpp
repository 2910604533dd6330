// Songs: 128 slots of streams, tracker modules and MIDI files, played on the
// song channels (one song on at most one channel; a single song channel is
// taken over by each new play), with per-song and per-music-channel
// settings, and the song channel functions.
#include <cstring>
#include <new>

#include "sound_channel.h"
#include "sound_slot_settings.h"

__KVZSong__ sng[kMaxSongs];
__KVZSongChannel__ sngchn[kMaxSongChannels];
__KVZSong__ *psng = nullptr;
static __KVZSongChannel__ *psngchn = nullptr;

static void song_channel_free(__KVZSongChannel__ &c) {
    channel_base_clear(c);
    c.song_id = -1;
}

struct SongChannels {
    using Rec = __KVZSongChannel__;
    static constexpr int kMax = kMaxSongChannels;
    static int configured() { return audio_setup.song_channels; }
    static Rec &rec(int i) { return psngchn = &sngchn[i], sngchn[i]; }
    static bool stop_one(int i) {
        Rec &c = sngchn[i];
        if (FMOD_Channel_Stop(c.channel) != FMOD_OK) return false;
        if (audio_setup.song_channels == 1 && song_unique_chnid == c.channel) song_unique_chnid = nullptr;
        if ((unsigned)c.song_id < (unsigned)kMaxSongs) sng[c.song_id].playing = 0;
        song_channel_free(c);
        nums_sng_playing--;
        return true;
    }
    static int length_ms(Rec &c) {
        return (unsigned)c.song_id < (unsigned)kMaxSongs ? sng[c.song_id].lengthms : 0;
    }
    static FMOD_RESULT set_speed(Rec &c, int speed) {
        return FMOD_Channel_SetFrequency(c.channel, (float)speed * c.default_frequency / 256.0f);
    }
    static void pan_set(Rec &, float) {}
};

void songs_reset_records(void) {
    for (int i = 0; i < kMaxSongs; i++) {
        __KVZSong__ &s = sng[i];
        s = __KVZSong__{};
        s.kind = -1;
        s.volume = s.speed = s.pan = -1;
        s.frequency = s.default_frequency = -1.0f;
        s.numchannels = -1;
        s.channel_index = -1;
        s.pansep = -1;
        s.id = -1;
    }
    for (int i = 0; i < kMaxSongChannels; i++) {
        __KVZSongChannel__ &c = sngchn[i];
        c = __KVZSongChannel__{};
        c.song_id = -1;
        c.default_frequency = -1.0f;
        c.loop = c.volume = c.speed = c.pan = -1;
    }
    psng = nullptr;
    psngchn = nullptr;
    song_unique_chnid = nullptr;
}

// Opens a song's stream and reads its figures (steps shared by the load and
// the reload).  Gives false with the report made.
static bool open_song(__KVZSong__ &s, const char *name, int loop, int *kind) {
    FMOD_MODE mode = FMOD_ACCURATETIME | FMOD_CREATESTREAM | FMOD_SOFTWARE | FMOD_2D |
                     (loop == 1 ? FMOD_LOOP_NORMAL : FMOD_LOOP_OFF);
    s.sound = nullptr;
    if ((res = FMOD_System_CreateSound(snd_system, name, mode, nullptr, &s.sound)) != FMOD_OK) {
        s.sound = nullptr;
        kvzre->RuntimeError(res == FMOD_ERR_FILE_NOTFOUND ? 188 : 167, "SONG_LOAD", 1, 1, name);
        return false;
    }
    FMOD_SOUND_TYPE type = FMOD_SOUND_TYPE_UNKNOWN;
    FMOD_Sound_GetFormat(s.sound, &type, nullptr, nullptr, nullptr);
    *kind = song_kind(type);
    if (*kind < 0) {
        FMOD_Sound_Release(s.sound);
        s.sound = nullptr;
        kvzre->RuntimeError(184, "SONG_LOAD", 1, 1, name);
        return false;
    }
    if (!s.used) s.type = type;
    float vol = slot_settings::read_defaults(s);
    if (!s.used) s.volume = (int)(vol * 256.0f);
    delete[] s.channel_volumes;
    s.channel_volumes = nullptr;
    if (*kind >= 1) {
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
        s.channel_volumes = new (std::nothrow) __KVZSongChannelVolume__[n > 0 ? n : 1];
        if (!s.channel_volumes) {
            FMOD_Sound_Release(s.sound);
            s.sound = nullptr;
            kvzre->RuntimeError(100, "SONG_LOAD", 0, 0, 0);
            return false;
        }
        for (int i = 0; i < n; i++) {
            float v = 1.0f;
            FMOD_Sound_GetMusicChannelVolume(s.sound, i, &v);
            s.channel_volumes[i].volume = (int)(v * 256.0f);
            s.channel_volumes[i].muted = 0;
        }
    } else {
        s.numchannels = -1;
    }
    return true;
}

// Reopens slot resetting_count after an engine re-creation.  A slot that
// cannot be reopened is given up and no longer counted.
static int reload_song(void) {
    __KVZSong__ &s = sng[resetting_count];
    int kind;
    if (!open_song(s, s.name, s.loop, &kind)) {
        delete[] s.name;
        s.name = nullptr;
        delete[] s.channel_volumes;
        s.channel_volumes = nullptr;
        s.used = 0;
        s.playing = 0;
        audio_setup.songsloaded--;
        return fail();
    }
    s.kind = kind;
    if (s.loopcount) FMOD_Sound_SetLoopCount(s.sound, s.loopcount);
    s.frequency = s.default_frequency * (float)s.speed / 256.0f;
    s.channel = nullptr;
    return push(s.id);
}

SND_SCRIPT_FN(song_load) {
    int argc = kvzre->GetArgCount();
    if (resetting_sound) return reload_song();
    int loopcount = 0, loop = 0;
    if (argc >= 3) loopcount = kvzre->PopInt();
    if (argc >= 2) loop = kvzre->PopInt();
    const kvz::TextArg name_arg = kvz::pop_text(kvzre);
    const char *name = name_arg.c_str();
    if ((loop != 0 && loop != 1) || loopcount < 0 || audio_setup.songsloaded >= kMaxSongs) return fail();
    int slot = -1;
    for (int i = 0; i < kMaxSongs && slot < 0; i++)
        if (!sng[i].sound && !sng[i].used) slot = i;
    if (slot < 0) return fail();
    __KVZSong__ &s = sng[slot];
    psng = &s;
    kvzre->deviceSystem->PrepareSoundFile(&name);
    int kind;
    s.used = 0;
    if (!open_song(s, name, loop, &kind)) return fail();
    if (argc >= 3) FMOD_Sound_SetLoopCount(s.sound, loopcount ? loopcount : -1);
    s.kind = kind;
    s.loop = (uint8_t)loop;
    s.loopcount = loopcount;
    s.frequency = s.default_frequency;
    s.speed = s.pan = s.pansep = 256;
    s.id = slot;
    size_t n = strlen(name);
    s.name = new char[n + 1];
    memcpy(s.name, name, n + 1);
    s.used = 1;
    s.playing = 0;
    s.channel = nullptr;
    s.channel_index = -1;
    audio_setup.songsloaded++;
    return push(slot);
}

SND_SCRIPT_FN(song_play) {
    int argc = kvzre->GetArgCount();
    int loop = -1, loopcount = -1;
    if (argc >= 3) loopcount = kvzre->PopInt();
    if (argc >= 2) loop = kvzre->PopInt();
    int id = kvzre->PopInt();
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
        if ((unsigned)old.song_id < (unsigned)kMaxSongs) sng[old.song_id].playing = 0;
        song_channel_free(old);
        nums_sng_playing = 0;
        ch = 0;
    } else if (s.playing) {
        FMOD_Channel_Stop(s.channel);
        nums_sng_playing--;
        ch = s.channel_index;
        song_channel_free(sngchn[ch]);
        s.playing = 0;
    } else {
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
    FMOD_Channel_SetChannelGroup(voice, song_group);
    if (argc >= 2 && loop != -1) FMOD_Channel_SetMode(voice, loop ? FMOD_LOOP_NORMAL : FMOD_LOOP_OFF);
    if (argc >= 3 && loopcount != -1) FMOD_Channel_SetLoopCount(voice, loopcount ? loopcount : -1);
    FMOD_Channel_SetVolume(voice, (float)s.volume / 256.0f);
    FMOD_Channel_SetFrequency(voice, (float)s.speed * s.default_frequency / 256.0f);
    FMOD_Channel_SetPan(voice, pan_to_fmod(s.pan));
    FMOD_Channel_SetPosition(voice, 0, FMOD_TIMEUNIT_PCM);
    s.playing = 1;
    s.channel_index = ch;
    __KVZSongChannel__ &c = sngchn[ch];
    psngchn = &c;
    c.channel = voice;
    c.sound = s.sound;
    c.song_id = id;
    c.default_frequency = s.default_frequency;
    c.kind = s.kind;
    c.loop = loop != -1 ? loop : s.loop;
    c.loopcount = loopcount != -1 ? loopcount : s.loopcount;
    c.volume = s.volume;
    c.speed = s.speed;
    c.pan = s.pan;
    c.playing = 1;
    c.paused = 0;
    c.muted = 0;
    c.fading = 0;
    c.fade_mode = 0;
    if (audio_setup.song_channels == 1) song_unique_chnid = voice;
    _channel_[kSongChannelFlags + ch] = 1;
    nums_sng_playing++;
    return push(ch);
}

// ---- per-song settings --------------------------------------------------------------

// Pops (id, value, apply); the setting `Op` (sound_slot_settings.h) goes
// into the slot and, with apply, on to the song's channel.
template <class Op>
static int song_setter() {
    int apply = kvzre->PopInt(), value = kvzre->PopInt(), id = kvzre->PopInt();
    if ((unsigned)id >= (unsigned)kMaxSongs || (apply != 0 && apply != 1) || Op::refused(value))
        return fail();
    __KVZSong__ &s = sng[id];
    psng = &s;
    if (!s.sound) return push(0);
    if (!Op::to_slot(s, value)) return push(0);
    if (apply && s.playing && (unsigned)s.channel_index < (unsigned)kMaxSongChannels) {
        __KVZSongChannel__ &c = sngchn[s.channel_index];
        if (c.channel && c.song_id == id) Op::to_channel(s, c);
    }
    return push(1);
}

SND_SCRIPT_FN(song_set_loop) { return song_setter<slot_settings::Loop>(); }
SND_SCRIPT_FN(song_set_loopcount) { return song_setter<slot_settings::LoopCount>(); }
SND_SCRIPT_FN(song_set_pan) { return song_setter<slot_settings::Pan>(); }
SND_SCRIPT_FN(song_set_speed) { return song_setter<slot_settings::Speed>(); }
SND_SCRIPT_FN(song_set_volume) { return song_setter<slot_settings::Volume>(); }

// ---- music channels -------------------------------------------------------------------

static bool music_channel_out(const __KVZSong__ &s, int ch) { return ch < 0 || ch >= s.numchannels; }

SND_SCRIPT_FN(song_get_channelvolume) {
    int ch = kvzre->PopInt(), id = kvzre->PopInt();
    if ((unsigned)id >= (unsigned)kMaxSongs || music_channel_out(sng[id], ch)) return fail();
    __KVZSong__ &s = sng[id];
    psng = &s;
    if (s.kind == 0 || !s.sound || !s.channel_volumes) return push(-1);
    return push(s.channel_volumes[ch].volume);
}

SND_SCRIPT_FN(song_set_channelvolume) {
    int volume = kvzre->PopInt(), ch = kvzre->PopInt(), id = kvzre->PopInt();
    if ((unsigned)id >= (unsigned)kMaxSongs) return fail();
    __KVZSong__ &s = sng[id];
    psng = &s;
    if (s.kind == 0) return push(-1);
    if (music_channel_out(s, ch)) return fail();
    if (!s.sound || !s.channel_volumes) return push(0);
    volume = clampi(volume, 0, 256);
    if (FMOD_Sound_SetMusicChannelVolume(s.sound, ch, (float)volume / 256.0f) != FMOD_OK) return push(0);
    s.channel_volumes[ch].volume = volume;
    return push(1);
}

// Mute (1) or unmute (0) one music channel of a loaded module or MIDI song.
template <int Mute>
static int song_mute_music_channel() {
    int ch = kvzre->PopInt(), id = kvzre->PopInt();
    if ((unsigned)id >= (unsigned)kMaxSongs) return fail();
    __KVZSong__ &s = sng[id];
    psng = &s;
    if (s.kind == 0) return push(-1);
    if (music_channel_out(s, ch)) return fail();
    if (audio_setup.song_channels == 0) return push(-1);
    if (!s.sound || !s.channel_volumes) return push(0);
    __KVZSongChannelVolume__ &v = s.channel_volumes[ch];
    if (v.muted == Mute) return push(0);
    float level = Mute ? 0.0f : (float)v.volume / 256.0f;
    if (FMOD_Sound_SetMusicChannelVolume(s.sound, ch, level) != FMOD_OK) return push(0);
    v.muted = Mute;
    return push(1);
}

SND_SCRIPT_FN(song_mutechannel) { return song_mute_music_channel<1>(); }
SND_SCRIPT_FN(song_unmutechannel) { return song_mute_music_channel<0>(); }

SND_SCRIPT_FN(song_is_channelmuted) {
    int ch = kvzre->PopInt(), id = kvzre->PopInt();
    if ((unsigned)id >= (unsigned)kMaxSongs || music_channel_out(sng[id], ch)) return push(0);
    __KVZSong__ &s = sng[id];
    psng = &s;
    if (audio_setup.song_channels == 0) return push(0);
    if (s.kind == 0) return push(-1);
    if (!s.sound || !s.channel_volumes) return push(0);
    return push(s.channel_volumes[ch].muted);
}

// ---- unloading -----------------------------------------------------------------------

static bool unload_song_slot(int id) {
    __KVZSong__ &s = sng[id];
    if (!s.sound) return false;
    for (int i = 0; i < audio_setup.song_channels; i++) {
        __KVZSongChannel__ &c = sngchn[i];
        if (c.channel && c.sound == s.sound && FMOD_Channel_Stop(c.channel) == FMOD_OK) {
            if (audio_setup.song_channels == 1 && song_unique_chnid == c.channel) song_unique_chnid = nullptr;
            song_channel_free(c);
            s.playing = 0;
            nums_sng_playing--;
        }
    }
    delete[] s.channel_volumes;
    s.channel_volumes = nullptr;
    if (FMOD_Sound_Release(s.sound) != FMOD_OK) return false;
    s.sound = nullptr;
    s.channel = nullptr;
    s.used = 0;
    delete[] s.name;
    s.name = nullptr;
    audio_setup.songsloaded--;
    return true;
}

SND_SCRIPT_FN(song_unload) {
    int id = kvzre->PopInt();
    if (id < -1 || id >= kMaxSongs) return fail();
    int n = 0;
    for (int i = id == -1 ? 0 : id; i < (id == -1 ? kMaxSongs : id + 1); i++)
        if (unload_song_slot(i)) n++;
    return push(n);
}

// ---- queries ------------------------------------------------------------------------

template <class Get>
static int song_getter(Get get) { return slot_settings::get(sng, psng, get); }

SND_SCRIPT_FN(song_get_frequency) { return song_getter(slot_settings::get_frequency); }
SND_SCRIPT_FN(song_get_length) { return song_getter(slot_settings::get_length); }
SND_SCRIPT_FN(song_get_lengthms) { return song_getter(slot_settings::get_lengthms); }
SND_SCRIPT_FN(song_get_loop) { return song_getter(slot_settings::get_loop); }
SND_SCRIPT_FN(song_get_loopcount) { return song_getter(slot_settings::get_loopcount); }
SND_SCRIPT_FN(song_get_pan) { return song_getter(slot_settings::get_pan); }
SND_SCRIPT_FN(song_get_size) { return song_getter(slot_settings::get_size); }
SND_SCRIPT_FN(song_get_speed) { return song_getter(slot_settings::get_speed); }
SND_SCRIPT_FN(song_get_volume) { return song_getter(slot_settings::get_volume); }
SND_SCRIPT_FN(song_get_numchannels) {
    return song_getter([](__KVZSong__ &s) { return s.kind == 0 ? -1 : s.numchannels; });
}
SND_SCRIPT_FN(song_get_pansep) { return song_getter([](__KVZSong__ &s) { return s.kind == 0 ? -1 : s.pansep; }); }
SND_SCRIPT_FN(song_get_numorders) {
    return song_getter([](__KVZSong__ &s) { return s.kind == 1 ? s.numorders : -1; });
}
SND_SCRIPT_FN(song_get_numpatterns) {
    return song_getter([](__KVZSong__ &s) { return s.kind == 1 ? s.numpatterns : -1; });
}

SND_SCRIPT_FN(song_get_memoryusage) { return slot_settings::memory_usage(sng); }

template <class Text>
static int song_text(Text text) {
    int id = kvzre->PopInt();
    if ((unsigned)id >= (unsigned)kMaxSongs || !sng[id].sound) return push_text("(null)");
    psng = &sng[id];
    return push_text(text(sng[id]));
}

SND_SCRIPT_FN(song_get_name) {
    static char name[256];
    return song_text([](__KVZSong__ &s) {
        name[0] = 0;
        FMOD_Sound_GetName(s.sound, name, sizeof name);
        return (const char *)name;
    });
}

SND_SCRIPT_FN(song_get_format) {
    return song_text([](__KVZSong__ &s) { return file_type_format(s.type, true); });
}

SND_SCRIPT_FN(song_get_type) {
    return song_text([](__KVZSong__ &s) { return file_type_name(s.type, true); });
}

// ---- song channels ---------------------------------------------------------------------

using namespace sndchn_ops;
using GC = SongChannels;
using B = __KVZChannelBase__;

SND_SCRIPT_FN(songchannel_fade) { return fade_call<GC>(); }
SND_SCRIPT_FN(songchannel_fade_in) { return fade_default<GC, 1>(); }
SND_SCRIPT_FN(songchannel_fade_out) { return fade_default<GC, 0>(); }
SND_SCRIPT_FN(songchannel_get_loop) { return get_field<GC, B, int32_t, &B::loop>(); }
SND_SCRIPT_FN(songchannel_get_loopcount) { return get_field<GC, B, int32_t, &B::loopcount>(); }
SND_SCRIPT_FN(songchannel_get_pan) { return get_field<GC, B, int32_t, &B::pan>(); }
SND_SCRIPT_FN(songchannel_get_speed) { return get_field<GC, B, int32_t, &B::speed>(); }
SND_SCRIPT_FN(songchannel_get_volume) { return get_field<GC, B, int32_t, &B::volume>(); }
SND_SCRIPT_FN(songchannel_get_song) {
    return get_field<GC, __KVZSongChannel__, int32_t, &__KVZSongChannel__::song_id>();
}
SND_SCRIPT_FN(songchannel_get_frequency) { return get_frequency<GC>(); }
SND_SCRIPT_FN(songchannel_get_time) { return get_position<GC, FMOD_TIMEUNIT_MS, 1000>(); }
SND_SCRIPT_FN(songchannel_get_timems) { return get_position<GC, FMOD_TIMEUNIT_MS, 1>(); }
SND_SCRIPT_FN(songchannel_get_memoryusage) { return get_memoryusage<GC>(); }
SND_SCRIPT_FN(songchannel_is_paused) { return is_flag<GC, uint8_t, &B::paused>(); }
SND_SCRIPT_FN(songchannel_is_fading) { return is_flag<GC, int32_t, &B::fading>(); }
SND_SCRIPT_FN(songchannel_is_muted) { return is_muted<GC>(); }
SND_SCRIPT_FN(songchannel_mute) { return mute<GC, 1>(); }
SND_SCRIPT_FN(songchannel_unmute) { return mute<GC, 0>(); }
SND_SCRIPT_FN(songchannel_pause) { return pause<GC>(); }
SND_SCRIPT_FN(songchannel_resume) { return resume<GC>(); }
SND_SCRIPT_FN(songchannel_set_loop) { return set_loop<GC>(); }
SND_SCRIPT_FN(songchannel_set_loopcount) { return set_loopcount<GC>(); }
SND_SCRIPT_FN(songchannel_set_pan) { return set_pan<GC>(); }
SND_SCRIPT_FN(songchannel_set_speed) { return set_speed<GC>(); }
SND_SCRIPT_FN(songchannel_set_volume) { return set_volume<GC>(); }
SND_SCRIPT_FN(songchannel_set_time) { return set_time<GC, 1000>(); }
SND_SCRIPT_FN(songchannel_set_timems) { return set_time<GC, 1>(); }

static int channel_arg_or_zero(void) { return kvzre->GetArgCount() >= 1 ? kvzre->PopInt() : 0; }

SND_SCRIPT_FN(songchannel_is_playing) {
    return is_flag_of<GC, uint8_t, &B::playing>(channel_arg_or_zero());
}

SND_SCRIPT_FN(songchannel_stop) {
    int ch = kvzre->GetArgCount() >= 1 ? kvzre->PopInt() : -1;
    int r = stop_of<GC>(ch);
    if (r != KVZ_FAIL && r != -1 && audio_setup.song_channels == 1) song_unique_chnid = nullptr;
    return r;
}

// Tracker positions (kind 1 only); `get_pos` of other songs in PCM bytes.
template <FMOD_TIMEUNIT Unit>
static int tracker_position(int ch) {
    if (out_of_range(ch, GC::kMax)) return fail();
    if (GC::configured() == 0) return push(-1);
    if (GC::rec(ch).kind != 1) return push(-1);
    return get_position_of<GC>(ch, Unit, 1);
}

SND_SCRIPT_FN(songchannel_get_pos) {
    int ch = channel_arg_or_zero();
    if (out_of_range(ch, GC::kMax)) return fail();
    FMOD_TIMEUNIT unit = GC::rec(ch).kind == 1 ? FMOD_TIMEUNIT_MODORDER : FMOD_TIMEUNIT_PCMBYTES;
    return get_position_of<GC>(ch, unit, 1);
}
SND_SCRIPT_FN(songchannel_get_row) { return tracker_position<FMOD_TIMEUNIT_MODROW>(channel_arg_or_zero()); }
SND_SCRIPT_FN(songchannel_get_order) { return tracker_position<FMOD_TIMEUNIT_MODORDER>(kvzre->PopInt()); }
SND_SCRIPT_FN(songchannel_get_pattern) { return tracker_position<FMOD_TIMEUNIT_MODPATTERN>(kvzre->PopInt()); }

SND_SCRIPT_FN(songchannel_get_numrows) {
    int ch = kvzre->PopInt();
    if (out_of_range(ch, GC::kMax)) return fail();
    if (GC::configured() == 0) return push(-1);
    __KVZSongChannel__ &c = GC::rec(ch);
    unsigned int rows = 0;
    if (!c.channel || c.kind != 1 || FMOD_Sound_GetLength(c.sound, &rows, FMOD_TIMEUNIT_MODROW) != FMOD_OK)
        return push(-1);
    return push((int)rows);
}

SND_SCRIPT_FN(songchannel_set_pos) {
    int position = kvzre->PopInt();
    int ch = kvzre->GetArgCount() >= 2 ? kvzre->PopInt() : 0;
    if (out_of_range(ch, GC::kMax)) return fail();
    if (GC::configured() == 0) return push(-1);
    __KVZSongChannel__ &c = GC::rec(ch);
    if (!c.channel) return push(0);
    unsigned int limit = 0;
    FMOD_TIMEUNIT unit = FMOD_TIMEUNIT_PCMBYTES;
    if (c.kind == 1) {
        unit = FMOD_TIMEUNIT_MODORDER;
        FMOD_Sound_GetLength(c.sound, &limit, FMOD_TIMEUNIT_MODORDER);
    } else if ((unsigned)c.song_id < (unsigned)kMaxSongs) {
        limit = (unsigned)sng[c.song_id].size;
    }
    if (position < 0 || (unsigned)position > limit) return push(0);
    return push(FMOD_Channel_SetPosition(c.channel, (unsigned)position, unit) == FMOD_OK ? 1 : 0);
}

void song_channels_update(void) {
    for (int i = 0; i < audio_setup.song_channels; i++) {
        __KVZSongChannel__ &c = sngchn[i];
        if (frame_ended(c)) {
            FMOD_Channel_Stop(c.channel);
            if (audio_setup.song_channels == 1 && song_unique_chnid == c.channel) song_unique_chnid = nullptr;
            if ((unsigned)c.song_id < (unsigned)kMaxSongs) sng[c.song_id].playing = 0;
            song_channel_free(c);
            nums_sng_playing--;
            continue;
        }
        if (!c.channel) continue;
        fade_clock_step(c);
        fade_volume_step(c);
    }
}
