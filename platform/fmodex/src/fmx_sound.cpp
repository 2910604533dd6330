// Sounds: creation from files, raw PCM and discs, and the sound calls.
#include "fmx_internal.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>

namespace fmx {

namespace {

// One GiB, which still fits a 32-bit long; load_file counts file sizes with ftell, which returns a
// long.
constexpr long kMaxFileBytes = 1L << 30;

// Both lookups can come back null, and each entry point below tests for that and answers
// FMOD_ERR_INVALID_HANDLE before it touches the object.
System *sys_of(FMOD_SYSTEM *h) { return from_handle<System>(h, Kind::System); }
Sound *sound_of(FMOD_SOUND *h) { return from_handle<Sound>(h, Kind::Sound); }

// Reads bytes [from, from + length) of a regular file, or less where the
// file ends first.  `length` -1 reads to the end; more than `most` bytes
// are refused before anything is allocated or read.
FMOD_RESULT load_file(const char *path, std::vector<uint8_t> *out, uint64_t from = 0, int64_t length = -1,
                      uint64_t most = kMaxFileBytes) {
    struct stat st;
    // Checked before the open so that a directory or a device is answered as a missing file.
    if (stat(path, &st) != 0 || !S_ISREG(st.st_mode)) return FMOD_ERR_FILE_NOTFOUND;
    FILE *f = std::fopen(path, "rb");
    if (!f) return FMOD_ERR_FILE_NOTFOUND;
    FMOD_RESULT r = FMOD_OK;
    long size = -1;
    if (std::fseek(f, 0, SEEK_END) == 0) size = std::ftell(f);
    // An offset past the end is pulled back to the end, so it gives zero bytes and FMOD_OK instead
    // of an error. With a file of 1000 bytes, from 900 and length 200, start is 900 and n drops
    // from 200 to the 100 bytes left.
    uint64_t start = size < 0 ? 0 : std::min<uint64_t>(from, (uint64_t)size);
    uint64_t n = size < 0 ? 0 : (uint64_t)size - start;
    if (length >= 0) n = std::min<uint64_t>(n, (uint64_t)length);
    if (size < 0 || std::fseek(f, (long)start, SEEK_SET) != 0) r = FMOD_ERR_FILE_BAD;
    else if (n > most) r = FMOD_ERR_MEMORY;
    else {
        // The exception is caught here rather than left to the caller because f is a plain FILE
        // pointer: fclose below has to run on this path too.
        try {
            out->resize((size_t)n);
        } catch (...) {
            r = failure_code();
        }
        // A short read counts as a bad file. With n at 0 the read is skipped, and an empty file
        // gives an empty vector and FMOD_OK.
        if (r == FMOD_OK && n && std::fread(out->data(), 1, (size_t)n, f) != (size_t)n) r = FMOD_ERR_FILE_BAD;
    }
    std::fclose(f);
    return r;
}

// Cuts at the last forward slash only: "music/a.ogg" gives "a.ogg", and a path without a slash
// comes back whole.
std::string base_name(const char *path) {
    const char *slash = std::strrchr(path, '/');
    return slash ? slash + 1 : path;
}

// Bytes of one sample of one channel. Zero marks a format that create_raw cannot read, and it
// refuses the record on that basis before it divides by the size.
int format_bytes(FMOD_SOUND_FORMAT f) {
    switch (f) {
    case FMOD_SOUND_FORMAT_PCM8: return 1;
    case FMOD_SOUND_FORMAT_PCM16: return 2;
    case FMOD_SOUND_FORMAT_PCM24: return 3;
    case FMOD_SOUND_FORMAT_PCM32: case FMOD_SOUND_FORMAT_PCMFLOAT: return 4;
    default: return 0;
    }
}

// Turns one sample into a float from -1 up to just below 1 for the integer formats; float input
// keeps its value, beyond that range too. The caller must have passed the format through
// format_bytes, since the default branch takes everything else as a 4-byte float.
float raw_sample(const uint8_t *p, FMOD_SOUND_FORMAT f) {
    switch (f) {
    case FMOD_SOUND_FORMAT_PCM8: return (int8_t)p[0] / 128.0f;
    case FMOD_SOUND_FORMAT_PCM16: return (int16_t)(p[0] | p[1] << 8) / 32768.0f;
    case FMOD_SOUND_FORMAT_PCM24: {
        // The three bytes go into the top of a 32-bit word so that the shift back by 8 brings the
        // sign down with it. Bytes 00 00 80 become 0x80000000, then -8388608, and so -1.0.
        int32_t v = (int32_t)((uint32_t)p[0] << 8 | (uint32_t)p[1] << 16 | (uint32_t)p[2] << 24) >> 8;
        return (float)(v / 8388608.0);
    }
    case FMOD_SOUND_FORMAT_PCM32: {
        int32_t v;
        std::memcpy(&v, p, 4);
        return (float)(v / 2147483648.0);
    }
    default: {
        float v;
        std::memcpy(&v, p, 4);
        // NaN and infinity become silence here, so they do not get into the stored samples.
        return std::isfinite(v) ? v : 0.0f;
    }
    }
}

// Headerless PCM laid out as the creation record says; every block read
// passes through the caller's read callback first.
FMOD_RESULT create_raw(Sound *snd, const char *path, const FMOD_CREATESOUNDEXINFO *ex) {
    // These checks come before any file access, and the later divisions by bps and bpf depend on
    // them: both are at least 1 from here on.
    if (!ex || ex->numchannels < 1 || ex->numchannels > 2 || ex->defaultfrequency < 1 ||
        ex->defaultfrequency > 1000000 || format_bytes(ex->format) == 0)
        return FMOD_ERR_INVALID_PARAM;
    // Only the part the record names is read; widened to floats it must
    // fit the cap on decoded samples.
    int bps = format_bytes(ex->format), bpf = bps * ex->numchannels;
    std::vector<uint8_t> data;
    // A record length of 0 means up to the end of the file. The byte limit is the largest that
    // still rounds down to kMaxSampleFloats samples: at 2 bytes a sample and a cap of N it is 2N +
    // 1, where the odd last byte adds no sample.
    FMOD_RESULT r = load_file(path, &data, ex->fileoffset, ex->length ? (int64_t)ex->length : -1,
                              std::min<uint64_t>(kMaxFileBytes, (kMaxSampleFloats + 1) * bps - 1));
    if (r != FMOD_OK) return r;
    if (ex->pcmreadcallback) {
        // Blocks are whole frames, 4096 at a time, so the callback does not see a frame split
        // between two calls unless the file itself ends inside one. For 16-bit stereo a block is
        // 16384 bytes, and 40000 bytes arrive as 16384, 16384 and 7232.
        const size_t block = (size_t)bpf * 4096;
        for (size_t at = 0; at < data.size(); at += block) {
            size_t n = std::min(block, data.size() - at);
            // The callback gets a writable pointer into data, and what it leaves there is what
            // gets converted below. It needs a handle to the sound, which is why the handle exists
            // before this function runs. A result other than FMOD_OK abandons the sound.
            r = ex->pcmreadcallback(to_handle<FMOD_SOUND>(snd->handle), data.data() + at, (unsigned)n);
            if (r != FMOD_OK) return r;
        }
    }
    // Rounds down, so a partial frame at the end of the data is dropped: 10 bytes of 16-bit stereo
    // make 2 frames.
    size_t frames = data.size() / bpf;
    auto pcm = std::make_shared<std::vector<float>>(frames * ex->numchannels);
    for (size_t i = 0; i < pcm->size(); ++i) (*pcm)[i] = raw_sample(data.data() + i * bps, ex->format);
    snd->type = FMOD_SOUND_TYPE_RAW;
    snd->format = ex->format;
    snd->channels = ex->numchannels;
    snd->bits = bps * 8;
    snd->frequency = (float)ex->defaultfrequency;
    snd->frames = frames;
    snd->pcm = std::move(pcm);
    snd->pcm_channels = ex->numchannels;
    // The samples are all in memory by now, so a request for a stream is overridden.
    snd->stream = false;
    return FMOD_OK;
}

// A disc: the parent streams its sentence; each audio track is a sub-sound.
FMOD_RESULT create_disc(Sound *snd, const char *name) {
    FMOD_RESULT r;
    std::shared_ptr<Disc> disc = disc_open(name, &r);
    if (!disc) return r;
    snd->disc = disc;
    snd->type = FMOD_SOUND_TYPE_CDDA;
    snd->name = name;
    snd->stream = true;
    const auto &tracks = disc_tracks(*disc);
    for (int i = 0; i < (int)tracks.size(); ++i) {
        snd->frames += tracks[i].frames();
        // An open-only disc still reports its full length but gets no sub-sounds, so
        // GetNumSubSounds gives 0 for it and SetSubSoundSentence refuses it.
        if (snd->openonly) continue;
        Sound *sub = new (std::nothrow) Sound;
        if (!sub) return FMOD_ERR_MEMORY;
        sub->sys = snd->sys;
        sub->type = FMOD_SOUND_TYPE_CDDA;
        sub->parent = snd;
        sub->track = i;
        sub->disc = disc;
        sub->stream = true;
        // Copied once at creation. SetMode on the parent later changes the parent's own field and
        // does not visit the sub-sounds.
        sub->loop = snd->loop;
        sub->frames = tracks[i].frames();
        sub->decoder = disc_decoder(disc, {i});
        char buf[24];
        std::snprintf(buf, sizeof buf, "Track %02d", i + 1);
        sub->name = buf;
        // Sub-sounds get handles of their own but do not enter System::sounds; they are reached,
        // counted and freed through the parent.
        sub->handle = handle_new(Kind::Sound, sub);
        snd->subs.push_back(sub);
    }
    return FMOD_OK;
}

// Reads the whole file, identifies it from its bytes rather than its name, then takes one of three
// ways out: open-only keeps just the facts from the probe, a stream keeps the file and its
// decoder, and anything else is decoded to floats at once.
FMOD_RESULT create_file(Sound *snd, const char *path) {
    auto bytes = std::make_shared<std::vector<uint8_t>>();
    FMOD_RESULT r = load_file(path, bytes.get());
    if (r != FMOD_OK) return r;
    Family family;
    FMOD_SOUND_TYPE type;
    bool weak;
    r = sniff(*bytes, &family, &type, &weak);
    if (r != FMOD_OK) return r;
    Probe probe;
    std::unique_ptr<Decoder> dec;
    Bytes shared = bytes;
    r = open_decoder(family, type, shared, &probe, &dec, !snd->openonly);
    // When the sniffer's match was weak and the decoder then finds the file bad, the guess at the
    // format is blamed, not the file.
    if (r != FMOD_OK) return weak && r == FMOD_ERR_FILE_BAD ? FMOD_ERR_FORMAT : r;
    snd->family = family;
    snd->type = probe.type;
    snd->format = probe.format;
    snd->channels = probe.channels;
    snd->bits = probe.bits;
    snd->frequency = probe.frequency;
    snd->frames = probe.frames;
    snd->name = probe.title.empty() ? base_name(path) : probe.title;
    snd->music_channels = probe.music_channels;
    snd->orders = probe.orders;
    snd->patterns = probe.patterns;
    // One entry per music channel, at full volume. The channel volume calls check their index
    // against music_channels alone, so the two must stay the same size.
    snd->music_volume.assign((size_t)probe.music_channels, 1.0f);
    if (snd->openonly) return FMOD_OK;
    // Modules and MIDI files are rendered while they play.
    if (family != Family::Sndfile) snd->stream = true;
    // The stream flag is settled only now, after modules and MIDI have forced it on. In the other
    // case the file bytes and the decoder are let go when this function returns.
    if (snd->stream) {
        snd->file = shared;
        snd->decoder = std::move(dec);
        return FMOD_OK;
    }
    auto pcm = std::make_shared<std::vector<float>>();
    r = decode_all(*dec, pcm.get());
    if (r != FMOD_OK) return r;
    snd->pcm_channels = dec->channels();
    // The decoded count replaces the one from the probe, so the length agrees with the samples
    // held. 88200 floats in 2 channels give 44100 frames.
    snd->frames = pcm->size() / snd->pcm_channels;
    snd->pcm = std::move(pcm);
    return FMOD_OK;
}

// A disc parent with a sentence is as long as the tracks listed, and a track listed twice counts
// twice: with tracks of 100 and 200 frames, the sentence 0, 1, 0 gives 400. An empty sentence
// means the whole disc.
uint64_t sound_frames(const Sound *snd) {
    if (snd->disc && !snd->parent && !snd->sentence.empty()) {
        uint64_t n = 0;
        for (int i : snd->sentence) n += snd->subs[i]->frames;
        return n;
    }
    return snd->frames;
}

// Lengths too large for the 32-bit results stick at the maximum instead of wrapping: 5000000000
// gives 4294967295.
unsigned clamp32(uint64_t v) { return (unsigned)std::min<uint64_t>(v, 0xFFFFFFFFu); }

}  // namespace

// Adds up this sound and, by recursion, its sub-sounds, so a caller that walks System::sounds has
// already counted them. The figures are added into d, which must start at zero; CreateSound passes
// null because it needs only the total.
size_t Sound::memory(FMOD_MEMORY_USAGE_DETAILS *d) const {
    size_t total = 0;
    auto add = [&](unsigned int FMOD_MEMORY_USAGE_DETAILS::*f, size_t n) {
        add_detail(d, f, n);
        total += n;
    };
    add(&FMOD_MEMORY_USAGE_DETAILS::sound, sizeof(Sound) + (pcm ? pcm->capacity() * sizeof(float) : 0));
    add(&FMOD_MEMORY_USAGE_DETAILS::stringdata, name.capacity() + 1);
    if (file) add(&FMOD_MEMORY_USAGE_DETAILS::file, file->capacity());
    if (decoder) add(&FMOD_MEMORY_USAGE_DETAILS::codec, decoder->memory());
    for (const Sound *s : subs) total += s->memory(d);
    return total;
}

// Takes a top-level sound apart, finished or half made. A sub-sound must not be passed in, as its
// parent's subs would keep the dead pointer.
void sound_free(Sound *snd) {
    System *s = snd->sys;
    // Voices hold plain pointers to sounds, so those playing this sound or one of its sub-sounds
    // are stopped before anything is deleted.
    for (auto &v : s->voices)
        if (v->handle && v->sound && (v->sound == snd || v->sound->parent == snd)) voice_stop(v.get());
    for (Sound *sub : snd->subs) {
        handle_drop(sub->handle);
        delete sub;
    }
    snd->subs.clear();
    s->sounds.erase(std::remove(s->sounds.begin(), s->sounds.end(), snd), s->sounds.end());
    handle_drop(snd->handle);
    delete snd;
}

}  // namespace fmx

