// CD audio: up to 24 drives, each opened anew at every play as one sound
// with a sub-sound per track, played on the CD channels from a track to
// its end or to the last track, once or looped.
#include "sound_channel.h"

// The two tables point at each other: a playing drive holds its channel number in channel_index,
// and that channel's record holds the drive number in drive. Both sides also keep the same FMOD
// voice, so code that starts or ends a voice has to update both.
__KVZCDDrive__ cdr[kMaxCDDrives];
__KVZCDChannel__ cdrchn[kMaxCDChannels];
static __KVZCDDrive__ *pcdr = nullptr;
static __KVZCDChannel__ *pcdrchn = nullptr;

// Works on a drive that is already closed too: cdsloaded drops only when a sound was open. The
// volume, speed, pan and sentence entries stay, so settings made by script outlive the CD. The
// channel record that refers to the drive is not touched; the caller has to free it.
void cd_close_drive(int drive) {
    __KVZCDDrive__ &d = cdr[drive];
    if (d.sound) {
        FMOD_Sound_Release(d.sound);
        audio_setup.cdsloaded--;
    }
    d.sound = nullptr;
    d.channel = nullptr;
    d.playing = 0;
    for (FMOD_SOUND *&t : d.tracks) t = nullptr;
}

// The drive must become -1 because 0 is a valid drive number, and a freed record would otherwise
// still point at drive 0.
static void cd_channel_free(__KVZCDChannel__ &c) {
    channel_base_clear(c);
    c.drive = -1;
}

// The drive's current track, 1 .. numtracks (0 when none).
static int current_track_index(const __KVZCDDrive__ &d) {
    // The result is the zero-based index into tracks and track_lengths: track 1 gives 0, and a
    // current_track outside 1 .. numtracks gives -1. Callers test for a negative value before
    // indexing.
    return d.current_track >= 1 && d.current_track <= d.numtracks ? d.current_track - 1 : -1;
}

// Frees a CD channel whose voice is gone and closes its drive's CD.
static void cd_channel_release(__KVZCDChannel__ &c) {
    // The drive is closed and the handle compared before the record is freed, since
    // cd_channel_free sets c.drive to -1 and the drive could no longer be found.
    if ((unsigned)c.drive < (unsigned)kMaxCDDrives) cd_close_drive(c.drive);
    if (audio_setup.cd_channels == 1 && cd_unique_chnid == c.channel) cd_unique_chnid = nullptr;
    cd_channel_free(c);
    nums_cdr_playing--;
}

// Policy type that gives the shared channel templates of sndchn_ops the CD table, its configured
// size and the operations that differ for CDs.
struct CDChannels {
    using Rec = __KVZCDChannel__;
    static constexpr int kMax = kMaxCDChannels;
    static int configured() { return audio_setup.cd_channels; }
    // Also makes the record the current one in pcdrchn, by way of the comma operator.
    static Rec &rec(int i) { return pcdrchn = &cdrchn[i], cdrchn[i]; }
    // When FMOD refuses the stop, the record, the drive and the playing count stay as they are.
    static bool stop_one(int i) {
        Rec &c = cdrchn[i];
        if (FMOD_Channel_Stop(c.channel) != FMOD_OK) return false;
        cd_channel_release(c);
        return true;
    }
    static int length_ms(Rec &c) {
        if ((unsigned)c.drive >= (unsigned)kMaxCDDrives) return 0;
        const __KVZCDDrive__ &d = cdr[c.drive];
        int t = current_track_index(d);
        return t < 0 ? 0 : d.track_lengths[t];
    }
    // The engine is given (the integer rate × speed) / 256 in integers.
    static FMOD_RESULT set_speed(Rec &c, int speed) {
        // With a default rate of 44100 and speed 300, the engine gets 13230000 / 256 = 51679,
        // while the record keeps 51679.6875. The record changes only when FMOD accepted the rate.
        FMOD_RESULT r = FMOD_Channel_SetFrequency(c.channel, (float)(((int)c.default_frequency * speed) / 256));
        if (r == FMOD_OK) c.frequency = (float)speed * c.default_frequency / 256.0f;
        return r;
    }
    // The value is kept because cdchannel_set_track has to apply it again to the voice it starts.
    static void pan_set(Rec &c, float p) { c.pan_value = p; }
};

