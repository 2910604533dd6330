// FLI/FLC chunk stepping and the sub-chunk decoders.
#include "flic_player.h"

#include <cstdlib>
#include <cstring>

namespace flic {

namespace {

// Little-endian reads that stop at the end of their block: a read past it
// gives 0 and clears ok, which the decoders test before they write.
struct Reader {
    // p never passes end. The decoders take a Reader by value, so each moves its own cursor.
    const uint8_t *p, *end;
    bool ok = true;

    Reader(const uint8_t *data, uint32_t size) : p(data), end(data + size) {}
    // Compares with the bytes left instead of forming p + n, which could point far outside the
    // block.
    bool Has(uint32_t n) const { return (uint32_t)(end - p) >= n; }
    uint8_t U8() {
        // ok is never set back to true, so one test after several reads covers them all.
        if (!Has(1)) return ok = false, 0;
        return *p++;
    }
    int8_t S8() { return (int8_t)U8(); }
    uint16_t U16() {
        if (!Has(2)) return ok = false, 0;
        uint16_t v = (uint16_t)kvz::read_le16(p);
        p += 2;
        return v;
    }
    // n bytes in place, or NULL.
    const uint8_t *Take(uint32_t n) {
        if (!Has(n)) return ok = false, nullptr;
        const uint8_t *at = p;
        p += n;
        return at;
    }
};

// Writes of runs that must stay inside one row of the frame.
struct Frame {
    FlicCanvas &c;
    uint8_t *Span(int64_t x, int64_t y, int64_t n) const {
        // A run may end exactly at the right edge: in a row of 320, 2 pixels at x 318 pass and 3
        // are refused. An empty run also gets a pointer, so null always means a refusal.
        if (y < 0 || y >= c.height || x < 0 || n < 0 || x + n > c.width) return nullptr;
        // Rows are pitch bytes apart, which may be more than the width.
        return c.pixels + (size_t)y * c.pitch + (size_t)x;
    }
};

Decoded Palette(Reader r, FlicCanvas &canvas, int shift) {
    uint8_t pal[768];
    // Packets change only some entries, so the current palette is the base. The separate result
    // lets Step skip the frame instead of failing.
    if (!canvas.CopyPalette(pal)) return Decoded::kPaletteUnavailable;
    int packets = r.U16();
    int index = 0;
    for (int k = 0; k < packets && r.ok; k++) {
        // The skip counts from the end of the previous packet: skip 10 and count 5 change entries
        // 10 to 14, and the next skip starts from 15.
        index += r.U8();
        int count = r.U8();
        // A byte cannot hold 256, so 0 stands for the whole palette.
        if (count == 0) count = 256;
        const uint8_t *rgb = r.Take(3 * (uint32_t)count);
        if (!rgb || index + count > 256) return Decoded::kBad;
        // A shift of 2 widens 6-bit components to 8 bits: 63 becomes 252.
        for (int i = 0; i < 3 * count; i++) pal[3 * index + i] = (uint8_t)(rgb[i] << shift);
        index += count;
    }
    if (!r.ok) return Decoded::kBad;
    canvas.SetPalette(pal);
    return Decoded::kOk;
}

// Word-oriented delta: per line a packet count, or a line skip, or the
// line's last pixel.
Decoded DeltaFlc(Reader r, FlicCanvas &canvas) {
    Frame f{canvas};
    int lines = r.U16();
    int64_t y = 0;
    // No increment here, since only words with a packet count finish a line; skips and last-pixel
    // words do not. The loop still ends, as every pass uses up two bytes or fails.
    for (int done = 0; done < lines;) {
        uint16_t w = r.U16();
        if (!r.ok) return Decoded::kBad;
        switch (w & 0xC000) {
        case 0xC000:
            // Past the bottom every later write fails; keep y from growing.
            y += 65536 - w;
            if (y > canvas.height) y = canvas.height;
            continue;
        case 0x8000: {
            // Packets write pixels in pairs and so cannot reach the last column of an odd width
            // alone. y stays put, because the packet count for this same line is still to come.
            uint8_t *px = f.Span(canvas.width - 1, y, 1);
            if (!px) return Decoded::kBad;
            *px = (uint8_t)w;
            continue;
        }
        case 0x4000:
            return Decoded::kBad;
        }
        int64_t x = 0;
        for (int packet = 0; packet < w; packet++) {
            x += r.U8();
            int c = r.S8();
            if (c > 0) {
                const uint8_t *src = r.Take(2 * (uint32_t)c);
                uint8_t *dst = f.Span(x, y, 2 * c);
                if (!src || !dst) return Decoded::kBad;
                memcpy(dst, src, 2 * (size_t)c);
                x += 2 * c;
            } else {
                // A count of zero or less repeats one pixel pair: -3 writes six pixels, and 0 uses
                // up the pair but writes nothing.
                const uint8_t *word = r.Take(2);
                uint8_t *dst = f.Span(x, y, -2 * c);
                if (!word || !dst) return Decoded::kBad;
                for (int i = 0; i < -c; i++) dst[2 * i] = word[0], dst[2 * i + 1] = word[1];
                x -= 2 * c;
            }
        }
        if (!r.ok) return Decoded::kBad;
        y++;
        done++;
    }
    return Decoded::kOk;
}

// Byte-oriented delta from a first line.
Decoded DeltaFli(Reader r, FlicCanvas &canvas) {
    Frame f{canvas};
    int64_t y = r.U16();
    int lines = r.U16();
    for (int line = 0; line < lines; line++, y++) {
        int packets = r.U8();
        int64_t x = 0;
        for (int packet = 0; packet < packets; packet++) {
            x += r.U8();
            int s = r.S8();
            // As in DeltaFlc, a positive count copies and a negative one repeats; ByteRun has the
            // signs the other way round.
            if (s > 0) {
                const uint8_t *src = r.Take((uint32_t)s);
                uint8_t *dst = f.Span(x, y, s);
                if (!src || !dst) return Decoded::kBad;
                memcpy(dst, src, (size_t)s);
                x += s;
            } else if (s < 0) {
                const uint8_t *b = r.Take(1);
                uint8_t *dst = f.Span(x, y, -s);
                if (!b || !dst) return Decoded::kBad;
                memset(dst, *b, (size_t)-s);
                x -= s;
            }
        }
        // A count read past the end comes back as 0 and writes nothing, so this test is what
        // notices the truncated data.
        if (!r.ok) return Decoded::kBad;
    }
    return Decoded::kOk;
}

// Run-length lines of exactly the frame's width.
Decoded ByteRun(Reader r, FlicCanvas &canvas) {
    Frame f{canvas};
    for (int y = 0; y < canvas.height; y++) {
        // The byte still has to be read, or it would be taken for the first run's count.
        r.U8();  // the packet count, which the width makes unneeded
        int64_t x = 0;
        while (x < canvas.width) {
            int c = r.S8();
            // A count of 0 does not move x, so without this test data that ran out would keep the
            // loop going forever.
            if (!r.ok) return Decoded::kBad;
            if (c > 0) {
                const uint8_t *b = r.Take(1);
                uint8_t *dst = f.Span(x, y, c);
                if (!b || !dst) return Decoded::kBad;
                memset(dst, *b, (size_t)c);
                x += c;
            } else if (c < 0) {
                const uint8_t *src = r.Take((uint32_t)-c);
                uint8_t *dst = f.Span(x, y, -c);
                if (!src || !dst) return Decoded::kBad;
                memcpy(dst, src, (size_t)-c);
                x -= c;
            }
        }
    }
    return Decoded::kOk;
}

Decoded Copy(Reader r, FlicCanvas &canvas) {
    for (int y = 0; y < canvas.height; y++) {
        // The source rows are packed at the frame's width, while the destination steps by pitch.
        const uint8_t *src = r.Take((uint32_t)canvas.width);
        if (!src) return Decoded::kBad;
        memcpy(canvas.pixels + (size_t)y * canvas.pitch, src, (size_t)canvas.width);
    }
    return Decoded::kOk;
}

}  // namespace

// data starts after the sub-chunk's header, which Step has already checked and removed.
Decoded DecodeFliChunk(uint16_t type, const uint8_t *data, uint32_t size, FlicCanvas &canvas) {
    Reader r(data, size);
    switch (type) {
    case kColor256: return Palette(r, canvas, 0);
    case kColor64: return Palette(r, canvas, 2);
    case kDeltaFlc: return DeltaFlc(r, canvas);
    case kDeltaFli: return DeltaFli(r, canvas);
    case kBlack: canvas.Black(); return Decoded::kOk;
    case kByteRun: return ByteRun(r, canvas);
    case kFliCopy: return Copy(r, canvas);
    // This type is passed over without touching the canvas, whereas an unknown type makes Step
    // fail.
    case kPstamp: return Decoded::kOk;
    default: return Decoded::kBad;
    }
}

// ---------------------------------------------------------------------
// The player
// ---------------------------------------------------------------------

FliPlayer::~FliPlayer() { free(buffer_); }

// The file stays the caller's, also on failure; the destructor frees only the buffer. Nothing
// seeks here, so the first Step reads on from behind the header and skips a prefix chunk it meets
// there.
bool FliPlayer::Open(FlicFile *file) {
    file_ = file;
    if (!file_->Read(header_, kHeaderSize)) return false;
    if (type() != kTypeFli && type() != kTypeFlc) return false;
    // A header without a first-frame offset gets the position just behind it, stored in the header
    // copy so that Rewind and Step can seek to it later.
    if (first_frame() == 0) {
        int64_t at = file_->Tell();
        if (at < 0 || at > 0xFFFFFFFFll) return false;
        kvz::write_le32(header_ + 80, (uint32_t)at);
    }
    buffer_ = (uint8_t *)malloc(kInitialBuffer);
    if (!buffer_) return false;
    capacity_ = kInitialBuffer;
    frame_ = 0;
    ended_ = false;
    return true;
}

bool FliPlayer::Rewind() {
    // 0 means before the first frame: the next Step raises it to 1 and decodes. The canvas keeps
    // its picture until then.
    frame_ = 0;
    ended_ = false;
    return file_->Seek(first_frame());
}

// Reads one whole chunk, header included, into the buffer.
bool FliPlayer::ReadChunk(uint32_t *size, uint16_t *type) {
    uint8_t head[kChunkHeaderSize];
    if (!file_->Read(head, kChunkHeaderSize)) return false;
    *size = kvz::read_le32(head);
    *type = (uint16_t)kvz::read_le16(head + 4);
    // The stored size includes the header, so a smaller one would make the subtractions below wrap
    // round.
    if ((*type != kChunkFrame && *type != kChunkPrefix) || *size < kChunkHeaderSize) return false;
    // A chunk longer than the rest of the file cannot be read whole; refuse
    // it before allocating for it.
    int64_t end = file_->Size(), at = file_->Tell();
    // If the size or position is unknown (negative), the test is passed over and the read itself
    // has to fail.
    if (end >= 0 && at >= 0 && (int64_t)*size - kChunkHeaderSize > end - at) return false;
    if (*size > capacity_) {
        // The result goes to a local first: when realloc fails, the old block is still valid and
        // buffer_ must go on pointing to it for the destructor.
        uint8_t *grown = (uint8_t *)realloc(buffer_, *size);
        if (!grown) return false;
        buffer_ = grown;
        capacity_ = *size;
    }
    // The header goes back in front so that offsets count from the chunk's start, as Step expects.
    memcpy(buffer_, head, kChunkHeaderSize);
    return *size == kChunkHeaderSize || file_->Read(buffer_ + kChunkHeaderSize, *size - kChunkHeaderSize);
}

StepResult FliPlayer::Step(FlicCanvas &canvas) {
    frame_++;
    // The call after the last frame only rewinds: with 10 frames, call 11 decodes nothing and
    // reports the end, and call 12 decodes frame 1.
    if (frame_ > frames()) {
        frame_ = 0;
        ended_ = true;
        return file_->Seek(first_frame()) ? StepResult::kRewound : StepResult::kFailed;
    }
    ended_ = false;
    uint32_t size;
    uint16_t type;
    do {
        if (!ReadChunk(&size, &type)) return StepResult::kFailed;
    } while (type == kChunkPrefix);

    const int subchunks = (int)kvz::read_le16(buffer_ + 6);
    position_ = kChunkHeaderSize;
    for (int k = 0; k < subchunks; k++) {
        // position_ never exceeds size, so this unsigned difference cannot wrap; the size check
        // below keeps it that way.
        if (size - position_ < kSubHeaderSize) return StepResult::kFailed;
        const uint8_t *sub = buffer_ + position_;
        uint32_t sub_size = kvz::read_le32(sub);
        uint16_t sub_type = (uint16_t)kvz::read_le16(sub + 4);
        if (sub_size < kSubHeaderSize || sub_size > size - position_) return StepResult::kFailed;
        Decoded d = DecodeFliChunk(sub_type, sub + kSubHeaderSize, sub_size - kSubHeaderSize, canvas);
        // The rest of this frame is dropped, but the whole chunk has been read, so the file
        // already stands at the next one.
        if (d == Decoded::kPaletteUnavailable) return StepResult::kSkipped;
        if (d == Decoded::kBad) return StepResult::kFailed;
        position_ += sub_size;
    }
    return StepResult::kFrame;
}

}  // namespace flic
