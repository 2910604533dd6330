// The MMX members of the grey-scale and channel scales against the plain loops of their slots.
#include "mmx_members.h"

using namespace mmxtest;