using namespace fmx;

// The guard lasts to the end of the function's try block, so each call runs alone from its first
// statement. When an exception leaves the block the guard is destroyed first, and failure_code
// runs with the lock released.
#define LOCKED Guard guard_(api_mutex())

// Registers an empty sound first and then lets one of three creators fill it. The outer handler
// keeps C++ exceptions from crossing the C boundary.
extern "C" FMOD_RESULT FMOD_System_CreateSound(FMOD_SYSTEM *system, const char *name_or_data, FMOD_MODE mode,
                                               FMOD_CREATESOUNDEXINFO *exinfo, FMOD_SOUND **sound) try {
    LOCKED;
    // Cleared before any check, so a failed call leaves the caller with null and not an old
    // handle.
    if (sound) *sound = nullptr;
    System *s = sys_of(system);
    if (!s) return FMOD_ERR_INVALID_HANDLE;
    // No name or data lies below 256: such a word is not an address.
    if ((uintptr_t)name_or_data < 256 || !sound) return FMOD_ERR_INVALID_PARAM;
    if (!s->inited) return FMOD_ERR_UNINITIALIZED;
    if (exinfo && exinfo->cbsize != (int)sizeof(FMOD_CREATESOUNDEXINFO)) return FMOD_ERR_INVALID_PARAM;
    if ((mode & FMOD_LOOP_OFF) && (mode & FMOD_LOOP_NORMAL)) return FMOD_ERR_INVALID_PARAM;
    Sound *snd = new (std::nothrow) Sound;
    if (!snd) return FMOD_ERR_MEMORY;
    snd->sys = s;
    // Giving neither loop flag means no looping.
    snd->loop = (mode & FMOD_LOOP_NORMAL) ? FMOD_LOOP_NORMAL : FMOD_LOOP_OFF;
    snd->stream = (mode & FMOD_CREATESTREAM) != 0;
    snd->openonly = (mode & FMOD_OPENONLY) != 0;
    snd->name = base_name(name_or_data);
    snd->handle = handle_new(Kind::Sound, snd);
    s->sounds.push_back(snd);
    FMOD_RESULT r;
    try {
        // The raw flag is tested first, so with it even a drive name is opened as a file path.
        if (mode & FMOD_OPENRAW) r = create_raw(snd, name_or_data, exinfo);
        else if (disc_is_drive_name(name_or_data)) r = create_disc(snd, name_or_data);
        else r = create_file(snd, name_or_data);
    } catch (...) {
        r = failure_code();   // the half-made sound goes
    }
    if (r != FMOD_OK) {
        // Undoes the handle, the list entry and any sub-sounds, so a handle the raw callback kept
        // no longer leads to a deleted sound.
        sound_free(snd);
        return r;
    }
    size_t cur = 0;
    for (Sound *x : s->sounds) cur += x->memory(nullptr);
    note_memory(cur);
    *sound = to_handle<FMOD_SOUND>(snd->handle);
    return FMOD_OK;
} catch (...) {
    return failure_code();
}

