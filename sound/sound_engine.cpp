// Audio engine: the FMOD system, its start from audio_setup and setup, its
// re-creation when the script changes the engine set-up, the four group
// volumes, the hooks and the pause slot of deviceSound.
#include <sys/time.h>

#include <cstdio>
#include <cstring>

#include "sound_internal.h"
#include "sound_slot_settings.h"

// Runs the FMOD side of the sound module. KVZ_mod_sound_init finds the script's variables and
// starts the engine with built-in defaults, KVZ_mod_sound_frame updates it, and
// KVZ_mod_sound_release takes it down. In between, the script functions clamp the script's set-up
// fields in place, then sound_init and sound_volume compare them with the values last taken and
// act on differences. The engine start, the channel records and the sound and song slots share the
// globals below, so the order of steps matters wherever FMOD objects are released or made again.
__KVZRuntime__ *kvzre = nullptr;

FMOD_SYSTEM *snd_system = nullptr;
FMOD_CHANNELGROUP *master_group = nullptr, *sound_group = nullptr, *song_group = nullptr, *cd_group = nullptr;
// Holds the script values last taken, which is what a later call compares against. The values
// handed to FMOD for format and buffers are in audio_config, because a field there may come from
// either audio_setup or setup.
__KVZAudioSetup__ audio_setup;
__KVZSetup__ setup;
__KVZAudioConfig__ audio_config;
// These three point straight into the script's global data. Reading them sees what the script
// wrote last, and writing them changes the script's own variables.
int32_t *_channel_ = nullptr;
int32_t *_audio_setup_ = nullptr;
int32_t *_setup_ = nullptr;
static int _audio_setup_offset_ = 0, _setup_offset_ = 0;
// first_init_sound selects the default branch in sound_init and sound_volume. resetting_sound is 1
// while the engine is being re-created, and resetting_count is the slot being reloaded.
int first_init_sound = 0, resetting_sound = 0, resetting_count = 0;
int sound_driver = 0;
FMOD_RESULT res = FMOD_OK;
int num_cdr_drives = 0;
char cdrom_drive[kMaxCDDrives][kCDDriveNameSize];
int nums_snd_playing = 0, nums_sng_playing = 0, nums_cdr_playing = 0;
FMOD_CHANNEL *song_unique_chnid = nullptr, *cd_unique_chnid = nullptr;
__KVZDeviceSound__ deviceSound;

// The microseconds are cut to whole milliseconds by integer division: 5 s and 123456 us give
// 5123.0. A double holds such a count exactly, which a 32-bit integer could not for the time of
// day.
double sound_wall_clock_ms(void) {
    struct timeval tv;
    gettimeofday(&tv, nullptr);
    return (double)tv.tv_sec * 1000.0 + (double)(tv.tv_usec / 1000);
}

// The fade functions of the channel templates read the time through this pointer and use
// differences between two readings, so a replacement must also count in milliseconds.
double (*sound_clock_ms)(void) = sound_wall_clock_ms;
FMOD_RESULT (*sound_get_version)(FMOD_SYSTEM *, unsigned int *) = FMOD_System_GetVersion;

int KVZ_sound_load(void);
int KVZ_song_load(void);

// Copies a text into a runtime string buffer and pushes the buffer's address as the script's
// result. The buffer is committed exactly once, before the capacity is asked for or after the text
// is written, as commit_first says. Longer texts are cut without an error: 300 characters become
// at most 255.
int push_text(const char *text, bool commit_first) {
    char *buf = kvzre->GetStringBuffer();
    if (commit_first) kvzre->CommitStringBuffer();
    int cap = kvzre->GetStringCapacity(buf);
    if (cap <= 0 || cap > 255) cap = 255;  // texts of this module are at most 255 characters
    size_t n = strlen(text);
    if (n > (size_t)cap) n = (size_t)cap;
    memcpy(buf, text, n);
    buf[n] = 0;
    if (!commit_first) kvzre->CommitStringBuffer();
    return push((int)(intptr_t)buf);
}

