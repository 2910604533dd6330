// File identification and the decoders: libsndfile (WAV, AIFF, FLAC, Ogg
// Vorbis, MP3), libopenmpt (IT, MOD, S3M, XM), FluidSynth (MIDI, in builds
// with KVZFMX_MIDI set, the Linux and Windows ones; elsewhere a MIDI file is
// of an unknown format) and
// frames held in memory.  Every decoder reads from a copy of the file kept
// in memory, so no library ever sees more than the file's bytes.
#include "fmx_internal.h"

#include <sndfile.h>
#include <libopenmpt/libopenmpt.h>
#include <libopenmpt/libopenmpt_ext.h>
#if KVZFMX_MIDI
#include <fluidsynth.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <set>
#include <sys/stat.h>
#ifdef _WIN32
#include <windows.h>
#endif

namespace fmx {

namespace {

constexpr int kModuleRate = 44100;
constexpr int kMidiRate = 44100;

bool has(const std::vector<uint8_t> &b, size_t off, const char *magic) {
    size_t n = std::strlen(magic);
    return b.size() >= off + n && std::memcmp(b.data() + off, magic, n) == 0;
}

bool is_mod_tag(const std::vector<uint8_t> &b) {
    if (b.size() < 1084) return false;
    const uint8_t *t = b.data() + 1080;
    static const char *tags[] = {"M.K.", "M!K!", "M&K!", "FLT4", "FLT8", "CD81", "OKTA", "OCTA"};
    for (const char *tag : tags)
        if (std::memcmp(t, tag, 4) == 0) return true;
    auto dig = [](uint8_t c) { return c >= '0' && c <= '9'; };
    if (dig(t[0]) && t[1] == 'C' && t[2] == 'H' && t[3] == 'N') return true;              // 6CHN
    if (dig(t[0]) && dig(t[1]) && t[2] == 'C' && (t[3] == 'H' || t[3] == 'N')) return true;  // 16CH, 10CN
    return false;
}

// An MPEG audio frame header: sync, a valid version, layer, bit rate and rate.
bool is_mpeg_frame(const std::vector<uint8_t> &b) {
    if (b.size() < 4 || b[0] != 0xFF || (b[1] & 0xE0) != 0xE0) return false;
    int version = (b[1] >> 3) & 3, layer = (b[1] >> 1) & 3;
    int bitrate = b[2] >> 4, rate = (b[2] >> 2) & 3;
    return version != 1 && layer != 0 && bitrate != 0 && bitrate != 15 && rate != 3;
}

// ---- libsndfile over memory --------------------------------------------------

struct MemIo {
    Bytes bytes;
    sf_count_t pos = 0;
    sf_count_t size() const { return (sf_count_t)bytes->size(); }
};

sf_count_t vio_len(void *u) { return static_cast<MemIo *>(u)->size(); }
sf_count_t vio_seek(sf_count_t off, int whence, void *u) {
    MemIo *m = static_cast<MemIo *>(u);
    sf_count_t base = whence == SEEK_CUR ? m->pos : whence == SEEK_END ? m->size() : 0;
    sf_count_t p = base + off;
    m->pos = std::clamp<sf_count_t>(p, 0, m->size());
    return m->pos;
}
sf_count_t vio_read(void *ptr, sf_count_t count, void *u) {
    MemIo *m = static_cast<MemIo *>(u);
    if (count <= 0) return 0;
    sf_count_t n = std::min(count, m->size() - m->pos);
    if (n > 0) std::memcpy(ptr, m->bytes->data() + m->pos, (size_t)n);
    m->pos += n;
    return n;
}
sf_count_t vio_write(const void *, sf_count_t, void *) { return 0; }
sf_count_t vio_tell(void *u) { return static_cast<MemIo *>(u)->pos; }
SF_VIRTUAL_IO g_vio = {vio_len, vio_seek, vio_read, vio_write, vio_tell};

struct SndfileDecoder : Decoder {
    MemIo io;
    SNDFILE *sf = nullptr;
    SF_INFO info{};
    std::vector<float> tmp;
    int out_ch = 1;

