// Sounds: 128 slots of samples loaded whole (raw 8-bit PCM for files no
// decoder knows), played on the sound channels, with per-sound settings,
// queries and unloading, and the reload of a slot after an engine
// re-creation.
#include <cstring>

#include "sound_channel.h"
#include "sound_slot_settings.h"

__KVZSound__ snd[kMaxSounds];
__KVZSoundChannel__ sndchn[kMaxSoundChannels];
__KVZSound__ *psnd = nullptr;
static __KVZSoundChannel__ *psndchn = nullptr;
int snd_loader = -1;
static char string_loader[11] = "SOUND_LOAD";
int reserved_sound_channels = 0;

struct SoundChannels {
    using Rec = __KVZSoundChannel__;
    static constexpr int kMax = kMaxSoundChannels;
    static int configured() { return audio_setup.sound_channels; }
    static Rec &rec(int i) { return psndchn = &sndchn[i], sndchn[i]; }
    static void clear(Rec &c) { channel_base_clear(c); }
    static bool stop_one(int i) {
        Rec &c = sndchn[i];
        if (FMOD_Channel_Stop(c.channel) != FMOD_OK) return false;
        clear(c);
        nums_snd_playing--;
        return true;
    }
    static int length_ms(Rec &c) {
        return (unsigned)c.sound_id < (unsigned)kMaxSounds ? snd[c.sound_id].lengthms : 0;
    }
    static FMOD_RESULT set_speed(Rec &c, int speed) {
        return FMOD_Channel_SetFrequency(c.channel, (float)speed * c.default_frequency / 256.0f);
    }
    static void pan_set(Rec &, float) {}
};

void sounds_reset_records(void) {
    for (int i = 0; i < kMaxSounds; i++) {
        __KVZSound__ &s = snd[i];
        s = __KVZSound__{};
        s.volume = s.speed = s.pan = -1;
        s.frequency = s.default_frequency = -1.0f;
        s.id = -1;
    }
    for (int i = 0; i < kMaxSoundChannels; i++) {
        __KVZSoundChannel__ &c = sndchn[i];
        c = __KVZSoundChannel__{};
        c.sound_id = -1;
        c.default_frequency = -1.0f;
        c.loop = c.volume = c.speed = c.pan = -1;
    }
    psnd = nullptr;
    psndchn = nullptr;
    snd_loader = -1;
    reserved_sound_channels = 0;
}

static FMOD_RESULT F_CALLBACK_pcmread(FMOD_SOUND *, void *data, unsigned int length) {
    uint8_t *p = (uint8_t *)data;
    for (unsigned int i = 0; i < length; i++) p[i] = (uint8_t)(p[i] + 128);
    return FMOD_OK;
}

static char *copy_text(const char *s) {
    size_t n = strlen(s);
    char *c = new char[n + 1];
    memcpy(c, s, n + 1);
    return c;
}

static void set_loader(int loader) {
    snd_loader = loader;
    strcpy(string_loader, loader == 0 ? "LOAD_PCM" : loader == 1 ? "LOAD_WAV" : "SOUND_LOAD");
}