// Overwrites the handles without releasing them, so drives that are still open have to go through
// cd_close_drive first.
void cd_reset_records(void) {
    for (int i = 0; i < kMaxCDDrives; i++) {
        __KVZCDDrive__ &d = cdr[i];
        d = __KVZCDDrive__{};
        // In a drive, -1 means that the script has set nothing; cd_play then takes the CD's own
        // volume, normal speed and the middle pan.
        d.mode = d.volume = d.speed = d.pan = -1;
        d.frequency = d.default_frequency = -1.0f;
        d.channel_index = -1;
        // Entry t names sub-sound t, so a pointer into this table plus a count describes any run
        // of consecutive tracks.
        for (int t = 0; t < kMaxCDTracks; t++) d.sentence[t] = t;
    }
    for (int i = 0; i < kMaxCDChannels; i++) {
        __KVZCDChannel__ &c = cdrchn[i];
        c = __KVZCDChannel__{};
        c.drive = -1;
        c.default_frequency = c.frequency = -1.0f;
        c.mode = c.volume = c.speed = c.pan = -1;
        c.loop = -1;
    }
    pcdr = nullptr;
    pcdrchn = nullptr;
    cd_unique_chnid = nullptr;
    audio_setup.cdsloaded = 0;
}

// Modes 1 and 3 run on to the last track, 0 and 2 play a single one; modes 2 and 3 loop, as
// cd_play sets in the open mode.
static bool continuous(int mode) { return mode == 1 || mode == 3; }

