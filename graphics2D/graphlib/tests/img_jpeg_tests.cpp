// JPEG images: colour spaces by video depth, CMYK through an embedded
// profile or the formula, the ICC reassembly rules, the writer's pixel
// mapping and quality option, and files that are cut short or lie.
#include <cstdio>
#include <cstdlib>

#include <jpeglib.h>
#include <lcms2.h>

#include "graphlib_fixture.h"
#include "images.h"

namespace {

// Pixels of a fixture: `comps` bytes per pixel in the colour space the
// file is written in.
struct JpegLayout {
    // px holds w * h * comps bytes, rows packed from the top without padding; encode_jpeg indexes
    // it by that rule and does not check its size.
    int w, h, comps;
    // in_space says how px is laid out and file_space what the file stores. libjpeg converts
    // between them while encoding, so {JCS_CMYK, JCS_YCCK} takes CMYK bytes and writes YCCK.
    J_COLOR_SPACE in_space, file_space;
    std::vector<uint8_t> px = {};
    std::vector<Bytes> app2 = {};  // APP2 marker payloads, in file order
    int quality = 100;
};

// Encodes in memory with libjpeg's standard error handler, which exits the process on a fatal
// error; a bad layout therefore ends the whole test run instead of failing one test.
Bytes encode_jpeg(const JpegLayout &s) {
    jpeg_compress_struct c;
    jpeg_error_mgr err;
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    unsigned char *buf = nullptr;
    unsigned long len = 0;
    // libjpeg allocates and grows this buffer with malloc and leaves it to the caller, hence the
    // copy into `out` and the free at the end.
    jpeg_mem_dest(&c, &buf, &len);
    c.image_width = s.w;
    c.image_height = s.h;
    c.input_components = s.comps;
    c.in_color_space = s.in_space;
    // The defaults depend on in_color_space, so that is set first. They would turn RGB into YCbCr
    // and leave CMYK as it is; the explicit jpeg_set_colorspace after them is what makes the plain
    // RGB and YCCK files possible.
    jpeg_set_defaults(&c);
    jpeg_set_colorspace(&c, s.file_space);
    jpeg_set_quality(&c, s.quality, TRUE);
    // One sample per pixel in every component, so chroma is not averaged across neighbouring 8x8
    // blocks and flat blocks stay flat. It must follow jpeg_set_colorspace, which resets these
    // factors.
    for (int i = 0; i < c.num_components; i++) c.comp_info[i].h_samp_factor = c.comp_info[i].v_samp_factor = 1;
    jpeg_start_compress(&c, TRUE);
    // libjpeg accepts extra markers only between jpeg_start_compress and the first scanline. They
    // are written in vector order, which lets a test put profile chunks out of sequence.
    for (const Bytes &m : s.app2) jpeg_write_marker(&c, JPEG_APP0 + 2, m.data(), (unsigned)m.size());
    for (int y = 0; y < s.h; y++) {
        JSAMPROW row = (JSAMPROW)&s.px[(size_t)y * s.w * s.comps];
        jpeg_write_scanlines(&c, &row, 1);
    }
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    Bytes out(buf, buf + len);
    free(buf);
    return out;
}

// Builds one APP2 payload of an embedded profile: 12 bytes of "ICC_PROFILE" with its terminating
// zero, the chunk number, the chunk count, then the data. Numbers are not checked, so that tests
// can write 0 or a number above the count. With n = 0 the marker is just its 14-byte header.
Bytes icc_marker(int seq, int count, const uint8_t *chunk, size_t n) {
    Bytes m(14 + n);
    memcpy(m.data(), "ICC_PROFILE", 12);
    m[12] = (uint8_t)seq;
    m[13] = (uint8_t)count;
    if (n) memcpy(m.data() + 14, chunk, n);
    return m;
}

// A CMYK input profile whose table sends every ink mix to one Lab colour
// (L 50, a 20, b -30), so a pixel that went through it is told apart from
// the formula at once.
Bytes flat_cmyk_profile(bool with_table = true) {
    cmsHPROFILE p = cmsCreateProfilePlaceholder(nullptr);
    cmsSetProfileVersion(p, 2.1);
    cmsSetDeviceClass(p, cmsSigOutputClass);
    cmsSetColorSpace(p, cmsSigCmykData);
    cmsSetPCS(p, cmsSigLabData);
    cmsCIELab lab = {50, 20, -30};
    // The colour is encoded the version 2 way to match the 2.1 profile version set above; version
    // 4 scales 16-bit Lab differently.
    cmsUInt16Number enc[3];
    cmsFloat2LabEncodedV2(enc, &lab);
    // Two grid points on each of four ink axes give 2 * 2 * 2 * 2 = 16 nodes of three values. With
    // all nodes equal, interpolation returns the same Lab colour for any ink mix.
    std::vector<cmsUInt16Number> table(16 * 3);
    for (int i = 0; i < 16; i++)
        for (int k = 0; k < 3; k++) table[3 * i + k] = enc[k];
    // Without the table the profile still opens and reports CMYK, but Little CMS has nothing to
    // convert ink to Lab with, so creating a transform fails.
    if (with_table) {
        cmsPipeline *lut = cmsPipelineAlloc(nullptr, 4, 3);
        cmsPipelineInsertStage(lut, cmsAT_BEGIN, cmsStageAllocCLut16bit(nullptr, 2, 4, 3, table.data()));
        // cmsWriteTag stores its own duplicate, so the pipeline is freed here; the description
        // below is handled the same way.
        cmsWriteTag(p, cmsSigAToB0Tag, lut);
        cmsPipelineFree(lut);
    }
    cmsMLU *desc = cmsMLUalloc(nullptr, 1);
    cmsMLUsetASCII(desc, "en", "US", "flat cmyk");
    cmsWriteTag(p, cmsSigProfileDescriptionTag, desc);
    cmsMLUfree(desc);
    cmsUInt32Number n = 0;
    // The first call, without a buffer, only reports the size needed; the second fills a buffer of
    // that size.
    cmsSaveProfileToMem(p, nullptr, &n);
    Bytes out(n);
    cmsSaveProfileToMem(p, out.data(), &n);
    cmsCloseProfile(p);
    return out;
}

// What the profile gives for any pixel: B, G, R through Little CMS.
void flat_profile_colour(const Bytes &icc, uint8_t bgr[3]) {
    cmsHPROFILE in = cmsOpenProfileFromMem(icc.data(), (cmsUInt32Number)icc.size());
    cmsHPROFILE out = cmsCreate_sRGBProfile();
    // The _REV format reads inverted ink, 255 meaning none, the same sense in which the formula
    // cases treat CMYK samples.
    cmsHTRANSFORM t = cmsCreateTransform(in, TYPE_CMYK_8_REV, out, TYPE_BGR_8, INTENT_PERCEPTUAL, 0);
    // A fatal assertion returns from this helper only, not from the calling test, and bgr is then
    // left unfilled.
    ASSERT_NE(t, nullptr);
    // Any ink values would do, since the table maps them all to one colour.
    uint8_t ink[4] = {10, 20, 30, 40};
    cmsDoTransform(t, ink, bgr, 1);
    cmsDeleteTransform(t);
    cmsCloseProfile(in);
    cmsCloseProfile(out);
}

// The tolerance is inclusive on both sides. Arguments arrive as int, so the difference of two
// bytes can go negative without wrapping.
bool near(int a, int b, int tol) { return a - b <= tol && b - a <= tol; }

// The tests call the loader and writer directly, so the pixels left in the global image_data
// belong to the test. This fixture releases them between loads and at the end.
class Jpeg : public GraphlibTest {
  public:
    // The staged pixels go first, before the base fixture takes down its own state.
    void TearDown() override {
        free_staged();
        GraphlibTest::TearDown();
    }
    // Frees what a loader or a test staged.
    void free_staged() {
        // The pointer is cleared after the free so that a later check for nullptr sees what the
        // loader did and not a stale address, and so that nothing is freed twice.
        aligned_free(image_data);
        image_data = nullptr;
    }
    // Earlier pixels are dropped before the call; after a refused load, image_data can therefore
    // be expected to be null.
    int load(const JpegLayout &s, const char *name = "t.jpg") {
        write_file(name, encode_jpeg(s));
        free_staged();
        return KVZ_LoadJPEG(name);
    }
    // Pixels are read as one packed run: pixel i is at byte i for 8-bit grey and at byte 4 * i for
    // 32-bit colour. The pointer is good until the next load or free_staged.
    const uint8_t *staged() const { return (const uint8_t *)image_data; }
};

// Flat 8x8 blocks of colour, so a quality-100 file decodes within a step
// or two of what went in.
std::vector<uint8_t> blocks(int w, int h, int comps, uint32_t seed) {
    // The value depends on the block and component, not on the pixel inside the block, and wraps
    // to a byte. With seed 3, block (0,0) component 0 is 3 * 37 >> 2 = 27, and block (1,0) is 100
    // * 37 >> 2 = 925, stored as 157.
    std::vector<uint8_t> px((size_t)w * h * comps);
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++)
            for (int k = 0; k < comps; k++)
                px[((size_t)y * w + x) * comps + k] = (uint8_t)(((x / 8) * 97 + (y / 8) * 57 + k * 71 + seed) * 37 >> 2);
    return px;
}