// Creates the FMOD sound of a slot: the raw file through the host's file
// layer when `raw`, else as FMOD opens it.  False (with the report made)
// when it cannot.
static bool create_sound(__KVZSound__ &s, const char *name, int loop, bool raw, bool *silent) {
    FMOD_CREATESOUNDEXINFO info;
    FMOD_CREATESOUNDEXINFO *pinfo = nullptr;
    FMOD_MODE mode = FMOD_SOFTWARE | FMOD_2D | (loop == 1 ? FMOD_LOOP_NORMAL : FMOD_LOOP_OFF);
    *silent = false;
    if (raw) {
        __KVZFile__ *f = kvzre->deviceSystem->FileOpen(name, KVZ_FILE_READ, 1, nullptr);
        if (!f) {
            *silent = true;
            return false;
        }
        kvzre->deviceSystem->FileSeek(f, 0, 2);
        int size = kvzre->deviceSystem->FileTell(f);
        kvzre->deviceSystem->FileClose(f);
        memset(&info, 0, sizeof info);
        info.cbsize = sizeof info;
        info.length = (unsigned)size;
        info.numchannels = 1;
        info.defaultfrequency = 11025;
        info.format = FMOD_SOUND_FORMAT_PCM8;
        info.pcmreadcallback = F_CALLBACK_pcmread;
        pinfo = &info;
        mode |= FMOD_OPENRAW;
    }
    s.sound = nullptr;
    if ((res = FMOD_System_CreateSound(snd_system, name, mode, pinfo, &s.sound)) != FMOD_OK) {
        s.sound = nullptr;
        kvzre->RuntimeError(128, string_loader, 1, 1, name);
        return false;
    }
    return true;
}

// Reopens slot resetting_count after an engine re-creation.  A slot that
// cannot be reopened is given up (freed and no longer counted), so that it
// is neither counted twice when a later load takes it nor kept as a ghost.
static int reload_slot(void) {
    __KVZSound__ &s = snd[resetting_count];
    set_loader(s.loader);
    bool silent;
    if (!create_sound(s, s.name, s.loop, s.type == FMOD_SOUND_TYPE_RAW, &silent)) {
        delete[] s.name;
        s.name = nullptr;
        s.used = 0;
        s.sound = nullptr;
        audio_setup.soundsloaded--;
        set_loader(-1);
        return fail();
    }
    slot_settings::read_defaults(s);
    if (s.loopcount) FMOD_Sound_SetLoopCount(s.sound, s.loopcount);
    s.frequency = s.default_frequency * (float)s.speed / 256.0f;
    set_loader(-1);
    return push(s.id);
}

SND_SCRIPT_FN(sound_load) {
    int argc = kvzre->GetArgCount();
    if (resetting_sound) return reload_slot();
    int loopcount = 0, loop = 0;
    if (argc >= 3) loopcount = kvzre->PopInt();
    if (argc >= 2) loop = kvzre->PopInt();
    const kvz::TextArg name_arg = kvz::pop_text(kvzre);
    const char *name = name_arg.c_str();
    int loader = snd_loader;
    set_loader(loader);
    auto fail = [](void) {
        set_loader(-1);
        return kvz::fail();
    };
    if ((loop != 0 && loop != 1) || loopcount < 0 || audio_setup.soundsloaded >= kMaxSounds) return fail();
    int slot = -1;
    for (int i = 0; i < kMaxSounds && slot < 0; i++)
        if (!snd[i].sound && !snd[i].used) slot = i;
    if (slot < 0) return fail();
    __KVZSound__ &s = snd[slot];
    psnd = &s;
    kvzre->deviceSystem->PrepareSoundFile(&name);

    FMOD_SOUND *probe = nullptr;
    FMOD_SOUND_TYPE type = FMOD_SOUND_TYPE_UNKNOWN;
    res = FMOD_System_CreateSound(snd_system, name, FMOD_OPENONLY, nullptr, &probe);
    if (res == FMOD_ERR_FORMAT) {
        type = FMOD_SOUND_TYPE_RAW;
    } else if (res == FMOD_ERR_FILE_NOTFOUND) {
        kvzre->RuntimeError(192, string_loader, 1, 1, name);
        return fail();
    } else if (res != FMOD_OK) {
        kvzre->RuntimeError(128, string_loader, 1, 1, name);
        return fail();
    } else {
        FMOD_Sound_GetFormat(probe, &type, nullptr, nullptr, nullptr);
    }
    if (probe) FMOD_Sound_Release(probe);

    bool silent;
    if (!create_sound(s, name, loop, type == FMOD_SOUND_TYPE_RAW, &silent)) return fail();
    float vol = slot_settings::read_defaults(s);
    if (argc >= 3) FMOD_Sound_SetLoopCount(s.sound, loopcount ? loopcount : -1);
    s.type = type;
    s.loop = (uint8_t)loop;
    s.loopcount = loopcount;
    s.frequency = s.default_frequency;
    s.volume = (int)(vol * 256.0f);
    s.speed = 256;
    s.pan = 256;
    s.id = slot;
    s.name = copy_text(name);
    s.used = 1;
    s.loader = loader;
    audio_setup.soundsloaded++;
    set_loader(-1);
    return push(slot);
}