SND_SCRIPT_FN(cd_play) {
    int argc = kvzre->GetArgCount();
    int track, mode;
    kvz::pop_args(kvzre, track, mode);
    // The drive is popped only when it was passed; otherwise drive 0 is meant.
    const int drive = argc >= 3 ? kvz::pop<int32_t>(kvzre) : 0;
    // The unsigned cast lets one comparison reject negative drive numbers as well, since they turn
    // into very large values.
    if (track < 1 || track > kMaxCDTracks || (unsigned)drive >= (unsigned)kMaxCDDrives || mode < 0 || mode > 3)
        return fail();
    if (audio_setup.cd_channels == 0) return push(-1);
    __KVZCDDrive__ &d = cdr[drive];
    pcdr = &d;
    FMOD_MODE open_mode = FMOD_CREATESTREAM | FMOD_SOFTWARE | FMOD_2D | (mode >= 2 ? FMOD_LOOP_NORMAL : 0);

    // A channel given up here is freed at once, so that a play that then
    // fails leaves no record that the frame update would count again.
    int ch = -1;
    // A single channel is always taken over, whichever drive holds it, so this case never answers
    // that no channel is free.
    if (audio_setup.cd_channels == 1) {
        if (cd_unique_chnid) {
            FMOD_Channel_Stop(cd_unique_chnid);
            cd_unique_chnid = nullptr;
        }
        // The drive that had the channel stops playing but keeps its CD
        // open (and counted) until its own next play, a re-creation or the
        // release closes it.
        __KVZCDChannel__ &old = cdrchn[0];
        if ((unsigned)old.drive < (unsigned)kMaxCDDrives && old.drive != drive) {
            cdr[old.drive].channel = nullptr;
            cdr[old.drive].playing = 0;
        }
        cd_channel_free(old);
        nums_cdr_playing = 0;
        ch = 0;
    } else if (d.playing) {
        // A drive that plays again keeps its channel number. The old voice is stopped here, before
        // cd_close_drive below releases the sound it plays from.
        FMOD_Channel_Stop(d.channel);
        nums_cdr_playing--;
        d.channel = nullptr;
        d.playing = 0;
        ch = d.channel_index;
        cd_channel_free(cdrchn[ch]);
    } else {
        // The lowest free channel wins. With none free the call returns before the drive is
        // closed, so a CD left open there stays open.
        for (int i = 0; i < audio_setup.cd_channels && ch < 0; i++)
            if (!cdrchn[i].channel) ch = i;
        if (ch < 0) return push(-1);
    }

    cd_close_drive(drive);
    if (FMOD_System_CreateSound(snd_system, cdrom_drive[drive], open_mode, nullptr, &d.sound) != FMOD_OK) {
        d.sound = nullptr;
        return fail();
    }
    // Counted only once the sound is open, to match cd_close_drive, which counts down only for an
    // open sound. A failure further down leaves the CD open and counted until the drive is next
    // closed, at the latest by its next play.
    audio_setup.cdsloaded++;
    int tracks = 0;
    if (FMOD_Sound_GetNumSubSounds(d.sound, &tracks) != FMOD_OK) tracks = 0;
    // The track tables hold kMaxCDTracks entries.
    d.numtracks = clampi(tracks, 0, kMaxCDTracks);
    // The upper limit of track is known only now that the CD is open; the check at the top could
    // only compare with the table size.
    if (d.numtracks == 0 || track > d.numtracks) return fail();
    float freq = 0.0f, vol = 0.0f;
    unsigned int ms = 0;
    FMOD_Sound_GetDefaults(d.sound, &freq, &vol, nullptr, nullptr);
    FMOD_Sound_GetLength(d.sound, &ms, FMOD_TIMEUNIT_MS);
    d.lengthms = (int)ms;
    for (int i = 0; i < d.numtracks; i++) {
        // Starts at 0 so that a track whose length cannot be read counts as 0 ms.
        unsigned int len = 0;
        d.tracks[i] = nullptr;
        FMOD_Sound_GetSubSound(d.sound, i, &d.tracks[i]);
        FMOD_Sound_GetLength(d.tracks[i], &len, FMOD_TIMEUNIT_MS);
        d.track_lengths[i] = (int)len;
    }
    // From track 3 of 10 a continuous mode plays 10 - 2 = 8 entries, sentence[2] to sentence[9].
    int count = continuous(mode) ? d.numtracks - (track - 1) : 1;
    if (FMOD_Sound_SetSubSoundSentence(d.sound, &d.sentence[track - 1], count) != FMOD_OK) return fail();
    d.channel = nullptr;
    if (FMOD_System_PlaySound(snd_system, FMOD_CHANNEL_FREE, d.sound, 0, &d.channel) != FMOD_OK || !d.channel) {
        d.channel = nullptr;
        return fail();
    }
    // first_track is the base from which cd_channels_update works out the current track, so it
    // must match the start of the sentence just set.
    d.first_track = d.current_track = track;
    d.mode = mode;
    d.default_frequency = freq;
    d.playing = 1;
    d.channel_index = ch;
    // The defaults go to the voice and the channel record but not back into the drive, so a drive
    // without its own setting follows the next CD's default volume. A default of 1.0 becomes 256.
    int volume = d.volume == -1 ? (int)(vol * 256.0f) : d.volume;
    int speed = d.speed == -1 ? 256 : d.speed;
    int pan = d.pan == -1 ? 256 : d.pan;
    d.frequency = (float)speed * freq / 256.0f;
    float fpan = pan_to_fmod(pan);
    FMOD_Channel_SetChannelGroup(d.channel, cd_group);
    FMOD_Channel_SetVolume(d.channel, (float)volume / 256.0f);
    FMOD_Channel_SetFrequency(d.channel, d.frequency);
    FMOD_Channel_SetPan(d.channel, fpan);
    __KVZCDChannel__ &c = cdrchn[ch];
    pcdrchn = &c;
    c.channel = d.channel;
    c.sound = d.sound;
    c.drive = drive;
    c.default_frequency = freq;
    c.frequency = d.frequency;
    c.pan_value = fpan;
    c.mode = mode;
    c.volume = volume;
    c.speed = speed;
    c.pan = pan;
    c.playing = 1;
    c.paused = 0;
    c.muted = 0;
    c.fading = 0;
    c.fade_mode = 0;
    if (audio_setup.cd_channels == 1) cd_unique_chnid = d.channel;
    _channel_[kCDChannelFlags + ch] = 1;
    nums_cdr_playing++;
    return push(ch);
}

