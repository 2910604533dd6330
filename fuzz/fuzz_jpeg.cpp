// JPEG reader: any input's bytes go through the signature test, the
// palette reader and the reader (with the ICC reassembly and the CMYK
// conversion); a small picture that reads must write and read back at the
// same size, and must save as a graph; a failed read keeps nothing.  Built
// with KVZ_FUZZ_SEEDS it is instead the program that writes the seed
// corpus.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <jpeglib.h>
#include <lcms2.h>

#include "fuzz_images.inc"

// Small pictures only: a written copy of a large one only costs time.
const kvzfuzz::ImageTarget kvzfuzz::kImageTarget = {IMG_FORMAT_JPEG, "copy.jpg", {10, -1}, false, 1 << 16, false};

#ifdef KVZ_FUZZ_SEEDS

using namespace kvzfuzz;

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

void kvzfuzz::write_seeds(const std::string &out) {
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
}

#endif
