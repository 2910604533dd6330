// Sounds: 128 slots of samples loaded whole (raw 8-bit PCM for files no
// decoder knows), played on the sound channels, with per-sound settings,
// queries and unloading, and the reload of a slot after an engine
// re-creation.
#include <cstring>

#include "sound_slots.h"

__KVZSound__ snd[kMaxSounds];
__KVZSoundChannel__ sndchn[kMaxSoundChannels];
// Slot that the last accepted sound_play looked up. sound_play sets it, and psndchn after it,
// before FMOD is asked for a voice, so both also move when that play then fails.
__KVZSound__ *psnd = nullptr;
static __KVZSoundChannel__ *psndchn = nullptr;
// Which script function is loading: 0 for pcm_load, 1 for wav_load, -1 for plain sound_load. The
// exits of sound_load put it back to -1, otherwise the next plain load would report under the
// wrong name.
int snd_loader = -1;
// Sized for the longest name: SOUND_LOAD takes 10 characters plus the terminator, so a longer name
// in set_loader would overrun it.
static char string_loader[11] = "SOUND_LOAD";
int reserved_sound_channels = 0;

// Compile-time description of this kind for the shared SlotChannels templates. The references bind
// to the globals above, so template code and the functions here change the same slots, channels
// and counters.
struct SoundKind {
    using Slot = __KVZSound__;
    using Rec = __KVZSoundChannel__;
    static constexpr int kSlots = kMaxSounds;
    static constexpr int kMax = kMaxSoundChannels;
    static constexpr int kFlags = 0;
    static constexpr bool kSong = false;
    static constexpr auto &slots = snd;
    static constexpr auto &channels = sndchn;
    static constexpr auto &current_slot = psnd;
    static constexpr auto &current_channel = psndchn;
    static constexpr auto &loaded = audio_setup.soundsloaded;
    static constexpr auto &playing = nums_snd_playing;
    static constexpr auto &group = sound_group;
    static int configured() { return audio_setup.sound_channels; }
    static int32_t &slot_of(Rec &c) { return c.sound_id; }
    static void released(Rec &) {}
    static void slot_freed(Slot &) {}
    // A sound's setting with apply reaches every playing sound channel,
    // whatever sound it plays: the slot's value goes to each of them.
    template <class F>
    static void each_channel_of(Slot &, int, F f) {
        for (int i = 0; i < configured(); i++) {
            Rec &c = sndchn[i];
            if (c.channel) f(c);
        }
    }
};
using SC = sound_slots::SlotChannels<SoundKind>;

// Only overwrites the records: no FMOD sound is released here, so handles still held in the slots
// are lost to the module after this call.
void sounds_reset_records(void) {
    for (int i = 0; i < kMaxSounds; i++) {
        __KVZSound__ &s = snd[i];
        s = __KVZSound__{};
        s.volume = s.speed = s.pan = -1;
        s.frequency = s.default_frequency = -1.0f;
        s.id = -1;
    }
    sound_slots::reset_channels<SC>();
    psnd = nullptr;
    snd_loader = -1;
    reserved_sound_channels = 0;
}

// Adding 128 modulo 256 turns unsigned samples into the signed ones FMOD's PCM8 format uses, in
// place: 128 (silence) becomes 0, 0 becomes -128 and 255 becomes 127.
static FMOD_RESULT F_CALLBACK_pcmread(FMOD_SOUND *, void *data, unsigned int length) {
    uint8_t *p = (uint8_t *)data;
    for (unsigned int i = 0; i < length; i++) p[i] = (uint8_t)(p[i] + 128);
    return FMOD_OK;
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
    // Only loop == 1 loops; 0 and -1 both open the sound with looping off.
    FMOD_MODE mode = FMOD_SOFTWARE | FMOD_2D | (loop == 1 ? FMOD_LOOP_NORMAL : FMOD_LOOP_OFF);
    *silent = false;
    if (raw) {
        __KVZFile__ *f = kvzre->deviceSystem->FileOpen(name, KVZ_FILE_READ, 1, nullptr);
        // This failure makes no report and is marked by silent; a failure of FMOD's own open
        // further down reports and leaves silent false.
        if (!f) {
            *silent = true;
            return false;
        }
        // The position after the seek is taken as the file's length. The handle serves only for
        // this measurement and is closed before FMOD opens the file by name.
        kvzre->deviceSystem->FileSeek(f, 0, 2);
        int size = kvzre->deviceSystem->FileTell(f);
        kvzre->deviceSystem->FileClose(f);
        // FMOD reads every field of this structure, so the ones not set below must be zero to mean
        // "default"; cbsize tells it which layout it was given.
        memset(&info, 0, sizeof info);
        info.cbsize = sizeof info;
        info.length = (unsigned)size;
        // A raw file has no header to describe it, so the format is fixed: one channel of one-byte
        // samples at 11025 Hz, which makes 22050 bytes last two seconds.
        info.numchannels = 1;
        info.defaultfrequency = 11025;
        info.format = FMOD_SOUND_FORMAT_PCM8;
        info.pcmreadcallback = F_CALLBACK_pcmread;
        pinfo = &info;
        mode |= FMOD_OPENRAW;
    }
    // Cleared before the call and again on failure, so a slot that could not be opened holds null,
    // which sound_play tests for.
    s.sound = nullptr;
    if ((res = FMOD_System_CreateSound(snd_system, name, mode, pinfo, &s.sound)) != FMOD_OK) {
        s.sound = nullptr;
        kvz::report_text(128, string_loader, 1, name);
        return false;
    }
    return true;
}