SND_SCRIPT_FN(pcm_load) {
    snd_loader = 0;
    return KVZ_sound_load();
}

SND_SCRIPT_FN(wav_load) {
    snd_loader = 1;
    return KVZ_sound_load();
}

// ---- playing --------------------------------------------------------------------

SND_SCRIPT_FN(sound_play) {
    int argc = kvzre->GetArgCount();
    int id, channel = -1, volume = -1, speed = -1, loop = -1, loopcount = -1;
    bool has_vs = false;
    switch (argc) {
    case 1: id = kvzre->PopInt(); break;
    case 2: channel = kvzre->PopInt(); id = kvzre->PopInt(); break;
    default:
        if (argc >= 6) channel = kvzre->PopInt();
        if (argc >= 5) loopcount = kvzre->PopInt();
        if (argc >= 4) loop = kvzre->PopInt();
        speed = kvzre->PopInt();
        volume = kvzre->PopInt();
        id = kvzre->PopInt();
        has_vs = true;
        break;
    }
    bool named = argc == 2 || argc == 6;
    if ((unsigned)id >= (unsigned)kMaxSounds || loop < -1 || loop > 1 || loopcount < -1) return fail();
    if (named && (channel < 0 || channel >= reserved_sound_channels)) return fail();
    if (audio_setup.sound_channels == 0) return push(-1);
    __KVZSound__ &s = snd[id];
    psnd = &s;
    if (has_vs) {
        volume = clampi(volume, 0, 256);
        if (speed < 8) speed = 8;
    } else {
        volume = s.volume;
        speed = s.speed;
    }
    if (named) {
        if (sndchn[channel].channel) return fail();
    } else {
        for (int i = reserved_sound_channels; i < audio_setup.sound_channels && channel < 0; i++)
            if (!sndchn[i].channel) channel = i;
        if (channel < 0) return push(-1);
    }
    __KVZSoundChannel__ &c = sndchn[channel];
    psndchn = &c;
    FMOD_CHANNEL *voice = nullptr;
    if (FMOD_System_PlaySound(snd_system, FMOD_CHANNEL_FREE, s.sound, 0, &voice) != FMOD_OK || !voice)
        return fail();
    FMOD_Channel_SetChannelGroup(voice, sound_group);
    if (argc >= 4 && loop != -1) FMOD_Channel_SetMode(voice, loop ? FMOD_LOOP_NORMAL : FMOD_LOOP_OFF);
    if (argc >= 5 && loopcount != -1) FMOD_Channel_SetLoopCount(voice, loopcount ? loopcount : -1);
    FMOD_Channel_SetVolume(voice, (float)volume / 256.0f);
    FMOD_Channel_SetFrequency(voice, (float)speed * s.default_frequency / 256.0f);
    FMOD_Channel_SetPan(voice, pan_to_fmod(s.pan));
    c.channel = voice;
    c.sound = s.sound;
    c.sound_id = id;
    c.default_frequency = s.default_frequency;
    c.loop = loop != -1 ? loop : s.loop;
    c.loopcount = loopcount != -1 ? loopcount : s.loopcount;
    c.volume = volume;
    c.speed = speed;
    c.pan = s.pan;
    c.playing = 1;
    c.paused = 0;
    c.muted = 0;
    c.fading = 0;
    c.fade_mode = 0;
    _channel_[channel] = 1;
    nums_snd_playing++;
    return push(channel);
}

