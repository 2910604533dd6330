// The little-endian fields every file reader and writer shares
// (kvz_little_endian.h): low byte first, the 16-bit forms reading two bytes
// only, the signed forms extending the sign of their own width, and writes
// touching only the bytes of their field.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "kvz_little_endian.h"

namespace {

TEST(LittleEndian, ReadsTakeTheLowByteFirstAndSignedFormsExtendTheirSign) {
    struct Case {
        uint8_t bytes[4];
        uint32_t u16, u32;
        int32_t s16, s32;
    };
    const Case cases[] = {
        {{0x34, 0x12, 0x78, 0x56}, 0x1234, 0x56781234u, 0x1234, 0x56781234},
        {{0xFF, 0x7F, 0xFF, 0x7F}, 0x7FFF, 0x7FFF7FFFu, 32767, 0x7FFF7FFF},
        {{0x00, 0x80, 0x00, 0x00}, 0x8000, 0x00008000u, -32768, 32768},
        {{0xFE, 0xFF, 0xFF, 0xFF}, 0xFFFE, 0xFFFFFFFEu, -2, -2},
        {{0x00, 0x00, 0x00, 0x80}, 0, 0x80000000u, 0, INT32_MIN},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(::testing::Message() << std::hex << c.u32);
        // At an odd offset too, as fields lie in the files.
        uint8_t at_odd[5] = {0xA5, c.bytes[0], c.bytes[1], c.bytes[2], c.bytes[3]};
        for (const uint8_t *p : {c.bytes, (const uint8_t *)at_odd + 1}) {
            EXPECT_EQ(kvz::read_le16(p), c.u16);
            EXPECT_EQ(kvz::read_le32(p), c.u32);
            EXPECT_EQ(kvz::read_le16s(p), c.s16);
            EXPECT_EQ(kvz::read_le32s(p), c.s32);
        }
    }
}

TEST(LittleEndian, WritesStoreTheLowBitsOfTheirWidthAndNothingBeside) {
    uint8_t b[7] = {0xA5, 0xA5, 0xA5, 0xA5, 0xA5, 0xA5, 0xA5};
    kvz::write_le16(b + 1, 0x12345678u);
    const uint8_t after16[7] = {0xA5, 0x78, 0x56, 0xA5, 0xA5, 0xA5, 0xA5};
    EXPECT_EQ(0, memcmp(b, after16, 7));
    kvz::write_le32(b + 2, 0x89ABCDEFu);
    const uint8_t after32[7] = {0xA5, 0x78, 0xEF, 0xCD, 0xAB, 0x89, 0xA5};
    EXPECT_EQ(0, memcmp(b, after32, 7));
    EXPECT_EQ(kvz::read_le32(b + 2), 0x89ABCDEFu);
    EXPECT_EQ(kvz::read_le16s(b + 4), (int16_t)0x89AB);
}

}  // namespace
