// Video modes: the mode record, the output size after the 2x filters, the
// display-mode lists per depth and the script globals that publish them,
// emulated full-screen modes and the virtual-resolution index maps.
#include "videomodes.h"

#include <cstdlib>
#include <cstring>
#include <utility>

#include "module_host.h"
#include "script_globals.h"

// The layers below redeclare what this file defines (their *_env.h): each
// is included so that the compiler holds its declarations to the
// definitions here.
#include "blit/blit_env.h"
#include "graphlib/graphlib_env.h"
#include "screen/screen_env.h"

// Globals that describe the picture and where it goes, plus the display-mode lists from which
// full-screen modes are chosen. The raw list is filled by AppendVideoMode, CreateVideoModesXList
// splits it into sorted lists for 8, 16 and 32 bits, and the finders, FindEmulatedMode and
// update_video_structs read those. Independently, update_output_size derives filter_w and filter_h
// from the mode or the virtual resolution, and compute_virtual_resolution builds the index maps.
// FindEmulatedMode compares against filter_w and filter_h, so the output size must be current
// before it runs.
__KVZMode2D__ mode = {0, 0, 320, 200, 8, 1, 1024, 0, 0};
int32_t filter_w = 320, filter_h = 200, filter_scale = 0, filter_scanline = 0;
int32_t filter_scanlinepercent = 0, filter_scanline_percent = 0, filter_fx = 0;
uint8_t full_screen = 0;
int32_t mode_centerwindow = 1, mode_centermouse = 0, mode_fade = 1;
uint8_t change_mode = 0, filtering_mode = 0;
int32_t cur_mode = 0;
int32_t vsync_mode = 0;
uint8_t emulated_mode = 0;
int32_t emulated_w = 320, emulated_h = 200, emulated_x = 0, emulated_y = 0, mode_x = 0, mode_y = 0;
uint8_t virtual_resolution = 0, virtual_resolution_aspectratio = 0;
int32_t virtual_resolution_w = 0, virtual_resolution_h = 0;
int32_t virtual_resolution_ratiow = 0, virtual_resolution_ratioh = 0;
int32_t virtual_resolution_xoffset = 0, virtual_resolution_yoffset = 0;
int32_t *virtual_buffer_w = nullptr, *virtual_buffer_h = nullptr;
int32_t virtual_buffer_w_count = 0, virtual_buffer_h_count = 0;

namespace {

// The 2x output filters are on (and no virtual resolution): the output is
// twice the mode's size.
uint8_t filterNx_mode = 0;

// The display's modes as listed, and the lists of each depth.
KVZVideoMode *video_modes_list = nullptr;
// The first is the number of entries in use, the second the number allocated; entries at or past
// the count hold no mode.
int32_t num_video_modes_list = 0, max_video_modes = 0;
KVZVideoMode *video_modes8 = nullptr, *video_modes16 = nullptr, *video_modes32 = nullptr;
int32_t num_video_modes8 = 0, num_video_modes16 = 0, num_video_modes32 = 0;

constexpr int32_t kModesStep = 128;

}  // namespace

// Packs both sizes into one decimal number that serves as sort key and script value: 320x200 gives
// 320200, and 1280x1024 gives 12801024. The larger factor keeps a four-digit height from running
// into the width. It also puts such modes later in code order: 1600x900 is 1600900, below
// 1280x1024.
int32_t video_mode_code(int w, int h) { return h > 999 ? w * 10000 + h : w * 1000 + h; }

// ---------------------------------------------------------------------
// Lists
// ---------------------------------------------------------------------
bool CreateVideoModesList() {
    free(video_modes_list);
    // The old list is gone even if this allocation fails; count and capacity are then both 0,
    // which matches the null pointer.
    video_modes_list = (KVZVideoMode *)calloc(kModesStep, sizeof(KVZVideoMode));
    num_video_modes_list = 0;
    max_video_modes = video_modes_list ? kModesStep : 0;
    return video_modes_list != nullptr;
}

