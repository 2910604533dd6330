// Processes standing on a view's plane: collected from the host's list of
// coordinate type 2, sorted far to near and drawn scaled by their depth
// through the graphics module's scaled and rotated blits.
#include <cstdlib>
#include <cstring>

#include "mode7.h"

// Draws the processes of view mode7_num in two passes. The first walks the host's list, turns
// positions into depth and lateral distance from the eye and collects those within reach; the
// second takes them in sorted order, projects each, picks its graph and fills one shared blit
// record. The list and its capacity outlive the call, so later frames reuse the memory until
// free_mode7_objects. An allocation failure ends the call before anything is painted.
__KVZMode7Object__ *M7ObjectsList = nullptr;
int num_objects_list = 0;

namespace {

__KVZBlit2D__ bltMode7;

const char process_error[] = "KVZ_mod_mode72D internal MODE7 PROCESS";

// Far ones first; at the same depth the higher z first.
inline bool before(const __KVZMode7Object__ &a, const __KVZMode7Object__ &b) {
    return a.depth > b.depth || (a.depth == b.depth && a.z > b.z);
}

// The old list is released only after the copy into the larger one, so a failed growth leaves list
// and capacity as they were.
bool append(int &count, const __KVZMode7Object__ &o) {
    if (count == num_objects_list) {
        __KVZMode7Object__ *grown =
            (__KVZMode7Object__ *)mode7_calloc(num_objects_list + 16, sizeof(__KVZMode7Object__));
        if (!grown) return false;
        memcpy(grown, M7ObjectsList, sizeof(__KVZMode7Object__) * num_objects_list);
        free(M7ObjectsList);
        M7ObjectsList = grown;
        num_objects_list += 16;
    }
    M7ObjectsList[count++] = o;
    return true;
}

// The facing step of a process, 0..4095, from its angle against the camera's.
int32_t facing_step(int32_t angle, float theta) {
    float rel = (float)angle / 57295.78f - theta;
    // A full turn is 4096 steps and 1024 a quarter, so a process facing the same way as the camera
    // gets step 1024.
    int32_t h = trunc_int(((double)rel * 4096.0) / 6.2831853) + 1024;
    while (h < 0) h += 4096;
    while (h > 4095) h -= 4096;
    return h;
}

}  // namespace

// Takes the index of the last entry, not the count. One downward pass carries the foremost entry
// to index 0, so the insertion sort can start at 2 and stop at 1. Entries pass only those they
// strictly precede, so equal ones keep their order.
void SortMode7ObjectsList(int last) {
    __KVZMode7Object__ *e = M7ObjectsList;
    for (int i = last; i > 0; i--)
        if (before(e[i], e[i - 1])) {
            __KVZMode7Object__ t = e[i];
            e[i] = e[i - 1];
            e[i - 1] = t;
        }
    for (int i = 2; i <= last; i++) {
        __KVZMode7Object__ t = e[i];
        int j = i;
        for (; j > 1 && before(t, e[j - 1]); j--) e[j] = e[j - 1];
        e[j] = t;
    }
}

void free_mode7_objects() {
    free(M7ObjectsList);
    M7ObjectsList = nullptr;
    num_objects_list = 0;
}

