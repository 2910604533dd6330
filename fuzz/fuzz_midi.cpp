// MIDI file reader of the sound library (platform/fmodex): any input is read
// within its bounds, and a file the reader opens is one FluidSynth's player
// reads, and plays for the length the reader gives it.  The player keeps
// time a block at a time and rounds to the nearest tick: it sends an event
// (a tempo change among them) up to half a tick early or a block late, and
// stops two seconds after the last one; where a tick takes less than a
// block, a late change lets the ticks run on at the old tempo, past later
// changes, so the length is checked only where every tempo of the file
// gives a tick at least a block long.  The player runs with no SoundFont,
// so it plays nothing and renders quickly.  Inputs that are no MIDI file
// are left alone.  Started with an empty corpus folder, the target first
// writes a few MIDI files there as seeds.
#include <fluidsynth.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "fixture_midi.h"
#include "fmx_internal.h"
#include "seed_folder.h"

namespace {

constexpr int kBlock = 64;                  // frames the synthesiser renders a call
constexpr uint64_t kGrace = 88200;          // two seconds at 44100 Hz
constexpr uint64_t kLengthChecked = 220500; // lengths checked up to five seconds
constexpr int kStride = 4096;               // frames rendered a call far from the end

fluid_synth_t *synth = nullptr;

void start_synth() {
    if (synth) return;
    for (int level : {FLUID_PANIC, FLUID_ERR, FLUID_WARN, FLUID_INFO, FLUID_DBG})
        fluid_set_log_function(level, nullptr, nullptr);
    fluid_settings_t *settings = new_fluid_settings();
    fluid_settings_setnum(settings, "synth.sample-rate", 44100);
    fluid_settings_setint(settings, "synth.threadsafe-api", 0);
    fluid_settings_setstr(settings, "player.timing-source", "sample");
    fluid_settings_setint(settings, "synth.reverb.active", 0);
    fluid_settings_setint(settings, "synth.chorus.active", 0);
    synth = new_fluid_synth(settings);
    if (!synth) abort();
}

[[noreturn]] void finding(const char *what, uint64_t ours, uint64_t played) {
    fprintf(stderr, "MIDI reader finding: %s (the reader: %llu frames; the player: %llu)\n", what,
            (unsigned long long)ours, (unsigned long long)played);
    abort();
}

struct Played {
    bool read = false;    // the player took the file
    uint64_t frames = 0;  // until it stopped, in whole blocks
};

// Plays the file through FluidSynth's player until it stops or `limit`
// frames have passed, a block at a time from `near` on (and from the
// start).  A file the player reads keeps it playing past the first block
// (for two seconds after its last event); one it cannot read stops it
// there.
Played play(const uint8_t *data, size_t size, uint64_t near, uint64_t limit) {
    Played p;
    fluid_player_t *player = new_fluid_player(synth);
    if (!player || fluid_player_add_mem(player, data, size) != FLUID_OK || fluid_player_play(player) != FLUID_OK)
        abort();
    static float buf[kStride * 2];
    while (p.frames < limit) {
        int n = p.frames > 0 && p.frames + kStride < near ? kStride : kBlock;
        fluid_synth_write_float(synth, n, buf, 0, 2, buf, 1, 2);
        p.frames += (uint64_t)n;
        if (fluid_player_get_status(player) != FLUID_PLAYER_PLAYING) break;
        if (p.frames == kBlock) p.read = true;
    }
    delete_fluid_player(player);
    fluid_synth_system_reset(synth);
    return p;
}

// The tempo events of a file, or more: wherever the meta type 0x51 and the
// length 3 stand next to each other.  Gives how many, whether each of them
// (and the tempo before the first) lets a tick last a block or more, and
// the longest tick in frames.
struct Tempos {
    uint64_t count = 0;
    bool slow_ticks = true;
    double longest_tick = 0;
};

Tempos tempo_candidates(const uint8_t *data, size_t size) {
    Tempos t;
    const double division = size >= 14 ? data[12] << 8 | data[13] : 1;
    auto take = [&](double tempo) {
        double tick = tempo / division * 44100 / 1e6;
        t.slow_ticks = t.slow_ticks && tick >= kBlock;
        t.longest_tick = std::max(t.longest_tick, tick);
    };
    take(500000);
    for (size_t i = 0; i + 1 < size; ++i) {
        if (data[i] != 0x51 || data[i + 1] != 0x03) continue;
        t.count++;
        if (i + 4 < size) take(data[i + 2] << 16 | data[i + 3] << 8 | data[i + 4]);
    }
    return t;
}

std::vector<fixture_midi::Bytes> seeds() {
    using fixture_midi::Bytes;
    using fixture_midi::event;
    Bytes conductor, rich;
    event(conductor, 0, {0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20});
    event(conductor, 96, {0xFF, 0x51, 0x03, 0x0F, 0x42, 0x40});
    event(conductor, 0, {0xFF, 0x58, 0x04, 4, 2, 24, 8});
    event(conductor, 0, {0xFF, 0x2F, 0x00});
    event(rich, 0, {0xF0, 0x05, 0x7E, 0x7F, 0x09, 0x01, 0xF7});
    event(rich, 0, {0xFF, 0x03, 0x04, 'm', 'i', 'd', 'i'});
    event(rich, 0, {0xB0, 7, 100});
    event(rich, 0, {0x91, 64, 90});
    event(rich, 48, {64, 0});  // running status
    event(rich, 0, {0xE1, 0x00, 0x40});
    event(rich, 0, {0xD1, 0x30});
    event(rich, 48, {0xFF, 0x2F, 0x00});
    return {
        fixture_midi::file({fixture_midi::notes(4)}, 0),
        fixture_midi::file({conductor, fixture_midi::notes(4, false), rich}),
        fixture_midi::file({rich, rich}, 2),
        fixture_midi::file({fixture_midi::notes(2)}, 0, -1, 480),
    };
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv) {
    start_synth();
    const char *dir = kvzfuzz::empty_seed_folder(*argc, *argv);
    if (!dir) return 0;
    int n = 0;
    for (const fixture_midi::Bytes &b : seeds()) {
        std::string name = std::string(dir) + "/seed" + std::to_string(n++) + ".mid";
        FILE *f = fopen(name.c_str(), "wb");
        if (!f || fwrite(b.data(), 1, b.size(), f) != b.size()) abort();
        fclose(f);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    start_synth();
    auto bytes = std::make_shared<std::vector<uint8_t>>(data, data + size);
    fmx::Family family;
    FMOD_SOUND_TYPE type;
    bool weak;
    if (fmx::sniff(*bytes, &family, &type, &weak) != FMOD_OK || family != fmx::Family::Midi) return 0;
    fmx::Probe probe;
    std::unique_ptr<fmx::Decoder> decoder;
    if (fmx::open_decoder(family, type, bytes, &probe, &decoder, false) != FMOD_OK) return 0;
    const uint64_t ours = probe.frames;
    const Tempos tempos = tempo_candidates(data, size);
    const bool length = ours <= kLengthChecked && tempos.slow_ticks;
    const uint64_t slack =
        (uint64_t)kBlock * (4 + 2 * tempos.count) + (uint64_t)((double)(tempos.count + 1) * tempos.longest_tick);
    const uint64_t end = ours + kGrace;
    Played p = play(data, size, end > slack ? end - slack : 0, length ? end + slack + kBlock : kBlock * 2);
    if (!p.read) finding("the reader opens a file the player does not read", ours, p.frames);
    if (length) {
        int64_t off = (int64_t)p.frames - (int64_t)kGrace - (int64_t)ours;
        if (off > (int64_t)slack || -off > (int64_t)slack)
            finding("the player plays the file for another length", ours, p.frames - kGrace);
    }
    return 0;
}
