// The colour side of JPEG loading: the ICC profile carried in APP2
// markers, and four-component (CMYK) pixels turned into B, G, R, 0 through
// that profile and Little CMS, or through a fixed formula when there is no
// usable profile.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <jpeglib.h>
#include <lcms2.h>

#include "img_jpeg.h"

namespace {

constexpr uint8_t kIccTag[12] = {'I', 'C', 'C', '_', 'P', 'R', 'O', 'F', 'I', 'L', 'E', 0};
constexpr unsigned kIccHead = 14;  // tag, sequence number, marker count

bool is_icc_marker(const jpeg_saved_marker_ptr m) {
    return m->marker == JPEG_APP0 + 2 && m->data_length >= kIccHead && memcmp(m->data, kIccTag, sizeof kIccTag) == 0;
}

}  // namespace

int jpeg_icc_read_profile(jpeg_decompress_struct *cinfo, uint8_t **profile, uint32_t *length) {
    *profile = nullptr;
    *length = 0;
    unsigned expected = 0;
    bool seen[256] = {};
    uint32_t chunk_length[256] = {};
    for (jpeg_saved_marker_ptr m = cinfo->marker_list; m; m = m->next) {
        if (!is_icc_marker(m)) continue;
        unsigned seq = m->data[12], count = m->data[13];
        if (expected == 0) expected = count;
        else if (count != expected) return 0;
        if (seq == 0 || seq > expected || seen[seq]) return 0;
        seen[seq] = true;
        chunk_length[seq] = m->data_length - kIccHead;
    }
    if (expected == 0) return 0;
    uint32_t offset[256] = {};
    uint64_t total = 0;
    for (unsigned s = 1; s <= expected; s++) {
        if (!seen[s]) return 0;
        offset[s] = (uint32_t)total;
        total += chunk_length[s];
    }
    if (total == 0 || total > 0xFFFFFFFFu) return 0;
    uint8_t *block = (uint8_t *)malloc((size_t)total);
    if (!block) return 0;
    for (jpeg_saved_marker_ptr m = cinfo->marker_list; m; m = m->next) {
        if (is_icc_marker(m)) memcpy(block + offset[m->data[12]], m->data + kIccHead, m->data_length - kIccHead);
    }
    *profile = block;
    *length = (uint32_t)total;
    return 1;
}

namespace {

// Through the file's CMYK profile into sRGB; false when no transform could
// be built (nothing changed then).
bool cmyk_through_profile(const uint8_t *icc, uint32_t icc_length, uint8_t *px, uint32_t count) {
    cmsHPROFILE in = cmsOpenProfileFromMem(icc, icc_length);
    if (!in) return false;
    if (cmsGetColorSpace(in) != cmsSigCmykData) {
        cmsCloseProfile(in);
        return false;
    }
    cmsHPROFILE srgb = cmsCreate_sRGBProfile();
    cmsHTRANSFORM t = srgb ? cmsCreateTransform(in, TYPE_CMYK_8_REV, srgb, TYPE_BGRA_8, INTENT_PERCEPTUAL, 0) : nullptr;
    cmsCloseProfile(in);
    if (srgb) cmsCloseProfile(srgb);
    if (!t) return false;
    cmsDoTransform(t, px, px, count);
    cmsDeleteTransform(t);
    for (uint32_t i = 0; i < count; i++) px[4 * i + 3] = 0;
    return true;
}

}  // namespace

void jpeg_convert_cmyk(jpeg_decompress_struct *cinfo, uint8_t *px, uint32_t count) {
    uint8_t *icc = nullptr;
    uint32_t icc_length = 0;
    bool done = false;
    if (jpeg_icc_read_profile(cinfo, &icc, &icc_length)) {
        done = cmyk_through_profile(icc, icc_length, px, count);
        free(icc);
    }
    if (done) return;
    for (uint32_t i = 0; i < count; i++) {
        uint8_t *p = px + 4 * i;
        unsigned c = p[0], m = p[1], y = p[2], k = p[3];
        p[0] = (uint8_t)(y * k / 255);
        p[1] = (uint8_t)(m * k / 255);
        p[2] = (uint8_t)(c * k / 255);
        p[3] = 0;
    }
}