    ~SndfileDecoder() override {
        if (sf) sf_close(sf);
    }
    uint64_t pos = 0;
    int read(float *out, int frames) override {
        if (frames <= 0) return 0;
        int n;
        if (info.channels <= 2) {
            n = (int)std::max<sf_count_t>(sf_readf_float(sf, out, frames), 0);
        } else {
            tmp.resize((size_t)frames * info.channels);
            n = (int)std::max<sf_count_t>(sf_readf_float(sf, tmp.data(), frames), 0);
            for (int i = 0; i < n; ++i) {
                out[i * 2] = tmp[(size_t)i * info.channels];
                out[i * 2 + 1] = tmp[(size_t)i * info.channels + 1];
            }
        }
        pos += (uint64_t)n;
        return n;
    }
    bool seek(uint64_t frame) override {
        if (frame == pos) return true;  // also for files that cannot seek
        if (frame > (uint64_t)std::max<sf_count_t>(info.frames, 0)) return false;
        if (sf_seek(sf, (sf_count_t)frame, SEEK_SET) < 0) return false;
        pos = frame;
        return true;
    }
    int channels() const override { return out_ch; }
    uint64_t frames() const override { return (uint64_t)std::max<sf_count_t>(info.frames, 0); }
    size_t memory() const override { return sizeof(*this) + tmp.capacity() * sizeof(float) + 16384; }
};

FMOD_RESULT open_sndfile(FMOD_SOUND_TYPE type, const Bytes &bytes, Probe *probe, std::unique_ptr<Decoder> *out) {
    auto d = std::make_unique<SndfileDecoder>();
    d->io.bytes = bytes;
    d->sf = sf_open_virtual(&g_vio, SFM_READ, &d->info, &d->io);
    if (!d->sf) return FMOD_ERR_FILE_BAD;
    const SF_INFO &in = d->info;
    if (in.channels < 1 || in.samplerate < 1 || in.frames < 0) return FMOD_ERR_FILE_BAD;
    int major = in.format & SF_FORMAT_TYPEMASK, sub = in.format & SF_FORMAT_SUBMASK;
    // The container must be what the signature promised.
    switch (type) {
    case FMOD_SOUND_TYPE_WAV: if (major != SF_FORMAT_WAV && major != SF_FORMAT_WAVEX && major != SF_FORMAT_RF64) return FMOD_ERR_FILE_BAD; break;
    case FMOD_SOUND_TYPE_AIFF: if (major != SF_FORMAT_AIFF) return FMOD_ERR_FILE_BAD; break;
    case FMOD_SOUND_TYPE_FLAC: if (major != SF_FORMAT_FLAC) return FMOD_ERR_FILE_BAD; break;
    case FMOD_SOUND_TYPE_OGGVORBIS: if (major != SF_FORMAT_OGG || sub != SF_FORMAT_VORBIS) return FMOD_ERR_FILE_BAD; break;
    case FMOD_SOUND_TYPE_MPEG: if (major != SF_FORMAT_MPEG) return FMOD_ERR_FILE_BAD; break;
    default: return FMOD_ERR_FILE_BAD;
    }
    probe->type = type;
    probe->channels = in.channels;
    probe->frequency = (float)in.samplerate;
    probe->frames = (uint64_t)in.frames;
    switch (sub) {
    case SF_FORMAT_PCM_S8: case SF_FORMAT_PCM_U8: probe->format = FMOD_SOUND_FORMAT_PCM8; probe->bits = 8; break;
    case SF_FORMAT_PCM_24: probe->format = FMOD_SOUND_FORMAT_PCM24; probe->bits = 24; break;
    case SF_FORMAT_PCM_32: probe->format = FMOD_SOUND_FORMAT_PCM32; probe->bits = 32; break;
    case SF_FORMAT_FLOAT: case SF_FORMAT_DOUBLE: probe->format = FMOD_SOUND_FORMAT_PCMFLOAT; probe->bits = 32; break;
    default: probe->format = FMOD_SOUND_FORMAT_PCM16; probe->bits = 16; break;
    }
    if (const char *t = sf_get_string(d->sf, SF_STR_TITLE)) probe->title = t;
    d->out_ch = std::min(in.channels, 2);
    *out = std::move(d);
    return FMOD_OK;
}

// ---- libopenmpt ----------------------------------------------------------------

struct ModuleDecoder : Decoder {
    Bytes bytes;
    openmpt_module_ext *ext = nullptr;
    openmpt_module *mod = nullptr;
    openmpt_module_ext_interface_interactive inter{};
    bool interactive = false;
    uint64_t total = 0;

