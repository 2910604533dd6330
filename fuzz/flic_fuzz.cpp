// libFuzzer target of the FLI/FLC reader: the input is a whole file, played
// through its frames (twice, across the rewind) into a small frame.
#include <cstdint>
#include <cstring>
#include <vector>

#include "flic_player.h"

namespace {

class MemoryFile : public flic::FlicFile {
  public:
    MemoryFile(const uint8_t *data, size_t size) : data_(data), size_(size) {}
    bool Read(void *buffer, uint32_t bytes) override {
        if (pos_ > size_ || size_ - pos_ < bytes) return false;
        memcpy(buffer, data_ + pos_, bytes);
        pos_ += bytes;
        return true;
    }
    bool Seek(uint32_t position) override {
        pos_ = position;
        return true;
    }
    int64_t Tell() override { return (int64_t)pos_; }
    int64_t Size() override { return (int64_t)size_; }

  private:
    const uint8_t *data_;
    size_t size_, pos_ = 0;
};

class Canvas : public flic::FlicCanvas {
  public:
    std::vector<uint8_t> frame;
    uint8_t palette[768] = {};
    Canvas(int w, int h) : frame((size_t)w * h) {
        pixels = frame.data(), width = w, height = h, pitch = w;
    }
    bool CopyPalette(uint8_t p[768]) override { return memcpy(p, palette, 768), true; }
    bool SetPalette(const uint8_t p[768]) override { return memcpy(palette, p, 768), true; }
    void Black() override { memset(frame.data(), 0, frame.size()); }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    MemoryFile file(data, size);
    flic::FliPlayer player;
    if (!player.Open(&file)) return 0;
    // The module refuses animations larger than the screen; keep frames small.
    if (player.width() == 0 || player.height() == 0 || player.width() > 320 || player.height() > 200) return 0;
    Canvas canvas(player.width(), player.height());
    for (int step = 0; step < 2 * (player.frames() + 1) && step < 64; step++)
        if (player.Step(canvas) == flic::StepResult::kFailed) break;
    return 0;
}
