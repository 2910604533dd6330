// Graphics engine runtime: the headers of each owner of the module-wide
// state (the host link, surfaces, blit lists, regions, palette, fading,
// video modes, the video front, device2D, the lifecycle and the frame),
// for the sources that use most of them.  Everything here is internal to
// the graphics module (hidden visibility); other modules reach the engine
// only through device2D.
#ifndef KVZ_GFX_ENGINE_H
#define KVZ_GFX_ENGINE_H

#include <cstddef>
#include <cstdint>

#include "kvz_api.h"
#include "kvz_graphics.h"
// What the layers below declare of the engine: every engine source checks
// those declarations against the engine's own below.
#include "blit/blit_env.h"
#include "graphlib/graphlib_env.h"
#include "screen/screen_env.h"
// The graph store (library table, lookups, dynamic codes) lives with the
// readers that fill it.
#include "graphlib/store/store.h"

#include "blitlist.h"
#include "device2d.h"
#include "fading.h"
#include "frame.h"
#include "module_host.h"
#include "palette.h"
#include "regions.h"
#include "render_type.h"
#include "surfaces.h"
#include "video.h"
#include "videomodes.h"

#endif