    ~ModuleDecoder() override {
        if (ext) openmpt_module_ext_destroy(ext);
    }
    int read(float *out, int frames) override {
        if (frames <= 0) return 0;
        return (int)openmpt_module_read_interleaved_float_stereo(mod, kModuleRate, (size_t)frames, out);
    }
    bool seek(uint64_t frame) override {
        if (frame > total) return false;
        openmpt_module_set_position_seconds(mod, (double)frame / kModuleRate);
        return true;
    }
    int channels() const override { return 2; }
    uint64_t frames() const override { return total; }
    bool module_position(FMOD_TIMEUNIT unit, unsigned *value) override {
        int32_t v = unit == FMOD_TIMEUNIT_MODORDER ? openmpt_module_get_current_order(mod)
                    : unit == FMOD_TIMEUNIT_MODROW ? openmpt_module_get_current_row(mod)
                                                   : openmpt_module_get_current_pattern(mod);
        *value = (unsigned)std::max(v, 0);
        return true;
    }
    bool module_seek_order(int order, uint64_t *frame) override {
        if (order < 0 || order >= openmpt_module_get_num_orders(mod)) return false;
        double s = openmpt_module_set_position_order_row(mod, order, 0);
        *frame = (uint64_t)std::llround(std::max(s, 0.0) * kModuleRate);
        return true;
    }
    bool module_pattern_rows(unsigned *rows) override {
        int32_t p = openmpt_module_get_current_pattern(mod);
        if (p < 0) p = 0;
        *rows = (unsigned)std::max(openmpt_module_get_pattern_num_rows(mod, p), 0);
        return true;
    }
    void set_music_volume(int channel, float volume) override {
        if (interactive) inter.set_channel_volume(ext, channel, volume);
    }
    size_t memory() const override { return sizeof(*this) + bytes->size() * 2; }
};

std::string take_openmpt_string(const char *s) {
    std::string r = s ? s : "";
    if (s) openmpt_free_string(s);
    return r;
}

FMOD_RESULT open_module(FMOD_SOUND_TYPE type, const Bytes &bytes, Probe *probe, std::unique_ptr<Decoder> *out) {
    auto d = std::make_unique<ModuleDecoder>();
    d->bytes = bytes;
    int error = 0;
    d->ext = openmpt_module_ext_create_from_memory(bytes->data(), bytes->size(), openmpt_log_func_silent, nullptr,
                                                   nullptr, nullptr, &error, nullptr, nullptr);
    if (!d->ext) return FMOD_ERR_FILE_BAD;
    d->mod = openmpt_module_ext_get_module(d->ext);
    std::string kind = take_openmpt_string(openmpt_module_get_metadata(d->mod, "type"));
    FMOD_SOUND_TYPE found = kind == "it" ? FMOD_SOUND_TYPE_IT : kind == "xm" ? FMOD_SOUND_TYPE_XM
                            : kind == "s3m" ? FMOD_SOUND_TYPE_S3M : kind == "mod" ? FMOD_SOUND_TYPE_MOD
                                                                : FMOD_SOUND_TYPE_UNKNOWN;
    if (found != type) return FMOD_ERR_FILE_BAD;
    openmpt_module_set_repeat_count(d->mod, 0);
    d->interactive = openmpt_module_ext_get_interface(d->ext, LIBOPENMPT_EXT_C_INTERFACE_INTERACTIVE, &d->inter,
                                                      sizeof(d->inter)) != 0;
    double secs = openmpt_module_get_duration_seconds(d->mod);
    d->total = (uint64_t)std::llround(std::max(secs, 0.0) * kModuleRate);
    probe->type = type;
    probe->format = FMOD_SOUND_FORMAT_PCM16;
    probe->bits = 16;
    probe->channels = 2;
    probe->frequency = (float)kModuleRate;
    probe->frames = d->total;
    probe->title = take_openmpt_string(openmpt_module_get_metadata(d->mod, "title"));
    probe->music_channels = std::max(openmpt_module_get_num_channels(d->mod), 0);
    probe->orders = (unsigned)std::max(openmpt_module_get_num_orders(d->mod), 0);
    probe->patterns = (unsigned)std::max(openmpt_module_get_num_patterns(d->mod), 0);
    *out = std::move(d);
    return FMOD_OK;
}

// ---- MIDI ------------------------------------------------------------------------

#if KVZFMX_MIDI

// The parts of a standard MIDI file needed for its length and for seeking:
// the tick rate and the tempo map.  Every read is checked against the
// chunk it belongs to.
struct MidiMap {
    int division = 96;                // ticks per quarter note
    std::vector<std::pair<uint32_t, uint32_t>> tempos;  // tick, microseconds per quarter
    uint32_t last_tick = 0;

