// Sound module: shared state and helpers.  Sounds, songs and CD audio play
// on numbered channels over the FMOD Ex calls of our audio engine; the
// channel machinery is written once (sound_channel.h) for the three kinds.
#ifndef SOUND_INTERNAL_H
#define SOUND_INTERNAL_H

#include <cstdint>

#include "fmod_standin.h"
#include "kvz_api.h"
#include "kvz_graphics.h"
#include "kvz_module.h"

using kvz::fail;
using kvz::push;

extern __KVZRuntime__ *kvzre;

// The script's memory usage record (TP(audio_memory_usage)), popped as the
// typed pointer it is.
namespace kvz {
template <>
struct ArgPop<FMOD_MEMORY_USAGE_DETAILS *> {
    static FMOD_MEMORY_USAGE_DETAILS *pop(__KVZRuntime__ *rt) {
        return static_cast<FMOD_MEMORY_USAGE_DETAILS *>(kvz::pop<void *>(rt));
    }
};
}  // namespace kvz

#define SND_SCRIPT_FN(name) int KVZ_##name(void)

constexpr int kMaxSounds = 128;
constexpr int kMaxSongs = 128;
constexpr int kMaxSoundChannels = 256;
constexpr int kMaxSongChannels = 24;
constexpr int kMaxCDChannels = 24;
constexpr int kMaxCDDrives = 24;
constexpr int kMaxCDTracks = 100;
constexpr int kCDDriveNameSize = 257;
constexpr int kChannelFlags = 304;      // entries of the script array `channel`
constexpr int kSongChannelFlags = 256;  // first song entry of `channel`
constexpr int kCDChannelFlags = 280;    // first CD entry of `channel`
constexpr int kResetChannelFlags = 132; // entries a re-creation clears

// The module's copy of the script structure audio_setup, plus what the
// engine reports and the loaded counts.
struct __KVZAudioSetup__ {
    int32_t driver, mixer, mixerbuffer, mixerlatency, streambuffer, rate, bits, speaker;
    int32_t sound_channels, song_channels, cd_channels;
    int32_t master_volume, sound_volume, song_volume, cdaudio_volume;
    int32_t numdrivers, softwarechannels, hardwarechannels;
    int32_t soundsloaded, songsloaded, cdsloaded;
};
constexpr int kScriptAudioSetupFields = 15;

// The older set-up structure, as the script declares it.
struct __KVZSetup__ {
    int32_t card, port, irq, dma, dma2, mixer, rate, bits, master, sound_fx, cd_audio;
};

// Engine parameters taken at the last start.
struct __KVZAudioConfig__ {
    int32_t driver, mixer, mixerbuffer, mixerlatency, streambuffer, rate, bits, speaker;
};

// What every kind of channel has: the voice, its settings on one volume
// scale (256 = FMOD volume 1.0) and the fade state.
struct __KVZChannelBase__ {
    FMOD_CHANNEL *channel;
    FMOD_SOUND *sound;
    float default_frequency;
    int32_t loop, loopcount;
    int32_t volume, speed, pan;
    uint8_t playing, paused, muted;
    int32_t fading, fade_mode;
    double fade_clock;   // the clock reading of the last fade step (ms)
    double fade_time, fade_last, fade_now, fade_delta;
    float fade_step;
};

struct __KVZSoundChannel__ : __KVZChannelBase__ {
    int32_t sound_id;
};

struct __KVZSongChannel__ : __KVZChannelBase__ {
    int32_t song_id;
    int32_t kind;
};

struct __KVZCDChannel__ : __KVZChannelBase__ {
    int32_t drive;
    float frequency;
    float pan_value;
    int32_t mode;
};

struct __KVZSound__ {
    FMOD_SOUND *sound;
    int32_t type;
    uint8_t loop;
    int32_t loopcount, volume, speed, pan;
    float frequency;
    int32_t length, lengthms, size;
    float default_frequency;
    int32_t id;
    char *name;
    int32_t used;
    int32_t loader;
};

struct __KVZSongChannelVolume__ {
    int32_t volume;
    int32_t muted;
};

