// The engine: handle registry, system set-up and output (the audio device,
// a silent real-time thread, or memory capture), the mixer, channels and
// channel groups.
#include "fmx_internal.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <functional>
#include <new>
#include <strings.h>
#include <unordered_map>
#if !defined(_WIN32)
#include <pthread.h>
#endif

namespace fmx {

namespace {
// Plays sounds through voices: public calls turn handles into System, Voice and Group objects
// through a registry, and the mixer adds the playing voices into a stereo float buffer that is
// converted to the output's format. Blocks are pulled by the audio device, by a silent thread that
// keeps real time, or by the caller in capture mode. Public calls and the output thread share one
// lock, whose storage is here. Init chooses the output, and closing raises a flag so that the
// output thread stops waiting for the lock before it is joined.
alignas(ApiMutex) unsigned char g_api_mutex[sizeof(ApiMutex)];
}

// The mutex is built in static storage on first use and is never destroyed, so it outlives other
// static objects. The child of a fork builds a new one at the same address, which keeps the
// pointer m valid there.
ApiMutex &api_mutex() {
    static ApiMutex *m = [] {
        ApiMutex *made = new (g_api_mutex) ApiMutex();
#if !defined(_WIN32)
        // A fork while the output thread mixes would hand the child a lock
        // held by a thread the child does not have, and the child's first
        // call would wait for ever: the fork waits for the lock, and the
        // child starts with a lock of its own.
        pthread_atfork([] { api_mutex().lock(); }, [] { api_mutex().unlock(); },
                       [] { new (g_api_mutex) ApiMutex(); });
#endif
        return made;
    }();
    return *m;
}

// ---- Registry --------------------------------------------------------------------

namespace {

// The kind is stored beside the pointer so that a handle of one type passed as another is refused
// instead of cast.
struct Entry {
    Kind kind;
    void *object;
};

// A local static is built on first use, so it does not depend on the order in which global objects
// are set up.
std::unordered_map<uint32_t, Entry> &registry() {
    static std::unordered_map<uint32_t, Entry> r;
    return r;
}

// Raised by 16 before each use, so the first handle is 0x10010.
uint32_t g_next_token = 0x10000;
std::vector<System *> g_systems;   // alive, in creation order
System *g_device_owner = nullptr;  // one audio device for the process
// Raised only through note_memory, so it is the highest figure measured, not a continuous peak.
size_t g_memory_max = 0;

constexpr int kChunkFrames = 256;  // frames a voice decodes at a time
constexpr double kMaxStep = 32.0;  // source frames per output frame

}  // namespace

// Gives the object a token instead of its address, so a handle kept after its object is gone finds
// nothing rather than freed memory. The caller must pair it with handle_drop.
uint32_t handle_new(Kind kind, void *object) {
    auto &r = registry();
    do {
        g_next_token += 16;  // never 0, looks aligned, unique until 2^32 wraps
        // After 0xFFFFFFF0 the sum wraps to 0, which would read as a null handle; counting starts
        // again at 0x10000 and the loop passes over tokens still in use.
        if (g_next_token < 0x10000) g_next_token = 0x10000;
    } while (r.count(g_next_token));
    r[g_next_token] = {kind, object};
    return g_next_token;
}

void handle_drop(uint32_t handle) { registry().erase(handle); }

// Null, dropped and wrong-kind handles all give null, so callers need just one check. The handle
// is never dereferenced.
void *handle_find(const void *handle, Kind kind) {
    if (!handle) return nullptr;
    auto &r = registry();
    auto it = r.find((uint32_t)(uintptr_t)handle);
    if (it == r.end() || it->second.kind != kind) return nullptr;
    return it->second.object;
}

// ---- Helpers -------------------------------------------------------------------

double thread_cpu_seconds() {
    timespec ts;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return ts.tv_sec + ts.tv_nsec * 1e-9;
}

// The monotonic clock does not jump when the system's date is set, so differences stay usable.
double wall_seconds() {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec + ts.tv_nsec * 1e-9;
}

// Cuts the text to fit and always ends it: "abcdef" into 4 bytes gives "abc" and a zero. A null
// target or a length below 1 writes nothing.
void copy_name(const std::string &s, char *dst, int len) {
    if (!dst || len <= 0) return;
    size_t n = std::min(s.size(), (size_t)len - 1);
    std::memcpy(dst, s.data(), n);
    dst[n] = 0;
}

// Takes the field as a member pointer so that one helper can fill any counter; a null d lets
// callers total memory without details.
void add_detail(FMOD_MEMORY_USAGE_DETAILS *d, unsigned int FMOD_MEMORY_USAGE_DETAILS::*field, size_t n) {
    if (d) d->*field += (unsigned)n;
}

// Treats the details as 47 words in a row and keeps those whose bit is set. Words 0 to 21 follow
// bits 0 to 21 of bits, and word 22 onwards follows ebits from bit 0, so word 25 is bit 3 of
// ebits. The sum covers the kept words only.
FMOD_RESULT fill_memory_info(FMOD_MEMORY_BITS bits, FMOD_EVENT_MEMORY_BITS ebits,
                             const FMOD_MEMORY_USAGE_DETAILS &all, unsigned *used, FMOD_MEMORY_USAGE_DETAILS *out) {
    static_assert(sizeof(FMOD_MEMORY_USAGE_DETAILS) == 47 * 4, "47 words");
    const unsigned *src = reinterpret_cast<const unsigned *>(&all);
    unsigned filtered[47] = {};
    unsigned sum = 0;
    for (int i = 0; i < 47; ++i) {
        bool take = i < 22 ? (bits >> i) & 1u : (ebits >> (i - 22)) & 1u;
        if (take) {
            filtered[i] = src[i];
            sum += src[i];
        }
    }
    if (out) std::memcpy(out, filtered, sizeof filtered);
    if (used) *used = sum;
    return FMOD_OK;
}

void note_memory(size_t current) { g_memory_max = std::max(g_memory_max, current); }

// Size of one sample of one channel in the chosen format. A device plays device_format instead, so
// its block sizes come from device_frame_bytes.
int System::out_bytes() const {
    switch (format) {
    case FMOD_SOUND_FORMAT_PCM8: return 1;
    case FMOD_SOUND_FORMAT_PCM24: return 3;
    case FMOD_SOUND_FORMAT_PCM32: case FMOD_SOUND_FORMAT_PCMFLOAT: return 4;
    default: return 2;
    }
}

// Volumes multiply from this group up to the root: 0.5 inside a parent at 0.5 under a full master
// gives 0.25.
float Group::gain() const {
    float g = 1.0f;
    for (const Group *p = this; p; p = p->parent) g *= p->volume;
    return g;
}

// One paused ancestor is enough, so pausing the master stops every voice without touching the
// voices' own flags.
bool Group::is_paused() const {
    for (const Group *p = this; p; p = p->parent)
        if (p->paused) return true;
    return false;
}

// Drops the buffered frames and makes the next mix fill the window again. It does not move the
// decoder, so the decoder must already stand at the same frame.
void Voice::reset_to(int64_t frame) {
    primed = false;
    start_frame = frame;
    next_idx = frame;
    frac = 0.0;
    buf_n = buf_pos = 0;
}

// ---- Mixer ---------------------------------------------------------------------

namespace {

// Reads the next chunk and restarts the source when it has run out and loops remain. A loopcount
// of 2 gives three passes in all, and a negative count is never lowered, so it loops without end.
void refill(System *s, Voice *v, double *decode_s) {
    double t0 = thread_cpu_seconds();
    int n = v->dec->read(v->buf.data(), kChunkFrames);
    if (n <= 0 && v->loop == FMOD_LOOP_NORMAL && v->loopcount != 0 && v->dec->seek(0)) {
        if (v->loopcount > 0) --v->loopcount;
        // Positions are counted within the source, so they start over with each loop.
        v->next_idx = 0;
        // Tried once only: an empty source leaves the buffer empty and the voice ends instead of
        // spinning here.
        n = v->dec->read(v->buf.data(), kChunkFrames);
    }
    *decode_s += thread_cpu_seconds() - t0;
    // A negative read result counts as no frames.
    v->buf_n = std::max(n, 0);
    v->buf_pos = 0;
}

// Moves the window one source frame on.
inline void pull(System *s, Voice *v, double *decode_s) {
    // The window holds four stereo frames: the one before, the current one at index 1, and two
    // ahead. Three move down and the fourth is filled below.
    std::memmove(v->win[0], v->win[1], sizeof(float) * 2 * 3);
    v->idx[0] = v->idx[1];
    v->idx[1] = v->idx[2];
    v->idx[2] = v->idx[3];
    if (v->buf_pos >= v->buf_n) refill(s, v, decode_s);
    if (v->buf_pos < v->buf_n) {
        int ch = v->dec->channels();
        const float *f = v->buf.data() + (size_t)v->buf_pos * ch;
        v->win[3][0] = f[0];
        // A mono source is doubled here, so everything after this works in stereo.
        v->win[3][1] = ch > 1 ? f[1] : f[0];
        v->idx[3] = v->next_idx++;
        ++v->buf_pos;
    } else {
        v->win[3][0] = v->win[3][1] = 0.0f;
        // Index -1 marks silence past the end. It travels down the window, and the voice ends when
        // it reaches slot 1, after the last real frame has been played.
        v->idx[3] = -1;
    }
}

// The end of the source, as opposed to voice_stop: the handle, sound and group stay, so the
// channel can still be asked whether it plays. The decoder is gone, so dec must not be used on an
// ended voice.
void voice_end(Voice *v) {
    v->state = Voice::Ended;
    // Frees the stream for its next play, which would otherwise stop this voice as if it still
    // held the decoder.
    if (v->sound && v->sound->stream_voice == v) v->sound->stream_voice = nullptr;
    v->own.reset();
    v->dec = nullptr;
}

// Value between w[1] and w[2] at fraction t from 0 up to 1. R is fixed at compile time, so the
// choice of method costs nothing per sample.
template <int R> inline float interp(const float (*w)[2], int c, float t) {
    if constexpr (R == FMOD_DSP_RESAMPLER_NOINTERP) {
        return w[1][c];
    } else if constexpr (R == FMOD_DSP_RESAMPLER_LINEAR) {
        return w[1][c] + (w[2][c] - w[1][c]) * t;
    } else {
        float a = w[0][c], b = w[1][c], d = w[2][c], e = w[3][c];  // Catmull-Rom through b and d
        // At t = 0 this is b, and at t = 1 the terms add up to d, so neighbouring stretches join
        // without a step.
        return b + 0.5f * t * (d - a + t * (2.0f * a - 5.0f * b + 4.0f * d - e + t * (3.0f * (b - d) + e - a)));
    }
}

// Adds one voice to the block, stepping through the source at its own speed. The window and frac
// persist between calls, so a sound crosses block borders without a break.
template <int R> void mix_voice(System *s, Voice *v, float *out, int frames, double *decode_s) {
    if (!v->primed) {
        for (auto &w : v->win) w[0] = w[1] = 0.0f;
        for (auto &i : v->idx) i = -1;
        // Three pulls put the first source frame in slot 1 with silence before it and two frames
        // ahead, as the interpolation needs.
        for (int k = 0; k < 3; ++k) pull(s, v, decode_s);
        v->primed = true;
    }
    // Muting only zeroes the gain: the voice still advances and can end, whereas a paused voice is
    // skipped by mix and keeps its place.
    float gain = v->mute ? 0.0f : v->volume * v->group->gain();
    // Panning only lowers the far side: 0 leaves both at full gain, 0.5 gives left 0.5 and right
    // 1, and -1 silences the right.
    float gl = gain * std::min(1.0f, 1.0f - v->pan), gr = gain * std::min(1.0f, 1.0f + v->pan);
    // Source frames per output frame: 22050 Hz in a 44100 Hz system steps by 0.5, so each frame
    // serves two outputs. A frequency of 0 holds the current frame. The cap bounds the decoding
    // one output frame can ask for.
    double step = std::min((double)v->frequency / s->rate, kMaxStep);
    for (int i = 0; i < frames; ++i) {
        // A step above 1 may pass several source frames; each one is pulled, so the window always
        // holds neighbours.
        while (v->frac >= 1.0) {
            v->frac -= 1.0;
            pull(s, v, decode_s);
        }
        if (v->idx[1] < 0) {
            // The rest of the block keeps what the other voices added.
            voice_end(v);
            return;
        }
        float t = (float)v->frac;
        out[i * 2] += interp<R>(v->win, 0, t) * gl;
        out[i * 2 + 1] += interp<R>(v->win, 1, t) * gr;
        v->frac += step;
    }
}

}  // namespace

// Overwrites stereo with the sum of all audible voices. The sum may go beyond 1.0; integer formats
// are clipped later, in convert_out. The caller holds the API lock, since voices and groups are
// read and changed here.
void mix(System *s, float *stereo, int frames) {
    double t0 = thread_cpu_seconds(), decode_s = 0;
    std::fill(stereo, stereo + (size_t)frames * 2, 0.0f);
    for (auto &vp : s->voices) {
        Voice *v = vp.get();
        // The state is tested first because an idle voice has no group to ask.
        if (v->state != Voice::Playing || v->paused || v->group->is_paused()) continue;
        switch (s->resampler) {
        case FMOD_DSP_RESAMPLER_NOINTERP: mix_voice<FMOD_DSP_RESAMPLER_NOINTERP>(s, v, stereo, frames, &decode_s); break;
        case FMOD_DSP_RESAMPLER_LINEAR: mix_voice<FMOD_DSP_RESAMPLER_LINEAR>(s, v, stereo, frames, &decode_s); break;
        default: mix_voice<FMOD_DSP_RESAMPLER_CUBIC>(s, v, stereo, frames, &decode_s); break;
        }
    }
    s->acc_mix_s += thread_cpu_seconds() - t0;
    s->acc_decode_s += decode_s;
    s->acc_audio_s += (double)frames / s->rate;
    // Loads are averaged over at least a quarter second of audio; with 1024 frames at 44100 Hz
    // that is 11 blocks.
    if (s->acc_audio_s >= 0.25) {
        // Mixing time includes decoding, which is taken out here. 10 ms of mixing with 4 ms of
        // decoding over 0.25 s gives 2.4 for dsp and 1.6 for stream.
        s->cpu_dsp = (float)(100.0 * std::max(s->acc_mix_s - s->acc_decode_s, 0.0) / s->acc_audio_s);
        s->cpu_stream = (float)(100.0 * s->acc_decode_s / s->acc_audio_s);
        s->acc_mix_s = s->acc_decode_s = s->acc_audio_s = 0;
    }
}

// Writes interleaved samples to dst, which must hold frames * out_channels samples of the format.
// Integer formats are rounded and clipped, so 1.0 in 16 bits becomes 32767, not an overflow to
// -32768.
void convert_out(const float *st, int frames, int out_channels, FMOD_SOUND_FORMAT format, void *dst) {
    uint8_t *o = static_cast<uint8_t *>(dst);
    int n = frames * out_channels;
    for (int i = 0; i < n; ++i) {
        // Stereo passes straight through; for one channel each sample is the mean of left and
        // right, so equal sides keep their level.
        float x = out_channels == 2 ? st[i] : (st[i * 2] + st[i * 2 + 1]) * 0.5f;
        switch (format) {
        case FMOD_SOUND_FORMAT_PCM8: {
            long v = std::lrint(x * 128.0f);
            o[i] = (uint8_t)(int8_t)std::clamp(v, -128L, 127L);
            break;
        }
        case FMOD_SOUND_FORMAT_PCM24: {
            // Scaled in double and stored low byte first: 0.5 becomes 4194304, the bytes 00 00 40.
            long v = std::clamp(std::lrint((double)x * 8388608.0), -8388608L, 8388607L);
            o[i * 3] = (uint8_t)v;
            o[i * 3 + 1] = (uint8_t)(v >> 8);
            o[i * 3 + 2] = (uint8_t)(v >> 16);
            break;
        }
        case FMOD_SOUND_FORMAT_PCM32: {
            // Clamped as a double because a float cannot hold 2147483647 exactly, and converting a
            // larger value to int32_t would be undefined.
            double v = std::clamp(std::nearbyint((double)x * 2147483648.0), -2147483648.0, 2147483647.0);
            int32_t w = (int32_t)v;
            std::memcpy(o + i * 4, &w, 4);
            break;
        }
        // Floats are copied without clipping, so loud mixes keep values beyond 1.0.
        case FMOD_SOUND_FORMAT_PCMFLOAT: std::memcpy(o + i * 4, &x, 4); break;
        default: {
            int16_t w = (int16_t)std::clamp(std::lrint(x * 32768.0f), -32768L, 32767L);
            std::memcpy(o + i * 2, &w, 2);
            break;
        }
        }
    }
}

// ---- Output --------------------------------------------------------------------

namespace {

// Takes the engine lock unless the output is being shut down, in which case
// the caller gives up (the shut-down holds the lock and waits for it).
bool lock_for_output(System *s) {
    // Short waits let this thread notice closing while another thread keeps the lock.
    while (!api_mutex().try_lock_for(std::chrono::milliseconds(2)))
        if (s->closing) return false;
    if (s->closing) {
        // False always means the lock is not held, so callers must not unlock after it.
        api_mutex().unlock();
        return false;
    }
    return true;
}

// Capture's counterpart to fill_output_block: it writes the full chosen format, including 24-bit,
// 32-bit and float. The work buffer is stereo whatever the output has, hence two floats a frame,
// and it only grows.
void mix_into(System *s, void *dst, int frames) {
    if ((int)s->mixbuf.size() < frames * 2) s->mixbuf.resize((size_t)frames * 2);
    mix(s, s->mixbuf.data(), frames);
    convert_out(s->mixbuf.data(), frames, s->out_channels(), s->format, dst);
}

}  // namespace

// Live outputs play 8 or 16 bits only; the deeper formats are brought down to 16.
FMOD_SOUND_FORMAT device_format(const System *s) {
    return s->format == FMOD_SOUND_FORMAT_PCM8 ? FMOD_SOUND_FORMAT_PCM8 : FMOD_SOUND_FORMAT_PCM16;
}

// Stereo in any format but PCM8 takes 4 bytes, mono 2.
int device_frame_bytes(const System *s) {
    return s->out_channels() * (device_format(s) == FMOD_SOUND_FORMAT_PCM8 ? 1 : 2);
}

// Called on the output's thread for each block, and always leaves the block fully written. Every
// zero byte is silence because the samples are signed.
void fill_output_block(System *s, void *block, int bytes) {
    if (!lock_for_output(s)) {
        std::memset(block, 0, (size_t)bytes);
        return;
    }
    // 4096 bytes of 16-bit stereo are 1024 frames.
    int frames = bytes / device_frame_bytes(s);
    // Nothing may unwind into the output's thread: a block that cannot be
    // mixed is played as silence.
    try {
        if ((int)s->mixbuf.size() < frames * 2) s->mixbuf.resize((size_t)frames * 2);
        mix(s, s->mixbuf.data(), frames);
        convert_out(s->mixbuf.data(), frames, s->out_channels(), device_format(s), block);
    } catch (...) {
        std::memset(block, 0, (size_t)bytes);
    }
    // The tap receives the block exactly as played, including silence that replaced a failed mix.
    // Blocks skipped during shut-down are not written.
    if (s->tap) std::fwrite(block, 1, (size_t)bytes, s->tap);
    api_mutex().unlock();
}

namespace {

// Stands in for a device: it mixes blocks at the speed they would be heard and throws them away,
// so positions advance and sounds end on time.
void silent_loop(System *s) {
    std::vector<uint8_t> sink((size_t)s->dsp_length * device_frame_bytes(s));
    auto next = std::chrono::steady_clock::now();
    auto period = std::chrono::duration<double>((double)s->dsp_length / s->rate);
    while (!s->closing) {
        fill_output_block(s, sink.data(), (int)sink.size());
        // The deadline moves by a fixed period instead of from the current time, so late wake-ups
        // do not add up. 1024 frames at 44100 Hz give about 23.2 ms; a thread that falls behind
        // mixes without waiting until it has caught up.
        next += std::chrono::duration_cast<std::chrono::steady_clock::duration>(period);
        while (!s->closing && std::chrono::steady_clock::now() < next)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

// A false result is not fatal: Init falls back to the silent thread. So a second system beside one
// that owns the device still runs, without sound.
bool start_device(System *s) {
    if (g_device_owner && g_device_owner != s) return false;
    if (!device_open(s)) return false;
    g_device_owner = s;
    return true;
}

// Called with the API lock held. It leaves no output thread running, and a system that has no
// output passes through unchanged.
void stop_output(System *s) {
    // Must come before the waits below: the output thread may be trying for the lock this call
    // holds, and without the flag both would wait for ever.
    s->closing = true;
    if (s->output == Output::Device) {
        device_close(s);  // waits for the device's thread, which gives up on the lock
        if (g_device_owner == s) g_device_owner = nullptr;
    } else if (s->output == Output::Thread && s->silent.joinable()) {
        s->silent.join();
    }
    // Closed after the thread has ended, since that thread writes to it.
    if (s->tap) std::fclose(s->tap);
    s->tap = nullptr;
    s->output = Output::None;
    // Cleared so that a later Init can start an output again.
    s->closing = false;
}

bool env_is(const char *name, const char *value) {
    const char *v = std::getenv(name);
    return v && std::strcmp(v, value) == 0;
}

constexpr int kNumDrivers = 2;

// The handle goes first, so no lookup can reach a deleted group. Links from the parent and the
// system's list are left for the caller to clear.
void free_group(Group *g) {
    handle_drop(g->handle);
    delete g;
}

// Returns the system to its state before Init, but keeps its settings, handle and master group. It
// works on a system never initialised too, as Release relies on.
void system_close(System *s) {
    // The output goes first so that nothing can mix from the sounds and voices freed below.
    stop_output(s);
    while (!s->sounds.empty()) sound_free(s->sounds.back());
    // Drops the handles still registered; otherwise they would point at deleted voices.
    for (auto &v : s->voices)
        if (v->handle) voice_stop(v.get());
    s->voices.clear();
    for (Group *g : s->groups) free_group(g);
    s->groups.clear();
    // The groups were deleted without being detached, so the master would be left with dead
    // pointers.
    s->master->children.clear();
    s->master->volume = 1.0f;
    s->master->paused = false;
    s->inited = false;
}

System *sys_of(FMOD_SYSTEM *h) { return from_handle<System>(h, Kind::System); }
Group *group_of(FMOD_CHANNELGROUP *h) { return from_handle<Group>(h, Kind::Group); }

// Setters need this before clamping: every comparison with NaN is false, so std::clamp would let
// it through into the mix.
bool bad_float(float f) { return !std::isfinite(f); }

}  // namespace

// Makes a voice free for reuse and its handle invalid at once. It is harmless on a voice that is
// already idle.
void voice_stop(Voice *v) {
    if (v->handle) handle_drop(v->handle);
    v->handle = 0;
    // The sound may meanwhile belong to another voice, so the link is cleared only if it is this
    // one's.
    if (v->sound && v->sound->stream_voice == v) v->sound->stream_voice = nullptr;
    v->state = Voice::Idle;
    v->own.reset();
    v->dec = nullptr;
    v->sound = nullptr;
    v->group = nullptr;
}

// Finds ended voices as well as playing ones; callers that need the decoder use live instead.
Voice *voice_of(const void *channel) { return from_handle<Voice>(channel, Kind::Channel); }

// Returns the total and, when d is given, adds the parts to it. Buffers count by capacity, the
// memory they hold, not by the part in use.
size_t system_memory(System *s, FMOD_MEMORY_USAGE_DETAILS *d) {
    size_t total = 0;
    auto add = [&](unsigned int FMOD_MEMORY_USAGE_DETAILS::*f, size_t n) {
        add_detail(d, f, n);
        total += n;
    };
    add(&FMOD_MEMORY_USAGE_DETAILS::system, sizeof(System));
    add(&FMOD_MEMORY_USAGE_DETAILS::output, s->mixbuf.capacity() * sizeof(float));
    size_t ch = 0;
    for (auto &v : s->voices) ch += sizeof(Voice) + v->buf.capacity() * sizeof(float);
    add(&FMOD_MEMORY_USAGE_DETAILS::channel, ch);
    // The master is not in groups, hence the one more.
    add(&FMOD_MEMORY_USAGE_DETAILS::channelgroup, (s->groups.size() + 1) * sizeof(Group));
    for (Sound *snd : s->sounds) total += snd->memory(d);
    return total;
}

}  // namespace fmx

using namespace fmx;

// The guard is a local object, so every return and every exception releases the lock.
#define LOCKED Guard guard_(api_mutex())

// ---- Global ----------------------------------------------------------------------

extern "C" FMOD_RESULT FMOD_Memory_GetStats(int *currentalloced, int *maxalloced, FMOD_BOOL blocking) try {
    LOCKED;
    size_t cur = 0;
    for (System *s : g_systems) cur += system_memory(s, nullptr);
    // Noted before the maximum is read, so the maximum reported is never below the current figure.
    note_memory(cur);
    if (currentalloced) *currentalloced = (int)std::min<size_t>(cur, 0x7FFFFFFF);
    if (maxalloced) *maxalloced = (int)std::min<size_t>(g_memory_max, 0x7FFFFFFF);
    return FMOD_OK;
} catch (...) {
    return failure_code();
}

// ---- System ----------------------------------------------------------------------

extern "C" FMOD_RESULT FMOD_System_Create(FMOD_SYSTEM **system) try {
    LOCKED;
    if (!system) return FMOD_ERR_INVALID_PARAM;
    *system = nullptr;
    System *s = new (std::nothrow) System;
    Group *m = new (std::nothrow) Group;
    // Either allocation may fail alone; deleting a null pointer does nothing, so one path serves
    // both.
    if (!s || !m) {
        delete s;
        delete m;
        return FMOD_ERR_MEMORY;
    }
    s->handle = handle_new(Kind::System, s);
    m->sys = s;
    m->master = true;
    m->name = "FMOD master group";
    m->handle = handle_new(Kind::Group, m);
    // The master belongs to the system but is not listed in groups, so closing keeps it and only
    // Release frees it.
    s->master = m;
    g_systems.push_back(s);
    *system = to_handle<FMOD_SYSTEM>(s->handle);
    return FMOD_OK;
} catch (...) {
    return failure_code();
}

// Closing has to come first, as it still uses the master group. Handles of the system, its groups
// and its channels are all invalid afterwards.
extern "C" FMOD_RESULT FMOD_System_Release(FMOD_SYSTEM *system) try {
    LOCKED;
    System *s = sys_of(system);
    if (!s) return FMOD_ERR_INVALID_HANDLE;
    system_close(s);
    free_group(s->master);
    handle_drop(s->handle);
    g_systems.erase(std::find(g_systems.begin(), g_systems.end(), s));
    delete s;
    return FMOD_OK;
} catch (...) {
    return failure_code();
}

extern "C" FMOD_RESULT FMOD_System_GetVersion(FMOD_SYSTEM *system, unsigned int *version) try {
    LOCKED;
    if (!sys_of(system)) return FMOD_ERR_INVALID_HANDLE;
    if (!version) return FMOD_ERR_INVALID_PARAM;
    *version = FMOD_VERSION;
    return FMOD_OK;
} catch (...) {
    return failure_code();
}

extern "C" FMOD_RESULT FMOD_System_GetNumDrivers(FMOD_SYSTEM *system, int *numdrivers) try {
    LOCKED;
    if (!sys_of(system)) return FMOD_ERR_INVALID_HANDLE;
    if (!numdrivers) return FMOD_ERR_INVALID_PARAM;
    *numdrivers = kNumDrivers;
    return FMOD_OK;
} catch (...) {
    return failure_code();
}

extern "C" FMOD_RESULT FMOD_System_SetDriver(FMOD_SYSTEM *system, int driver) try {
    LOCKED;
    System *s = sys_of(system);
    if (!s) return FMOD_ERR_INVALID_HANDLE;
    // The choice is read once, in Init, so it cannot change while the system runs.
    if (s->inited) return FMOD_ERR_INITIALIZED;
    if (driver < 0 || driver >= kNumDrivers) return FMOD_ERR_INVALID_PARAM;
    s->driver = driver;
    return FMOD_OK;
} catch (...) {
    return failure_code();
}

extern "C" FMOD_RESULT FMOD_System_GetDriver(FMOD_SYSTEM *system, int *driver) try {
    LOCKED;
    System *s = sys_of(system);
    if (!s) return FMOD_ERR_INVALID_HANDLE;
    if (!driver) return FMOD_ERR_INVALID_PARAM;
    *driver = s->driver;
    return FMOD_OK;
} catch (...) {
    return failure_code();
}

// Every output is optional. Both drivers report the same rate and speaker mode, whatever this
// system was set to.
extern "C" FMOD_RESULT FMOD_System_GetDriverCaps(FMOD_SYSTEM *system, int id, FMOD_CAPS *caps,
                                                 int *controlpaneloutputrate,
                                                 FMOD_SPEAKERMODE *controlpanelspeakermode) try {
    LOCKED;
    if (!sys_of(system)) return FMOD_ERR_INVALID_HANDLE;
    if (id < 0 || id >= kNumDrivers) return FMOD_ERR_INVALID_PARAM;
    if (caps) *caps = env_is("KVZ_FMODEX_EMULATED", "1") ? FMOD_CAPS_HARDWARE_EMULATED : FMOD_CAPS_NONE;
    if (controlpaneloutputrate) *controlpaneloutputrate = 44100;
    if (controlpanelspeakermode) *controlpanelspeakermode = FMOD_SPEAKERMODE_STEREO;
    return FMOD_OK;
} catch (...) {
    return failure_code();
}

extern "C" FMOD_RESULT FMOD_System_GetDriverInfo(FMOD_SYSTEM *system, int id, char *name, int namelen,
                                                 FMOD_GUID *guid) try {
    LOCKED;
    if (!sys_of(system)) return FMOD_ERR_INVALID_HANDLE;
    // A null name may come with any length, but a buffer must have room for at least the closing
    // zero.
    if (id < 0 || id >= kNumDrivers || (name && namelen <= 0)) return FMOD_ERR_INVALID_PARAM;
    copy_name(id == 0 ? device_name() : "Memory capture", name, namelen);
    if (guid) {
        *guid = FMOD_GUID{};
        // The id is added so that the two drivers can be told apart by their identifiers.
        guid->Data1 = 0x4B565A00u + (unsigned)id;
    }
    return FMOD_OK;
} catch (...) {
    return failure_code();
}

extern "C" FMOD_RESULT FMOD_System_SetDSPBufferSize(FMOD_SYSTEM *system, unsigned int bufferlength, int numbuffers) try {
    LOCKED;
    System *s = sys_of(system);
    if (!s) return FMOD_ERR_INVALID_HANDLE;
    if (s->inited) return FMOD_ERR_INITIALIZED;
    if (bufferlength < 16 || bufferlength > 65536 || numbuffers < 2 || numbuffers > 64) return FMOD_ERR_INVALID_PARAM;
    // Sets how often the output mixes. The silent thread uses this length as given, while a device
    // rounds it up to a power of two, so 1000 becomes 1024.
    s->dsp_length = bufferlength;
    s->dsp_count = numbuffers;
    return FMOD_OK;
} catch (...) {
    return failure_code();
}

extern "C" FMOD_RESULT FMOD_System_SetSoftwareFormat(FMOD_SYSTEM *system, int samplerate, FMOD_SOUND_FORMAT format,
                                                     int numoutputchannels, int maxinputchannels,
                                                     FMOD_DSP_RESAMPLER resamplemethod) try {
    LOCKED;
    System *s = sys_of(system);
    if (!s) return FMOD_ERR_INVALID_HANDLE;
    if (s->inited) return FMOD_ERR_INITIALIZED;
    // The two channel counts are checked but not kept; the output's channel count comes from
    // out_channels().
    if (samplerate < 8000 || samplerate > 192000 || format < FMOD_SOUND_FORMAT_PCM8 ||
        format > FMOD_SOUND_FORMAT_PCMFLOAT || numoutputchannels < 0 || numoutputchannels > 8 ||
        maxinputchannels < 0 || maxinputchannels > 16 || resamplemethod < FMOD_DSP_RESAMPLER_NOINTERP ||
        resamplemethod > FMOD_DSP_RESAMPLER_MAX)
        return FMOD_ERR_INVALID_PARAM;
    s->rate = samplerate;
    s->format = format;
    s->resampler = resamplemethod;
    return FMOD_OK;
} catch (...) {
    return failure_code();
}

extern "C" FMOD_RESULT FMOD_System_SetSpeakerMode(FMOD_SYSTEM *system, FMOD_SPEAKERMODE speakermode) try {
    LOCKED;
    System *s = sys_of(system);
    if (!s) return FMOD_ERR_INVALID_HANDLE;
    if (s->inited) return FMOD_ERR_INITIALIZED;
    if (speakermode < FMOD_SPEAKERMODE_RAW || speakermode > FMOD_SPEAKERMODE_STEREO) return FMOD_ERR_INVALID_PARAM;
    s->speaker = speakermode;
    return FMOD_OK;
} catch (...) {
    return failure_code();
}

extern "C" FMOD_RESULT FMOD_System_SetSoftwareChannels(FMOD_SYSTEM *system, int numsoftwarechannels) try {
    LOCKED;
    System *s = sys_of(system);
    if (!s) return FMOD_ERR_INVALID_HANDLE;
    if (s->inited) return FMOD_ERR_INITIALIZED;
    if (numsoftwarechannels < 0 || numsoftwarechannels > 4093) return FMOD_ERR_INVALID_PARAM;
    // Kept for GetSoftwareChannels to report; the number of voices comes from Init's maxchannels.
    s->software_channels = numsoftwarechannels;
    return FMOD_OK;
} catch (...) {
    return failure_code();
}

// Unlike the format and DSP settings, this may be changed after Init.
extern "C" FMOD_RESULT FMOD_System_SetStreamBufferSize(FMOD_SYSTEM *system, unsigned int filebuffersize,
                                                       FMOD_TIMEUNIT filebuffersizetype) try {
    LOCKED;
    System *s = sys_of(system);
    if (!s) return FMOD_ERR_INVALID_HANDLE;
    if (filebuffersize == 0 || (filebuffersizetype != FMOD_TIMEUNIT_MS && filebuffersizetype != FMOD_TIMEUNIT_PCM &&
                                filebuffersizetype != FMOD_TIMEUNIT_PCMBYTES &&
                                filebuffersizetype != FMOD_TIMEUNIT_RAWBYTES))
        return FMOD_ERR_INVALID_PARAM;
    s->stream_buffer = filebuffersize;
    s->stream_buffer_unit = filebuffersizetype;
    return FMOD_OK;
} catch (...) {
    return failure_code();
}

// Builds the voices and then picks an output: capture if driver 1 or the environment asks for it,
// else the device, else the silent thread. A missing device is therefore no error; GetOutputKind
// tells which was taken.
extern "C" FMOD_RESULT FMOD_System_Init(FMOD_SYSTEM *system, int maxchannels, FMOD_INITFLAGS flags,
                                        void *extradriverdata) try {
    LOCKED;
    System *s = sys_of(system);
    if (!s) return FMOD_ERR_INVALID_HANDLE;
    if (s->inited) return FMOD_ERR_INITIALIZED;
    if (maxchannels < 0 || maxchannels > 4093) return FMOD_ERR_INVALID_PARAM;
    s->voices.clear();
    for (int i = 0; i < maxchannels; ++i) {
        auto v = std::make_unique<Voice>();
        v->index = i;
        // Room for one chunk in stereo, 512 floats, the amount refill asks a decoder for.
        v->buf.resize(kChunkFrames * 2);
        s->voices.push_back(std::move(v));
    }
    // Sized ahead so that the output thread seldom has to allocate; larger blocks still make it
    // grow.
    s->mixbuf.assign((size_t)std::max(s->dsp_length, 1024u) * 2, 0.0f);
    s->cpu_dsp = s->cpu_stream = s->cpu_update = 0;
    s->acc_mix_s = s->acc_decode_s = s->acc_audio_s = 0;
    s->last_update_wall = wall_seconds();
    bool capture = s->driver == 1 || env_is("KVZ_FMODEX_OUTPUT", "capture");
    if (capture) {
        // No thread is started here: audio advances only when MixCapture is called.
        s->output = Output::Capture;
    } else {
        // The real-time outputs copy what they play to the tap file.
        const char *tap = std::getenv("KVZ_FMODEX_TAP");
        // If the file cannot be opened the pointer stays null and playing goes on without a tap.
        if (tap && *tap) s->tap = std::fopen(tap, "wb");
        s->closing = false;
        // The output may ask for a block at once, but it has to wait for the lock until this call
        // returns.
        if (start_device(s)) {
            s->output = Output::Device;
        } else {
            // No usable audio device: play on in real time without sound.
            s->output = Output::Thread;
            s->silent = std::thread(silent_loop, s);
        }
    }
    s->inited = true;
    return FMOD_OK;
} catch (...) {
    return failure_code();
}

extern "C" FMOD_RESULT FMOD_System_Close(FMOD_SYSTEM *system) try {
    LOCKED;
    System *s = sys_of(system);
    if (!s) return FMOD_ERR_INVALID_HANDLE;
    system_close(s);
    return FMOD_OK;
} catch (...) {
    return failure_code();
}

extern "C" FMOD_RESULT FMOD_System_Update(FMOD_SYSTEM *system) try {
    LOCKED;
    System *s = sys_of(system);
    if (!s) return FMOD_ERR_INVALID_HANDLE;
    if (!s->inited) return FMOD_ERR_UNINITIALIZED;
    double t0 = thread_cpu_seconds(), now = wall_seconds();
    // Channels that ended keep their handles until taken by a new play;
    // nothing else needs doing between mixes.
    double spent = thread_cpu_seconds() - t0, wall = now - s->last_update_wall;
    // Two calls within one clock tick leave the old figure instead of dividing by zero.
    if (wall > 0) s->cpu_update = (float)std::min(100.0, 100.0 * spent / wall);
    s->last_update_wall = now;
    return FMOD_OK;
} catch (...) {
    return failure_code();
}

extern "C" FMOD_RESULT FMOD_System_GetSoftwareChannels(FMOD_SYSTEM *system, int *numsoftwarechannels) try {
    LOCKED;
    System *s = sys_of(system);
    if (!s) return FMOD_ERR_INVALID_HANDLE;
    if (!numsoftwarechannels) return FMOD_ERR_INVALID_PARAM;
    *numsoftwarechannels = s->software_channels;
    return FMOD_OK;
} catch (...) {
    return failure_code();
}

extern "C" FMOD_RESULT FMOD_System_GetHardwareChannels(FMOD_SYSTEM *system, int *numhardwarechannels) try {
    LOCKED;
    if (!sys_of(system)) return FMOD_ERR_INVALID_HANDLE;
    if (!numhardwarechannels) return FMOD_ERR_INVALID_PARAM;
    *numhardwarechannels = 0;
    return FMOD_OK;
} catch (...) {
    return failure_code();
}

extern "C" FMOD_RESULT FMOD_System_CreateChannelGroup(FMOD_SYSTEM *system, const char *name,
                                                      FMOD_CHANNELGROUP **channelgroup) try {
    LOCKED;
    System *s = sys_of(system);
    if (!s) return FMOD_ERR_INVALID_HANDLE;
    if (!channelgroup) return FMOD_ERR_INVALID_PARAM;
    *channelgroup = nullptr;
    if (!s->inited) return FMOD_ERR_UNINITIALIZED;
    Group *g = new (std::nothrow) Group;
    if (!g) return FMOD_ERR_MEMORY;
    g->sys = s;
    g->name = name ? name : "";
    // A new group starts under the master, so the master's volume and pause apply to it from the
    // start. The link is kept on both sides.
    g->parent = s->master;
    s->master->children.push_back(g);
    g->handle = handle_new(Kind::Group, g);
    s->groups.push_back(g);
    *channelgroup = to_handle<FMOD_CHANNELGROUP>(g->handle);
    return FMOD_OK;
} catch (...) {
    return failure_code();
}

extern "C" FMOD_RESULT FMOD_System_GetMasterChannelGroup(FMOD_SYSTEM *system, FMOD_CHANNELGROUP **channelgroup) try {
    LOCKED;
    System *s = sys_of(system);
    if (!s) return FMOD_ERR_INVALID_HANDLE;
    if (!channelgroup) return FMOD_ERR_INVALID_PARAM;
    *channelgroup = to_handle<FMOD_CHANNELGROUP>(s->master->handle);
    return FMOD_OK;
} catch (...) {
    return failure_code();
}

// Picks a voice, readies the sound's decoder and starts the voice under a new handle. Playing
// voices are never taken for FMOD_CHANNEL_FREE; a given index is taken over whatever it plays.
extern "C" FMOD_RESULT FMOD_System_PlaySound(FMOD_SYSTEM *system, FMOD_CHANNELINDEX channelid, FMOD_SOUND *sound,
                                             FMOD_BOOL paused, FMOD_CHANNEL **channel) try {
    LOCKED;
    // Cleared before any check, so a failed call never leaves an old handle with the caller.
    if (channel) *channel = nullptr;
    System *s = sys_of(system);
    if (!s) return FMOD_ERR_INVALID_HANDLE;
    if (!s->inited) return FMOD_ERR_UNINITIALIZED;
    Sound *snd = from_handle<Sound>(sound, Kind::Sound);
    if (!snd || snd->sys != s) return FMOD_ERR_INVALID_HANDLE;
    if (snd->openonly) return FMOD_ERR_BADCOMMAND;
    Voice *v = nullptr;
    if (channelid == FMOD_CHANNEL_FREE) {
        for (auto &c : s->voices)  // a voice never used or stopped, else the oldest that ended
            if (c->state == Voice::Idle) { v = c.get(); break; }
        // The lowest play number is the oldest: with voice 0 ended from play 7 and voice 2 from
        // play 5, voice 2 is taken and its old handle dies.
        if (!v)
            for (auto &c : s->voices)
                if (c->state == Voice::Ended && (!v || c->started < v->started)) v = c.get();
        if (!v) return FMOD_ERR_CHANNEL_ALLOC;
    } else {
        if (channelid < 0 || channelid >= (int)s->voices.size()) return FMOD_ERR_INVALID_PARAM;
        v = s->voices[channelid].get();
    }
    if (snd->stream) {
        // A stream has a single decoder, so it can sound on one voice at a time. The old voice
        // must stop before the decoder is replaced or moved.
        if (snd->stream_voice) voice_stop(snd->stream_voice);
        if (snd->disc && !snd->parent) {
            // A disc plays its sentence, or every track without one.
            std::vector<int> list = snd->sentence;
            if (list.empty())
                for (int i = 0; i < (int)snd->subs.size(); ++i) list.push_back(i);
            // Built anew for each play, so a changed sentence takes effect here.
            snd->decoder = disc_decoder(snd->disc, list);
        }
        // Checked before the chosen voice is touched, so what was playing there goes on if the
        // stream cannot start.
        if (!snd->decoder || !snd->decoder->seek(0)) return FMOD_ERR_FILE_BAD;
    }
    // Done even when the voice only ended, so that its earlier handle cannot control the new
    // sound.
    if (v->handle) voice_stop(v);
    if (snd->stream) {
        v->dec = snd->decoder.get();
        snd->stream_voice = v;
    } else {
        // Each voice gets a decoder of its own, so one sample can play on many voices at once,
        // each at its own position.
        v->own = memory_decoder(snd->pcm, snd->pcm_channels);
        v->dec = v->own.get();
    }
    v->handle = handle_new(Kind::Channel, v);
    v->state = Voice::Playing;
    v->started = ++s->play_counter;
    v->sound = snd;
    v->group = s->master;
    // The sound's defaults are copied; later changes through the channel affect this play only.
    v->volume = snd->volume;
    v->pan = snd->pan;
    v->frequency = snd->frequency;
    v->paused = paused != 0;
    v->mute = false;
    v->loop = snd->loop;
    v->loopcount = snd->loopcount;
    v->reset_to(0);
    if (channel) *channel = to_handle<FMOD_CHANNEL>(v->handle);
    return FMOD_OK;
} catch (...) {
    return failure_code();
}

// Paused and muted voices count as playing; ended ones do not.
extern "C" FMOD_RESULT FMOD_System_GetChannelsPlaying(FMOD_SYSTEM *system, int *channels) try {
    LOCKED;
    System *s = sys_of(system);
    if (!s) return FMOD_ERR_INVALID_HANDLE;
    if (!channels) return FMOD_ERR_INVALID_PARAM;
    *channels = (int)std::count_if(s->voices.begin(), s->voices.end(),
                                   [](auto &v) { return v->state == Voice::Playing; });
    return FMOD_OK;
} catch (...) {
    return failure_code();
}

// The mixer's figures change only after each quarter second of mixed audio, so quick repeated
// calls return the same values.
extern "C" FMOD_RESULT FMOD_System_GetCPUUsage(FMOD_SYSTEM *system, float *dsp, float *stream, float *geometry,
                                               float *update, float *total) try {
    LOCKED;
    System *s = sys_of(system);
    if (!s) return FMOD_ERR_INVALID_HANDLE;
    if (dsp) *dsp = s->cpu_dsp;
    if (stream) *stream = s->cpu_stream;
    if (geometry) *geometry = 0.0f;
    if (update) *update = s->cpu_update;
    if (total) *total = s->cpu_dsp + s->cpu_stream + s->cpu_update;
    return FMOD_OK;
} catch (...) {
    return failure_code();
}

extern "C" FMOD_RESULT FMOD_System_GetMemoryInfo(FMOD_SYSTEM *system, FMOD_MEMORY_BITS memorybits,
                                                 FMOD_EVENT_MEMORY_BITS event_memorybits, unsigned int *memoryused,
                                                 FMOD_MEMORY_USAGE_DETAILS *details) try {
    LOCKED;
    System *s = sys_of(system);
    if (!s) return FMOD_ERR_INVALID_HANDLE;
    FMOD_MEMORY_USAGE_DETAILS all{};
    // The peak takes the unfiltered total, while the caller gets only the parts its bits select.
    note_memory(system_memory(s, &all));
    return fill_memory_info(memorybits, event_memorybits, all, memoryused, details);
} catch (...) {
    return failure_code();
}

// Scans on each call, so drives plugged in or removed since are noticed.
extern "C" FMOD_RESULT FMOD_System_GetNumCDROMDrives(FMOD_SYSTEM *system, int *numdrives) try {
    LOCKED;
    if (!sys_of(system)) return FMOD_ERR_INVALID_HANDLE;
    if (!numdrives) return FMOD_ERR_INVALID_PARAM;
    *numdrives = (int)disc_drive_names().size();
    return FMOD_OK;
} catch (...) {
    return failure_code();
}

extern "C" FMOD_RESULT FMOD_System_GetCDROMDriveName(FMOD_SYSTEM *system, int drive, char *drivename,
                                                     int drivenamelen, char *scsiname, int scsinamelen,
                                                     char *devicename, int devicenamelen) try {
    LOCKED;
    if (!sys_of(system)) return FMOD_ERR_INVALID_HANDLE;
    // The index refers to this fresh scan, so it can mean another drive if the list changed after
    // the count was taken.
    std::vector<std::string> names = disc_drive_names();
    if (drive < 0 || drive >= (int)names.size() || (drivename && drivenamelen <= 0) ||
        (scsiname && scsinamelen <= 0) || (devicename && devicenamelen <= 0))
        return FMOD_ERR_INVALID_PARAM;
    const std::string &n = names[drive];
    bool image = n.size() >= 4 && strcasecmp(n.c_str() + n.size() - 4, ".cue") == 0;
    copy_name(n, drivename, drivenamelen);
    copy_name(image ? "CD image" : "CD drive", scsiname, scsinamelen);
    copy_name(n, devicename, devicenamelen);
    return FMOD_OK;
} catch (...) {
    return failure_code();
}

// ---- Channel ---------------------------------------------------------------------

namespace {
// The voice of a channel that is still playing (not ended).
Voice *live(FMOD_CHANNEL *c) {
    Voice *v = voice_of(c);
    return v && v->state == Voice::Playing ? v : nullptr;
}

// Runs a channel call on the channel's live voice under the API lock; an
// ended or unknown channel is an invalid handle.
template <class F>
FMOD_RESULT with_live(FMOD_CHANNEL *channel, F f) {
    // The lock is held until f returns, so the output thread sees each change whole and the voice
    // cannot end during the call.
    LOCKED;
    Voice *v = live(channel);
    if (!v) return FMOD_ERR_INVALID_HANDLE;
    return f(*v);
}
}  // namespace

// Accepts an ended channel too, which frees its voice and handle. A second stop on the same handle
// is an invalid handle.
extern "C" FMOD_RESULT FMOD_Channel_Stop(FMOD_CHANNEL *channel) try {
    LOCKED;
    Voice *v = voice_of(channel);
    if (!v) return FMOD_ERR_INVALID_HANDLE;
    voice_stop(v);
    return FMOD_OK;
} catch (...) {
    return failure_code();
}

extern "C" FMOD_RESULT FMOD_Channel_SetPaused(FMOD_CHANNEL *channel, FMOD_BOOL paused) try {
    return with_live(channel, [&](Voice &v) {
        v.paused = paused != 0;
        return FMOD_OK;
    });
} catch (...) {
    return failure_code();
}

// An ended channel still answers, with 0 and success, until its voice is reused; only the setters
// treat it as invalid. The output is zeroed before the handle is checked.
extern "C" FMOD_RESULT FMOD_Channel_GetPaused(FMOD_CHANNEL *channel, FMOD_BOOL *paused) try {
    LOCKED;
    Voice *v = voice_of(channel);
    if (paused) *paused = 0;
    if (!v) return FMOD_ERR_INVALID_HANDLE;
    if (!paused) return FMOD_ERR_INVALID_PARAM;
    *paused = v->state == Voice::Playing && v->paused;
    return FMOD_OK;
} catch (...) {
    return failure_code();
}

extern "C" FMOD_RESULT FMOD_Channel_IsPlaying(FMOD_CHANNEL *channel, FMOD_BOOL *isplaying) try {
    LOCKED;
    Voice *v = voice_of(channel);
    if (isplaying) *isplaying = 0;
    if (!v) return FMOD_ERR_INVALID_HANDLE;
    if (!isplaying) return FMOD_ERR_INVALID_PARAM;
    *isplaying = v->state == Voice::Playing;
    return FMOD_OK;
} catch (...) {
    return failure_code();
}

extern "C" FMOD_RESULT FMOD_Channel_SetVolume(FMOD_CHANNEL *channel, float volume) try {
    return with_live(channel, [&](Voice &v) {
        if (bad_float(volume)) return FMOD_ERR_INVALID_PARAM;
        // Values outside the range are brought to its ends rather than refused, so 1.5 sets 1.
        v.volume = std::clamp(volume, 0.0f, 1.0f);
        return FMOD_OK;
    });
} catch (...) {
    return failure_code();
}

extern "C" FMOD_RESULT FMOD_Channel_GetVolume(FMOD_CHANNEL *channel, float *volume) try {
    return with_live(channel, [&](Voice &v) {
        if (!volume) return FMOD_ERR_INVALID_PARAM;
        *volume = v.volume;
        return FMOD_OK;
    });
} catch (...) {
    return failure_code();
}

extern "C" FMOD_RESULT FMOD_Channel_SetFrequency(FMOD_CHANNEL *channel, float frequency) try {
    return with_live(channel, [&](Voice &v) {
        // Zero is allowed and holds the sound in place. Very high values are stored as given and
        // limited only in the mix.
        if (bad_float(frequency) || frequency < 0.0f) return FMOD_ERR_INVALID_PARAM;
        v.frequency = frequency;
        return FMOD_OK;
    });
} catch (...) {
    return failure_code();
}

extern "C" FMOD_RESULT FMOD_Channel_GetFrequency(FMOD_CHANNEL *channel, float *frequency) try {
    return with_live(channel, [&](Voice &v) {
        if (!frequency) return FMOD_ERR_INVALID_PARAM;
        *frequency = v.frequency;
        return FMOD_OK;
    });
} catch (...) {
    return failure_code();
}

extern "C" FMOD_RESULT FMOD_Channel_SetPan(FMOD_CHANNEL *channel, float pan) try {
    return with_live(channel, [&](Voice &v) {
        if (bad_float(pan)) return FMOD_ERR_INVALID_PARAM;
        v.pan = std::clamp(pan, -1.0f, 1.0f);
        return FMOD_OK;
    });
} catch (...) {
    return failure_code();
}

extern "C" FMOD_RESULT FMOD_Channel_SetMute(FMOD_CHANNEL *channel, FMOD_BOOL mute) try {
    return with_live(channel, [&](Voice &v) {
        v.mute = mute != 0;
        return FMOD_OK;
    });
} catch (...) {
    return failure_code();
}

extern "C" FMOD_RESULT FMOD_Channel_SetMode(FMOD_CHANNEL *channel, FMOD_MODE mode) try {
    return with_live(channel, [&](Voice &v) {
        // The mode is read when the source runs out, so a change made during play decides what
        // happens at the coming end.
        return take_loop_mode(mode, v.loop);
    });
} catch (...) {
    return failure_code();
}

extern "C" FMOD_RESULT FMOD_Channel_SetLoopCount(FMOD_CHANNEL *channel, int loopcount) try {
    return with_live(channel, [&](Voice &v) {
        return take_loop_count(loopcount, v.loopcount);
    });
} catch (...) {
    return failure_code();
}

// Converts the position to a frame, moves the decoder and then resets the voice, so frames decoded
// for the old place are not heard.
extern "C" FMOD_RESULT FMOD_Channel_SetPosition(FMOD_CHANNEL *channel, unsigned int position, FMOD_TIMEUNIT postype) try {
    LOCKED;
    Voice *v = live(channel);
    if (!v) return FMOD_ERR_INVALID_HANDLE;
    const Sound *snd = v->sound;
    uint64_t frame = 0, total = v->dec->frames();
    switch (postype & ~FMOD_TIMEUNIT_BUFFERED) {
    // Uses the sound's own frequency, not the channel's, so changing the speed does not shift the
    // scale: 1500 ms at 44100 Hz is frame 66150.
    case FMOD_TIMEUNIT_MS: frame = (uint64_t)((double)position * snd->frequency / 1000.0); break;
    case FMOD_TIMEUNIT_PCM: frame = position; break;
    // The divisor is at least 1, so a sound without a frame size cannot cause a division by zero.
    case FMOD_TIMEUNIT_PCMBYTES: frame = position / (unsigned)std::max(snd->bytes_per_frame(), 1); break;
    case FMOD_TIMEUNIT_MODORDER:
        if (snd->family != Family::Module) return FMOD_ERR_UNSUPPORTED;
        // The decoder does the seek itself and returns the frame it reached, so the seek below is
        // not repeated. The limit keeps the order from turning negative as an int.
        if (!v->dec->module_seek_order((int)std::min(position, 0x7FFFFFFFu), &frame)) return FMOD_ERR_INVALID_POSITION;
        v->reset_to((int64_t)frame);
        return FMOD_OK;
    default: return FMOD_ERR_INVALID_PARAM;
    }
    // A position equal to the length is accepted; the next mix then loops or ends the voice.
    if (frame > total || !v->dec->seek(frame)) return FMOD_ERR_INVALID_POSITION;
    v->reset_to((int64_t)frame);
    return FMOD_OK;
} catch (...) {
    return failure_code();
}

extern "C" FMOD_RESULT FMOD_Channel_GetPosition(FMOD_CHANNEL *channel, unsigned int *position, FMOD_TIMEUNIT postype) try {
    LOCKED;
    Voice *v = live(channel);
    if (!v) return FMOD_ERR_INVALID_HANDLE;
    if (!position) return FMOD_ERR_INVALID_PARAM;
    const Sound *snd = v->sound;
    // The window may hold no source frame yet, so a negative position reads as 0.
    uint64_t frame = (uint64_t)std::max<int64_t>(v->position(), 0);
    uint64_t rate = (uint64_t)std::max(std::llround(snd->frequency), 1LL);
    unsigned entry = 0;
    uint64_t offset = 0;
    switch (postype & ~FMOD_TIMEUNIT_BUFFERED) {
    // The product needs 64 bits: in 32 it would overflow after 4294967 frames, about 97 s at 44100
    // Hz.
    case FMOD_TIMEUNIT_MS: *position = (unsigned)(frame * 1000 / rate); return FMOD_OK;
    case FMOD_TIMEUNIT_PCM: *position = (unsigned)frame; return FMOD_OK;
    case FMOD_TIMEUNIT_PCMBYTES: *position = (unsigned)(frame * (unsigned)snd->bytes_per_frame()); return FMOD_OK;
    case FMOD_TIMEUNIT_MODORDER:
    case FMOD_TIMEUNIT_MODROW:
    case FMOD_TIMEUNIT_MODPATTERN:
        if (snd->family != Family::Module) return FMOD_ERR_UNSUPPORTED;
        v->dec->module_position(postype & ~FMOD_TIMEUNIT_BUFFERED, position);
        return FMOD_OK;
    case FMOD_TIMEUNIT_SENTENCE_SUBSOUND:
        // The frame on the whole timeline is split into an entry and an offset within that entry.
        v->dec->sentence_at(frame, &entry, &offset);
        *position = entry;
        return FMOD_OK;
    case FMOD_TIMEUNIT_SENTENCE_MS:
        v->dec->sentence_at(frame, &entry, &offset);
        *position = (unsigned)(offset * 1000 / rate);
        return FMOD_OK;
    default: return FMOD_ERR_INVALID_PARAM;
    }
} catch (...) {
    return failure_code();
}

extern "C" FMOD_RESULT FMOD_Channel_SetChannelGroup(FMOD_CHANNEL *channel, FMOD_CHANNELGROUP *channelgroup) try {
    LOCKED;
    Voice *v = live(channel);
    if (!v) return FMOD_ERR_INVALID_HANDLE;
    // A null group means back to the master. A group of another system is refused, since its
    // lifetime is not tied to this voice's.
    Group *g = channelgroup ? group_of(channelgroup) : v->sound->sys->master;
    if (!g || g->sys != v->sound->sys) return FMOD_ERR_INVALID_HANDLE;
    v->group = g;
    return FMOD_OK;
} catch (...) {
    return failure_code();
}

extern "C" FMOD_RESULT FMOD_Channel_GetMemoryInfo(FMOD_CHANNEL *channel, FMOD_MEMORY_BITS memorybits,
                                                  FMOD_EVENT_MEMORY_BITS event_memorybits, unsigned int *memoryused,
                                                  FMOD_MEMORY_USAGE_DETAILS *details) try {
    LOCKED;
    Voice *v = live(channel);
    if (!v) return FMOD_ERR_INVALID_HANDLE;
    FMOD_MEMORY_USAGE_DETAILS all{};
    add_detail(&all, &FMOD_MEMORY_USAGE_DETAILS::channel, sizeof(Voice) + v->buf.capacity() * sizeof(float));
    // Only a decoder the voice owns is counted; a stream's decoder belongs to the sound.
    if (v->own) add_detail(&all, &FMOD_MEMORY_USAGE_DETAILS::codec, v->own->memory());
    return fill_memory_info(memorybits, event_memorybits, all, memoryused, details);
} catch (...) {
    return failure_code();
}

// ---- Channel group ---------------------------------------------------------------

namespace {
// Visits the group before its children. f must not change the children lists, because they are
// being walked.
void for_subtree(Group *g, const std::function<void(Group *)> &f) {
    f(g);
    for (Group *c : g->children) for_subtree(c, f);
}
// Leaves the group without a parent, and so outside the master's volume and pause, until the
// caller links it again or frees it.
void detach(Group *g) {
    if (!g->parent) return;
    auto &c = g->parent->children;
    c.erase(std::remove(c.begin(), c.end(), g), c.end());
    g->parent = nullptr;
}
}  // namespace

extern "C" FMOD_RESULT FMOD_ChannelGroup_AddGroup(FMOD_CHANNELGROUP *channelgroup, FMOD_CHANNELGROUP *group) try {
    LOCKED;
    Group *parent = group_of(channelgroup), *child = group_of(group);
    if (!parent || !child || parent->sys != child->sys) return FMOD_ERR_INVALID_HANDLE;
    if (child->master) return FMOD_ERR_INVALID_PARAM;
    // The walk starts at the new parent itself, so adding a group to itself is refused as well. A
    // cycle would make gain and is_paused run for ever.
    for (Group *p = parent; p; p = p->parent)
        if (p == child) return FMOD_ERR_INVALID_PARAM;  // would make a cycle
    // Unlinked first so that a group is never in two children lists.
    detach(child);
    child->parent = parent;
    parent->children.push_back(child);
    return FMOD_OK;
} catch (...) {
    return failure_code();
}

extern "C" FMOD_RESULT FMOD_ChannelGroup_Release(FMOD_CHANNELGROUP *channelgroup) try {
    LOCKED;
    Group *g = group_of(channelgroup);
    if (!g) return FMOD_ERR_INVALID_HANDLE;
    if (g->master) return FMOD_ERR_BADCOMMAND;
    System *s = g->sys;
    // Voices go on playing under the master; left alone they would point at the deleted group.
    for (auto &v : s->voices)
        if (v->group == g) v->group = s->master;
    // Walks a copy because detach removes each child from the list. The children move to the
    // master, not to the released group's parent.
    for (Group *c : std::vector<Group *>(g->children)) {
        detach(c);
        c->parent = s->master;
        s->master->children.push_back(c);
    }
    detach(g);
    s->groups.erase(std::remove(s->groups.begin(), s->groups.end(), g), s->groups.end());
    free_group(g);
    return FMOD_OK;
} catch (...) {
    return failure_code();
}

extern "C" FMOD_RESULT FMOD_ChannelGroup_SetPaused(FMOD_CHANNELGROUP *channelgroup, FMOD_BOOL paused) try {
    LOCKED;
    Group *g = group_of(channelgroup);
    if (!g) return FMOD_ERR_INVALID_HANDLE;
    g->paused = paused != 0;
    return FMOD_OK;
} catch (...) {
    return failure_code();
}

// Takes effect from the next block for all voices in and below this group; their own volumes stay
// as they were.
extern "C" FMOD_RESULT FMOD_ChannelGroup_SetVolume(FMOD_CHANNELGROUP *channelgroup, float volume) try {
    LOCKED;
    Group *g = group_of(channelgroup);
    if (!g) return FMOD_ERR_INVALID_HANDLE;
    if (bad_float(volume)) return FMOD_ERR_INVALID_PARAM;
    g->volume = std::clamp(volume, 0.0f, 1.0f);
    return FMOD_OK;
} catch (...) {
    return failure_code();
}

extern "C" FMOD_RESULT FMOD_ChannelGroup_Stop(FMOD_CHANNELGROUP *channelgroup) try {
    LOCKED;
    Group *g = group_of(channelgroup);
    if (!g) return FMOD_ERR_INVALID_HANDLE;
    // Stopping reaches voices of nested groups, and ended voices too, whose handles are dropped.
    // The groups themselves remain.
    for_subtree(g, [&](Group *x) {
        for (auto &v : g->sys->voices)
            if (v->handle && v->group == x) voice_stop(v.get());
    });
    return FMOD_OK;
} catch (...) {
    return failure_code();
}

// ---- Extensions --------------------------------------------------------------------

extern "C" FMOD_RESULT KVZFMOD_System_MixCapture(FMOD_SYSTEM *system, void *buffer, unsigned int frames) try {
    LOCKED;
    System *s = sys_of(system);
    if (!s) return FMOD_ERR_INVALID_HANDLE;
    if (!s->inited) return FMOD_ERR_UNINITIALIZED;
    // With a live output the mixing belongs to its thread; mixing here as well would make the
    // sounds skip ahead.
    if (s->output != Output::Capture) return FMOD_ERR_BADCOMMAND;
    if (!buffer && frames) return FMOD_ERR_INVALID_PARAM;
    const unsigned block = 4096;
    uint8_t *out = static_cast<uint8_t *>(buffer);
    // Capture keeps the full format, so stereo PCM24 takes 6 bytes a frame.
    size_t bpf = (size_t)s->out_channels() * s->out_bytes();
    for (unsigned done = 0; done < frames;) {
        // Long requests are cut up to keep the work buffer small: 10000 frames are mixed as 4096,
        // 4096 and 1808.
        unsigned n = std::min(block, frames - done);
        mix_into(s, out + done * bpf, (int)n);
        done += n;
    }
    return FMOD_OK;
} catch (...) {
    return failure_code();
}

extern "C" FMOD_RESULT KVZFMOD_System_GetOutputKind(FMOD_SYSTEM *system, int *kind) try {
    LOCKED;
    System *s = sys_of(system);
    if (!s) return FMOD_ERR_INVALID_HANDLE;
    if (!kind) return FMOD_ERR_INVALID_PARAM;
    // Before Init no output is chosen, and the test below would report it as capture.
    if (!s->inited) return FMOD_ERR_UNINITIALIZED;
    *kind = s->output == Output::Device   ? KVZFMOD_OUTPUT_DEVICE
            : s->output == Output::Thread ? KVZFMOD_OUTPUT_SILENT
                                          : KVZFMOD_OUTPUT_CAPTURE;
    return FMOD_OK;
} catch (...) {
    return failure_code();
}

extern "C" FMOD_SYSTEM *KVZFMOD_LastSystem(void) try {
    LOCKED;
    // The newest system still alive: releasing it makes the one created before it the answer.
    return g_systems.empty() ? nullptr : to_handle<FMOD_SYSTEM>(g_systems.back()->handle);
} catch (...) {
    return nullptr;
}