namespace {

struct FileType {
    FMOD_SOUND_TYPE type;
    const char *format;  // sound_get_format, song_get_format
    const char *name;    // sound_get_type, song_get_type
    bool sound;          // named for sounds
    int song_kind;       // see song_kind; -1: not a song
};

// Each FMOD type has one row, so the order of the rows does not matter. MPEG, Ogg and WAV count as
// both sounds and songs, raw PCM only as a sound, and the module formats and MIDI only as songs.
const FileType kFileTypes[] = {
    {FMOD_SOUND_TYPE_IT, "IT", "Impulse Tracker", false, 1},
    {FMOD_SOUND_TYPE_MIDI, "MID", "MIDI", false, 2},
    {FMOD_SOUND_TYPE_MOD, "MOD", "Protracker / Fasttracker", false, 1},
    {FMOD_SOUND_TYPE_MPEG, "MP2/MP3", "MPEG Layer 2/3", true, 0},
    {FMOD_SOUND_TYPE_OGGVORBIS, "OGG", "Ogg vorbis", true, 0},
    {FMOD_SOUND_TYPE_RAW, "PCM", "PCM data", true, -1},
    {FMOD_SOUND_TYPE_S3M, "S3M", "ScreamTracker 3", false, 1},
    {FMOD_SOUND_TYPE_WAV, "WAV", "Microsoft WAV", true, 0},
    {FMOD_SOUND_TYPE_XM, "XM", "FastTracker 2", false, 1},
};

// The same type can be found for one use and not for the other: MIDI yields a row when song is
// true and nullptr when it is false. Callers turn nullptr into their "unknown" answer.
const FileType *file_type(int type, bool song) {
    for (const FileType &t : kFileTypes)
        if (t.type == type && (song ? t.song_kind >= 0 : t.sound)) return &t;
    return nullptr;
}

}  // namespace

const char *file_type_format(int type, bool song) {
    const FileType *t = file_type(type, song);
    return t ? t->format : "Unknown";
}

const char *file_type_name(int type, bool song) {
    const FileType *t = file_type(type, song);
    return t ? t->name : "Unknown Format";
}

// Answers 0 for MPEG, Ogg and WAV, 1 for the module formats IT, MOD, S3M and XM, 2 for MIDI and -1
// for everything else, including raw PCM.
int song_kind(int type) {
    const FileType *t = file_type(type, true);
    return t ? t->song_kind : -1;
}

// Frees a channel record. A null channel is what the channel functions test to see that there is
// no voice. The muted flag is left alone, so is_muted still answers it after a stop; volume and
// pan stay too.
void channel_base_clear(__KVZChannelBase__ &c) {
    c.channel = nullptr;
    c.sound = nullptr;
    c.playing = 0;
    c.paused = 0;
    c.fade_mode = 0;
}

// ---- deviceSound -------------------------------------------------------------

int KVZSI_PauseSystem(unsigned char pause) {
    // The sound, song and CD groups are children of the master group, so one call holds or
    // releases all their voices. The paused flags in the channel records do not change.
    return (int)FMOD_ChannelGroup_SetPaused(master_group, pause != 0);
}

void KVZSI_Internal_InitSNDDevice(void) { deviceSound.KVZSI_PauseSystem = KVZSI_PauseSystem; }

// ---- engine start ------------------------------------------------------------

static FMOD_DSP_RESAMPLER resampler_of(int mixer) {
    // Mixer 1, the start value, has no case of its own and gets linear interpolation from the
    // default.
    switch (mixer) {
    case -1: return FMOD_DSP_RESAMPLER_MAX;
    case 0: return FMOD_DSP_RESAMPLER_NOINTERP;
    case 2: return FMOD_DSP_RESAMPLER_CUBIC;
    case 3: return FMOD_DSP_RESAMPLER_SPLINE;
    default: return FMOD_DSP_RESAMPLER_LINEAR;
    }
}