bool ResizeVideoModesList() {
    // The result goes to a local first, because a failed realloc leaves the old block allocated
    // and the list must stay usable. With no list yet, realloc on null acts as malloc.
    KVZVideoMode *l = (KVZVideoMode *)realloc(video_modes_list, (size_t)(max_video_modes + kModesStep) * sizeof(KVZVideoMode));
    if (!l) return false;
    video_modes_list = l;
    max_video_modes += kModesStep;
    return true;
}

bool AppendVideoMode(int w, int h, int bpp, int rate) {
    // Growth happens only when the block is full, so it can move the list; pointers taken earlier
    // through listed_video_modes may then dangle.
    if (num_video_modes_list >= max_video_modes && !ResizeVideoModesList()) return false;
    video_modes_list[num_video_modes_list++] = {w, h, bpp, rate, video_mode_code(w, h)};
    return true;
}

void AdjustVideoModesList() {
    if (num_video_modes_list >= max_video_modes) return;
    if (num_video_modes_list == 0) return;  // keep the empty block: realloc(p, 0) frees it
    KVZVideoMode *l = (KVZVideoMode *)realloc(video_modes_list, (size_t)num_video_modes_list * sizeof(KVZVideoMode));
    if (!l) {
        gfx_fatal("ENGINE 2D: Error to Adjust Video Modes list");
        return;
    }
    video_modes_list = l;
    // Capacity now equals the count, so the next append has to grow the block again.
    max_video_modes = num_video_modes_list;
}

void DeleteVideoModesList() {
    free(video_modes_list);
    video_modes_list = nullptr;
    num_video_modes_list = max_video_modes = 0;
}

void DeleteVideoModesXList() {
    free(video_modes8);
    free(video_modes16);
    free(video_modes32);
    video_modes8 = video_modes16 = video_modes32 = nullptr;
    num_video_modes8 = num_video_modes16 = num_video_modes32 = 0;
}

namespace {

// Points at the globals of one depth rather than copying them, so code that writes through list
// and count changes the real list.
struct DepthList {
    KVZVideoMode **list;
    int32_t *count;
    const char *error;
};

// An unsupported depth yields null pointers, which callers taking an arbitrary bpp must test
// before dereferencing.
DepthList depth_list(int bpp) {
    switch (bpp) {
    case 8: return {&video_modes8, &num_video_modes8, "Error to Alloc 8bits Video Modes"};
    case 16: return {&video_modes16, &num_video_modes16, "Error to Alloc 16bits Video Modes"};
    case 32: return {&video_modes32, &num_video_modes32, "Error to Alloc 32bits Video Modes"};
    default: return {nullptr, nullptr, nullptr};
    }
}

// Stable sort on one key, as a neighbour-swap pass from the end followed by
// an insertion sort; `less` is strict, so equal entries keep their order.
template <class Less>
void stable_pass_sort(KVZVideoMode *v, int n, Less less) {
    if (n < 2) return;
    // This backward pass carries the smallest entry to v[0], which is why the insertion sort can
    // start at index 2. For keys 3, 1, 2 it gives 1, 3, 2, and the insertion step then moves 2
    // before 3.
    for (int j = n - 1; j >= 1; j--)
        if (less(v[j], v[j - 1])) std::swap(v[j], v[j - 1]);
    for (int i = 2; i < n; i++) {
        KVZVideoMode t = v[i];
        int j = i;
        while (j > 0 && less(t, v[j - 1])) {
            v[j] = v[j - 1];
            j--;
        }
        v[j] = t;
    }
}

}  // namespace

// Hands out a view of the live list, not a copy; it goes stale once the list is appended to,
// trimmed or deleted.
KVZVideoModeList listed_video_modes() { return {video_modes_list, num_video_modes_list}; }

KVZVideoModeList video_modes_of_depth(int bpp) {
    DepthList d = depth_list(bpp);
    if (!d.list) return {nullptr, 0};
    return {*d.list, *d.count};
}

