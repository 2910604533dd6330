// Blit lists: named, growable queues of blit records with a z-order table.
// "GRAPHICS2D" (index 0) is the list every module draws into each frame.
#ifndef KVZ_GFX_BLITLIST_H
#define KVZ_GFX_BLITLIST_H

#include <cstdint>

#include "kvz_graphics.h"

struct __KVZBlitLists2D__ {
    uint32_t capacity;
    uint32_t count;
    uint32_t next;
    __KVZBlitList2D__ *lists;
};
extern __KVZBlitLists2D__ *blitlists;

int KVZGI2D_Internal_CreateBlitLists();
int KVZGI2D_Internal_ResizeBlitLists();
void KVZGI2D_Internal_DeleteBlitLists();
// Every record queued in any list that has s as its source or destination
// loses it (the pointer becomes NULL), so that a surface freed while such
// a record waits for its frame is never read: the blit entry points draw
// nothing for a record without both surfaces.  Only those fields change:
// a client's blit function that sets its own source at the frame (a text)
// still draws, and the record keeps its place in the list.
void KVZGI2D_Internal_ForgetQueuedSurface(const __KVZSurface2D__ *s);
int CreateBlitList(const char *name, uint32_t capacity, uint32_t grow);
int UseBlitList(uint32_t index);
__KVZBlit2D__ *GetAndUpdateBlitList();
int ChangeBlitList(uint32_t index, __KVZBlit2D__ *b);
void SortBlitList();
void ResetBlitList();
__KVZBlitList2D__ *GetPtrBlitList();
uint32_t GetNumsBlitOnList();
__KVZBlit2D__ *GetNumBlitOnList(uint32_t index);
int ResizeBlitList();

#endif
