// What sounds and songs share, written once over a slot kind: the channel
// kind of their channels, the release of a channel, the steps of a load,
// of the reload after an engine re-creation and of an unload, the start
// of a voice, the per-slot setters and queries, and the script functions
// that are the same for both.
#ifndef SOUND_SLOTS_H
#define SOUND_SLOTS_H

#include <cstring>

#include "sound_channel.h"
#include "sound_slot_settings.h"

// A slot kind T provides:
//   using Slot, Rec;                   the slot and the channel record types
//   static constexpr int kSlots;       slot numbers 0 .. kSlots - 1
//   static constexpr int kMax;         channel numbers 0 .. kMax - 1
//   static constexpr int kFlags;       first entry of the script array `channel`
//   static constexpr bool kSong;       for the file type texts
//   static constexpr auto &slots, &channels;        the record arrays
//   static constexpr auto &current_slot, &current_channel;
//   static constexpr auto &loaded, &playing, &group; the counts, the group
//   static int configured();           channels of the set-up
//   static int32_t &slot_of(Rec &);    the slot a channel plays
//   static void released(Rec &);       what else the end of a voice clears
//   static void slot_freed(Slot &);    what else freeing a slot frees
//   template <class F> static void each_channel_of(Slot &, int id, F f);
//                                      the channels a setting of slot id
//                                      reaches with apply 1
namespace sound_slots {

// The channel kind (sound_channel.h) of a slot kind's channels.
template <class T>
struct SlotChannels : T {
    using Rec = typename T::Rec;
    static Rec &rec(int i) { return *(T::current_channel = &T::channels[i]); }
    static void free_channel(Rec &c) {
        channel_base_clear(c);
        T::slot_of(c) = -1;
    }
    // A channel whose voice was stopped or ended: the kind's own state, the
    // record and the count of playing channels.
    static void release(Rec &c) {
        T::released(c);
        free_channel(c);
        T::playing--;
    }
    static bool stop_one(int i) {
        Rec &c = T::channels[i];
        if (FMOD_Channel_Stop(c.channel) != FMOD_OK) return false;
        release(c);
        return true;
    }
    static int length_ms(Rec &c) {
        int id = T::slot_of(c);
        return (unsigned)id < (unsigned)T::kSlots ? T::slots[id].lengthms : 0;
    }
    static FMOD_RESULT set_speed(Rec &c, int speed) {
        return FMOD_Channel_SetFrequency(c.channel, (float)speed * c.default_frequency / 256.0f);
    }
    static void pan_set(Rec &, float) {}
};

// Empties every channel record of the kind.
template <class K>
void reset_channels() {
    for (auto &c : K::channels) {
        c = typename K::Rec{};
        K::slot_of(c) = -1;
        c.default_frequency = -1.0f;
        c.loop = c.volume = c.speed = c.pan = -1;
    }
    K::current_channel = nullptr;
}

// The per-frame update: a voice that ended frees its channel, the others
// step their fades.
template <class K>
void channels_update() {
    for (int i = 0; i < K::configured(); i++) {
        typename K::Rec &c = K::channels[i];
        if (sndchn_ops::frame_ended(c)) {
            FMOD_Channel_Stop(c.channel);
            K::release(c);
            continue;
        }
        if (!c.channel) continue;
        sndchn_ops::fade_clock_step(c);
        sndchn_ops::fade_volume_step(c);
    }
}

// A copy of s on the heap (delete[] frees it).
inline char *dup_text(const char *s) {
    size_t n = strlen(s);
    char *c = new char[n + 1];
    memcpy(c, s, n + 1);
    return c;
}

// The arguments of a load, (name [, loop [, loopcount]]), and the free slot
// it takes; `kept` when that slot is one a re-creation could not reopen
// (used and counted, without a sound), which the load replaces.
struct LoadArgs {
    int argc = 0, loop = 0, loopcount = 0, slot = -1;
    bool kept = false;
    kvz::TextArg name_arg = kvz::TextArg::absent();
    const char *name = nullptr;
};

// Pops a load's arguments and finds its slot (made the current one), with
// the name prepared for the file layer; false when the load is refused.
template <class K>
bool load_args(LoadArgs &a) {
    a.argc = kvzre->GetArgCount();
    if (a.argc >= 3) a.loopcount = kvz::pop<int32_t>(kvzre);
    if (a.argc >= 2) a.loop = kvz::pop<int32_t>(kvzre);
    a.name_arg = kvz::pop_text(kvzre);
    a.name = a.name_arg.c_str();
    if ((a.loop != 0 && a.loop != 1) || a.loopcount < 0 || K::loaded >= K::kSlots) return false;
    for (int i = 0; i < K::kSlots && a.slot < 0; i++)
        if (!K::slots[i].sound) a.slot = i;
    if (a.slot < 0) return false;
    a.kept = K::slots[a.slot].used != 0;
    K::current_slot = &K::slots[a.slot];
    kvzre->deviceSystem->PrepareSoundFile(&a.name);
    return true;
}

// The settings a load gives a slot whose sound is open and whose defaults
// are read; the slot is then counted, unless it was counted already (a slot
// kept without its sound, whose name the new one replaces).  Gives the slot
// number.
template <class K>
int load_done(typename K::Slot &s, const LoadArgs &a) {
    if (a.argc >= 3) FMOD_Sound_SetLoopCount(s.sound, a.loopcount ? a.loopcount : -1);
    s.loop = (uint8_t)a.loop;
    s.loopcount = a.loopcount;
    s.frequency = s.default_frequency;
    s.speed = s.pan = 256;
    s.id = a.slot;
    delete[] s.name;
    s.name = dup_text(a.name);
    s.used = 1;
    if (!a.kept) K::loaded++;
    return a.slot;
}

// The end of the reload of a slot after an engine re-creation.  A slot
// that could not be reopened stays used and counted, without a sound, with
// its name and settings, so that the next re-creation tries it again; it
// reads as empty, plays nothing, and an unload or a new load frees or
// replaces it.  A reopened one gets its loop count and speed back.
template <class K>
int reload_done(typename K::Slot &s, bool reopened) {
    if (!reopened) {
        s.sound = nullptr;
        return fail();
    }
    if (s.loopcount) FMOD_Sound_SetLoopCount(s.sound, s.loopcount);
    s.frequency = s.default_frequency * (float)s.speed / 256.0f;
    return push(s.id);
}

// Sets up a voice just started for slot s: its group, the loop and loop
// count of the play (-1: the sound's own), volume, speed and the slot's pan.
template <class K>
void voice_setup(FMOD_CHANNEL *voice, const typename K::Slot &s, int loop, int loopcount, int volume, int speed) {
    FMOD_Channel_SetChannelGroup(voice, K::group);
    if (loop != -1) FMOD_Channel_SetMode(voice, loop ? FMOD_LOOP_NORMAL : FMOD_LOOP_OFF);
    if (loopcount != -1) FMOD_Channel_SetLoopCount(voice, loopcount ? loopcount : -1);
    FMOD_Channel_SetVolume(voice, (float)volume / 256.0f);
    FMOD_Channel_SetFrequency(voice, (float)speed * s.default_frequency / 256.0f);
    FMOD_Channel_SetPan(voice, pan_to_fmod(s.pan));
}

// Fills channel ch (made the current one) for the voice of slot id, marks
// it in `channel` and counts it.
template <class K>
typename K::Rec &channel_started(int ch, FMOD_CHANNEL *voice, const typename K::Slot &s, int id, int loop,
                                 int loopcount, int volume, int speed) {
    typename K::Rec &c = K::channels[ch];
    K::current_channel = &c;
    c.channel = voice;
    c.sound = s.sound;
    K::slot_of(c) = id;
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
    _channel_[K::kFlags + ch] = 1;
    K::playing++;
    return c;
}

// Pops (id, value, apply); the setting `Op` (sound_slot_settings.h) goes
// into the slot and, with apply, on to the kind's channels (every playing
// sound channel; a song's own channel).
template <class K, class Op>
int slot_setter() {
    int id, value, apply;
    kvz::pop_args(kvzre, id, value, apply);
    if ((unsigned)id >= (unsigned)K::kSlots || (apply != 0 && apply != 1) || Op::refused(value)) return fail();
    typename K::Slot &s = K::slots[id];
    K::current_slot = &s;
    if (!s.sound) return push(0);
    if (!Op::to_slot(s, value)) return push(0);
    if (apply) K::each_channel_of(s, id, [&s](typename K::Rec &c) { Op::to_channel(s, c); });
    return push(1);
}

// Unloads a slot: stops its channels, frees it; false for a free slot or
// when the engine does not release the sound.  A slot a re-creation could
// not reopen has no sound and no channel, and is freed as it is.
template <class K>
bool unload_slot(int id) {
    typename K::Slot &s = K::slots[id];
    if (!s.sound && !s.used) return false;
    for (int i = 0; i < K::configured() && s.sound; i++) {
        typename K::Rec &c = K::channels[i];
        if (c.channel && c.sound == s.sound && FMOD_Channel_Stop(c.channel) == FMOD_OK) K::release(c);
    }
    K::slot_freed(s);
    if (s.sound && FMOD_Sound_Release(s.sound) != FMOD_OK) return false;
    s.sound = nullptr;
    s.used = 0;
    delete[] s.name;
    s.name = nullptr;
    K::loaded--;
    return true;
}

// unload(id): one slot, or every slot (-1); answers how many it freed.
template <class K>
int unload() {
    int id = kvz::pop<int32_t>(kvzre);
    if (id < -1 || id >= K::kSlots) return fail();
    int n = 0;
    for (int i = id == -1 ? 0 : id; i < (id == -1 ? K::kSlots : id + 1); i++)
        if (unload_slot<K>(i)) n++;
    return push(n);
}

template <class K, class Get>
int slot_get(Get get) {
    return slot_settings::get(K::slots, K::current_slot, get);
}

// A text query of a loaded slot, or "(null)".
template <class K, class Text>
int slot_text(Text text) {
    int id = kvz::pop<int32_t>(kvzre);
    if ((unsigned)id >= (unsigned)K::kSlots || !K::slots[id].sound) return push_text("(null)");
    K::current_slot = &K::slots[id];
    return push_text(text(K::slots[id]));
}

template <class K>
int slot_name() {
    static char name[256];
    return slot_text<K>([](typename K::Slot &s) {
        name[0] = 0;
        FMOD_Sound_GetName(s.sound, name, sizeof name);
        return (const char *)name;
    });
}

template <class K>
int slot_format() {
    return slot_text<K>([](typename K::Slot &s) { return file_type_format(s.type, K::kSong); });
}

template <class K>
int slot_type() {
    return slot_text<K>([](typename K::Slot &s) { return file_type_name(s.type, K::kSong); });
}

}  // namespace sound_slots