SND_SCRIPT_FN(sound_reserve_channels) {
    int n = kvzre->PopInt();
    if (n < 0 || n > audio_setup.sound_channels) return fail();
    if (audio_setup.sound_channels == 0) return push(-1);
    reserved_sound_channels = n;
    return push(1);
}

// ---- per-sound settings -----------------------------------------------------------

// Pops (id, value, apply); the setting `Op` (sound_slot_settings.h) goes
// into the slot and, with apply, on to every channel playing this sound.
template <class Op>
static int sound_setter() {
    int apply = kvzre->PopInt(), value = kvzre->PopInt(), id = kvzre->PopInt();
    if ((unsigned)id >= (unsigned)kMaxSounds || (apply != 0 && apply != 1) || Op::refused(value))
        return fail();
    __KVZSound__ &s = snd[id];
    psnd = &s;
    if (!s.sound) return push(0);
    if (!Op::to_slot(s, value)) return push(0);
    if (apply)
        for (int i = 0; i < audio_setup.sound_channels; i++) {
            __KVZSoundChannel__ &c = sndchn[i];
            if (c.channel && c.sound_id == id && c.sound == s.sound) Op::to_channel(s, c);
        }
    return push(1);
}

SND_SCRIPT_FN(sound_set_loop) { return sound_setter<slot_settings::Loop>(); }
SND_SCRIPT_FN(sound_set_loopcount) { return sound_setter<slot_settings::LoopCount>(); }
SND_SCRIPT_FN(sound_set_pan) { return sound_setter<slot_settings::Pan>(); }
SND_SCRIPT_FN(sound_set_speed) { return sound_setter<slot_settings::Speed>(); }
SND_SCRIPT_FN(sound_set_volume) { return sound_setter<slot_settings::Volume>(); }

// ---- unloading --------------------------------------------------------------------

static bool unload_slot(int id) {
    __KVZSound__ &s = snd[id];
    if (!s.sound) return false;
    for (int i = 0; i < audio_setup.sound_channels; i++) {
        __KVZSoundChannel__ &c = sndchn[i];
        if (c.channel && c.sound == s.sound && FMOD_Channel_Stop(c.channel) == FMOD_OK) {
            channel_base_clear(c);
            nums_snd_playing--;
        }
    }
    if (FMOD_Sound_Release(s.sound) != FMOD_OK) return false;
    s.sound = nullptr;
    s.used = 0;
    delete[] s.name;
    s.name = nullptr;
    audio_setup.soundsloaded--;
    return true;
}

SND_SCRIPT_FN(sound_unload) {
    int id = kvzre->PopInt();
    if (id < -1 || id >= kMaxSounds) return fail();
    int n = 0;
    for (int i = id == -1 ? 0 : id; i < (id == -1 ? kMaxSounds : id + 1); i++)
        if (unload_slot(i)) n++;
    return push(n);
}

SND_SCRIPT_FN(pcm_unload) { return KVZ_sound_unload(); }
SND_SCRIPT_FN(wav_unload) { return KVZ_sound_unload(); }

// ---- queries ------------------------------------------------------------------------

template <class Get>
static int sound_getter(Get get) { return slot_settings::get(snd, psnd, get); }

SND_SCRIPT_FN(sound_get_frequency) { return sound_getter(slot_settings::get_frequency); }
SND_SCRIPT_FN(sound_get_length) { return sound_getter(slot_settings::get_length); }
SND_SCRIPT_FN(sound_get_lengthms) { return sound_getter(slot_settings::get_lengthms); }
SND_SCRIPT_FN(sound_get_loop) { return sound_getter(slot_settings::get_loop); }
SND_SCRIPT_FN(sound_get_loopcount) { return sound_getter(slot_settings::get_loopcount); }
SND_SCRIPT_FN(sound_get_pan) { return sound_getter(slot_settings::get_pan); }
SND_SCRIPT_FN(sound_get_size) { return sound_getter(slot_settings::get_size); }
SND_SCRIPT_FN(sound_get_speed) { return sound_getter(slot_settings::get_speed); }
SND_SCRIPT_FN(sound_get_volume) { return sound_getter(slot_settings::get_volume); }

