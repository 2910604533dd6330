/*
 * Our own audio engine with the C interface of the FMOD Ex 4.44.17 calls the
 * sound module uses.  Output goes through SDL 1.2 audio on Linux and
 * waveOut on Windows (or into memory);
 * files are decoded with libsndfile (WAV, AIFF, FLAC, Ogg Vorbis, MP3),
 * libopenmpt (IT, MOD, S3M, XM), FluidSynth (MIDI) and libcdio (audio CDs
 * and BIN/CUE images standing for drives).
 *
 * Conventions of every call:
 *  - the result is FMOD_OK or an error code; nothing crashes on a NULL or
 *    stale handle (FMOD_ERR_INVALID_HANDLE), a NULL output pointer where
 *    one is required or a value out of range (FMOD_ERR_INVALID_PARAM);
 *  - output pointers marked "may be NULL" are simply skipped;
 *  - handles are opaque tokens, never dereferenced by the engine; a handle
 *    stays invalid once its object has been released (no reuse);
 *  - every call may be made from any thread; the mixer runs in the audio
 *    device's thread (SDL audio on Linux, waveOut on Windows) or, where no
 *    device opens, in a thread of its own that mixes in real time, under
 *    the same lock.
 *
 * Environment read at FMOD_System_Init (KVZ_FMODEX_SOUNDFONT as each MIDI
 * file opens):
 *  - KVZ_FMODEX_OUTPUT=capture  makes driver 0 the memory capture driver;
 *  - KVZ_FMODEX_EMULATED=1      makes every driver report
 *                               FMOD_CAPS_HARDWARE_EMULATED;
 *  - KVZ_FMODEX_SOUNDFONT=path  the SoundFont for MIDI files, in both
 *                               builds (default: FluidR3_GM.sf2, then
 *                               default-GM.sf2, in /usr/share/sounds/sf2 on
 *                               Linux, beside libkvzfmodex.dll on Windows);
 *                               where none is found (or FluidSynth cannot
 *                               read it) a MIDI file fails to open for
 *                               playing with FMOD_ERR_INTERNAL, and the
 *                               places looked at are said once on the
 *                               standard error;
 *  - KVZ_FMODEX_CDROM=a.cue:b.cue  images listed as CD drives before the
 *                               machine's real drives (a.cue;b.cue on
 *                               Windows);
 *  - KVZ_FMODEX_TAP=path        a copy of every block the real-time output
 *                               hands its device (16-bit, 8-bit when the
 *                               software format is), also where no device
 *                               opened;
 *  - KVZ_FMODEX_NO_DEVICES=1    leaves the machine's real drives out.
 * Any name ending in ".cue" opens as a CD image with FMOD_System_CreateSound.
 */
#ifndef FMOD_STANDIN_H
#define FMOD_STANDIN_H