// The script functions of a slot kind K named P_...: its setters,
// queries and unload.
#define SOUND_SLOT_FUNCTIONS(P, K)                                                                      \
    SND_SCRIPT_FN(P##_set_loop) { return sound_slots::slot_setter<K, slot_settings::Loop>(); }          \
    SND_SCRIPT_FN(P##_set_loopcount) { return sound_slots::slot_setter<K, slot_settings::LoopCount>(); } \
    SND_SCRIPT_FN(P##_set_pan) { return sound_slots::slot_setter<K, slot_settings::Pan>(); }            \
    SND_SCRIPT_FN(P##_set_speed) { return sound_slots::slot_setter<K, slot_settings::Speed>(); }        \
    SND_SCRIPT_FN(P##_set_volume) { return sound_slots::slot_setter<K, slot_settings::Volume>(); }      \
    SND_SCRIPT_FN(P##_unload) { return sound_slots::unload<K>(); }                                      \
    SND_SCRIPT_FN(P##_get_frequency) { return sound_slots::slot_get<K>(slot_settings::get_frequency); } \
    SND_SCRIPT_FN(P##_get_length) { return sound_slots::slot_get<K>(slot_settings::get_length); }       \
    SND_SCRIPT_FN(P##_get_lengthms) { return sound_slots::slot_get<K>(slot_settings::get_lengthms); }   \
    SND_SCRIPT_FN(P##_get_loop) { return sound_slots::slot_get<K>(slot_settings::get_loop); }           \
    SND_SCRIPT_FN(P##_get_loopcount) { return sound_slots::slot_get<K>(slot_settings::get_loopcount); } \
    SND_SCRIPT_FN(P##_get_pan) { return sound_slots::slot_get<K>(slot_settings::get_pan); }             \
    SND_SCRIPT_FN(P##_get_size) { return sound_slots::slot_get<K>(slot_settings::get_size); }           \
    SND_SCRIPT_FN(P##_get_speed) { return sound_slots::slot_get<K>(slot_settings::get_speed); }         \
    SND_SCRIPT_FN(P##_get_volume) { return sound_slots::slot_get<K>(slot_settings::get_volume); }       \
    SND_SCRIPT_FN(P##_get_memoryusage) { return slot_settings::memory_usage(K::slots); }                \
    SND_SCRIPT_FN(P##_get_name) { return sound_slots::slot_name<K>(); }                                 \
    SND_SCRIPT_FN(P##_get_format) { return sound_slots::slot_format<K>(); }                             \
    SND_SCRIPT_FN(P##_get_type) { return sound_slots::slot_type<K>(); }

// The channel functions named P_... that sound and song channels (kind K)
// answer the same way.
#define SOUND_SLOT_CHANNEL_FUNCTIONS(P, K)                                                                    \
    SND_SCRIPT_FN(P##_fade) { return sndchn_ops::fade_call<K>(); }                                             \
    SND_SCRIPT_FN(P##_fade_in) { return sndchn_ops::fade_default<K, 1>(); }                                    \
    SND_SCRIPT_FN(P##_fade_out) { return sndchn_ops::fade_default<K, 0>(); }                                   \
    SND_SCRIPT_FN(P##_get_loop) { return sndchn_ops::get_field<K, __KVZChannelBase__, int32_t, &__KVZChannelBase__::loop>(); } \
    SND_SCRIPT_FN(P##_get_loopcount) {                                                                         \
        return sndchn_ops::get_field<K, __KVZChannelBase__, int32_t, &__KVZChannelBase__::loopcount>();        \
    }                                                                                                          \
    SND_SCRIPT_FN(P##_get_pan) { return sndchn_ops::get_field<K, __KVZChannelBase__, int32_t, &__KVZChannelBase__::pan>(); } \
    SND_SCRIPT_FN(P##_get_speed) {                                                                             \
        return sndchn_ops::get_field<K, __KVZChannelBase__, int32_t, &__KVZChannelBase__::speed>();            \
    }                                                                                                          \
    SND_SCRIPT_FN(P##_get_volume) {                                                                            \
        return sndchn_ops::get_field<K, __KVZChannelBase__, int32_t, &__KVZChannelBase__::volume>();           \
    }                                                                                                          \
    SND_SCRIPT_FN(P##_get_frequency) { return sndchn_ops::get_frequency<K>(); }                                \
    SND_SCRIPT_FN(P##_get_time) { return sndchn_ops::get_position<K, FMOD_TIMEUNIT_MS, 1000>(); }              \
    SND_SCRIPT_FN(P##_get_timems) { return sndchn_ops::get_position<K, FMOD_TIMEUNIT_MS, 1>(); }               \
    SND_SCRIPT_FN(P##_get_memoryusage) { return sndchn_ops::get_memoryusage<K>(); }                            \
    SND_SCRIPT_FN(P##_is_paused) { return sndchn_ops::is_flag<K, uint8_t, &__KVZChannelBase__::paused>(); }    \
    SND_SCRIPT_FN(P##_is_fading) { return sndchn_ops::is_flag<K, int32_t, &__KVZChannelBase__::fading>(); }    \
    SND_SCRIPT_FN(P##_is_muted) { return sndchn_ops::is_muted<K>(); }                                          \
    SND_SCRIPT_FN(P##_mute) { return sndchn_ops::mute<K, 1>(); }                                               \
    SND_SCRIPT_FN(P##_unmute) { return sndchn_ops::mute<K, 0>(); }                                             \
    SND_SCRIPT_FN(P##_pause) { return sndchn_ops::pause<K>(); }                                                \
    SND_SCRIPT_FN(P##_resume) { return sndchn_ops::resume<K>(); }                                              \
    SND_SCRIPT_FN(P##_set_loop) { return sndchn_ops::set_loop<K>(); }                                          \
    SND_SCRIPT_FN(P##_set_loopcount) { return sndchn_ops::set_loopcount<K>(); }                                \
    SND_SCRIPT_FN(P##_set_pan) { return sndchn_ops::set_pan<K>(); }                                            \
    SND_SCRIPT_FN(P##_set_speed) { return sndchn_ops::set_speed<K>(); }                                        \
    SND_SCRIPT_FN(P##_set_volume) { return sndchn_ops::set_volume<K>(); }                                      \
    SND_SCRIPT_FN(P##_set_time) { return sndchn_ops::set_time<K, 1000>(); }                                    \
    SND_SCRIPT_FN(P##_set_timems) { return sndchn_ops::set_time<K, 1>(); }

#endif