static FMOD_SOUND_FORMAT format_of(int bits) {
    // The script's value is clamped to 8..33 but not to the listed sizes, so a value between them,
    // such as 20, falls to 16-bit PCM. 33 stands for float samples.
    switch (bits) {
    case 8: return FMOD_SOUND_FORMAT_PCM8;
    case 24: return FMOD_SOUND_FORMAT_PCM24;
    case 32: return FMOD_SOUND_FORMAT_PCM32;
    case 33: return FMOD_SOUND_FORMAT_PCMFLOAT;
    default: return FMOD_SOUND_FORMAT_PCM16;
    }
}

static FMOD_SPEAKERMODE speaker_of(int speaker) {
    // The clamp allows 1 to 3; 2 and 3 both give stereo.
    return speaker == 1 ? FMOD_SPEAKERMODE_MONO : FMOD_SPEAKERMODE_STEREO;
}

// A failing start step: the reload flag is cleared and the step reported.
static int start_failed(const char *text) {
    resetting_sound = 0;
    kvzre->FatalError(2, text);
    return 0;
}

// Configures and initializes snd_system from audio_setup and audio_config, then builds the group
// tree. It serves both the first start and a re-creation, and answers 1 on success or 0 at the
// first step that fails. FMOD accepts the driver, output format, speaker mode, software channel
// count and DSP buffer only before FMOD_System_Init, so those calls must stay above it.
static int engine_start(void) {
    if ((res = FMOD_System_SetDriver(snd_system, audio_setup.driver)) != FMOD_OK) {
        // A refused driver is not reported as a fatal error. With the channel counts at 0 the
        // per-frame hook skips the channel updates, and channel functions that test the configured
        // count answer as if sound were off.
        audio_setup.sound_channels = audio_setup.song_channels = audio_setup.cd_channels = 0;
        sound_driver = -1;
        resetting_sound = 0;
        return 0;
    }
    if ((res = FMOD_System_GetDriver(snd_system, &sound_driver)) != FMOD_OK)
        return start_failed("Error to get SOUND DRIVER");
    FMOD_CAPS caps = 0;
    if ((res = FMOD_System_GetDriverCaps(snd_system, 0, &caps, nullptr, nullptr)) != FMOD_OK)
        return start_failed("Error to get SOUND DRIVER Caps");
    bool emulated = (caps & FMOD_CAPS_HARDWARE_EMULATED) != 0;
    // With emulated hardware the requested buffer is replaced by 1024 samples times 10, and the
    // later call that would set the script's own values is skipped.
    if (emulated) {
        if ((res = FMOD_System_SetDSPBufferSize(snd_system, 1024, 10)) != FMOD_OK)
            return start_failed("Error to set internal MIXING Buffer");
        audio_setup.mixerbuffer = 1024;
        audio_setup.mixerlatency = 10;
        // The forced values go into the script's fields as well as audio_setup. Otherwise the next
        // sound_init would see a difference and re-create the engine for nothing.
        if (_audio_setup_) {
            _audio_setup_[2] = 1024;
            _audio_setup_[3] = 10;
        }
    }
    if ((res = FMOD_System_SetSoftwareFormat(snd_system, audio_config.rate, format_of(audio_config.bits), 0, 0,
                                             resampler_of(audio_config.mixer))) != FMOD_OK)
        return start_failed("Error to set OUTPUT Format");
    if ((res = FMOD_System_SetSpeakerMode(snd_system, speaker_of(audio_config.speaker))) != FMOD_OK)
        return start_failed("Error to set SPEAKER Mode");
    // The defaults give 64 + 1 + 1 = 66. The sum is used both for the software mixing channels and
    // for the voices given to FMOD_System_Init.
    int total = audio_setup.sound_channels + audio_setup.song_channels + audio_setup.cd_channels;
    if ((res = FMOD_System_SetSoftwareChannels(snd_system, total)) != FMOD_OK)
        return start_failed("No memory to allocate requests channels");
    if (!emulated &&
        (res = FMOD_System_SetDSPBufferSize(snd_system, audio_config.mixerbuffer, audio_config.mixerlatency)) !=
            FMOD_OK)
        return start_failed("Error to set internal MIXING Buffer");
    if ((res = FMOD_System_SetStreamBufferSize(snd_system, audio_config.streambuffer, FMOD_TIMEUNIT_RAWBYTES)) !=
        FMOD_OK)
        return start_failed("Error to set internal STREAM Buffer");
    if ((res = FMOD_System_Init(snd_system, total, FMOD_INIT_NORMAL, nullptr)) != FMOD_OK)
        return start_failed("Error to initialize AUDIO Engine");
    FMOD_System_GetSoftwareChannels(snd_system, &audio_setup.softwarechannels);
    FMOD_System_GetHardwareChannels(snd_system, &audio_setup.hardwarechannels);
    // The groups belong to the initialized system, so they are made anew at each start; sound_init
    // has released the old ones by then.
    FMOD_System_CreateChannelGroup(snd_system, "Sound Group", &sound_group);
    FMOD_System_CreateChannelGroup(snd_system, "Song Group", &song_group);
    FMOD_System_CreateChannelGroup(snd_system, "CD Group", &cd_group);
    FMOD_System_GetMasterChannelGroup(snd_system, &master_group);
    // Hanging the three groups under the master group makes the master volume and
    // KVZSI_PauseSystem reach them.
    FMOD_ChannelGroup_AddGroup(master_group, sound_group);
    FMOD_ChannelGroup_AddGroup(master_group, song_group);
    FMOD_ChannelGroup_AddGroup(master_group, cd_group);
    // The drive names are read at the first start only; a re-creation keeps the table and the
    // count.
    if (first_init_sound) {
        int drives = 0;
        if (FMOD_System_GetNumCDROMDrives(snd_system, &drives) == FMOD_OK) {
            // The drive table has room for kMaxCDDrives names.
            num_cdr_drives = clampi(drives, 0, kMaxCDDrives);
            for (int i = 0; i < num_cdr_drives; i++)
                FMOD_System_GetCDROMDriveName(snd_system, i, cdrom_drive[i], kCDDriveNameSize, nullptr, 0, nullptr,
                                              0);
        }
    }
    return 1;
}