    double seconds(uint32_t tick) const {
        double s = 0;
        uint32_t t0 = 0, tempo = 500000;
        for (auto &tp : tempos) {
            if (tp.first >= tick) break;
            s += (double)(tp.first - t0) * tempo / 1e6 / division;
            t0 = tp.first;
            tempo = tp.second;
        }
        return s + (double)(tick - t0) * tempo / 1e6 / division;
    }
    uint32_t ticks(double secs) const {
        double s = 0;
        uint32_t t0 = 0, tempo = 500000;
        for (auto &tp : tempos) {
            double seg = (double)(tp.first - t0) * tempo / 1e6 / division;
            if (s + seg > secs) break;
            s += seg;
            t0 = tp.first;
            tempo = tp.second;
        }
        double t = t0 + (secs - s) * 1e6 * division / tempo;
        return t < 0xFFFFFFFFu ? (uint32_t)std::max(t, 0.0) : 0xFFFFFFFFu;
    }
};

struct Cursor {
    const uint8_t *p;
    size_t n, i = 0;
    bool ok = true;
    uint8_t u8() {
        if (i >= n) { ok = false; return 0; }
        return p[i++];
    }
    uint32_t be(int bytes) {
        uint32_t v = 0;
        while (bytes--) v = v << 8 | u8();
        return v;
    }
    uint32_t vlq() {
        uint32_t v = 0;
        for (int k = 0; k < 4; ++k) {
            uint8_t c = u8();
            v = v << 7 | (c & 0x7F);
            if (!(c & 0x80)) return v;
        }
        ok = false;
        return 0;
    }
    void skip(uint32_t len) {
        if (len > n - i) { ok = false; i = n; } else i += len;
    }
};

// Reads a standard MIDI file as FluidSynth's reader takes it, so that a
// file opens only when the synthesiser will play it, and refuses what that
// reader refuses or reads as holding nothing:
//  - a header chunk of other than six bytes, a format above 2, SMPTE time
//    (which it does not implement), a division of 0;
//  - a track count of 0 or above 127 (it reads a count of 128 or more as
//    none, or as more than 65,535);
//  - fewer track chunks than the header counts, the file ending within
//    one, or a chunk other than a track before the last of them (it reads
//    no such chunk); whatever follows the last track is left alone;
//  - a status byte of 0xF1 to 0xFE other than 0xFF (0xF7 among them), a
//    data byte with no status before it in the file (the running status is
//    the last status byte of any kind, meta and system exclusive ones
//    included, and carries on into the next track);
//  - an end-of-track, tempo, SMPTE offset, time or key signature meta event
//    of other than 0, 3, 5, 4 and 2 bytes;
//  - a tempo of 0 microseconds a quarter note (by which it keeps no time:
//    it plays nothing after it).
// An event must end within its track (the synthesiser would read on into
// the next chunk).  A track lasts until the last event the synthesiser
// keeps: a channel message, a system exclusive event of at least one byte,
// a tempo, text, lyric or end-of-track meta event (it drops the others, and
// their delta times pass on to the next event it keeps).
bool parse_midi(const std::vector<uint8_t> &b, MidiMap *m) {
    Cursor c{b.data(), b.size()};
    if (c.be(4) != 0x4D546864 || c.be(4) != 6) return false;  // MThd, six bytes
    uint32_t format = c.be(2), ntracks = c.be(2), div = c.be(2);
    if (!c.ok || format > 2 || ntracks == 0 || ntracks > 127 || div == 0 || (div & 0x8000)) return false;
    m->division = (int)div;
    int status = -1;  // the running status
    for (uint32_t k = 0; k < ntracks; ++k) {
        uint32_t id = c.be(4), len = c.be(4);
        if (!c.ok || id != 0x4D54726B || len > c.n - c.i) return false;  // MTrk
        Cursor t{b.data() + c.i, len};
        c.skip(len);
        uint32_t tick = 0, kept = 0;
        bool end = false;
        while (!end && t.i < t.n) {
            uint32_t delta = t.vlq();
            if (!t.ok || tick > 0xFFFFFFFFu - delta) return false;
            tick += delta;
            int s = t.u8();
            if (!t.ok) return false;
            if (s < 0x80) {
                if (status < 0) return false;
                --t.i;  // the byte is the event's first data byte
                s = status;
            }
            status = s;
            if (s == 0xFF) {
                uint8_t type = t.u8();
                uint32_t l = t.vlq();
                if (!t.ok || l > t.n - t.i) return false;
                static const uint8_t kFixed[][2] = {{0x2F, 0}, {0x51, 3}, {0x54, 5}, {0x58, 4}, {0x59, 2}};
                for (const auto &f : kFixed)
                    if (type == f[0] && l != f[1]) return false;
                if (type == 0x51) {
                    uint32_t tempo = (uint32_t)t.p[t.i] << 16 | t.p[t.i + 1] << 8 | t.p[t.i + 2];
                    if (!tempo) return false;
                    m->tempos.push_back({tick, tempo});
                }
                if (type == 0x2F) end = true;
                if (type == 0x2F || type == 0x51 || type == 0x01 || type == 0x05) kept = tick;
                t.skip(l);
            } else if (s == 0xF0) {
                uint32_t l = t.vlq();
                if (l) kept = tick;
                t.skip(l);
            } else if (s < 0xF0) {
                t.skip((s & 0xF0) == 0xC0 || (s & 0xF0) == 0xD0 ? 1 : 2);
                kept = tick;
            } else {
                return false;
            }
            if (!t.ok) return false;
        }
        m->last_tick = std::max(m->last_tick, kept);
    }
    std::stable_sort(m->tempos.begin(), m->tempos.end(),
                     [](auto &a, auto &b2) { return a.first < b2.first; });
    return true;
}

struct MidiDecoder : Decoder {
    Bytes bytes;
    MidiMap map;
    fluid_settings_t *settings = nullptr;
    fluid_synth_t *synth = nullptr;
    fluid_player_t *player = nullptr;
    uint64_t total = 0, pos = 0;
    float volume[16];
    int file_cc7[16];

