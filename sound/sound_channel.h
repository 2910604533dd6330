// The channel functions shared by sound, song and CD channels, written once
// as templates over a kind that says how many channels there are, how many
// the set-up configures, where the records live and what differs.
#ifndef SOUND_CHANNEL_H
#define SOUND_CHANNEL_H

#include "sound_internal.h"

// A kind K provides:
//   using Rec;                      the channel record type
//   static constexpr int kMax;      channel numbers 0 .. kMax - 1
//   static int configured();        channels of the set-up
//   static Rec &rec(int i);
//   static bool stop_one(int i);    stops a channel that has a voice
//   static int length_ms(Rec &);    limit of set_time / set_timems
//   static FMOD_RESULT set_speed(Rec &, int speed);
//   static void pan_set(Rec &, float fmod_pan);

namespace sndchn_ops {

inline bool out_of_range(int ch, int max) { return (unsigned)ch >= (unsigned)max; }
inline bool out_of_range_all(int ch, int max) { return ch != -1 && out_of_range(ch, max); }

// The fade clock step: runs whenever a fade is on, paused or not, so that a
// pause does not make the fade jump.
inline void fade_clock_step(__KVZChannelBase__ &c) {
    if (!c.fade_mode) return;
    c.fade_clock = sound_clock_ms();
    c.fade_now = c.fade_clock;
    c.fade_delta = c.fade_now - c.fade_last;
    c.fade_last = c.fade_now;
    c.fade_step = (float)(c.fade_delta * c.volume / c.fade_time / 256.0);
}

// The highest volume the engine keeps on a channel.
constexpr float kEngineVolumeCap = 1.0f;

// The fade volume step of a playing, unpaused channel.  A fade in stops at
// the channel's volume and a fade out at 0 rather than stepping past them.
// A fade in also ends once the engine's volume is at its cap: a volume set
// by soundchannel_change or change_channel may lie above what the engine
// holds (up to 512 on the 256 = 1.0 scale), and the fade would never reach
// it.
inline void fade_volume_step(__KVZChannelBase__ &c) {
    if (!c.fade_mode || !c.playing || c.paused) return;
    c.fading = 1;
    float v = 0.0f;
    FMOD_Channel_GetVolume(c.channel, &v);
    int current = (int)(v * 256.0f);
    if (c.fade_mode == 1) {
        if (current < c.volume && v < kEngineVolumeCap) {
            float target = (float)c.volume / 256.0f, next = v + c.fade_step;
            FMOD_Channel_SetVolume(c.channel, next < target ? next : target);
        } else {
            c.fade_mode = 0;
            c.fading = 0;
        }
    } else {
        if (current > 0) {
            float next = v - c.fade_step;
            FMOD_Channel_SetVolume(c.channel, next > 0.0f ? next : 0.0f);
        } else {
            FMOD_Channel_SetVolume(c.channel, 0.0f);
            c.fade_mode = 0;
            c.fading = 0;
        }
    }
}

// Whether a channel's voice has ended by itself (neither playing nor paused).
inline bool voice_ended(__KVZChannelBase__ &c) {
    FMOD_BOOL playing = 0, paused = 0;
    FMOD_Channel_IsPlaying(c.channel, &playing);
    FMOD_Channel_GetPaused(c.channel, &paused);
    return !playing && !paused;
}

// Starts a fade (time > 0) or sets the end volume at once (time 0).
inline int fade_start(__KVZChannelBase__ &c, int direction, int time) {
    if (!c.channel) return 0;
    if (time > 0) {
        c.fade_clock = sound_clock_ms();
        c.fade_mode = direction == 1 ? 1 : 2;
        c.fade_time = time;
        c.fade_last = c.fade_clock;
        c.fade_delta = 0.0;
    } else {
        FMOD_Channel_SetVolume(c.channel, direction == 1 ? 1.0f : 0.0f);
    }
    return c.fading ? 0 : 1;
}

// The common checks of a channel number; false when `result` already holds
// the answer.
template <class K>
bool pop_channel(int ch, int refused, int off, int *result) {
    if (out_of_range(ch, K::kMax)) { *result = refused; return false; }
    if (K::configured() == 0) { *result = off; return false; }
    return true;
}

template <class K>
int fade(int ch, int direction, int time) {
    int r;
    if (!pop_channel<K>(ch, KVZ_FAIL, -1, &r)) return push(r);
    if ((direction != 0 && direction != 1) || time < 0) return fail();
    return push(fade_start(K::rec(ch), direction, time));
}

template <class K>
int fade_call() {
    int ch, direction, time;
    kvz::pop_args(kvzre, ch, direction, time);
    return fade<K>(ch, direction, time);
}

template <class K, int Direction>
int fade_default() {
    return fade<K>(kvz::pop<int32_t>(kvzre), Direction, 4000);
}

// Field getters: loop, loopcount, pan, speed, volume (of the base record R)
// and the kind's own fields.
template <class K, class R, class F, F R::*Field>
int get_field() {
    int ch = kvz::pop<int32_t>(kvzre), r;
    if (!pop_channel<K>(ch, KVZ_FAIL, -1, &r)) return push(r);
    typename K::Rec &c = K::rec(ch);
    if (!c.channel) return push(-1);
    return push((int)(static_cast<R &>(c).*Field));
}

template <class K>
int get_frequency() {
    int ch = kvz::pop<int32_t>(kvzre), r;
    if (!pop_channel<K>(ch, KVZ_FAIL, -1, &r)) return push(r);
    typename K::Rec &c = K::rec(ch);
    float f = 0.0f;
    if (!c.channel || FMOD_Channel_GetFrequency(c.channel, &f) != FMOD_OK) return push(-1);
    return push((int)f);
}

template <class K>
int get_position_of(int ch, FMOD_TIMEUNIT unit, unsigned divisor) {
    int r;
    if (!pop_channel<K>(ch, KVZ_FAIL, -1, &r)) return push(r);
    typename K::Rec &c = K::rec(ch);
    unsigned int pos = 0;
    if (!c.channel || FMOD_Channel_GetPosition(c.channel, &pos, unit) != FMOD_OK) return push(-1);
    return push((int)(pos / divisor));
}

template <class K, FMOD_TIMEUNIT Unit, unsigned Divisor>
int get_position() {
    return get_position_of<K>(kvz::pop<int32_t>(kvzre), Unit, Divisor);
}

template <class K>
int get_memoryusage() {
    int ch, r;
    FMOD_MEMORY_USAGE_DETAILS *details;
    kvz::pop_args(kvzre, ch, details);
    if (!pop_channel<K>(ch, 0, 0, &r)) return push(r);
    typename K::Rec &c = K::rec(ch);
    unsigned int used = 0;
    if (!c.channel || FMOD_Channel_GetMemoryInfo(c.channel, FMOD_MEMBITS_ALL, FMOD_EVENT_MEMBITS_ALL, &used,
                                                 details) != FMOD_OK)
        return push(0);
    return push((int)used);
}

// is_playing, is_paused, is_fading: 1 when the channel has a voice and the
// flag is set.
template <class K, class F, F __KVZChannelBase__::*Flag, bool TestConfigured = true>
int is_flag_of(int ch) {
    if (out_of_range(ch, K::kMax)) return push(0);
    if (TestConfigured && K::configured() == 0) return push(0);
    typename K::Rec &c = K::rec(ch);
    return push(c.channel && c.*Flag ? 1 : 0);
}

template <class K, class F, F __KVZChannelBase__::*Flag, bool TestConfigured = true>
int is_flag() {
    return is_flag_of<K, F, Flag, TestConfigured>(kvz::pop<int32_t>(kvzre));
}

// One channel: its muted flag, whether it plays or not (the flag survives a
// stop).  Every channel (-1): 1 only when each configured channel has its
// flag set, so a free channel that was never muted makes it 0.
template <class K>
int is_muted() {
    int ch = kvz::pop<int32_t>(kvzre);
    if (out_of_range_all(ch, K::kMax) || K::configured() == 0) return push(0);
    if (ch != -1) return push(K::rec(ch).muted ? 1 : 0);
    for (int i = 0; i < K::configured(); i++)
        if (!K::rec(i).muted) return push(0);
    return push(1);
}

// Runs `op` on one channel or every configured channel (-1) and answers the
// number of channels it changed.
template <class K, class Op>
int for_channels(int ch, Op op) {
    if (out_of_range_all(ch, K::kMax)) return fail();
    if (K::configured() == 0) return push(-1);
    int first = ch == -1 ? 0 : ch, last = ch == -1 ? K::configured() : ch + 1, n = 0;
    for (int i = first; i < last; i++)
        if (op(i)) n++;
    return push(n);
}

// Mutes or unmutes the channels that play.  One channel answers the number
// changed (0 or 1); every channel (-1) answers 1 only when each configured
// channel was playing and changed, else 0 (the playing ones are changed all
// the same).
template <class K, int Mute>
int mute() {
    int ch = kvz::pop<int32_t>(kvzre);
    if (out_of_range_all(ch, K::kMax)) return fail();
    if (K::configured() == 0) return push(-1);
    auto one = [](int i) {
        typename K::Rec &c = K::rec(i);
        if (!c.channel) return false;
        FMOD_Channel_SetMute(c.channel, Mute);
        c.muted = Mute;
        return true;
    };
    if (ch != -1) return push(one(ch) ? 1 : 0);
    int n = 0;
    for (int i = 0; i < K::configured(); i++)
        if (one(i)) n++;
    return push(n == K::configured() ? 1 : 0);
}

template <class K>
int pause() {
    return for_channels<K>(kvz::pop<int32_t>(kvzre), [](int i) {
        typename K::Rec &c = K::rec(i);
        if (!c.channel || !c.playing || FMOD_Channel_SetPaused(c.channel, 1) != FMOD_OK) return false;
        c.playing = 0;
        c.paused = 1;
        return true;
    });
}

template <class K>
int resume() {
    return for_channels<K>(kvz::pop<int32_t>(kvzre), [](int i) {
        typename K::Rec &c = K::rec(i);
        if (!c.channel || !c.paused || FMOD_Channel_SetPaused(c.channel, 0) != FMOD_OK) return false;
        c.playing = 1;
        c.paused = 0;
        return true;
    });
}

template <class K>
int stop_of(int ch) {
    return for_channels<K>(ch, [](int i) { return K::rec(i).channel && K::stop_one(i); });
}

// Setters: (ch, value).  `Check` refuses a value (0x80000000), `Apply`
// calls FMOD and stores the value when it succeeds.
template <class K, class Check, class Apply>
int set_value(Check check, Apply apply) {
    int ch, value, r;
    kvz::pop_args(kvzre, ch, value);
    if (!pop_channel<K>(ch, KVZ_FAIL, -1, &r)) return push(r);
    if (check(value)) return fail();
    typename K::Rec &c = K::rec(ch);
    if (!c.channel) return push(0);
    return push(apply(c, value) ? 1 : 0);
}

template <class K>
int set_loop() {
    return set_value<K>([](int v) { return v != 0 && v != 1; },
                        [](typename K::Rec &c, int v) {
                            if (FMOD_Channel_SetMode(c.channel, v ? FMOD_LOOP_NORMAL : FMOD_LOOP_OFF) != FMOD_OK)
                                return false;
                            c.loop = v;
                            return true;
                        });
}

template <class K>
int set_loopcount() {
    return set_value<K>([](int v) { return v < 0; },
                        [](typename K::Rec &c, int v) {
                            if (FMOD_Channel_SetLoopCount(c.channel, v ? v : -1) != FMOD_OK) return false;
                            c.loopcount = v;
                            return true;
                        });
}

template <class K>
int set_pan() {
    return set_value<K>([](int) { return false; },
                        [](typename K::Rec &c, int v) {
                            v = clampi(v, 0, 512);
                            float p = pan_to_fmod(v);
                            if (FMOD_Channel_SetPan(c.channel, p) != FMOD_OK) return false;
                            c.pan = v;
                            K::pan_set(c, p);
                            return true;
                        });
}

template <class K>
int set_speed() {
    return set_value<K>([](int) { return false; },
                        [](typename K::Rec &c, int v) {
                            v = clampi(v, 0, 1024);
                            if (K::set_speed(c, v) != FMOD_OK) return false;
                            c.speed = v;
                            return true;
                        });
}

template <class K>
int set_volume() {
    return set_value<K>([](int) { return false; },
                        [](typename K::Rec &c, int v) {
                            v = clampi(v, 0, 256);
                            if (FMOD_Channel_SetVolume(c.channel, (float)v / 256.0f) != FMOD_OK) return false;
                            c.volume = v;
                            return true;
                        });
}

// set_time (Scale 1000: seconds) and set_timems (Scale 1).
template <class K, int Scale>
int set_time() {
    return set_value<K>([](int v) { return v < 0; },
                        [](typename K::Rec &c, int v) {
                            if (v > K::length_ms(c) / Scale) return false;
                            return FMOD_Channel_SetPosition(c.channel, (unsigned)v * Scale, FMOD_TIMEUNIT_MS) ==
                                   FMOD_OK;
                        });
}

// Common part of the per-frame update of a channel with a voice: clear
// `fading`, then tell whether the voice ended.
inline bool frame_ended(__KVZChannelBase__ &c) {
    c.fading = 0;
    if (!c.channel) return false;
    return voice_ended(c);
}

}  // namespace sndchn_ops

#endif
