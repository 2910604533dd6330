// Audio CDs through libcdio: a real drive, or a BIN/CUE image standing for
// one.  A disc is read as 16-bit stereo frames at 44100 Hz, 588 frames to
// a sector; a decoder plays a list of its audio tracks one after another.
#include "fmx_internal.h"

#include <cdio/cdio.h>
#include <cdio/logging.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>

namespace fmx {

// Opens a disc or image once, lists its audio tracks as start sector and length, and plays chosen
// tracks as one continuous timeline. disc_open builds the shared Disc, and disc_decoder lays the
// picked tracks end to end; the decoder's read then maps a timeline frame to a list entry, to a
// sector, to bytes in its cache. The decoder holds a share of the Disc, so the libcdio handle
// closes only when the last holder lets go. Drive names found by a scan are kept for later name
// checks.
struct Disc {
    CdIo_t *cdio = nullptr;
    std::vector<DiscTrack> tracks;
    ~Disc() {
        if (cdio) cdio_destroy(cdio);
    }
};

namespace {

constexpr int kSectorBytes = 2352;
constexpr int kFramesPerSector = 588;
constexpr int kCacheSectors = 16;

void quiet_log(cdio_log_level_t, const char *) {}

// Has to run before the first libcdio call that might log, so both disc_open and disc_drive_names
// begin with it.
void quiet_cdio() {
    static bool done = false;
    if (!done) {
        cdio_log_set_handler(quiet_log);
        done = true;
    }
}

bool ends_with_cue(const std::string &n) {
    if (n.size() < 4) return false;
    std::string e = n.substr(n.size() - 4);
    for (char &c : e) c = (char)std::tolower((unsigned char)c);
    return e == ".cue";
}

struct DiscDecoder : Decoder {
    std::shared_ptr<Disc> disc;
    std::vector<int> list;           // track indexes in play order
    std::vector<uint64_t> starts;    // timeline frame where each entry starts
    uint64_t total = 0, pos = 0;
    std::vector<uint8_t> cache = std::vector<uint8_t>(kCacheSectors * kSectorBytes);
    // -1 marks the cache as empty; otherwise cache_count sectors starting here are valid.
    int32_t cache_lsn = -1;
    int cache_count = 0;

