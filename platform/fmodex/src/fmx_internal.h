// Inner structures of the audio engine behind fmod_standin.h.
//
// One process-wide recursive lock guards every object; API calls take it,
// and so does the mixer (the audio device's thread or the silent output
// thread).
// Handles handed out are tokens looked up in a registry, never pointers, so
// a stale or forged handle is refused instead of dereferenced.
#ifndef FMX_INTERNAL_H
#define FMX_INTERNAL_H

#include "fmod_standin.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdint>
#include <memory>
#include <mutex>
#include <new>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace fmx {

using ApiMutex = std::recursive_timed_mutex;
ApiMutex &api_mutex();
using Guard = std::lock_guard<ApiMutex>;

// The answer of an entry point that an exception reached (called inside its
// catch handler): no exception leaves the library through a C call.  Memory
// that could not be had is FMOD_ERR_MEMORY, anything else FMOD_ERR_INTERNAL.
inline FMOD_RESULT failure_code() {
    try {
        throw;
    } catch (const std::bad_alloc &) {
        return FMOD_ERR_MEMORY;
    } catch (const std::length_error &) {
        return FMOD_ERR_MEMORY;
    } catch (...) {
        return FMOD_ERR_INTERNAL;
    }
}

// Decoded samples a sound may hold in memory, in floats (256 MiB): a
// longer sound, decoded or raw, is refused with FMOD_ERR_MEMORY.
constexpr uint64_t kMaxSampleFloats = 64u * 1024u * 1024u;

// ---- Handle registry -------------------------------------------------------

enum class Kind : uint8_t { System = 1, Sound, Channel, Group };

uint32_t handle_new(Kind kind, void *object);
void handle_drop(uint32_t handle);
void *handle_find(const void *handle, Kind kind);

template <class T> T *from_handle(const void *h, Kind k) { return static_cast<T *>(handle_find(h, k)); }
template <class H> H *to_handle(uint32_t token) { return reinterpret_cast<H *>(static_cast<uintptr_t>(token)); }

// ---- Decoders ----------------------------------------------------------------

// Everything a file is decoded into: interleaved float frames of at most
// two channels, read in order, with seeking by frame.
struct Decoder {
    virtual ~Decoder() = default;
    // Fills up to `frames` frames of `channels()` floats; 0 at the end.
    virtual int read(float *out, int frames) = 0;
    // Moves to a frame of the timeline; false when that is not possible.
    virtual bool seek(uint64_t frame) = 0;
    virtual int channels() const = 0;
    // Length of the timeline in frames.
    virtual uint64_t frames() const = 0;
    // Tracker modules: order, row or pattern now being decoded.
    virtual bool module_position(FMOD_TIMEUNIT unit, unsigned *value) { return false; }
    // Tracker modules: jump to an order; gives the frame it starts at.
    virtual bool module_seek_order(int order, uint64_t *frame) { return false; }
    // Tracker modules: rows of the pattern now being decoded.
    virtual bool module_pattern_rows(unsigned *rows) { return false; }
    // Play lists: the entry holding a timeline frame and the frame's offset in it.
    virtual void sentence_at(uint64_t frame, unsigned *entry, uint64_t *offset) { *entry = 0; *offset = frame; }
    // Modules and MIDI: volume 0..1 of one music channel.
    virtual void set_music_volume(int channel, float volume) {}
    // Rough bytes held by the decoder and its library.
    virtual size_t memory() const { return 0; }
};

// Bytes of a whole file, shared by a sound and the decoders reading it.
using Bytes = std::shared_ptr<const std::vector<uint8_t>>;

// An opened disc (CD drive or BIN/CUE image).
struct Disc;
struct DiscTrack {
    int32_t lsn = 0;        // first sector
    uint32_t sectors = 0;   // audio sectors
    uint64_t frames() const { return (uint64_t)sectors * 588u; }
};
std::shared_ptr<Disc> disc_open(const std::string &name, FMOD_RESULT *err);
const std::vector<DiscTrack> &disc_tracks(const Disc &d);
std::unique_ptr<Decoder> disc_decoder(std::shared_ptr<Disc> disc, std::vector<int> list);
std::vector<std::string> disc_drive_names();
bool disc_is_drive_name(const std::string &name);

// What a file turned out to be.
struct Probe {
    FMOD_SOUND_TYPE type = FMOD_SOUND_TYPE_UNKNOWN;
    FMOD_SOUND_FORMAT format = FMOD_SOUND_FORMAT_PCM16;
    int channels = 2;       // the file's
    int bits = 16;
    float frequency = 44100.0f;
    uint64_t frames = 0;    // length in frames
    std::string title;      // from the file's tags
    // Modules and MIDI.
    int music_channels = 0;
    unsigned orders = 0, patterns = 0;
};