extern "C" FMOD_RESULT FMOD_Sound_Release(FMOD_SOUND *sound) try {
    LOCKED;
    Sound *snd = sound_of(sound);
    if (!snd) return FMOD_ERR_INVALID_HANDLE;
    // A sub-sound belongs to its parent and goes when the parent is released.
    if (snd->parent) return FMOD_ERR_SUBSOUNDS;
    sound_free(snd);
    return FMOD_OK;
} catch (...) {
    return failure_code();
}

extern "C" FMOD_RESULT FMOD_Sound_GetFormat(FMOD_SOUND *sound, FMOD_SOUND_TYPE *type, FMOD_SOUND_FORMAT *format,
                                            int *channels, int *bits) try {
    LOCKED;
    Sound *snd = sound_of(sound);
    if (!snd) return FMOD_ERR_INVALID_HANDLE;
    if (type) *type = snd->type;
    if (format) *format = snd->format;
    if (channels) *channels = snd->channels;
    if (bits) *bits = snd->bits;
    return FMOD_OK;
} catch (...) {
    return failure_code();
}

extern "C" FMOD_RESULT FMOD_Sound_GetDefaults(FMOD_SOUND *sound, float *frequency, float *volume, float *pan,
                                              int *priority) try {
    LOCKED;
    Sound *snd = sound_of(sound);
    if (!snd) return FMOD_ERR_INVALID_HANDLE;
    if (frequency) *frequency = snd->frequency;
    if (volume) *volume = snd->volume;
    if (pan) *pan = snd->pan;
    if (priority) *priority = snd->priority;
    return FMOD_OK;
} catch (...) {
    return failure_code();
}