void SortVideoModesXList(int bpp) {
    DepthList d = depth_list(bpp);
    if (!d.list || *d.count < 2) return;
    sort_video_modes(*d.list, *d.count);
}

void sort_video_modes(KVZVideoMode *v, int n) {
    if (n < 2) return;
    stable_pass_sort(v, n, [](const KVZVideoMode &a, const KVZVideoMode &b) { return a.code < b.code; });
    // Then by rate within each run of equal codes.
    for (int s = 0; s < n;) {
        // The run [s, e) holds one resolution. Sorting inside it cannot disturb the code order, so
        // 640x480 at 75 and 60 becomes 60, 75 while its neighbours stay put.
        int e = s + 1;
        while (e < n && v[e].code == v[s].code) e++;
        stable_pass_sort(v + s, e - s, [](const KVZVideoMode &a, const KVZVideoMode &b) { return a.rate < b.rate; });
        s = e;
    }
}

int CreateVideoModesXList() {
    // All three lists are dropped first, so after a failure the depths not yet reached are null
    // with count 0 rather than stale.
    DeleteVideoModesXList();
    for (int bpp : {8, 16, 32}) {
        DepthList d = depth_list(bpp);
        int n = 0;
        for (int i = 0; i < num_video_modes_list; i++)
            if (video_modes_list[i].bpp == bpp) n++;
        *d.list = (KVZVideoMode *)calloc(n ? n : 1, sizeof(KVZVideoMode));
        // At least one entry is requested even for a depth without modes, so null here means that
        // memory ran out, not that the list is empty.
        if (!*d.list) {
            gfx_fatal("%s", d.error);
            return 0;
        }
        *d.count = 0;
        for (int i = 0; i < num_video_modes_list; i++)
            if (video_modes_list[i].bpp == bpp) (*d.list)[(*d.count)++] = video_modes_list[i];
        if (n) SortVideoModesXList(bpp);
    }
    return 1;
}

namespace {
// A rate of 0 accepts any refresh rate; otherwise it must match exactly. Since a depth's list
// holds only modes of that depth, asking find_video_mode8 for 16 bpp finds nothing.
bool find_in(int bpp, int w, int h, int want_bpp, int rate) {
    DepthList d = depth_list(bpp);
    if (!d.list || !*d.list) return false;
    for (int i = 0; i < *d.count; i++) {
        const KVZVideoMode &m = (*d.list)[i];
        if (m.width == w && m.height == h && m.bpp == want_bpp && (rate == 0 || m.rate == rate)) return true;
    }
    return false;
}
}  // namespace

bool find_video_mode8(int w, int h, int bpp, int rate) { return find_in(8, w, h, bpp, rate); }
bool find_video_mode16(int w, int h, int bpp, int rate) { return find_in(16, w, h, bpp, rate); }
bool find_video_mode32(int w, int h, int bpp, int rate) { return find_in(32, w, h, bpp, rate); }
bool find_video_mode(int w, int h, int bpp, int rate) { return find_in(bpp, w, h, bpp, rate); }

bool FindEmulatedMode() {
    DepthList d = depth_list(mode.bpp);
    if (d.list && *d.list) {
        for (int i = 0; i < *d.count; i++) {
            const KVZVideoMode &m = (*d.list)[i];
            // The first fit wins, and as the list is sorted that is the lowest code, then the
            // lowest rate. An output of 640x400 with rate 0 takes 640x480 at its slowest listed
            // rate if no earlier entry is large enough.
            if (m.width >= filter_w && m.height >= filter_h && (mode.rate == 0 || m.rate >= mode.rate)) {
                // The requested rate is replaced by the chosen mode's, so a request of 0 no longer
                // means any rate on a later call.
                mode.rate = m.rate;
                emulated_w = m.width;
                emulated_h = m.height;
                emulated_mode = 1;
                return true;
            }
        }
    }
    // Without a fit the emulated size falls back to the output size and mode.rate is left alone.
    emulated_w = filter_w;
    emulated_h = filter_h;
    emulated_mode = 0;
    return false;
}