// ---- drive functions -------------------------------------------------------------------

template <class Get>
static int drive_getter(Get get) {
    int drive = kvz::pop<int32_t>(kvzre);
    if ((unsigned)drive >= (unsigned)kMaxCDDrives) return fail();
    pcdr = &cdr[drive];
    if (!cdr[drive].sound) return push(-1);
    return push(get(cdr[drive]));
}

// Whole seconds, rounded down: 61999 ms gives 61.
SND_SCRIPT_FN(cd_get_length) { return drive_getter([](__KVZCDDrive__ &d) { return d.lengthms / 1000; }); }
SND_SCRIPT_FN(cd_get_lengthms) { return drive_getter([](__KVZCDDrive__ &d) { return d.lengthms; }); }
SND_SCRIPT_FN(cd_get_numtracks) { return drive_getter([](__KVZCDDrive__ &d) { return d.numtracks; }); }
SND_SCRIPT_FN(cd_get_volume) { return drive_getter([](__KVZCDDrive__ &d) { return d.volume; }); }
SND_SCRIPT_FN(cd_get_speed) { return drive_getter([](__KVZCDDrive__ &d) { return d.speed; }); }
SND_SCRIPT_FN(cd_get_pan) { return drive_getter([](__KVZCDDrive__ &d) { return d.pan; }); }

SND_SCRIPT_FN(cd_get_memoryusage) {
    int drive;
    FMOD_MEMORY_USAGE_DETAILS *details;
    kvz::pop_args(kvzre, drive, details);
    unsigned int used = 0;
    if ((unsigned)drive >= (unsigned)kMaxCDDrives || !cdr[drive].sound ||
        FMOD_Sound_GetMemoryInfo(cdr[drive].sound, FMOD_MEMBITS_ALL, FMOD_EVENT_MEMBITS_ALL, &used, details) != FMOD_OK)
        return push(0);
    return push((int)used);
}

SND_SCRIPT_FN(cd_get_name) {
    int drive = kvz::pop<int32_t>(kvzre);
    if ((unsigned)drive >= (unsigned)kMaxCDDrives || !cdr[drive].sound) return push_text("(null)");
    char name[256] = "";
    FMOD_Sound_GetName(cdr[drive].sound, name, sizeof name);
    return push_text(name);
}

// Stores the clamped value for the drive's next play and needs no open CD; a voice already playing
// is not changed. A volume of 300 becomes 256, and -1 becomes 0, so a setter cannot bring back the
// unset state.
template <int Lo, int Hi, int32_t __KVZCDDrive__::*Field>
static int drive_setter() {
    int drive, value;
    kvz::pop_args(kvzre, drive, value);
    if ((unsigned)drive >= (unsigned)kMaxCDDrives) return fail();
    pcdr = &cdr[drive];
    cdr[drive].*Field = clampi(value, Lo, Hi);
    return push(1);
}

SND_SCRIPT_FN(cd_set_volume) { return drive_setter<0, 256, &__KVZCDDrive__::volume>(); }
SND_SCRIPT_FN(cd_set_speed) { return drive_setter<0, 1024, &__KVZCDDrive__::speed>(); }
SND_SCRIPT_FN(cd_set_pan) { return drive_setter<0, 512, &__KVZCDDrive__::pan>(); }

// ---- CD channels ------------------------------------------------------------------------

using namespace sndchn_ops;
using CC = CDChannels;
using B = __KVZChannelBase__;

