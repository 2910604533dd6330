// Little-endian words in bytes: the 16- and 32-bit fields of the files the
// modules read and write (MAP, FPG, FNT, BMP, PCX, TGA, FLI/FLC, and the
// headers the file module puts on a rewritten file).  Byte by byte, so that
// a field at any offset of a buffer is read the same on any processor.
//
// These take a pointer to bytes the caller has already checked are there;
// a reader over a bounded stream keeps its own end test.
#ifndef KVZ_LITTLE_ENDIAN_H
#define KVZ_LITTLE_ENDIAN_H

#include <stdint.h>

namespace kvz {

// Unsigned fields, widened to 32 bits.
constexpr uint32_t read_le16(const uint8_t *p) { return (uint32_t)p[0] | (uint32_t)p[1] << 8; }
constexpr uint32_t read_le32(const uint8_t *p) {
    return (uint32_t)p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16 | (uint32_t)p[3] << 24;
}

// Signed fields (two's complement), sign-extended to 32 bits.
constexpr int32_t read_le16s(const uint8_t *p) { return (int16_t)(uint16_t)read_le16(p); }
constexpr int32_t read_le32s(const uint8_t *p) { return (int32_t)read_le32(p); }

// The low 16 or 32 bits of v, low byte first.
inline void write_le16(uint8_t *p, uint32_t v) {
    p[0] = (uint8_t)v;
    p[1] = (uint8_t)(v >> 8);
}
inline void write_le32(uint8_t *p, uint32_t v) {
    p[0] = (uint8_t)v;
    p[1] = (uint8_t)(v >> 8);
    p[2] = (uint8_t)(v >> 16);
    p[3] = (uint8_t)(v >> 24);
}

}  // namespace kvz

#endif