#ifdef __cplusplus
extern "C" {
#endif

#if defined(_WIN32) && defined(KVZFMODEX_BUILD)
#define FMOD_API __declspec(dllexport)
#elif defined(_WIN32)
#define FMOD_API __declspec(dllimport)
#elif defined(KVZFMODEX_BUILD)
#define FMOD_API __attribute__((visibility("default")))
#else
#define FMOD_API
#endif

/* ---- Version --------------------------------------------------------- */

#define FMOD_VERSION 0x00044417 /* 4.44.17, what FMOD_System_GetVersion gives */

/* ---- Basic types ----------------------------------------------------- */

typedef int FMOD_BOOL;
typedef unsigned int FMOD_MODE;
typedef unsigned int FMOD_TIMEUNIT;
typedef unsigned int FMOD_CAPS;
typedef unsigned int FMOD_INITFLAGS;
typedef unsigned int FMOD_MEMORY_BITS;
typedef unsigned int FMOD_EVENT_MEMORY_BITS;
typedef int FMOD_CHANNELINDEX;

typedef struct FMOD_SYSTEM FMOD_SYSTEM;             /* the engine */
typedef struct FMOD_SOUND FMOD_SOUND;               /* a sample, stream, CD or one CD track */
typedef struct FMOD_CHANNEL FMOD_CHANNEL;           /* one playing voice */
typedef struct FMOD_CHANNELGROUP FMOD_CHANNELGROUP; /* a volume/pause node over channels */

/* ---- Results --------------------------------------------------------- */

typedef enum FMOD_RESULT {
    FMOD_OK = 0,
    FMOD_ERR_BADCOMMAND = 1,       /* the call does not apply to this object or state */
    FMOD_ERR_CHANNEL_ALLOC = 2,    /* no free channel */
    FMOD_ERR_CDDA = 3,             /* the CD or image cannot be read */
    FMOD_ERR_FILE_BAD = 4,         /* the file is recognised but corrupt */
    FMOD_ERR_INITIALIZED = 5,      /* only allowed before FMOD_System_Init */
    FMOD_ERR_INTERNAL = 6,         /* a decoder library failed */
    FMOD_ERR_INVALID_HANDLE = 7,   /* NULL, stale or wrong-kind handle */
    FMOD_ERR_INVALID_PARAM = 8,    /* argument out of range or NULL */
    FMOD_ERR_INVALID_POSITION = 9, /* position beyond the sound */
    FMOD_ERR_MEMORY = 10,          /* allocation failed */
    FMOD_ERR_OUTPUT_INIT = 11,     /* the output could not be started */
    FMOD_ERR_SUBSOUNDS = 12,       /* not allowed on a sub-sound */
    FMOD_ERR_UNINITIALIZED = 13,   /* needs FMOD_System_Init first */
    FMOD_ERR_UNSUPPORTED = 14,     /* the sound has no such property (e.g. music channels of a WAV) */
    FMOD_ERR_FILE_NOTFOUND = 23,   /* the file does not exist or cannot be opened */
    FMOD_ERR_FORMAT = 25           /* no decoder recognises the file */
} FMOD_RESULT;

/* ---- Mode bits (FMOD_System_CreateSound, FMOD_Sound_SetMode, FMOD_Channel_SetMode) */

#define FMOD_LOOP_OFF 0x00000001      /* play once */
#define FMOD_LOOP_NORMAL 0x00000002   /* loop from the end back to the start */
#define FMOD_2D 0x00000008            /* no 3D positioning (the only kind here) */
#define FMOD_SOFTWARE 0x00000040      /* mixed in software (the only kind here) */
#define FMOD_CREATESTREAM 0x00000080  /* decode while playing; one channel at a time */
#define FMOD_OPENRAW 0x00001000       /* headerless PCM described by FMOD_CREATESOUNDEXINFO */
#define FMOD_OPENONLY 0x00002000      /* identify the file only; nothing is decoded */
#define FMOD_ACCURATETIME 0x00004000  /* exact lengths (always computed here) */

/* ---- Time units (lengths and positions) ------------------------------ */

#define FMOD_TIMEUNIT_MS 0x00000001                /* milliseconds */
#define FMOD_TIMEUNIT_PCM 0x00000002               /* sample frames */
#define FMOD_TIMEUNIT_PCMBYTES 0x00000004          /* frames x channels x bytes per sample */
#define FMOD_TIMEUNIT_RAWBYTES 0x00000008          /* bytes of the file (stream buffer size only) */
#define FMOD_TIMEUNIT_MODORDER 0x00000100          /* tracker modules: order */
#define FMOD_TIMEUNIT_MODROW 0x00000200            /* tracker modules: row (length: rows of current pattern) */
#define FMOD_TIMEUNIT_MODPATTERN 0x00000400        /* tracker modules: pattern */
#define FMOD_TIMEUNIT_SENTENCE_MS 0x00010000       /* milliseconds within the current sentence entry */
#define FMOD_TIMEUNIT_SENTENCE_SUBSOUND 0x00100000 /* index of the current entry in the sentence */
#define FMOD_TIMEUNIT_BUFFERED 0x10000000          /* flag: as decoded; accepted, positions are exact anyway */

/* ---- Enumerations ---------------------------------------------------- */

typedef enum FMOD_SOUND_TYPE {
    FMOD_SOUND_TYPE_UNKNOWN = 0,
    FMOD_SOUND_TYPE_AIFF = 1,
    FMOD_SOUND_TYPE_CDDA = 3,
    FMOD_SOUND_TYPE_FLAC = 6,
    FMOD_SOUND_TYPE_IT = 9,
    FMOD_SOUND_TYPE_MIDI = 10,
    FMOD_SOUND_TYPE_MOD = 11,
    FMOD_SOUND_TYPE_MPEG = 12,
    FMOD_SOUND_TYPE_OGGVORBIS = 13,
    FMOD_SOUND_TYPE_RAW = 15,
    FMOD_SOUND_TYPE_S3M = 16,
    FMOD_SOUND_TYPE_WAV = 19,
    FMOD_SOUND_TYPE_XM = 20
} FMOD_SOUND_TYPE;

typedef enum FMOD_SOUND_FORMAT {
    FMOD_SOUND_FORMAT_NONE = 0,
    FMOD_SOUND_FORMAT_PCM8 = 1,    /* signed 8-bit */
    FMOD_SOUND_FORMAT_PCM16 = 2,   /* signed 16-bit, native order */
    FMOD_SOUND_FORMAT_PCM24 = 3,   /* signed 24-bit, 3 bytes little-endian */
    FMOD_SOUND_FORMAT_PCM32 = 4,   /* signed 32-bit */
    FMOD_SOUND_FORMAT_PCMFLOAT = 5 /* 32-bit float, -1.0 to 1.0 */
} FMOD_SOUND_FORMAT;

typedef enum FMOD_SPEAKERMODE {
    FMOD_SPEAKERMODE_RAW = 0, /* accepted, mixed as stereo */
    FMOD_SPEAKERMODE_MONO = 1,
    FMOD_SPEAKERMODE_STEREO = 2
} FMOD_SPEAKERMODE;

typedef enum FMOD_DSP_RESAMPLER {
    FMOD_DSP_RESAMPLER_NOINTERP = 0, /* nearest frame */
    FMOD_DSP_RESAMPLER_LINEAR = 1,
    FMOD_DSP_RESAMPLER_CUBIC = 2,    /* Catmull-Rom */
    FMOD_DSP_RESAMPLER_SPLINE = 3,   /* same as cubic here */
    FMOD_DSP_RESAMPLER_MAX = 4       /* the best there is: cubic */
} FMOD_DSP_RESAMPLER;

#define FMOD_CAPS_NONE 0x00000000
#define FMOD_CAPS_HARDWARE_EMULATED 0x00000002 /* the driver's output is emulated */

#define FMOD_INIT_NORMAL 0x00000000

#define FMOD_CHANNEL_FREE (-1) /* FMOD_System_PlaySound: any free channel */

#define FMOD_MEMBITS_ALL 0xffffffffu
#define FMOD_EVENT_MEMBITS_ALL 0xffffffffu

/* ---- Records --------------------------------------------------------- */

typedef struct FMOD_GUID {
    unsigned int Data1;
    unsigned short Data2;
    unsigned short Data3;
    unsigned char Data4[8];
} FMOD_GUID;

/* Called with the bytes read from a raw file (FMOD_OPENRAW) before they are
 * taken as samples; may change them in place.  Runs inside
 * FMOD_System_CreateSound on the calling thread.  A result other than
 * FMOD_OK fails the creation with that result. */
typedef FMOD_RESULT (*FMOD_SOUND_PCMREADCALLBACK)(FMOD_SOUND *sound, void *data, unsigned int datalen);

/* Extra creation parameters: zero it, set cbsize to sizeof, fill what is
 * needed.  Used for FMOD_OPENRAW (length, numchannels, defaultfrequency,
 * format, pcmreadcallback). */
typedef struct FMOD_CREATESOUNDEXINFO {
    int cbsize;                                 /* must be sizeof(FMOD_CREATESOUNDEXINFO) (136) */
    unsigned int length;                        /* raw: bytes to read (0 = to the end of the file) */
    unsigned int fileoffset;                    /* raw: first byte to read */
    int numchannels;                            /* raw: 1 or 2 */
    int defaultfrequency;                       /* raw: frames per second */
    FMOD_SOUND_FORMAT format;                   /* raw: sample format */
    FMOD_SOUND_PCMREADCALLBACK pcmreadcallback; /* raw: sees every block read */
    void *userdata;                             /* passed through, not used */
    unsigned int reserved[26];                  /* zero */
} FMOD_CREATESOUNDEXINFO;

/* Memory held by one object or the whole system, in bytes, per kind. */
typedef struct FMOD_MEMORY_USAGE_DETAILS {
    unsigned int other, stringdata, system, plugins, output, channel, channelgroup, codec, file, sound,
        secondaryram, soundgroup, streambuffer, dspconnection, dsp, dspcodec, profile, recordbuffer, reverb,
        reverbchannelprops, geometry, syncpoint;
    /* Event-system kinds; always 0 here. */
    unsigned int eventsystem, musicsystem, fev, memoryfsb, eventproject, eventgroupi, soundbankclass,
        soundbanklist, streaminstance, sounddefclass, sounddefdefclass, sounddefpool, reverbdef, eventreverb,
        eventinstance, eventinstance_complex, eventinstance_simple, eventinstance_layer, eventinstance_sound,
        eventenvelope, eventenvelopedef, eventparameter, eventcategory, eventenvelopepoint, eventinstancepool;
} FMOD_MEMORY_USAGE_DETAILS;
/* memorybits bit i selects field i of the first 22; event_memorybits bit i
 * selects event field i. */

/* ---- Global ---------------------------------------------------------- */

/* Bytes the engine holds now and at most so far (either may be NULL). */
FMOD_API FMOD_RESULT FMOD_Memory_GetStats(int *currentalloced, int *maxalloced, FMOD_BOOL blocking);

/* ---- System ---------------------------------------------------------- */

/* Creates an engine, not yet started. */
FMOD_API FMOD_RESULT FMOD_System_Create(FMOD_SYSTEM **system);
/* Closes the engine if started and frees it with every sound and group; the handle becomes invalid. */
FMOD_API FMOD_RESULT FMOD_System_Release(FMOD_SYSTEM *system);
/* The engine version, FMOD_VERSION. */
FMOD_API FMOD_RESULT FMOD_System_GetVersion(FMOD_SYSTEM *system, unsigned int *version);
/* Number of output drivers: 0 the audio device (SDL audio; waveOut on Windows), 1 memory capture. */
FMOD_API FMOD_RESULT FMOD_System_GetNumDrivers(FMOD_SYSTEM *system, int *numdrivers);
/* Selects the output driver (0 .. drivers - 1); before FMOD_System_Init only. */
FMOD_API FMOD_RESULT FMOD_System_SetDriver(FMOD_SYSTEM *system, int driver);
/* The selected driver. */
FMOD_API FMOD_RESULT FMOD_System_GetDriver(FMOD_SYSTEM *system, int *driver);
/* Capabilities of a driver; rate and speaker mode it prefers (each may be NULL). */
FMOD_API FMOD_RESULT FMOD_System_GetDriverCaps(FMOD_SYSTEM *system, int id, FMOD_CAPS *caps,
                                               int *controlpaneloutputrate,
                                               FMOD_SPEAKERMODE *controlpanelspeakermode);
/* Name of a driver into name (namelen bytes, terminated); guid may be NULL. */
FMOD_API FMOD_RESULT FMOD_System_GetDriverInfo(FMOD_SYSTEM *system, int id, char *name, int namelen,
                                               FMOD_GUID *guid);
/* Mixing block in frames (16 .. 65536) and number of blocks (2 .. 64); before Init. */
FMOD_API FMOD_RESULT FMOD_System_SetDSPBufferSize(FMOD_SYSTEM *system, unsigned int bufferlength, int numbuffers);
/* Output rate (8000 .. 192000), format, resampler; channel counts 0 mean default; before Init. */
FMOD_API FMOD_RESULT FMOD_System_SetSoftwareFormat(FMOD_SYSTEM *system, int samplerate, FMOD_SOUND_FORMAT format,
                                                   int numoutputchannels, int maxinputchannels,
                                                   FMOD_DSP_RESAMPLER resamplemethod);
/* Mono, stereo (or raw, mixed as stereo); before Init. */
FMOD_API FMOD_RESULT FMOD_System_SetSpeakerMode(FMOD_SYSTEM *system, FMOD_SPEAKERMODE speakermode);
/* Software voice count reported by GetSoftwareChannels (0 .. 4093, default 64); before Init. */
FMOD_API FMOD_RESULT FMOD_System_SetSoftwareChannels(FMOD_SYSTEM *system, int numsoftwarechannels);
/* Size of a stream's decode buffer in the given unit (MS, PCM, PCMBYTES or RAWBYTES). */
FMOD_API FMOD_RESULT FMOD_System_SetStreamBufferSize(FMOD_SYSTEM *system, unsigned int filebuffersize,
                                                     FMOD_TIMEUNIT filebuffersizetype);
/* Starts the output with maxchannels channels (0 .. 4093). */
FMOD_API FMOD_RESULT FMOD_System_Init(FMOD_SYSTEM *system, int maxchannels, FMOD_INITFLAGS flags,
                                      void *extradriverdata);
/* Stops the output and frees every sound and group made since Init; the set-up may then change. */
FMOD_API FMOD_RESULT FMOD_System_Close(FMOD_SYSTEM *system);
/* Once per frame: bookkeeping and the update CPU figure. */
FMOD_API FMOD_RESULT FMOD_System_Update(FMOD_SYSTEM *system);
/* Voices set by SetSoftwareChannels at the last Init. */
FMOD_API FMOD_RESULT FMOD_System_GetSoftwareChannels(FMOD_SYSTEM *system, int *numsoftwarechannels);
/* Hardware voices: always 0. */
FMOD_API FMOD_RESULT FMOD_System_GetHardwareChannels(FMOD_SYSTEM *system, int *numhardwarechannels);
/* Opens a file (name) as a sample, a stream (FMOD_CREATESTREAM) or identification only (FMOD_OPENONLY).
 * FMOD_ERR_FILE_NOTFOUND for a missing file, FMOD_ERR_FORMAT for one no decoder knows; *sound is NULL on failure. */
FMOD_API FMOD_RESULT FMOD_System_CreateSound(FMOD_SYSTEM *system, const char *name_or_data, FMOD_MODE mode,
                                             FMOD_CREATESOUNDEXINFO *exinfo, FMOD_SOUND **sound);
/* New channel group (name may be NULL), placed under the master group. */
FMOD_API FMOD_RESULT FMOD_System_CreateChannelGroup(FMOD_SYSTEM *system, const char *name,
                                                    FMOD_CHANNELGROUP **channelgroup);
/* The master group, parent of every other group. */
FMOD_API FMOD_RESULT FMOD_System_GetMasterChannelGroup(FMOD_SYSTEM *system, FMOD_CHANNELGROUP **channelgroup);
/* Plays a sound on channel channelid (0 .. maxchannels-1, taken over) or on a free one (FMOD_CHANNEL_FREE).
 * The channel starts in the master group with the sound's defaults, mode and loop count.
 * A stream already playing moves to the new channel (the old one stops). *channel is NULL on failure. */
FMOD_API FMOD_RESULT FMOD_System_PlaySound(FMOD_SYSTEM *system, FMOD_CHANNELINDEX channelid, FMOD_SOUND *sound,
                                           FMOD_BOOL paused, FMOD_CHANNEL **channel);
/* Number of channels playing (paused ones included). */
FMOD_API FMOD_RESULT FMOD_System_GetChannelsPlaying(FMOD_SYSTEM *system, int *channels);
/* CPU use in percent of real time of the mixer, the decoders, 3D (0), Update, and their sum (each may be NULL). */
FMOD_API FMOD_RESULT FMOD_System_GetCPUUsage(FMOD_SYSTEM *system, float *dsp, float *stream, float *geometry,
                                             float *update, float *total);
/* Memory of the whole engine (details may be NULL). */
FMOD_API FMOD_RESULT FMOD_System_GetMemoryInfo(FMOD_SYSTEM *system, FMOD_MEMORY_BITS memorybits,
                                               FMOD_EVENT_MEMORY_BITS event_memorybits, unsigned int *memoryused,
                                               FMOD_MEMORY_USAGE_DETAILS *memoryused_details);
/* Number of CD drives: images of KVZ_FMODEX_CDROM, then the machine's drives. */
FMOD_API FMOD_RESULT FMOD_System_GetNumCDROMDrives(FMOD_SYSTEM *system, int *numdrives);
/* Names of a CD drive (each buffer may be NULL); the drive name is what FMOD_System_CreateSound opens. */
FMOD_API FMOD_RESULT FMOD_System_GetCDROMDriveName(FMOD_SYSTEM *system, int drive, char *drivename,
                                                   int drivenamelen, char *scsiname, int scsinamelen,
                                                   char *devicename, int devicenamelen);

/* ---- Sound ----------------------------------------------------------- */

/* Stops its channels and frees the sound (and its sub-sounds). FMOD_ERR_SUBSOUNDS for a sub-sound. */
FMOD_API FMOD_RESULT FMOD_Sound_Release(FMOD_SOUND *sound);
/* Type, sample format, channels, bits per sample (each may be NULL). */
FMOD_API FMOD_RESULT FMOD_Sound_GetFormat(FMOD_SOUND *sound, FMOD_SOUND_TYPE *type, FMOD_SOUND_FORMAT *format,
                                          int *channels, int *bits);
/* Own rate in Hz, volume 0..1, pan -1..1, priority (each may be NULL). */
FMOD_API FMOD_RESULT FMOD_Sound_GetDefaults(FMOD_SOUND *sound, float *frequency, float *volume, float *pan,
                                            int *priority);
/* Length in MS, PCM, PCMBYTES, or for modules MODORDER (orders), MODPATTERN (patterns), MODROW (rows of the
 * current pattern).  A CD with a sentence gives the sentence's length. */
FMOD_API FMOD_RESULT FMOD_Sound_GetLength(FMOD_SOUND *sound, unsigned int *length, FMOD_TIMEUNIT lengthtype);
/* The title from the file's tags, else the file name without folders; "Track NN" for a CD track. */
FMOD_API FMOD_RESULT FMOD_Sound_GetName(FMOD_SOUND *sound, char *name, int namelen);
/* Memory held by the sound (details may be NULL). */
FMOD_API FMOD_RESULT FMOD_Sound_GetMemoryInfo(FMOD_SOUND *sound, FMOD_MEMORY_BITS memorybits,
                                              FMOD_EVENT_MEMORY_BITS event_memorybits, unsigned int *memoryused,
                                              FMOD_MEMORY_USAGE_DETAILS *memoryused_details);
/* Loop count for new channels: -1 forever, 0 once, n loops n more times. */
FMOD_API FMOD_RESULT FMOD_Sound_SetLoopCount(FMOD_SOUND *sound, int loopcount);
/* Loop mode for new channels: FMOD_LOOP_OFF or FMOD_LOOP_NORMAL (other bits ignored). */
FMOD_API FMOD_RESULT FMOD_Sound_SetMode(FMOD_SOUND *sound, FMOD_MODE mode);
/* Number of sub-sounds (the tracks of a CD; 0 for other sounds). */
FMOD_API FMOD_RESULT FMOD_Sound_GetNumSubSounds(FMOD_SOUND *sound, int *numsubsounds);
/* Sub-sound index (0 ..); freed with its parent. */
FMOD_API FMOD_RESULT FMOD_Sound_GetSubSound(FMOD_SOUND *sound, int index, FMOD_SOUND **subsound);
/* Play list of sub-sound indexes for the next plays of the parent (copied; count 0 clears it). */
FMOD_API FMOD_RESULT FMOD_Sound_SetSubSoundSentence(FMOD_SOUND *sound, int *subsoundlist, int numsubsounds);
/* Music channels of a module (its channels) or MIDI file (16); FMOD_ERR_UNSUPPORTED otherwise. */
FMOD_API FMOD_RESULT FMOD_Sound_GetMusicNumChannels(FMOD_SOUND *sound, int *numchannels);
/* Volume 0..1 of a music channel (1 unless set). */
FMOD_API FMOD_RESULT FMOD_Sound_GetMusicChannelVolume(FMOD_SOUND *sound, int channel, float *volume);
/* Sets the volume 0..1 of a music channel, heard at once. */
FMOD_API FMOD_RESULT FMOD_Sound_SetMusicChannelVolume(FMOD_SOUND *sound, int channel, float volume);

/* ---- Channel --------------------------------------------------------- */

/* Stops the channel; its handle then stays invalid.  FMOD_OK also for a channel that had ended. */
FMOD_API FMOD_RESULT FMOD_Channel_Stop(FMOD_CHANNEL *channel);
/* Pauses (non-zero) or resumes the channel. */
FMOD_API FMOD_RESULT FMOD_Channel_SetPaused(FMOD_CHANNEL *channel, FMOD_BOOL paused);
/* The channel's own pause flag (groups not counted); 0 for an ended channel. */
FMOD_API FMOD_RESULT FMOD_Channel_GetPaused(FMOD_CHANNEL *channel, FMOD_BOOL *paused);
/* 1 while the channel has not ended (paused counts as playing); 0 with FMOD_OK once it ended by itself;
 * 0 with FMOD_ERR_INVALID_HANDLE for a stopped or invalid handle. */
FMOD_API FMOD_RESULT FMOD_Channel_IsPlaying(FMOD_CHANNEL *channel, FMOD_BOOL *isplaying);
/* Volume, clamped to 0..1. */
FMOD_API FMOD_RESULT FMOD_Channel_SetVolume(FMOD_CHANNEL *channel, float volume);
/* The volume last set. */
FMOD_API FMOD_RESULT FMOD_Channel_GetVolume(FMOD_CHANNEL *channel, float *volume);
/* Playback rate in Hz (0 or more; the step is held to 32 source frames per output frame). */
FMOD_API FMOD_RESULT FMOD_Channel_SetFrequency(FMOD_CHANNEL *channel, float frequency);
/* The rate last set. */
FMOD_API FMOD_RESULT FMOD_Channel_GetFrequency(FMOD_CHANNEL *channel, float *frequency);
/* Pan -1 (left) .. 1 (right), clamped: the far side gets 1 - |pan|, the near side full level. */
FMOD_API FMOD_RESULT FMOD_Channel_SetPan(FMOD_CHANNEL *channel, float pan);
/* Silences (non-zero) or restores the channel; it keeps playing. */
FMOD_API FMOD_RESULT FMOD_Channel_SetMute(FMOD_CHANNEL *channel, FMOD_BOOL mute);
/* Loop mode of the channel: FMOD_LOOP_OFF or FMOD_LOOP_NORMAL (other bits ignored). */
FMOD_API FMOD_RESULT FMOD_Channel_SetMode(FMOD_CHANNEL *channel, FMOD_MODE mode);
/* Loops still to play: -1 forever, 0 none. */
FMOD_API FMOD_RESULT FMOD_Channel_SetLoopCount(FMOD_CHANNEL *channel, int loopcount);
/* Moves playback to position in MS, PCM, PCMBYTES or, for modules, MODORDER; FMOD_ERR_INVALID_POSITION beyond the end. */
FMOD_API FMOD_RESULT FMOD_Channel_SetPosition(FMOD_CHANNEL *channel, unsigned int position, FMOD_TIMEUNIT postype);
/* Position in MS, PCM, PCMBYTES, MODORDER/MODROW/MODPATTERN (modules), SENTENCE_MS/SENTENCE_SUBSOUND
 * (within the play list); FMOD_TIMEUNIT_BUFFERED may be added. */
FMOD_API FMOD_RESULT FMOD_Channel_GetPosition(FMOD_CHANNEL *channel, unsigned int *position, FMOD_TIMEUNIT postype);
/* Moves the channel into a group (NULL: the master group). */
FMOD_API FMOD_RESULT FMOD_Channel_SetChannelGroup(FMOD_CHANNEL *channel, FMOD_CHANNELGROUP *channelgroup);
/* Memory held by the channel (details may be NULL). */
FMOD_API FMOD_RESULT FMOD_Channel_GetMemoryInfo(FMOD_CHANNEL *channel, FMOD_MEMORY_BITS memorybits,
                                                FMOD_EVENT_MEMORY_BITS event_memorybits, unsigned int *memoryused,
                                                FMOD_MEMORY_USAGE_DETAILS *memoryused_details);

/* ---- Channel group --------------------------------------------------- */

/* Makes group a child of channelgroup (moving it from its former parent); no cycles. */
FMOD_API FMOD_RESULT FMOD_ChannelGroup_AddGroup(FMOD_CHANNELGROUP *channelgroup, FMOD_CHANNELGROUP *group);
/* Frees a group; its channels and children move to the master group.  The master cannot be released. */
FMOD_API FMOD_RESULT FMOD_ChannelGroup_Release(FMOD_CHANNELGROUP *channelgroup);
/* Pauses (non-zero) or resumes everything in the group and below; channels keep their own flags. */
FMOD_API FMOD_RESULT FMOD_ChannelGroup_SetPaused(FMOD_CHANNELGROUP *channelgroup, FMOD_BOOL paused);
/* Volume 0..1 (clamped) multiplying everything in the group and below. */
FMOD_API FMOD_RESULT FMOD_ChannelGroup_SetVolume(FMOD_CHANNELGROUP *channelgroup, float volume);
/* Stops every channel in the group and below. */
FMOD_API FMOD_RESULT FMOD_ChannelGroup_Stop(FMOD_CHANNELGROUP *channelgroup);

/* ---- Extensions of this engine (tests and tools; not FMOD Ex calls) --- */

/* Mixes frames frames into buffer in the software format and speaker mode (interleaved) of a system started
 * on the memory capture driver; playback advances only through this call. */
FMOD_API FMOD_RESULT KVZFMOD_System_MixCapture(FMOD_SYSTEM *system, void *buffer, unsigned int frames);
/* The system created last that is still alive (NULL when none). */
FMOD_API FMOD_SYSTEM *KVZFMOD_LastSystem(void);
/* Where an initialised system's mix goes: KVZFMOD_OUTPUT_DEVICE (the audio
 * device), KVZFMOD_OUTPUT_SILENT (no device opened: mixed in real time,
 * nothing heard) or KVZFMOD_OUTPUT_CAPTURE; FMOD_ERR_UNINITIALIZED before
 * FMOD_System_Init. */
#define KVZFMOD_OUTPUT_DEVICE 1
#define KVZFMOD_OUTPUT_SILENT 2
#define KVZFMOD_OUTPUT_CAPTURE 3
FMOD_API FMOD_RESULT KVZFMOD_System_GetOutputKind(FMOD_SYSTEM *system, int *kind);

#ifdef __cplusplus
}
#endif

#endif