void update_video_structs() {
    // This one pointer stands for the whole set of script globals; the others are used below
    // without a test of their own.
    if (!g_num_video_modes) return;
    // Script layout: video_modes[64] {wide, width, height, mode},
    // video_bits[3] {bpp}, video_rates[32] {rate}.
    int n = 0, nr = 0, last_code = -1, last_rate = 0;
    for (int i = 0; i < num_video_modes8; i++) {
        const KVZVideoMode &m = video_modes8[i];
        // The 8-bit list is sorted by code, so demanding a strictly higher code publishes each
        // resolution once, however many rates it has. The bounds of 64 here and 32 for the rates
        // keep writes inside the script's arrays.
        if (m.code > last_code && n < 64) {
            int32_t *e = g_video_modes + n * 4;
            e[0] = m.width;
            e[1] = m.width;
            e[2] = m.height;
            e[3] = m.code;
            n++;
            last_code = m.code;
        }
        if (m.rate > last_rate && nr < 32) {
            g_video_rates[nr++] = m.rate;
            last_rate = m.rate;
        }
    }
    *g_num_video_modes = n;
    *g_num_video_rates = nr;
    int nb = 0;
    if (num_video_modes8) g_video_bits[nb++] = 8;
    if (num_video_modes16) g_video_bits[nb++] = 16;
    if (num_video_modes32) g_video_bits[nb++] = 32;
    *g_num_video_bits = nb;
}

// ---------------------------------------------------------------------
// Output size and virtual resolution
// ---------------------------------------------------------------------
void update_output_size() {
    // A virtual resolution takes precedence: the filter's doubling is switched off even when
    // filter_scale is set. Otherwise a 320x200 mode with a filter gives 640x400.
    if (virtual_resolution) {
        filter_w = virtual_resolution_w;
        filter_h = virtual_resolution_h;
        filterNx_mode = 0;
    } else {
        filterNx_mode = filter_scale != 0;
        filter_w = filterNx_mode ? mode.width * 2 : mode.width;
        filter_h = filterNx_mode ? mode.height * 2 : mode.height;
    }
}

void delete_virtual_resolution_maps() {
    free(virtual_buffer_w);
    free(virtual_buffer_h);
    virtual_buffer_w = virtual_buffer_h = nullptr;
    virtual_buffer_w_count = virtual_buffer_h_count = 0;
}

namespace {
// One map: entries before `first` are -1; from there a source position
// grows by `step`, truncated while inside the source, -1 past its end.
void fill_map(int32_t *map, int n, int first, double step, int limit, int factor) {
    // Truncation repeats source positions when enlarging: with step 0.5 and factor 1 the entries
    // run 0, 0, 1, 1. The cast applies before the multiplication, so with factor 320 they are 0,
    // 0, 320, 320, whole row offsets and never a point inside a row.
    double p = 0;
    for (int i = 0; i < n; i++) {
        if (i < first) {
            map[i] = -1;
            continue;
        }
        map[i] = p < limit ? (int32_t)p * factor : -1;
        p += step;
    }
}
}  // namespace