// A field that can come from audio_setup or from the older setup: the new
// structure wins when both changed.
static bool take_dual(int script_new, int32_t &module_new, int script_old, int32_t &module_old,
                      int32_t &config) {
    // Each side is compared with its own last seen value, and only the side that changed is
    // updated. If the script sets setup.rate from 44100 to 22050 and leaves audio_setup.rate
    // alone, config becomes 22050 while module_new stays 44100 and still matches its script field
    // next time.
    if (script_new != module_new) {
        module_new = script_new;
        config = script_new;
        return true;
    }
    if (script_old != module_old) {
        module_old = script_old;
        config = script_old;
        return true;
    }
    return false;
}

// Takes a field that has no older counterpart. config is null for the channel counts, which
// engine_start reads from audio_setup directly.
static bool take_plain(int script_value, int32_t &module_value, int32_t *config) {
    if (script_value == module_value) return false;
    module_value = script_value;
    if (config) *config = script_value;
    return true;
}

// Starts the engine with defaults, or re-creates it when a script field differs from the value
// last taken. The answer 0 covers both "nothing changed" and a failed start; 1 means the engine
// runs with the new set-up.
int sound_init(void) {
    if (first_init_sound) {
        audio_setup.driver = 0;
        audio_setup.mixer = 1;
        audio_setup.mixerbuffer = 1024;
        audio_setup.mixerlatency = 4;
        audio_setup.streambuffer = 16384;
        audio_setup.rate = 44100;
        audio_setup.bits = 16;
        audio_setup.speaker = 2;
        audio_setup.sound_channels = 64;
        audio_setup.song_channels = 1;
        audio_setup.cd_channels = 1;
        audio_setup.soundsloaded = 0;
        audio_setup.songsloaded = 0;
        FMOD_System_GetNumDrivers(snd_system, &audio_setup.numdrivers);
        // The initializer goes by position: driver, mixer, mixerbuffer, mixerlatency,
        // streambuffer, rate, bits, speaker. It must agree with the audio_setup values above and
        // with the field order of the structure.
        audio_config = {0, 1, 1024, 4, 16384, 44100, 16, 2};
        setup.mixer = 1;
        setup.rate = 44100;
        setup.bits = 16;
        return engine_start();
    }

    // The script structure is read as an array of 32-bit fields: 0 to 10 are the engine fields in
    // the order below, and 11 to 14 are the volumes used by sound_volume.
    const int32_t *as = _audio_setup_;
    const __KVZSetup__ *st = (const __KVZSetup__ *)_setup_;
    // The |= runs each comparison even after a change is found, so all fields are brought up to
    // date together. A short-circuiting || would leave later changes for the next call.
    bool changed = false;
    changed |= take_plain(as[0], audio_setup.driver, &audio_config.driver);
    changed |= take_dual(as[1], audio_setup.mixer, st->mixer, setup.mixer, audio_config.mixer);
    changed |= take_plain(as[2], audio_setup.mixerbuffer, &audio_config.mixerbuffer);
    changed |= take_plain(as[3], audio_setup.mixerlatency, &audio_config.mixerlatency);
    changed |= take_plain(as[4], audio_setup.streambuffer, &audio_config.streambuffer);
    changed |= take_dual(as[5], audio_setup.rate, st->rate, setup.rate, audio_config.rate);
    changed |= take_dual(as[6], audio_setup.bits, st->bits, setup.bits, audio_config.bits);
    changed |= take_plain(as[7], audio_setup.speaker, &audio_config.speaker);
    changed |= take_plain(as[8], audio_setup.sound_channels, nullptr);
    changed |= take_plain(as[9], audio_setup.song_channels, nullptr);
    changed |= take_plain(as[10], audio_setup.cd_channels, nullptr);
    if (!changed) return 0;

    resetting_sound = 1;
    nums_snd_playing = nums_sng_playing = nums_cdr_playing = 0;
    // FMOD objects become invalid when their system is closed, so groups, sounds and drives are
    // let go first and their pointers cleared. FMOD_System_Close keeps the system object itself,
    // which engine_start then configures again.
    FMOD_ChannelGroup_Release(sound_group);
    FMOD_ChannelGroup_Release(song_group);
    FMOD_ChannelGroup_Release(cd_group);
    sound_group = song_group = cd_group = nullptr;
    song_unique_chnid = cd_unique_chnid = nullptr;
    if (audio_setup.soundsloaded)
        for (int i = 0; i < kMaxSounds; i++)
            if (snd[i].used && snd[i].sound) {
                FMOD_Sound_Release(snd[i].sound);
                // The slot stays marked used while its sound is null; that mark is how the reload
                // below finds it.
                snd[i].sound = nullptr;
            }
    if (audio_setup.songsloaded)
        for (int i = 0; i < kMaxSongs; i++)
            if (sng[i].used && sng[i].sound) {
                FMOD_Sound_Release(sng[i].sound);
                sng[i].sound = nullptr;
                sng[i].channel = nullptr;
            }
    for (int i = 0; i < kMaxCDDrives; i++) cd_close_drive(i);
    FMOD_System_Close(snd_system);

    int started = engine_start();

    // The records are cleared before the result of the start is looked at, so no channel pointer
    // of the closed system survives even when the start failed. Unlike channel_base_clear, this
    // also drops the muted flag.
    for (auto &c : sndchn) { c.channel = nullptr; c.sound = nullptr; c.muted = 0; c.playing = c.paused = 0; c.fade_mode = 0; }
    for (auto &c : sngchn) { c.channel = nullptr; c.sound = nullptr; c.muted = 0; c.playing = c.paused = 0; c.fade_mode = 0; c.song_id = -1; }
    for (auto &c : cdrchn) { c.channel = nullptr; c.sound = nullptr; c.muted = 0; c.playing = c.paused = 0; c.fade_mode = 0; c.drive = -1; }
    // After a failed start the slots remain used but have no FMOD sound, since the reload is not
    // reached.
    if (!started) return 0;

    // Reload every slot in place from its file, so that ids stay valid.
    resetting_sound = 1;
    if (audio_setup.soundsloaded)
        for (int i = 0; i < kMaxSounds; i++) {
            // The load functions take no arguments, so the slot is chosen through resetting_count
            // and psnd before the call; songs do the same with psng.
            resetting_count = i;
            psnd = &snd[i];
            if (snd[i].used) KVZ_sound_load();
        }
    if (audio_setup.songsloaded)
        for (int i = 0; i < kMaxSongs; i++) {
            sng[i].playing = 0;
            resetting_count = i;
            psng = &sng[i];
            if (sng[i].used) KVZ_song_load();
        }
    resetting_sound = 0;
    return 1;
}

