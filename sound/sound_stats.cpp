// Audio statistics and the global mute of every channel of every kind.
#include "sound_internal.h"

#define COUNTER_FN(name, value) \
    SND_SCRIPT_FN(name) { return push(value); }

COUNTER_FN(audiolib_get_soundchannels, audio_setup.sound_channels)
COUNTER_FN(audiolib_get_songchannels, audio_setup.song_channels)
COUNTER_FN(audiolib_get_cdchannels, audio_setup.cd_channels)
COUNTER_FN(audiolib_get_soundsloaded, audio_setup.soundsloaded)
COUNTER_FN(audiolib_get_songsloaded, audio_setup.songsloaded)
COUNTER_FN(audiolib_get_cdsloaded, audio_setup.cdsloaded)
COUNTER_FN(audiolib_get_soundsplaying, nums_snd_playing)
COUNTER_FN(audiolib_get_songsplaying, nums_sng_playing)
COUNTER_FN(audiolib_get_cdsplaying, nums_cdr_playing)
COUNTER_FN(audiolib_get_numdrivers, audio_setup.numdrivers)
COUNTER_FN(audiolib_get_numcddrives, num_cdr_drives)
COUNTER_FN(audiolib_get_softwarechannels, audio_setup.softwarechannels)
COUNTER_FN(audiolib_get_hardwarechannels, audio_setup.hardwarechannels)

#undef COUNTER_FN

SND_SCRIPT_FN(audiolib_get_channelsplaying) {
    int n = 0;
    if (FMOD_System_GetChannelsPlaying(snd_system, &n) != FMOD_OK) n = 0;
    return push(n);
}

SND_SCRIPT_FN(audiolib_get_driver) {
    int d = 0;
    if (FMOD_System_GetDriver(snd_system, &d) != FMOD_OK) d = -1;
    return push(d);
}

SND_SCRIPT_FN(audiolib_get_drivername) {
    char name[256] = "";
    if (FMOD_System_GetDriverInfo(snd_system, sound_driver, name, sizeof name, nullptr) != FMOD_OK)
        return push_text("Unknown Sound Driver", false);
    return push_text(name, false);
}

SND_SCRIPT_FN(audiolib_get_memoryusage) {
    int current = 0;
    if (FMOD_Memory_GetStats(&current, nullptr, 1) != FMOD_OK) current = 0;
    return push(current);
}

SND_SCRIPT_FN(audio_get_memoryusage) {
    FMOD_MEMORY_USAGE_DETAILS *const details = kvz::pop<FMOD_MEMORY_USAGE_DETAILS *>(kvzre);
    unsigned int used = 0;
    if (FMOD_System_GetMemoryInfo(snd_system, FMOD_MEMBITS_ALL, FMOD_EVENT_MEMBITS_ALL, &used, details) != FMOD_OK)
        used = 0;
    return push((int)used);
}

SND_SCRIPT_FN(audiolib_get_cpuusage) {
    float *const out = static_cast<float *>(kvz::pop<void *>(kvzre));
    float dsp = 0, stream = 0, geometry = 0, update = 0, total = 0;
    if (FMOD_System_GetCPUUsage(snd_system, &dsp, &stream, &geometry, &update, &total) != FMOD_OK) {
        kvzre->PushFloat(0.0f);
        return 0;
    }
    if (out) {
        out[0] = dsp;
        out[1] = stream;
        out[2] = geometry;
        out[3] = update;
        out[4] = total;
    }
    kvzre->PushFloat(total);
    return 0;
}

// Every channel record of the three kinds, whatever the set-up configures.
template <class Op>
static void each_channel(Op op) {
    for (auto &c : sndchn) op(c);
    for (auto &c : sngchn) op(c);
    for (auto &c : cdrchn) op(c);
}

template <int Mute>
static int mute_all() {
    each_channel([](__KVZChannelBase__ &c) {
        if (!c.channel) return;
        FMOD_Channel_SetMute(c.channel, Mute);
        c.muted = Mute;
    });
    return push(1);
}

SND_SCRIPT_FN(audio_mute) { return mute_all<1>(); }
SND_SCRIPT_FN(audio_unmute) { return mute_all<0>(); }

// 1 only when every one of the 304 channel records has its muted flag
// set, whatever the configured counts. Only the flags are read: a free
// channel that was never muted answers 0, so audio_mute() leaves this at
// 0 unless every channel was playing; a channel that was muted and has
// since stopped keeps its flag until it is played again.
SND_SCRIPT_FN(audio_is_muted) {
    bool muted = true;
    each_channel([&muted](__KVZChannelBase__ &c) {
        if (!c.muted) muted = false;
    });
    return push(muted ? 1 : 0);
}
