/*
 * Blend lookup tables.  The 16- and 32-bit loops do their blend arithmetic
 * through these: products of a channel and an alpha, saturating sums and
 * differences, screen and multiply, grey weights, un-premultiplication and
 * signed delta rows for alpha and tint.  Every division rounds toward zero.
 */
#include "blit.h"
#include "blit_env.h"

// Fills global lookup tables so that blend loops can replace a multiply, divide or clamp with one
// indexed read. Two-operand tables are flat arrays indexed as row times stride plus column, and
// signed differences are biased to start at column 0. The 16-bit and 32-bit sets are built
// separately. ensure_blend_tables builds a set only if one marker entry lacks its final value,
// while do_tables rebuilds unconditionally for the current mode.
uint8_t FX_alpha32_table[256 * 256];
uint8_t FX_multiplyblend32_table[256 * 256];
uint8_t FX_screenblend32_table[256 * 256];
uint8_t FX_compositing32_table[256 * 256];
uint8_t FX_additiveblend32_table[512];
uint8_t FX_subtractiveblend32_table[512];
uint8_t FX_scaleR32_table[256], FX_scaleG32_table[256], FX_scaleB32_table[256];
int16_t FX_tint32_table[256 * 512];

int16_t FX_alpha16_table[256 * 128];
uint8_t FX_alpha16_tableN[256 * 64];
int8_t FX_tint16_table[256 * 128];
uint8_t FX_additiveblendRB16_table[64];
uint8_t FX_additiveblendG16_table[128];
uint8_t FX_alphaadditiveblend16_table[512];
uint8_t FX_subtractiveblendRB16_table[64];
uint8_t FX_subtractiveblendG16_table[128];
uint8_t FX_multiplyblendRB16_table[32 * 32];
uint8_t FX_multiplyblendG16_table[64 * 64];
uint8_t FX_screenblendRB16_table[32 * 32];
uint8_t FX_screenblendG16_table[64 * 64];
uint8_t FX_scaleRB16_table[65536];
uint8_t FX_scaleG16_table[65536];

static inline int sat(int i, int top) { return i <= top ? i : top; }

/* A built set has its full-weight entries; the zero-initialised one not. */
void ensure_blend_tables(int depth)
{
    // The marker is weight 255 at the largest difference: column 126 stands for +63, and 255 * 63
    // / 255 = 63.
    if (depth == 16 && FX_alpha16_table[255 * 128 + 126] != 63) build_blend_tables16();
    else if (depth == 32 && FX_alpha32_table[255 * 256 + 255] != 255) build_blend_tables32();
}

void build_blend_tables16(void)
{
    // One loop serves three table sizes, so the i < 64 and i < 128 guards keep writes inside the
    // shorter arrays.
    for (int i = 0; i < 512; ++i) {
        if (i < 64) {
            FX_additiveblendRB16_table[i] = (uint8_t)sat(i, 31);
            // The index is biased by 31: entry d + 31 - s holds d - s floored at 0, so 20 + 31 -
            // 11 = 40 gives 9.
            FX_subtractiveblendRB16_table[i] = (uint8_t)(i <= 31 ? 0 : i - 31);
        }
        if (i < 128) {
            FX_additiveblendG16_table[i] = (uint8_t)sat(i, 63);
            FX_subtractiveblendG16_table[i] = (uint8_t)(i <= 63 ? 0 : i - 63);
        }
        FX_alphaadditiveblend16_table[i] = (uint8_t)sat(i, 255);
    }
    for (int a = 0; a < 32; ++a)
        for (int b = 0; b < 32; ++b) {
            FX_multiplyblendRB16_table[a * 32 + b] = (uint8_t)(a * b / 31);
            /* divided by 32 (a shift), not by 31 */
            FX_screenblendRB16_table[a * 32 + b] = (uint8_t)(31 - (((31 - a) * (31 - b)) >> 5));
        }
    for (int a = 0; a < 64; ++a)
        for (int b = 0; b < 64; ++b) {
            FX_multiplyblendG16_table[a * 64 + b] = (uint8_t)(a * b / 63);
            // The shift by 6 divides by 64, so entry (0, 0) is 63 - (3969 >> 6) = 1.
            FX_screenblendG16_table[a * 64 + b] = (uint8_t)(63 - (((63 - a) * (63 - b)) >> 6));
        }
    for (int p = 0; p < 65536; ++p) {
        const int r8 = (p >> 11) * 8, g8 = ((p >> 5) & 63) * 4, b8 = (p & 31) * 8;
        // Each product truncates on its own: white (248, 252, 248) gives 73 + 148 + 28 = 249,
        // stored as 31 and 62.
        const int g = 76 * r8 / 255 + 150 * g8 / 255 + 29 * b8 / 255;
        FX_scaleRB16_table[p] = (uint8_t)(g >> 3);
        FX_scaleG16_table[p] = (uint8_t)(g >> 2);
    }
    for (int a = 0; a < 256; ++a)
        for (int c = 0; c < 64; ++c)
            FX_alpha16_tableN[a * 64 + c] = (uint8_t)(a * c / 255);
    for (int a = 0; a < 256; ++a) {
        for (int j = 0; j < 127; ++j) {
            // Column j stands for the difference j - 63. Division truncates toward zero, so weight
            // 100 turns +10 and -10 into 3 and -3; a right shift would give -4 for the latter.
            const int v = a * (j - 63) / 255;
            FX_alpha16_table[a * 128 + j] = (int16_t)v;
            FX_tint16_table[a * 128 + j] = (int8_t)v;
        }
        // Differences end at column 126; column 127 only pads the row to a stride of 128.
        FX_alpha16_table[a * 128 + 127] = 0;
        FX_tint16_table[a * 128 + 127] = 0;
    }
}

void build_blend_tables32(void)
{
    for (int i = 0; i < 512; ++i) {
        FX_additiveblend32_table[i] = (uint8_t)sat(i, 255);
        // Index 510 gives the largest result, 255; 511 would give 256, which no byte holds, so it
        // is set to 0.
        FX_subtractiveblend32_table[i] = (uint8_t)(i <= 255 || i == 511 ? 0 : i - 255);
        if (i < 256) {
            FX_scaleR32_table[i] = (uint8_t)(76 * i / 255);
            FX_scaleG32_table[i] = (uint8_t)(150 * i / 255);
            FX_scaleB32_table[i] = (uint8_t)(29 * i / 255);
        }
    }
    for (int a = 0; a < 256; ++a) {
        for (int b = 0; b < 256; ++b) {
            FX_alpha32_table[a * 256 + b] = (uint8_t)(a * b / 255);
            FX_multiplyblend32_table[a * 256 + b] = (uint8_t)(a * b / 255);
            FX_screenblend32_table[a * 256 + b] = (uint8_t)(255 - (255 - a) * (255 - b) / 255);
            /* [x][a] = 255 x / a when that fits a byte, else 0 */
            const int q = b ? 255 * a / b : 0;
            // Any a above b gives a quotient over 255 and so stores 0; a = 100, b = 200 stores
            // 127.
            FX_compositing32_table[a * 256 + b] = (uint8_t)(q <= 255 ? q : 0);
        }
        for (int j = 0; j < 511; ++j)
            FX_tint32_table[a * 512 + j] = (int16_t)(a * (j - 255) / 255);
        FX_tint32_table[a * 512 + 511] = 0;
    }
}

void do_tables(void)
{
    // Palette tables are rebuilt at every depth, the blend sets only at 16 or 32.
    do_palette_tables();
    if (mode.bpp == 16) build_blend_tables16();
    else if (mode.bpp == 32) build_blend_tables32();
}
