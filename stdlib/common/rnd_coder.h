// Byte generator shared by the file, memory and sorting modules.
//
// A 128-byte state: bytes 0..126 are the table, byte 127 the current
// position.  Each module that compiles rnd_coder.cpp gets its own copy of
// the module state `rseed` (the symbols are hidden, so the copies never
// meet).  XOR-ing data with the stream twice, seeded the same way, gives the
// data back; nothing treats this as a cipher.
#ifndef KVZ_RND_CODER_H
#define KVZ_RND_CODER_H

#include <stddef.h>
#include <stdint.h>

struct RndCoder {
    uint8_t s[128];
};

// The module's own state, zero when the module is loaded.
extern RndCoder rseed;

// Seeds `c`: the 32-bit seed repeated in little-endian order, the key's
// bytes (up to its terminator, at most 127) XOR-ed into the front, the
// position reduced to 0..127, then 2048 steps discarded.  key may be NULL.
void rnd_seed(RndCoder &c, int32_t seed, const char *key);
// One step; the new byte.
uint8_t rnd_step(RndCoder &c);
// XORs every byte of data, first to last, with the next step.
void rnd_apply(RndCoder &c, uint8_t *data, size_t n);

// The same on the module state.
void init_rnd_coder(int32_t seed, const char *key);
int rnd(void);

#endif