extern "C" FMOD_RESULT FMOD_Sound_GetLength(FMOD_SOUND *sound, unsigned int *length, FMOD_TIMEUNIT lengthtype) try {
    LOCKED;
    Sound *snd = sound_of(sound);
    if (!snd) return FMOD_ERR_INVALID_HANDLE;
    if (!length) return FMOD_ERR_INVALID_PARAM;
    uint64_t frames = sound_frames(snd);
    // Never below 1, so a frequency that rounds to zero cannot cause a division by zero.
    uint64_t rate = (uint64_t)std::max(std::llround(snd->frequency), 1LL);
    bool module = snd->family == Family::Module;
    switch (lengthtype) {
    // Multiplied before dividing to keep the milliseconds: 66150 frames at 44100 Hz give 1500.
    case FMOD_TIMEUNIT_MS: *length = clamp32(frames * 1000 / rate); return FMOD_OK;
    case FMOD_TIMEUNIT_PCM: *length = clamp32(frames); return FMOD_OK;
    case FMOD_TIMEUNIT_PCMBYTES: *length = clamp32(frames * (unsigned)snd->bytes_per_frame()); return FMOD_OK;
    case FMOD_TIMEUNIT_MODORDER:
        if (!module) return FMOD_ERR_UNSUPPORTED;
        *length = snd->orders;
        return FMOD_OK;
    case FMOD_TIMEUNIT_MODPATTERN:
        if (!module) return FMOD_ERR_UNSUPPORTED;
        *length = snd->patterns;
        return FMOD_OK;
    case FMOD_TIMEUNIT_MODROW:
        // The row count comes from the live decoder, which an open-only module lacks; orders and
        // patterns were stored at creation and need none.
        if (!module || !snd->decoder) return FMOD_ERR_UNSUPPORTED;
        snd->decoder->module_pattern_rows(length);
        return FMOD_OK;
    default: return FMOD_ERR_INVALID_PARAM;
    }
} catch (...) {
    return failure_code();
}