struct __KVZSong__ {
    FMOD_SOUND *sound;
    FMOD_CHANNEL *channel;
    int32_t type, kind;
    uint8_t loop;
    int32_t loopcount, volume, speed, pan;
    float frequency;
    int32_t length, lengthms, numchannels, numorders, numpatterns, size;
    int32_t channel_index;
    float default_frequency;
    int32_t pansep;
    __KVZSongChannelVolume__ *channel_volumes;
    uint8_t playing;
    int32_t id;
    char *name;
    int32_t used;
};

struct __KVZCDDrive__ {
    FMOD_SOUND *sound;
    FMOD_SOUND *tracks[kMaxCDTracks];
    FMOD_CHANNEL *channel;
    int32_t mode, volume, speed, pan;
    float frequency;
    int32_t lengthms, numtracks, first_track, current_track;
    int32_t track_lengths[kMaxCDTracks];
    int32_t channel_index;
    float default_frequency;
    uint8_t playing;
    int32_t sentence[kMaxCDTracks];
};

// ---- engine state (sound_engine.cpp) ---------------------------------
extern FMOD_SYSTEM *snd_system;
extern FMOD_CHANNELGROUP *master_group, *sound_group, *song_group, *cd_group;
extern __KVZAudioSetup__ audio_setup;
extern __KVZSetup__ setup;
extern __KVZAudioConfig__ audio_config;
extern int32_t *_channel_;
extern int32_t *_audio_setup_;
extern int32_t *_setup_;
extern int first_init_sound, resetting_sound, resetting_count;
extern int sound_driver;
extern FMOD_RESULT res;
extern int num_cdr_drives;
extern char cdrom_drive[kMaxCDDrives][kCDDriveNameSize];
extern int nums_snd_playing, nums_sng_playing, nums_cdr_playing;
extern FMOD_CHANNEL *song_unique_chnid, *cd_unique_chnid;
extern __KVZDeviceSound__ deviceSound;

int sound_init(void);
int sound_volume(void);
void KVZSI_Internal_InitSNDDevice(void);
int KVZSI_PauseSystem(unsigned char pause);
void KVZ_mod_sound_init(void);
void KVZ_mod_sound_frame(void);
void KVZ_mod_sound_release(void);

// Seams: the clock of the fades and the version query of the start-up.
// Tests may replace them (see sound_module.cpp).
extern double (*sound_clock_ms)(void);
extern FMOD_RESULT (*sound_get_version)(FMOD_SYSTEM *, unsigned int *);
double sound_wall_clock_ms(void);

// ---- slots and channels --------------------------------------------------
extern __KVZSound__ snd[kMaxSounds];
extern __KVZSong__ sng[kMaxSongs];
extern __KVZCDDrive__ cdr[kMaxCDDrives];
extern __KVZSoundChannel__ sndchn[kMaxSoundChannels];
extern __KVZSongChannel__ sngchn[kMaxSongChannels];
extern __KVZCDChannel__ cdrchn[kMaxCDChannels];
extern __KVZSound__ *psnd;
extern __KVZSong__ *psng;
extern int snd_loader;
extern int reserved_sound_channels;

void sounds_reset_records(void);
void songs_reset_records(void);
void cd_reset_records(void);
void sound_channels_update(void);
void song_channels_update(void);
void cd_channels_update(void);
void channel_base_clear(__KVZChannelBase__ &c);
// Closes a drive's CD (if open) and keeps cdsloaded true.
void cd_close_drive(int drive);

// ---- helpers (sound_engine.cpp) --------------------------------------------
// A text result: the host's string buffer with the text copied in, at most
// as many characters as the buffer holds; commit_first gives the usual
// order (commit, then write).
int push_text(const char *text, bool commit_first = true);

// ---- file types (sound_engine.cpp) -------------------------------------------
// What the format and type queries of sounds and songs answer for the file
// type the engine reported.  Sounds name their stream and sample types,
// songs their stream, tracker and MIDI types; any other type gives
// "Unknown" and "Unknown Format".
const char *file_type_format(int type, bool song);
const char *file_type_name(int type, bool song);
// The kind of song a file of this type makes: 0 a stream, 1 a tracker
// module, 2 MIDI; -1 for a type that is not loaded as a song.
int song_kind(int type);

inline float pan_to_fmod(int pan) { return (float)(pan - 256) / 256.0f; }
inline int clampi(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }

#endif