// Reopens slot resetting_count after an engine re-creation.
static int reload_slot(void) {
    __KVZSound__ &s = snd[resetting_count];
    // The loader kept at load time is put back first, so that a failed reopening is reported under
    // the name of the function that first loaded the slot.
    set_loader(s.loader);
    bool silent;
    // The stored type decides whether the file is raw, so no probe is needed as in sound_load.
    // Name and loop come from the slot too, as no script arguments exist here.
    bool reopened = create_sound(s, s.name, s.loop, s.type == FMOD_SOUND_TYPE_RAW, &silent);
    if (reopened) slot_settings::read_defaults(s);
    set_loader(-1);
    return sound_slots::reload_done<SC>(s, reopened);
}

SND_SCRIPT_FN(sound_load) {
    // During a re-creation this function works on the slot in resetting_count and must return
    // before anything is popped from the script's stack.
    if (resetting_sound) return reload_slot();
    int loader = snd_loader;
    // pcm_load and wav_load set only the number; this brings string_loader into line with it
    // before any report can be made.
    set_loader(loader);
    auto fail = [](void) {
        set_loader(-1);
        return kvz::fail();
    };
    sound_slots::LoadArgs a;
    if (!sound_slots::load_args<SC>(a)) return fail();
    __KVZSound__ &s = snd[a.slot];
    const char *name = a.name;

    // The file is first opened without loading its samples, just to learn its type. A format error
    // is not a failure here: it selects the raw path, while a missing file and other errors end
    // the load.
    FMOD_SOUND *probe = nullptr;
    FMOD_SOUND_TYPE type = FMOD_SOUND_TYPE_UNKNOWN;
    res = FMOD_System_CreateSound(snd_system, name, FMOD_OPENONLY, nullptr, &probe);
    if (res == FMOD_ERR_FORMAT) {
        type = FMOD_SOUND_TYPE_RAW;
    } else if (res == FMOD_ERR_FILE_NOTFOUND) {
        kvz::report_text(192, string_loader, 1, name);
        return fail();
    } else if (res != FMOD_OK) {
        kvz::report_text(128, string_loader, 1, name);
        return fail();
    } else {
        FMOD_Sound_GetFormat(probe, &type, nullptr, nullptr, nullptr);
    }
    // On the raw path the probe failed and may be null, hence the test. The real sound is created
    // separately below.
    if (probe) FMOD_Sound_Release(probe);

    bool silent;
    if (!create_sound(s, name, a.loop, type == FMOD_SOUND_TYPE_RAW, &silent)) return fail();
    // Default volume goes from FMOD's 0..1 scale to the slot's 0..256, cut to a whole number: 0.5
    // gives 128 and 1.0 gives 256.
    s.volume = (int)(slot_settings::read_defaults(s) * 256.0f);
    s.type = type;
    s.loader = loader;
    int slot = sound_slots::load_done<SC>(s, a);
    set_loader(-1);
    return push(slot);
}

// Does not force the raw format: sound_load still probes the file. The arguments stay on the
// script's stack for it to pop.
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
    // The last argument is popped first. Forms: (id), (id, channel), (id, volume, speed), then
    // loop, loopcount and channel added in that order, up to six.
    int argc = kvzre->GetArgCount();
    int id, channel = -1, volume = -1, speed = -1, loop = -1, loopcount = -1;
    bool has_vs = false;
    switch (argc) {
    case 1: id = kvz::pop<int32_t>(kvzre); break;
    case 2: kvz::pop_args(kvzre, id, channel); break;
    default:
        if (argc >= 6) channel = kvz::pop<int32_t>(kvzre);
        if (argc >= 5) loopcount = kvz::pop<int32_t>(kvzre);
        if (argc >= 4) loop = kvz::pop<int32_t>(kvzre);
        kvz::pop_args(kvzre, id, volume, speed);
        has_vs = true;
        break;
    }
    bool named = argc == 2 || argc == 6;
    // The unsigned cast turns a negative id into a huge number, so one comparison covers both ends
    // of the range.
    if ((unsigned)id >= (unsigned)kMaxSounds || loop < -1 || loop > 1 || loopcount < -1) return fail();
    // A script may name only reserved channels, and the automatic search below skips them. With 2
    // reserved, channels 0 and 1 are played by name and the search starts at 2.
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
        // A busy named channel is refused rather than taken over; when the automatic search finds
        // none free the answer is -1, not a failure.
        if (sndchn[channel].channel) return fail();
    } else {
        for (int i = reserved_sound_channels; i < audio_setup.sound_channels && channel < 0; i++)
            if (!sndchn[i].channel) channel = i;
        if (channel < 0) return push(-1);
    }
    psndchn = &sndchn[channel];
    // An empty slot, or one a re-creation could not reopen, has no sound to
    // play.
    FMOD_CHANNEL *voice = nullptr;
    if (!s.sound || FMOD_System_PlaySound(snd_system, FMOD_CHANNEL_FREE, s.sound, 0, &voice) != FMOD_OK || !voice)
        return fail();
    sound_slots::voice_setup<SC>(voice, s, loop, loopcount, volume, speed);
    sound_slots::channel_started<SC>(channel, voice, s, id, loop, loopcount, volume, speed);
    return push(channel);
}

