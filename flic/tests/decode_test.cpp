// The player and its decoders on memory files and a guarded canvas: every
// chunk type, the stepping, and files that lie about their sizes.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <random>

#include "flic_player.h"
#include "flic_writer.h"

namespace {

// A frame with guard bytes round it and a palette with the same: a
// decoder that writes outside the frame or the 768 bytes shows up in them.
class GuardedCanvas : public flic::FlicCanvas {
  public:
    static constexpr int kGuard = 64;
    static constexpr uint8_t kMark = 0xA5;
    Bytes block, pal;
    bool palette_ok = true;
    int palette_sets = 0, blacks = 0;

    GuardedCanvas(int w, int h) {
        // Each row is followed by 128 bytes that belong to no row, so a write that runs off either
        // end of a line hits marked bytes instead of the next line's pixels.
        width = w, height = h, pitch = w + 2 * kGuard;
        // One spare row lies above the frame and one below, plus 64 bytes at each end. For a 4x4
        // canvas the pitch is 132, the block 132 * 6 + 128 = 920 bytes, and the first pixel sits
        // at 132 + 64 = 196.
        block.assign((size_t)pitch * (h + 2) + 2 * kGuard, kMark);
        // This pointer goes into block's own storage, so block must not be resized after this, and
        // a copied canvas would still point at the pixels of the one it was copied from.
        pixels = &block[(size_t)pitch + kGuard];
        for (int y = 0; y < h; y++) memset(pixels + (size_t)y * pitch, 0, (size_t)w);
        pal.assign(768 + 2 * kGuard, kMark);
        // Entry n starts as the triple n, n, n, so a test can tell an untouched entry by its
        // value: byte 36 is entry 12 and reads 12.
        for (int i = 0; i < 768; i++) pal[kGuard + i] = (uint8_t)(i / 3);
    }
    uint8_t at(int x, int y) const { return pixels[(size_t)y * pitch + x]; }
    Bytes Frame() const {
        Bytes f;
        for (int y = 0; y < height; y++) f.insert(f.end(), pixels + (size_t)y * pitch, pixels + (size_t)y * pitch + width);
        return f;
    }
    const uint8_t *Palette() const { return &pal[kGuard]; }
    bool GuardsIntact() const {
        for (size_t i = 0; i < block.size(); i++) {
            const uint8_t *p = &block[i];
            // The upper bound stops at the last pixel of the last row, not at the end of its
            // pitch. The column test needs p at or behind pixels, since a negative difference
            // would turn into a huge unsigned one; the first condition sees to that.
            bool inside = p >= pixels && p < pixels + (size_t)(height - 1) * pitch + width &&
                          (size_t)(p - pixels) % pitch < (size_t)width;
            if (!inside && *p != kMark) return false;
        }
        // The 768 palette bytes lie between two guards, at 0 to 63 and at 832 to 895, and one pass
        // checks both.
        for (int i = 0; i < kGuard; i++)
            if (pal[i] != kMark || pal[kGuard + 768 + i] != kMark) return false;
        return true;
    }
    bool CopyPalette(uint8_t palette[768]) override {
        if (!palette_ok) return false;
        memcpy(palette, Palette(), 768);
        return true;
    }
    bool SetPalette(const uint8_t palette[768]) override {
        memcpy(&pal[kGuard], palette, 768);
        // Counted so that a test can show that a failed decode never got as far as setting the
        // palette.
        palette_sets++;
        return true;
    }
    void Black() override {
        blacks++;
        // Clears row by row over the width only; one memset over the whole height would wipe the
        // marks between the rows and make GuardsIntact fail.
        for (int y = 0; y < height; y++) memset(pixels + (size_t)y * pitch, 0, (size_t)width);
    }
};

// A file held in memory. FliPlayer is handed a pointer to it, so it must stay alive and in place
// as long as the player uses it.
class MemoryFile : public flic::FlicFile {
  public:
    Bytes data;
    size_t pos = 0;
    explicit MemoryFile(Bytes b) : data(std::move(b)) {}
    bool Read(void *buffer, uint32_t bytes) override {
        // A read gives the whole block or nothing, and a refused one leaves the position alone.
        // The position is compared first because Seek may have put it behind the end, where the
        // subtraction would wrap to a large number.
        if (pos > data.size() || data.size() - pos < bytes) return false;
        memcpy(buffer, data.data() + pos, bytes);
        pos += bytes;
        return true;
    }
    bool Seek(uint32_t position) override {
        // Any position is taken, even one behind the end; it shows up as a failure at the next
        // Read that asks for data.
        pos = position;
        return true;
    }
    int64_t Tell() override { return (int64_t)pos; }
    int64_t Size() override { return (int64_t)data.size(); }
};

flic::Decoded Decode(const Sub &s, GuardedCanvas &c) {
    // The size handed over is that of the data alone, without the 6-byte sub-chunk header, which
    // these direct tests never build.
    return flic::DecodeFliChunk(s.type, s.data.data(), (uint32_t)s.data.size(), c);
}

Bytes Pattern(int w, int h, int seed) {
    Bytes p((size_t)w * h);
    // Values wrap at 256. The seed shifts the whole picture by 31 per step and each row adds 3, so
    // neighbouring frames, or rows drawn in the wrong place, do not compare equal.
    for (int i = 0; i < w * h; i++) p[i] = (uint8_t)(i * 7 + seed * 31 + (i / w) * 3);
    return p;
}

}  // namespace