enum class Family { None, Sndfile, Module, Midi };

// Identifies a file from its bytes: the family of decoder or FMOD_ERR_FORMAT.
// `weak` is set when only a loose signature matched (a bare MPEG frame).
FMOD_RESULT sniff(const std::vector<uint8_t> &bytes, Family *family, FMOD_SOUND_TYPE *type, bool *weak);
// Opens a decoder of a family over the bytes and fills the probe; MIDI
// files get their synthesizer only when `synthesize` is set.
FMOD_RESULT open_decoder(Family family, FMOD_SOUND_TYPE type, const Bytes &bytes, Probe *probe,
                         std::unique_ptr<Decoder> *out, bool synthesize);
// Reads a decoder to its end into memory.
FMOD_RESULT decode_all(Decoder &d, std::vector<float> *pcm);
// A decoder over frames kept in memory.
std::unique_ptr<Decoder> memory_decoder(std::shared_ptr<const std::vector<float>> pcm, int channels);
// The SoundFont used for MIDI files; "" when there is none, with the places
// looked at in `looked` (when given).
std::string soundfont_path(std::string *looked = nullptr);

// ---- Engine objects ------------------------------------------------------------

struct System;
struct Voice;
struct Group;

struct Sound {
    uint32_t handle = 0;
    System *sys = nullptr;
    FMOD_SOUND_TYPE type = FMOD_SOUND_TYPE_UNKNOWN;
    FMOD_SOUND_FORMAT format = FMOD_SOUND_FORMAT_PCM16;
    int channels = 2;         // as the file has them
    int bits = 16;
    float frequency = 44100.0f, volume = 1.0f, pan = 0.0f;
    int priority = 128;
    FMOD_MODE loop = FMOD_LOOP_OFF;
    int loopcount = -1;
    bool stream = false;      // one shared decoder, one channel at a time
    bool openonly = false;    // identified only
    uint64_t frames = 0;
    std::string name;

    std::shared_ptr<const std::vector<float>> pcm;  // a sample's frames (min(channels, 2) wide)
    int pcm_channels = 0;
    Bytes file;                                     // kept for streams
    Family family = Family::None;
    std::unique_ptr<Decoder> decoder;               // a stream's decoder
    Voice *stream_voice = nullptr;                  // the channel using it

    int music_channels = 0;
    unsigned orders = 0, patterns = 0;
    std::vector<float> music_volume;

    // Discs: the parent holds the tracks as sub-sounds.
    std::shared_ptr<Disc> disc;
    Sound *parent = nullptr;
    int track = -1;                                 // index of a sub-sound
    std::vector<Sound *> subs;
    std::vector<int> sentence;

    int bytes_per_frame() const { return channels * (bits / 8); }
    size_t memory(FMOD_MEMORY_USAGE_DETAILS *d) const;
};

struct Group {
    uint32_t handle = 0;
    System *sys = nullptr;
    std::string name;
    Group *parent = nullptr;
    std::vector<Group *> children;
    float volume = 1.0f;
    bool paused = false;
    bool master = false;

    float gain() const;
    bool is_paused() const;
};

struct Voice {
    int index = 0;
    uint32_t handle = 0;      // 0 while never used or stopped
    enum State { Idle, Playing, Ended } state = Idle;
    uint64_t started = 0;     // play order, for choosing a free voice
    Sound *sound = nullptr;
    Decoder *dec = nullptr;
    std::unique_ptr<Decoder> own;  // samples: the voice's own reader
    Group *group = nullptr;

    float volume = 1.0f, pan = 0.0f, frequency = 44100.0f;
    bool paused = false, mute = false;
    FMOD_MODE loop = FMOD_LOOP_OFF;
    int loopcount = -1;

    // Resampler: a window of four source frames x[-1], x[0], x[1], x[2] with
    // their timeline indexes (-1 past the end) and the fraction between
    // x[0] and x[1].
    bool primed = false;
    float win[4][2] = {};
    int64_t idx[4] = {};
    double frac = 0.0;
    int64_t start_frame = 0;  // where playback (re)starts once primed
    int64_t next_idx = 0;     // timeline index of the next frame the decoder gives
    std::vector<float> buf;
    int buf_n = 0, buf_pos = 0;

    // The frame the next output frame starts from.
    int64_t position() const {
        if (!primed) return start_frame;
        int k = (int)std::min(frac, 2.0);
        if (idx[1 + k] >= 0) return idx[1 + k] + (int64_t)(frac - k);
        return idx[1] + k;  // past the end: the end
    }
    void reset_to(int64_t frame);
};