SND_SCRIPT_FN(cdchannel_fade) { return fade_call<CC>(); }
SND_SCRIPT_FN(cdchannel_fade_in) { return fade_default<CC, 1>(); }
SND_SCRIPT_FN(cdchannel_fade_out) { return fade_default<CC, 0>(); }
SND_SCRIPT_FN(cdchannel_get_frequency) { return get_frequency<CC>(); }
SND_SCRIPT_FN(cdchannel_get_pan) { return get_field<CC, B, int32_t, &B::pan>(); }
SND_SCRIPT_FN(cdchannel_get_speed) { return get_field<CC, B, int32_t, &B::speed>(); }
SND_SCRIPT_FN(cdchannel_get_volume) { return get_field<CC, B, int32_t, &B::volume>(); }
SND_SCRIPT_FN(cdchannel_get_memoryusage) { return get_memoryusage<CC>(); }
SND_SCRIPT_FN(cdchannel_get_drive) { return get_field<CC, __KVZCDChannel__, int32_t, &__KVZCDChannel__::drive>(); }
SND_SCRIPT_FN(cdchannel_get_mode) { return get_field<CC, __KVZCDChannel__, int32_t, &__KVZCDChannel__::mode>(); }
SND_SCRIPT_FN(cdchannel_get_tracktime) { return get_position<CC, FMOD_TIMEUNIT_SENTENCE_MS, 1000>(); }
SND_SCRIPT_FN(cdchannel_get_tracktimems) { return get_position<CC, FMOD_TIMEUNIT_SENTENCE_MS, 1>(); }
SND_SCRIPT_FN(cdchannel_is_paused) { return is_flag<CC, uint8_t, &B::paused>(); }
SND_SCRIPT_FN(cdchannel_is_muted) { return is_muted<CC>(); }
SND_SCRIPT_FN(cdchannel_is_fading) { return is_flag<CC, int32_t, &B::fading, false>(); }
SND_SCRIPT_FN(cdchannel_mute) { return mute<CC, 1>(); }
SND_SCRIPT_FN(cdchannel_unmute) { return mute<CC, 0>(); }
SND_SCRIPT_FN(cdchannel_pause) { return pause<CC>(); }
SND_SCRIPT_FN(cdchannel_resume) { return resume<CC>(); }
SND_SCRIPT_FN(cdchannel_set_pan) { return set_pan<CC>(); }
SND_SCRIPT_FN(cdchannel_set_speed) { return set_speed<CC>(); }
SND_SCRIPT_FN(cdchannel_set_volume) { return set_volume<CC>(); }
SND_SCRIPT_FN(cdchannel_set_time) { return set_time<CC, 1000>(); }
SND_SCRIPT_FN(cdchannel_set_timems) { return set_time<CC, 1>(); }

SND_SCRIPT_FN(cdchannel_is_playing) {
    int ch = kvzre->GetArgCount() >= 1 ? kvz::pop<int32_t>(kvzre) : 0;
    return is_flag_of<CC, uint8_t, &B::playing>(ch);
}

// Queries of the drive behind a playing channel.
template <class Get>
static int channel_drive_getter(Get get) {
    int ch = kvz::pop<int32_t>(kvzre), r;
    if (!pop_channel<CC>(ch, KVZ_FAIL, -1, &r)) return push(r);
    __KVZCDChannel__ &c = CC::rec(ch);
    if (!c.channel || (unsigned)c.drive >= (unsigned)kMaxCDDrives) return push(-1);
    return push(get(cdr[c.drive]));
}

SND_SCRIPT_FN(cdchannel_get_trackplaying) {
    return channel_drive_getter([](__KVZCDDrive__ &d) { return d.current_track; });
}
SND_SCRIPT_FN(cdchannel_get_tracklength) {
    return channel_drive_getter([](__KVZCDDrive__ &d) {
        int t = current_track_index(d);
        return t < 0 ? -1 : d.track_lengths[t] / 1000;
    });
}
SND_SCRIPT_FN(cdchannel_get_tracklengthms) {
    return channel_drive_getter([](__KVZCDDrive__ &d) {
        int t = current_track_index(d);
        return t < 0 ? -1 : d.track_lengths[t];
    });
}