// Grey loads in all three modes as 8-bit pixels; the colour files load in the 32-bit mode alone
// and elsewhere must return 0 with nothing staged.
TEST_F(Jpeg, ColourSpacesByVideoDepth) {
    const int w = 24, h = 16;
    struct Case {
        const char *what;
        int comps;
        J_COLOR_SPACE in, file;
    } cases[] = {
        {"grey", 1, JCS_GRAYSCALE, JCS_GRAYSCALE},
        {"ycbcr", 3, JCS_RGB, JCS_YCbCr},
        {"rgb", 3, JCS_RGB, JCS_RGB},
        {"cmyk", 4, JCS_CMYK, JCS_CMYK},
        {"ycck", 4, JCS_CMYK, JCS_YCCK},
    };
    for (int bpp : {8, 16, 32}) {
        depth(bpp);
        for (const Case &c : cases) {
            SCOPED_TRACE(testing::Message() << c.what << " in mode " << bpp);
            JpegLayout s{w, h, c.comps, c.in, c.file, blocks(w, h, c.comps, 3)};
            int r = load(s);
            if (c.comps > 1 && bpp != 32) {
                EXPECT_EQ(r, 0);
                EXPECT_EQ(image_data, nullptr);
                continue;
            }
            ASSERT_EQ(r, 1);
            EXPECT_EQ(image_w, w);
            EXPECT_EQ(image_h, h);
            EXPECT_EQ(image_alphachannel, 0);
            EXPECT_EQ(image_bpp, c.comps == 1 ? 8 : 32);
            // The YCbCr and YCCK files pass through an extra colour conversion whose rounding adds
            // to the coding loss, so they get one more step.
            int tol = c.file == JCS_YCbCr || c.file == JCS_YCCK ? 3 : 2;
            for (int i = 0; i < w * h; i++) {
                const uint8_t *v = &s.px[(size_t)i * c.comps];
                if (c.comps == 1) {
                    ASSERT_TRUE(near(staged()[i], v[0], tol)) << i;
                    continue;
                }
                const uint8_t *p = staged() + 4 * i;
                // Expected values are in the staged order B, G, R. CMYK samples are inverted ink,
                // so each channel is the sample times K over 255: (200, 100, 50, 128) gives B 50 *
                // 128 / 255 = 25, G 50, R 100.
                int want[3];
                if (c.comps == 3) want[0] = v[2], want[1] = v[1], want[2] = v[0];
                else for (int k = 0; k < 3; k++) want[k] = v[2 - k] * v[3] / 255;
                for (int k = 0; k < 3; k++) ASSERT_TRUE(near(p[k], want[k], tol + 2)) << i << " " << k << " " << (int)p[k] << " " << want[k];
                ASSERT_EQ(p[3], 0);
            }
            if (c.comps == 1) {
                // A grey file must also leave a ramp in image_palette, because its pixels are
                // indexes into it.
                for (int i = 0; i < 256; i++) ASSERT_EQ(image_palette[i].b, i);
            }
        }
    }
}

