// What a sound slot and a song slot share, written once for both record
// kinds: the settings (loop, loop count, pan, speed, volume), the plain
// queries, the reading of a fresh sound's lengths and the shutdown
// release.  Each setting says which values it refuses, how it goes into
// the slot (false: the engine refused it) and how it goes on to a channel
// playing that slot.
#ifndef SOUND_SLOT_SETTINGS_H
#define SOUND_SLOT_SETTINGS_H

#include "sound_internal.h"

namespace slot_settings {

struct Loop {
    static bool refused(int v) { return v != 0 && v != 1; }
    template <class S>
    static bool to_slot(S &s, int v) {
        if (FMOD_Sound_SetMode(s.sound, v ? FMOD_LOOP_NORMAL : FMOD_LOOP_OFF) != FMOD_OK) return false;
        s.loop = (uint8_t)v;
        return true;
    }
    template <class S>
    static void to_channel(const S &s, __KVZChannelBase__ &c) {
        FMOD_Channel_SetMode(c.channel, s.loop ? FMOD_LOOP_NORMAL : FMOD_LOOP_OFF);
        c.loop = s.loop;
    }
};

struct LoopCount {
    static bool refused(int v) { return v < 0; }
    template <class S>
    static bool to_slot(S &s, int v) {
        if (FMOD_Sound_SetLoopCount(s.sound, v ? v : -1) != FMOD_OK) return false;
        s.loopcount = v;
        return true;
    }
    template <class S>
    static void to_channel(const S &s, __KVZChannelBase__ &c) {
        FMOD_Channel_SetLoopCount(c.channel, s.loopcount ? s.loopcount : -1);
        c.loopcount = s.loopcount;
    }
};

struct Pan {
    static bool refused(int) { return false; }
    template <class S>
    static bool to_slot(S &s, int v) {
        s.pan = clampi(v, 0, 512);
        return true;
    }
    template <class S>
    static void to_channel(const S &s, __KVZChannelBase__ &c) {
        FMOD_Channel_SetPan(c.channel, pan_to_fmod(s.pan));
        c.pan = s.pan;
    }
};

struct Speed {
    static bool refused(int) { return false; }
    template <class S>
    static bool to_slot(S &s, int v) {
        s.speed = clampi(v, 0, 1024);
        s.frequency = (float)s.speed * s.default_frequency / 256.0f;
        return true;
    }
    template <class S>
    static void to_channel(const S &s, __KVZChannelBase__ &c) {
        FMOD_Channel_SetFrequency(c.channel, s.frequency);
        c.speed = s.speed;
    }
};

struct Volume {
    static bool refused(int) { return false; }
    template <class S>
    static bool to_slot(S &s, int v) {
        s.volume = clampi(v, 0, 256);
        return true;
    }
    template <class S>
    static void to_channel(const S &s, __KVZChannelBase__ &c) {
        FMOD_Channel_SetVolume(c.channel, (float)s.volume / 256.0f);
        c.volume = s.volume;
    }
};

// The queries both kinds answer the same way, from the slot's fields.
inline constexpr auto get_frequency = [](const auto &s) { return (int)s.frequency; };
inline constexpr auto get_length = [](const auto &s) { return (int)s.length; };
inline constexpr auto get_lengthms = [](const auto &s) { return (int)s.lengthms; };
inline constexpr auto get_loop = [](const auto &s) { return (int)s.loop; };
inline constexpr auto get_loopcount = [](const auto &s) { return (int)s.loopcount; };
inline constexpr auto get_pan = [](const auto &s) { return (int)s.pan; };
inline constexpr auto get_size = [](const auto &s) { return (int)s.size; };
inline constexpr auto get_speed = [](const auto &s) { return (int)s.speed; };
inline constexpr auto get_volume = [](const auto &s) { return (int)s.volume; };

// A query of a slot of `slots` (made the current one); KVZ_FAIL for a
// number out of range, -1 for a free slot.
template <class S, int N, class Get>
int get(S (&slots)[N], S *&current, Get get_value) {
    int id = kvz::pop<int32_t>(kvzre);
    if ((unsigned)id >= (unsigned)N) return fail();
    current = &slots[id];
    if (!slots[id].sound) return push(-1);
    return push(get_value(slots[id]));
}

// The engine's memory use of a slot's sound into the script's details
// record; 0 for a free slot or a number out of range.
template <class S, int N>
int memory_usage(S (&slots)[N]) {
    int id;
    FMOD_MEMORY_USAGE_DETAILS *details;
    kvz::pop_args(kvzre, id, details);
    unsigned int used = 0;
    if ((unsigned)id >= (unsigned)N || !slots[id].sound ||
        FMOD_Sound_GetMemoryInfo(slots[id].sound, FMOD_MEMBITS_ALL, FMOD_EVENT_MEMBITS_ALL, &used, details) != FMOD_OK)
        return push(0);
    return push((int)used);
}

// Lengths and the file's own rate of a freshly opened sound; gives the
// file's own volume (FMOD scale).
template <class S>
float read_defaults(S &s) {
    float freq = 0.0f, vol = 0.0f;
    unsigned int ms = 0, bytes = 0;
    FMOD_Sound_GetDefaults(s.sound, &freq, &vol, nullptr, nullptr);
    FMOD_Sound_GetLength(s.sound, &ms, FMOD_TIMEUNIT_MS);
    FMOD_Sound_GetLength(s.sound, &bytes, FMOD_TIMEUNIT_PCMBYTES);
    s.default_frequency = freq;
    s.lengthms = (int)ms;
    s.size = (int)bytes;
    s.length = s.lengthms / 1000;
    return vol;
}

// Frees a used slot at shutdown: its name and its sound.
template <class S>
void release(S &s) {
    delete[] s.name;
    s.name = nullptr;
    if (s.sound) FMOD_Sound_Release(s.sound);
    s.sound = nullptr;
    s.used = 0;
}

} // namespace slot_settings

#endif
