// JPEG reader: any input goes through the signature test, the palette
// reader and the loader (with the ICC reassembly and the CMYK conversion);
// an image that loads must save and load back at the same size, and a
// failed load leaves nothing staged.  Built with KVZ_FUZZ_SEEDS it is
// instead the program that writes the seed corpus.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <jpeglib.h>
#include <lcms2.h>

#include "fuzz_env.h"
#include "images.h"

using namespace kvzfuzz;

namespace {

[[maybe_unused]] void drop_staged() {
    aligned_free(image_data);
    image_data = nullptr;
}

}  // namespace

#ifndef KVZ_FUZZ_SEEDS

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    std::string name = put_file("input.jpg", data, size);
    KVZ_CheckJPEGHeader(name.c_str());
    KVZ_LoadJPEGPalette(name.c_str());
    image_data = nullptr;
    if (!KVZ_LoadJPEG(name.c_str())) {
        if (image_data) finding("a failed JPEG load left pixels staged");
        expect_clean("after a failed JPEG load");
        return 0;
    }
    if (!image_data || image_w < 1 || image_h < 1 || (image_bpp != 8 && image_bpp != 32)) finding("bad staged JPEG");
    if (image_bpp > mode.bpp) finding("a JPEG deeper than the mode loaded");
    const int w = image_w, h = image_h;
    // Small images only: a saved copy of a large one only costs time.
    if ((int64_t)w * h <= 1 << 16) {
        if (KVZ_SaveJPEG("copy.jpg", 10) != 1) finding("a loaded JPEG did not save");
        drop_staged();
        // The writer makes colour files, which load only in 32-bit modes.
        int again = KVZ_LoadJPEG("copy.jpg");
        if (mode.bpp == 32 && again != 1) finding("a saved JPEG did not load");
        if (again && (image_w != w || image_h != h || image_bpp != 32)) finding("JPEG round trip changed the image");
    }
    drop_staged();
    expect_clean("after a JPEG load");
    return 0;
}

#else

// Seeds: grey, YCbCr, RGB, CMYK and YCCK files, progressive and baseline,
// some carrying ICC markers (in order, out of order, inconsistent).
namespace {

// A small CMYK output profile (every ink mix to one Lab colour), so that
// the Little CMS path is reachable from the seeds.
std::vector<uint8_t> cmyk_profile() {
    cmsHPROFILE p = cmsCreateProfilePlaceholder(nullptr);
    cmsSetProfileVersion(p, 2.1);
    cmsSetDeviceClass(p, cmsSigOutputClass);
    cmsSetColorSpace(p, cmsSigCmykData);
    cmsSetPCS(p, cmsSigLabData);
    cmsCIELab lab = {60, -10, 25};
    cmsUInt16Number enc[3], table[16 * 3];
    cmsFloat2LabEncodedV2(enc, &lab);
    for (int i = 0; i < 48; i++) table[i] = enc[i % 3];
    cmsPipeline *lut = cmsPipelineAlloc(nullptr, 4, 3);
    cmsPipelineInsertStage(lut, cmsAT_BEGIN, cmsStageAllocCLut16bit(nullptr, 2, 4, 3, table));
    cmsWriteTag(p, cmsSigAToB0Tag, lut);
    cmsPipelineFree(lut);
    cmsUInt32Number n = 0;
    cmsSaveProfileToMem(p, nullptr, &n);
    std::vector<uint8_t> out(n);
    cmsSaveProfileToMem(p, out.data(), &n);
    cmsCloseProfile(p);
    return out;
}

void write_seed(const std::string &path, int comps, J_COLOR_SPACE in, J_COLOR_SPACE space, bool progressive,
                int icc_kind) {
    FILE *f = fopen(path.c_str(), "wb");
    if (!f) finding("cannot write a seed");
    jpeg_compress_struct c;
    jpeg_error_mgr err;
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    jpeg_stdio_dest(&c, f);
    c.image_width = 19;
    c.image_height = 11;
    c.input_components = comps;
    c.in_color_space = in;
    jpeg_set_defaults(&c);
    jpeg_set_colorspace(&c, space);
    jpeg_set_quality(&c, 60, TRUE);
    if (progressive) jpeg_simple_progression(&c);
    jpeg_start_compress(&c, TRUE);
    // The profile in three chunks, written in one of three orders (the
    // last repeats a number).
    const std::vector<uint8_t> icc = cmyk_profile();
    const size_t third = icc.size() / 3;
    const int orders[3][3] = {{1, 2, 3}, {3, 1, 2}, {1, 2, 2}};
    for (int i = 0; icc_kind > 0 && i < 3; i++) {
        int seq = orders[icc_kind - 1][i];
        size_t at = (seq - 1) * third, n = seq == 3 ? icc.size() - at : third;
        std::vector<uint8_t> m = {'I', 'C', 'C', '_', 'P', 'R', 'O', 'F', 'I', 'L', 'E', 0, (uint8_t)seq, 3};
        m.insert(m.end(), icc.begin() + at, icc.begin() + at + n);
        jpeg_write_marker(&c, JPEG_APP0 + 2, m.data(), (unsigned)m.size());
    }
    std::vector<uint8_t> row((size_t)19 * comps);
    for (int y = 0; y < 11; y++) {
        for (size_t i = 0; i < row.size(); i++) row[i] = (uint8_t)(i * 13 + y * 31);
        JSAMPROW r = row.data();
        jpeg_write_scanlines(&c, &r, 1);
    }
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    fclose(f);
}

}  // namespace

int main(int argc, char **argv) {
    if (argc != 2) {
        fprintf(stderr, "usage: %s <corpus folder>\n", argv[0]);
        return 2;
    }
    std::string out = argv[1];
    const struct {
        int comps;
        J_COLOR_SPACE in, space;
        bool progressive;
        int icc;
    } kinds[] = {{1, JCS_GRAYSCALE, JCS_GRAYSCALE, false, 0}, {1, JCS_GRAYSCALE, JCS_GRAYSCALE, true, 0},
                 {3, JCS_RGB, JCS_YCbCr, false, 0},           {3, JCS_RGB, JCS_YCbCr, true, 1},
                 {3, JCS_RGB, JCS_RGB, false, 0},             {4, JCS_CMYK, JCS_CMYK, false, 1},
                 {4, JCS_CMYK, JCS_CMYK, true, 2},            {4, JCS_CMYK, JCS_YCCK, false, 3}};
    int n = 0;
    for (const auto &k : kinds)
        write_seed(out + "/seed" + std::to_string(n++) + ".jpg", k.comps, k.in, k.space, k.progressive, k.icc);
    return 0;
}

#endif