// ---------------------------------------------------------------------
// Sub-chunk decoders
// ---------------------------------------------------------------------

TEST(FlicDecode, PalettePacketsSkipAndScale) {
    GuardedCanvas c(4, 4);
    // COLOR_256: entries 10, 11 and 17.
    Sub s256 = ColorChunk(flic::kColor256, {{10, {1, 2, 3, 4, 5, 6}}, {5, {200, 201, 202}}});
    // A skip counts from the entry behind the previous packet: the first packet fills 10 and 11
    // and leaves the index at 12, and 12 + 5 = 17 puts the second at byte 51.
    ASSERT_EQ(Decode(s256, c), flic::Decoded::kOk);
    const uint8_t *p = c.Palette();
    EXPECT_EQ(Bytes(p + 30, p + 36), (Bytes{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(Bytes(p + 51, p + 54), (Bytes{200, 201, 202}));
    EXPECT_EQ(p[36], 12);  // entry 12 kept
    // Entry 16 is the last one skipped, so it must still hold its starting value.
    EXPECT_EQ(p[48], 16);
    // COLOR_64 with skip 0 and count 0: all 256 entries, times 4 in 8 bits.
    Bytes all(768);
    // The values run to 66, past the 6-bit range, to pin down what scaling does there: 63 becomes
    // 252, while 64 * 4 = 256 wraps to 0 and 66 gives 8. The result is cut to a byte, not clamped.
    for (int i = 0; i < 768; i++) all[i] = (uint8_t)(i % 67);
    ASSERT_EQ(Decode(ColorChunk(flic::kColor64, {{0, all}}), c), flic::Decoded::kOk);
    for (int i = 0; i < 768; i++) ASSERT_EQ(c.Palette()[i], (uint8_t)((i % 67) * 4)) << i;
    EXPECT_TRUE(c.GuardsIntact());
    // Without a palette to copy the decoder reports it and sets nothing.
    c.palette_ok = false;
    int sets = c.palette_sets;
    EXPECT_EQ(Decode(s256, c), flic::Decoded::kPaletteUnavailable);
    EXPECT_EQ(c.palette_sets, sets);
}

TEST(FlicDecode, DeltaFlcSkipsLinesSetsLastPixelsAndRepeatsWords) {
    GuardedCanvas c(8, 5);
    Sub s{flic::kDeltaFlc, {}};
    // Only lines that carry a packet count are counted here, which are 1, 2 and 4. The skip words
    // and the last-pixel word do not use up any of the three.
    Put16(s.data, 3);       // three lines change
    // With both top bits set the word is a negative line skip: 0xFFFF is -1, one line down.
    Put16(s.data, 0xFFFF);  // skip one line
    Put16(s.data, 0x8077);  // last pixel of line 1 = 0x77; not a line
    Put16(s.data, 2);       // line 1: two packets
    s.data.insert(s.data.end(), {1, 1, 0xA0, 0xA1});     // skip 1, copy one word
    // The column goes on from where the first packet stopped: skip 1 and two bytes lead to x 3,
    // and skipping 2 more puts this word at x 5 and 6. A negative count repeats, here -1 for once.
    s.data.insert(s.data.end(), {2, 0xFF, 0xC0, 0xC1});  // skip 2, the word once
    // A line with no packets still counts as one of the three and still moves the decoder down a
    // line.
    Put16(s.data, 0);       // line 2: no packets
    Put16(s.data, 0xFFFF);  // skip line 3
    Put16(s.data, 1);       // line 4
    // 0xFE is -2, and the count is in words, so four bytes are written, x 2 to 5.
    s.data.insert(s.data.end(), {2, 0xFE, 0x11, 0x22});  // the word twice from x 2
    ASSERT_EQ(Decode(s, c), flic::Decoded::kOk);
    Bytes want(40, 0);
    want[8 + 1] = 0xA0, want[8 + 2] = 0xA1, want[8 + 5] = 0xC0, want[8 + 6] = 0xC1, want[8 + 7] = 0x77;
    want[32 + 2] = want[32 + 4] = 0x11, want[32 + 3] = want[32 + 5] = 0x22;
    EXPECT_EQ(c.Frame(), want);
    EXPECT_TRUE(c.GuardsIntact());
}

TEST(FlicDecode, DeltaFliAndByteRunAndCopyAndBlack) {
    GuardedCanvas c(6, 5);
    Sub fli{flic::kDeltaFli, {}};
    Put16(fli.data, 3);  // first line
    Put16(fli.data, 2);  // lines
    // The line opens with its packet count, then come pairs of skip and size. Here sizes count
    // bytes: 0xFD is -3, which fills x 3 to 5 and ends exactly on the width of 6.
    fli.data.insert(fli.data.end(), {2, 0, 2, 9, 8, 1, 0xFD, 5});  // copy 9 8; skip 1, repeat 5 three times
    // The empty packet's skip still counts, which is why the 7 lands at x 4 although its own skip
    // is 0.
    fli.data.insert(fli.data.end(), {2, 4, 0, 0, 1, 7});            // size 0 writes nothing; then 7 at x 4
    ASSERT_EQ(Decode(fli, c), flic::Decoded::kOk);
    Bytes want(30, 0);
    want[18 + 0] = 9, want[18 + 1] = 8, want[18 + 3] = want[18 + 4] = want[18 + 5] = 5;
    want[24 + 4] = 7;
    EXPECT_EQ(c.Frame(), want);

    // BYTE_RUN with wrong packet-count bytes still ends each line on the width.
    Bytes pic = Pattern(6, 5, 3);
    for (int x = 0; x < 6; x++) pic[6 + x] = 42;  // one run
    ASSERT_EQ(Decode(ByteRunChunk(pic, 6, 5, 99), c), flic::Decoded::kOk);
    EXPECT_EQ(c.Frame(), pic);
    // A count of 0 is consumed and writes nothing.
    Sub zeros{flic::kByteRun, {}};
    // The first byte of each line is the packet count, which the decoder does not rely on. Only
    // the pair 6, y paints anything; in this chunk type a positive count is a run, the reverse of
    // DELTA_FLI.
    for (int y = 0; y < 5; y++) zeros.data.insert(zeros.data.end(), {0, 0, 0, 6, (uint8_t)y});
    ASSERT_EQ(Decode(zeros, c), flic::Decoded::kOk);
    for (int y = 0; y < 5; y++)
        for (int x = 0; x < 6; x++) EXPECT_EQ(c.at(x, y), y);

    Bytes pic2 = Pattern(6, 5, 9);
    ASSERT_EQ(Decode(CopyChunk(pic2), c), flic::Decoded::kOk);
    EXPECT_EQ(c.Frame(), pic2);
    // The picture from the copy has to survive this: the stamp's bytes are accepted and none of
    // them reach the frame.
    ASSERT_EQ(Decode(Sub{flic::kPstamp, Bytes(20, 0x33)}, c), flic::Decoded::kOk);
    EXPECT_EQ(c.Frame(), pic2);
    ASSERT_EQ(Decode(Sub{flic::kBlack, {}}, c), flic::Decoded::kOk);
    EXPECT_EQ(c.Frame(), Bytes(30, 0));
    // 14 lies between two known types, so a decoder that tested for a range instead of the exact
    // values would let it through.
    EXPECT_EQ(Decode(Sub{14, {}}, c), flic::Decoded::kBad);
    EXPECT_TRUE(c.GuardsIntact());
}

TEST(FlicDecode, RefusesDataThatLeavesTheFrameOrRunsShort) {
    // Builds a DELTA_FLC body from 16-bit words, the line count first, followed by raw packet
    // bytes that need not come in whole words.
    auto delta_flc = [](std::vector<uint16_t> words, Bytes tail = {}) {
        Sub s{flic::kDeltaFlc, {}};
        for (uint16_t w : words) Put16(s.data, w);
        s.data.insert(s.data.end(), tail.begin(), tail.end());
        return s;
    };
    auto delta_fli = [](uint16_t first, uint16_t lines, Bytes body) {
        Sub s{flic::kDeltaFli, {}};
        Put16(s.data, first);
        Put16(s.data, lines);
        s.data.insert(s.data.end(), body.begin(), body.end());
        return s;
    };
    Bytes row_of_runs;  // BYTE_RUN: a run of 5 on a 4-wide line
    for (int y = 0; y < 3; y++) row_of_runs.insert(row_of_runs.end(), {0, 5, 1});
    struct Case {
        const char *what;
        Sub sub;
    } cases[] = {
        {"palette past entry 255", ColorChunk(flic::kColor256, {{255, {1, 2, 3, 4, 5, 6}}})},
        {"palette skip past the end", ColorChunk(flic::kColor256, {{200, Bytes(3 * 50)}, {10, {1, 2, 3}}})},
        {"palette short of its triples", Sub{flic::kColor256, {1, 0, 0, 4, 1, 2, 3}}},
        {"palette without a count", Sub{flic::kColor64, {1}}},
        {"flc undefined word", delta_flc({1, 0x4001})},
        {"flc last pixel below the frame", delta_flc({1, 0xFFFD, 0x8001})},
        {"flc copy past the line", delta_flc({1, 1}, {3, 1, 7, 7})},
        {"flc repeat past the line", delta_flc({1, 1}, {0, 0xFD, 7, 7})},
        {"flc column skip past the line", delta_flc({1, 1}, {200, 1, 7, 7})},
        {"flc packet below the frame", delta_flc({1, 0xC000, 1}, {0, 1, 7, 7})},
        {"flc many skips then a packet", delta_flc({1, 0xC000, 0xC000, 0xC000, 0xC000, 0xC000, 1}, {0, 1, 7, 7})},
        {"flc short of its lines", delta_flc({3, 0})},
        {"flc short of a packet", delta_flc({1, 1}, {0, 2, 7})},
        {"fli copy past the line", delta_fli(0, 1, {1, 2, 3, 1, 2, 3})},
        {"fli repeat past the line", delta_fli(0, 1, {1, 2, 0xFD, 9})},
        {"fli first line below the frame", delta_fli(3, 1, {1, 0, 1, 9})},
        {"fli lines run below the frame", delta_fli(1, 3, {0, 0, 1, 0, 1, 9})},
        {"fli short of its data", delta_fli(0, 2, {1, 0, 2, 9})},
        {"byte run past the line", Sub{flic::kByteRun, row_of_runs}},
        {"byte run copy past the line", Sub{flic::kByteRun, {0, 0xFB, 1, 2, 3, 4, 5}}},
        {"byte run short of lines", Sub{flic::kByteRun, {0, 4, 1}}},
        {"copy short of the frame", Sub{flic::kFliCopy, Bytes(11, 1)}},
    };
    for (const Case &c : cases) {
        // A fresh canvas for each case keeps damage from one out of the next. What a refused chunk
        // leaves inside the frame is not checked, only that nothing around it was touched.
        GuardedCanvas canvas(4, 3);
        EXPECT_EQ(Decode(c.sub, canvas), flic::Decoded::kBad) << c.what;
        EXPECT_TRUE(canvas.GuardsIntact()) << c.what;
    }
}

TEST(FlicDecode, RandomBytesNeverWriteOutsideTheFrame) {
    // The fixed seed gives the same number sequence on every run, so a failure comes back at the
    // same k; k % 8 then tells which type was being decoded.
    std::mt19937 rng(7);
    const uint16_t types[] = {4, 7, 11, 12, 13, 15, 16, 18};
    for (int k = 0; k < 4000; k++) {
        GuardedCanvas c(1 + (int)(rng() % 24), 1 + (int)(rng() % 12));
        Bytes data(rng() % 96);
        // Three bytes in four are 0 to 7. Small counts and skips pass the first checks more often,
        // so the decoders get further into the data than they would on evenly spread bytes.
        for (uint8_t &b : data) b = (uint8_t)(rng() % 4 ? rng() % 8 : rng());
        // The result is ignored, because random data may well be valid; only the guards decide.
        Decode(Sub{types[k % 8], data}, c);
        ASSERT_TRUE(c.GuardsIntact()) << k;
    }
}

// ---------------------------------------------------------------------
// Stepping through files
// ---------------------------------------------------------------------

namespace {

// The order of the members matters: they are destroyed in reverse, so the player goes before the
// file it points to. Open runs in the constructor's body, when all of them exist.
struct Played {
    MemoryFile file;
    flic::FliPlayer player;
    GuardedCanvas canvas;
    bool opened;
    Played(Bytes b, int w, int h) : file(std::move(b)), canvas(w, h) { opened = player.Open(&file); }
};

}  // namespace

TEST(FlicPlayer, FliReadsFramesFromByte128AndRewindsAfterTheLast) {
    FlicWriter w(flic::kTypeFli, 5, 4);
    for (int f = 0; f < 3; f++) w.Frame({CopyChunk(Pattern(5, 4, f))});
    Played p(w.Finish(), 5, 4);
    ASSERT_TRUE(p.opened);
    EXPECT_EQ(p.player.first_frame(), 128u);
    EXPECT_EQ(p.player.frames(), 3);
    // The second round runs on the same player without reopening, which shows that the step after
    // the last frame really put it back at the start.
    for (int round = 0; round < 2; round++) {
        for (int f = 0; f < 3; f++) {
            ASSERT_EQ(p.player.Step(p.canvas), flic::StepResult::kFrame);
            EXPECT_EQ(p.canvas.Frame(), Pattern(5, 4, f));
            // This holds after the third frame too: the end is reported by a step of its own,
            // which draws nothing new, and not along with the last frame.
            EXPECT_FALSE(p.player.ended());
            EXPECT_EQ(p.player.frame_number(), f + 1);
        }
        EXPECT_EQ(p.player.Step(p.canvas), flic::StepResult::kRewound);
        EXPECT_TRUE(p.player.ended());
        EXPECT_EQ(p.player.frame_number(), 0);
    }
    // Rewind in the middle.
    p.player.Step(p.canvas);
    p.player.Step(p.canvas);
    // Two frames of the third round have been played, so without the rewind the next step would
    // show pattern 2 instead of 0.
    p.player.Rewind();
    ASSERT_EQ(p.player.Step(p.canvas), flic::StepResult::kFrame);
    EXPECT_EQ(p.canvas.Frame(), Pattern(5, 4, 0));
}

TEST(FlicPlayer, FlcSkipsPrefixChunksAndRewindsToItsOffset) {
    // The prefix chunk at byte 128 is read and skipped on the first pass;
    // the first-frame offset points past it, where the rewind goes.
    FlicWriter w(flic::kTypeFlc, 4, 4);
    w.Prefix().MarkFirstFrame().Frame({CopyChunk(Pattern(4, 4, 1))});
    // Two prefix chunks in a row must be passed over within one Step, which returns only when it
    // has decoded the frame behind them.
    w.Prefix().Prefix().Frame({CopyChunk(Pattern(4, 4, 2))});
    Bytes file = w.Finish();
    Played p(file, 4, 4);
    ASSERT_TRUE(p.opened);
    // The prefix chunk takes up 32 bytes behind the 128-byte header, so the marked frame starts at
    // 160.
    EXPECT_EQ(p.player.first_frame(), 128u + 16 + 16);
    for (int round = 0; round < 2; round++) {
        ASSERT_EQ(p.player.Step(p.canvas), flic::StepResult::kFrame);
        EXPECT_EQ(p.canvas.Frame(), Pattern(4, 4, 1));
        ASSERT_EQ(p.player.Step(p.canvas), flic::StepResult::kFrame);
        EXPECT_EQ(p.canvas.Frame(), Pattern(4, 4, 2));
        ASSERT_EQ(p.player.Step(p.canvas), flic::StepResult::kRewound);
        // The rewinding step has already moved the file, so the second round starts at byte 160
        // and does not meet the first prefix chunk again.
        EXPECT_EQ(p.file.pos, p.player.first_frame());
    }
}

TEST(FlicPlayer, BufferGrowsToTheLargestChunk) {
    FlicWriter w(flic::kTypeFli, 100, 100);
    w.Frame({CopyChunk(Pattern(100, 100, 0))}).Frame({Sub{flic::kBlack, {}}});
    Played p(w.Finish(), 100, 100);
    ASSERT_TRUE(p.opened);
    EXPECT_EQ(p.player.buffer_capacity(), 8192u);
    ASSERT_EQ(p.player.Step(p.canvas), flic::StepResult::kFrame);
    // The buffer grows to just what the chunk needs, 10000 pixels and both headers, 10022 bytes,
    // and is not rounded up. The small second frame does not shrink it.
    EXPECT_EQ(p.player.buffer_capacity(), 10000u + 6 + 16);
    ASSERT_EQ(p.player.Step(p.canvas), flic::StepResult::kFrame);
    EXPECT_EQ(p.player.buffer_capacity(), 10000u + 6 + 16);
    // BLACK goes through the canvas's own Black call, so the count shows that the decoder did not
    // clear the pixels itself.
    EXPECT_EQ(p.canvas.blacks, 1);
}

TEST(FlicPlayer, PaletteFailureSkipsTheRestOfTheFrameOnly) {
    FlicWriter w(flic::kTypeFli, 4, 2);
    // The palette sits between two copies: the ones must arrive, the twos behind the failure must
    // not.
    w.Frame({CopyChunk(Bytes(8, 1)), ColorChunk(4, {{0, {1, 2, 3}}}), CopyChunk(Bytes(8, 2))});
    w.Frame({CopyChunk(Bytes(8, 3))});
    Played p(w.Finish(), 4, 2);
    p.canvas.palette_ok = false;
    EXPECT_EQ(p.player.Step(p.canvas), flic::StepResult::kSkipped);
    EXPECT_EQ(p.canvas.Frame(), Bytes(8, 1));
    // The skipped frame was still taken from the file as a whole, so this step starts at the next
    // frame, which needs no palette.
    EXPECT_EQ(p.player.Step(p.canvas), flic::StepResult::kFrame);
    EXPECT_EQ(p.canvas.Frame(), Bytes(8, 3));
}

TEST(FlicPlayer, RefusesHeadersAndChunksThatLie) {
    auto header_only = [](uint16_t type, size_t size) {
        FlicWriter w(type, 4, 4);
        Bytes b = w.Finish();
        b.resize(size);
        return b;
    };
    // A full header with a wrong type, a right type with one byte missing, and an empty file: the
    // first fails on its content, the others on the read.
    for (const Bytes &b : {header_only(0xAF13, 128), header_only(flic::kTypeFli, 127), Bytes{}}) {
        MemoryFile f(b);
        flic::FliPlayer p;
        EXPECT_FALSE(p.Open(&f));
    }
    Bytes ok_sub = SubBytes(CopyChunk(Bytes(16, 1)));
    struct Case {
        const char *what;
        std::function<void(FlicWriter &)> build;
    } cases[] = {
        {"chunk of another type", [&](FlicWriter &w) { w.Raw(0xF1FB, ok_sub, 1); }},
        {"chunk size below 16", [&](FlicWriter &w) { w.Raw(0xF1FA, {}, 0, 15); }},
        {"chunk longer than the file", [&](FlicWriter &w) { w.Raw(0xF1FA, ok_sub, 1, 0xFFFFFFF0u); }},
        {"chunk past the file, larger than the buffer", [&](FlicWriter &w) { w.Raw(0xF1FA, ok_sub, 1, 100000); }},
        {"chunk a byte longer than the file", [&](FlicWriter &w) { w.Raw(0xF1FA, ok_sub, 1, ok_sub.size() + 17); }},
        {"sub-chunk past its chunk", [&](FlicWriter &w) {
             Bytes body = ok_sub;
             // The sub-chunk claims 23 bytes and all 23 are in the file, but the chunk is declared
             // as 38, 16 for its header and 22 for its data. Only a check against the chunk, not
             // the file, catches the one byte too many.
             Set32(body, 0, (uint32_t)body.size() + 1);
             body.push_back(0);
             w.Raw(0xF1FA, body, 1, body.size() + 15);
         }},
        {"sub-chunk header past its chunk", [&](FlicWriter &w) { w.Raw(0xF1FA, ok_sub, 2); }},
        {"sub-chunk size below its header", [&](FlicWriter &w) {
             Bytes body = ok_sub;
             // 5 is less than the 6 bytes of the sub-chunk's own header, so the size cannot even
             // cover what was read to learn it.
             Set32(body, 0, 5);
             w.Raw(0xF1FA, body, 1);
         }},
        {"sub-chunk of an unknown type", [&](FlicWriter &w) { w.Chunk(0xF1FA, {Sub{99, {}}}); }},
        {"prefix chunks up to the end", [&](FlicWriter &w) { w.Prefix().Prefix(); }},
        {"no chunk at all", [&](FlicWriter &) {}},
    };
    for (const Case &c : cases) {
        FlicWriter w(flic::kTypeFlc, 4, 4);
        c.build(w);
        Played p(w.Finish(1), 4, 4);
        // Opening has to succeed for every case, since the header is in order; the fault is left
        // for Step to find.
        ASSERT_TRUE(p.opened) << c.what;
        EXPECT_EQ(p.player.Step(p.canvas), flic::StepResult::kFailed) << c.what;
        // A claimed size must be refused before memory is taken for it: the case of 100000 bytes
        // would otherwise have grown the buffer past its first 8192.
        EXPECT_LE(p.player.buffer_capacity(), 8192u) << c.what;
        EXPECT_TRUE(p.canvas.GuardsIntact()) << c.what;
    }
}