// Affects later plays only; channels already playing go on. With no channels configured, 0 answers
// -1 and any other count fails the range check first.
SND_SCRIPT_FN(sound_reserve_channels) {
    int n = kvz::pop<int32_t>(kvzre);
    if (n < 0 || n > audio_setup.sound_channels) return fail();
    if (audio_setup.sound_channels == 0) return push(-1);
    reserved_sound_channels = n;
    return push(1);
}

SOUND_SLOT_FUNCTIONS(sound, SC)

SND_SCRIPT_FN(pcm_unload) { return KVZ_sound_unload(); }
SND_SCRIPT_FN(wav_unload) { return KVZ_sound_unload(); }

// ---- sound channels -----------------------------------------------------------------------

using namespace sndchn_ops;

SOUND_SLOT_CHANNEL_FUNCTIONS(soundchannel, SC)
SND_SCRIPT_FN(soundchannel_get_sound) {
    return get_field<SC, __KVZSoundChannel__, int32_t, &__KVZSoundChannel__::sound_id>();
}
SND_SCRIPT_FN(soundchannel_get_pos) { return get_position<SC, FMOD_TIMEUNIT_PCMBYTES, 1>(); }
SND_SCRIPT_FN(soundchannel_is_playing) { return is_flag<SC, uint8_t, &__KVZChannelBase__::playing>(); }
SND_SCRIPT_FN(soundchannel_stop) { return stop_of<SC>(kvz::pop<int32_t>(kvzre)); }

SND_SCRIPT_FN(soundchannel_set_pos) {
    return set_value<SC>([](int v) { return v < 0; },
                         [](__KVZSoundChannel__ &c, int v) {
                             // A channel whose sound_id is outside the table gets size 0, so only
                             // position 0 passes. A position equal to the size is still handed to
                             // FMOD, whose result decides.
                             int size = (unsigned)c.sound_id < (unsigned)kMaxSounds ? snd[c.sound_id].size : 0;
                             if (v > size) return false;
                             return FMOD_Channel_SetPosition(c.channel, (unsigned)v, FMOD_TIMEUNIT_PCMBYTES) ==
                                    FMOD_OK;
                         });
}

// These two store the volume on their own 0..512 scale, as given, so that a
// script reads back what it wrote; the fades take it as it stands (a fade in
// ends at the engine's cap where the field lies above it).
SND_SCRIPT_FN(soundchannel_change) {
    int ch, volume, speed, r;
    kvz::pop_args(kvzre, ch, volume, speed);
    if (!pop_channel<SC>(ch, KVZ_FAIL, -1, &r)) return push(r);
    __KVZSoundChannel__ &c = SC::rec(ch);
    if (!c.channel) return push(-1);
    speed = clampi(speed, 0, 1024);
    // Speed and volume are tried independently: each field is stored only if FMOD took its value,
    // and the answer is 1 only when both succeeded.
    bool ok = SC::set_speed(c, speed) == FMOD_OK;
    if (ok) c.speed = speed;
    volume = clampi(volume, 0, 512);
    bool vok = FMOD_Channel_SetVolume(c.channel, (float)volume / 512.0f) == FMOD_OK;
    if (vok) c.volume = volume;
    return push(ok && vok ? 1 : -1);
}

SND_SCRIPT_FN(change_channel) {
    int ch, volume, pan;
    kvz::pop_args(kvzre, ch, volume, pan);
    if (ch < 0 || ch >= audio_setup.sound_channels) return fail();
    __KVZSoundChannel__ &c = SC::rec(ch);
    if (!c.channel) return push(0);
    pan = clampi(pan, 0, 256);
    volume = clampi(volume, 0, 512);
    // Divides by 256 where soundchannel_change divides by 512: a volume of 256 asks FMOD for 1.0
    // here but 0.5 there. Pan 0, 128 and 256 become -1, 0 and 1.
    FMOD_Channel_SetVolume(c.channel, (float)volume / 256.0f);
    FMOD_Channel_SetPan(c.channel, (float)(pan - 128) / 128.0f);
    c.volume = volume;
    c.pan = pan;
    return push(1);
}

void sound_channels_update(void) { sound_slots::channels_update<SC>(); }