    MidiDecoder() {
        std::fill(volume, volume + 16, 1.0f);
        std::fill(file_cc7, file_cc7 + 16, 100);
    }
    ~MidiDecoder() override {
        if (player) delete_fluid_player(player);
        if (synth) delete_fluid_synth(synth);
        if (settings) delete_fluid_settings(settings);
    }
    // Channel volume events of the file are scaled by the channel's volume.
    static int on_event(void *data, fluid_midi_event_t *ev) {
        MidiDecoder *d = static_cast<MidiDecoder *>(data);
        int ch = fluid_midi_event_get_channel(ev);
        if (fluid_midi_event_get_type(ev) == 0xB0 && fluid_midi_event_get_control(ev) == 7 && ch >= 0 && ch < 16) {
            d->file_cc7[ch] = fluid_midi_event_get_value(ev);
            return fluid_synth_cc(d->synth, ch, 7, d->scaled(ch));
        }
        return fluid_synth_handle_midi_event(d->synth, ev);
    }
    int scaled(int ch) const { return (int)std::lround(file_cc7[ch] * volume[ch]); }
    bool start_player(uint32_t ticks) {
        if (player) delete_fluid_player(player);
        player = new_fluid_player(synth);
        if (!player) return false;
        fluid_player_set_playback_callback(player, on_event, this);
        if (fluid_player_add_mem(player, bytes->data(), bytes->size()) != FLUID_OK) return false;
        if (ticks) fluid_player_seek(player, (int)std::min<uint32_t>(ticks, 0x7FFFFFFF));
        return fluid_player_play(player) == FLUID_OK;
    }
    int read(float *out, int frames) override {
        uint64_t n = std::min<uint64_t>((uint64_t)std::max(frames, 0), total - pos);
        if (n == 0) return 0;
        fluid_synth_write_float(synth, (int)n, out, 0, 2, out, 1, 2);
        pos += n;
        return (int)n;
    }
    bool seek(uint64_t frame) override {
        if (frame > total) return false;
        fluid_synth_system_reset(synth);
        for (int ch = 0; ch < 16; ++ch) {
            file_cc7[ch] = 100;
            if (volume[ch] != 1.0f) fluid_synth_cc(synth, ch, 7, scaled(ch));
        }
        pos = frame;
        return start_player(map.ticks((double)frame / kMidiRate));
    }
    int channels() const override { return 2; }
    uint64_t frames() const override { return total; }
    void set_music_volume(int ch, float v) override {
        if (ch < 0 || ch >= 16) return;
        volume[ch] = v;
        fluid_synth_cc(synth, ch, 7, scaled(ch));
    }
    size_t memory() const override { return sizeof(*this) + bytes->size() + (1u << 20); }
};

// A note on the standard error, said once in a run: why MIDI files fail as
// a corrupt file does.
void say_once(const std::string &note) {
    static std::mutex lock;
    static std::set<std::string> said;
    std::lock_guard<std::mutex> g(lock);
    if (!said.insert(note).second) return;
    std::fprintf(stderr, "%s\n", note.c_str());
    std::fflush(stderr);
}

void quiet_fluidsynth() {
    static bool done = false;
    if (done) return;
    done = true;
    for (int level : {FLUID_PANIC, FLUID_ERR, FLUID_WARN, FLUID_INFO, FLUID_DBG})
        fluid_set_log_function(level, nullptr, nullptr);
}

FMOD_RESULT open_midi(const Bytes &bytes, Probe *probe, std::unique_ptr<Decoder> *out, bool synthesize) {
    auto d = std::make_unique<MidiDecoder>();
    d->bytes = bytes;
    if (!parse_midi(*bytes, &d->map)) return FMOD_ERR_FILE_BAD;
    d->total = (uint64_t)std::llround(d->map.seconds(d->map.last_tick) * kMidiRate);
    probe->type = FMOD_SOUND_TYPE_MIDI;
    probe->format = FMOD_SOUND_FORMAT_PCM16;
    probe->bits = 16;
    probe->channels = 2;
    probe->frequency = (float)kMidiRate;
    probe->frames = d->total;
    probe->music_channels = 16;
    if (synthesize) {
        quiet_fluidsynth();
        std::string looked;
        std::string font = soundfont_path(&looked);
        if (font.empty()) {
            say_once("kvzfmodex: MIDI files do not play: no SoundFont found; looked for " + looked);
            return FMOD_ERR_INTERNAL;
        }
        d->settings = new_fluid_settings();
        if (!d->settings) return FMOD_ERR_MEMORY;
        fluid_settings_setnum(d->settings, "synth.sample-rate", kMidiRate);
        fluid_settings_setint(d->settings, "synth.dynamic-sample-loading", 1);
        fluid_settings_setint(d->settings, "synth.lock-memory", 0);
        fluid_settings_setint(d->settings, "synth.threadsafe-api", 0);
        fluid_settings_setstr(d->settings, "player.timing-source", "sample");
        d->synth = new_fluid_synth(d->settings);
        if (!d->synth) return FMOD_ERR_MEMORY;
        if (fluid_synth_sfload(d->synth, font.c_str(), 1) == FLUID_FAILED) {
            say_once("kvzfmodex: MIDI files do not play: FluidSynth cannot read the SoundFont " + font);
            return FMOD_ERR_INTERNAL;
        }
        if (!d->start_player(0)) return FMOD_ERR_FILE_BAD;
    }
    *out = std::move(d);
    return FMOD_OK;
}
#endif

// ---- Frames in memory ------------------------------------------------------------

struct MemoryDecoder : Decoder {
    std::shared_ptr<const std::vector<float>> pcm;
    int ch = 1;
    uint64_t pos = 0, total = 0;
    int read(float *out, int frames) override {
        uint64_t n = std::min<uint64_t>((uint64_t)std::max(frames, 0), total - pos);
        if (n) std::memcpy(out, pcm->data() + pos * ch, (size_t)n * ch * sizeof(float));
        pos += n;
        return (int)n;
    }
    bool seek(uint64_t frame) override {
        if (frame > total) return false;
        pos = frame;
        return true;
    }
    int channels() const override { return ch; }
    uint64_t frames() const override { return total; }
    size_t memory() const override { return sizeof(*this); }
};

}  // namespace

#ifdef _WIN32
namespace {

// FluidSynth opens files by UTF-8 names on Windows.
std::string utf8(const std::wstring &w) {
    int n = WideCharToMultiByte(CP_UTF8, 0, w.c_str(), -1, nullptr, 0, nullptr, nullptr);
    if (n <= 0) return "";
    std::string s((size_t)n, '\0');
    WideCharToMultiByte(CP_UTF8, 0, w.c_str(), -1, &s[0], n, nullptr, nullptr);
    s.resize((size_t)n - 1);
    return s;
}

bool is_file(const std::wstring &p) {
    DWORD a = GetFileAttributesW(p.c_str());
    return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
}

// The folder of this library (the module DLLs' folder), with its
// separator, or nothing when Windows does not say.
std::wstring library_folder() {
    HMODULE self = nullptr;
    if (!GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                            reinterpret_cast<LPCWSTR>(&library_folder), &self))
        return L"";
    std::wstring path(32768, L'\0');
    DWORD n = GetModuleFileNameW(self, &path[0], (DWORD)path.size());
    if (n == 0 || n >= path.size()) return L"";
    path.resize(n);
    size_t cut = path.find_last_of(L"\\/");
    return cut == std::wstring::npos ? L"" : path.substr(0, cut + 1);
}

}  // namespace