    // Finds the last start that is not after the frame. With starts 0, 1764 and 2940, frame 1763
    // gives entry 0 and frame 1764 entry 1; an empty list gives -1.
    int entry_of(uint64_t frame) const {
        auto it = std::upper_bound(starts.begin(), starts.end(), frame);
        return (int)(it - starts.begin()) - 1;
    }
    bool load(int32_t lsn, int count) {
        if (cache_lsn >= 0 && lsn >= cache_lsn && lsn < cache_lsn + cache_count) return true;
        if (cdio_read_audio_sectors(disc->cdio, cache.data(), lsn, (uint32_t)count) != DRIVER_OP_SUCCESS) {
            // A failed read may have overwritten part of the buffer, so its old sectors can no
            // longer be used.
            cache_lsn = -1;
            return false;
        }
        cache_lsn = lsn;
        cache_count = count;
        return true;
    }
    int read(float *out, int frames) override {
        int done = 0;
        while (done < frames && pos < total) {
            int e = entry_of(pos);
            const DiscTrack &t = disc->tracks[list[e]];
            uint64_t in = pos - starts[e];
            int32_t sector = t.lsn + (int32_t)(in / kFramesPerSector);
            int32_t last = t.lsn + (int32_t)t.sectors;  // one past the track
            // Keeps a read inside the track: three sectors before its end this asks for 3, not 16.
            int count = std::min<int32_t>(kCacheSectors, last - sector);
            // On a read error the frames copied so far are returned and pos stays at the first
            // missing one.
            if (!load(sector, count)) break;
            // The cache may start before the wanted sector. Frame 10000 of a track is in its
            // sector 17, 4 frames in, since 17 * 588 is 9996.
            uint64_t off = (uint64_t)(sector - cache_lsn) * kFramesPerSector + in % kFramesPerSector;
            uint64_t avail = (uint64_t)cache_count * kFramesPerSector - off;
            uint64_t left_in_track = t.frames() - in;
            int n = (int)std::min<uint64_t>({avail, left_in_track, (uint64_t)(frames - done)});
            const uint8_t *src = cache.data() + off * 4;
            for (int i = 0; i < n * 2; ++i) {
                // Bytes are joined low byte first whatever the host's order: 00 80 gives -32768,
                // which becomes -1.0.
                int16_t v = (int16_t)(src[i * 2] | src[i * 2 + 1] << 8);
                out[(size_t)done * 2 + i] = v / 32768.0f;
            }
            done += n;
            pos += (uint64_t)n;
        }
        return done;
    }
    bool seek(uint64_t frame) override {
        if (frame > total) return false;
        pos = frame;
        return true;
    }
    int channels() const override { return 2; }
    uint64_t frames() const override { return total; }
    void sentence_at(uint64_t frame, unsigned *entry, uint64_t *offset) override {
        if (list.empty()) {
            *entry = 0;
            *offset = 0;
            return;
        }
        // The position just past the end counts as the last entry, so a finished disc still
        // reports its final track.
        int e = entry_of(std::min(frame, total ? total - 1 : 0));
        *entry = (unsigned)std::max(e, 0);
        *offset = frame - starts[*entry];
    }
    size_t memory() const override { return sizeof(*this) + cache.size(); }
};

}  // namespace

std::shared_ptr<Disc> disc_open(const std::string &name, FMOD_RESULT *err) {
    quiet_cdio();
    struct stat st;
    if (stat(name.c_str(), &st) != 0) {
        *err = FMOD_ERR_FILE_NOTFOUND;
        return nullptr;
    }
    auto d = std::make_shared<Disc>();
    d->cdio = ends_with_cue(name) ? cdio_open_cue(name.c_str()) : cdio_open(name.c_str(), DRIVER_UNKNOWN);
    if (!d->cdio) {
        *err = FMOD_ERR_CDDA;
        return nullptr;
    }
    track_t first = cdio_get_first_track_num(d->cdio), n = cdio_get_num_tracks(d->cdio);
    if (n != CDIO_INVALID_TRACK && first != CDIO_INVALID_TRACK) {
        for (track_t t = first; t < first + n && d->tracks.size() < 100; ++t) {
            // Data tracks are left out, so an index into tracks can differ from the track number
            // on the disc.
            if (cdio_get_track_format(d->cdio, t) != TRACK_FORMAT_AUDIO) continue;
            lsn_t a = cdio_get_track_lsn(d->cdio, t), b = cdio_get_track_last_lsn(d->cdio, t);
            if (a == CDIO_INVALID_LSN || b == CDIO_INVALID_LSN || b < a) continue;
            d->tracks.push_back({(int32_t)a, (uint32_t)(b - a + 1)});
        }
    }
    *err = FMOD_OK;
    return d;
}

const std::vector<DiscTrack> &disc_tracks(const Disc &d) { return d.tracks; }

std::unique_ptr<Decoder> disc_decoder(std::shared_ptr<Disc> disc, std::vector<int> list) {
    auto d = std::make_unique<DiscDecoder>();
    for (int i : list) {
        // Unknown indexes are dropped and repeats are kept. Tracks of 1176 and 1764 frames played
        // as 1, 0, 1 start at 0, 1764 and 2940, with a total of 4704.
        if (i < 0 || i >= (int)disc->tracks.size()) continue;
        d->list.push_back(i);
        d->starts.push_back(d->total);
        d->total += disc->tracks[i].frames();
    }
    d->disc = std::move(disc);
    return d;
}

namespace {
std::vector<std::string> g_devices;
bool g_devices_known = false;
}  // namespace

std::vector<std::string> disc_drive_names() {
    quiet_cdio();
    std::vector<std::string> names;
    // Each call scans afresh, so the remembered list is emptied first.
    g_devices.clear();
    g_devices_known = true;
    if (const char *env = std::getenv("KVZ_FMODEX_CDROM")) {
        // A list of paths, separated as in PATH (Windows paths hold colons).
#ifdef _WIN32
        const char sep = ';';
#else
        const char sep = ':';
#endif
        std::string s = env;
        size_t a = 0;
        while (a <= s.size()) {
            size_t b = s.find(sep, a);
            if (b == std::string::npos) b = s.size();
            // Empty items, as from a doubled separator, are skipped.
            if (b > a) names.push_back(s.substr(a, b - a));
            a = b + 1;
        }
    }
    if (!std::getenv("KVZ_FMODEX_NO_DEVICES")) {
        if (char **devs = cdio_get_devices(DRIVER_DEVICE)) {
            for (char **p = devs; *p; ++p) g_devices.push_back(*p);
            cdio_free_device_list(devs);
        }
    }
    names.insert(names.end(), g_devices.begin(), g_devices.end());
    if (names.size() > 100) names.resize(100);
    return names;
}

bool disc_is_drive_name(const std::string &name) {
    if (ends_with_cue(name)) return true;
    // Without a scan the list would be empty and a real drive would not be recognised.
    if (!g_devices_known) disc_drive_names();
    return std::find(g_devices.begin(), g_devices.end(), name) != g_devices.end();
}

}  // namespace fmx