void draw_mode7_sprites(int32_t Ex, int32_t Ey, float theta) {
    const int n = mode7_num;
    __KVZMode7View__ &v = mode7_sys[n];
    const M7Fields &m = *m7_fields(n);
    __KVZDevice2D__ *d = d2d();
    if (!M7ObjectsList) {
        M7ObjectsList = (__KVZMode7Object__ *)mode7_calloc(16, sizeof(__KVZMode7Object__));
        if (!M7ObjectsList) {
            kvz::report(100, process_error, 0, 0);
            return;
        }
        num_objects_list = 16;
    }
    CameraEye eye;
    eye.Ex = Ex, eye.Ey = Ey, eye.theta = theta;

    int count = 0;
    for (__KVZProcessNode__ *node = kvzre->processTable->FirstOfCtype(MODE7_CTYPE); node; node = node->nextOfCtype) {
        __KVZProcess__ *p = node->process;
        // cnumber is a bit mask of views, 0 meaning all of them: 5 shows the process in views 0
        // and 2.
        if ((p->status != KVZ_STATUS_ALIVE && p->status < KVZ_STATUS_FROZEN) ||
            (p->cnumber != 0 && !(p->cnumber & (1 << n)))) {
            p->m8_object = 0;
            continue;
        }
        p->is_painted = 0;
        if (p->visible <= 0) continue;
        int32_t px = 16 * p->x, py = 16 * p->y;
        if (p->resolution >= 1) px /= p->resolution, py /= p->resolution;
        int32_t depth, lateral;
        if (!view_position(eye, px, py, depth, lateral)) {
            p->m8_object = 0;
            continue;
        }
        p->m8_object = depth;
        p->old_ctype = lateral;
        if (depth != 0 && !append(count, {p, depth, lateral, p->z})) {
            kvz::report(100, process_error, 0, 0);
            return;
        }
    }
    if (count == 0) return;
    SortMode7ObjectsList(count - 1);

    const int M = d->GetMaxFPG();
    const int fog = clamp_fog(m.fog);
    for (int k = 0; k < count; k++) {
        const __KVZMode7Object__ &o = M7ObjectsList[k];
        // Depth is in sixteenths of a floor unit, so 32 is two units. This drops what is behind or
        // too near the eye and keeps project from dividing by zero.
        if (o.depth < 32) continue;
        __KVZProcess__ *p = o.process;
        p->is_painted = 1;
        Projection pr = project(v, m, o.depth, o.lateral, process_local(p, local_height_offset));
        int32_t h = facing_step(p->angle, theta);
        if (p->file < 0 || p->file >= M) continue;
        int32_t fogged = process_local(p, local_m7_fog_offset);
        fogged = fogged < 0 ? 0 : fogged > 1 ? 1 : fogged;
        if (p->xgraph) {
            const int32_t *table = (const int32_t *)(intptr_t)p->xgraph;
            int32_t c = table[0];
            if (c < 1 || c > 256) continue;
            // Bit 0 is cleared first, so that a negative entry chosen in an earlier frame does not
            // leave it set.
            p->flags &= 254;
            // Half a sector is added to centre each graph on its direction. With c = 4, h = 1024
            // gives (512 + 1024) * 4 / 4096 = 1, so table[2]; h = 4000 gives 4, which wraps to 0.
            int32_t g = ((4096 / (2 * c) + h) * c) / 4096;
            if (g >= c) g = 0;
            int32_t code = table[g + 1];
            if (code < 0) {
                code = -code;
                p->flags |= 1;
            }
            p->graph = code;
        }
        int32_t limit = p->file == 0 ? d->GetMaxMAP() : 1000;
        if (p->graph <= 0 || p->graph >= limit) continue;
        __KVZFpg2D__ *fpg = d->GetFPG(p->file);
        if (!fpg || fpg->num_maps == 0) continue;
        __KVZMap2D__ *map = d->GetMAP(p->file, p->graph);
        if (!map || !map->surface) continue;
        __KVZSurface2D__ *s = map->surface;

        __KVZBlit2D__ &b = bltMode7;
        b.x = pr.sx;
        b.y = pr.sy;
        int32_t angle = process_local(p, local_m7_angle_offset) % 360000;
        b.angle = angle;
        // A P of 1000 means unscaled, so size 80 at P 500 becomes 40. The axis sizes count only
        // while size is 100.
        if (p->size == 100) {
            b.size = 100;
            b.size_x = (p->size_x * pr.P) / 1000;
            b.size_y = (pr.P * p->size_y) / 1000;
        } else {
            b.size = (p->size * pr.P) / 1000;
            b.size_x = b.size_y = 100;
        }
        b.flags = p->flags;
        b.region = 0;
        b.owner = p;
        b.alpha = p->alpha;
        b.use_clip = 1;
        b.clip = v.box;
        b.src = s;
        b.dst = v.destination;
        // The tint is the graphics module's blend mode, whatever the floor's
        // fog tables: in an 8-bit mode its blits refuse it, so a fogged
        // process is not drawn there.
        if (fog == 0 || !fogged) {
            b.fxmode = p->fxmode;
            b.fxcolor = p->fxcolor;
            b.fxintensity = p->fxintensity;
        } else {
            // The fog curve reads its line from this global. Elevation 0 takes the floor under the
            // process, so a raised one gets the fog of its ground.
            fogscanline = project(v, m, o.depth, o.lateral, 0).sy - v.box.y0;
            b.fxmode = 1015;
            b.fxcolor = m.fogcolor;
            b.fxintensity = get_fog_intensity_at_scanline[fog]();
        }
        bool shear = p->shear_x != 0 || p->shear_y != 0;
        b.shear_x = shear ? p->shear_x : 0;
        b.shear_y = shear ? p->shear_y : 0;
        KVZBlitFn blit = angle == 0 ? (shear ? d->BlitScaleShear : d->BlitScale)
                                    : (shear ? d->BlitRotScaleShear : d->BlitRotScale);
        // Without a usable first control point the centre becomes the middle of the bottom row, so
        // the graph stands on its projected point. The surface itself keeps this centre.
        if (s->num_cpoints == 0 || !s->cpoint || (s->cpoint[0].x & 0xFFFF) == 0xFFFF) {
            s->center_set = 1;
            s->center_x = s->width >> 1;
            s->center_y = s->height - 1;
        }
        if (blit) blit(&b);
    }
}