// A volume level from the new field or the older 0..15 field.
static bool take_level(int script_new, int32_t &module_new, int script_old, int32_t &module_old, int *level,
                       bool *from_old) {
    // The newer field is already on the 0..256 scale and wins over the older one. The older scale
    // is multiplied by 17, so 10 gives 170 and 14 gives 238; 15 would give 255 and is mapped to
    // 256 so that full volume is exactly 1.0.
    if (script_new != module_new) {
        module_new = script_new;
        *level = script_new;
        if (from_old) *from_old = false;
        return true;
    }
    if (script_old != module_old) {
        module_old = script_old;
        *level = script_old == 15 ? 256 : script_old * 17;
        if (from_old) *from_old = true;
        return true;
    }
    return false;
}

// Sets the group volumes whose script fields changed and answers 1 if there was at least one, else
// 0. The first call ignores the script and puts the four groups at full volume.
int sound_volume(void) {
    if (first_init_sound) {
        audio_setup.master_volume = audio_setup.sound_volume = audio_setup.song_volume =
            audio_setup.cdaudio_volume = 256;
        setup.master = setup.sound_fx = setup.cd_audio = 15;
        FMOD_ChannelGroup_SetVolume(master_group, 1.0f);
        FMOD_ChannelGroup_SetVolume(sound_group, 1.0f);
        FMOD_ChannelGroup_SetVolume(song_group, 1.0f);
        FMOD_ChannelGroup_SetVolume(cd_group, 1.0f);
        return 1;
    }
    const int32_t *as = _audio_setup_;
    const __KVZSetup__ *st = (const __KVZSetup__ *)_setup_;
    int master = 0, sound = 0, song = 0, cd = 0;
    bool sound_from_old = false;
    bool has_master = take_level(as[11], audio_setup.master_volume, st->master, setup.master, &master, nullptr);
    bool has_sound =
        take_level(as[12], audio_setup.sound_volume, st->sound_fx, setup.sound_fx, &sound, &sound_from_old);
    bool has_song = false;
    // The older set-up has one effects level and no song level, so a change of sound_fx also
    // drives the songs: sound_fx 10 sets both groups to 170 / 256, about 0.66.
    if (has_sound && sound_from_old) {
        has_song = true;
        song = sound;
    }
    // This comes after the older field so that a changed song_volume replaces the level derived
    // from sound_fx.
    if (as[13] != audio_setup.song_volume) {
        audio_setup.song_volume = as[13];
        song = as[13];
        has_song = true;
    }
    bool has_cd = take_level(as[14], audio_setup.cdaudio_volume, st->cd_audio, setup.cd_audio, &cd, nullptr);
    if (!has_master && !has_sound && !has_song && !has_cd) return 0;
    if (has_master) FMOD_ChannelGroup_SetVolume(master_group, (float)master / 256.0f);
    if (has_sound) FMOD_ChannelGroup_SetVolume(sound_group, (float)sound / 256.0f);
    if (has_song) FMOD_ChannelGroup_SetVolume(song_group, (float)song / 256.0f);
    if (has_cd) FMOD_ChannelGroup_SetVolume(cd_group, (float)cd / 256.0f);
    return 1;
}