SND_SCRIPT_FN(sound_get_memoryusage) { return slot_settings::memory_usage(snd); }

// A text query of a loaded sound, or "(null)".
template <class Text>
static int sound_text(Text text) {
    int id = kvzre->PopInt();
    if ((unsigned)id >= (unsigned)kMaxSounds || !snd[id].sound) return push_text("(null)");
    psnd = &snd[id];
    return text(snd[id]);
}

SND_SCRIPT_FN(sound_get_name) {
    return sound_text([](__KVZSound__ &s) {
        char name[256] = "";
        FMOD_Sound_GetName(s.sound, name, sizeof name);
        return push_text(name);
    });
}

SND_SCRIPT_FN(sound_get_format) {
    return sound_text([](__KVZSound__ &s) { return push_text(file_type_format(s.type, false)); });
}

SND_SCRIPT_FN(sound_get_type) {
    return sound_text([](__KVZSound__ &s) { return push_text(file_type_name(s.type, false)); });
}

// ---- sound channels -----------------------------------------------------------------------

using namespace sndchn_ops;
using SC = SoundChannels;
using B = __KVZChannelBase__;

SND_SCRIPT_FN(soundchannel_fade) { return fade_call<SC>(); }
SND_SCRIPT_FN(soundchannel_fade_in) { return fade_default<SC, 1>(); }
SND_SCRIPT_FN(soundchannel_fade_out) { return fade_default<SC, 0>(); }
SND_SCRIPT_FN(soundchannel_get_loop) { return get_field<SC, B, int32_t, &B::loop>(); }
SND_SCRIPT_FN(soundchannel_get_loopcount) { return get_field<SC, B, int32_t, &B::loopcount>(); }
SND_SCRIPT_FN(soundchannel_get_pan) { return get_field<SC, B, int32_t, &B::pan>(); }
SND_SCRIPT_FN(soundchannel_get_speed) { return get_field<SC, B, int32_t, &B::speed>(); }
SND_SCRIPT_FN(soundchannel_get_volume) { return get_field<SC, B, int32_t, &B::volume>(); }
SND_SCRIPT_FN(soundchannel_get_sound) {
    return get_field<SC, __KVZSoundChannel__, int32_t, &__KVZSoundChannel__::sound_id>();
}
SND_SCRIPT_FN(soundchannel_get_frequency) { return get_frequency<SC>(); }
SND_SCRIPT_FN(soundchannel_get_pos) { return get_position<SC, FMOD_TIMEUNIT_PCMBYTES, 1>(); }
SND_SCRIPT_FN(soundchannel_get_time) { return get_position<SC, FMOD_TIMEUNIT_MS, 1000>(); }
SND_SCRIPT_FN(soundchannel_get_timems) { return get_position<SC, FMOD_TIMEUNIT_MS, 1>(); }
SND_SCRIPT_FN(soundchannel_get_memoryusage) { return get_memoryusage<SC>(); }
SND_SCRIPT_FN(soundchannel_is_playing) { return is_flag<SC, uint8_t, &B::playing>(); }
SND_SCRIPT_FN(soundchannel_is_paused) { return is_flag<SC, uint8_t, &B::paused>(); }
SND_SCRIPT_FN(soundchannel_is_fading) { return is_flag<SC, int32_t, &B::fading>(); }
SND_SCRIPT_FN(soundchannel_is_muted) { return is_muted<SC>(); }
SND_SCRIPT_FN(soundchannel_mute) { return mute<SC, 1>(); }
SND_SCRIPT_FN(soundchannel_unmute) { return mute<SC, 0>(); }
SND_SCRIPT_FN(soundchannel_pause) { return pause<SC>(); }
SND_SCRIPT_FN(soundchannel_resume) { return resume<SC>(); }
SND_SCRIPT_FN(soundchannel_stop) { return stop_of<SC>(kvzre->PopInt()); }
SND_SCRIPT_FN(soundchannel_set_loop) { return set_loop<SC>(); }
SND_SCRIPT_FN(soundchannel_set_loopcount) { return set_loopcount<SC>(); }
SND_SCRIPT_FN(soundchannel_set_pan) { return set_pan<SC>(); }
SND_SCRIPT_FN(soundchannel_set_speed) { return set_speed<SC>(); }
SND_SCRIPT_FN(soundchannel_set_volume) { return set_volume<SC>(); }
SND_SCRIPT_FN(soundchannel_set_time) { return set_time<SC, 1000>(); }
SND_SCRIPT_FN(soundchannel_set_timems) { return set_time<SC, 1>(); }

