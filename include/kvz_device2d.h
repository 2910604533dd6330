/* What the graphics module's client modules (text, scroll, mode 7, FLI,
 * input, path search) share to reach it: its table, found through the
 * runtime record, and the hand-back of the surfaces they made through it.
 *
 * The host runs the release hooks in an order of its own.  The graphics
 * module's release frees every surface with the device and clears the
 * runtime's table pointer; a client released after it finds no table and
 * only forgets the surfaces it held, which are gone already. */
#ifndef KVZ_DEVICE2D_H
#define KVZ_DEVICE2D_H

#include "kvz_graphics.h"
#include "kvz_module.h"

namespace kvz {

/* The graphics module's table: NULL before its init hook has run and once
 * its release hook has. */
inline __KVZDevice2D__ *d2d() { return (__KVZDevice2D__ *)kvzre->device2D; }

/* Gives back a surface this module made through the table, and forgets
 * it.  With the graphics module released the surface went with it: only
 * the pointer is cleared. */
inline void delete_surface(__KVZSurface2D__ *&s) {
    __KVZDevice2D__ *d = d2d();
    if (s && d && d->DeleteGFXSurface) d->DeleteGFXSurface(s);
    s = nullptr;
}

}  // namespace kvz

#endif