// ---- script functions ---------------------------------------------------------

static void clamp_engine_setup(void) {
    // The script's channel flags are cleared on each call, before it is known whether the engine
    // will be re-created.
    for (int i = 0; i < kResetChannelFlags; i++) _channel_[i] = 0;
    int32_t *as = _audio_setup_;
    if (as[0] < 0) as[0] = 0;
    if (as[0] >= audio_setup.numdrivers) as[0] = audio_setup.numdrivers - 1;
    // The clamps write into the script's variables before sound_init compares them, so an
    // excessive value counts as its bound: a rate of 400000 becomes 192000, and asking again with
    // 400000 causes no second re-creation.
    as[1] = clampi(as[1], -1, 3);
    as[2] = clampi(as[2], 64, 65536);
    as[3] = clampi(as[3], 2, 32);
    as[4] = clampi(as[4], 64, 1048576);
    as[5] = clampi(as[5], 8000, 192000);
    as[6] = clampi(as[6], 8, 33);
    as[7] = clampi(as[7], 1, 3);
    as[8] = clampi(as[8], 0, kMaxSoundChannels);
    as[9] = clampi(as[9], 0, kMaxSongChannels);
    as[10] = clampi(as[10], 0, kMaxCDChannels);
    __KVZSetup__ *st = (__KVZSetup__ *)_setup_;
    st->mixer = clampi(st->mixer, -1, 3);
    st->rate = clampi(st->rate, 8000, 192000);
    st->bits = clampi(st->bits, 8, 33);
}