extern "C" FMOD_RESULT FMOD_Sound_GetName(FMOD_SOUND *sound, char *name, int namelen) try {
    LOCKED;
    Sound *snd = sound_of(sound);
    if (!snd) return FMOD_ERR_INVALID_HANDLE;
    if (!name || namelen <= 0) return FMOD_ERR_INVALID_PARAM;
    copy_name(snd->name, name, namelen);
    return FMOD_OK;
} catch (...) {
    return failure_code();
}

extern "C" FMOD_RESULT FMOD_Sound_GetMemoryInfo(FMOD_SOUND *sound, FMOD_MEMORY_BITS memorybits,
                                                FMOD_EVENT_MEMORY_BITS event_memorybits, unsigned int *memoryused,
                                                FMOD_MEMORY_USAGE_DETAILS *details) try {
    LOCKED;
    Sound *snd = sound_of(sound);
    if (!snd) return FMOD_ERR_INVALID_HANDLE;
    // Zeroed first because memory() adds to the fields.
    FMOD_MEMORY_USAGE_DETAILS all{};
    snd->memory(&all);
    return fill_memory_info(memorybits, event_memorybits, all, memoryused, details);
} catch (...) {
    return failure_code();
}

extern "C" FMOD_RESULT FMOD_Sound_SetLoopCount(FMOD_SOUND *sound, int loopcount) try {
    LOCKED;
    Sound *snd = sound_of(sound);
    if (!snd) return FMOD_ERR_INVALID_HANDLE;
    return take_loop_count(loopcount, snd->loopcount);
} catch (...) {
    return failure_code();
}

