// The MMX members of the channel blends and tint against the plain loops of their slots.
#include "mmx_members.h"

using namespace mmxtest;