static void clamp_volume_setup(void) {
    int32_t *as = _audio_setup_;
    // Fields 11 onward are the volumes on the 256 = 1.0 scale; the older structure below uses 0 to
    // 15.
    for (int i = 11; i < kScriptAudioSetupFields; i++) as[i] = clampi(as[i], 0, 256);
    __KVZSetup__ *st = (__KVZSetup__ *)_setup_;
    st->master = clampi(st->master, 0, 15);
    st->sound_fx = clampi(st->sound_fx, 0, 15);
    st->cd_audio = clampi(st->cd_audio, 0, 15);
}

SND_SCRIPT_FN(reset_sound) {
    clamp_engine_setup();
    int r = sound_init();
    return push(r);
}

SND_SCRIPT_FN(set_volume) {
    clamp_volume_setup();
    int r = sound_volume();
    return push(r);
}

SND_SCRIPT_FN(audio_refresh_setup) {
    // With one argument, 0 refreshes the engine and 1 the volumes; other values fail. The unsigned
    // cast does not change that, as a negative number becomes a large one and matches neither.
    if (kvzre->GetArgCount() == 1) {
        const unsigned what = (unsigned)kvz::pop<int32_t>(kvzre);
        if (what == 1) {
            clamp_volume_setup();
            return push(sound_volume() ? 1 : 0);
        }
        if (what == 0) {
            clamp_engine_setup();
            return push(sound_init() ? 1 : 0);
        }
        return fail();
    }
    // The engine comes first because a re-creation replaces the sound, song and CD groups, and the
    // volumes must be set on the new ones.
    clamp_engine_setup();
    int engine = sound_init();
    clamp_volume_setup();
    int volume = sound_volume();
    // Answers 1 only when both parts did something. An engine change with unchanged volumes
    // answers 0, although the engine was re-created.
    return push(engine && volume ? 1 : 0);
}

// ---- hooks --------------------------------------------------------------------