TEST_F(Jpeg, CmykFormulaExactValues) {
    depth(32);
    // (255, 0, 255, 255) is red 255, green 0, blue 255; K 0 is black.
    JpegLayout s{16, 8, 4, JCS_CMYK, JCS_CMYK, {}};
    for (int i = 0; i < 16 * 8; i++) {
        // The halves meet at x = 8, a block edge, so the coding loss of one colour cannot bleed
        // into the other.
        bool left = i % 16 < 8;
        uint8_t px[4] = {255, 0, 255, (uint8_t)(left ? 255 : 0)};
        s.px.insert(s.px.end(), px, px + 4);
    }
    ASSERT_EQ(load(s), 1);
    const uint8_t *p = staged();
    EXPECT_TRUE(near(p[0], 255, 1) && near(p[1], 0, 1) && near(p[2], 255, 1)) << (int)p[0] << " " << (int)p[1];
    EXPECT_EQ(p[3], 0);
    // Pixel 12 of row 0 lies in the right half, where K is 0 and the product is 0 for each
    // channel.
    p = staged() + 4 * 12;
    EXPECT_TRUE(p[0] <= 1 && p[1] <= 1 && p[2] <= 1);
}

TEST_F(Jpeg, CmykThroughEmbeddedProfile) {
    depth(32);
    Bytes icc = flat_cmyk_profile();
    uint8_t want[3];
    flat_profile_colour(icc, want);
    // Blue and red must differ clearly, or a result from the profile might pass for a neutral one.
    ASSERT_FALSE(near(want[0], want[2], 10));  // a colour, not a grey
    // The last chunk takes the remainder of the division: 500 bytes would split into 166, 166 and
    // 168.
    const size_t third = icc.size() / 3;
    const uint8_t *a = icc.data(), *b = a + third, *c = b + third;
    const size_t last = icc.size() - 2 * third;
    // A CMYK profile Little CMS opens but cannot build a transform from.
    Bytes bare = flat_cmyk_profile(false);
    {
        // Shows that the bare profile gets past opening and the colour space test, so the "no
        // transform" case really reaches the step that builds the transform.
        cmsHPROFILE h = cmsOpenProfileFromMem(bare.data(), (cmsUInt32Number)bare.size());
        ASSERT_NE(h, nullptr);
        EXPECT_EQ(cmsGetColorSpace(h), cmsSigCmykData);
        cmsCloseProfile(h);
    }
    // Chunks count as a profile when their numbers cover 1 to the count once each, in whatever
    // file order. A broken set, or data that is no usable profile, must not fail the load: the
    // picture still loads, through the formula.
    struct Case {
        const char *what;
        std::vector<Bytes> markers;
        bool through_profile;
    } cases[] = {
        {"one marker", {icc_marker(1, 1, a, icc.size())}, true},
        {"out of order", {icc_marker(3, 3, c, last), icc_marker(1, 3, a, third), icc_marker(2, 3, b, third)}, true},
        {"with an empty chunk",
         {icc_marker(1, 4, a, third), icc_marker(2, 4, b, 0), icc_marker(3, 4, b, third), icc_marker(4, 4, c, last)},
         true},
        {"repeated number", {icc_marker(1, 3, a, third), icc_marker(2, 3, b, third), icc_marker(2, 3, c, last)}, false},
        {"missing number", {icc_marker(1, 3, a, third), icc_marker(3, 3, c, last)}, false},
        {"not a profile", {icc_marker(1, 1, a, 40)}, false},
        {"no transform", {icc_marker(1, 1, bare.data(), bare.size())}, false},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.what);
        JpegLayout s{16, 16, 4, JCS_CMYK, JCS_CMYK, blocks(16, 16, 4, 9), k.markers};
        ASSERT_EQ(load(s), 1);
        for (int i = 0; i < 16 * 16; i++) {
            const uint8_t *p = staged() + 4 * i;
            ASSERT_EQ(p[3], 0);
            // The profile gives one colour whatever the decoded ink, so coding loss cannot show
            // and a tolerance of 1 is enough. The formula follows the decoded samples and needs 4.
            if (k.through_profile) {
                for (int ch = 0; ch < 3; ch++) ASSERT_TRUE(near(p[ch], want[ch], 1)) << i;
            } else {
                const uint8_t *v = &s.px[(size_t)i * 4];
                for (int ch = 0; ch < 3; ch++) ASSERT_TRUE(near(p[ch], v[2 - ch] * v[3] / 255, 4)) << i;
            }
        }
    }
}