// KVZ_FMODEX_SOUNDFONT as on Linux, then the General MIDI SoundFont
// beside the library, under either name Debian's package gives it.
std::string soundfont_path(std::string *looked) {
    const wchar_t *env = _wgetenv(L"KVZ_FMODEX_SOUNDFONT");
    if (env && *env && is_file(env)) return utf8(env);
    std::string tried = env && *env ? "KVZ_FMODEX_SOUNDFONT=" + utf8(env) + " (no such file)"
                                    : std::string("KVZ_FMODEX_SOUNDFONT (not set)");
    std::wstring dir = library_folder();
    if (dir.empty()) tried += ", the library's folder (Windows does not say which)";
    for (const wchar_t *name : {L"FluidR3_GM.sf2", L"default-GM.sf2"}) {
        if (dir.empty()) break;
        if (is_file(dir + name)) return utf8(dir + name);
        tried += ", " + utf8(dir + name);
    }
    if (looked) *looked = tried;
    return "";
}
#else
std::string soundfont_path(std::string *looked) {
    struct stat st;
    const char *env = std::getenv("KVZ_FMODEX_SOUNDFONT");
    std::string tried = env && *env ? "KVZ_FMODEX_SOUNDFONT=" + std::string(env) + " (no such file)"
                                    : std::string("KVZ_FMODEX_SOUNDFONT (not set)");
    if (env && *env && stat(env, &st) == 0 && S_ISREG(st.st_mode)) return env;
    for (const char *p : {"/usr/share/sounds/sf2/FluidR3_GM.sf2", "/usr/share/sounds/sf2/default-GM.sf2"}) {
        if (stat(p, &st) == 0 && S_ISREG(st.st_mode)) return p;
        tried += std::string(", ") + p;
    }
    if (looked) *looked = tried;
    return "";
}
#endif