// Does its own checks instead of using channel_drive_getter, because each refusal here must answer
// with text, not a number.
SND_SCRIPT_FN(cdchannel_get_trackname) {
    int ch = kvz::pop<int32_t>(kvzre);
    if (out_of_range(ch, CC::kMax) || CC::configured() == 0) return push_text("(null)");
    __KVZCDChannel__ &c = CC::rec(ch);
    if (!c.channel || (unsigned)c.drive >= (unsigned)kMaxCDDrives) return push_text("(null)");
    __KVZCDDrive__ &d = cdr[c.drive];
    int t = current_track_index(d);
    char name[256] = "";
    if (t < 0 || FMOD_Sound_GetName(d.tracks[t], name, sizeof name) != FMOD_OK) return push_text("(null)");
    return push_text(name);
}

SND_SCRIPT_FN(cdchannel_set_track) {
    int ch, track, r;
    kvz::pop_args(kvzre, ch, track);
    if (!pop_channel<CC>(ch, KVZ_FAIL, -1, &r)) return push(r);
    if (track < 1 || track > kMaxCDTracks) return fail();
    __KVZCDChannel__ &c = CC::rec(ch);
    if (!c.channel || (unsigned)c.drive >= (unsigned)kMaxCDDrives) return push(0);
    __KVZCDDrive__ &d = cdr[c.drive];
    if (track > d.numtracks) return push(0);
    int count = continuous(d.mode) ? d.numtracks + 1 - track : 1;
    // Set before the old voice is stopped, so that if FMOD refuses the new sentence, the old voice
    // has not been stopped.
    if (FMOD_Sound_SetSubSoundSentence(d.sound, &d.sentence[track - 1], count) != FMOD_OK) return push(0);
    FMOD_Channel_Stop(d.channel);
    FMOD_CHANNEL *voice = nullptr;
    // Passing c.paused starts the new voice paused when the channel was paused, so changing the
    // track does not resume it.
    if (FMOD_System_PlaySound(snd_system, FMOD_CHANNEL_FREE, d.sound, c.paused, &voice) != FMOD_OK || !voice) {
        // The old voice is gone: the channel no longer plays.
        cd_channel_release(c);
        return push(0);
    }
    d.channel = voice;
    FMOD_Channel_SetChannelGroup(voice, cd_group);
    // The new voice knows nothing of the old one's settings. They come from the channel record,
    // not the drive, because the channel may have been changed since the play began.
    FMOD_Channel_SetVolume(voice, (float)c.volume / 256.0f);
    FMOD_Channel_SetFrequency(voice, c.frequency);
    FMOD_Channel_SetPan(voice, c.pan_value);
    d.first_track = d.current_track = track;
    c.channel = voice;
    if (audio_setup.cd_channels == 1) cd_unique_chnid = voice;
    return push(1);
}

SND_SCRIPT_FN(cdchannel_stop) {
    // Without an argument -1 is passed on, unlike cdchannel_is_playing, which then takes channel
    // 0.
    int ch = kvzre->GetArgCount() >= 1 ? kvz::pop<int32_t>(kvzre) : -1;
    int r = stop_of<CC>(ch);
    if (r != KVZ_FAIL && r != -1 && audio_setup.cd_channels == 1) cd_unique_chnid = nullptr;
    return r;
}

void cd_channels_update(void) {
    for (int i = 0; i < audio_setup.cd_channels; i++) {
        __KVZCDChannel__ &c = cdrchn[i];
        c.fading = 0;
        if (!c.channel) continue;
        // The end is noted first but acted on last: releasing the channel closes the drive and
        // clears the record that the steps in between still use.
        bool ended = voice_ended(c);
        fade_clock_step(c);
        fade_volume_step(c);
        if ((unsigned)c.drive < (unsigned)kMaxCDDrives) {
            __KVZCDDrive__ &d = cdr[c.drive];
            // The position is the index within the sentence, not on the CD: after a start at track
            // 3, entry 0 is track 3 and entry 2 is track 5. If it cannot be read, the last known
            // track stays.
            unsigned int entry = 0;
            if (FMOD_Channel_GetPosition(c.channel, &entry,
                                         FMOD_TIMEUNIT_SENTENCE_SUBSOUND | FMOD_TIMEUNIT_BUFFERED) == FMOD_OK)
                d.current_track = (int)entry + d.first_track;
        }
        if (ended) cd_channel_release(c);
    }
}