// Feeds hand-made marker lists straight to the reassembly function, without a JPEG file around
// them.
TEST(JpegIcc, ReassemblyRules) {
    struct Marker {
        int code;
        Bytes data;
    };
    // strlen leaves out the terminator, so "" makes a marker with a header and no data.
    auto m = [](int seq, int count, const char *chunk) {
        return Marker{JPEG_APP0 + 2, icc_marker(seq, count, (const uint8_t *)chunk, strlen(chunk))};
    };
    // A foreign APP2, one of 13 bytes (too short for the 14-byte header) and an ICC payload under
    // APP1 are skipped, not treated as errors. Among real chunks, a gap, a repeat, a number
    // outside 1 to count or differing counts void the whole profile, as does a total length of
    // zero.
    struct Case {
        const char *what;
        std::vector<Marker> markers;
        const char *profile;  // NULL: no profile
    } cases[] = {
        {"none", {}, nullptr},
        {"single", {m(1, 1, "abc")}, "abc"},
        {"in order", {m(1, 2, "ab"), m(2, 2, "cd")}, "abcd"},
        {"out of order", {m(2, 3, "cd"), m(3, 3, "ef"), m(1, 3, "ab")}, "abcdef"},
        {"zero-length chunk", {m(1, 3, "ab"), m(2, 3, ""), m(3, 3, "c")}, "abc"},
        {"other markers ignored",
         {Marker{JPEG_APP0 + 2, Bytes{'X', 'C', 'C'}}, Marker{JPEG_APP0 + 1, icc_marker(5, 9, (const uint8_t *)"z", 1)},
          Marker{JPEG_APP0 + 2, Bytes(13, 0)}, m(1, 1, "ok")},
         "ok"},
        {"all empty", {m(1, 2, ""), m(2, 2, "")}, nullptr},
        {"missing", {m(1, 3, "ab"), m(3, 3, "ef")}, nullptr},
        {"repeated", {m(1, 3, "ab"), m(2, 3, "cd"), m(2, 3, "cd")}, nullptr},
        {"number zero", {m(0, 1, "ab")}, nullptr},
        {"number above count", {m(1, 2, "ab"), m(3, 2, "cd")}, nullptr},
        {"counts disagree", {m(1, 2, "ab"), m(2, 3, "cd")}, nullptr},
        {"count zero", {m(1, 0, "ab")}, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The vector gets its full size at once because the nodes point at each other; growing it
        // later would move them and break the links.
        std::vector<jpeg_marker_struct> list(c.markers.size());
        for (size_t i = 0; i < list.size(); i++) {
            list[i].next = i + 1 < list.size() ? &list[i + 1] : nullptr;
            list[i].marker = (UINT8)c.markers[i].code;
            list[i].original_length = list[i].data_length = (unsigned)c.markers[i].data.size();
            // The nodes borrow the bytes of the case table, which outlives the call.
            list[i].data = const_cast<JOCTET *>(c.markers[i].data.data());
        }
        jpeg_decompress_struct cinfo;
        // The struct is zeroed and never passed to jpeg_create_decompress, so it needs no destroy.
        // The function under test can count on marker_list alone here.
        memset(&cinfo, 0, sizeof cinfo);
        cinfo.marker_list = list.empty() ? nullptr : list.data();
        // A non-null start value, so that the nullptr check on refusal proves the function cleared
        // the pointer itself.
        uint8_t *p = (uint8_t *)1;
        uint32_t n = 7;
        int r = jpeg_icc_read_profile(&cinfo, &p, &n);
        if (!c.profile) {
            EXPECT_EQ(r, 0);
            EXPECT_EQ(p, nullptr);
            continue;
        }
        ASSERT_EQ(r, 1);
        // The result is bounded by n, not by a terminator, and comes from malloc: the caller frees
        // it.
        EXPECT_EQ(std::string((const char *)p, n), c.profile);
        free(p);
    }
}

// The signature test needs just the two bytes FF D8, so soi.jpg passes it although nothing can be
// decoded from it.
TEST_F(Jpeg, SignatureTestAndPaletteReader) {
    write_file("grey.jpg", encode_jpeg({8, 8, 1, JCS_GRAYSCALE, JCS_GRAYSCALE, blocks(8, 8, 1, 0)}));
    write_file("colour.jpg", encode_jpeg({8, 8, 3, JCS_RGB, JCS_YCbCr, blocks(8, 8, 3, 0)}));
    write_file("soi.jpg", Bytes{0xFF, 0xD8});
    write_file("one.jpg", Bytes{0xFF});
    EXPECT_NE(KVZ_CheckJPEGHeader("soi.jpg"), 0);
    EXPECT_EQ(KVZ_CheckJPEGHeader("one.jpg"), 0);
    EXPECT_EQ(KVZ_CheckJPEGHeader("missing.jpg"), 0);
    // Filled with a value that is no ramp, so entry 77 can only become 77 through the palette
    // reader.
    for (int i = 0; i < 256; i++) image_palette[i] = {1, 2, 3};
    EXPECT_NE(KVZ_LoadJPEGPalette("grey.jpg"), 0);
    EXPECT_EQ(image_palette[77].g, 77);
    EXPECT_EQ(KVZ_LoadJPEGPalette("colour.jpg"), 0);
    // libjpeg's standard handlers print to stderr; the readers must refuse without any such
    // output.
    testing::internal::CaptureStderr();
    EXPECT_EQ(KVZ_LoadJPEGPalette("soi.jpg"), 0);
    EXPECT_EQ(KVZ_LoadJPEGPalette("missing.jpg"), 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

// Quantisation entry 63 (natural order) of the first table of a file.
int last_quant(const std::string &path) {
    FILE *f = fopen(path.c_str(), "rb");
    jpeg_decompress_struct c;
    jpeg_error_mgr err;
    c.err = jpeg_std_error(&err);
    jpeg_create_decompress(&c);
    jpeg_stdio_src(&c, f);
    jpeg_read_header(&c, TRUE);
    // The quantisation tables are known once the header is read, so no pixels are decoded. Returns
    // -1 if table 0 is absent.
    int q = c.quant_tbl_ptrs[0] ? c.quant_tbl_ptrs[0]->quantval[63] : -1;
    jpeg_destroy_decompress(&c);
    fclose(f);
    return q;
}

// Adds the writer's side: stage sets the image_* globals KVZ_SaveJPEG works from, and decode reads
// the saved file back with libjpeg itself, so a fault in the loader cannot hide one in the writer.
class JpegWriter : public Jpeg {
  public:
    // px must hold w * h * bpp / 8 bytes. The copy is made with aligned_malloc because free_staged
    // releases it with aligned_free.
    void stage(int w, int h, int bpp, uint8_t alpha, const Bytes &px) {
        free_staged();
        image_data = aligned_malloc(px.size());
        memcpy(image_data, px.data(), px.size());
        image_w = w, image_h = h, image_bpp = bpp, image_alphachannel = alpha;
    }
    // The saved file decoded back as R, G, B.
    Bytes decode(const std::string &name) {
        Bytes f = read_file(name);
        jpeg_decompress_struct c;
        jpeg_error_mgr err;
        c.err = jpeg_std_error(&err);
        jpeg_create_decompress(&c);
        // libjpeg reads from f in place, so f has to live until the decompressor is destroyed.
        jpeg_mem_src(&c, f.data(), f.size());
        jpeg_read_header(&c, TRUE);
        EXPECT_EQ(c.num_components, 3);
        // Set after jpeg_read_header, which picks a default, and before jpeg_start_decompress,
        // which fixes the conversion.
        c.out_color_space = JCS_RGB;
        jpeg_start_decompress(&c);
        Bytes out((size_t)c.output_width * c.output_height * 3);
        while (c.output_scanline < c.output_height) {
            JSAMPROW row = &out[(size_t)c.output_scanline * c.output_width * 3];
            jpeg_read_scanlines(&c, &row, 1);
        }
        jpeg_finish_decompress(&c);
        jpeg_destroy_decompress(&c);
        return out;
    }
};

TEST_F(JpegWriter, PixelsOfEveryDepthAsRgb) {
    // Two flat halves of whole 16x16 units (the writer subsamples chroma).
    const int w = 32, h = 16;
    ASSERT_NE(palette, nullptr);  // the start-up mode is 8-bit
    for (int i = 0; i < 256; i++) palette[i] = {(uint8_t)i, (uint8_t)(255 - i), (uint8_t)(i / 2)};
    // 5-6-5 channels are shifted up without filling the low bits: 0xFFFF gives 31 << 3 = 248, 63
    // << 2 = 252 and 248. In plain 32 bits the top byte is ignored, so 0xFF and 0x00 there both
    // keep their colour.
    struct Case {
        const char *what;
        int bpp;
        uint8_t alpha;
        uint32_t left, right;  // the pixel of each block
        uint8_t want[2][3];
    } cases[] = {
        {"8 bits", 8, 0, 10, 200, {{10, 245, 5}, {200, 55, 100}}},
        {"16 bits", 16, 0, 0xFFFF, 0x8410, {{248, 252, 248}, {128, 128, 128}}},
        {"32 bits", 32, 0, 0xFF102030, 0x00C08040, {{0x10, 0x20, 0x30}, {0xC0, 0x80, 0x40}}},
        // Over white: transparent is white, opaque keeps its colour.
        {"32 bits with alpha", 32, 1, 0x00102030, 0xFF008000, {{255, 255, 255}, {0, 128, 0}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Bytes px;
        for (int y = 0; y < h; y++)
            for (int x = 0; x < w; x++) {
                uint32_t v = x < 16 ? c.left : c.right;
                // Low byte first, as the pixels lie in memory: 0x8410 is stored as 0x10, 0x84.
                for (int k = 0; k < c.bpp / 8; k++) px.push_back((uint8_t)(v >> (8 * k)));
            }
        stage(w, h, c.bpp, c.alpha, px);
        ASSERT_EQ(KVZ_SaveJPEG("w.jpg", 0), 1);
        Bytes rgb = decode("w.jpg");
        ASSERT_EQ(rgb.size(), (size_t)w * h * 3);
        // Samples the top row in both halves, including the outer edges; x >= 16 selects the
        // expected colour.
        for (int x : {0, 6, 25, 31}) {
            for (int k = 0; k < 3; k++) EXPECT_TRUE(near(rgb[3 * x + k], c.want[x >= 16][k], 2)) << x << " " << k << ": " << (int)rgb[3 * x + k];
        }
    }
}

TEST_F(JpegWriter, QualityOption) {
    Bytes px(32 * 32 * 4, 0x80);
    stage(32, 32, 32, 0, px);
    // Entry 63 of the standard luminance table is 99, scaled by quality.
    struct Case {
        // Quality is 100 minus the option. Option 1 is quality 99, scale 2%: (99 * 2 + 50) / 100 =
        // 2. Option 0 scales to 0 and is raised to 1. Options outside the range give 50, which is
        // quality 75: (99 * 50 + 50) / 100.
        int option, quant;
    } cases[] = {{0, 1}, {1, 2}, {50, 99}, {-1, 50}, {101, 50}};
    for (const Case &c : cases) {
        ASSERT_EQ(KVZ_SaveJPEG("q.jpg", c.option), 1);
        EXPECT_EQ(last_quant(path("q.jpg")), c.quant) << "option " << c.option;
    }
    EXPECT_EQ(KVZ_SaveJPEG("no/such/folder/q.jpg", 0), 0);
}

TEST_F(Jpeg, CutOrLyingFilesAreRefusedQuietly) {
    depth(32);
    JpegLayout s{40, 24, 3, JCS_RGB, JCS_YCbCr, blocks(40, 24, 3, 1)};
    // A marker with valid numbering but no real profile in it; the intact file must load all the
    // same, as the last check shows.
    s.app2 = {icc_marker(1, 1, (const uint8_t *)"not really a profile", 20)};
    Bytes good = encode_jpeg(s);
    testing::internal::CaptureStderr();
    // Tries each prefix from the empty file up to size - 3 bytes, so even the longest has lost the
    // two-byte end marker and one byte of data before it.
    for (size_t n = 0; n + 2 < good.size(); n++) {
        write_file("cut.jpg", Bytes(good.begin(), good.begin() + n));
        ASSERT_EQ(KVZ_LoadJPEG("cut.jpg"), 0) << "cut at " << n;
        ASSERT_EQ(image_data, nullptr);
    }
    // A frame header that claims 65535 columns.
    Bytes wide = good;
    // Looks for the baseline frame header, FF C0. After the marker come two bytes of length, one
    // of precision and two of height, which puts the width at i + 7 and i + 8; the loop bound
    // keeps both inside the file.
    for (size_t i = 2; i + 9 < wide.size(); i++) {
        if (wide[i] == 0xFF && wide[i + 1] == 0xC0) {
            wide[i + 7] = 0xFF, wide[i + 8] = 0xFF;
            break;
        }
    }
    write_file("wide.jpg", wide);
    EXPECT_EQ(KVZ_LoadJPEG("wide.jpg"), 0);
    write_file("junk.jpg", Bytes{0xFF, 0xD8, 0x12, 0x34, 0x56});
    EXPECT_EQ(KVZ_LoadJPEG("junk.jpg"), 0);
    EXPECT_EQ(KVZ_LoadJPEG("missing.jpg"), 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(image_data, nullptr);
    // The undamaged file loads after all the refusals, so these came from the damage and left no
    // state that blocks a later load.
    write_file("good.jpg", good);
    EXPECT_EQ(KVZ_LoadJPEG("good.jpg"), 1);
}

// A 269-byte progressive file whose scans end their blocks in long runs
// describes a grey picture of 64530 x 9227 pixels, which would take about
// 1.8 GB to decode; a picture above 4096 x 4096 pixels is believed only
// with a byte of file for every 256 pixels.  A sequential file needs that
// much anyway: a flat grey one of 4097 x 4096 pixels loads.
TEST_F(Jpeg, PicturesFarLargerThanTheirDataAreRefused) {
    depth(8);
    const Bytes bomb = {
    0xff, 0xd8, 0xff, 0xe0, 0x00, 0x10, 0x4a, 0x46, 0x49, 0x46, 0x00, 0x01, 0x01, 0x00, 0x00, 0x01,
    0x00, 0x01, 0x00, 0x00, 0xff, 0xdb, 0x00, 0x43, 0x00, 0x0d, 0x09, 0x0a, 0x0b, 0x0a, 0x08, 0x0d,
    0x0b, 0x0a, 0x0b, 0x0e, 0x0e, 0x0d, 0x0f, 0x13, 0x20, 0x15, 0x13, 0x12, 0x12, 0x13, 0x27, 0x1c,
    0x1e, 0x17, 0x20, 0x2e, 0x29, 0x31, 0x30, 0x2e, 0x29, 0x2d, 0x2c, 0x33, 0x3a, 0x4a, 0x3e, 0x33,
    0x36, 0x46, 0x37, 0x2c, 0x2d, 0x40, 0x57, 0x41, 0x46, 0x4c, 0x4e, 0x52, 0x53, 0x52, 0x32, 0x3e,
    0x5a, 0x61, 0x5a, 0x50, 0x60, 0x4a, 0x51, 0x52, 0x4f, 0xff, 0xc2, 0x00, 0x0b, 0x08, 0x24, 0x0b,
    0xfc, 0x12, 0x01, 0x01, 0x11, 0x00, 0xff, 0xc4, 0x00, 0x18, 0x00, 0x00, 0x02, 0x03, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x04, 0x05, 0x06,
    0x77, 0x14, 0xff, 0xc4, 0x00, 0x1d, 0x10, 0x00, 0x01, 0x04, 0x02, 0x03, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x02, 0x03, 0x31, 0x61, 0x81, 0x11, 0x23,
    0xff, 0x21, 0xda, 0x00, 0x08, 0x01, 0x01, 0x00, 0x06, 0x3f, 0x02, 0xec, 0x70, 0x18, 0x55, 0x04,
    0x75, 0x97, 0x2b, 0x32, 0xbf, 0x46, 0x95, 0x9e, 0x4a, 0xf1, 0x00, 0x03, 0x00, 0x03, 0x01, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x11, 0x00, 0x21, 0x31, 0x41, 0x81, 0x51,
    0x10, 0xff, 0xda, 0x00, 0x08, 0x01, 0x01, 0x00, 0x01, 0x3f, 0x10, 0x34, 0x86, 0x14, 0x6b, 0x96,
    0x08, 0x76, 0x2f, 0xa3, 0xc3, 0xeb, 0x33, 0x01, 0xee, 0x80, 0xd5, 0x6f, 0x82, 0x97, 0x88, 0xaa,
    0x74, 0x99, 0x30, 0x00, 0xa3, 0xf0, 0x9a, 0x80, 0x7c, 0x31, 0xad, 0x84, 0xb2, 0xa9, 0xda, 0xaf,
    0x97, 0xf0, 0x89, 0xc0, 0x05, 0x39, 0x09, 0xa8, 0x07, 0xc3, 0x3f, 0xff, 0xd9
    };
    write_file("bomb.jpg", bomb);
    EXPECT_EQ(KVZ_LoadJPEG("bomb.jpg"), 0);
    EXPECT_EQ(image_data, nullptr);

    // 4097 x 4096 is one column above the limit, so the size rule applies: 16781312 / 256 = 65552
    // bytes are needed. With the standard tables a flat block takes 6 bits, and 513 x 512 blocks
    // come to about 197000 bytes.
    JpegLayout flat{4097, 4096, 1, JCS_GRAYSCALE, JCS_GRAYSCALE, std::vector<uint8_t>((size_t)4097 * 4096, 0x5A)};
    flat.quality = 50;
    const Bytes file = encode_jpeg(flat);
    ASSERT_GT((int64_t)file.size() * 256, (int64_t)4097 * 4096);
    write_file("flat.jpg", file);
    ASSERT_EQ(KVZ_LoadJPEG("flat.jpg"), 1);
    EXPECT_EQ(image_w, 4097);
    EXPECT_EQ(image_h, 4096);
    // Exact despite quality 50: 0x5A is 38 below the mid level 128, its DC term is -38 * 8 = -304,
    // and that divides evenly by the table entry 16.
    EXPECT_EQ(((const uint8_t *)image_data)[(size_t)4097 * 4096 - 1], 0x5A);
    free_staged();
}

}  // namespace

namespace {

// Takes the same files through the script function, where a refusal becomes error 144 and a loaded
// picture becomes a graph in the depth of the video mode.
TEST_F(Jpeg, ImageLoadByVideoDepth) {
    JpegLayout grey{16, 16, 1, JCS_GRAYSCALE, JCS_GRAYSCALE, std::vector<uint8_t>(256, 200)};
    write_file("grey.jpg", encode_jpeg(grey));
    JpegLayout colour{16, 16, 3, JCS_RGB, JCS_YCbCr, blocks(16, 16, 3, 2)};
    write_file("colour.jpg", encode_jpeg(colour));
    depth(16);
    refused("image_load(S)", {"colour.jpg"}, 144, "IMAGE_LOAD", 1);
    depth(32);
    // Grey converts through its ramp: equal channels, alpha byte 0.
    int code = ok("image_load(S)", {"grey.jpg"});
    ASSERT_NE(graph(0, code), nullptr);
    uint32_t p = pixel(graph(0, code), 5, 5);
    EXPECT_TRUE(near(p & 0xFF, 200, 1)) << std::hex << p;
    EXPECT_EQ(p >> 24, 0u);
    EXPECT_EQ((p >> 16) & 0xFF, p & 0xFF);
    code = ok("image_load(S)", {"colour.jpg"});
    ASSERT_NE(graph(0, code), nullptr);
    // The colour picture must arrive as a 32-bit graph, with the top byte 0 as for grey.
    EXPECT_EQ(graph(0, code)->bpp, 32);
    EXPECT_EQ(pixel(graph(0, code), 3, 3) >> 24, 0u);
}

}  // namespace