extern "C" FMOD_RESULT FMOD_Sound_SetMode(FMOD_SOUND *sound, FMOD_MODE mode) try {
    LOCKED;
    Sound *snd = sound_of(sound);
    if (!snd) return FMOD_ERR_INVALID_HANDLE;
    return take_loop_mode(mode, snd->loop);
} catch (...) {
    return failure_code();
}

extern "C" FMOD_RESULT FMOD_Sound_GetNumSubSounds(FMOD_SOUND *sound, int *numsubsounds) try {
    LOCKED;
    Sound *snd = sound_of(sound);
    if (!snd) return FMOD_ERR_INVALID_HANDLE;
    if (!numsubsounds) return FMOD_ERR_INVALID_PARAM;
    *numsubsounds = (int)snd->subs.size();
    return FMOD_OK;
} catch (...) {
    return failure_code();
}

extern "C" FMOD_RESULT FMOD_Sound_GetSubSound(FMOD_SOUND *sound, int index, FMOD_SOUND **subsound) try {
    LOCKED;
    if (subsound) *subsound = nullptr;
    Sound *snd = sound_of(sound);
    if (!snd) return FMOD_ERR_INVALID_HANDLE;
    if (!subsound || index < 0 || index >= (int)snd->subs.size()) return FMOD_ERR_INVALID_PARAM;
    *subsound = to_handle<FMOD_SOUND>(snd->subs[index]->handle);
    return FMOD_OK;
} catch (...) {
    return failure_code();
}