void KVZ_mod_sound_init(void) {
    // The pause function is filled in before the structure is published to the runtime.
    KVZSI_Internal_InitSNDDevice();
    kvzre->deviceSound = &deviceSound;
    if (FMOD_System_Create(&snd_system) != FMOD_OK) kvzre->FatalError(2, "Error to create AUDIO Engine");
    unsigned int version = 0;
    if (sound_get_version(snd_system, &version) != FMOD_OK)
        kvzre->FatalError(2, "Error to retrieve the AUDIO Engine Version");
    // The FMOD header and library must be of the same version, so a newer library is refused as
    // well as an older one.
    if (version != FMOD_VERSION) {
        char text[256];
        snprintf(text, sizeof text,
                 "Broken FMOD Ex Library (Dynamic Link Library)\n\n Current  Version: %x\n Request Version: %x",
                 version, (unsigned)FMOD_VERSION);
        kvzre->FatalError(2, text);
    }
    sounds_reset_records();
    songs_reset_records();
    cd_reset_records();
    memset(cdrom_drive, 0, sizeof cdrom_drive);
    num_cdr_drives = 0;
    nums_snd_playing = nums_sng_playing = nums_cdr_playing = 0;
    uint8_t *base = kvzre->globalData;
    // FindVariable answers offsets into globalData. These pointers must be set before sound_init,
    // because engine_start may write the forced buffer values through _audio_setup_.
    _channel_ = (int32_t *)(base + kvzre->FindVariable(0, "channel"));
    _audio_setup_offset_ = kvzre->FindVariable(0, "audio_setup.driver");
    _audio_setup_ = (int32_t *)(base + _audio_setup_offset_);
    // The older structure is located by its card field and then read as a __KVZSetup__, so that
    // type's layout must follow the script's fields from there on.
    _setup_offset_ = kvzre->FindVariable(0, "setup.card");
    _setup_ = (int32_t *)(base + _setup_offset_);
    for (int i = 0; i < kChannelFlags; i++) _channel_[i] = 0;
    // The flag is up only around these two calls: they write the defaults, and later calls compare
    // against them. Left set, each later refresh would start from the defaults again and ignore
    // the script.
    first_init_sound = 1;
    sound_init();
    sound_volume();
    first_init_sound = 0;
}

void KVZ_mod_sound_frame(void) {
    // FMOD refreshes its channel state here, so the updates below judge ended voices by the
    // current state. A kind with no configured channels is skipped.
    FMOD_System_Update(snd_system);
    if (audio_setup.sound_channels) sound_channels_update();
    if (audio_setup.song_channels) song_channels_update();
    if (audio_setup.cd_channels) cd_channels_update();
}

void KVZ_mod_sound_release(void) {
    // The voices are stopped and the groups released while the system still exists. The null test
    // covers an engine that never got as far as creating its groups.
    FMOD_CHANNELGROUP *groups[3] = {sound_group, song_group, cd_group};
    for (FMOD_CHANNELGROUP *g : groups)
        if (g) {
            FMOD_ChannelGroup_Stop(g);
            FMOD_ChannelGroup_Release(g);
        }
    sound_group = song_group = cd_group = nullptr;
    for (__KVZSound__ &s : snd)
        if (s.used) slot_settings::release(s);
    for (__KVZSong__ &s : sng)
        if (s.used) {
            // A song slot owns its channel_volumes array, which is freed apart from the settings
            // that slot_settings::release handles.
            delete[] s.channel_volumes;
            s.channel_volumes = nullptr;
            slot_settings::release(s);
        }
    for (int i = 0; i < kMaxCDDrives; i++)
        if (cdr[i].sound) {
            FMOD_Sound_Release(cdr[i].sound);
            cdr[i].sound = nullptr;
        }
    // The system goes last, after the groups, slots and CD sounds made from it. Clearing the
    // runtime's deviceSound pointer then takes the pause function away from the runtime.
    FMOD_System_Release(snd_system);
    snd_system = nullptr;
    master_group = nullptr;
    kvzre->deviceSound = nullptr;
}
