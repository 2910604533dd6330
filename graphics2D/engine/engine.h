// Graphics engine runtime, all at once: the headers of each owner of the
// module-wide state (the host link, surfaces, blit lists, regions, palette,
// fading, video modes, the video front, device2D, the lifecycle and the
// frame), the lower layers' declarations of it and the graph store.  This
// is the one include of the tests that reach into the engine's state
// (through their fixtures, e.g. tests/engine_fixture.h, and the screen and
// blitter tests of the engine's choice of their routines) and of the fuzz
// targets' start-up; the module's own sources include only the owner
// headers they use.  Everything here is internal to the graphics module
// (hidden visibility); other modules reach the engine only through
// device2D.
#ifndef KVZ_GFX_ENGINE_H
#define KVZ_GFX_ENGINE_H

#include <cstddef>
#include <cstdint>

#include "kvz_api.h"
#include "kvz_graphics.h"
// What the layers below declare of the engine.  The module checks those
// declarations against its own where each entity is defined: the engine
// source that defines it includes the env header that redeclares it.
#include "blit/blit_env.h"
#include "graphlib/graphlib_env.h"
#include "screen/screen_env.h"
// The graph store (library table, lookups, dynamic codes) lives with the
// readers that fill it.
#include "graphlib/store/store.h"

#include "blitlist.h"
#include "device2d.h"
#include "device_table.h"
#include "fading.h"
#include "frame.h"
#include "module_host.h"
#include "palette.h"
#include "regions.h"
#include "render_type.h"
#include "script_globals.h"
#include "surfaces.h"
#include "video.h"
#include "videomodes.h"

#endif
