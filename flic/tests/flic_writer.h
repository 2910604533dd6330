// Writes FLI and FLC files for the tests: the 128-byte header, frame and
// prefix chunks, and the sub-chunks of every type the player reads.
#ifndef KVZ_FLIC_WRITER_H
#define KVZ_FLIC_WRITER_H

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

using Bytes = std::vector<uint8_t>;

inline void Put16(Bytes &b, uint32_t v) {
    b.push_back((uint8_t)v);
    b.push_back((uint8_t)(v >> 8));
}
inline void Put32(Bytes &b, uint32_t v) {
    Put16(b, v & 0xFFFF);
    Put16(b, v >> 16);
}
inline void Set16(Bytes &b, size_t at, uint32_t v) {
    b[at] = (uint8_t)v;
    b[at + 1] = (uint8_t)(v >> 8);
}
inline void Set32(Bytes &b, size_t at, uint32_t v) {
    Set16(b, at, v & 0xFFFF);
    Set16(b, at + 2, v >> 16);
}

struct Sub {
    uint16_t type;
    Bytes data;
};

// A sub-chunk as it stands in a frame: size, type, data.
inline Bytes SubBytes(const Sub &s) {
    Bytes b;
    Put32(b, (uint32_t)(s.data.size() + 6));
    Put16(b, s.type);
    b.insert(b.end(), s.data.begin(), s.data.end());
    return b;
}

struct FlicWriter {
    Bytes bytes;
    int frames = 0;

    // FLI files leave the first-frame offset 0; FLC files carry it (128
    // unless MarkFirstFrame moves it).
    FlicWriter(uint16_t type, int width, int height) : bytes(128, 0) {
        Set16(bytes, 4, type);
        Set16(bytes, 8, (uint32_t)width);
        Set16(bytes, 10, (uint32_t)height);
        Set16(bytes, 12, 8);
        if (type == 0xAF12) Set32(bytes, 80, 128);
    }
    // A chunk of type with these sub-chunks (count as written, unless given).
    FlicWriter &Chunk(uint16_t type, const std::vector<Sub> &subs, int count = -1) {
        Bytes body;
        for (const Sub &s : subs) {
            Bytes sb = SubBytes(s);
            body.insert(body.end(), sb.begin(), sb.end());
        }
        return Raw(type, body, count < 0 ? (int)subs.size() : count);
    }
    FlicWriter &Frame(const std::vector<Sub> &subs) {
        frames++;
        return Chunk(0xF1FA, subs);
    }
    FlicWriter &Prefix() { return Chunk(0xF100, {{3, Bytes(10, 0x42)}}); }
    // The first-frame offset names the next chunk written.
    FlicWriter &MarkFirstFrame() {
        Set32(bytes, 80, (uint32_t)bytes.size());
        return *this;
    }
    // A chunk with a body given byte for byte.
    FlicWriter &Raw(uint16_t type, const Bytes &body, int count, int64_t size = -1) {
        Put32(bytes, size < 0 ? (uint32_t)(body.size() + 16) : (uint32_t)size);
        Put16(bytes, type);
        Put16(bytes, (uint32_t)count);
        bytes.insert(bytes.end(), 8, 0);
        bytes.insert(bytes.end(), body.begin(), body.end());
        return *this;
    }
    Bytes Finish(int header_frames = -1) {
        Set32(bytes, 0, (uint32_t)bytes.size());
        Set16(bytes, 6, (uint32_t)(header_frames < 0 ? frames : header_frames));
        return bytes;
    }
};

// ---------------------------------------------------------------------
// Sub-chunk encoders
// ---------------------------------------------------------------------

struct PalettePacket {
    int skip;
    std::vector<uint8_t> rgb;  // 3 bytes an entry; 768 bytes are written with count 0
};

inline Sub ColorChunk(uint16_t type, const std::vector<PalettePacket> &packets) {
    Sub s{type, {}};
    Put16(s.data, (uint32_t)packets.size());
    for (const PalettePacket &p : packets) {
        s.data.push_back((uint8_t)p.skip);
        s.data.push_back((uint8_t)(p.rgb.size() / 3));  // 256 entries wrap to 0
        s.data.insert(s.data.end(), p.rgb.begin(), p.rgb.end());
    }
    return s;
}

// BYTE_RUN lines: runs of equal bytes as repeats, the rest as copies; the
// packet-count byte of each line is written as given (the player skips it).
inline Sub ByteRunChunk(const Bytes &pixels, int width, int height, uint8_t count_byte = 0) {
    Sub s{15, {}};
    for (int y = 0; y < height; y++) {
        s.data.push_back(count_byte);
        const uint8_t *row = &pixels[(size_t)y * width];
        int x = 0;
        while (x < width) {
            int run = 1;
            while (x + run < width && run < 127 && row[x + run] == row[x]) run++;
            if (run >= 3) {
                s.data.push_back((uint8_t)run);
                s.data.push_back(row[x]);
                x += run;
                continue;
            }
            int lit = 0;
            while (x + lit < width && lit < 128 &&
                   !(x + lit + 2 < width && row[x + lit] == row[x + lit + 1] && row[x + lit] == row[x + lit + 2]))
                lit++;
            s.data.push_back((uint8_t)(int8_t)-lit);
            s.data.insert(s.data.end(), row + x, row + x + lit);
            x += lit;
        }
    }
    return s;
}

inline Sub CopyChunk(const Bytes &pixels) { return Sub{16, pixels}; }

inline void WriteFile(const std::string &path, const Bytes &bytes) {
    FILE *f = fopen(path.c_str(), "wb");
    if (!f) return;
    fwrite(bytes.data(), 1, bytes.size(), f);
    fclose(f);
}

#endif
