// Standard MIDI files built byte by byte, for the engine's and the sound
// module's tests and the MIDI fuzz target's seeds.
#ifndef FIXTURE_MIDI_H
#define FIXTURE_MIDI_H

#include <cstdint>
#include <initializer_list>
#include <vector>

namespace fixture_midi {

using Bytes = std::vector<uint8_t>;

inline void be(Bytes &b, uint32_t v, int n) {
    for (int i = n - 1; i >= 0; --i) b.push_back((uint8_t)(v >> (8 * i)));
}

// One event of a track body: its delta time as a variable-length number,
// then its bytes.
inline void event(Bytes &track, uint32_t delta, std::initializer_list<uint8_t> bytes) {
    uint32_t buf = delta & 0x7F;
    while (delta >>= 7) buf = (buf << 8) | 0x80 | (delta & 0x7F);
    for (;;) {
        track.push_back((uint8_t)buf);
        if (!(buf & 0x80)) break;
        buf >>= 8;
    }
    track.insert(track.end(), bytes);
}

// A track body at 120 bpm (its tempo event first when `tempo`; 96 ticks a
// quarter note): a piano playing middle C for `quarters` quarter notes,
// then the end of the track.
inline Bytes notes(int quarters, bool tempo = true) {
    Bytes t;
    if (tempo) event(t, 0, {0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20});  // 500000 us per quarter
    event(t, 0, {0xC0, 0x00});
    for (int q = 0; q < quarters; ++q) {
        event(t, 0, {0x90, 60, 100});
        event(t, 96, {0x80, 60, 0});
    }
    event(t, 0, {0xFF, 0x2F, 0x00});
    return t;
}

// A file of these track bodies, each in an MTrk chunk, behind a header of
// the format, the number of tracks (`count`, or the number given) and the
// division.
inline Bytes file(const std::vector<Bytes> &tracks, int format = 1, int count = -1, int division = 96) {
    Bytes b = {'M', 'T', 'h', 'd'};
    be(b, 6, 4);
    be(b, (uint32_t)format, 2);
    be(b, (uint32_t)(count < 0 ? (int)tracks.size() : count), 2);
    be(b, (uint32_t)division, 2);
    for (const Bytes &t : tracks) {
        b.insert(b.end(), {'M', 'T', 'r', 'k'});
        be(b, (uint32_t)t.size(), 4);
        b.insert(b.end(), t.begin(), t.end());
    }
    return b;
}

}  // namespace fixture_midi

#endif
