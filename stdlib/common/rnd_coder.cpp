#include "rnd_coder.h"

#include <string.h>

RndCoder rseed;

uint8_t rnd_step(RndCoder &c)
{
    uint8_t p = c.s[127];
    uint8_t q = (uint8_t)((c.s[p] + p) & 127);
    if (q == 127) q = 0;
    c.s[127] = q;
    c.s[q] = (uint8_t)(c.s[q] + p + 1);
    return c.s[q];
}

void rnd_seed(RndCoder &c, int32_t seed, const char *key)
{
    uint32_t v = (uint32_t)seed;
    for (int i = 0; i < 128; i++) c.s[i] = (uint8_t)(v >> (8 * (i & 3)));
    if (key) {
        for (int i = 0; i < 127 && key[i]; i++) c.s[i] ^= (uint8_t)key[i];
    }
    c.s[127] &= 127;
    for (int i = 0; i < 2048; i++) rnd_step(c);
}

void rnd_apply(RndCoder &c, uint8_t *data, size_t n)
{
    for (size_t i = 0; i < n; i++) data[i] ^= rnd_step(c);
}

void init_rnd_coder(int32_t seed, const char *key) { rnd_seed(rseed, seed, key); }

int rnd(void) { return rnd_step(rseed); }