// Where the mix goes: the audio device, a thread that mixes in real time
// with nothing heard (no device opened), or the caller's buffers.
enum class Output { None, Device, Thread, Capture };

struct Device;

struct System {
    uint32_t handle = 0;
    bool inited = false;
    int driver = 0;
    int rate = 44100;
    FMOD_SOUND_FORMAT format = FMOD_SOUND_FORMAT_PCM16;
    FMOD_DSP_RESAMPLER resampler = FMOD_DSP_RESAMPLER_LINEAR;
    FMOD_SPEAKERMODE speaker = FMOD_SPEAKERMODE_STEREO;
    int software_channels = 64;
    unsigned dsp_length = 1024;
    int dsp_count = 4;
    unsigned stream_buffer = 16384;
    FMOD_TIMEUNIT stream_buffer_unit = FMOD_TIMEUNIT_RAWBYTES;

    std::vector<std::unique_ptr<Voice>> voices;
    uint64_t play_counter = 0;
    Group *master = nullptr;
    std::vector<Group *> groups;   // created groups (master not included)
    std::vector<Sound *> sounds;   // top-level sounds

    Output output = Output::None;
    Device *device = nullptr;      // the open audio device (Output::Device)
    FILE *tap = nullptr;           // copy of the real-time output's blocks
    std::atomic<bool> closing{false};
    std::thread silent;
    std::vector<float> mixbuf;

    // CPU figures (percent) and their accumulators.
    float cpu_dsp = 0, cpu_stream = 0, cpu_update = 0;
    double acc_mix_s = 0, acc_decode_s = 0, acc_audio_s = 0;
    double last_update_wall = 0;

    int out_channels() const { return speaker == FMOD_SPEAKERMODE_MONO ? 1 : 2; }
    int out_bytes() const;
};

// ---- Audio device ------------------------------------------------------------------

// The samples a real-time output hands on: 8-bit when the software format
// is 8-bit, else 16-bit.
FMOD_SOUND_FORMAT device_format(const System *s);
// Bytes of one frame in device_format.
int device_frame_bytes(const System *s);
// Fills one block of the real-time output (`bytes` of device_format) from
// the mixer, on the output's own thread; takes the engine lock unless the
// output is closing (then silence).  The block is also appended to the tap
// file (KVZ_FMODEX_TAP), the one capture below the device that every build
// and every outcome of the device has alike.
void fill_output_block(System *s, void *block, int bytes);
// The audio device of the build (SDL audio, or waveOut on Windows): opened
// at the system's rate, channels and device_format, calling
// fill_output_block from its thread; false when no device opens.
bool device_open(System *s);
// Stops the device's thread (s->closing is set) and closes it.
void device_close(System *s);
// The device's driver name.
const char *device_name();

// Engine operations shared by the API files (lock held by the caller).
void mix(System *s, float *stereo, int frames);
void convert_out(const float *stereo, int frames, int out_channels, FMOD_SOUND_FORMAT format, void *dst);
void voice_stop(Voice *v);
Voice *voice_of(const void *channel_handle);
void sound_free(Sound *snd);
size_t system_memory(System *s, FMOD_MEMORY_USAGE_DETAILS *d);
void add_detail(FMOD_MEMORY_USAGE_DETAILS *d, unsigned int FMOD_MEMORY_USAGE_DETAILS::*field, size_t n);
FMOD_RESULT fill_memory_info(FMOD_MEMORY_BITS bits, FMOD_EVENT_MEMORY_BITS ebits,
                             const FMOD_MEMORY_USAGE_DETAILS &all, unsigned *used,
                             FMOD_MEMORY_USAGE_DETAILS *out);
void note_memory(size_t current);
double thread_cpu_seconds();
double wall_seconds();
void copy_name(const std::string &s, char *dst, int len);

// The loop settings sounds and channels take alike: a mode's loop bits
// (FMOD_LOOP_OFF and FMOD_LOOP_NORMAL together are refused; a mode with
// neither keeps the setting) and a loop count (-1 = for ever).
inline FMOD_RESULT take_loop_mode(FMOD_MODE mode, FMOD_MODE &loop) {
    if ((mode & FMOD_LOOP_OFF) && (mode & FMOD_LOOP_NORMAL)) return FMOD_ERR_INVALID_PARAM;
    if (mode & FMOD_LOOP_OFF) loop = FMOD_LOOP_OFF;
    if (mode & FMOD_LOOP_NORMAL) loop = FMOD_LOOP_NORMAL;
    return FMOD_OK;
}
inline FMOD_RESULT take_loop_count(int loopcount, int &count) {
    if (loopcount < -1) return FMOD_ERR_INVALID_PARAM;
    count = loopcount;
    return FMOD_OK;
}

}  // namespace fmx

#endif
