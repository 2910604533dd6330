// FLI/FLC playback without the host: the header, the chunk stepping and the
// sub-chunk decoders.  The file comes through FlicFile, the frame pixels and
// the palette through FlicCanvas, so the module, the tests and the fuzz
// target drive the same code.
//
// A flic file is outside input.  Every run, packet, sub-chunk and chunk is
// checked against the frame, the chunk and the file before it is used; a
// file that fails a check fails the step, which closes the animation.
#ifndef KVZ_FLIC_PLAYER_H
#define KVZ_FLIC_PLAYER_H

#include <cstddef>
#include <cstdint>

#include "kvz_little_endian.h"

namespace flic {

constexpr uint16_t kTypeFli = 0xAF11;
constexpr uint16_t kTypeFlc = 0xAF12;
constexpr uint16_t kChunkFrame = 0xF1FA;
constexpr uint16_t kChunkPrefix = 0xF100;
constexpr int kHeaderSize = 128;
constexpr int kChunkHeaderSize = 16;
constexpr int kSubHeaderSize = 6;
constexpr uint32_t kInitialBuffer = 8192;

// Sub-chunk types.
enum : uint16_t {
    kColor256 = 4,
    kDeltaFlc = 7,
    kColor64 = 11,
    kDeltaFli = 12,
    kBlack = 13,
    kByteRun = 15,
    kFliCopy = 16,
    kPstamp = 18,
};

// The open file: reads of whole blocks, absolute seeks, the position.
class FlicFile {
  public:
    virtual ~FlicFile() = default;
    virtual bool Read(void *buffer, uint32_t bytes) = 0;
    virtual bool Seek(uint32_t position) = 0;
    virtual int64_t Tell() = 0;
    virtual int64_t Size() = 0;  // -1 when unknown
};

// Where frames go: an 8-bit pixel block and the palette.
class FlicCanvas {
  public:
    virtual ~FlicCanvas() = default;
    uint8_t *pixels = nullptr;
    int width = 0, height = 0, pitch = 0;
    virtual bool CopyPalette(uint8_t palette[768]) = 0;
    virtual bool SetPalette(const uint8_t palette[768]) = 0;
    virtual void Black() = 0;
};

enum class Decoded {
    kOk,
    kPaletteUnavailable,  // copy_palette failed: the frame's other sub-chunks are skipped
    kBad,                 // the data failed a check or the type is unknown
};

// One sub-chunk's data (behind its 6-byte header) into the canvas.
Decoded DecodeFliChunk(uint16_t type, const uint8_t *data, uint32_t size, FlicCanvas &canvas);

enum class StepResult {
    kFrame,    // a frame was decoded
    kRewound,  // the step after the last frame: back at the first, ended
    kSkipped,  // the palette could not be read: the frame was left partly decoded
    kFailed,   // a read, an allocation or the data failed: close the player
};

class FliPlayer {
  public:
    FliPlayer() = default;
    ~FliPlayer();
    FliPlayer(const FliPlayer &) = delete;
    FliPlayer &operator=(const FliPlayer &) = delete;

    // Reads and checks the header and sets up the frame buffer; false when
    // the header cannot be read, is of another type or memory runs out.
    bool Open(FlicFile *file);
    StepResult Step(FlicCanvas &canvas);
    // Back to the state right after opening; false when the file cannot
    // be positioned at the first frame.
    bool Rewind();

    uint16_t type() const { return (uint16_t)kvz::read_le16(header_ + 4); }
    int frames() const { return (int)kvz::read_le16(header_ + 6); }
    int width() const { return (int)kvz::read_le16(header_ + 8); }
    int height() const { return (int)kvz::read_le16(header_ + 10); }
    uint32_t first_frame() const { return kvz::read_le32(header_ + 80); }
    int frame_number() const { return frame_; }
    bool ended() const { return ended_; }
    uint32_t buffer_capacity() const { return capacity_; }

  private:
    bool ReadChunk(uint32_t *size, uint16_t *type);

    uint8_t header_[kHeaderSize] = {};
    FlicFile *file_ = nullptr;
    uint8_t *buffer_ = nullptr;
    uint32_t capacity_ = 0;
    uint32_t position_ = 0;  // the current sub-chunk in the buffer
    int frame_ = 0;
    bool ended_ = false;
};

}  // namespace flic

#endif