SND_SCRIPT_FN(soundchannel_set_pos) {
    return set_value<SC>([](int v) { return v < 0; },
                         [](__KVZSoundChannel__ &c, int v) {
                             int size = (unsigned)c.sound_id < (unsigned)kMaxSounds ? snd[c.sound_id].size : 0;
                             if (v > size) return false;
                             return FMOD_Channel_SetPosition(c.channel, (unsigned)v, FMOD_TIMEUNIT_PCMBYTES) ==
                                    FMOD_OK;
                         });
}

// The volume field keeps one scale (256 = FMOD volume 1.0) whatever call set
// it, so that fades and volume queries agree with what is heard.
SND_SCRIPT_FN(soundchannel_change) {
    int speed = kvzre->PopInt(), volume = kvzre->PopInt(), ch = kvzre->PopInt(), r;
    if (!pop_channel<SC>(ch, KVZ_FAIL, -1, &r)) return push(r);
    __KVZSoundChannel__ &c = SC::rec(ch);
    if (!c.channel) return push(-1);
    speed = clampi(speed, 0, 1024);
    bool ok = SC::set_speed(c, speed) == FMOD_OK;
    if (ok) c.speed = speed;
    volume = clampi(volume, 0, 512);
    bool vok = FMOD_Channel_SetVolume(c.channel, (float)volume / 512.0f) == FMOD_OK;
    if (vok) c.volume = volume / 2;
    return push(ok && vok ? 1 : -1);
}

SND_SCRIPT_FN(change_channel) {
    int pan = kvzre->PopInt(), volume = kvzre->PopInt(), ch = kvzre->PopInt();
    if (ch < 0 || ch >= audio_setup.sound_channels) return fail();
    __KVZSoundChannel__ &c = SC::rec(ch);
    if (!c.channel) return push(0);
    pan = clampi(pan, 0, 256);
    volume = clampi(volume, 0, 512);
    FMOD_Channel_SetVolume(c.channel, (float)volume / 256.0f);
    FMOD_Channel_SetPan(c.channel, (float)(pan - 128) / 128.0f);
    // The engine holds channel volumes to 1.0; the field keeps what it holds.
    float held = 0.0f;
    c.volume = FMOD_Channel_GetVolume(c.channel, &held) == FMOD_OK ? (int)(held * 256.0f) : clampi(volume, 0, 256);
    c.pan = pan;
    return push(1);
}

void sound_channels_update(void) {
    for (int i = 0; i < audio_setup.sound_channels; i++) {
        __KVZSoundChannel__ &c = sndchn[i];
        if (frame_ended(c)) {
            FMOD_Channel_Stop(c.channel);
            channel_base_clear(c);
            nums_snd_playing--;
            continue;
        }
        if (!c.channel) continue;
        fade_clock_step(c);
        fade_volume_step(c);
    }
}