FMOD_RESULT sniff(const std::vector<uint8_t> &b, Family *family, FMOD_SOUND_TYPE *type, bool *weak) {
    *weak = false;
    auto set = [&](Family f, FMOD_SOUND_TYPE t) {
        *family = f;
        *type = t;
        return FMOD_OK;
    };
    if ((has(b, 0, "RIFF") || has(b, 0, "RIFX") || has(b, 0, "RF64")) && has(b, 8, "WAVE"))
        return set(Family::Sndfile, FMOD_SOUND_TYPE_WAV);
    if (has(b, 0, "FORM") && (has(b, 8, "AIFF") || has(b, 8, "AIFC"))) return set(Family::Sndfile, FMOD_SOUND_TYPE_AIFF);
    if (has(b, 0, "fLaC")) return set(Family::Sndfile, FMOD_SOUND_TYPE_FLAC);
    if (has(b, 0, "OggS")) {
        size_t lim = std::min<size_t>(b.size(), 256);
        for (size_t i = 0; i + 7 <= lim; ++i)
            if (std::memcmp(b.data() + i, "\x01vorbis", 7) == 0) return set(Family::Sndfile, FMOD_SOUND_TYPE_OGGVORBIS);
        return FMOD_ERR_FORMAT;  // Opus, FLAC or another codec in Ogg
    }
    if (has(b, 0, "MThd")) return KVZFMX_MIDI ? set(Family::Midi, FMOD_SOUND_TYPE_MIDI) : FMOD_ERR_FORMAT;
    if (has(b, 0, "Extended Module: ")) return set(Family::Module, FMOD_SOUND_TYPE_XM);
    if (has(b, 0, "IMPM")) return set(Family::Module, FMOD_SOUND_TYPE_IT);
    if (has(b, 44, "SCRM")) return set(Family::Module, FMOD_SOUND_TYPE_S3M);
    if (is_mod_tag(b)) return set(Family::Module, FMOD_SOUND_TYPE_MOD);
    if (has(b, 0, "ID3")) return set(Family::Sndfile, FMOD_SOUND_TYPE_MPEG);
    if (is_mpeg_frame(b)) {
        *weak = true;
        return set(Family::Sndfile, FMOD_SOUND_TYPE_MPEG);
    }
    return FMOD_ERR_FORMAT;
}

