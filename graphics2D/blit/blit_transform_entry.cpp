/*
 * The scaled, rotated and sheared blits of the set the processor runs:
 * blit_transform.cpp (their set-up and the rasteriser) is compiled once
 * for each instruction set (kvz_isa.h), and each entry point here calls
 * its copy in the chosen one (kvz_isa_choice.h).
 */
#include "blit.h"
#include "blit_env.h"
#include "kvz_isa_choice.h"

/* Each entry point of blit_transform.cpp: name, parameters, arguments. */
#define KVZ_XFORM_FUNCTIONS(X)                                                                       \
    X(int, KVZGI2D_BlitScale, (__KVZBlit2D__ * b), (b))                                              \
    X(int, KVZGI2D_BlitRotate, (__KVZBlit2D__ * b), (b))                                             \
    X(int, KVZGI2D_BlitRotScale, (__KVZBlit2D__ * b), (b))                                           \
    X(int, KVZGI2D_BlitScaleShear, (__KVZBlit2D__ * b), (b))                                         \
    X(int, KVZGI2D_BlitRotScaleShear, (__KVZBlit2D__ * b), (b))

#define KVZ_DECLARE(R, name, params, args) R name params;
namespace kvzxform {
KVZ_ISA_BOTH(KVZ_XFORM_FUNCTIONS(KVZ_DECLARE))
}

#define KVZ_FORWARD(R, name, params, args)                                                  \
    R name params                                                                           \
    {                                                                                       \
        return KVZ_ISA_CHOSEN(kvzxform, name args);                                         \
    }
KVZ_XFORM_FUNCTIONS(KVZ_FORWARD)

KVZBlitFn choose_transform_blit(int angle, int size_x, int size_y, int shear_x, int shear_y)
{
    const bool scaled = size_x != 100 || size_y != 100, sheared = shear_x != 0 || shear_y != 0;
    if (angle != 0)
        return sheared ? device2D.BlitRotScaleShear : scaled ? device2D.BlitRotScale : device2D.BlitRotate;
    return sheared ? device2D.BlitScaleShear : scaled ? device2D.BlitScale : device2D.Blit;
}