extern "C" FMOD_RESULT FMOD_Sound_SetSubSoundSentence(FMOD_SOUND *sound, int *subsoundlist, int numsubsounds) try {
    LOCKED;
    Sound *snd = sound_of(sound);
    if (!snd) return FMOD_ERR_INVALID_HANDLE;
    if (snd->subs.empty()) return FMOD_ERR_UNSUPPORTED;
    if (numsubsounds < 0 || (numsubsounds > 0 && !subsoundlist)) return FMOD_ERR_INVALID_PARAM;
    // The whole list is checked before the old sentence is replaced, so one bad index leaves it as
    // it was. Repeats are allowed, and a count of 0 clears the sentence.
    for (int i = 0; i < numsubsounds; ++i)
        if (subsoundlist[i] < 0 || subsoundlist[i] >= (int)snd->subs.size()) return FMOD_ERR_INVALID_PARAM;
    snd->sentence.assign(subsoundlist, subsoundlist + numsubsounds);
    return FMOD_OK;
} catch (...) {
    return failure_code();
}

extern "C" FMOD_RESULT FMOD_Sound_GetMusicNumChannels(FMOD_SOUND *sound, int *numchannels) try {
    LOCKED;
    Sound *snd = sound_of(sound);
    if (!snd) return FMOD_ERR_INVALID_HANDLE;
    if (!numchannels) return FMOD_ERR_INVALID_PARAM;
    if (snd->family != Family::Module && snd->family != Family::Midi) return FMOD_ERR_UNSUPPORTED;
    *numchannels = snd->music_channels;
    return FMOD_OK;
} catch (...) {
    return failure_code();
}

extern "C" FMOD_RESULT FMOD_Sound_GetMusicChannelVolume(FMOD_SOUND *sound, int channel, float *volume) try {
    LOCKED;
    Sound *snd = sound_of(sound);
    if (!snd) return FMOD_ERR_INVALID_HANDLE;
    if (snd->family != Family::Module && snd->family != Family::Midi) return FMOD_ERR_UNSUPPORTED;
    if (!volume || channel < 0 || channel >= snd->music_channels) return FMOD_ERR_INVALID_PARAM;
    *volume = snd->music_volume[channel];
    return FMOD_OK;
} catch (...) {
    return failure_code();
}

extern "C" FMOD_RESULT FMOD_Sound_SetMusicChannelVolume(FMOD_SOUND *sound, int channel, float volume) try {
    LOCKED;
    Sound *snd = sound_of(sound);
    if (!snd) return FMOD_ERR_INVALID_HANDLE;
    if (snd->family != Family::Module && snd->family != Family::Midi) return FMOD_ERR_UNSUPPORTED;
    // NaN and infinity are refused here, since clamp would let NaN through. Finite values are
    // clamped, so 1.5 is stored as 1.0.
    if (channel < 0 || channel >= snd->music_channels || !std::isfinite(volume)) return FMOD_ERR_INVALID_PARAM;
    snd->music_volume[channel] = std::clamp(volume, 0.0f, 1.0f);
    // An open-only sound has no decoder; its volume is just stored for the getter to return.
    if (snd->decoder) snd->decoder->set_music_volume(channel, snd->music_volume[channel]);
    return FMOD_OK;
} catch (...) {
    return failure_code();
}