FMOD_RESULT open_decoder(Family family, FMOD_SOUND_TYPE type, const Bytes &bytes, Probe *probe,
                         std::unique_ptr<Decoder> *out, bool synthesize) {
    switch (family) {
    case Family::Sndfile: return open_sndfile(type, bytes, probe, out);
    case Family::Module: return open_module(type, bytes, probe, out);
#if KVZFMX_MIDI
    case Family::Midi: return open_midi(bytes, probe, out, synthesize);
#endif
    default: return FMOD_ERR_FORMAT;
    }
}

FMOD_RESULT decode_all(Decoder &d, std::vector<float> *pcm) {
    int ch = d.channels();
    uint64_t expect = d.frames();
    if (expect * ch > kMaxSampleFloats) return FMOD_ERR_MEMORY;
    pcm->reserve((size_t)expect * ch);
    std::vector<float> chunk(4096 * 2);
    for (;;) {
        int n = d.read(chunk.data(), 4096);
        if (n <= 0) break;
        if (pcm->size() + (size_t)n * ch > kMaxSampleFloats) return FMOD_ERR_MEMORY;
        pcm->insert(pcm->end(), chunk.begin(), chunk.begin() + (size_t)n * ch);
    }
    return FMOD_OK;
}

std::unique_ptr<Decoder> memory_decoder(std::shared_ptr<const std::vector<float>> pcm, int channels) {
    auto d = std::make_unique<MemoryDecoder>();
    d->ch = channels;
    d->total = pcm->size() / channels;
    d->pcm = std::move(pcm);
    return d;
}

}  // namespace fmx