void compute_virtual_resolution() {
    // Mode and virtual sizes must be non-zero, as they are divisors below.
    const int SW = mode.width, SH = mode.height;
    const int VW = virtual_resolution_w, VH = virtual_resolution_h;
    double step_x, step_y;
    int first_x = 0, first_y = 0;
    virtual_resolution_xoffset = virtual_resolution_yoffset = 0;
    if (!virtual_resolution_aspectratio) {
        // Without aspect correction each axis is stretched on its own, filling the whole area with
        // no borders.
        step_x = (double)SW / VW;
        step_y = (double)SH / VH;
        virtual_resolution_ratiow = VW;
        virtual_resolution_ratioh = VH;
    } else if (VW > VH) {
        // H1 is the height the picture would need at full virtual width. For 320x200 shown in
        // 800x600 it is 500, which fits, so the step is 0.4 and 50 rows stay free above. In
        // 1280x720 it is 800, too tall, so height decides instead: width 1152, x offset 64.
        int H1 = (SH * VW) / SW;
        if (VH < H1) {
            step_x = step_y = (double)SH / VH;
            int W1 = (VH * SW) / SH;
            virtual_resolution_ratiow = W1;
            virtual_resolution_ratioh = VH;
            virtual_resolution_xoffset = (VW - W1) / 2;
            first_x = (int)((VW - SW / step_x) * 0.5);
        } else {
            step_x = step_y = (double)SW / VW;
            virtual_resolution_ratiow = VW;
            virtual_resolution_ratioh = H1;
            virtual_resolution_yoffset = (VH - H1) / 2;
            first_y = (int)((VH - SH / step_y) * 0.5);
        }
    } else {
        // The same choice for tall or square areas, starting from the width needed at full height.
        // For 320x200 in 600x800 that is 1280, too wide, so the picture becomes 600x375 with a y
        // offset of 212.
        int W1 = (SW * VH) / SH;
        if (VW < W1) {
            step_x = step_y = (double)SW / VW;
            int H1 = (SH * VW) / SW;
            virtual_resolution_ratiow = VW;
            virtual_resolution_ratioh = H1;
            virtual_resolution_yoffset = (VH - H1) / 2;
            first_y = (int)((VH - SH / step_y) * 0.5);
        } else {
            step_x = step_y = (double)SH / VH;
            virtual_resolution_ratiow = W1;
            virtual_resolution_ratioh = VH;
            virtual_resolution_xoffset = (VW - W1) / 2;
            first_x = (int)((VW - SW / step_x) * 0.5);
        }
    }
    delete_virtual_resolution_maps();
    virtual_buffer_w = (int32_t *)malloc((size_t)VW * sizeof(int32_t));
    virtual_buffer_h = (int32_t *)malloc((size_t)VH * sizeof(int32_t));
    if (!virtual_buffer_w || !virtual_buffer_h) {
        // If either allocation fails both maps are released, so they exist together or not at all.
        // The ratio sizes and offsets computed above keep their new values.
        delete_virtual_resolution_maps();
        gfx_fatal("Error to Create Virtual Resolution Mode");
        return;
    }
    fill_map(virtual_buffer_w, VW, first_x, step_x, SW, 1);
    // Rows are scaled by the source width, so adding a column entry to a row entry gives a pixel
    // index into the source; -1 in either one marks a border and must be tested before adding.
    fill_map(virtual_buffer_h, VH, first_y, step_y, SH, SW);
    virtual_buffer_w_count = VW;
    virtual_buffer_h_count = VH;
}

// ---------------------------------------------------------------------
// Getters of device2D slots 46 to 59
// ---------------------------------------------------------------------
int GetFilterNxMode() { return filterNx_mode; }
int GetEmulatedMode() { return emulated_mode; }
int GetEmulatedWidth() { return emulated_w; }
int GetEmulatedHeight() { return emulated_h; }
int GetEmulatedXOffset() { return emulated_x; }
int GetEmulatedYOffset() { return emulated_y; }
int GetVirtualResolution() { return virtual_resolution; }
int GetVirtualResolutionAspectRatio() { return virtual_resolution_aspectratio; }
int GetVirtualResolutionWidth() { return virtual_resolution_w; }
int GetVirtualResolutionHeight() { return virtual_resolution_h; }
int GetVirtualResolutionRatioWidth() { return virtual_resolution_ratiow; }
int GetVirtualResolutionRatioHeight() { return virtual_resolution_ratioh; }
int GetVirtualResolutionXOffset() { return virtual_resolution_xoffset; }
int GetVirtualResolutionYOffset() { return virtual_resolution_yoffset; }
